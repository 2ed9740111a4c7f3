// The page on a phone, in headless Chromium with a phone's screen and touch emulated over the
// DevTools protocol: the fit, swipes, the pad, the buttons of each screen, no scroll or zoom,
// the sound started by a tap; and a gamepad, stubbed, steering and answering.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { find, firstStep, openBrowser, openPage, openPhone, pagePath, swipe, tap, tapOn, waitForText } from './page_driver.mjs';

const PHONES = [
  { name: '390 × 844 at 3×, portrait', width: 390, height: 844, scale: 3, mazeAtLeast: 300 },
  { name: '390 × 844 at 3×, landscape', width: 844, height: 390, scale: 3 },
  { name: '412 × 915 at 2.6×, portrait', width: 412, height: 915, scale: 2.6, mazeAtLeast: 300 },
  { name: '412 × 915 at 2.6×, landscape', width: 915, height: 412, scale: 2.6 },
];
const MAZE_COLUMNS = 13;
// The first maze is open on all four sides of the start.
const SWIPES = [['up', 0, -80, -1, 0], ['down', 0, 80, 1, 0], ['left', -80, 0, 0, -1], ['right', 80, 0, 0, 1]];

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser.close(); });

const rectOf = (page, selector) => page.locator(selector).boundingBox();
const inside = (inner, outer) => inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 &&
  inner.x + inner.width <= outer.x + outer.width + 0.5 && inner.y + inner.height <= outer.y + outer.height + 0.5;
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

describe('a phone', () => {
  test('the HUD, the maze and its name fill the room beside the controls, cells square, nothing cut off', async () => {
    for (const phone of PHONES) {
      const page = await openPhone(browser, '/D50', phone);
      await waitForText(page, 'Company');
      await page.waitForFunction(() => window.tavlik.geometry().box && window.tavlik.geometry().box.columns >= 13);
      const geometry = await page.evaluate(() => window.tavlik.geometry());
      assert.equal(geometry.cellWidth, geometry.cellHeight, phone.name);
      // The part drawn is the HUD's top row down to the name's, and the maze's columns.
      assert.deepEqual(geometry.box, { top: 0, left: 13, rows: 20, columns: 13 }, phone.name);
      if (phone.mazeAtLeast) assert.ok(geometry.cellWidth * MAZE_COLUMNS >= phone.mazeAtLeast, `${phone.name}: maze ${geometry.cellWidth * MAZE_COLUMNS} px wide`);
      const window_ = { x: 0, y: 0, width: phone.width, height: phone.height };
      const canvas = await rectOf(page, '#screen');
      const pad = await rectOf(page, '#pad');
      const escape = await rectOf(page, '#escape');
      for (const [what, rect] of [['screen', canvas], ['pad', pad], ['Esc', escape]]) {
        assert.ok(inside(rect, window_), `${phone.name}: the ${what} in the window ${JSON.stringify(rect)}`);
      }
      assert.ok(!overlap(canvas, pad) && !overlap(canvas, escape) && !overlap(pad, escape), phone.name);
      // The largest that fits: cells two device pixels larger (the next even height) would not.
      const view = await rectOf(page, '#view');
      const next = geometry.cellHeight + 2 / phone.scale;
      assert.ok(next * geometry.box.columns > view.width || next * geometry.box.rows > view.height,
                `${phone.name}: ${JSON.stringify({ view, cell: geometry.cellHeight })}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });

  test('turned, the screen fits again', async () => {
    const page = await openPhone(browser, '/D50', PHONES[0]);
    await waitForText(page, 'Company');
    const portrait = await page.evaluate(() => window.tavlik.geometry().cellWidth);
    await page.cdp.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
    await page.waitForFunction((before) => window.tavlik.geometry().cellWidth !== before, portrait);
    const landscape = await page.evaluate(() => window.tavlik.geometry());
    assert.ok(landscape.top >= 0 && landscape.top + landscape.height <= 390, JSON.stringify(landscape));
    await page.close();
  });

  test('a swipe steers, one key each, in four directions; nothing scrolls or zooms', async () => {
    for (const [name, dx, dy, dRow, dColumn] of SWIPES) {
      const page = await openPhone(browser, '/D50', PHONES[0]);
      const start = find(await waitForText(page, '@'), '@');
      const canvas = await rectOf(page, '#screen');
      await swipe(page, canvas.x + canvas.width / 2, canvas.y + canvas.height / 2, dx, dy);
      assert.deepEqual(await firstStep(page, start), { dRow, dColumn }, name);
      assert.deepEqual(await page.evaluate(() => window.tavlik.typed()), [{ up: '8', down: '5', left: '4', right: '6' }[name]], name);
      assert.deepEqual(await page.evaluate(() => ({ x: window.scrollX, y: window.scrollY, scale: window.visualViewport.scale })),
                       { x: 0, y: 0, scale: 1 }, name);
      await page.close();
    }
  });

  test('the pad steers; a tap starts the sound', async () => {
    const page = await openPhone(browser, '/D50', PHONES[2]);
    const start = find(await waitForText(page, '@'), '@');
    assert.equal(await page.evaluate(() => window.tavlik.audioState()), 'none');
    await tapOn(page, '#pad [data-key="4"]');
    assert.deepEqual(await firstStep(page, start), { dRow: 0, dColumn: -1 });
    // The tap's end allowed the sound: the output has opened and taken the player over.
    await page.waitForFunction(() => window.tavlik.audioState() !== 'none', null, { timeout: 10000 });
    await page.close();
  });

  test('Space, Y and N by their buttons, shown on their screens, through two lost games', async () => {
    const page = await openPhone(browser, '/D5', PHONES[0]);
    const keyButton = (key) => `#keys [data-key="${key}"]`;
    for (const answer of ['y', 'n']) {
      await waitForText(page, '@');
      assert.equal(await page.isVisible(keyButton(' ')), false);
      await tapOn(page, '#pad [data-key="8"]');
      // Held up from the start, the player meets a chaser and loses its Force.
      await waitForText(page, '<Press Space>', 60000);
      await page.waitForSelector(keyButton(' '), { state: 'visible' });
      assert.equal(await page.isVisible(keyButton('y')), false);
      await tapOn(page, keyButton(' '));
      await waitForText(page, 'Play Again?', 10000);
      await page.waitForSelector(keyButton(answer), { state: 'visible' });
      assert.equal(await page.isVisible(keyButton(' ')), false);
      await tapOn(page, keyButton(answer));
    }
    await page.waitForFunction(() => window.tavlik.exitStatus() === 0, null, { timeout: 10000 });
    assert.deepEqual(await page.evaluate(() => window.tavlik.typed()), ['8', ' ', 'y', '8', ' ', 'n']);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Esc by its button ends the program; P shows only where the pause is on', async () => {
    const page = await openPhone(browser, '--arrows /D50', PHONES[0]);
    await waitForText(page, '@');
    await page.waitForSelector('#keys [data-key="p"]', { state: 'visible' });
    await tapOn(page, '#escape');
    await page.waitForFunction(() => window.tavlik.exitStatus() === 0, null, { timeout: 10000 });
    await page.close();
    const plain = await openPhone(browser, '/D50', PHONES[0]);
    await waitForText(plain, '@');
    await plain.waitForTimeout(100);
    assert.equal(await plain.isVisible('#keys [data-key="p"]'), false);
    await plain.close();
  });

  test('on the help screen a tap is the key it waits for', async () => {
    const page = await openPhone(browser, '/?', PHONES[0]);
    await waitForText(page, 'Good Luck!');
    const canvas = await rectOf(page, '#screen');
    await tap(page, canvas.x + canvas.width / 2, canvas.y + canvas.height / 2);
    await page.waitForFunction(() => window.tavlik.exitStatus() === 0, null, { timeout: 5000 });
    await page.close();
  });
});

describe('a mouse and keyboard', () => {
  test('show no touch controls, and the help line names the keys', async () => {
    const page = await openPage(browser, '/D50');
    await waitForText(page, '@');
    for (const selector of ['#pad', '#keys', '#escape']) assert.equal(await page.isVisible(selector), false, selector);
    await page.waitForFunction(() => document.getElementById('help').textContent.includes('Keypad 8 4 6 5'));
    // An arrow key without --arrows: the line offers the arrow keys.
    await page.keyboard.press('ArrowLeft');
    await page.waitForSelector('#help a');
    assert.equal(await page.getAttribute('#help a', 'href'), '?--arrows /D50');
    await page.close();
  });
});

describe('a gamepad (standard mapping, stubbed)', () => {
  // navigator.getGamepads answers one pad whose buttons and axes the test sets.
  const stubPad = () => {
    const pad = { id: 'Test pad (STANDARD GAMEPAD)', connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
  };
  const setPad = (page, change) => page.evaluate(change);
  const plugIn = (page) => page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));

  test('the d-pad and the stick steer; A and B answer; a pad plugged out is noticed', async () => {
    const page = await browser.context.newPage();
    await page.addInitScript(stubPad);
    await page.goto(pathToFileURL(pagePath).href + '?/D5');
    await page.waitForFunction(() => window.tavlik.ready());
    const start = find(await waitForText(page, '@'), '@');
    await plugIn(page);
    await page.waitForFunction(() => document.getElementById('help').textContent.includes('D-pad'));
    await setPad(page, () => { window.testPad.buttons[15].pressed = true; });
    assert.deepEqual(await firstStep(page, start), { dRow: 0, dColumn: 1 });
    // The stick leant up is one key more, however long it stays there.
    await setPad(page, () => { window.testPad.buttons[15].pressed = false; window.testPad.axes[1] = -0.9; });
    await page.waitForFunction(() => window.tavlik.typed().length >= 2);
    await page.waitForTimeout(200);
    assert.deepEqual(await page.evaluate(() => window.tavlik.typed()), ['6', '8']);
    // Held up, the player is caught; A leaves "G O T C H A", B answers N.
    await waitForText(page, '<Press Space>', 60000);
    const press = (index) => page.evaluate((i) => new Promise((resolve) => {
      window.testPad.buttons[i].pressed = true;
      setTimeout(() => { window.testPad.buttons[i].pressed = false; resolve(); }, 100);
    }), index);
    await press(0);
    await waitForText(page, 'Play Again?', 10000);
    await press(1);
    await page.waitForFunction(() => window.tavlik.exitStatus() === 0, null, { timeout: 10000 });
    assert.deepEqual((await page.evaluate(() => window.tavlik.typed())).slice(-2), [' ', 'n']);
    await setPad(page, () => { window.testPad.connected = false; window.dispatchEvent(new Event('gamepaddisconnected')); });
    await page.waitForFunction(() => !document.getElementById('help').textContent.includes('pad:'));
    await page.close();
  });
});
