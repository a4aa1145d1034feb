// SPDX-License-Identifier: MIT
// The page on phone-sized screens, played by touch in headless Chromium, and
// on a desktop-sized one with the mouse: every window fits the screen (scaled
// down as a whole where it is too big), the page never scrolls, a tap presses
// a button once, a finger on a title bar moves the window but never off the
// screen, and turning the phone fits the windows again.
// Run: node phone.mjs SITE_DIR
import assert from 'node:assert/strict';
import { finish, launch, serve, step } from './lib.mjs';

const site = process.argv[2];
if (!site) {
  console.error('usage: node phone.mjs SITE_DIR');
  process.exit(2);
}

const MAIN = 'Zanfiro by Dunvaro (r)';
// The program's script, as the page comes with it.
const PROGRAM = /<script id="zanfiro-program">[\s\S]*?<\/script>/;
const ABOUT = 'Informazioni su Zanfiro           (c)';
const phone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SCREENS = [
  { width: 360, height: 640, ...phone },
  { width: 390, height: 844, ...phone },
  { width: 640, height: 360, ...phone },
  { width: 1024, height: 700, deviceScaleFactor: 1 },
];


// Put into the page before its own scripts: the live region's texts (one per
// spin) and any timer or animation frame the page's own code asks for.
function instrument() {
  const probe = { announced: 0, timers: [] };
  Object.defineProperty(window, '__probe', { value: probe });
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']) {
    const original = window[name];
    if (!original) continue;
    window[name] = function (...args) {
      if (/zanfiro\.js|index\.html/.test(new Error().stack || '')) probe.timers.push(name);
      return original.apply(this, args);
    };
  }
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => ++probe.announced)
      .observe(document.getElementById('announcer'), { childList: true, characterData: true, subtree: true });
  });
}

// What is wrong with the page's fit on a screen of width x height: any shown
// window's title bar, close box or visible control out of the screen or under
// the notices' bar, any button of the top window that a tap at its centre
// would not reach, any scrolling.
function misfits(width, height) {
  const bad = [];
  const root = document.documentElement;
  if (root.scrollWidth > width) bad.push(`the page scrolls sideways: ${root.scrollWidth} > ${width}`);
  if (root.scrollHeight > height) bad.push(`the page scrolls down: ${root.scrollHeight} > ${height}`);
  const floor = Math.min(height, document.querySelector('footer').getBoundingClientRect().top);
  const shown = [...document.querySelectorAll('section.window:not([hidden])')];
  const top = shown.sort((a, b) => Number(b.style.zIndex) - Number(a.style.zIndex))[0];
  for (const w of shown) {
    const title = w.querySelector('.title').textContent;
    for (const el of w.querySelectorAll('.titlebar, .closebox, .client > *:not([hidden])')) {
      const r = el.getBoundingClientRect();
      const name = `${title} ${el.dataset.name || el.className}`;
      if (r.left < -0.5 || r.top < -0.5 || r.right > width + 0.5 || r.bottom > floor + 0.5)
        bad.push(`${name} at ${[r.left, r.top, r.right, r.bottom].map(Math.round)} is off the screen`);
      if (w === top && el.localName === 'button' &&
        !el.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)))
        bad.push(`${name}: a tap at its centre misses it`);
    }
  }
  return bad;
}

const server = await serve(site);
const browser = await launch();

for (const screen of SCREENS) {
  const { width, height } = screen;
  const touch = !!screen.hasTouch;
  const label = `${width}×${height}${touch ? ' @3× touch' : ' mouse'}`;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') errors.push(m.text()); });
  await page.setViewport(screen);
  await page.evaluateOnNewDocument(instrument);
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForSelector('aria/Gira[role="button"]');
  await page.evaluate(() => document.fonts.ready);

  const windowOf = (title) => `[...document.querySelectorAll('section.window')].find((w) =>
    w.querySelector('.title').textContent === ${JSON.stringify(title)})`;
  const isOpen = (title) => page.evaluate(`!!${windowOf(title)}`);
  const fits = async (w = width, h = height) => assert.deepEqual(await page.evaluate(misfits, w, h), []);
  // A window's place on the screen, its size there and its scale.
  const placeOf = (title) => page.evaluate(`(() => { const w = ${windowOf(title)}; const r = w.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, scale: r.width / w.offsetWidth }; })()`);
  const centre = (selector) => page.$eval(selector, (el) => {
    const r = el.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  // A finger's tap, or the mouse's click on a desktop.
  const press = async (selector) => {
    const [x, y] = await centre(selector);
    if (touch) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
  };
  // Drags a window by its title bar; held() runs before the finger or button lets go.
  const drag = async (title, dx, dy, held = async () => {}) => {
    const [x, y] = await page.evaluate(`(() => { const r = ${windowOf(title)}.querySelector('.title')
      .getBoundingClientRect(); return [r.left + 10, r.top + r.height / 2]; })()`);
    if (touch) {
      await page.touchscreen.touchStart(x, y);
      for (let i = 1; i <= 4; ++i) await page.touchscreen.touchMove(x + dx * i / 4, y + dy * i / 4);
      await held();
      await page.touchscreen.touchEnd();
    } else {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + dx, y + dy, { steps: 4 });
      await held();
      await page.mouse.up();
    }
  };
  const button = (name) => `aria/${name}[role="button"]`;
  // The banknotes' canvas holds a pixel per device pixel it covers, so it stays sharp.
  const notesSharp = () => page.$eval('canvas[aria-label="Banconote"]', (c) => {
    const r = c.getBoundingClientRect();
    const want = [r.width, r.height].map((v) => Math.round(v * devicePixelRatio));
    return Math.abs(c.width - want[0]) <= 1 && Math.abs(c.height - want[1]) <= 1 ? 'sharp'
      : `${c.width}×${c.height} for ${want.join('×')} device pixels`;
  });

  await step(`${label}: the main window fits whole, scaled down only where the screen is smaller`, async () => {
    await fits();
    const main = await placeOf(MAIN);
    // 470 × 351 inside its frame and title bar: 476 × 377 in all.
    const room = Math.min(1, width / 476, (height - 40) / 377);
    if (room === 1) assert.deepEqual([main.x, main.y, main.scale], [16, 16, 1], 'where and as the page has it today');
    else assert.ok(main.scale < 1 && main.scale > room * 0.9, `scale ${main.scale} for room ${room}`);
  });

  await step(`${label}: a ${touch ? 'tap' : 'click'} on Gira spins once; the banknotes are drawn sharp`, async () => {
    let won = false;
    for (let i = 0; i < 60 && !won; ++i) {
      const before = await page.evaluate(() => window.__probe.announced);
      await press(button('Gira'));
      await page.waitForFunction((n) => window.__probe.announced > n, { timeout: 3000 }, before);
      const after = await page.evaluate(() => ({ n: window.__probe.announced,
        digits: ['Prima cifra', 'Seconda cifra', 'Terza cifra']
          .map((n) => document.querySelector(`[aria-label="${n}"]`).textContent) }));
      assert.equal(after.n, before + 1, 'one spin per press');
      for (const d of after.digits) assert.match(d, /^[0-9]$/);
      won = after.digits.includes('7');
    }
    assert.ok(won, 'no win in 60 spins');
    assert.equal(await notesSharp(), 'sharp');
    await fits();
  });

  const opens = touch ? 'taps open' : 'clicks open';
  await step(`${label}: ${opens} and close the instructions and System Info, each fitting the screen`, async () => {
    await press(button('Come si gioca?'));
    await page.waitForFunction(`!!${windowOf(ABOUT)}`, { timeout: 3000 });
    await fits();
    await press(button('System Info...'));
    await page.waitForFunction(`!!${windowOf('System Info')}`, { timeout: 3000 });
    await fits();
    await press(button('Prego'));
    assert.equal(await isOpen('System Info'), false, 'Prego closes System Info');
    await press(button('OK'));
    assert.equal(await isOpen(ABOUT), false, 'OK closes the instructions');
    await press(button('Come si gioca?'));
    await page.waitForFunction(`!!${windowOf(ABOUT)}`, { timeout: 3000 });
    const [x, y] = await page.evaluate(`(() => { const r = ${windowOf(ABOUT)}.querySelector('.closebox')
      .getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    if (touch) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
    assert.equal(await isOpen(ABOUT), false, 'the close box closes the instructions');
    assert.equal(await isOpen(MAIN), true);
  });

  await step(`${label}: a ${touch ? 'finger' : 'mouse'} on a title bar moves the window, never off screen`, async () => {
    await press(button('Come si gioca?'));
    await page.waitForFunction(`!!${windowOf(ABOUT)}`, { timeout: 3000 });
    const floor = await page.$eval('footer', (f) => Math.min(innerHeight, f.getBoundingClientRect().top));
    const start = await placeOf(ABOUT);
    // Towards the side with more room, so that it can move there.
    const dx = start.x > width - start.x - start.width ? -40 : 40;
    const dy = start.y > floor - start.y - start.height ? -40 : 40;
    await drag(ABOUT, dx, dy);
    const moved = await placeOf(ABOUT);
    const clamp = (v, hi) => Math.max(0, Math.min(v, hi));
    const want = [clamp(start.x + dx, width - start.width), clamp(start.y + dy, floor - start.height)];
    assert.ok(Math.abs(moved.x - want[0]) <= 1 && Math.abs(moved.y - want[1]) <= 1,
      `moved from ${start.x},${start.y} to ${moved.x},${moved.y}, not ${want}`);
    assert.notDeepEqual([moved.x, moved.y], [start.x, start.y], 'the window did not move');
    for (const [fx, fy] of [[5000, 5000], [-5000, -5000], [5000, -5000], [-5000, 5000]]) {
      await drag(ABOUT, fx, fy, fits);
      await fits();
    }
    // The main window too, by its own title bar: it comes forward, as a click would bring it.
    await drag(MAIN, 5000, 5000, fits);
    await fits();
    assert.equal(await page.evaluate(() => [...document.querySelectorAll('section.window')]
      .sort((a, b) => Number(b.style.zIndex) - Number(a.style.zIndex))[0].querySelector('.title').textContent), MAIN);
  });

  if (touch) {
    await step(`${label}: turned sideways and back with a window open, the page fits the windows again`, async () => {
      const main = await placeOf(MAIN);
      // The resize events come with the next frame, which in headless Chromium a screenshot makes.
      await page.setViewport({ ...screen, width: height, height: width });
      await page.screenshot();
      await fits(height, width);
      const turned = await placeOf(MAIN);
      assert.notEqual(turned.scale, main.scale, 'the main window keeps its scale on the other screen');
      await page.setViewport(screen);
      await page.screenshot();
      await fits();
      assert.equal((await placeOf(MAIN)).scale, main.scale);
      // Shown again at its new scale, the picture is drawn at it.
      assert.equal(await notesSharp(), 'sharp');
    });
  }

  if (touch) {
    await step(`${label}: a pinch zoom magnifies the page and leaves the windows as they are`, async () => {
      const looks = () => page.$$eval('section.window', (list) => list.map((w) => w.style.cssText));
      const before = await looks();
      const cdp = await page.createCDPSession();
      for (const pageScaleFactor of [2.3, 1.7, 1]) {
        await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor });
        await page.screenshot();
        assert.deepEqual(await looks(), before, `at ${pageScaleFactor}×`);
      }
      await cdp.detach();
    });
  }

  await step(`${label}: before the program is in, the window the page comes with waits unseen or fits`, async () => {
    const held = await browser.createBrowserContext();
    const early = await held.newPage();
    await early.setViewport(screen);
    // The program's script comes from a request of its own, never answered.
    const original = await (await fetch(server.url)).text();
    assert.match(original, PROGRAM, 'the program\'s script is in the page');
    await early.setRequestInterception(true);
    early.on('request', (r) => {
      if (r.isNavigationRequest()) {
        r.respond({ contentType: 'text/html; charset=utf-8',
          body: original.replace(PROGRAM, '<script src="held.js"></script>') });
      } else if (!r.url().endsWith('/held.js')) {
        r.continue();
      }
    });
    early.goto(server.url).catch(() => {});
    await early.waitForSelector('section.window[data-form]');
    await early.screenshot();
    const seen = await early.$eval('section.window[data-form]', (w) => getComputedStyle(w).visibility === 'visible');
    assert.equal(seen, width >= 476 && height >= 377 + 40, 'seen only on a screen that holds it');
    if (seen) assert.deepEqual(await early.evaluate(misfits, width, height), []);
    await held.close();
  });

  await step(`${label}: no timers or animation frames, no error in the console`, async () => {
    assert.deepEqual(await page.evaluate(() => window.__probe.timers), []);
    assert.deepEqual(errors, []);
  });
  await context.close();
}

await browser.close();
await server.close();
finish();
