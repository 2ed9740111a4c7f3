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
export const openPage = (browser, query = '', test = {}) =>
  openAddress(browser, pathToFileURL(pagePath).href + (query ? '?' + query : ''), test);

// The same at any address (the site folder served on loopback).
export async function openAddress(browser, address, test = {}) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.addInitScript((asked) => { window.tavlikTest = asked; }, test);
  await page.goto(address);
  await waitForText(page, '');
  return page;
}

// A short game on a page that has drawn its maze: a few steps, then Escape, until the run ends.
export async function playShortGame(page) {
  await waitForText(page, '@');
  for (const key of ['4', '8', '6']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
  }
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.tavlik.exitStatus() !== null);
}

export const screenText = (page) => page.evaluate(() => window.tavlik.screenText());

// Waits until a row of the screen holds `text`; returns the screen.
export async function waitForText(page, text, timeout = 20000) {
  // Before the game is ready the screen is null; an empty `wanted` waits for any text.
  await page.waitForFunction((wanted) => (window.tavlik && window.tavlik.screenText() || [])
    .some((row) => row.trim() !== '' && row.includes(wanted)), text, { timeout });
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

// A phone: `width` × `height` CSS pixels at `scale` device pixels each, with touch, set over
// the DevTools protocol before the page loads. Returns the page, with page.cdp its session.
export async function openPhone(browser, query, { width, height, scale }, test = {}) {
  const page = await browser.context.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  page.cdp = cdp;
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.addInitScript((asked) => { window.tavlikTest = asked; }, test);
  await page.goto(pathToFileURL(pagePath).href + (query ? '?' + query : ''));
  await waitForText(page, '');
  return page;
}

// A finger put down at (x, y), moved by (dx, dy) in `steps` and lifted (CSS pixels).
export async function swipe(page, x, y, dx, dy, steps = 4) {
  const point = (i) => [{ x: x + (steps ? dx * i / steps : 0), y: y + (steps ? dy * i / steps : 0), id: 1 }];
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (let i = 1; i <= steps; ++i) await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(i) });
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export const tap = (page, x, y) => swipe(page, x, y, 0, 0, 0);

// A tap at the middle of the element `selector`.
export async function tapOn(page, selector) {
  const box = await page.locator(selector).boundingBox();
  await tap(page, box.x + box.width / 2, box.y + box.height / 2);
}

// The 1-based cell of the player on the screen, or null (a screen shown mid-frame may lack it).
export const playerAt = (page) => page.evaluate(() => {
  const rows = window.tavlik.screenText();
  const row = rows.findIndex((text) => text.includes('@'));
  return row < 0 ? null : { row: row + 1, column: [...rows[row]].indexOf('@') + 1 };
});

// The player's first step away from `start`, as { dRow, dColumn } (each -1, 0 or 1), or null
// if it has not moved within `timeout` ms.
export async function firstStep(page, start, timeout = 10000) {
  for (const deadline = Date.now() + timeout; Date.now() < deadline; await page.waitForTimeout(15)) {
    const at = await playerAt(page);
    if (at && (at.row !== start.row || at.column !== start.column)) {
      return { dRow: Math.sign(at.row - start.row), dColumn: Math.sign(at.column - start.column) };
    }
  }
  return null;
}
