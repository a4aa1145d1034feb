// SPDX-License-Identifier: MIT
// The README's picture of the page: the main window after a winning spin, as
// headless chromium shows it. Run: node screenshot.mjs SITE_DIR OUT.png
import { launch, serve } from './lib.mjs';

const [site, out] = process.argv.slice(2);
const server = await serve(site);
const browser = await launch();
const page = await browser.newPage();
await page.setViewport({ width: 760, height: 440, deviceScaleFactor: 1 });
await page.goto(server.url, { waitUntil: 'load' });
await page.waitForSelector('aria/Gira[role="button"]');
await page.evaluate(() => document.fonts.ready);
do {
  await page.click('aria/Gira[role="button"]');
} while (!(await page.$eval('canvas[aria-label="Banconote"]', (c) => !c.hidden)));
await page.screenshot({ path: out, clip: { x: 0, y: 0, width: 508, height: 410 } });
await browser.close();
await server.close();
