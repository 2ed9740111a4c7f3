// A game's link in the page (tavlik.html#r=PAYLOAD): the golden games recorded as the terminal
// records them replay to their recorded ends; an edited game says it does not; a damaged,
// over-long or bomb payload is refused with one line; a link's text never becomes markup.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { deflateRawSync, inflateRawSync } from 'node:zlib';
/* global TavlikRecordings -- the page's own, read in the page by page.evaluate */
import { openBrowser, openPage, pagePath, repository, waitForText } from './page_driver.mjs';

// The headless runner (its WebAssembly build, the native runner's twin) on a recording.
function headless(recording) {
  const folder = mkdtempSync(join(tmpdir(), 'tavlik-recording-'));
  try {
    writeFileSync(join(folder, 'game.script'), recording);
    return spawnSync(process.execPath, [join(repository, 'build', 'web', 'tavlik_headless.js'), join(folder, 'game.script')],
                     { maxBuffer: 64 << 20 });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The golden games, recorded by the writer the terminal uses (build/dev/golden_recording).
const recording = (name) => readFileSync(join(repository, 'tests', 'records', 'golden_games', name + '.recording'), 'utf8');
// zlib, as `tavlik --share` packs a link (Z_BEST_COMPRESSION, raw deflate).
const payloadOf = (text) => deflateRawSync(Buffer.from(text), { level: 9 }).toString('base64url');

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser.close(); });

// Opens the page on `hash` and waits for the program's end: its status and what the page says.
async function replayed(hash) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pathToFileURL(pagePath).href + hash);
  const storedBefore = await page.evaluate(() => JSON.stringify(localStorage));
  await page.waitForFunction(() => window.tavlik && window.tavlik.exitStatus() !== null, null, { timeout: 60000 });
  const shown = await page.evaluate(() => ({
    status: window.tavlik.exitStatus(),
    text: document.getElementById('status').textContent,
    markup: document.getElementById('status').children.length,
    stored: JSON.stringify(localStorage),
  }));
  // A replay keeps nothing: no hall of fame line, no recording.
  shown.storageChanged = shown.stored !== storedBefore;
  assert.deepEqual(errors, []);
  await page.close();
  return shown;
}

const lines = (text) => text.split('\n').filter((line) => line !== '' && !line.startsWith('Tavlik has ended'));

describe('a game link', () => {
  for (const name of ['first_maze', 'pause']) {
    test(`the ${name} golden game replays to its recorded end, and is kept in no hall of fame`, async () => {
      const shown = await replayed('#r=' + payloadOf(recording(name)));
      assert.equal(shown.status, 0, shown.text);
      assert.match(lines(shown.text)[0], /^Tavlik: the replay reached its game's end: \d+ points?, 0 mazes$/);
      assert.equal(shown.storageChanged, false);
      assert.deepEqual(browser.networkRequests(), []);
    });
  }

  test('an edited key that keeps the end says the game is not as recorded', async () => {
    // The pause game at noon, one key changed: the end's figures stay, a frame does not.
    const edited = recording('pause').replace('key 13 4\n', 'key 13 6\n');
    assert.notEqual(edited, recording('pause'));
    const shown = await replayed('#r=' + payloadOf(edited));
    assert.equal(shown.status, 1);
    assert.match(lines(shown.text)[0], /^Tavlik: this recording does not reach its recorded end: /);
  });

  test('a cut-off, bit-flipped, over-long or bomb payload is refused with one line', async () => {
    const payload = payloadOf(recording('pause'));
    const flipped = Buffer.from(payload, 'base64url');
    flipped[3] ^= 0x10;
    const bomb = deflateRawSync(Buffer.alloc(8 << 20, 65), { level: 9 }).toString('base64url');
    for (const [name, hash] of [
      ['cut off', '#r=' + payload.slice(0, payload.length >> 1)],
      ['bit-flipped', '#r=' + flipped.toString('base64url')],
      ['over-long', '#r=' + 'A'.repeat(1500000)],
      ['a bomb', '#r=' + bomb],
      ['not base64url', '#r=%3Cb%3E'],
    ]) {
      const shown = await replayed(hash);
      assert.equal(shown.status, 1, name);
      const said = lines(shown.text);
      assert.equal(said.length, 1, `${name}: ${shown.text}`);
      assert.match(said[0], /^Tavlik: (nothing to replay: the link|not a recording that can be replayed|this recording does not reach)/, name);
      assert.equal(shown.storageChanged, false, `${name}: nothing is kept`);
    }
  });

  test("markup in a link's recording is shown as text", async () => {
    const shown = await replayed('#r=' + payloadOf('<b>game</b><img src=x onerror="document.title=1">\n'));
    assert.equal(shown.status, 1);
    assert.equal(shown.markup, 0);
    assert.match(shown.text, /<b>game<\/b>/);
  });
});

describe('a game played in the page', () => {
  test('is recorded, kept, and replays in the headless runner and from its link to its end', async () => {
    const page = await openPage(browser, '/D50');
    await waitForText(page, '@');
    for (const key of ['4', '8', '6']) {
      await page.keyboard.press(key);
      await page.waitForTimeout(300);
    }
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.tavlik.exitStatus() !== null);
    // The link is offered once the page has packed the game, a moment after the end.
    await page.waitForFunction(() => document.getElementById('share-link') !== null);
    const { recording, kept, table, link } = await page.evaluate(() => ({
      recording: TavlikRecordings.last(),
      kept: TavlikRecordings.list(),
      table: localStorage.getItem('tavlik-hall-of-fame'),
      link: document.getElementById('share-link') && document.getElementById('share-link').href,
    }));
    await page.close();
    assert.match(recording, /^# recorded end: points=\d+ mazes=0 polls=\d+ digest=[0-9a-f]{16}$/m);
    // Kept beside the hall of fame by the keeping routine, under the name the table gives it.
    assert.equal(kept.length, 1);
    assert.equal(kept[0].recording, recording);
    assert.match(kept[0].name, /^game-\d{8}-\d{6}(-\d+)?\.script$/);
    assert.ok(table.includes(' recording=' + kept[0].name + '\n'), table);

    const run = headless(recording);
    assert.equal(run.status, 0, run.stderr.toString());
    assert.equal(run.stderr.toString(), '');

    // The page's link holds the same recording, for zlib (the terminal's codec) as for the page.
    assert.ok(link.includes('#r='), link);
    assert.equal(inflateRawSync(Buffer.from(link.slice(link.indexOf('#r=') + 3), 'base64url')).toString(), recording);
    const shown = await replayed(link.slice(link.indexOf('#r=')));
    assert.equal(shown.status, 0, shown.text);
    assert.match(lines(shown.text)[0], /^Tavlik: the replay reached its game's end: /);
  });
});
