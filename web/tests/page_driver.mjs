// Opens build/web/tavlik.html from the file system in Debian's chromium (found on PATH),
// driven by playwright-core, which downloads no browser. A new, empty profile every time.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const repository = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pagePath = join(repository, 'build', 'web', 'tavlik.html');

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not this name
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps --web installs it)');
}

export const FLAGS = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                      '--disable-component-update', '--disable-sync'];

// A browser with its own empty profile; close() removes the profile too.
export async function openBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'tavlik-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: FLAGS,
    // Chromium's sandbox cannot run as root; anyone else keeps it.
    chromiumSandbox: process.getuid() !== 0,
    viewport: { width: 1280, height: 800 },
  });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  return {
    context,
    profile,
    // Addresses asked for that are neither the page's own file nor inline data.
    networkRequests: () => requests.filter((url) => !url.startsWith('file:') && !url.startsWith('data:')),
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab on the page with `query` as its command line, once the game has drawn something.
// `test` is what the page's tests may ask of it before it loads (window.tavlikTest: soundLog).
export async function openPage(browser, query = '', test = {}) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.addInitScript((asked) => { window.tavlikTest = asked; }, test);
  const url = pathToFileURL(pagePath).href + (query ? '?' + query : '');
  await page.goto(url);
  await page.waitForFunction(() => window.tavlik && window.tavlik.ready() && window.tavlik.screenText().some((row) => row.trim() !== ''));
  return page;
}

export const screenText = (page) => page.evaluate(() => window.tavlik.screenText());

// Waits until a row of the screen holds `text`; returns the screen.
export async function waitForText(page, text, timeout = 20000) {
  await page.waitForFunction((wanted) => window.tavlik.screenText().some((row) => row.includes(wanted)), text, { timeout });
  return screenText(page);
}

// The 1-based row and column of the first `glyph` on the screen, or null.
export function find(screen, glyph) {
  for (let row = 0; row < screen.length; ++row) {
    const column = [...screen[row]].indexOf(glyph);
    if (column >= 0) return { row: row + 1, column: column + 1 };
  }
  return null;
}
