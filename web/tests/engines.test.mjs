// The page in Firefox ESR and WebKitGTK: the first maze as the golden run shows it, the keys,
// the end, and the worklet's sound rendered offline. What an engine here cannot do is skipped
// with its reason.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { ENGINES, waitInPage } from './engines.mjs';
import { find, repository } from './page_driver.mjs';

const goldenRun = readFileSync(join(repository, 'tests', 'tools', 'golden', 'first_maze.out'), 'utf8').split('\n');
const goldenScreen = goldenRun.filter((line) => /^\|.*\|$/.test(line)).slice(0, 25).map((line) => line.slice(1, -1));
const dotsAsPoints = (row) => row.replace(/[▒█■∙·]/g, '.');
const screenHas = (wanted) => (window.tavlik && window.tavlik.screenText() || []).some((row) => row.trim() !== '' && row.includes(wanted));
const screenText = () => window.tavlik.screenText();

// Headless Firefox opens no audio output on a machine without a sound server (CI has none):
// its AudioContext never runs, and the page says so.
const LIVE_SOUND_SKIPPED = { 'Firefox ESR': 'headless Firefox runs no AudioContext without a sound server' };

for (const { name, open, available } of ENGINES) {
  describe(name, { skip: available ? false : `${name} is not installed (scripts/install-deps --web)` }, () => {
    let engine;
    before(async () => { engine = await open(); });
    after(async () => { if (engine) await engine.close(); });

    test('the first maze, as the golden run shows it', async () => {
      await engine.open('/D50');
      await waitInPage(engine, screenHas, 'Company');
      const screen = await engine.evaluate(screenText);
      assert.equal(screen.length, 25);
      screen.forEach((row, i) => assert.equal(dotsAsPoints(row), dotsAsPoints(goldenScreen[i]), `row ${i + 1}`));
      assert.deepEqual(await engine.errors(), []);
    });

    test('a digit steers; with ?--arrows an arrow key does; Escape ends and offers Play again', async () => {
      // The first maze's centre row is open two cells either side of the start.
      for (const [query, key, cells] of [['/D50', '6', 2], ['--arrows /D50', 'ArrowLeft', -2]]) {
        await engine.open(query);
        await waitInPage(engine, screenHas, '@');
        const start = find(await engine.evaluate(screenText), '@');
        await engine.press(key);
        await waitInPage(engine, (column) => {
          const rows = window.tavlik.screenText();
          return rows.some((row) => [...row].indexOf('@') + 1 === column);
        }, start.column + cells, 10000);
        assert.equal(find(await engine.evaluate(screenText), '@').row, start.row, `${query}: ${key}`);
      }
      await engine.press('Escape');
      await waitInPage(engine, () => window.tavlik.exitStatus() === 0, null, 10000);
      assert.equal(await engine.evaluate(() => !document.getElementById('end').hidden), true);
      assert.match(await engine.evaluate(() => document.getElementById('status').textContent), /Tavlik has ended\.$/);
    });

    test('a key starts the sound: the output takes the player over', { skip: LIVE_SOUND_SKIPPED[name] || false }, async () => {
      await engine.open('/D50');
      await waitInPage(engine, screenHas, '@');
      await engine.press('x');
      // Live, or already asleep after the intro's sweep: either way the output took over.
      await waitInPage(engine, () => window.tavlik.audioState() !== 'none', null, 10000);
    });

    test('the worklet sounds an entry from the sample of its tick (OfflineAudioContext)', async () => {
      await engine.open('/?');
      await waitInPage(engine, screenHas, 'Good Luck!');
      const tickSample = (tick) => Math.ceil(tick * 98304000 / 1193180);
      const script = [{ type: 'begin', queue: null, tick: 0, originFrame: 0 },
        { type: 'event', what: 0, tick: 0, kind: 0, ticks: 33, frequency: 1000 }, { type: 'event', what: 1, tick: 5 }];
      const samples = await engine.evaluate(([s, n]) => window.tavlik.renderOffline(s, n), [script, tickSample(60)]);
      const onset = tickSample(6);
      assert.ok(samples.slice(0, onset).every((value) => value === 0), 'silent before its tick');
      assert.notEqual(samples[onset], 0, 'sounding from its tick');
      assert.ok(samples.slice(tickSample(39) + 47).every((value) => value === 0), 'silent after its end');
    });
  });
}
