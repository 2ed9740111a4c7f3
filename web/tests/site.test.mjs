// build/web/site served on loopback: the page installs as an app (no installability errors in
// Chromium) and, after one visit, plays with the server gone.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join } from 'node:path';
import { openAddress, openBrowser, repository, waitForText } from './page_driver.mjs';

const site = join(repository, 'build', 'web', 'site');
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// A static host for the site folder; it serves only the folder's own file names.
function serve() {
  const server = createServer(async (request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.replace(/^\/$/, '/index.html').slice(1);
    if (!/^[\w.-]+$/.test(name)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(join(site, name));
      response.writeHead(200, { 'Content-Type': TYPES[extname(name)] || 'application/octet-stream' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser.close(); });

test('the site installs, and plays offline after one visit', async () => {
  const server = await serve();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const page = await openAddress(browser, `${origin}/index.html?/D50`);
  await waitForText(page, 'Company');
  // The worker has kept the files and controls the page.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
  const cdp = await page.context().newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  // The host gone: the page comes from the worker's cache, with another command line.
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  await page.goto(`${origin}/index.html?/D1`);
  await waitForText(page, 'Company');
  await page.waitForFunction(() => window.tavlik.polls() > 20, null, { timeout: 10000 });
  assert.deepEqual(page.errors, []);
  await page.close();
});
