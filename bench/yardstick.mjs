// SPDX-License-Identifier: MIT
// The yardstick for the page's first spin: the game's main window as static
// HTML, made from the running game itself so that it always matches the build.
//
//   node bench/yardstick.mjs [SITE_DIR [OUT_DIR]]   (default: build/web/site, a new temporary folder)
//
// It opens the built page in Chromium, waits for the main window (the one
// holding "Gira") and for its faces, and writes what the page then shows as a
// page with no program: the head as it is (styles with the @font-face rules,
// the font preloads, the icon; the program's preloads and every script left
// out), the body as it is with its scripts and any other window left out,
// "autofocus" on the control that has the focus, and one inline click handler
// on "Gira" that fills the three digit boxes with digits. The site's fonts/
// and icon are linked beside it, so the yardstick loads the same WOFF2 files
// the same way. bench/web.mjs makes one at every run.
import { existsSync, mkdirSync, mkdtempSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, serve } from '../tests/web/lib.mjs';

// What the yardstick's "Gira" does: the digits and nothing else. A click that
// comes while the page is still read, before the boxes are in, is kept until
// they are, as the game keeps one until its program has its window.
const fillDigits = "const boxes = () => ['Prima', 'Seconda', 'Terza']" +
  ".map((n) => document.querySelector('[aria-label=\"' + n + ' cifra\"]')); " +
  "const fill = () => boxes().forEach((b) => { b.textContent = Math.floor(Math.random() * 10); }); " +
  "if (boxes().every(Boolean)) fill(); else document.addEventListener('DOMContentLoaded', fill, { once: true })";

// Run in the game's page once its main window is up: the page as static HTML,
// or null when "Gira" is in no window (a page that is not the game's).
function snapshot(handler) {
  const gira = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Gira');
  const main = gira && gira.closest('.window');
  if (!main) return null;
  gira.setAttribute('onclick', handler);
  const focused = document.activeElement;
  if (focused && focused !== document.body) focused.setAttribute('autofocus', '');
  const head = document.head.cloneNode(true);
  head.querySelectorAll('script, link[rel="preload"]:not([as="font"])').forEach((e) => e.remove());
  const body = document.body.cloneNode(true);
  body.querySelectorAll('script').forEach((e) => e.remove());
  body.querySelectorAll('.window').forEach((w) => { if (!w.querySelector('[onclick]')) w.remove(); });
  for (const node of [...head.childNodes, ...body.childNodes]) {
    if (node.nodeType === Node.COMMENT_NODE) node.remove();
  }
  return '<!DOCTYPE html>\n<html lang="' + document.documentElement.lang + '">\n' +
    head.outerHTML + '\n' + body.outerHTML + '\n</html>\n';
}

// Writes the yardstick for the site into outDir; resolves to its folder, or to
// null if the site shows no main window.
export async function makeYardstick(browser, site, outDir = null) {
  const server = await serve(site);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent === 'Gira'),
      { timeout: 30000 });
    // The faces in, and a frame after them: the page adjusts some boxes once
    // their face is loaded (text insets).
    await page.evaluate(() => document.fonts.ready.then(() => new Promise((r) => requestAnimationFrame(() => r()))));
    const html = await page.evaluate(snapshot, fillDigits);
    if (!html) return null;
    if (outDir) mkdirSync(outDir, { recursive: true });
    else outDir = mkdtempSync(join(tmpdir(), 'zanfiro-yardstick-'));
    writeFileSync(join(outDir, 'index.html'), html.replace('\n', '\n<!-- Made by bench/yardstick.mjs from ' +
      resolve(site) + ': the game\'s main window as static HTML. -->\n'));
    for (const name of ['fonts', 'zanfiro.ico']) {
      if (existsSync(join(site, name)) && !existsSync(join(outDir, name)))
        symlinkSync(resolve(site, name), join(outDir, name));
    }
    return outDir;
  } finally {
    await context.close();
    await server.close();
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = dirname(fileURLToPath(import.meta.url));
  const [site = join(here, '..', 'build', 'web', 'site'), out] = process.argv.slice(2);
  const browser = await launch();
  try {
    const dir = await makeYardstick(browser, site, out);
    if (!dir) {
      console.error(`yardstick: ${site} shows no window holding "Gira"`);
      process.exitCode = 1;
    } else {
      console.log(join(dir, 'index.html'));
    }
  } finally {
    await browser.close();
  }
}
