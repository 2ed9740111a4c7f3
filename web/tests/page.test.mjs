// The page end to end in headless Chromium: what it shows, the keys, the ends of the program,
// blink, a hidden tab, and its sound on the sample.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { find, openBrowser, openPage, pagePath, repository, screenText, waitForText } from './page_driver.mjs';

const goldenRun = readFileSync(join(repository, 'tests', 'tools', 'golden', 'first_maze.out'), 'utf8').split('\n');
// The first screen of the golden run (the native runner, /D50): rows between bars.
const goldenScreen = goldenRun.filter((line) => /^\|.*\|$/.test(line)).slice(0, 25).map((line) => line.slice(1, -1));
// Its first dump's note-queue entries (the intro sweep): "sounding TICKS FREQUENCY".
const soundHeader = goldenRun.findIndex((line) => /^sound \d+ new/.test(line));
const goldenSounds = goldenRun.slice(soundHeader + 1, soundHeader + 1 + Number(goldenRun[soundHeader].split(' ')[1])).map((line) => {
  const [kind, ticks, frequency] = line.split(' ');
  return { kind: kind === 'gap' ? 1 : 0, ticks: Number(ticks), frequency: Number(frequency) };
});

// A keypad key with Num Lock on, as the browser reports it: the digit, from the keypad.
const pressKeypad = async (page, digit) => {
  const session = await page.context().newCDPSession(page);
  const key = { key: digit, code: 'Numpad' + digit, location: 3, windowsVirtualKeyCode: 96 + Number(digit) };
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', text: digit, ...key });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  await session.detach();
};

// The first open direction from the player's cell, as a keypad digit and the step it takes.
function openDirection(screen, at) {
  const moves = [['4', 0, -1], ['6', 0, 1], ['8', -1, 0], ['5', 1, 0]];
  return moves.find(([, r, c]) => [...screen[at.row - 1 + r]][at.column - 1 + c] !== '▓');
}

// The dot glyph is drawn at random from the time of day: compare mazes with dots as '.'.
const dotsAsPoints = (row) => row.replace(/[▒█■∙·]/g, '.');

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser.close(); });

describe('the first screen', () => {
  test('shows the golden run first maze with its HUD and name, and asks the network for nothing', async () => {
    const page = await openPage(browser, '/D50');
    const screen = await waitForText(page, 'Company');
    assert.equal(screen.length, 25);
    screen.forEach((row, i) => {
      assert.equal([...row].length, 40, `row ${i + 1}`);
      assert.equal(dotsAsPoints(row), dotsAsPoints(goldenScreen[i]), `row ${i + 1}`);
    });
    // Drawn on the canvas: a wall cell is lit, the blank row under the HUD is not.
    const wall = find(screen, '▓');
    assert.equal(await page.evaluate(({ row, column }) => window.tavlik.cellLit(row, column), wall), true);
    assert.equal(await page.evaluate(() => window.tavlik.cellLit(4, 1)), false);
    assert.deepEqual(browser.networkRequests(), []);
    assert.deepEqual(page.errors, []);
    // A tab no test asked of keeps no log of its sound.
    assert.equal(await page.evaluate(() => window.tavlik.soundLog()), null);
    await page.close();
  });
});

describe('the hooks before the game is ready', () => {
  test('answer "not ready" as a value, not an exception', async () => {
    const page = await browser.context.newPage();
    // At the document's load the game's WebAssembly is still being compiled.
    await page.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
      try {
        window.earlyAnswer = { ready: window.tavlik.ready(), screen: window.tavlik.screenText(), polls: window.tavlik.polls() };
      } catch (error) {
        window.earlyAnswer = { error: error.message };
      }
    }));
    await page.goto(pathToFileURL(pagePath).href + '?/D50');
    await page.waitForFunction(() => window.tavlik.ready());
    assert.deepEqual(await page.evaluate(() => window.earlyAnswer), { ready: false, screen: null, polls: null });
    await page.close();
  });
});

describe('keys', () => {
  test('keypad digits steer, and an arrow (an extended key) stops the player', async () => {
    const page = await openPage(browser, '/D50');
    let screen = await waitForText(page, '@');
    const start = find(screen, '@');
    const score = screen[1];
    const [key, dRow, dColumn] = openDirection(screen, start);
    await pressKeypad(page, key);
    // The player drawn on another cell (a screen shown mid-frame may lack it).
    const playerAt = () => page.evaluate(() => {
      const rows = window.tavlik.screenText();
      const row = rows.findIndex((text) => text.includes('@'));
      return row < 0 ? null : { row: row + 1, column: [...rows[row]].indexOf('@') + 1 };
    });
    let moved = null;
    for (const deadline = Date.now() + 10000; Date.now() < deadline; await page.waitForTimeout(50)) {
      moved = await playerAt();
      if (moved && (moved.row !== start.row || moved.column !== start.column)) break;
    }
    screen = await screenText(page);
    // Along the key's direction only (several cells on by now, or wrapped through an opening).
    assert.ok(moved, 'the player is on the screen');
    assert.equal(dRow === 0, moved.row === start.row, JSON.stringify({ start, moved }));
    assert.equal(dColumn === 0, moved.column === start.column, JSON.stringify({ start, moved }));
    // The dots eaten on the way count: the Score has grown since the start.
    assert.ok(Number(screen[1].match(/\d+/)[0]) > Number(score.match(/\d+/)[0]), `${score} then ${screen[1]}`);
    await page.keyboard.press('ArrowUp');
    await page.waitForTimeout(300);
    const stopped = await playerAt();
    await page.waitForTimeout(600);
    // Still in the game (the screen has its HUD) with the player standing where it stopped.
    assert.ok(stopped, 'the player is on the screen after the arrow');
    assert.match((await screenText(page))[1], /Score/);
    assert.deepEqual(await playerAt(), stopped);
    await page.close();
  });

  test('?--arrows: the arrow keys and WASD steer', async () => {
    // The first maze's centre row is open two cells either side of the start.
    for (const [key, cells] of [['ArrowRight', 2], ['a', -2]]) {
      const page = await openPage(browser, '--arrows /D50');
      const start = find(await waitForText(page, '@'), '@');
      await page.keyboard.press(key);
      let at = null;
      for (const deadline = Date.now() + 10000; Date.now() < deadline; await page.waitForTimeout(50)) {
        at = find(await screenText(page), '@');
        if (at && at.column === start.column + cells) break;
      }
      assert.deepEqual(at, { row: start.row, column: start.column + cells }, key);
      await page.close();
    }
  });

  test('an Alt key that starts a terminal string (Alt+], Alt+Shift+P, Alt+Shift+X) never swallows the Escape after it', async () => {
    const page = await openPage(browser, '/D50');
    await waitForText(page, 'Company');
    for (const key of ['Alt+BracketRight', 'Alt+Shift+KeyP', 'Alt+Shift+KeyX']) await page.keyboard.press(key);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.tavlik.exitStatus() !== null, null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.tavlik.exitStatus()), 0);
    await page.close();
  });

  test('Escape ends the program; the page shows the hall of fame, and "Play again" starts a new run in place', async () => {
    const page = await openPage(browser, '/D50');
    await waitForText(page, 'Company');
    assert.equal(await page.evaluate(() => window.tavlik.exitStatus()), null);
    assert.equal(await page.isVisible('#again'), false);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.tavlik.exitStatus() !== null, null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.tavlik.exitStatus()), 0);
    const said = await page.textContent('#status');
    // The game is kept in the page's local storage, and its line is shown in the page's words:
    // no F5 and no --scores, which a browser's player cannot use.
    assert.match(said, /^Tavlik: 3 points, 0 mazes: \d+\w\w best of \d+ games?\nTavlik has ended\.$/);
    assert.doesNotMatch(said, /F5|--scores/);
    assert.match(await page.evaluate(() => localStorage.getItem('tavlik-hall-of-fame')),
      /\ngame points=3 mazes=0 delay=50000 ended=\S+ arrows=no recording=game-\d{8}-\d{6}(-\d+)?\.script\nend games=\d+\n$/);
    assert.ok((await screenText(page)).every((row) => row.trim() === ''));
    // The hall of fame as --scores prints it: this game is among the best ten.
    const fame = await page.textContent('#fame');
    assert.match(fame, /^Tavlik: (the best 10 of )?\d+ games?\n +points +mazes +delay +ended\n/);
    assert.match(fame, /\n +\d+\w\w +3 +0 +\/D50 /);
    await page.click('#again');
    await page.waitForFunction(() => window.tavlik.ready() && window.tavlik.exitStatus() === null &&
                               window.tavlik.screenText().some((row) => row.includes('Company')), null, { timeout: 10000 });
    assert.equal(await page.isVisible('#again'), false);
    assert.equal(new URL(page.url()).search, '?/D50');
    // The new run plays, and ends by Escape as the first did.
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.tavlik.exitStatus() === 0, null, { timeout: 10000 });
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('the query string is the command line', () => {
  test('?--daily plays the daily game, and the hall of fame marks it with its UTC date', async () => {
    const page = await openPage(browser, '--daily /D50');
    await waitForText(page, 'Company');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.tavlik.exitStatus() !== null, null, { timeout: 10000 });
    const table = await page.evaluate(() => localStorage.getItem('tavlik-hall-of-fame'));
    const today = new Date().toISOString().slice(0, 10);
    const marked = table.match(/\ngame points=3 mazes=0 delay=50000 ended=\S+ arrows=no daily=(\S+) recording=game-\d{8}-\d{6}(?:-\d+)?\.script\n/);
    assert.ok(marked, table);
    // A run across midnight UTC may have the date before.
    assert.ok([today, new Date(Date.now() - 60000).toISOString().slice(0, 10)].includes(marked[1]), table);
    await page.close();
  });

  test('?/? shows the 80-column help until a key', async () => {
    const page = await openPage(browser, '/?');
    const screen = await waitForText(page, 'Good Luck!');
    assert.ok(screen.every((row) => [...row].length === 80));
    assert.ok(screen.some((row) => row.includes('Tavlik  ----  Version 1.0')));
    // The page's own notes: the switches its address takes, none that only a terminal has.
    assert.ok(screen.some((row) => row.startsWith('?--arrows arrows, P pause')));
    assert.ok(screen.some((row) => row.startsWith("Switches: after the ? of")));
    assert.ok(screen.every((row) => !/--scores|--replay|man tavlik/.test(row)), screen.join('\n'));
    await page.waitForTimeout(200);
    assert.equal(await page.evaluate(() => window.tavlik.exitStatus()), null);
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.tavlik.exitStatus() === 0, null, { timeout: 5000 });
    await page.close();
  });

  test('?/D3E6 shows the fatal report and waits for a key', async () => {
    const page = await openPage(browser, '/D3E6');
    await waitForText(page, 'Hit any key to return to system');
    assert.ok((await screenText(page)).some((row) => row.startsWith('Overflow')));
    await page.waitForTimeout(300);  // the report empties the keyboard after a moment
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.tavlik.exitStatus() === 1, null, { timeout: 5000 });
    await page.close();
  });
});

describe('blink and the end of a lost game', () => {
  test('"<Press Space>" blinks on the canvas; Space asks "Play Again?" and "N" ends the program', async () => {
    const page = await openPage(browser, '/D50');
    // Held up from the start, the player meets a chaser and loses its Force within seconds.
    await page.keyboard.press('8');
    const screen = await waitForText(page, '<Press Space>', 30000);
    const prompt = { row: screen.findIndex((row) => row.includes('<Press Space>')) + 1 };
    prompt.column = [...screen[prompt.row - 1]].indexOf('P') + 1;
    const seen = new Set();
    for (let i = 0; i < 12; ++i) {
      seen.add(await page.evaluate(({ row, column }) => window.tavlik.cellLit(row, column), prompt));
      await page.waitForTimeout(100);
    }
    assert.deepEqual([...seen].sort(), [false, true]);
    await page.keyboard.press('Space');
    await waitForText(page, 'Play Again?', 10000);
    await page.keyboard.press('n');
    await page.waitForFunction(() => window.tavlik.exitStatus() === 0, null, { timeout: 10000 });
    await page.close();
  });
});

describe('reduced motion', () => {
  // Changes of cell (row, column) over `milliseconds`, sampled at every animation frame: as the
  // game presented it, and as the canvas shows it.
  const countChanges = (page, cell, milliseconds) => page.evaluate(([{ row, column }, span]) => new Promise((resolve) => {
    const counts = { presented: 0, drawn: 0 };
    let last = window.tavlik.cellAttribute(row, column);
    const end = performance.now() + span;
    const sample = () => {
      const now = window.tavlik.cellAttribute(row, column);
      if (now.presented !== last.presented) ++counts.presented;
      if (now.drawn !== last.drawn) ++counts.drawn;
      last = now;
      if (performance.now() < end) requestAnimationFrame(sample); else resolve(counts);
    };
    requestAnimationFrame(sample);
  }), [cell, milliseconds]);

  test('"G O T C H A" cycles and "<Press Space>" blinks at most three changes a second; the screen model at full speed', async () => {
    const SECONDS = 2;
    for (const reducedMotion of ['reduce', 'no-preference']) {
      const page = await openPage(browser, '/D5');
      await page.emulateMedia({ reducedMotion });
      await page.keyboard.press('8');
      const screen = await waitForText(page, '<Press Space>', 60000);
      const banner = { row: screen.findIndex((row) => row.includes('G O T C H A')) + 1 };
      banner.column = [...screen[banner.row - 1]].indexOf('G') + 1;
      const prompt = { row: screen.findIndex((row) => row.includes('<Press Space>')) + 1 };
      prompt.column = [...screen[prompt.row - 1]].indexOf('<') + 1;
      const cycle = await countChanges(page, banner, SECONDS * 1000);
      const blink = await countChanges(page, prompt, SECONDS * 1000);
      const most = 3 * SECONDS + 1;
      assert.ok(cycle.presented > 4 * most, `${reducedMotion}: the game cycles at full speed ${JSON.stringify(cycle)}`);
      if (reducedMotion === 'reduce') {
        assert.ok(cycle.drawn <= most && cycle.drawn >= SECONDS, `${reducedMotion}: ${JSON.stringify(cycle)}`);
        assert.ok(blink.drawn <= most && blink.drawn >= SECONDS, `${reducedMotion}: ${JSON.stringify(blink)}`);
      } else {
        // As the game's: the cycle at full speed, the blink at the PC's (3.75 changes a second).
        assert.ok(cycle.drawn > 4 * most, `${reducedMotion}: ${JSON.stringify(cycle)}`);
        assert.ok(blink.drawn >= 2 * SECONDS, `${reducedMotion}: ${JSON.stringify(blink)}`);
      }
      await page.close();
    }
  });
});

describe('a hidden tab', () => {
  // Headless Chromium has no window to hide: the test sets what the browser sets for a hidden
  // tab (document.hidden) and sends the event it sends.
  const setHidden = (page, hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

  test('holds the game, which goes on when the tab is shown', async () => {
    const page = await openPage(browser, '/D1');
    await waitForText(page, 'Company');
    await page.waitForFunction(() => window.tavlik.polls() > 20, null, { timeout: 10000 });
    await setHidden(page, true);
    await page.waitForTimeout(200);
    const held = await page.evaluate(() => window.tavlik.polls());
    await page.waitForTimeout(1000);
    assert.equal(await page.evaluate(() => window.tavlik.polls()), held);
    await setHidden(page, false);
    await page.waitForFunction((count) => window.tavlik.polls() > count + 10, held, { timeout: 5000 });
    await page.close();
  });
});

describe('sound', () => {
  // Where the player's ticks fall: tick j after the origin runs at sample ceil(j × 98304000 /
  // 1193180), as the game's SampleClock counts.
  const sampleOfTick = (tick) => Math.ceil(tick * 98304000 / 1193180);
  const begin = { type: 'begin', queue: null, tick: 0, originFrame: 0 };
  const push = (tick, ticks, frequency, kind = 0) => ({ type: 'event', what: 0, tick, kind, ticks, frequency });
  const start = (tick) => ({ type: 'event', what: 1, tick });
  const silence = (tick) => ({ type: 'event', what: 2, tick });
  // Sound starts on the exact sample of its tick (the ramp starts there) and has died away
  // 47 samples after the tick that ends it. A silence is done after its tick has run, so the
  // ramp down starts on the next sample.
  const onset = (samples, at) => samples[at - 1] === 0 && samples[at] !== 0;
  const silentFrom = (samples, from, to) => samples.slice(from, to).every((value) => value === 0);

  test('the worklet sounds each entry from the sample of its tick (OfflineAudioContext)', async () => {
    const page = await openPage(browser, '/?');
    const cases = [
      { name: 'a start, then entries back to back with a rest', script: [begin, push(0, 33, 1000), push(0, 20, 0), push(0, 13, 500), start(5)],
        onsets: [6, 59], silences: [[39, 59], [72, 200]] },
      { name: 'a start at a later tick, a gap entry', script: [begin, push(100, 4, 392), push(100, 1, 0, 1), push(100, 4, 494), start(100)],
        onsets: [101, 106], silences: [[105, 106], [110, 200]] },
      { name: 'a silence cuts an entry short', script: [begin, push(0, 500, 880), start(0), silence(40)],
        onsets: [1], silences: [], cut: 40 },
    ];
    for (const { name, script, onsets, silences, cut } of cases) {
      const samples = await page.evaluate(([s, n]) => window.tavlik.renderOffline(s, n), [script, sampleOfTick(200)]);
      assert.ok(silentFrom(samples, 0, sampleOfTick(onsets[0])), `${name}: silent before the first tick`);
      for (const tick of onsets) assert.ok(onset(samples, sampleOfTick(tick)), `${name}: onset at tick ${tick}`);
      for (const [from, to] of silences) {
        assert.notEqual(samples[sampleOfTick(from) + 46], 0, `${name}: still dying away at tick ${from}`);
        assert.ok(silentFrom(samples, sampleOfTick(from) + 47, sampleOfTick(to)), `${name}: silent from tick ${from}`);
      }
      if (cut !== undefined) {
        assert.notEqual(samples[sampleOfTick(cut) + 47], 0, `${name}: still dying away after the silence`);
        assert.ok(silentFrom(samples, sampleOfTick(cut) + 48, samples.length), `${name}: silent after the silence`);
      }
    }
    await page.close();
  });

  test("the game's entries are the runner's; the live output does each on its tick, sleeps through silence and wakes for the next sound", async () => {
    const page = await openPage(browser, '/D50', { soundLog: true });
    const screen = await waitForText(page, '@');
    await page.keyboard.press('x');  // allows the sound; any key but a steering one
    await page.waitForFunction(() => window.tavlik.soundLog().filter((e) => e.what === 0).length >= 82, null, { timeout: 10000 });
    const log = await page.evaluate(() => window.tavlik.soundLog());
    const entries = log.filter((e) => e.what === 0).slice(0, goldenSounds.length);
    assert.deepEqual(entries.map(({ kind, ticks, frequency }) => ({ kind, ticks, frequency })), goldenSounds);
    // The intro sweep rendered offline from the events as stamped: it sounds from the tick
    // after its start.
    const first = log.find((e) => e.what === 1);
    const samples = await page.evaluate(([s, n]) => window.tavlik.renderOffline(s, n),
                                        [[begin, ...log.slice(0, 200)], sampleOfTick(first.tick + 200)]);
    assert.ok(silentFrom(samples, 0, sampleOfTick(first.tick + 1)));
    assert.ok(onset(samples, sampleOfTick(first.tick + 1)));
    const state = () => page.evaluate(() => window.tavlik.audioState());
    const reachState = (wanted) => page.waitForFunction((s) => window.tavlik.audioState() === s, wanted, { timeout: 15000 });
    await reachState('asleep');  // the sweep is over, nothing sounds
    const noneLate = { type: 'report', late: 0, dropped: 0 };
    assert.deepEqual(await page.evaluate(() => window.tavlik.audioReport()), noneLate);
    // A step onto a dot queues the eat blip, whose start wakes the output.
    await pressKeypad(page, openDirection(screen, find(screen, '@'))[0]);
    await reachState('live');
    assert.equal(await state(), 'live');
    await reachState('asleep');
    assert.deepEqual(await page.evaluate(() => window.tavlik.audioReport()), noneLate);
    await page.close();
  });
});
