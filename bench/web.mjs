// SPDX-License-Identifier: MIT
// The web page's figures: its size, gzipped, and its time to the first spin
// against a bare static page with the same three boxes and three buttons.
//
//   node bench/web.mjs [-n RUNS] [SITE_DIR]      (default: build/web/site, 15 runs)
//
// Each run opens a fresh browser context (nothing cached), navigates, clicks
// "Gira" as soon as it is in the page and stops the clock at the first frame
// that shows the three digits: the time from navigation start, read in the page.
// The two pages take turns, run by run, so that a busy machine hurts both alike.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launch, serve } from '../tests/web/lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
let args = process.argv.slice(2);
let runs = 15;
if (args[0] === '-n') {
  runs = Number(args[1]);
  args = args.slice(2);
}
const site = args[0] || join(here, '..', 'build', 'web', 'site');

function files(dir) {
  return readdirSync(dir).flatMap((f) => {
    const p = join(dir, f);
    return statSync(p).isDirectory() ? files(p) : [p];
  });
}
const gz = (p) => gzipSync(readFileSync(p), { level: 9 }).length;
const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const program = ['zanfiro.js', 'zanfiro.wasm'].map((f) => join(site, f));
const programRaw = program.reduce((s, p) => s + statSync(p).size, 0);
const programGz = program.reduce((s, p) => s + gz(p), 0);
const all = files(site);
const pageGz = all.reduce((s, p) => s + gz(p), 0);
console.log(`program (.js + .wasm): ${kb(programRaw)}, ${kb(programGz)} gzipped (goal: at most 100 KB)`);
console.log(`whole page (${all.length} files, fonts included): ${kb(pageGz)} gzipped (goal: at most 200 KB)`);

const game = await serve(site);
const bare = await serve(here);
const browser = await launch();

// Put into each page before its own scripts: as soon as "Gira" is in the
// page, click it, and note the first frame that shows three digits. Measured
// inside the page, so that the driver's round trips count for neither page.
function watchFirstSpin() {
  const digits = () => ['Prima', 'Seconda', 'Terza'].every((n) =>
    /^[0-9]$/.test(document.querySelector(`[aria-label="${n} cifra"]`)?.textContent || ''));
  window.__firstSpin = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      const gira = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Gira');
      if (!gira) return;
      observer.disconnect();
      performance.mark('gira');
      gira.click();
      performance.mark('clicked');
      if (!digits()) throw new Error('no digits after the click');
      requestAnimationFrame(() => resolve(performance.now()));
    });
    observer.observe(document, { childList: true, subtree: true });
  });
}

async function firstSpin(url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(watchFirstSpin);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const ms = await page.evaluate(() => window.__firstSpin);
  // Where the time went, read after the clock stopped: when the page and the
  // last of its files had arrived, when "Gira" was in the page, and the click.
  const at = await page.evaluate(() => {
    const gira = performance.getEntriesByName('gira')[0].startTime;
    const files = performance.getEntriesByType('resource').filter((r) => r.startTime < gira);
    return {
      page: performance.getEntriesByType('navigation')[0].responseEnd,
      files: files.length ? Math.max(...files.map((r) => r.responseEnd)) : null,
      gira: gira,
      click: performance.getEntriesByName('clicked')[0].startTime - gira,
    };
  });
  await context.close();
  stages[url].push(at);
  return ms;
}

const times = { zanfiro: [], bare: [] };
const stages = { [game.url]: [], [bare.url + 'bare.html']: [] };
await firstSpin(game.url);  // warm the browser's own start, not the page's
stages[game.url].length = 0;
for (let i = 0; i < runs; ++i) {
  times.zanfiro.push(await firstSpin(game.url));
  times.bare.push(await firstSpin(bare.url + 'bare.html'));
}
await browser.close();
await game.close();
await bare.close();

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const range = (xs) => `${Math.min(...xs).toFixed(0)}-${Math.max(...xs).toFixed(0)} ms`;
const mz = median(times.zanfiro);
const mb = median(times.bare);
console.log(`time to the first spin, median of ${runs}: Zanfiro ${mz.toFixed(0)} ms (${range(times.zanfiro)}), ` +
  `bare page ${mb.toFixed(0)} ms (${range(times.bare)}): x${(mz / mb).toFixed(2)} (goal: at most x1.5)`);
const stage = (url, key) => {
  const xs = stages[url].map((s) => s[key]).filter((x) => typeof x === 'number' && !Number.isNaN(x));
  return xs.length ? median(xs).toFixed(0) + ' ms' : 'none';
};
for (const [name, url] of [['Zanfiro', game.url], ['bare page', bare.url + 'bare.html']]) {
  console.log(`  ${name}, medians: page in at ${stage(url, 'page')}, its last file in at ${stage(url, 'files')}, ` +
    `"Gira" in the page at ${stage(url, 'gira')}, the click took ${stage(url, 'click')}`);
}
