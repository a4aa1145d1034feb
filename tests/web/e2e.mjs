// SPDX-License-Identifier: MIT
// Plays the page in headless Chromium as a person would: real clicks and
// keys, read back from what the page shows, and each window read back from
// the DOM and the accessibility tree against the core's table of plans
// (zanfiro_plantable). Run: node e2e.mjs SITE_DIR
// The page ships no hook for this test: the counters below are put into the
// page from outside, before its own scripts run, and the keys' step on a
// window of the test's own design swaps the program for a recorder of clicks
// and dialog keys. PLANTABLE_JSON, when set, stands in for the table.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { finish, launch, serve, step } from './lib.mjs';

const site = process.argv[2];
// The page's scripts as the build joins them, and the table of plans.
const PAGE_JS = process.env.PAGE_JS || resolve(site, '../page/page.js');
const PLANTABLE = process.env.PLANTABLE || resolve(site, '../tests/zanfiro_plantable.js');
if (!site) {
  console.error('usage: node e2e.mjs SITE_DIR');
  process.exit(2);
}

const ABOUT_TITLE = 'Informazioni su Zanfiro           (c)';
// Accessible names have their blanks collapsed.
const ABOUT_NAME = 'Informazioni su Zanfiro (c)';
const INSTRUCTIONS = 'Si preme il tasto "Gira e se viene fuori un sette ( " 7 " ) si ha vinto una sbrega di soldi ' +
  'che potete ritirare all\'osteria Gualdrano prezzi modici ambiente familiare.';
const DISCLAIMER = 'Avviso: non adatto ai minori di anni due ( " 2 " ) data la presenza di parti di piccole ' +
  'dimensioni che potrebbero essere ingerite da chi non è nel pieno possesso delle proprie facoltà mentali, ' +
  'uscendo così dall\'utilizzo primario per cui sono state destinate.';
const SYSINFO = 'Il sistema non sta subendo gravi menomazioni. La ringraziamo per la felice scelta.';
const TYPE_MISMATCH = 'Errore di run-time \'13\': Tipo non corrispondente';


// Counters the test puts into the page: sounds started, the live region's
// texts, and any timer or animation frame the page's own code asks for.
function instrument() {
  const probe = { sounds: 0, announced: [], timers: [] };
  Object.defineProperty(window, '__probe', { value: probe });
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']) {
    const original = window[name];
    if (!original) continue;
    window[name] = function (...args) {
      const stack = new Error().stack || '';
      if (/zanfiro\.js|index\.html/.test(stack)) probe.timers.push(name);
      return original.apply(this, args);
    };
  }
  const start = AudioScheduledSourceNode.prototype.start;
  AudioScheduledSourceNode.prototype.start = function (...args) {
    ++probe.sounds;
    return start.apply(this, args);
  };
  document.addEventListener('DOMContentLoaded', () => {
    const region = document.getElementById('announcer');
    new MutationObserver(() => probe.announced.push(region.textContent))
      .observe(region, { childList: true, characterData: true, subtree: true });
  });
}

const server = await serve(site);
const browser = await launch();
const context = await browser.createBrowserContext();
const page = await context.newPage();
await page.setViewport({ width: 1024, height: 700, deviceScaleFactor: 1 });
const consoleMessages = [];
page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') consoleMessages.push(m.text()); });
page.on('pageerror', (e) => consoleMessages.push('uncaught: ' + e.message));
page.on('dialog', async (d) => { consoleMessages.push('browser dialog: ' + d.message()); await d.dismiss(); });
await page.evaluateOnNewDocument(instrument);
await page.goto(server.url, { waitUntil: 'load' });
await page.waitForSelector('aria/Gira[role="button"]');

// What the page shows, read as a person (or a screen reader) would.
const windowTitles = () => page.$$eval('section.window:not(.messagebox)',
  (list) => list.map((w) => w.querySelector('.title').textContent));
const focused = () => page.evaluate(() => {
  const el = document.activeElement;
  const w = el && el.closest('section.window');
  return { name: el ? (el.getAttribute('aria-label') || el.textContent) : '', data: el && el.dataset.name,
    window: w ? w.querySelector('.title').textContent : '' };
});
const board = () => page.evaluate(() => {
  const box = (n) => document.querySelector(`[aria-label="${n}"]`).textContent;
  const shown = (el) => !!el && !el.hidden && el.getClientRects().length > 0;
  const win = [...document.querySelectorAll('.label')].find((l) => l.textContent === 'Hai Vinto!');
  const notes = document.querySelector('canvas[aria-label="Banconote"]');
  return { digits: [box('Prima cifra'), box('Seconda cifra'), box('Terza cifra')],
    hai: shown(win), notes: shown(notes), sounds: window.__probe.sounds,
    announced: window.__probe.announced.slice() };
});
const key = async (k, mods = []) => {
  for (const m of mods) await page.keyboard.down(m);
  await page.keyboard.press(k);
  for (const m of mods.slice().reverse()) await page.keyboard.up(m);
};
// The page as served, with the program's script (in it, as the build puts
// it) swapped for another; other requests go to handle.
const PROGRAM = /<script id="zanfiro-program">[\s\S]*?<\/script>/;
const START = '<script>zanfiroStart();</script>';
async function servedWith(own, swap, handle = (r) => r.continue()) {
  const original = await (await fetch(server.url)).text();
  assert.match(original, PROGRAM, 'the program\'s script is in the page');
  // Past the page's service worker, which would answer with the kept page.
  await own.setBypassServiceWorker(true);
  await own.setRequestInterception(true);
  own.on('request', (r) => (r.isNavigationRequest() && r.url() === server.url
    ? r.respond({ contentType: 'text/html; charset=utf-8', body: swap(original) }) : handle(r)));
  return original;
}
const clickButton = (name) => page.click(`aria/${name}[role="button"]`);
const rectOf = (selector) => page.$eval(selector, (el) => {
  const client = el.closest('.client').getBoundingClientRect();
  const r = el.getBoundingClientRect();
  return [r.left - client.left, r.top - client.top, r.width, r.height].map(Math.round);
});

// Where a control's text is inked, in pixels of its box: [top, bottom, left,
// right], bottom and right exclusive. Ink is what stands out from the
// commonest colour inside the inset by more than half the strongest contrast
// there (tests/e2e/glyphs.py's rule), read from a screenshot of the page.
const inkBox = async (target, inset) => {
  const handle = typeof target === 'string' ? await page.$(target) : target;
  const box = await handle.evaluate((el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left + scrollX, y: r.top + scrollY, width: r.width, height: r.height };
  });
  const png = await page.screenshot({ clip: box, encoding: 'base64' });
  return page.evaluate(async (png, inset) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.width;
    canvas.height = img.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, img.width, img.height).data;
    const at = (x, y) => (y * img.width + x) * 4;
    const counts = new Map();
    for (let y = inset; y < img.height - inset; ++y) {
      for (let x = inset; x < img.width - inset; ++x) {
        const p = at(x, y);
        const k = (d[p] << 16) | (d[p + 1] << 8) | d[p + 2];
        counts.set(k, (counts.get(k) || 0) + 1);
      }
    }
    const bg = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
    const far = (p) => Math.abs(d[p] - (bg >> 16)) + Math.abs(d[p + 1] - ((bg >> 8) & 255)) +
      Math.abs(d[p + 2] - (bg & 255));
    let strongest = 0;
    for (let y = inset; y < img.height - inset; ++y)
      for (let x = inset; x < img.width - inset; ++x) strongest = Math.max(strongest, far(at(x, y)));
    let top = Infinity, bottom = -Infinity, left = Infinity, right = -Infinity;
    for (let y = inset; y < img.height - inset; ++y) {
      for (let x = inset; x < img.width - inset; ++x) {
        if (far(at(x, y)) * 2 <= strongest) continue;
        top = Math.min(top, y);
        bottom = Math.max(bottom, y + 1);
        left = Math.min(left, x);
        right = Math.max(right, x + 1);
      }
    }
    return [top, bottom, left, right];
  }, png, inset);
};

await step('the page\'s server answers a malformed address with 400 and serves on', async () => {
  assert.equal((await fetch(server.url + '%E0%A4%A')).status, 400);
  assert.equal((await fetch(server.url)).status, 200);
});

await step('the main window opens with empty boxes, nothing won, the focus on Gira', async () => {
  assert.deepEqual(await windowTitles(), ['Zanfiro by Dunvaro (r)']);
  const b = await board();
  assert.deepEqual(b.digits, ['', '', '']);
  assert.equal(b.hai, false);
  assert.equal(b.notes, false);
  assert.equal((await focused()).name, 'Gira');
  // The shipped subsets, and no other face, lay the windows out.
  const faces = await page.evaluate(async () => {
    await document.fonts.ready;
    return [...document.fonts].map((f) => `${f.family.replace(/"/g, '')} ${f.weight} ${f.status}`).sort();
  });
  assert.deepEqual(faces, ['Comic Neue 700 loaded', 'DejaVu Serif 700 loaded', 'Liberation Sans 400 loaded',
    'Liberation Sans 700 loaded']);
});

await step('controls stand at the design\'s pixels, twips / 15', async () => {
  const client = await page.$eval('section.window .client', (c) => [c.clientWidth, c.clientHeight]);
  assert.deepEqual(client, [470, 351]);
  const expected = {
    Command1: [16, 32, 89, 65], Command2: [16, 120, 89, 65], Command3: [360, 296, 97, 41],
    Label1: [128, 40, 89, 57], Label2: [240, 40, 89, 57], Label3: [352, 40, 89, 57],
    Label4: [16, 200, 129, 65], Image1: [160, 112, 297, 225],
  };
  for (const [name, rect] of Object.entries(expected)) {
    if (name === 'Image1') continue;  // hidden until a win; checked there
    assert.deepEqual(await rectOf(`[data-name="${name}"]`), rect, name);
  }
  // The buttons are drawn above the picture.
  const z = await page.$eval('[data-name="Command3"]', (b) =>
    Number(b.style.zIndex) > Number(document.querySelector('[data-name="Image1"]').style.zIndex));
  assert.ok(z);
});

await step('screen readers find the boxes as named static text, the windows as dialogs, and a polite live region', async () => {
  const nodes = [];
  const walk = (n) => { if (n) { nodes.push(n); (n.children || []).forEach(walk); } };
  walk(await page.accessibility.snapshot());
  const seen = (name) => nodes.filter((n) => n.name === name).map((n) => `${n.role}${n.readonly ? ' readonly' : ''}`);
  for (const box of ['Prima cifra', 'Seconda cifra', 'Terza cifra'])
    assert.deepEqual(seen(box), ['LabelText'], box);
  assert.deepEqual(seen('Gira'), ['button']);
  assert.ok(await page.$('aria/Zanfiro by Dunvaro (r)[role="dialog"]'), 'the main window is a dialog named by its title');
  assert.deepEqual(nodes.filter((n) => n.live).map((n) => n.live), ['polite']);
});

await step('labels and buttons wear their designed faces, sizes, colours and alignment', async () => {
  const looks = await page.$$eval('section.window .client > *', (list) => Object.fromEntries(list.map((el) => {
    const css = getComputedStyle(el.querySelector('.stretch') || el);
    return [el.dataset.name, [css.fontFamily.split(',')[0].replace(/"/g, ''), css.fontSize, css.fontWeight,
      css.fontVariantCaps, css.color, getComputedStyle(el).textAlign].join(' ')];
  })));
  const black = 'rgb(0, 0, 0)';
  const expected = {
    Label1: `Comic Neue 32px 700 normal ${black} center`,
    Label2: `Comic Neue 32px 700 normal ${black} center`,
    Label3: `Comic Neue 32px 700 normal ${black} center`,
    Label5: `Comic Neue 35px 700 normal ${black} left`,
    Label4: 'DejaVu Serif 27px 700 normal rgb(128, 0, 128) left',
    Command1: `Liberation Sans 11px 400 normal ${black} center`,
  };
  for (const [name, look] of Object.entries(expected)) assert.equal(looks[name], look, name);
  // Small capitals as the plan's runs: the capitals at the font's size, the
  // rest at 0.7 of it; a screen reader reads the caption as written.
  const runs = await page.$eval('[data-name="Label4"]', (el) => ({ name: el.getAttribute('aria-label'),
    runs: [...el.querySelectorAll('span:not(.stretch)')].map((s) => `${s.textContent} ${getComputedStyle(s).fontSize}`) }));
  assert.deepEqual(runs, { name: 'Zanfiro', runs: ['Z 27px', 'ANFIRO 18.9px'] });
});

let wins = 0;
await step('a text box keeps half an "x" of its face from its frame, the face\'s own "x" as the browser measures it', async () => {
  const boxes = await page.evaluate(async () => {
    await document.fonts.ready;
    return [...document.querySelectorAll('#desktop .label')].filter((el) => el.style.paddingTop || el.style.paddingLeft)
      .map((el) => {
        const css = getComputedStyle(el);
        const ctx = document.createElement('canvas').getContext('2d');
        ctx.font = `${css.fontWeight} ${css.fontSize} ${css.fontFamily}`;
        return { name: el.getAttribute('aria-label'), padding: el.style.paddingTop || el.style.paddingLeft,
          measured: 1 + Math.floor(Math.round(ctx.measureText('x').width) / 2) + 'px' };
      });
  });
  assert.deepEqual(boxes.map((b) => b.name).sort(), ['Prima cifra', 'Seconda cifra', 'Terza cifra']);
  for (const b of boxes) assert.equal(b.padding, b.measured, b.name);
});

await step('Gira spins: a 7 anywhere wins the banknotes, "Hai Vinto!", one beep and the announcement', async () => {
  let losses = 0;
  for (let i = 0; i < 300 && (wins < 4 || losses < 4); ++i) {
    const before = await board();
    await clickButton('Gira');
    const b = await board();
    for (const d of b.digits) assert.match(d, /^[0-9]$/);
    const won = b.digits.includes('7');
    assert.equal(b.hai, won, `"Hai Vinto!" for ${b.digits}`);
    assert.equal(b.notes, won, `banknotes for ${b.digits}`);
    assert.equal(b.sounds - before.sounds, won ? 1 : 0, `beeps for ${b.digits}`);
    assert.equal(b.announced.length, before.announced.length + 1, 'one announcement per spin');
    assert.equal(b.announced.at(-1), b.digits.join(' ') + (won ? ' Hai Vinto!' : ''));
    if (won) {
      ++wins;
      if (wins === 1) {
        assert.deepEqual(await rectOf('[data-name="Image1"]'), [160, 112, 297, 225]);
        assert.deepEqual(await rectOf('[data-name="Label5"]'), [16, 280, 169, 57]);
        // The drawing: green notes and the band's tan, on the canvas at device pixels.
        const colours = await page.$eval('canvas[aria-label="Banconote"]', (c) => {
          const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
          let green = 0, tan = 0;
          for (let p = 0; p < d.length; p += 4) {
            if (d[p] === 0 && d[p + 1] === 255 && d[p + 2] === 0) ++green;
            if (d[p] === 255 && d[p + 1] === 191 && d[p + 2] === 95) ++tan;
          }
          return { green, tan, width: c.width };
        });
        assert.ok(colours.green > 2000 && colours.tan > 300, JSON.stringify(colours));
        assert.equal(colours.width, 297);
      }
    } else {
      ++losses;
    }
  }
  assert.ok(wins >= 4 && losses >= 4, `${wins} wins, ${losses} losses`);
});

await step('the banknotes are drawn again at the new zoom', async () => {
  while (!(await board()).notes) await clickButton('Gira');
  // Headless Chromium reports a zoom change at its next frame: a screenshot
  // makes one. (Going back to a scale of 1 clears its emulation, and reports
  // nothing: the steps here avoid it.)
  const widthAt = async (scale) => {
    await page.setViewport({ width: 1024, height: 700, deviceScaleFactor: scale });
    await page.screenshot();
    return page.$eval('canvas[aria-label="Banconote"]', (c) => [c.width, c.height]);
  };
  assert.deepEqual(await widthAt(2), [594, 450]);
  assert.deepEqual(await widthAt(1.5), [446, 338]);
  assert.deepEqual(await widthAt(2), [594, 450]);
  await page.setViewport({ width: 1024, height: 700, deviceScaleFactor: 1 });
  assert.ok(await page.$('aria/Banconote[role="image"]'), 'the picture is an image named Banconote');
});

// Where the Linux build inks its texts after a spin, measured from its
// screenshots under Xvfb (the QLabel keeps a framed text half an "x" below
// its frame): [top, bottom, left, right] in the control's box.
const LINUX_DIGIT_INK = { 0: [18, 39, 37, 52], 1: [18, 39, 40, 49], 2: [18, 39, 38, 51], 3: [18, 39, 38, 50],
  4: [18, 39, 38, 51], 5: [18, 39, 38, 51], 6: [18, 39, 38, 51], 7: [18, 39, 38, 51], 8: [18, 39, 38, 51],
  9: [18, 39, 38, 51] };
const LINUX_TEXT_INK = { Label4: [4, 25, 1, 118], Label5: [9, 32, 3, 145] };
// The instructions window's, whose wrapped lines FreeType spaces.
const LINUX_ABOUT_INK = { Label2: [3, 16, 2, 75], Label1: [2, 90, 0, 262], lblDisclaimer: [2, 64, 0, 254] };
const nearLinux = (actual, expected, what) => assert.ok(actual.every((v, i) => Math.abs(v - expected[i]) <= 1),
  `${what}: ink at ${actual}, Linux at ${expected}`);

await step('after a spin each text is inked within 1 px of where the Linux build inks it', async () => {
  const seen = new Set();
  for (let i = 0; i < 80 && (seen.size < 10 || !(await board()).notes); ++i) {
    await clickButton('Gira');
    const { digits } = await board();
    for (const [i, box] of ['Label1', 'Label2', 'Label3'].entries()) {
      const digit = digits[i];
      if (seen.has(digit)) continue;
      seen.add(digit);
      nearLinux(await inkBox(`[data-name="${box}"]`, 2), LINUX_DIGIT_INK[digit], `${box} showing ${digit}`);
    }
  }
  assert.equal(seen.size, 10, `digits seen: ${[...seen]}`);
  for (const [name, expected] of Object.entries(LINUX_TEXT_INK))
    nearLinux(await inkBox(`[data-name="${name}"]`, 0), expected, name);
});

await step('Enter and Space press the focused button; Tab and Shift+Tab go round the design\'s order', async () => {
  await page.focus('aria/Gira[role="button"]');
  const n = (await board()).announced.length;
  await key('Enter');
  await key('Space');
  assert.equal((await board()).announced.length, n + 2);
  const order = [];
  for (let i = 0; i < 3; ++i) {
    await key('Tab');
    order.push((await focused()).name);
  }
  assert.deepEqual(order, ['Chiudi', 'Come si gioca?', 'Gira']);
  await key('Tab', ['Shift']);
  assert.equal((await focused()).name, 'Come si gioca?');
});

await step('"Come si gioca?" opens one instructions window at its place, with its texts and the focus on OK', async () => {
  await key('Enter');
  await clickButton('Come si gioca?');
  await clickButton('Come si gioca?');
  const titles = await windowTitles();
  assert.equal(titles.filter((t) => t === ABOUT_TITLE).length, 1);
  assert.equal((await focused()).name, 'OK');
  const about = await page.$(`aria/${ABOUT_NAME}[role="dialog"]`);
  assert.ok(about, 'a dialog named by its title');
  const place = await page.evaluate(() => {
    const w = [...document.querySelectorAll('section.window')].find((s) => s.textContent.includes('Istruzioni'));
    const c = w.querySelector('.client').getBoundingClientRect();
    return [c.left + scrollX, c.top + scrollY, c.width, c.height];
  });
  assert.deepEqual(place, [156, 129, 382, 251]);
  assert.deepEqual(await rectOf('[data-name="cmdOK"]'), [283, 176, 84, 31]);
  const labels = await page.$$eval('.label', (l) => l.map((x) => x.textContent));
  assert.ok(labels.includes('Istruzioni:'));
  assert.ok(labels.includes(INSTRUCTIONS), 'instructions text');
  assert.ok(labels.includes(DISCLAIMER), 'warning text');
  // The title keeps its eleven blanks on screen.
  const gap = await page.evaluate((title) => {
    const t = [...document.querySelectorAll('.title')].find((x) => x.textContent === title);
    const text = t.firstChild;
    const range = document.createRange();
    range.setStart(text, 23);
    range.setEnd(text, 34);
    const space = document.createRange();
    space.setStart(text, 12);
    space.setEnd(text, 13);
    return { style: getComputedStyle(t).whiteSpace, blanks: range.getBoundingClientRect().width,
      one: space.getBoundingClientRect().width };
  }, ABOUT_TITLE);
  assert.equal(gap.style, 'pre');
  assert.ok(gap.blanks > 10 * gap.one, JSON.stringify(gap));
  for (const [name, expected] of Object.entries(LINUX_ABOUT_INK))
    nearLinux(await inkBox(await about.$(`[data-name="${name}"]`), 0), expected, name);
  const sysInfo = await page.$eval('aria/System Info...[role="button"]', (b) =>
    ({ text: b.textContent, underlined: b.querySelector('u')?.textContent, keys: b.getAttribute('aria-keyshortcuts') }));
  assert.deepEqual(sysInfo, { text: 'System Info...', underlined: 'S', keys: 'Alt+S' });
});

await step('Tab order in the instructions window; Enter away from a button presses OK', async () => {
  const order = [];
  for (let i = 0; i < 3; ++i) {
    await key('Tab');
    order.push((await focused()).data);
  }
  assert.deepEqual(order, ['picIcon', 'cmdSysInfo', 'cmdOK']);
  await key('Tab', ['Shift']);
  assert.equal((await focused()).data, 'cmdSysInfo');
  await key('Tab', ['Shift']);
  assert.equal((await focused()).data, 'picIcon');
  await key('Enter');
  assert.deepEqual(await windowTitles(), ['Zanfiro by Dunvaro (r)']);
  assert.equal((await focused()).name, 'Come si gioca?', 'the main window takes the keyboard back');
});

await step('Esc presses the cancel button; shown again, a window gives the focus back where it was left', async () => {
  await clickButton('Come si gioca?');
  assert.equal((await focused()).name, 'OK');
  await key('Escape');
  assert.deepEqual(await windowTitles(), ['Zanfiro by Dunvaro (r)']);
  // Made again, the window is shown for the first time: its first focus.
  await clickButton('Come si gioca?');
  assert.equal((await focused()).name, 'OK');
  await key('Tab');
  await key('Tab');
  assert.equal((await focused()).name, 'System Info...');
  await page.focus('aria/Gira[role="button"]');
  await clickButton('Come si gioca?');
  assert.equal((await focused()).name, 'System Info...', 'shown again while open');
  await page.focus('aria/Gira[role="button"]');
  await page.mouse.click(520, 250);  // the instructions window's background
  assert.equal((await focused()).name, 'System Info...', 'activated by a click');
});

await step('Alt+S opens one System Info window; there Esc does nothing, Enter and Space press Prego', async () => {
  await key('s', ['Alt']);
  assert.equal((await focused()).name, 'Prego');
  await key('Tab');  // the window's one control keeps the focus
  assert.equal((await focused()).name, 'Prego');
  await page.focus('aria/System Info...[role="button"]');
  await key('s', ['Alt']);
  await clickButton('System Info...');
  assert.equal((await windowTitles()).filter((t) => t === 'System Info').length, 1);
  // Placed by the page, as a window system would: beside the main window, not over it.
  const overlap = await page.evaluate(() => {
    const [main, info] = ['Zanfiro by Dunvaro (r)', 'System Info'].map((t) => [...document.querySelectorAll(
      'section.window')].find((w) => w.querySelector('.title').textContent === t).getBoundingClientRect());
    return Math.max(0, Math.min(main.right, info.right) - Math.max(main.left, info.left)) *
      Math.max(0, Math.min(main.bottom, info.bottom) - Math.max(main.top, info.top));
  });
  assert.equal(overlap, 0, 'System Info lies over the main window');
  const labels = await page.$$eval('.label', (l) => l.map((x) => x.textContent));
  assert.ok(labels.includes(SYSINFO));
  assert.equal((await focused()).name, 'Prego');
  await key('Escape');
  assert.ok((await windowTitles()).includes('System Info'));
  await key('Enter');
  assert.ok(!(await windowTitles()).includes('System Info'));
  await key('s', ['Alt']);
  assert.equal((await focused()).name, 'Prego');
  await key('Space');
  assert.ok(!(await windowTitles()).includes('System Info'));
});

await step('F6 and Ctrl+F6 reach the page and move to the next window, then the notices; Shift+F6 back', async () => {
  await key('s', ['Alt']);
  assert.equal((await focused()).window, 'System Info');
  const inNotices = () => page.evaluate(() => document.activeElement.localName === 'summary' &&
    document.activeElement.closest('footer') !== null);
  await key('F6');
  assert.ok(await inNotices(), 'F6 after the last window reaches the notices');
  await key('F6');
  assert.equal((await focused()).window, 'Zanfiro by Dunvaro (r)');
  await key('F6', ['Control']);
  assert.equal((await focused()).window, ABOUT_TITLE);
  await key('F6', ['Shift']);
  assert.equal((await focused()).window, 'Zanfiro by Dunvaro (r)');
  await key('F6', ['Shift']);
  assert.ok(await inNotices(), 'Shift+F6 from the first window reaches the notices');
  // In a window too low for both, the notices reached come over the windows.
  await page.setViewport({ width: 1024, height: 400, deviceScaleFactor: 1 });
  assert.ok(await page.evaluate(() => {
    const r = document.activeElement.getBoundingClientRect();
    return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === document.activeElement;
  }), 'the focused notices are not hidden under a window');
  await page.setViewport({ width: 1024, height: 700, deviceScaleFactor: 1 });
  await key('F6', ['Shift']);
  assert.equal((await focused()).window, 'System Info');
  await key('Enter');  // Prego: the instructions window is now the last before the notices
  await page.focus('aria/OK[role="button"]');
  await key('F6');
  assert.ok(await inNotices());
  // There Enter and Esc are the notices' own, not the instructions window's OK.
  const open = () => page.$eval('footer details', (d) => d.open);
  await key('Enter');
  assert.ok(await open());
  await key('Escape');
  await key('Enter');
  assert.ok(!(await open()));
  assert.ok((await windowTitles()).includes(ABOUT_TITLE));
  // System Info again, as the steps below expect; then round to the main window.
  await page.focus('aria/OK[role="button"]');
  await key('s', ['Alt']);
  assert.equal((await focused()).window, 'System Info');
  await key('F6');
  await key('F6');
  assert.equal((await focused()).window, 'Zanfiro by Dunvaro (r)');
  const hint = await page.$eval('footer', (f) => f.textContent);
  assert.match(hint, /F6 o Ctrl\+F6/);
});

// The plan's roles as Chromium's accessibility tree names them.
const AX_ROLES = { window: ['dialog'], dialog: ['dialog'], 'push button': ['button'],
  'static text': ['LabelText', 'StaticText'], graphic: ['image'], separator: ['separator'] };
const collapse = (text) => text.replace(/\s+/g, ' ').trim();

await step('every window reads back from the DOM and the accessibility tree as the core\'s table plans it', async () => {
  // The table for the families the page ships.
  const families = await page.evaluate(() => [...new Set([...document.fonts].map((f) => f.family.replace(/"/g, '')))]);
  const table = JSON.parse(process.env.PLANTABLE_JSON || execFileSync(process.env.NODE || process.execPath,
    ['--no-experimental-fetch', PLANTABLE, ...families], { encoding: 'utf8' }));
  assert.deepEqual(Object.keys(table), ['Form1', 'frmAbout', 'Form2']);
  const cdp = await page.createCDPSession();
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const byDom = new Map(nodes.filter((n) => n.backendDOMNodeId && !n.ignored).map((n) => [n.backendDOMNodeId, n]));
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const textOf = (n) => (n.role.value === 'StaticText' ? n.name.value
      : (n.childIds || []).map((id) => byId.get(id)).filter((c) => c && !c.ignored).map(textOf).join(''));
    // The accessibility node of the element a script in the page finds.
    const ax = async (find) => {
      const { result } = await cdp.send('Runtime.evaluate', { expression: find });
      const { node } = await cdp.send('DOM.describeNode', { objectId: result.objectId });
      const n = byDom.get(node.backendNodeId);
      return n ? [n.role.value, collapse((n.name && n.name.value) || textOf(n))] : ['(none)', ''];
    };
    for (const plan of Object.values(table)) {
      const windowScript = `[...document.querySelectorAll('section.window')].find((w) =>
        w.querySelector('.title').textContent === ${JSON.stringify(plan.title)})`;
      const win = (await page.evaluateHandle(windowScript)).asElement();
      assert.ok(win, `${plan.name}: no window titled ${plan.title}`);
      const [role, name] = await ax(windowScript);
      assert.ok(AX_ROLES[plan.role].includes(role), `${plan.name}: role ${role} for ${plan.role}`);
      assert.equal(name, collapse(plan.title), `${plan.name}: accessible name`);
      const client = await win.$eval('.client', (c) => {
        const r = c.getBoundingClientRect();
        return { x: r.left + scrollX, y: r.top + scrollY, width: c.clientWidth, height: c.clientHeight };
      });
      assert.deepEqual([client.width, client.height], [plan.clientWidth, plan.clientHeight], `${plan.name}: client`);
      if (plan.origin) assert.deepEqual([client.x, client.y], [plan.origin.x, plan.origin.y], `${plan.name}: origin`);
      const shownNow = [];
      for (const [i, c] of plan.controls.entries()) {
        const what = `${plan.name}.${c.name}`;
        const el = await win.$(`.client > [data-name="${c.name}"]`);
        assert.ok(el, `${what}: no element`);
        const got = await el.evaluate((el) => {
          const client = el.closest('.client').getBoundingClientRect();
          const r = el.getBoundingClientRect();
          const css = getComputedStyle(el);
          return { hidden: el.hasAttribute('hidden'), rect: { x: r.left - client.left, y: r.top - client.top,
            width: r.width, height: r.height }, text: el.textContent, caption: el.dataset.caption,
          family: css.fontFamily.split(',')[0].replace(/"/g, '').trim(), weight: css.fontWeight,
          z: Number(el.style.zIndex), isDefault: el.classList.contains('default') };
        });
        if (got.hidden) continue;  // a procedure hid it: nothing to see
        shownNow.push({ i, z: got.z });
        assert.deepEqual(got.rect, c.rect, `${what}: rect`);
        const [role, name] = await ax(`${windowScript}.querySelector('.client > [data-name="${c.name}"]')`);
        assert.ok(AX_ROLES[c.role].includes(role), `${what}: role ${role} for ${c.role}`);
        if (c.caption) {
          // A procedure changes what a live control says: the core's last text.
          const caption = c.live ? { shown: got.caption, runs: [] } : c.caption;
          const drawn = caption.runs && caption.runs.length ? caption.runs.map((r) => r.text).join('') : caption.shown;
          assert.equal(got.text, drawn, `${what}: text`);
          assert.equal(name, collapse(c.accessibleName || caption.shown), `${what}: accessible name`);
          assert.equal(got.family, c.font.family || 'sans-serif', `${what}: family`);
          assert.equal(got.weight, c.font.bold ? '700' : '400', `${what}: weight`);
          assert.equal(got.isDefault, plan.defaultControl === i, `${what}: default`);
        } else {
          assert.equal(name, collapse(c.accessibleName), `${what}: accessible name`);
        }
      }
      // Stacking, bottom first, of what is shown.
      const drawnOrder = shownNow.slice().sort((a, b) => a.z - b.z).map((e) => e.i);
      const planned = plan.stacking.filter((i) => shownNow.some((e) => e.i === i));
      assert.deepEqual(drawnOrder, planned, `${plan.name}: stacking`);
      // Focus order: Tab from the first goes round the plan's order.
      const order = plan.focusOrder.map((i) => plan.controls[i].name);
      await win.$eval(`.client > [data-name="${order[0]}"]`, (el) => el.focus());
      const tabbed = [];
      for (let k = 0; k < order.length; ++k) {
        await key('Tab');
        tabbed.push((await focused()).data);
      }
      assert.deepEqual(tabbed, [...order.slice(1), order[0]], `${plan.name}: focus order`);
    }
  } finally {
    // The steps below start in the main window.
    await cdp.detach();
    await page.focus('aria/Gira[role="button"]');
  }
});

await step('a click brings a window forward; its title bar moves it', async () => {
  const topAt = (x, y) => page.evaluate((x, y) =>
    document.elementFromPoint(x, y).closest('section.window').querySelector('.title').textContent, x, y);
  // (200, 260) lies in both the main window and the instructions window.
  assert.equal(await topAt(200, 260), 'Zanfiro by Dunvaro (r)');
  await page.mouse.click(520, 250);  // the instructions window, clear of the main one
  assert.equal(await topAt(200, 260), ABOUT_TITLE);
  await page.mouse.click(30, 330);  // the main window's own background
  assert.equal(await topAt(200, 260), 'Zanfiro by Dunvaro (r)');
  const before = await page.$eval(`aria/System Info[role="dialog"]`, (w) => [w.offsetLeft, w.offsetTop]);
  const bar = await page.$eval(`aria/System Info[role="dialog"]`, (w) => {
    const r = w.querySelector('.title').getBoundingClientRect();
    return [r.left + 20, r.top + r.height / 2];
  });
  await page.mouse.move(bar[0], bar[1]);
  await page.mouse.down();
  await page.mouse.move(bar[0] + 40, bar[1] + 30, { steps: 4 });
  await page.mouse.up();
  const after = await page.$eval(`aria/System Info[role="dialog"]`, (w) => [w.offsetLeft, w.offsetTop]);
  assert.deepEqual(after, [before[0] + 40, before[1] + 30]);
});

await step('the close box closes one window; the others stay', async () => {
  await page.$eval(`aria/${ABOUT_NAME}[role="dialog"]`, (w) => w.querySelector('.closebox').click());
  const titles = await windowTitles();
  assert.ok(!titles.includes(ABOUT_TITLE));
  assert.ok(titles.includes('System Info'));
});

await step('a run-time error shows in the page\'s own box titled Zanfiro, and play goes on', async () => {
  // The fault: the first box reads back as no number.
  await page.evaluate(() => {
    const box = document.querySelector('[aria-label="Prima cifra"]');
    const own = box.dataset;
    const wrong = new Proxy(own, { get: (t, k) => (k === 'caption' ? 'x' : t[k]),
      set: (t, k, v) => { t[k] = v; return true; } });
    Object.defineProperty(box, 'dataset', { configurable: true, get: () => wrong });
  });
  await page.focus('aria/Gira[role="button"]');
  await key('Enter');
  const box = await page.$eval('[role="alertdialog"]', (b) => ({
    title: b.querySelector('.title').textContent, text: b.querySelector('p').textContent,
    name: b.getAttribute('aria-labelledby') && document.getElementById(b.getAttribute('aria-labelledby')).textContent,
    focus: document.activeElement.textContent }));
  assert.deepEqual(box, { title: 'Zanfiro', text: TYPE_MISMATCH, name: 'Zanfiro', focus: 'OK' });
  await key('Enter');
  assert.equal(await page.$('[role="alertdialog"]'), null);
  // The page's status line is for a program that cannot start: it stays empty.
  assert.equal(await page.$eval('#status', (s) => s.textContent), '');
  await page.evaluate(() => delete document.querySelector('[aria-label="Prima cifra"]').dataset);
  const n = (await board()).announced.length;
  await clickButton('Gira');
  assert.equal((await board()).announced.length, n + 1, 'the next spin plays');
});

await step('"Chiudi" ends the program: every window goes, the page says so and offers to start again', async () => {
  await clickButton('Come si gioca?');
  await clickButton('Chiudi');
  assert.deepEqual(await windowTitles(), []);
  const line = await page.$eval('#status', (s) => s.textContent);
  assert.equal(line, 'Zanfiro è terminato. Gioca ancora');
  assert.equal((await focused()).name, 'Gioca ancora');
  await key('Enter');
  assert.deepEqual(await windowTitles(), ['Zanfiro by Dunvaro (r)']);
  assert.equal((await focused()).name, 'Gira');
  assert.deepEqual((await board()).digits, ['', '', '']);
  assert.equal(await page.$eval('#status', (s) => s.textContent), '');
});

await step('closing the last window from its frame ends the program too', async () => {
  await page.$eval('section.window .closebox', (b) => b.click());
  assert.deepEqual(await windowTitles(), []);
  assert.match(await page.$eval('#status', (s) => s.textContent), /^Zanfiro è terminato\./);
});

await step('one beep per win over the whole game; no timers or animation frames; no error or warning in the console', async () => {
  const probe = await page.evaluate(() => ({ sounds: window.__probe.sounds, timers: window.__probe.timers,
    wins: window.__probe.announced.filter((t) => t.endsWith('Hai Vinto!')).length }));
  assert.ok(wins > 0);
  assert.equal(probe.sounds, probe.wins);
  assert.deepEqual(probe.timers, []);
  assert.deepEqual(consoleMessages, []);
});

await step('the page hands Enter and Esc to the core, and presses buttons by their plan\'s access keys', async () => {
  // The page's half alone, on the real page, with the program's script
  // replaced by one that records the clicks and dialog keys the page reports.
  const pageScript = await readFile(PAGE_JS, 'utf8');
  const stub = `window.__events = [];
function _zanfiro_clicked(w, c) { window.__events.push('click ' + c); }
function _zanfiro_dialog_key(w, k) { window.__events.push(k === 0 ? 'Enter' : 'Esc'); return 1; }
function _zanfiro_closed() {}
function _zanfiro_draw() {}
function callMain() {}
${pageScript}
window.ZfPage = ZfPage;
var zanfiroModule = '';
function Zanfiro() { return new Promise(function () {}); }`;
  const own = await context.newPage();
  await servedWith(own, (html) => html.replace(PROGRAM, () => `<script>${stub}</script>`));
  await own.goto(server.url, { waitUntil: 'load' });
  await own.evaluate(() => {
    const font = { family: 'Liberation Sans', pixelSize: 11, bold: false, stretch: 100, smallCaps: false,
      smallCapsScale: 0.7 };
    const control = (name, widget, y, caption) => ({ name, widget, rect: { x: 10, y, width: 80, height: 30 },
      frame: widget === 'icon' ? 'sunken' : 'none', caption, font, alignment: 'left', wordWrap: false,
      foreground: '#000000', role: widget === 'icon' ? 'graphic' : 'push button', accessibleName: '', live: false,
      visible: true, enabled: true, focusable: true, clickable: widget === 'button' });
    const caption = (shown, keyAt) => ({ text: shown, shown, keyAt, key: keyAt === null ? '' : shown[keyAt].toLowerCase() });
    window.ZfPage.createWindow(1, { name: 'Prova', title: 'Prova', programName: 'Prova', role: 'dialog',
      clientWidth: 240, clientHeight: 160, origin: { x: 300, y: 300 },
      controls: [control('Ok', 'button', 10, caption('Ok', null)), control('Altro', 'button', 50, caption('Altro', 0)),
        control('Icona', 'icon', 90)],
      stacking: [2, 0, 1], focusOrder: [2, 0, 1], defaultControl: 0, cancelControl: 0, firstFocus: 2 });
    window.ZfPage.show(1);
  });
  const [OK, OTHER] = [0, 1];
  const rows = [
    ['Enter away from a button: the core\'s', 'Icona', () => {}, [['Enter']], ['Enter']],
    ['Esc: the core\'s', 'Icona', () => {}, [['Escape']], ['Esc']],
    ['Esc on a button: still the core\'s', 'Ok', () => {}, [['Escape']], ['Esc']],
    ['Enter on a button: that button', 'Altro', () => {}, [['Enter']], [`click ${OTHER}`]],
    ['Space on a button: that button', 'Ok', () => {}, [['Space']], [`click ${OK}`]],
    ['Space away from a button: nothing', 'Icona', () => {}, [['Space']], []],
    ['access key: its button', 'Icona', () => {}, [['a', ['Alt']]], [`click ${OTHER}`]],
    ['access key of a hidden button: nothing', 'Icona', (P) => P.setVisible(1, 1, false), [['a', ['Alt']]], []],
    ['access key of a caption set later', 'Icona',
      (P) => P.setCaption(1, 1, { text: '&Bis', shown: 'Bis', keyAt: 0, key: 'b' }), [['a', ['Alt']], ['b', ['Alt']]],
      [`click ${OTHER}`]],
  ];
  for (const [what, focus, setUp, keys, events] of rows) {
    await own.evaluate((focus, setUp) => {
      window.ZfPage.setVisible(1, 1, true);
      window.ZfPage.setCaption(1, 1, { text: '&Altro', shown: 'Altro', keyAt: 0, key: 'a' });
      (0, eval)(setUp)(window.ZfPage);
      window.__events.length = 0;
      document.querySelector(`[data-name="${focus}"]`).focus();
    }, focus, setUp.toString());
    for (const [k, mods = []] of keys) {
      for (const m of mods) await own.keyboard.down(m);
      await own.keyboard.press(k);
      for (const m of mods.slice().reverse()) await own.keyboard.up(m);
    }
    assert.deepEqual(await own.evaluate(() => window.__events.slice()), events, what);
  }
  const shown = await own.$eval('[data-name="Altro"]', (b) =>
    ({ text: b.textContent, underlined: b.querySelector('u')?.textContent, keys: b.getAttribute('aria-keyshortcuts') }));
  assert.deepEqual(shown, { text: 'Bis', underlined: 'B', keys: 'Alt+B' });
  await own.close();
});

await step('the main window the page comes with is the one the page builds from the program\'s plan', async () => {
  // The page's half alone, as above, builds Form1 from the core's plan; the
  // window in index.html must come out the same, element by element.
  const pageScript = await readFile(PAGE_JS, 'utf8');
  const stub = `function _zanfiro_clicked() {}\nfunction _zanfiro_closed() {}\n${pageScript}\nwindow.ZfPage = ZfPage;
var zanfiroModule = '';
function Zanfiro() { return new Promise(function () {}); }`;
  const own = await context.newPage();
  await servedWith(own, (html) => html.replace(PROGRAM, () => `<script>${stub}</script>`));
  await own.goto(server.url, { waitUntil: 'load' });
  const families = await own.evaluate(() => [...new Set([...document.fonts].map((f) => f.family.replace(/"/g, '')))]);
  const table = JSON.parse(process.env.PLANTABLE_JSON || execFileSync(process.env.NODE || process.execPath,
    ['--no-experimental-fetch', PLANTABLE, ...families], { encoding: 'utf8' }));
  const [served, built] = await own.evaluate((plan) => {
    // Attributes and style properties as the browser reads them, the text's
    // inset (padding) with them.
    const read = (node) => (node.nodeType !== 1 ? node.nodeValue : {
      tag: node.localName,
      attrs: [...node.attributes].filter((a) => a.name !== 'style' && a.name !== 'data-form')
        .map((a) => `${a.name}=${a.value}`).sort(),
      style: [...node.style].map((p) => `${p}: ${node.style.getPropertyValue(p)}`).sort(),
      children: [...node.childNodes].map(read) });
    const prebuilt = document.querySelector('#desktop > section.window[data-form]');
    const served = prebuilt && read(prebuilt);
    prebuilt?.remove();
    window.ZfPage.createWindow(1, plan);
    window.ZfPage.show(1);
    return [served, read(document.querySelector('#desktop > section.window'))];
  }, table.Form1);
  await own.close();
  assert.ok(served, 'no window in index.html');
  assert.deepEqual(served, built);
});

await step('the program has its window as soon as it is started, and its first frame has it fitted and focused', async () => {
  // Read in the script that starts the program, right after the start, in
  // the same task (no frame can come between); and once the first frame after
  // it is drawn (a message posted from its callback arrives after its paint).
  // On a phone's screen, which the window is scaled to fit.
  const load = async (before = '') => {
    const own = await context.newPage();
    await own.setViewport({ width: 360, height: 640 });
    const next = `${before}
      window.__atNext = { served: !!document.querySelector('[data-form]'),
        windows: document.querySelectorAll('#desktop > section.window').length };
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          window.__atFrame = { focus: document.activeElement && document.activeElement.textContent,
            transform: document.querySelector('#desktop > section.window').style.transform };
        };
        channel.port2.postMessage(0);
      });`;
    await servedWith(own, (html) => html.replace(START, () => `<script>zanfiroStart();\n${next}</script>`));
    await own.goto(server.url, { waitUntil: 'load' });
    const atNext = await own.evaluate(() => window.__atNext);
    await own.waitForFunction(() => window.__atFrame);
    const atFrame = await own.evaluate(() => window.__atFrame);
    await own.close();
    return { ...atNext, ...atFrame };
  };
  const shown = await load();
  assert.deepEqual({ ...shown, transform: undefined }, { served: false, windows: 1, focus: 'Gira', transform: undefined });
  assert.match(shown.transform, /^scale\(0\.\d+\)$/);
  // A player who has put the focus elsewhere by then keeps it there.
  const moved = await load("[...document.querySelectorAll('button')].find((b) => b.textContent === 'Chiudi').focus();");
  assert.equal(moved.focus, 'Chiudi');
});

await step('a browser that compiles only asynchronously, or has no base64 of its own, plays all the same', async () => {
  for (const without of ['sync', 'base64']) {
    const own = await context.newPage();
    await own.setBypassServiceWorker(true);
    const problems = [];
    own.on('pageerror', (e) => problems.push(e.message));
    own.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') problems.push(m.text()); });
    await own.evaluateOnNewDocument((what) => {
      if (what === 'sync') {
        // As a browser that keeps a module this size off its main thread.
        WebAssembly.Module = function () { throw new RangeError('WebAssembly.Module(): buffer size is larger than the limit'); };
        WebAssembly.Instance = function () { throw new RangeError('WebAssembly.Instance(): out of memory'); };
      } else {
        delete Uint8Array.fromBase64;
      }
    }, without);
    await own.goto(server.url, { waitUntil: 'load' });
    await own.waitForSelector('#desktop > section.window:not([data-form])');
    await own.click('aria/Gira[role="button"]');
    const digits = await own.evaluate(() => ['Prima', 'Seconda', 'Terza']
      .map((n) => document.querySelector(`[aria-label="${n} cifra"]`).textContent).join(''));
    assert.match(digits, /^[0-9]{3}$/, without);
    assert.equal(await own.$eval('#status', (el) => el.textContent), '', without);
    assert.deepEqual(problems.filter((p) => !/sw\.js|service ?worker/i.test(p)), [], without);
    await own.close();
  }
});

await step('clicks on "Gira" before the program is in are kept: one spin each, once it is', async () => {
  const early = await browser.createBrowserContext();
  const own = await early.newPage();
  // Each spin says its digits in the live region: one change each, even when
  // several come in one task (one observer call).
  await own.evaluateOnNewDocument(() => {
    // Watched from the start: the program may be in before the page has finished loading.
    window.__spins = 0;
    new MutationObserver((records) => {
      window.__spins += records.filter((r) => r.target.id === 'announcer' && r.addedNodes.length).length;
    }).observe(document, { childList: true, subtree: true });
  });
  // The program's script comes from a request of its own, held back until the clicks are made.
  const held = [];
  let heldOne;
  const firstHeld = new Promise((r) => { heldOne = r; });
  const original = await servedWith(own, (html) => html.replace(PROGRAM, '<script src="held.js"></script>'), (r) => {
    if (r.url().endsWith('/held.js')) {
      held.push(r);
      heldOne();
    } else {
      r.continue();
    }
  });
  const glue = original.match(PROGRAM)[0].replace(/^<script[^>]*>|<\/script>$/g, '');
  // The page cannot finish loading before the held script is in.
  const loaded = own.goto(server.url, { waitUntil: 'load' });
  await firstHeld;
  // A button as any other while it waits: pressed by the mouse and by Enter and Space.
  await own.click('aria/Gira[role="button"]');
  // (Focused from the page: puppeteer's accessibility queries wait for the parser.)
  await own.$eval('button[data-name="Command1"]', (b) => b.focus());
  await own.keyboard.press('Enter');
  await own.keyboard.press('Space');
  const before = await own.evaluate(() => ({ announced: window.__spins,
    digits: ['Prima', 'Seconda', 'Terza'].map((n) => document.querySelector(`[aria-label="${n} cifra"]`).textContent) }));
  assert.deepEqual(before, { announced: 0, digits: ['', '', ''] });
  held.forEach((r) => r.respond({ contentType: 'text/javascript', body: glue }));
  await loaded;
  // The kept clicks are handed over at once when the program's start returns.
  await own.waitForFunction(() => window.__spins > 0);
  const after = await own.evaluate(() => ({ announced: window.__spins,
    digits: ['Prima', 'Seconda', 'Terza'].every((n) => /^[0-9]$/.test(document.querySelector(`[aria-label="${n} cifra"]`).textContent)),
    windows: document.querySelectorAll('#desktop > section.window').length }));
  assert.deepEqual(after, { announced: 3, digits: true, windows: 1 });
  await own.click('aria/Gira[role="button"]');
  assert.equal(await own.evaluate(() => window.__spins), 4, 'a click once it is in: one spin');
  await early.close();
});

await step('every visit draws new digits', async () => {
  const visit = async () => {
    const fresh = await browser.createBrowserContext();
    const own = await fresh.newPage();
    await own.goto(server.url, { waitUntil: 'load' });
    await own.waitForSelector('#desktop > section.window:not([data-form])');
    let digits = '';
    for (let i = 0; i < 6; ++i) {
      await own.click('aria/Gira[role="button"]');
      digits += await own.evaluate(() => ['Prima', 'Seconda', 'Terza']
        .map((n) => document.querySelector(`[aria-label="${n} cifra"]`).textContent).join(''));
    }
    await fresh.close();
    return digits;
  };
  const [a, b] = [await visit(), await visit()];
  assert.match(a, /^[0-9]{18}$/);
  assert.notEqual(a, b);
});

await step('bad starts say why in the page: no JavaScript, no WebAssembly, opened as a file', async () => {
  const nojs = await context.newPage();
  await nojs.setJavaScriptEnabled(false);
  await nojs.goto(server.url);
  const text = await nojs.$eval('noscript', (n) => n.textContent).catch(() => '');
  const shown = await nojs.$eval('body', (b) => b.innerText);
  assert.match(shown, /attiva JavaScript/, text);
  await nojs.close();

  const nowasm = await context.newPage();
  await nowasm.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await nowasm.goto(server.url, { waitUntil: 'load' });
  assert.match(await nowasm.$eval('#status', (s) => s.textContent), /WebAssembly/);
  await nowasm.close();

  const file = await context.newPage();
  await file.goto(pathToFileURL(resolve(site, 'index.html')).href, { waitUntil: 'load' });
  assert.match(await file.$eval('#status', (s) => s.textContent), /server web/);
  await file.close();
});

await browser.close();
await server.close();
finish();
