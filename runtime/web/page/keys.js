// SPDX-License-Identifier: MIT
// The keys a desktop gives dialogs, within the active window: Tab and
// Shift+Tab in the plan's focus order, Enter and Esc handed to the core
// (which presses the default or cancel control, if any), Alt and a letter
// for the control whose caption has that access key, F6 to the next window.
var ZfKeys = (function () {
  'use strict';

  const ENTER = 0, ESCAPE = 1;  // zanfiro_dialog_key's keys

  function press(el) {
    if (el && !el.hasAttribute('hidden') && !el.disabled) {
      el.focus();
      el.click();
    }
  }

  // F6 moves to the next window, and after the last to the page's notices,
  // which Tab inside a window cannot reach; where the browser keeps F6 for
  // its own panes, Ctrl+F6 does the same. Shift goes back.
  function nextPane(win, inNotices, back) {
    const notices = document.querySelector('footer');
    const panes = ZfWindows.shown();
    panes.push(notices);
    const at = inNotices ? panes.length - 1 : panes.indexOf(win);
    const next = panes[(at + (back ? panes.length - 1 : 1)) % panes.length];
    if (next === notices) {
      notices.querySelector('summary').focus();
    } else {
      ZfWindows.activate(next);
      ZfWindows.focusIn(next);
    }
  }

  function onKey(e) {
    const inNotices = document.querySelector('footer').contains(document.activeElement);
    const win = ZfWindows.active();
    if (!win || e.metaKey) return;
    const plain = !e.ctrlKey && !e.altKey;
    if (e.key === 'F6' && !e.altKey) {
      e.preventDefault();
      nextPane(win, inNotices, e.shiftKey);
      return;
    }
    // There the browser's own keys serve.
    if (inNotices) return;
    if (e.key === 'Tab' && plain) {
      e.preventDefault();
      const list = ZfWindows.focusable(win);
      if (!list.length) return;
      const at = list.indexOf(document.activeElement);
      const step = e.shiftKey ? -1 : 1;
      list[(at < 0 ? 0 : at + step + list.length) % list.length].focus();
      return;
    }
    if ((e.key === 'Enter' || e.key === 'Escape') && plain && !e.shiftKey) {
      // A focused button takes Enter itself.
      const focused = document.activeElement;
      if (e.key === 'Enter' && focused && focused.localName === 'button' && win.el.contains(focused)) return;
      // The core may unload the window: nothing of it is used after the call.
      if (_zanfiro_dialog_key(win.id, e.key === 'Enter' ? ENTER : ESCAPE)) e.preventDefault();
      return;
    }
    if (e.altKey && !e.ctrlKey) {
      const key = /^Key[A-Z]$/.test(e.code) ? e.code.slice(3).toLowerCase()
        : /^Digit[0-9]$/.test(e.code) ? e.code.slice(5) : e.key.toLowerCase();
      const i = win.keys.findIndex((k, c) => k === key && !win.controls[c].hasAttribute('hidden'));
      if (i >= 0) {
        e.preventDefault();
        press(win.controls[i]);
      }
    }
  }

  return { onKey: onKey };
})();
