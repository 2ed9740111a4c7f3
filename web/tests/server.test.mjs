// A game played in the page (headless Chromium) and sent to a hall of fame: tavlik-server
// (build/dev) on loopback with an SQLite database of its own, serving the page itself, or the
// page opened from its file with ?server=URL. The server keeps what its replay gives.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openAddress, openBrowser, pagePath, playShortGame, repository } from './page_driver.mjs';

/* global TavlikRecordings -- the page's own, read in the page by page.evaluate */

const serverProgram = join(repository, 'build', 'dev', 'tavlik-server');

const freePort = () => new Promise((resolve, reject) => {
  const probe = createServer();
  probe.on('error', reject);
  probe.listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

let browser;
let hall;
let folder;
let origin;

before(async () => {
  assert.ok(existsSync(serverProgram), `${serverProgram} is missing: build the dev preset first`);
  folder = mkdtempSync(join(tmpdir(), 'tavlik-hall-'));
  const port = await freePort();
  origin = `http://127.0.0.1:${port}`;
  hall = spawn(serverProgram, ['--listen', `127.0.0.1:${port}`, '--database', join(folder, 'hall.db'), '--page', pagePath],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  for (let tries = 0; ; ++tries) {
    try {
      if ((await fetch(origin + '/api/boards/daily')).ok) break;
    } catch {
      // not listening yet
    }
    assert.ok(tries < 100, 'tavlik-server did not start');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  browser = await openBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (hall) hall.kill('SIGTERM');
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// A short game played at `address`: the page at the run's end, and the game's recording.
async function playAt(address) {
  const page = await openAddress(browser, address);
  await playShortGame(page);
  return { page, recording: await page.evaluate(() => TavlikRecordings.last()) };
}

async function send(page, name) {
  await page.fill('#submit-name', name);
  await page.click('#submit-send');
  await page.waitForFunction(() => !/^(Sending…)?$/.test(document.getElementById('submit-answer').textContent));
  return page.textContent('#submit-answer');
}

const recordedPoints = (recording) => Number(recording.match(/^# recorded end: points=(\d+) /m)[1]);

describe('a game played in the page and sent to tavlik-server', () => {
  test('is kept with the points its replay gives, under a name shown as text, its token kept', async () => {
    const cases = [
      { what: 'the page the server serves', address: () => `${origin}/tavlik.html?/D50`, name: '<b>Ann</b>' },
      { what: 'the page from its file, ?server=', name: 'Bo & "Cy"',
        address: () => `${pathToFileURL(pagePath).href}?/D50&server=${encodeURIComponent(origin + '/')}` },
    ];
    for (const c of cases) {
      const { page, recording } = await playAt(c.address());
      assert.deepEqual(page.errors, [], c.what);
      assert.match(recording, /digest=[0-9a-f]{16}$/m, c.what);
      // Offered, and nothing sent before the player asks.
      assert.ok(await page.$('#submit'), c.what);
      const before = await (await fetch(origin + '/api/boards/alltime/D50')).json();
      assert.ok(!JSON.stringify(before).includes(c.name), c.what);

      const points = recordedPoints(recording);
      assert.equal(await send(page, c.name), `Kept: ${points} points, 0 mazes, as the server's replay gave them.`, c.what);
      const token = await page.evaluate((key) => localStorage.getItem(key), `tavlik-server-token ${origin}/ ${c.name}`);
      assert.match(token || '', /^[A-Za-z0-9_-]{20,}$/, c.what);
      assert.equal(await page.getAttribute('#submit-board', 'href'), `${origin}/alltime/D50`, c.what);
      // The same game again: refused, the refusal shown as the server said it.
      assert.match(await send(page, c.name), /^Not kept \(\d+\): .*(sent|kept) before/, c.what);
      assert.equal(await page.evaluate(() => document.querySelectorAll('#submit b, #end b').length), 0, c.what);
      await page.close();

      const board = await (await fetch(origin + '/api/boards/alltime/D50')).text();
      assert.ok(board.includes(JSON.stringify(c.name)), `${c.what}: ${board}`);
      const html = await (await fetch(origin + '/alltime/D50')).text();
      assert.ok(!html.includes(c.name), `${c.what}: the name reaches the board's HTML escaped`);
    }
  });

  test('the page from its file alone offers nothing and sends nothing', async () => {
    const asked = browser.networkRequests().length;
    const { page } = await playAt(pathToFileURL(pagePath).href + '?/D50');
    assert.equal(await page.$('#submit'), null);
    assert.deepEqual(browser.networkRequests().slice(asked), []);
    await page.close();
  });
});
