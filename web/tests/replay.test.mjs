// A replay's controls in the page: the seek bar jumps forward and back to a poll whose screen is
// the headless runner's (the golden outputs) at that poll; a pause holds the screen; 2× and 4×
// move the game's time two and four times as far a drawn frame as 1×; the bar works with a
// mouse and with a finger.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { deflateRawSync } from 'node:zlib';
import { openBrowser, openPhone, pagePath, repository, screenText, swipe, tapOn } from './page_driver.mjs';

const recording = (name) => readFileSync(join(repository, 'tests', 'records', 'golden_games', name + '.recording'), 'utf8');
const linkOf = (name) => pathToFileURL(pagePath).href + '#r=' + deflateRawSync(Buffer.from(recording(name)), { level: 9 }).toString('base64url');

// The screens of a golden output by the poll they were shown at: "@ ... poll N ..." and then
// "screen ..." and the rows between bars.
function goldenScreens(name) {
  const lines = readFileSync(join(repository, 'tests', 'tools', 'golden', name + '.out'), 'utf8').split('\n');
  const screens = new Map();
  for (let i = 0; i < lines.length; ++i) {
    const heading = /^@ .*\bpoll (\d+) time_ns=/.exec(lines[i]);
    if (!heading || !lines[i + 1].startsWith('screen ')) continue;
    screens.set(Number(heading[1]), lines.slice(i + 2, i + 27).map((row) => row.slice(1, -1)));
  }
  return screens;
}

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser.close(); });

async function openReplay(name, page = null) {
  const tab = page || await browser.context.newPage();
  tab.errors = tab.errors || [];
  tab.on('pageerror', (error) => tab.errors.push(error.message));
  if (page) await tab.goto('about:blank');  // from the page itself, a new hash would not load it again
  await tab.goto(linkOf(name));
  await tab.waitForFunction(() => window.tavlik && window.tavlik.replay && window.tavlik.replay() !== null);
  return tab;
}

const replay = (page) => page.evaluate(() => window.tavlik.replay());
const landed = (page) => page.waitForFunction(() => !window.tavlik.replay().seeking, null, { timeout: 20000 });

describe('a replay in the page', () => {
  test('the seek bar jumps forward and back to a poll with the golden run\'s screen at that poll', async () => {
    for (const [name, polls] of [['forty_mazes', [220, 11580, 220]], ['pause', [16, 13, 16]]]) {
      const golden = goldenScreens(name);
      const page = await openReplay(name);
      await page.click('#replay-pause');
      for (const poll of polls) {
        assert.ok(golden.has(poll), `${name}: the golden output shows poll ${poll}`);
        await page.evaluate((to) => TavlikReplay.seekTo(to), poll);  // eslint-disable-line no-undef
        await landed(page);
        const now = await replay(page);
        assert.equal(now.poll, poll, name);
        assert.equal(now.held, true, `${name}: a jump keeps the pause`);
        assert.deepEqual(await screenText(page), golden.get(poll), `${name} at poll ${poll}`);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });

  test('a pause holds the screen and the poll until resumed, and the replay still ends as recorded', async () => {
    const page = await openReplay('three_mazes');
    await page.click('[data-speed="4"]');
    await page.click('#replay-pause');
    await page.waitForFunction(() => window.tavlik.replay().held);
    const held = { state: await replay(page), screen: await screenText(page) };
    await page.waitForTimeout(700);
    assert.equal((await replay(page)).poll, held.state.poll);
    assert.equal((await replay(page)).gameMs, held.state.gameMs);
    assert.deepEqual(await screenText(page), held.screen);
    assert.equal(await page.textContent('#replay-pause'), 'Resume');
    await page.click('#replay-pause');
    await page.click('[data-speed="0"]');
    await page.waitForFunction(() => window.tavlik.exitStatus() !== null, null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.tavlik.exitStatus()), 0);
    assert.match(await page.textContent('#status'), /^Tavlik: the replay reached its game's end: /);
    await page.close();
  });

  test("2× and 4× move the game's time about two and four times as far a frame as 1×, the fastest farther", async () => {
    const page = await openReplay('forty_mazes');
    // From the second maze on: the game's start-up waits on its tune, not on the clock.
    await page.evaluate(() => TavlikReplay.seekTo(220));  // eslint-disable-line no-undef
    await landed(page);
    // The game's time advanced per drawn frame over 40 frames (fewer if the replay ends on
    // the way, as it does at the fastest), at the speed the button sets.
    const perFrame = async (speed) => {
      await page.click(`[data-speed="${speed}"]`);
      return page.evaluate(() => new Promise((done) => {
        const start = window.tavlik.replay().gameMs;
        let frames = 0, last = start;
        const frame = () => {
          const now = window.tavlik.replay();
          if (now === null) return done((last - start) / frames);
          last = now.gameMs;
          if (++frames < 40) return requestAnimationFrame(frame);
          return done((last - start) / frames);
        };
        requestAnimationFrame(frame);
      }));
    };
    const rate = {};
    for (const speed of [1, 2, 4, 0]) rate[speed] = await perFrame(speed);
    const ratio = (speed) => rate[speed] / rate[1];
    assert.ok(rate[1] > 0, JSON.stringify(rate));
    assert.ok(ratio(2) > 1.5 && ratio(2) < 2.5, `2×: ${JSON.stringify(rate)}`);
    assert.ok(ratio(4) > 3 && ratio(4) < 5, `4×: ${JSON.stringify(rate)}`);
    assert.ok(rate[0] > rate[4], `fastest: ${JSON.stringify(rate)}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the bar takes a mouse and a finger: a speed, the pause, a jump on the seek bar', async () => {
    const phone = await openPhone(browser, '', { width: 390, height: 844, scale: 3 });
    for (const [how, page] of [['mouse', await openReplay('forty_mazes')], ['touch', await openReplay('forty_mazes', phone)]]) {
      const press = (selector) => (how === 'mouse' ? page.click(selector) : tapOn(page, selector));
      await press('[data-speed="2"]');
      assert.equal((await replay(page)).speed, 2, how);
      await press('#replay-pause');
      assert.equal((await replay(page)).paused, true, how);
      // Along the seek bar to its middle: the replay jumps to about half the game.
      const bar = await page.locator('#replay-seek').boundingBox();
      const y = bar.y + bar.height / 2;
      if (how === 'mouse') {
        await page.mouse.click(bar.x + bar.width / 2, y);
      } else {
        await swipe(page, bar.x + bar.width * 0.3, y, bar.width * 0.2, 0, 6);
      }
      await landed(page);
      const now = await replay(page);
      assert.ok(Math.abs(now.poll - now.lastPoll / 2) < now.lastPoll / 10, `${how}: at ${now.poll} of ${now.lastPoll}`);
      assert.equal(await page.textContent('#replay-at'), `poll ${now.poll} of ${now.lastPoll}`);
      // The help line says what a replay takes, not how to steer.
      assert.match(await page.textContent('#help'), /^A replay: .* Esc ends it\.$/, how);
      assert.deepEqual(page.errors, [], how);
      await page.close();
    }
  });
});
