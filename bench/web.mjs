// SPDX-License-Identifier: MIT
// The web page's figures: its size, gzipped, and its time to the first spin
// against a yardstick, the game's own main window as a static page.
//
//   node bench/web.mjs [-n RUNS] [--network fast|slow4g|both] [--bare] [SITE_DIR]
//        (default: build/web/site, 15 runs, both networks)
//
// The yardstick (bench/yardstick.mjs) is made at every run from the built page
// itself: the main window's markup as the running page shows it, the page's
// styles and font preloads, the same WOFF2 files, and one inline click handler
// that fills the three boxes with digits. A site that shows no window (the
// floor of bench/web_floor.sh) is measured against bench/bare.html instead, as
// is any site with --bare.
//
// Each run opens a fresh browser context (nothing cached, no connection kept),
// navigates, clicks "Gira" as soon as it is in the page (and enabled) and reads
// in the page the first frame that shows the three digits: the time from
// navigation start to that frame's requestAnimationFrame callback, and to a
// message posted from that callback, which runs once the frame's style, layout
// and paint are done ("frame done"). The two pages take turns run by run, the
// order swapped every round, so that a busy machine hurts both alike. Both are
// served gzipped as a static host serves them, on the fast local network and
// under Chrome DevTools' "Slow 4G" network emulation (no CPU throttling: the
// preset has none).
import { existsSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launch, serve } from '../tests/web/lib.mjs';
import { makeYardstick } from './yardstick.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const usage = 'usage: node bench/web.mjs [-n RUNS] [--network fast|slow4g|both] [--bare] [SITE_DIR]';
let runs = 15;
let networks = 'both';
let bare = false;
let site = join(here, '..', 'build', 'web', 'site');
let wrong = false;
for (let args = process.argv.slice(2); args.length;) {
  const arg = args.shift();
  if (arg === '-n') runs = Number(args.shift());
  else if (arg === '--network') networks = args.shift();
  else if (arg === '--bare') bare = true;
  else if (arg.startsWith('-')) wrong = true;
  else site = arg;
}
if (wrong || !(Number.isInteger(runs) && runs > 0) || !['fast', 'slow4g', 'both'].includes(networks)) {
  console.error(usage);
  process.exit(2);
}

// Chrome DevTools' "Slow 4G" preset (front_end/core/sdk/NetworkManager.ts,
// the same as puppeteer's PredefinedNetworkConditions): 1.6 Mbit/s down and
// 750 kbit/s up, each at 90 %, and 150 ms of round trip times 3.75, which
// DevTools adds to every request (it throttles requests, not packets).
const SLOW_4G = { download: 1.6 * 1000 * 1000 / 8 * 0.9, upload: 750 * 1000 / 8 * 0.9, latency: 150 * 3.75 };
const NETWORKS = [
  { name: 'fast', conditions: null, goal: 1.25 },
  { name: 'Slow 4G', conditions: SLOW_4G, goal: 1.5 },
].filter((n) => networks === 'both' || (networks === 'fast') === (n.conditions === null));

if (!existsSync(join(site, 'index.html'))) {
  console.error(`web: no built page in ${site} (cmake --preset web-page && cmake --build --preset web-page, ` +
    'then give build/web-page/site)');
  process.exit(2);
}

function files(dir) {
  return readdirSync(dir).flatMap((f) => {
    const p = join(dir, f);
    return statSync(p).isDirectory() ? files(p) : [p];
  });
}
const gz = (p) => gzipSync(readFileSync(p), { level: 9 }).length;
const kb = (n) => (n / 1024).toFixed(1) + ' KB';
// The program: its two files, or, where the build puts it in the page, the
// page's two scripts that hold it (its module and its script).
const programFiles = ['zanfiro.js', 'zanfiro.wasm'].map((f) => join(site, f));
const programParts = programFiles.every((p) => existsSync(p)) ? programFiles.map((p) => readFileSync(p))
  : (readFileSync(join(site, 'index.html'), 'utf8').match(/<script( id="zanfiro-program")?>(var zanfiroModule = |)[\s\S]*?<\/script>/g) || [])
    .filter((s) => s.includes('zanfiroModule = ') || s.includes('zanfiro-program')).map((s) => Buffer.from(s));
const programRaw = programParts.reduce((s, b) => s + b.length, 0);
const programGz = programParts.reduce((s, b) => s + gzipSync(b, { level: 9 }).length, 0);
const all = files(site);
const pageGz = all.reduce((s, p) => s + gz(p), 0);
console.log(`program (${programParts.length === 2 && existsSync(programFiles[1]) ? '.js + .wasm' : 'in index.html, its module and script'}): ` +
  `${kb(programRaw)}, ${kb(programGz)} gzipped (goal: at most 100 KB)`);
console.log(`whole page (${all.length} files, fonts included): ${kb(pageGz)} gzipped (goal: at most 200 KB)`);

const loadavg = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const browser = await launch();
let yardDir = bare ? null : await makeYardstick(browser, site);
const yardName = yardDir ? 'yardstick' : 'bare page';
if (!yardDir) {
  if (!bare) console.log('the site shows no window holding "Gira": measured against bench/bare.html');
  yardDir = here;
}
const yardFile = yardDir === here ? 'bare.html' : 'index.html';
if (yardDir !== here) console.log(`yardstick: the site's main window as a static page, made from its running page`);
const servers = [await serve(site, 0, { compress: true }), await serve(yardDir, 0, { compress: true })];
const pages = [
  { name: 'Zanfiro', url: servers[0].url },
  { name: yardName, url: servers[1].url + yardFile },
];
console.log('served as a static host does: .html .js .wasm .ico gzipped (Content-Encoding: gzip, level 9), ' +
  'the WOFF2 faces as they are');

// Put into each page before its own scripts: as soon as "Gira" is in the page
// and enabled, click it once, then, at the first frame that shows three
// digits, note the frame's start and its end, and the digits' face's state.
// Measured inside the page, so that the driver's round trips count for neither.
function watchFirstSpin() {
  const digits = () => {
    const boxes = ['Prima', 'Seconda', 'Terza'].map((n) => document.querySelector(`[aria-label="${n} cifra"]`));
    return boxes.every((b) => b && /^[0-9]$/.test(b.textContent)) ? boxes.map((b) => b.textContent).join('') : null;
  };
  // The state of the digits' face, Comic Neue Bold: 'none' if the page has no such face.
  const digitsFace = () => [...document.fonts].find((f) =>
    f.family.replace(/"/g, '') === 'Comic Neue' && String(f.weight) === '700');
  const face = () => (digitsFace() ? digitsFace().status : 'none');
  // Runs then() after the next frame's style, layout and paint.
  const frameDone = () => new Promise((resolve) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve(performance.now());
    channel.port2.postMessage(null);
  }));
  window.__firstSpin = new Promise((resolve) => {
    let clicked = false;
    const observer = new MutationObserver(() => {
      if (!clicked) {
        const gira = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Gira');
        if (!gira || gira.disabled) return;
        clicked = true;
        performance.mark('gira');
        gira.click();
        performance.mark('clicked');
      }
      // A page that keeps the click for later shows the digits in a later change.
      const shown = digits();
      if (!shown) return;
      observer.disconnect();
      requestAnimationFrame(() => {
        const frame = performance.now();
        const atFrame = face();
        const channel = new MessageChannel();
        channel.port1.onmessage = async () => {
          const spin = { frame: frame, done: performance.now(), digits: shown, faceAtFrame: atFrame, faceAtDone: face() };
          // Until its face is in, the browser draws the text invisible or in
          // another face: the first frame done with the digits in their face.
          spin.inFace = spin.faceAtDone === 'loaded' || !digitsFace() ? spin.done
            : await digitsFace().loaded.then(frameDone, () => NaN);
          resolve(spin);
        };
        channel.port2.postMessage(null);
      });
    });
    observer.observe(document, { childList: true, subtree: true, characterData: true,
      attributes: true, attributeFilter: ['disabled'] });
  });
}

const encodings = new Set();
async function firstSpin(target, conditions) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    if (conditions) await page.emulateNetworkConditions(conditions);
    page.on('response', (r) => {
      if (/\.(wasm|js|html)$|\/$/.test(r.url())) encodings.add(r.headers()['content-encoding'] || 'identity');
    });
    await page.evaluateOnNewDocument(watchFirstSpin);
    await page.goto(target.url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    const spin = await Promise.race([
      page.evaluate(() => window.__firstSpin),
      new Promise((_, reject) => setTimeout(() => reject(new Error(`${target.name}: no digits in 60 s`)), 60000)),
    ]);
    // Where the time went, read after the clock stopped: when the page and the
    // last of its files had arrived, when "Gira" was in the page, the click;
    // and, once the page has loaded, what it fetched, compressed.
    const at = await page.evaluate(async () => {
      if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
      await document.fonts.ready;
      const gira = performance.getEntriesByName('gira')[0].startTime;
      const resources = performance.getEntriesByType('resource');
      const before = resources.filter((r) => r.startTime < gira);
      const nav = performance.getEntriesByType('navigation')[0];
      return {
        page: nav.responseEnd,
        files: before.length ? Math.max(...before.map((r) => r.responseEnd)) : null,
        gira: gira,
        click: performance.getEntriesByName('clicked')[0].startTime - gira,
        // The icon left out: the browser fetches it when it likes, or not at all.
        bytes: [nav, ...resources].filter((r) => !r.name.endsWith('.ico')).reduce((s, r) => s + r.encodedBodySize, 0),
        requests: [nav, ...resources].filter((r) => !r.name.endsWith('.ico')).length,
      };
    });
    return { ...spin, ...at };
  } finally {
    await context.close();
  }
}

const median = (xs) => quantile(xs, 0.5);
function quantile(xs, q) {
  const s = [...xs].sort((a, b) => a - b);
  if (!s.length) return NaN;
  const at = (s.length - 1) * q;
  const lo = Math.floor(at);
  return s[lo] + (s[Math.min(lo + 1, s.length - 1)] - s[lo]) * (at - lo);
}
const ms = (x) => (Number.isFinite(x) ? x.toFixed(0) : '-');
const spread = (xs) => `${ms(median(xs))} ms [${ms(quantile(xs, 0.25))}-${ms(quantile(xs, 0.75))}]`;
const pad = (s, n) => String(s).padEnd(n);

const results = [];
for (const network of NETWORKS) {
  const load = { start: loadavg() };
  // One run of each first, not counted: the browser's own first start.
  for (const target of pages) await firstSpin(target, network.conditions);
  const got = new Map(pages.map((p) => [p, []]));
  for (let round = 0; round < runs; ++round) {
    for (const target of round % 2 ? [...pages].reverse() : pages) got.get(target).push(await firstSpin(target, network.conditions));
  }
  load.end = loadavg();
  results.push({ network, got, load });
}
await browser.close();
for (const s of servers) await s.close();
// Made again at every run: node bench/yardstick.mjs writes one to look at.
if (yardDir !== here) rmSync(yardDir, { recursive: true });

console.log(`network encodings seen for the pages and programs: ${[...encodings].join(', ')}`);
console.log(`Slow 4G (Chrome DevTools preset): ${(SLOW_4G.download * 8 / 1000).toFixed(0)} kbit/s down ` +
  `(${SLOW_4G.download} B/s), ${(SLOW_4G.upload * 8 / 1000).toFixed(0)} kbit/s up (${SLOW_4G.upload} B/s), ` +
  `${SLOW_4G.latency} ms added to each request; CPU not throttled`);
console.log(`\ntime to the first frame showing the digits after a click on "Gira" made as soon as it exists, ` +
  `from navigation start: median [quartiles] of ${runs} runs each, fresh context each run`);
const header = pad('network', 9) + pad('page', 11) + pad('first frame', 21) + pad('frame done', 21) +
  pad('digits in face', 21) + pad('face not in', 13) + 'bytes in, gzipped';
console.log(header);
for (const { network, got, load } of results) {
  for (const target of pages) {
    const rs = got.get(target);
    const notLoaded = rs.filter((r) => r.faceAtDone !== 'loaded').length;
    console.log(pad(target === pages[0] ? network.name : '', 9) + pad(target.name, 11) +
      pad(spread(rs.map((r) => r.frame)), 21) + pad(spread(rs.map((r) => r.done)), 21) +
      pad(spread(rs.map((r) => r.inFace)), 21) + pad(rs.every((r) => r.faceAtDone === 'none') ? 'no face' : `${notLoaded} of ${rs.length}`, 13) +
      kb(median(rs.map((r) => r.bytes))) + ` (${median(rs.map((r) => r.requests))} files)`);
  }
  const [game, yard] = pages.map((p) => got.get(p));
  const m = (rs, key = 'frame') => median(rs.map((r) => r[key]));
  const losses = game.filter((r) => !r.digits.includes('7'));
  const wins = game.filter((r) => r.digits.includes('7'));
  const ratio = m(losses) / m(yard);
  console.log(pad('', 9) + `Zanfiro's first frame on its ${losses.length} losses ${spread(losses.map((r) => r.frame))}, ` +
    `on its ${wins.length} wins (banknotes, sound) ${spread(wins.map((r) => r.frame))}`);
  console.log(pad('', 9) + `ratio Zanfiro / ${yardName}: x${ratio.toFixed(2)} on its losses` +
    (yardName === 'yardstick' ? ` (goal: at most x${network.goal}: ${ratio <= network.goal ? 'met' : 'not met'})` : '') +
    `; x${(m(game) / m(yard)).toFixed(2)} ` +
    `on all runs, x${(m(game, 'done') / m(yard, 'done')).toFixed(2)} frame done, ` +
    `x${(m(game, 'inFace') / m(yard, 'inFace')).toFixed(2)} digits in their face`);
  console.log(pad('', 9) + `load average (1, 5, 15 min) ${load.start} at start, ${load.end} at end`);
  const faceStates = (rs) => {
    const n = {};
    rs.forEach((r) => { n[r.faceAtFrame] = (n[r.faceAtFrame] || 0) + 1; });
    return Object.entries(n).map(([k, v]) => `${k} ${v}`).join(', ');
  };
  const stage = (rs, key) => {
    const xs = rs.map((r) => r[key]).filter((x) => typeof x === 'number' && !Number.isNaN(x));
    return xs.length ? ms(median(xs)) + ' ms' : 'none';
  };
  for (const target of pages) {
    const rs = got.get(target);
    console.log(pad('', 9) + `${target.name}, medians: page in at ${stage(rs, 'page')}, its last file in at ` +
      `${stage(rs, 'files')}, "Gira" in the page at ${stage(rs, 'gira')}, the click took ${stage(rs, 'click')}; ` +
      `digits' face at the frame's start: ${faceStates(rs)}`);
  }
}
