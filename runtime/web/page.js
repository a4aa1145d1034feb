// SPDX-License-Identifier: MIT
// The page's half of the web backend: each window of the program as an
// element of the page, with a title bar, a close box and its controls, and
// the keys a desktop gives dialogs. Everything runs from the page's events:
// no timers and no animation frames, so an idle page costs nothing.
// Put before the generated code (--pre-js), inside the module's scope.
var ZanfiroPage = (function () {
  'use strict';

  const FRAME = 3;       // border around a window, CSS pixels
  const TITLE = 20;      // title bar and the gap under it
  const GAP = 16;        // between windows the page places itself
  const windows = new Map();  // number -> window record
  let topZ = 1;
  let audio = null;      // AudioContext once a click or key allows sound; false where there is none
  let playing = 0;
  let zoom = null;       // the zoom's media query, held so that it lives as long as its listener

  const desktop = () => document.getElementById('desktop');
  const hex = (c) => '#' + c.toString(16).padStart(6, '0');

  function applyFont(el, font) {
    el.style.fontFamily = font.family ? '"' + font.family + '", sans-serif' : 'sans-serif';
    el.style.fontSize = font.px + 'px';
    el.style.fontWeight = font.bold ? '700' : '400';
    if (font.smallCaps) el.style.fontVariantCaps = 'small-caps';
  }

  function place(el, r) {
    el.style.left = r[0] + 'px';
    el.style.top = r[1] + 'px';
    el.style.width = r[2] + 'px';
    el.style.height = r[3] + 'px';
  }

  // "&System Info..." -> "System Info..." with the S underlined; "&&" is an ampersand.
  function setAccessCaption(el, caption) {
    el.replaceChildren();
    let key = '';
    let text = '';
    for (let i = 0; i < caption.length; ++i) {
      const ch = caption[i];
      if (ch === '&' && i + 1 < caption.length) {
        const next = caption[++i];
        if (next !== '&' && !key) {
          if (text) el.append(text);
          text = '';
          const u = document.createElement('u');
          u.textContent = next;
          el.append(u);
          key = next.toLowerCase();
          continue;
        }
        text += next;
      } else {
        text += ch;
      }
    }
    if (text) el.append(text);
    el.dataset.caption = caption;
    if (key) el.setAttribute('aria-keyshortcuts', 'Alt+' + key.toUpperCase());
    else el.removeAttribute('aria-keyshortcuts');
    return key;
  }

  function record(w) {
    return windows.get(w);
  }

  function control(w, c) {
    const win = record(w);
    return win ? win.controls[c] : undefined;
  }

  function createWindow(w, caption, clientWidth, clientHeight, placement, dialog) {
    const el = document.createElement('section');
    el.className = 'window' + (dialog ? ' dialog' : '');
    el.setAttribute('role', 'dialog');
    el.setAttribute('aria-modal', 'false');
    const bar = document.createElement('div');
    bar.className = 'titlebar';
    const title = document.createElement('span');
    title.className = 'title';
    title.id = 'zanfiro-title-' + w;
    title.textContent = caption;
    el.setAttribute('aria-labelledby', title.id);
    const close = document.createElement('button');
    close.className = 'closebox';
    close.tabIndex = -1;
    close.setAttribute('aria-label', 'Chiudi la finestra');
    close.textContent = '\u00d7';
    close.addEventListener('click', () => _zanfiro_closed(w));
    bar.append(title, close);
    const client = document.createElement('div');
    client.className = 'client';
    client.style.width = clientWidth + 'px';
    client.style.height = clientHeight + 'px';
    el.append(bar, client);
    el.hidden = true;
    const win = { el: el, client: client, controls: [], focus: [], placement: placement, lastFocus: null,
      defaultButton: null, cancelButton: null, urls: [], width: clientWidth + 2 * FRAME };
    windows.set(w, win);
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
    bar.addEventListener('pointerdown', (e) => startDrag(win, e));
  }

  function startDrag(win, e) {
    if (e.button !== 0 || e.target.closest('.closebox')) return;
    const bar = e.currentTarget;
    const start = { x: e.clientX, y: e.clientY, left: win.el.offsetLeft, top: win.el.offsetTop };
    bar.setPointerCapture(e.pointerId);
    const move = (m) => {
      win.el.style.left = (start.left + m.clientX - start.x) + 'px';
      // The title bar stays on the page, where it can be taken again.
      win.el.style.top = Math.max(0, start.top + m.clientY - start.y) + 'px';
    };
    const end = () => {
      bar.removeEventListener('pointermove', move);
      bar.removeEventListener('pointerup', end);
      bar.removeEventListener('pointercancel', end);
    };
    bar.addEventListener('pointermove', move);
    bar.addEventListener('pointerup', end);
    bar.addEventListener('pointercancel', end);
  }

  // Where the window system places a window the design does not place: the
  // first free spot in a row along the top of the page.
  // Worked out from the windows' known sizes, not read from the page, which
  // would lay it out before the program has built it.
  function freeSpot(win) {
    let left = GAP;
    const others = [...windows.values()]
      .filter((o) => o !== win && !o.placement && o.el.isConnected && !o.el.hidden)
      .map((o) => ({ left: parseFloat(o.el.style.left), width: o.width }))
      .sort((a, b) => a.left - b.left);
    for (const o of others) {
      if (left + win.width + GAP > o.left && left < o.left + o.width + GAP)
        left = o.left + o.width + GAP;
    }
    return { left: left, top: GAP };
  }

  function order(w, stacking, focus) {
    const win = record(w);
    stacking.forEach((c, i) => { if (win.controls[c]) win.controls[c].style.zIndex = String(i + 1); });
    win.focus = focus.filter((c) => win.controls[c]);
  }

  function activate(win) {
    if (win.el.classList.contains('active') && Number(win.el.style.zIndex) === topZ) return;
    for (const other of windows.values()) other.el.classList.remove('active');
    win.el.classList.add('active');
    win.el.style.zIndex = String(++topZ);
  }

  function focusable(win) {
    return win.focus.map((c) => win.controls[c]).filter((el) => el && !el.hidden);
  }

  function focusIn(win) {
    const target = win.lastFocus && win.lastFocus.isConnected && !win.lastFocus.hidden
      ? win.lastFocus : focusable(win)[0];
    if (target) target.focus();
    else win.el.focus();
  }

  function show(w) {
    const win = record(w);
    if (!win) return;
    if (!win.el.isConnected) {
      desktop().append(win.el);
      win.el.hidden = false;
      const spot = win.placement
        ? { left: win.placement.left - FRAME, top: win.placement.top - TITLE - FRAME }
        : freeSpot(win);
      win.el.style.left = spot.left + 'px';
      win.el.style.top = spot.top + 'px';
    }
    win.el.hidden = false;
    activate(win);
    // Shown, new or again, a window has the focus on its first control.
    const first = focusable(win)[0];
    win.lastFocus = first || null;
    if (first) first.focus();
  }

  function isShown(w) {
    const win = record(w);
    return !!win && win.el.isConnected && !win.el.hidden;
  }

  function destroy(w) {
    const win = record(w);
    if (!win) return;
    const hadFocus = win.el.contains(document.activeElement);
    win.el.remove();
    win.urls.forEach((u) => URL.revokeObjectURL(u));
    windows.delete(w);
    // The window that was under it takes the keyboard.
    if (hadFocus) {
      const next = [...windows.values()].filter((o) => o.el.isConnected && !o.el.hidden)
        .sort((a, b) => Number(b.el.style.zIndex) - Number(a.el.style.zIndex))[0];
      if (next) {
        activate(next);
        focusIn(next);
      }
    }
  }

  function add(w, c, el, name, r, visible) {
    const win = record(w);
    el.dataset.name = name;
    if (r) place(el, r);
    el.hidden = !visible;
    win.controls[c] = el;
    win.client.append(el);
    return win;
  }

  function label(w, c, name, r, text, font, color, align, border, wrap, visible, accessibleName) {
    const el = document.createElement('div');
    el.className = 'label' + (border ? ' border' : '') + (wrap ? ' wrap' : '');
    applyFont(el, font);
    if (color >= 0) el.style.color = hex(color);
    el.style.textAlign = ['left', 'center', 'right'][align] || 'left';
    if (accessibleName) {
      // A box that shows a value: read-only text under its own name.
      el.setAttribute('role', 'textbox');
      el.setAttribute('aria-readonly', 'true');
      el.setAttribute('aria-label', accessibleName);
    }
    let textEl = el;
    if (font.stretch !== 100) {
      // The stand-in face is narrower than the designed one: widen it as Qt does.
      textEl = document.createElement('span');
      textEl.className = 'stretch';
      textEl.style.transform = 'scaleX(' + font.stretch / 100 + ')';
      el.append(textEl);
    }
    textEl.textContent = text;
    add(w, c, el, name, r, visible);
  }

  function button(w, c, name, r, caption, font, color, visible, isDefault, isCancel) {
    const el = document.createElement('button');
    el.type = 'button';
    el.className = 'button' + (isDefault ? ' default' : '');
    applyFont(el, font);
    if (color >= 0) el.style.color = hex(color);
    el.dataset.key = setAccessCaption(el, caption);
    el.addEventListener('click', () => _zanfiro_clicked(w, c));
    const win = add(w, c, el, name, r, visible);
    if (isDefault) win.defaultButton = el;
    if (isCancel) win.cancelButton = el;
  }

  function canvas(w, c, name, r, visible, accessibleName) {
    const el = document.createElement('canvas');
    el.className = 'image';
    el.setAttribute('role', 'img');
    if (accessibleName) el.setAttribute('aria-label', accessibleName);
    el.dataset.scale = '0';  // not drawn yet
    add(w, c, el, name, r, visible);
  }

  function picture(w, c, name, x, y, ico, visible, accessibleName) {
    const el = document.createElement('div');
    el.className = 'picture';
    el.tabIndex = 0;
    el.setAttribute('role', 'img');
    if (accessibleName) el.setAttribute('aria-label', accessibleName);
    const win = add(w, c, el, name, null, visible);
    el.style.left = x + 'px';
    el.style.top = y + 'px';
    if (ico.length) {
      const img = document.createElement('img');
      img.alt = '';
      img.width = 32;
      img.height = 32;
      const url = URL.createObjectURL(new Blob([ico], { type: 'image/x-icon' }));
      win.urls.push(url);
      img.src = url;
      el.append(img);
    }
  }

  function line(w, c, name, r, slanted, color, width, visible) {
    let el;
    if (slanted) {
      el = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
      const l = document.createElementNS('http://www.w3.org/2000/svg', 'line');
      ['x1', 'y1', 'x2', 'y2'].forEach((k, i) => l.setAttribute(k, slanted[i]));
      l.setAttribute('stroke', hex(color));
      l.setAttribute('stroke-width', width);
      el.append(l);
    } else {
      el = document.createElement('div');
      el.style.background = hex(color);
    }
    el.classList.add('line');
    el.setAttribute('aria-hidden', 'true');
    add(w, c, el, name, r, visible);
  }

  function textHolder(el) {
    return el.querySelector('.stretch') || el;
  }

  function caption(w, c) {
    const el = control(w, c);
    if (!el) return '';
    return el.localName === 'button' ? el.dataset.caption : textHolder(el).textContent;
  }

  function setCaption(w, c, text) {
    const el = control(w, c);
    if (!el) return;
    if (el.localName === 'button') el.dataset.key = setAccessCaption(el, text);
    else textHolder(el).textContent = text;
  }

  function setVisible(w, c, visible) {
    const el = control(w, c);
    if (!el) return;
    el.hidden = !visible;
    if (visible && el.localName === 'canvas' && Number(el.dataset.scale) !== devicePixelRatio)
      _zanfiro_draw(w, c);
  }

  function canvasBegin(w, c) {
    if (!zoom) watchZoom();  // from the first picture on: nothing at start that can wait
    const el = control(w, c);
    const scale = devicePixelRatio || 1;
    el.width = Math.round(parseFloat(el.style.width) * scale);
    el.height = Math.round(parseFloat(el.style.height) * scale);
    el.dataset.scale = String(scale);
    return scale;
  }

  function polygons(w, c, points, ringSizes, winding, pen, penWidth, fill) {
    const ctx = control(w, c).getContext('2d');
    ctx.beginPath();
    let p = 0;
    for (const n of ringSizes) {
      for (let i = 0; i < n; ++i, p += 2) {
        if (i === 0) ctx.moveTo(points[p], points[p + 1]);
        else ctx.lineTo(points[p], points[p + 1]);
      }
      ctx.closePath();
    }
    if (fill >= 0) {
      ctx.fillStyle = hex(fill);
      ctx.fill(winding ? 'nonzero' : 'evenodd');
    }
    if (pen >= 0) {
      ctx.strokeStyle = hex(pen);
      ctx.lineWidth = penWidth;
      ctx.stroke();
    }
  }

  // The zoom changed: draw the pictures again at the new device pixel ratio,
  // the hidden ones when they are next shown.
  function watchZoom() {
    zoom = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
    zoom.addEventListener('change', () => {
      windows.forEach((win, w) => win.controls.forEach((el, c) => {
        if (el && el.localName === 'canvas' && !el.hidden) _zanfiro_draw(w, c);
      }));
      watchZoom();
    }, { once: true });
  }

  function announce(text) {
    const region = document.getElementById('announcer');
    // A new text node each time, so that the same digits twice are spoken twice.
    region.replaceChildren(document.createTextNode(text));
  }

  // Browsers allow sound after the first click or key: the context is made
  // then, and sleeps between beeps so that an idle page runs no audio thread.
  function wakeAudio() {
    if (audio !== null) return;
    try {
      const Context = window.AudioContext || window.webkitAudioContext;
      audio = Context ? new Context() : false;
      if (audio) audio.suspend().catch(() => {});
    } catch (e) {
      audio = false;
    }
  }

  function beep() {
    wakeAudio();
    if (!audio) return;
    try {
      audio.resume().catch(() => {});
      const t = audio.currentTime;
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.frequency.value = 880;
      gain.gain.setValueAtTime(0.25, t);
      gain.gain.exponentialRampToValueAtTime(0.001, t + 0.15);
      osc.connect(gain).connect(audio.destination);
      ++playing;
      osc.onended = () => {
        osc.disconnect();
        gain.disconnect();
        if (--playing === 0) audio.suspend().catch(() => {});
      };
      osc.start(t);
      osc.stop(t + 0.15);
    } catch (e) {
      // No sound: the game goes on silently.
    }
  }

  // A run-time error, in a message box of the page's own: window.alert()
  // would title it with the page's address and stop the page until answered.
  function reportError(title, message) {
    const box = document.createElement('section');
    box.className = 'window messagebox active';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'false');
    const bar = document.createElement('div');
    bar.className = 'titlebar';
    const t = document.createElement('span');
    t.className = 'title';
    t.id = 'zanfiro-error-' + (++topZ);
    t.textContent = title;
    bar.append(t);
    const body = document.createElement('div');
    body.className = 'client';
    const icon = document.createElement('span');
    icon.className = 'erroricon';
    icon.setAttribute('aria-hidden', 'true');
    icon.textContent = '\u00d7';
    const text = document.createElement('p');
    text.id = t.id + '-text';
    text.textContent = message;
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'button default';
    ok.textContent = 'OK';
    body.append(icon, text, ok);
    box.append(bar, body);
    box.setAttribute('aria-labelledby', t.id);
    box.setAttribute('aria-describedby', text.id);
    box.style.zIndex = String(1000000 + topZ);
    const before = document.activeElement;
    const dismiss = () => {
      box.remove();
      if (before && before.isConnected) before.focus();
    };
    ok.addEventListener('click', dismiss);
    box.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') dismiss();
      if (e.key === 'Tab') e.preventDefault();
      e.stopPropagation();
    });
    document.body.append(box);
    ok.focus();
  }

  function finished(status) {
    const line = document.getElementById('status');
    line.replaceChildren(status === 0 ? 'Zanfiro è terminato. '
      : 'Zanfiro è terminato con un errore (codice ' + status + '). ');
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Gioca ancora';
    again.addEventListener('click', () => {
      line.replaceChildren();
      callMain([]);
    });
    line.append(again);
    line.hidden = false;
    again.focus();
  }

  function activeWindow() {
    const el = document.activeElement && document.activeElement.closest('.window');
    for (const win of windows.values()) if (win.el === el) return win;
    return [...windows.values()].find((win) => win.el.classList.contains('active') && win.el.isConnected);
  }

  function press(el) {
    if (el && !el.hidden) {
      el.focus();
      el.click();
    }
  }

  // The dialog keys of a desktop, within the active window.
  function onKey(e) {
    const notices = document.querySelector('footer');
    const inNotices = notices.contains(document.activeElement);
    const win = activeWindow();
    if (!win || e.metaKey) return;
    const plain = !e.ctrlKey && !e.altKey;
    // F6 moves to the next window, and after the last to the page's notices,
    // which Tab inside a window cannot reach; where the browser keeps F6 for
    // its own panes, Ctrl+F6 does the same. Shift goes back.
    if (e.key === 'F6' && !e.altKey) {
      e.preventDefault();
      // Windows in the order they were made (a Map keeps it), then the notices.
      const panes = [...windows.values()].filter((o) => o.el.isConnected && !o.el.hidden);
      panes.push(notices);
      const at = inNotices ? panes.length - 1 : panes.indexOf(win);
      const next = panes[(at + (e.shiftKey ? panes.length - 1 : 1)) % panes.length];
      if (next === notices) {
        notices.querySelector('summary').focus();
      } else {
        activate(next);
        focusIn(next);
      }
      return;
    }
    // There the browser's own keys serve.
    if (inNotices) return;
    if (e.key === 'Tab' && plain) {
      e.preventDefault();
      const list = focusable(win);
      if (!list.length) return;
      const at = list.indexOf(document.activeElement);
      const step = e.shiftKey ? -1 : 1;
      list[(at < 0 ? 0 : at + step + list.length) % list.length].focus();
      return;
    }
    if (e.key === 'Enter' && plain && !e.shiftKey) {
      // A focused button takes Enter itself; anywhere else it presses the default button.
      if (document.activeElement && document.activeElement.localName === 'button' &&
          win.el.contains(document.activeElement)) return;
      if (win.defaultButton) {
        e.preventDefault();
        press(win.defaultButton);
      }
      return;
    }
    if (e.key === 'Escape' && plain && !e.shiftKey) {
      if (win.cancelButton) {
        e.preventDefault();
        press(win.cancelButton);
      }
      return;
    }
    if (e.altKey && !e.ctrlKey) {
      const key = /^Key[A-Z]$/.test(e.code) ? e.code.slice(3).toLowerCase()
        : /^Digit[0-9]$/.test(e.code) ? e.code.slice(5) : e.key.toLowerCase();
      const target = win.controls.find((el) => el && el.localName === 'button' && el.dataset.key === key);
      if (target) {
        e.preventDefault();
        press(target);
      }
    }
  }

  document.addEventListener('keydown', onKey);
  document.addEventListener('pointerdown', wakeAudio, { capture: true });
  document.addEventListener('keydown', wakeAudio, { capture: true });

  return {
    createWindow: createWindow, order: order, show: show, isShown: isShown, destroy: destroy,
    label: label, button: button, canvas: canvas, picture: picture, line: line,
    caption: caption, setCaption: setCaption, setVisible: setVisible,
    canvasBegin: canvasBegin, polygons: polygons,
    announce: announce, beep: beep, reportError: reportError, finished: finished
  };
})();
