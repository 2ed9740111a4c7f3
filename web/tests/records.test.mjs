// The page's hall of fame at its limits, in headless Chromium: a table far larger than the
// page keeps, and a damaged one too large for the storage to keep a copy of.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, openPage, waitForText } from './page_driver.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser.close(); });

// Plays the shortest game (the centre dot, then Escape) over `table` in the page's storage;
// returns the end's lines and what the storage holds then.
async function endAGameOver(table, seed = () => {}) {
  const page = await openPage(browser, '/D50');
  await waitForText(page, 'Company');
  await page.evaluate((text) => {
    localStorage.clear();
    localStorage.setItem('tavlik-hall-of-fame', text);
  }, table);
  await page.evaluate(seed);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.tavlik.exitStatus() !== null, null, { timeout: 20000 });
  const ended = {
    status: await page.textContent('#status'),
    table: await page.evaluate(() => localStorage.getItem('tavlik-hall-of-fame')),
    keys: await page.evaluate(() => Object.keys(localStorage)),
    errors: page.errors,
  };
  await page.evaluate(() => localStorage.clear());
  await page.close();
  return ended;
}

function validTable(games) {
  const lines = ['tavlik-hall-of-fame 1'];
  for (let i = 0; i < games; ++i) {
    const second = String(i % 60).padStart(2, '0');
    lines.push(`game points=${(i % 5000) * 3} mazes=0 delay=50000 ended=2025-01-31T14:05:${second} arrows=no recording=-`);
  }
  lines.push(`end games=${games}`);
  return lines.join('\n') + '\n';
}

describe('the hall of fame in local storage', () => {
  test('a table of 30,000 games is read, and kept as the best and the latest thousand', async () => {
    const ended = await endAGameOver(validTable(30000));
    assert.deepEqual(ended.errors, []);
    // The best 500 and the latest 500 overlap here: never more than a thousand.
    const [, place, games] = ended.status.match(/Tavlik: 3 points, 0 mazes: ([\d,]+)\w\w best of ([\d,]+) games/);
    assert.equal(place, games, 'the new game is the poorest');
    assert.ok(Number(games) > 500 && Number(games) <= 1000, games);
    assert.match(ended.table, new RegExp(`\nend games=${games}\n$`));
    assert.match(ended.table, /\ngame points=3 mazes=0 delay=50000 ended=\S+ arrows=no recording=game-\d{8}-\d{6}(-\d+)?\.script\nend/);
  });

  test('a damaged table the storage cannot keep a copy of is not said to be kept', async () => {
    const damaged = 'tavlik-hall-of-fame 1\n' + 'x'.repeat(3 << 20) + '\n';
    const ended = await endAGameOver(damaged);
    assert.deepEqual(ended.errors, []);
    assert.doesNotMatch(ended.status, /a new one is started/);
    assert.match(ended.status, /the record could not be kept \(the hall of fame \(line 2 is too long\) cannot be kept aside: this browser's storage refused it\)/);
    assert.equal(ended.table, damaged, 'the damaged table is left as it was');
    assert.deepEqual(ended.keys, ['tavlik-hall-of-fame']);
  });

  test('a damaged table is set aside under its own name and a new one is started', async () => {
    const ended = await endAGameOver('not a table\n');
    assert.match(ended.status, /the hall of fame in this browser's storage was damaged \(its first line is not "tavlik-hall-of-fame 1"\); it is kept as hall-of-fame\.damaged-\d{8}-\d{6} and a new one is started/);
    assert.match(ended.status, /Tavlik: 3 points, 0 mazes: 1st best of 1 game/);
    const aside = ended.keys.filter((key) => key.startsWith('tavlik-hall-of-fame.damaged-'));
    assert.equal(aside.length, 1);
  });

  test('a table set aside in a second that already has one is not written over it', async () => {
    // Every second of the next half minute already has a table set aside.
    const ended = await endAGameOver('not a table\n', () => {
      const two = (n) => String(n).padStart(2, '0');
      for (let s = 0; s < 30; ++s) {
        const t = new Date(Date.now() + s * 1000);
        const stamp = `${t.getFullYear()}${two(t.getMonth() + 1)}${two(t.getDate())}-${two(t.getHours())}${two(t.getMinutes())}${two(t.getSeconds())}`;
        localStorage.setItem(`tavlik-hall-of-fame.damaged-${stamp}`, 'an older one');
      }
    });
    const [, name] = ended.status.match(/it is kept as (hall-of-fame\.damaged-\S+) and a new one is started/);
    assert.match(name, /-2$/);
    const aside = ended.keys.filter((key) => key.startsWith('tavlik-hall-of-fame.damaged-'));
    assert.equal(aside.length, 31, 'the thirty older ones are all still there');
  });
});
