// SPDX-License-Identifier: MIT
// The page offline and installed, in headless Chromium: after one visit its
// service worker holds every file of the build and the page plays with the
// server gone; a new build's worker names a new cache and the old one goes;
// where there are no service workers the page plays as before; the manifest
// names icons the site holds, at the sizes it says, and Chromium finds the
// page installable. The site is copied first: the new build is made in the copy.
//   node offline.mjs SITE_DIR      (CMAKE: the cmake that writes the worker)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { finish, launch, serve, step } from './lib.mjs';

const site = process.argv[2];
if (!site) {
  console.error('usage: node offline.mjs SITE_DIR');
  process.exit(2);
}
const source = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const copy = mkdtempSync(join(tmpdir(), 'zanfiro-offline-'));
process.on('exit', () => rmSync(copy, { recursive: true, force: true }));
cpSync(site, copy, { recursive: true });

// A worker that never comes would otherwise hang the test until ctest's timeout.
function within(seconds, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: nothing after ${seconds} s`)), seconds * 1000);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

function siteFiles(dir) {
  const walk = (d) => readdirSync(d).flatMap((f) => statSync(join(d, f)).isDirectory() ? walk(join(d, f)) : [join(d, f)]);
  return walk(dir).map((f) => relative(dir, f)).filter((f) => f !== 'sw.js').sort();
}
// The build the worker in DIR names its cache after.
function buildOf(dir) {
  const found = readFileSync(join(dir, 'sw.js'), 'utf8').match(/const current = prefix \+ '([0-9a-f]{16})'/);
  assert.ok(found, 'the worker names its cache after a build');
  return found[1];
}
// FILES, as the build gives them: only those are the site's.
function writeWorker(dir, files) {
  execFileSync(process.env.CMAKE || 'cmake', [`-DSITE=${dir}`, `-DTEMPLATE=${source}/runtime/web/sw.js`,
    ...(files ? [`-DFILES=${files.join(';')}`] : []), '-P', `${source}/runtime/web/siteworker.cmake`]);
}

async function open(context, url, before) {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push('uncaught: ' + e.message));
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors };
}
// What a player does first: the main window, "Gira", three digits.
async function play(page) {
  await page.waitForSelector('aria/Gira[role="button"]', { timeout: 20000 });
  await page.click('aria/Gira[role="button"]');
  const digits = await page.evaluate(() => ['Prima', 'Seconda', 'Terza'].map((n) =>
    document.querySelector(`[aria-label="${n} cifra"]`)?.textContent));
  assert.ok(digits.every((d) => /^[0-9]$/.test(d)), `three digits after "Gira": ${JSON.stringify(digits)}`);
}

let server = await serve(copy);
const url = server.url;
const port = new URL(url).port;
const browser = await launch();
// Not a fresh (off-the-record) context: Chromium installs nothing from one.
// The browser's profile is new at each launch all the same.
const context = browser.defaultBrowserContext();
const first = await open(context, url);
const page = first.page;
const build = buildOf(copy);
// Resolves once a worker controls the page, with the names of its origin's caches.
const controlled = () => within(30, 'a service worker for the page', page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  if (!navigator.serviceWorker.controller) {
    await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
  }
  return caches.keys();
}));

await step('one visit keeps every file of the build, in a cache named after it', async () => {
  await play(page);
  assert.deepEqual(await controlled(), [`zanfiro ${url} ${build}`]);
  const kept = await page.evaluate(async (name) =>
    (await (await caches.open(name)).keys()).map((r) => r.url).sort(), `zanfiro ${url} ${build}`);
  // The page as its folder, where it is visited.
  assert.deepEqual(kept, siteFiles(copy).map((f) => url + (f === 'index.html' ? '' : f)).sort());
  assert.deepEqual(first.errors, []);
});

await step('Chromium finds the page installable', async () => {
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], JSON.stringify(installabilityErrors));
});

await step('with the server gone, the page plays from the kept files', async () => {
  await server.close();
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await play(page);
  await page.goto(url + 'index.html', { waitUntil: 'load' });
  await play(page);
});

await step('a new build names a new cache, and the old one is gone once its worker takes over', async () => {
  const worker = readFileSync(join(copy, 'sw.js'), 'utf8');
  writeWorker(copy);
  assert.equal(readFileSync(join(copy, 'sw.js'), 'utf8'), worker, 'the same files make the same worker');
  const mark = '<!-- the next build -->\n';
  appendFileSync(join(copy, 'index.html'), mark);
  // A file an older build left behind is neither kept nor left in the site.
  const files = siteFiles(copy);
  writeFileSync(join(copy, 'zanfiro.js'), '// an older build\'s program\n');
  writeWorker(copy, files);
  assert.deepEqual(siteFiles(copy), files, 'the older build\'s file is gone');
  assert.doesNotMatch(readFileSync(join(copy, 'sw.js'), 'utf8'), /'zanfiro\.js'/);
  const next = buildOf(copy);
  assert.notEqual(next, build);
  server = await serve(copy, Number(port));
  await page.setOfflineMode(false);
  const names = await within(30, 'the next build\'s worker', page.evaluate(async () => {
    const taken = new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    await (await navigator.serviceWorker.getRegistration()).update();
    await taken;
    // It controls the page from the start of its activation, and clears up while activating.
    const worker = navigator.serviceWorker.controller;
    if (worker.state !== 'activated') {
      await new Promise((r) => worker.addEventListener('statechange', () => worker.state === 'activated' && r()));
    }
    return caches.keys();
  }));
  assert.deepEqual(names, [`zanfiro ${url} ${next}`]);
  await server.close();
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  assert.ok((await page.content()).includes(mark.trim()), 'the page is the next build\'s');
  await play(page);
});

server = await serve(site);
const manifestUrl = new URL('manifest.webmanifest', server.url);

// Where the page gets no service worker, as in a private window or over
// plain http, or has its registration refused, it plays all the same.
const withoutWorkers = {
  'no service workers': () => { delete Navigator.prototype.serviceWorker; },
  'service workers out of bounds': () => {
    Object.defineProperty(Navigator.prototype, 'serviceWorker', {
      get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
    });
  },
  'registration refused': () => {
    ServiceWorkerContainer.prototype.register = () => Promise.reject(new DOMException('Refused', 'SecurityError'));
  },
};
for (const [name, before] of Object.entries(withoutWorkers)) {
  await step(`${name}: the page plays, with nothing said`, async () => {
    const bare = await browser.createBrowserContext();
    try {
      const { page: p, errors } = await open(bare, server.url, before);
      await play(p);
      assert.deepEqual(await p.evaluate(() => caches.keys()), []);
      assert.deepEqual(errors, []);
    } finally {
      await bare.close();
    }
  });
}

// A PNG's own width and height, from its header.
function pngSize(file) {
  const data = readFileSync(file);
  assert.equal(data.subarray(0, 8).toString('latin1'), '\x89PNG\r\n\x1a\n', `${file} is a PNG`);
  assert.equal(data.subarray(12, 16).toString('latin1'), 'IHDR');
  return `${data.readUInt32BE(16)}x${data.readUInt32BE(20)}`;
}

await step('the manifest names the page, its colours and icons the site holds at their sizes', async () => {
  const res = await fetch(manifestUrl);
  assert.equal(res.headers.get('content-type'), 'application/manifest+json');
  const manifest = JSON.parse(await res.text());
  assert.equal(manifest.name, 'Zanfiro');
  assert.equal(manifest.start_url, './');
  assert.equal(manifest.scope, './');
  assert.equal(manifest.display, 'standalone');
  const { page: p } = await open(context, server.url);
  const shown = await p.evaluate(() => ({
    manifest: document.querySelector('link[rel="manifest"]').href,
    theme: document.querySelector('meta[name="theme-color"]').content,
    desktop: getComputedStyle(document.body).backgroundColor,
  }));
  assert.equal(shown.manifest, manifestUrl.href);
  assert.equal(shown.theme, manifest.theme_color);
  const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
  assert.equal(shown.desktop, rgb(manifest.background_color));
  for (const icon of manifest.icons) {
    assert.equal(pngSize(join(site, icon.src)), icon.sizes, icon.src);
  }
  const sizes = (purpose) => manifest.icons.filter((i) => (i.purpose || 'any') === purpose).map((i) => i.sizes);
  assert.deepEqual(sizes('any'), ['192x192', '512x512']);
  assert.ok(sizes('maskable').length > 0, 'a maskable icon');
  // A maskable icon may be cut to a circle of 40 % of its size: outside it,
  // only the background.
  for (const icon of manifest.icons.filter((i) => i.purpose === 'maskable')) {
    const outside = await p.evaluate(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const canvas = new OffscreenCanvas(img.width, img.height);
      const g = canvas.getContext('2d');
      g.drawImage(img, 0, 0);
      const { data, width, height } = g.getImageData(0, 0, img.width, img.height);
      const seen = new Set();
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          if (Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) <= 0.4 * width) continue;
          const i = 4 * (y * width + x);
          seen.add(`rgba(${data[i]}, ${data[i + 1]}, ${data[i + 2]}, ${data[i + 3]})`);
        }
      }
      return [...seen];
    }, icon.src);
    assert.deepEqual(outside, [rgb(manifest.background_color).replace('rgb', 'rgba').replace(')', ', 255)')],
      `${icon.src}: only the background outside the safe zone`);
  }
  await p.close();
});

await server.close();
await browser.close();
finish('the page plays offline after one visit and can be installed');
