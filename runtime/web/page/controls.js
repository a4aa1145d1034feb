// SPDX-License-Identifier: MIT
// The controls of a window, each made from its plan (rt::planJson): the
// element its widget asks for, at the plan's pixels, with the plan's text,
// font, colour, role and name. Nothing here decides what the core decides.
var ZfControls = (function () {
  'use strict';

  const SVG = 'http://www.w3.org/2000/svg';
  // The plan's roles as ARIA gives them; a push button is a <button> and
  // static text a <label>, which say so themselves.
  const ROLES = { 'push button': null, 'static text': null, graphic: 'img', separator: 'separator' };
  let zoom = null;  // the zoom's media query, held so that it lives as long as its listener

  function fontCss(font) {
    return (font.family ? '"' + font.family + '", ' : '') + 'sans-serif';
  }

  function applyFont(el, font) {
    el.style.fontFamily = fontCss(font);
    el.style.fontSize = font.pixelSize + 'px';
    el.style.fontWeight = font.bold ? '700' : '400';
  }

  // A shipped face's metrics in ems (fontmetrics.js): [ascent, descent, width
  // of an "x"], or undefined for a face the page does not ship.
  const metricsOf = (font) => ZfFontMetrics[font.family + ' ' + (font.bold ? 700 : 400)];

  // The plan's inset: on its sides the text keeps half the width of an "x"
  // of its font away from the frame (as the Linux build's QLabel does).
  // A face the page ships has its "x" in fontmetrics.js; any other is measured
  // once it is in.
  function textInset(el, c) {
    const apply = (xWidth) => {
      // The sunken frame's border is 1 px and its inner pixel is padding.
      const indent = 1 + Math.floor(Math.round(xWidth) / 2) + 'px';
      if (c.inset.top) el.style.paddingTop = indent;
      if (c.inset.left) el.style.paddingLeft = indent;
      if (c.inset.right) el.style.paddingRight = indent;
    };
    const m = metricsOf(c.font);
    if (m) {
      apply(m[2] * c.font.pixelSize);
      return;
    }
    const spec = (c.font.bold ? '700 ' : '400 ') + c.font.pixelSize + 'px ' + fontCss(c.font);
    const measure = () => {
      const ctx = document.createElement('canvas').getContext('2d');
      ctx.font = spec;
      apply(ctx.measureText('x').width);
    };
    if (!document.fonts || document.fonts.check(spec)) measure();
    else document.fonts.load(spec).then(measure, measure);
  }

  // Lines as the Linux build spaces them: FreeType rounds the font's ascent
  // and descent up to whole pixels each (the build reads them from the faces
  // the page ships, fontmetrics.js).
  function lineSpacing(el, font) {
    const m = metricsOf(font);
    if (m) el.style.lineHeight = Math.ceil(m[0] * font.pixelSize) + Math.ceil(m[1] * font.pixelSize) + 'px';
  }

  // UTF-8 offset in a text to its index in the JavaScript string.
  function indexAt(text, utf8Offset) {
    const bytes = new TextEncoder().encode(text);
    return new TextDecoder().decode(bytes.subarray(0, utf8Offset)).length;
  }

  // Fills a control with its caption as the plan shows it: the access key's
  // letter underlined, small capitals as runs of two sizes.
  function showCaption(el, holder, caption, font) {
    holder.replaceChildren();
    const runs = caption.runs || [];
    if (runs.length) {
      runs.forEach((run) => {
        const span = document.createElement('span');
        span.textContent = run.text;
        if (run.small) span.style.fontSize = font.pixelSize * font.smallCapsScale + 'px';
        span.setAttribute('aria-hidden', 'true');
        holder.append(span);
      });
      el.setAttribute('aria-label', el.dataset.accessibleName || caption.shown);
    } else if (caption.keyAt !== null && caption.keyAt !== undefined) {
      const at = indexAt(caption.shown, caption.keyAt);
      const letter = String.fromCodePoint(caption.shown.codePointAt(at));
      const u = document.createElement('u');
      u.textContent = letter;
      holder.append(caption.shown.slice(0, at), u, caption.shown.slice(at + letter.length));
    } else {
      holder.textContent = caption.shown;
    }
    if (caption.key) el.setAttribute('aria-keyshortcuts', 'Alt+' + caption.key.toUpperCase());
    else el.removeAttribute('aria-keyshortcuts');
    el.dataset.caption = caption.text;
  }

  // Where a control's text goes: inside the span that widens it, if any.
  function textHolder(el) {
    return el.querySelector('.stretch') || el;
  }

  function text(c) {
    const el = document.createElement('label');
    el.className = 'label' + (c.frame === 'sunken' ? ' sunken' : '') + (c.wordWrap ? ' wrap' : '');
    el.style.textAlign = c.alignment;
    if (c.font.stretch !== 100) {
      // The stand-in face is narrower than the designed one: widen it as Qt does.
      const span = document.createElement('span');
      span.className = 'stretch';
      span.style.transform = 'scaleX(' + c.font.stretch / 100 + ')';
      el.append(span);
    }
    lineSpacing(el, c.font);
    return el;
  }

  function button(c, defaultLook) {
    const el = document.createElement('button');
    el.type = 'button';
    el.className = 'button' + (defaultLook ? ' default' : '');
    el.disabled = !c.enabled;
    if (!c.focusable) el.tabIndex = -1;
    return el;
  }

  function drawing() {
    const el = document.createElement('canvas');
    el.className = 'image';
    el.dataset.scale = '0';  // not drawn yet
    return el;
  }

  function icon(c) {
    const el = document.createElement('div');
    el.className = 'picture' + (c.frame === 'sunken' ? ' sunken' : '');
    if (c.focusable) el.tabIndex = 0;
    return el;
  }

  function line(c) {
    let el;
    if (c.slanted) {
      el = document.createElementNS(SVG, 'svg');
      const l = document.createElementNS(SVG, 'line');
      l.setAttribute('x1', c.lineFrom.x);
      l.setAttribute('y1', c.lineFrom.y);
      l.setAttribute('x2', c.lineTo.x);
      l.setAttribute('y2', c.lineTo.y);
      l.setAttribute('stroke', c.foreground);
      l.setAttribute('stroke-width', c.lineWidth);
      el.append(l);
    } else {
      el = document.createElement('div');
      el.style.background = c.foreground;
    }
    el.classList.add('line');
    return el;
  }

  // The element of control i of window w, as its plan c gives it.
  function build(w, i, c, plan) {
    let el;
    if (c.widget === 'text') el = text(c);
    else if (c.widget === 'button') el = button(c, plan.defaultControl === i);
    else if (c.widget === 'drawing') el = drawing();
    else if (c.widget === 'icon') el = icon(c);
    else el = line(c);
    el.dataset.name = c.name;
    el.style.left = c.rect.x + 'px';
    el.style.top = c.rect.y + 'px';
    el.style.width = c.rect.width + 'px';
    el.style.height = c.rect.height + 'px';
    el.toggleAttribute('hidden', !c.visible);  // an attribute: an SVG line has no hidden property
    if (ROLES[c.role]) el.setAttribute('role', ROLES[c.role]);
    if (c.accessibleName) {
      el.dataset.accessibleName = c.accessibleName;
      el.setAttribute('aria-label', c.accessibleName);
    }
    if (c.caption) {
      applyFont(el, c.font);
      el.style.color = c.foreground;
      showCaption(el, textHolder(el), c.caption, c.font);
    }
    wire(w, i, c, el);
    return el;
  }

  // What the element of control i of window w does beyond its markup: the
  // program hears its clicks, and its text keeps its inset from the frame.
  function wire(w, i, c, el) {
    if (c.widget === 'button' && c.clickable) el.addEventListener('click', () => _zanfiro_clicked(w, i));
    if (c.widget === 'text' && c.inset && (c.inset.top || c.inset.left || c.inset.right)) textInset(el, c);
  }

  // The icon's image, a one-image ICO file the browser decodes.
  function setIcon(win, el, ico) {
    if (!ico.length) return;
    const img = document.createElement('img');
    img.alt = '';
    img.width = 32;
    img.height = 32;
    const url = URL.createObjectURL(new Blob([ico], { type: 'image/x-icon' }));
    win.urls.push(url);
    img.src = url;
    el.replaceChildren(img);
  }

  function caption(el) {
    return el.dataset.caption || '';
  }

  function setCaption(win, i, caption) {
    const el = win.controls[i];
    win.keys[i] = caption.key;
    showCaption(el, textHolder(el), caption, win.plan.controls[i].font);
  }

  function setVisible(w, el, visible, c) {
    el.toggleAttribute('hidden', !visible);
    if (visible && drawnAtOtherPixels(el)) _zanfiro_draw(w, c);
  }

  function canvasBegin(el, windows) {
    if (!zoom) watchZoom(windows);  // from the first picture on: nothing at start that can wait
    const scale = ZfFit.pixelRatio(el);
    el.width = Math.round(parseFloat(el.style.width) * scale);
    el.height = Math.round(parseFloat(el.style.height) * scale);
    el.dataset.scale = String(scale);
    return scale;
  }

  const hex = (c) => '#' + c.toString(16).padStart(6, '0');

  function polygons(el, points, ringSizes, winding, pen, penWidth, fill) {
    const ctx = el.getContext('2d');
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

  // A picture whose pixels no longer match the screen's, as it is shown now.
  const drawnAtOtherPixels = (el) => el.localName === 'canvas' && Number(el.dataset.scale) !== ZfFit.pixelRatio(el);

  // Draws a window's shown pictures again where their pixels no longer match
  // the screen's; the hidden ones are drawn when they are next shown.
  function redraw(win) {
    win.controls.forEach((el, c) => {
      if (el && !el.hidden && drawnAtOtherPixels(el)) _zanfiro_draw(win.id, c);
    });
  }

  // The zoom changed: draw the pictures again at the new device pixel ratio.
  function watchZoom(windows) {
    zoom = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
    zoom.addEventListener('change', () => {
      windows.forEach(redraw);
      watchZoom(windows);
    }, { once: true });
  }

  function announce(text) {
    const region = document.getElementById('announcer');
    // A new text node each time, so that the same digits twice are spoken twice.
    region.replaceChildren(document.createTextNode(text));
  }

  return {
    build: build, wire: wire, setIcon: setIcon, caption: caption, setCaption: setCaption, setVisible: setVisible,
    canvasBegin: canvasBegin, polygons: polygons, redraw: redraw, announce: announce
  };
})();
