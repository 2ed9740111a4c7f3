// The page's other two engines, each behind the same few calls (open a page with a query,
// evaluate in it, press a key, close): Debian's firefox-esr driven by puppeteer-core over
// WebDriver BiDi (headless), and WebKitGTK's MiniBrowser driven by selenium-webdriver through
// Debian's WebKitWebDriver, under an Xvfb of its own (WebKitGTK has no headless mode). Both
// drivers are pinned by package-lock.json; no browser is downloaded.
import puppeteer from 'puppeteer-core';
import { Builder, Key } from 'selenium-webdriver';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { pagePath } from './page_driver.mjs';

const pageAddress = (query) => pathToFileURL(pagePath).href + (query ? '?' + query : '');
const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
                     '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser'].find((path) => existsSync(path));

async function openFirefox() {
  const profile = mkdtempSync(join(tmpdir(), 'tavlik-firefox-'));
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
                                           userDataDir: profile, protocol: 'webDriverBiDi' });
  let page = null;
  return {
    async open(query) {
      if (page) await page.close();
      page = await browser.newPage();
      page.errors = [];
      page.on('pageerror', (error) => page.errors.push(error.message));
      await page.goto(pageAddress(query));
    },
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    press: (key) => page.keyboard.press(key),
    errors: () => page.errors,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A free loopback port for the WebDriver server.
const freePort = () => new Promise((resolve) => {
  const server = createServer().listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'inherit', 'pipe'] });
  return new Promise((resolve, reject) => {
    xvfb.once('error', reject);
    xvfb.stdio[3].once('data', (data) => resolve({ process: xvfb, display: ':' + data.toString().trim() }));
  });
}

async function waitForServer(port) {
  for (const deadline = Date.now() + 10000; Date.now() < deadline; await new Promise((r) => setTimeout(r, 100))) {
    try {
      if ((await fetch(`http://127.0.0.1:${port}/status`)).ok) return;
    } catch {
      // not listening yet
    }
  }
  throw new Error('WebKitWebDriver did not start');
}

const KEYS = { Escape: Key.ESCAPE, ArrowRight: Key.ARROW_RIGHT, ArrowLeft: Key.ARROW_LEFT, ArrowUp: Key.ARROW_UP, Space: ' ' };

async function openWebKit() {
  const xvfb = await startXvfb();
  const port = await freePort();
  const server = spawn('WebKitWebDriver', ['--port=' + port, '--host=127.0.0.1'],
                       { env: { ...process.env, DISPLAY: xvfb.display }, stdio: 'ignore' });
  await waitForServer(port);
  const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
  }).build();
  return {
    async open(query) {
      await driver.get(pageAddress(query));
      await driver.executeScript(() => {
        window.pageErrors = [];
        window.addEventListener('error', (event) => window.pageErrors.push(event.message));
      });
    },
    // selenium hands the argument to the function as its first.
    evaluate: (fn, arg) => driver.executeScript(`return (${fn})(arguments[0]);`, arg),
    press: (key) => driver.actions().sendKeys(KEYS[key] || key).perform(),
    errors: () => driver.executeScript(() => window.pageErrors || []),
    async close() {
      await driver.quit();
      server.kill();
      xvfb.process.kill();
    },
  };
}

export const ENGINES = [
  { name: 'Firefox ESR', open: openFirefox, available: existsSync('/usr/bin/firefox-esr') },
  { name: 'WebKitGTK', open: openWebKit, available: Boolean(MINIBROWSER) && existsSync('/usr/bin/WebKitWebDriver') },
];

// Waits until `predicate` (run in the page with `arg`) is true.
export async function waitInPage(engine, predicate, arg, timeout = 20000) {
  for (const deadline = Date.now() + timeout; Date.now() < deadline; await new Promise((r) => setTimeout(r, 50))) {
    if (await engine.evaluate(predicate, arg)) return;
  }
  throw new Error(`timed out waiting for ${predicate}`);
}
