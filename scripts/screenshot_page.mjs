// The README's picture of the page: build/web/tavlik.html in headless Chromium, through
// web/tests' own driver, a moment into the first maze with --arrows (as the page is linked).
//   node scripts/screenshot_page.mjs OUT.png
import { openBrowser, openPage } from '../web/tests/page_driver.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: node scripts/screenshot_page.mjs OUT.png');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const browser = await openBrowser();
try {
  const page = await openPage(browser, '--arrows');
  await page.setViewportSize({ width: 1000, height: 700 });
  await sleep(3000);  // the intro sweep, then play
  for (const key of ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']) {
    await page.keyboard.press(key);
    await sleep(350);
  }
  await page.screenshot({ path: out });
} finally {
  await browser.close();
}
