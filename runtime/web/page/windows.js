// SPDX-License-Identifier: MIT
// The program's windows as elements of the page, each built from its plan:
// title bar with a close box, placed where the plan says or where the page
// finds room, brought forward on a click, moved by its title bar. The focus
// rule: a window shown for the first time focuses the plan's firstFocus;
// shown or activated again, the control that had the focus when it was left.
var ZfWindows = (function () {
  'use strict';

  const FRAME = 3;       // border around a window, CSS pixels
  const TITLE = 20;      // title bar and the gap under it
  const GAP = 16;        // between windows the page places itself
  const windows = new Map();  // number -> window record, in the order they were made
  let topZ = 1;
  let programName = '';  // the last plan's: the program's own name, for the page's own texts

  const desktop = () => document.getElementById('desktop');

  // The window as its plan gives it, not yet wired to the program.
  function make(w, plan) {
    const el = document.createElement('section');
    el.className = 'window' + (plan.role === 'dialog' ? ' dialog' : '');
    // ARIA has no top-level window of its own: both kinds are non-modal dialogs.
    el.setAttribute('role', 'dialog');
    el.setAttribute('aria-modal', 'false');
    const bar = document.createElement('div');
    bar.className = 'titlebar';
    const title = document.createElement('span');
    title.className = 'title';
    title.id = 'zf-title-' + w;
    title.textContent = plan.title;
    el.setAttribute('aria-labelledby', title.id);
    const close = document.createElement('button');
    close.className = 'closebox';
    close.tabIndex = -1;
    close.setAttribute('aria-label', 'Chiudi la finestra');
    close.textContent = '\u00d7';
    bar.append(title, close);
    const client = document.createElement('div');
    client.className = 'client';
    client.style.width = plan.clientWidth + 'px';
    client.style.height = plan.clientHeight + 'px';
    el.append(bar, client);
    el.hidden = true;
    plan.controls.forEach((c, i) => client.append(ZfControls.build(w, i, c, plan)));
    plan.stacking.forEach((c, i) => { client.children[c].style.zIndex = String(i + 1); });
    return el;
  }

  // The window the page came with, made at build time from the same plan
  // (prerender.mjs), if this is the one: taken over as it stands.
  function prebuilt(w, plan) {
    const el = document.querySelector('#desktop > section.window[data-form]');
    if (!el || el.dataset.form !== plan.name || el.getAttribute('aria-labelledby') !== 'zf-title-' + w) return null;
    el.removeAttribute('data-form');
    [...el.querySelector('.client').children].forEach((control, i) => ZfControls.wire(w, i, plan.controls[i], control));
    return el;
  }

  function create(w, plan) {
    programName = plan.programName;
    const el = prebuilt(w, plan) || make(w, plan);
    const client = el.querySelector('.client');
    const win = { id: w, plan: plan, el: el, client: client, controls: [...client.children],
      keys: plan.controls.map((c) => (c.caption ? c.caption.key : '')), lastFocus: null,
      shownBefore: false, urls: [], width: plan.clientWidth + 2 * FRAME,
      height: plan.clientHeight + TITLE + 2 * FRAME, want: null };
    windows.set(w, win);
    el.querySelector('.closebox').addEventListener('click', () => _zanfiro_closed(w));
    el.addEventListener('mousedown', (e) => {
      activate(win);
      // A click on the window's background keeps the focus where it was.
      if (!e.target.closest('button, [tabindex]')) {
        e.preventDefault();
        focusIn(win);
      }
    });
    el.addEventListener('focusin', (e) => {
      if (win.controls.includes(e.target)) win.lastFocus = e.target;
      activate(win);
    });
    el.querySelector('.titlebar').addEventListener('pointerdown', (e) => startDrag(win, e));
  }

  function startDrag(win, e) {
    if (e.button !== 0 || e.target.closest('.closebox')) return;
    // A finger's drag brings no mousedown: the window comes forward here, as under the mouse.
    activate(win);
    focusIn(win);
    const bar = e.currentTarget;
    const start = { x: e.clientX, y: e.clientY, left: win.el.offsetLeft, top: win.el.offsetTop };
    bar.setPointerCapture(e.pointerId);
    // The window follows the pointer as far as the screen lets it.
    const move = (m) =>
      ZfFit.place(win, { left: start.left + m.clientX - start.x, top: start.top + m.clientY - start.y });
    const end = () => {
      // Dropped, it stays where it is shown.
      ZfFit.place(win, { left: win.el.offsetLeft, top: win.el.offsetTop });
      bar.removeEventListener('pointermove', move);
      bar.removeEventListener('pointerup', end);
      bar.removeEventListener('pointercancel', end);
    };
    bar.addEventListener('pointermove', move);
    bar.addEventListener('pointerup', end);
    bar.addEventListener('pointercancel', end);
  }

  // Where the window system places a window the plan does not place: the
  // first free spot in a row along the top of the page.
  // Worked out from the windows' known sizes, not read from the page, which
  // would lay it out before the program has built it.
  function freeSpot(win) {
    let left = GAP;
    const others = [...windows.values()]
      .filter((o) => o !== win && !o.plan.origin && o.el.isConnected && !o.el.hidden)
      .map((o) => ({ left: o.want.left, width: o.width }))
      .sort((a, b) => a.left - b.left);
    for (const o of others) {
      if (left + win.width + GAP > o.left && left < o.left + o.width + GAP)
        left = o.left + o.width + GAP;
    }
    return { left: left, top: GAP };
  }

  function activate(win) {
    if (win.el.classList.contains('active') && Number(win.el.style.zIndex) === topZ) return;
    for (const other of windows.values()) other.el.classList.remove('active');
    win.el.classList.add('active');
    win.el.style.zIndex = String(++topZ);
  }

  // The window's controls that take the focus now, in the plan's focus order.
  function focusable(win) {
    return win.plan.focusOrder.map((c) => win.controls[c])
      .filter((el) => el && !el.hasAttribute('hidden') && !el.disabled);
  }

  const canFocus = (win, el) => !!el && focusable(win).includes(el);

  // Focusing lays the page out. Before its first layout, while the program is
  // still starting, the last control given the focus takes it in the first
  // frame instead, before it is painted, unless the player has put it elsewhere.
  let focusLater = null;
  function focus(el) {
    if (ZfFit.laidOut()) {
      focusLater = null;
      el.focus();
      return;
    }
    if (!focusLater) {
      ZfFit.afterLayout(() => {
        const now = document.activeElement;
        if (focusLater && focusLater.isConnected && (!now || now === document.body)) focusLater.focus();
        focusLater = null;
      });
    }
    focusLater = el;
  }

  function focusFirst(win) {
    const first = win.plan.firstFocus === null ? null : win.controls[win.plan.firstFocus];
    const target = canFocus(win, first) ? first : focusable(win)[0];
    focus(target || win.el);
  }

  // Activated again: the focus goes back where it was when the window was left.
  function focusIn(win) {
    if (canFocus(win, win.lastFocus)) focus(win.lastFocus);
    else focusFirst(win);
  }

  function show(w) {
    const win = windows.get(w);
    if (!win) return;
    // The window the page came with is on it already, where this puts it on
    // a screen that holds it: placed here all the same, to fit a smaller one.
    if (!win.el.isConnected || !win.want) {
      if (!win.el.isConnected) desktop().append(win.el);
      win.el.hidden = false;
      const spot = win.plan.origin
        ? { left: win.plan.origin.x - FRAME, top: win.plan.origin.y - TITLE - FRAME }
        : freeSpot(win);
      ZfFit.place(win, spot);
    }
    win.el.hidden = false;
    activate(win);
    if (win.shownBefore) {
      focusIn(win);
    } else {
      win.shownBefore = true;
      focusFirst(win);
    }
  }

  function isShown(w) {
    const win = windows.get(w);
    return !!win && win.el.isConnected && !win.el.hidden;
  }

  // The windows on the page, in the order they were made.
  function shown() {
    return [...windows.values()].filter((o) => o.el.isConnected && !o.el.hidden);
  }

  function destroy(w) {
    const win = windows.get(w);
    if (!win) return;
    const hadFocus = win.el.contains(document.activeElement);
    win.el.remove();
    win.urls.forEach((u) => URL.revokeObjectURL(u));
    windows.delete(w);
    // The window that was under it takes the keyboard.
    if (hadFocus) {
      const next = shown().sort((a, b) => Number(b.el.style.zIndex) - Number(a.el.style.zIndex))[0];
      if (next) {
        activate(next);
        focusIn(next);
      }
    }
  }

  // The window the keyboard is in: the focus's, else the one drawn active.
  function active() {
    const el = document.activeElement && document.activeElement.closest('.window');
    for (const win of windows.values()) if (win.el === el) return win;
    return [...windows.values()].find((win) => win.el.classList.contains('active') && win.el.isConnected);
  }

  return {
    all: windows, get: (w) => windows.get(w), create: create, show: show, isShown: isShown, destroy: destroy,
    activate: activate, focusIn: focusIn, focusable: focusable, shown: shown, active: active,
    // Before any window, the page's own title names the program.
    programName: () => programName || document.title, nextZ: () => ++topZ
  };
})();
