// SPDX-License-Identifier: MIT
// Plays the page in headless Chromium as a person would: real clicks and
// keys, read back from what the page shows. Run: node e2e.mjs SITE_DIR
// The page ships no hook for this test: the counters below are put into the
// page from outside, before its own scripts run, and the keys' step on a
// window of the test's own design swaps the program for a recorder of clicks.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, serve } from './lib.mjs';

const site = process.argv[2];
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

let failures = 0;
async function step(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (e) {
    ++failures;
    console.log(`FAIL ${name}\n     ${String(e.stack || e).split('\n').slice(0, 6).join('\n     ')}`);
  }
}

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
const clickButton = (name) => page.click(`aria/${name}[role="button"]`);
const rectOf = (selector) => page.$eval(selector, (el) => {
  const client = el.closest('.client').getBoundingClientRect();
  const r = el.getBoundingClientRect();
  return [r.left - client.left, r.top - client.top, r.width, r.height].map(Math.round);
});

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

await step('screen readers find the boxes as named read-only text, the windows as dialogs, and a polite live region', async () => {
  const nodes = [];
  const walk = (n) => { if (n) { nodes.push(n); (n.children || []).forEach(walk); } };
  walk(await page.accessibility.snapshot());
  const seen = (name) => nodes.filter((n) => n.name === name).map((n) => `${n.role}${n.readonly ? ' readonly' : ''}`);
  for (const box of ['Prima cifra', 'Seconda cifra', 'Terza cifra'])
    assert.deepEqual(seen(box), ['textbox readonly'], box);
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
    Label4: 'DejaVu Serif 27px 700 small-caps rgb(128, 0, 128) left',
    Command1: `Liberation Sans 11px 400 normal ${black} center`,
  };
  for (const [name, look] of Object.entries(expected)) assert.equal(looks[name], look, name);
});

let wins = 0;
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

await step('Esc presses the cancel button; shown again, the window has the focus on OK', async () => {
  await clickButton('Come si gioca?');
  assert.equal((await focused()).name, 'OK');
  await key('Escape');
  assert.deepEqual(await windowTitles(), ['Zanfiro by Dunvaro (r)']);
  await clickButton('Come si gioca?');
  await page.focus('aria/Gira[role="button"]');
  await clickButton('Come si gioca?');
  assert.equal((await focused()).name, 'OK', 'shown again while open');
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
    const own = Object.getOwnPropertyDescriptor(Node.prototype, 'textContent');
    Object.defineProperty(box, 'textContent', { configurable: true, get() { return 'x'; },
      set(v) { own.set.call(this, v); } });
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
  await page.evaluate(() => delete document.querySelector('[aria-label="Prima cifra"]').textContent);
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

await step('the dialog keys press each its own button, on a window of the test\'s own with a default apart from the cancel', async () => {
  // The page's half alone, on the real page, with the program's script
  // replaced by one that records the clicks the page reports.
  const pageScript = await readFile(new URL('../../runtime/web/page.js', import.meta.url), 'utf8');
  const stub = `window.__clicks = [];
function _zanfiro_clicked(w, c) { window.__clicks.push(c); }
function _zanfiro_closed() {}
function _zanfiro_draw() {}
function callMain() {}
${pageScript}
window.ZanfiroPage = ZanfiroPage;
function Zanfiro() { return new Promise(function () {}); }`;
  const own = await context.newPage();
  await own.setRequestInterception(true);
  own.on('request', (r) => r.url().endsWith('/zanfiro.js')
    ? r.respond({ contentType: 'text/javascript', body: stub }) : r.continue());
  await own.goto(server.url, { waitUntil: 'load' });
  await own.evaluate(() => {
    const P = window.ZanfiroPage;
    const font = { family: 'Liberation Sans', px: 11, bold: false, smallCaps: false, stretch: 100 };
    P.createWindow(1, 'Prova', 240, 160, { left: 300, top: 300 }, false);
    P.button(1, 0, 'Ok', [10, 10, 80, 30], 'Ok', font, -1, true, true, false);
    P.button(1, 1, 'Annulla', [10, 50, 80, 30], 'Annulla', font, -1, true, false, true);
    P.button(1, 2, 'Altro', [10, 90, 80, 30], '&Altro', font, -1, true, false, false);
    P.picture(1, 3, 'Icona', 120, 10, new Uint8Array(0), true, '');
    P.order(1, [3, 0, 1, 2], [3, 0, 1, 2]);
    P.show(1);
  });
  const [OK, CANCEL, OTHER] = [0, 1, 2];
  const rows = [
    ['Enter away from a button: the default', 'Icona', null, [['Enter']], [OK]],
    ['Esc: the cancel button', 'Icona', null, [['Escape']], [CANCEL]],
    ['Esc on the default button: still the cancel', 'Ok', null, [['Escape']], [CANCEL]],
    ['Enter on a button: that button', 'Altro', null, [['Enter']], [OTHER]],
    ['Enter on the cancel button: that button', 'Annulla', null, [['Enter']], [CANCEL]],
    ['Space on a button: that button', 'Altro', null, [['Space']], [OTHER]],
    ['Space away from a button: nothing', 'Icona', null, [['Space']], []],
    ['access key: its button', 'Icona', null, [['a', ['Alt']]], [OTHER]],
    ['Enter with the default hidden: nothing', 'Icona', OK, [['Enter']], []],
    ['Esc with the cancel hidden: nothing', 'Icona', CANCEL, [['Escape']], []],
  ];
  for (const [what, focus, hidden, keys, clicks] of rows) {
    await own.evaluate((focus, hidden) => {
      [0, 1, 2].forEach((c) => window.ZanfiroPage.setVisible(1, c, c !== hidden));
      window.__clicks.length = 0;
      document.querySelector(`[data-name="${focus}"]`).focus();
    }, focus, hidden);
    for (const [k, mods = []] of keys) {
      for (const m of mods) await own.keyboard.down(m);
      await own.keyboard.press(k);
      for (const m of mods.slice().reverse()) await own.keyboard.up(m);
    }
    assert.deepEqual(await own.evaluate(() => window.__clicks.slice()), clicks, what);
  }
  await own.close();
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
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
