// SPDX-License-Identifier: MIT
// Does Chromium hand F6 and Ctrl+F6 to the page? A browser window keeps some
// keys for itself, and DevTools' key events skip that question, so here a
// real (headful) chromium in a private Xvfb gets real X key presses from
// xdotool. Run: scripts/with_xvfb.sh --screen 1280x800x24 node f6.mjs SITE_DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/serve.mjs';

// The display must be one made for this run: keys pressed on any other
// would land in someone's windows.
if (process.env.ZANFIRO_XVFB_FOR_PID !== String(process.pid)) {
  console.log('FAIL f6.mjs runs only under scripts/with_xvfb.sh, which gives it a display of its own');
  process.exit(2);
}
const site = process.argv[2];
const server = await serve(site);
let browser;
let failed = false;
try {
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: false,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--no-first-run', '--no-default-browser-check', '--window-position=0,0',
      '--window-size=1000,700'],
  });
  const page = (await browser.pages())[0];
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForSelector('aria/Gira[role="button"]');
  await page.click('aria/Come si gioca?[role="button"]');
  const id = execFileSync('xdotool', ['search', '--onlyvisible', '--class', 'chromium'])
    .toString().trim().split('\n')[0];
  execFileSync('xdotool', ['windowfocus', '--sync', id]);
  // Where the focus is: the title of its window, or the page's notices.
  const where = () => (document.activeElement?.closest('footer') ? 'the notices'
    : document.activeElement?.closest('section')?.querySelector('.title')?.textContent.replace(/ +/g, ' ')) ||
    'not the page';
  const steps = [['shift+F6', 'Zanfiro by Dunvaro (r)'], ['ctrl+F6', 'Informazioni su Zanfiro (c)'],
    ['F6', 'the notices'], ['ctrl+F6', 'Zanfiro by Dunvaro (r)']];
  const seen = [];
  for (const [key, expected] of steps) {
    execFileSync('xdotool', ['key', '--window', id, '--clearmodifiers', key]);
    // The key travels through the X server and the browser process first.
    await page.waitForFunction(`(${where})() === ${JSON.stringify(expected)}`, { timeout: 3000 }).catch(() => {});
    seen.push(`${key}: ${await page.evaluate(where)}`);
  }
  assert.deepEqual(seen, steps.map(([key, expected]) => `${key}: ${expected}`));
  console.log('ok   F6 and Ctrl+F6 pressed on a real chromium window reach the page\n' + seen.join('\n'));
} catch (e) {
  failed = true;
  console.log(`FAIL F6 and Ctrl+F6 pressed on a real chromium window reach the page\n     ${e.message}`);
} finally {
  if (browser) await browser.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
