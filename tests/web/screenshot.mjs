// SPDX-License-Identifier: MIT
// The README's pictures of the page, as headless chromium shows it: the main
// window after a winning spin on a desktop, and on a phone (360 × 640 CSS
// pixels at 3 device pixels each, by touch) the same, then with the
// instructions open. The phone's are drawn at 3× and saved at CSS size.
// Run: node screenshot.mjs SITE_DIR OUT.png [PHONE.png PHONE_INSTRUCTIONS.png]
import { launch, serve } from './lib.mjs';

const [site, out, phone, phoneInstructions] = process.argv.slice(2);
const server = await serve(site);
const browser = await launch();

// A fresh page on a screen of that size, spun until the banknotes show.
async function won(viewport, press) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForSelector('aria/Gira[role="button"]');
  await page.evaluate(() => document.fonts.ready);
  do {
    await press(page, 'aria/Gira[role="button"]');
  } while (!(await page.$eval('canvas[aria-label="Banconote"]', (c) => !c.hidden)));
  return page;
}

const click = (page, selector) => page.click(selector);
const desktop = await won({ width: 760, height: 440, deviceScaleFactor: 1 }, click);
await desktop.screenshot({ path: out, clip: { x: 0, y: 0, width: 508, height: 410 } });

if (phone) {
  const tap = (page, selector) => page.tap(selector);
  const page = await won({ width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, tap);
  const whole = { x: 0, y: 0, width: 360, height: 640, scale: 1 / 3 };
  await page.screenshot({ path: phone, clip: whole });
  await tap(page, 'aria/Come si gioca?[role="button"]');
  await page.waitForSelector('aria/OK[role="button"]');
  await page.screenshot({ path: phoneInstructions, clip: whole });
}
await browser.close();
await server.close();
