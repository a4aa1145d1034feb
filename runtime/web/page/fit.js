// SPDX-License-Identifier: MIT
// The windows fitted to the screen, as a window manager fits them to a small
// one. A window stays where it was put (by its plan, by the page's free spot,
// by a drag) while it fits, and is moved in just enough where it does not;
// one bigger than the screen is shown scaled down as a whole, by a transform,
// so that the core's pixel layout, fonts and line breaks stay as designed and
// only the picture is smaller. On a screen that holds the windows, nothing
// changes. Turning or resizing the screen fits them again.
var ZfFit = (function () {
  'use strict';

  let panel = 0;  // the height of the notices' bar along the bottom, as it is closed

  // Where windows may go, in CSS pixels: the visual viewport at a page scale
  // of 1 (a pinch zoom magnifies the page; the screen stays the same) above
  // the notices' bar, which a window would cover, as a desktop leaves its panel free.
  function area() {
    const v = window.visualViewport;
    // The scale is a float: rounded, a pinch leaves the windows and their pictures alone.
    const unzoomed = (length) => (v ? Math.round(length * v.scale * 100) / 100 : length);
    const footer = document.querySelector('footer');
    // Opened, the notices are read over the windows: the windows keep their room.
    if (footer && !footer.querySelector('details[open]')) panel = footer.offsetHeight;
    return { width: Math.max(1, unzoomed(v ? v.width : innerWidth)),
      height: Math.max(1, unzoomed(v ? v.height : innerHeight) - panel) };
  }

  // A window's whole size (frame and title bar included) is known from its plan.
  const scaleIn = (win, room) => Math.min(1, room.width / win.width, room.height / win.height);

  function fit(win, room) {
    const scale = scaleIn(win, room);
    const within = (at, free) => Math.max(0, Math.min(at, Math.floor(free)));
    win.el.style.left = within(win.want.left, room.width - win.width * scale) + 'px';
    win.el.style.top = within(win.want.top, room.height - win.height * scale) + 'px';
    win.el.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
    win.el.style.transformOrigin = scale < 1 ? '0 0' : '';
  }

  // Until the page has been laid out once, the screen is not read: reading it
  // would lay out, at the start, a page the program is still building. The
  // windows are put where they want to be, and fitted in the first frame,
  // after its layout and before its paint, so that no frame shows them unfitted.
  let laidOut = false;
  const waiting = [];  // what waits for that first layout

  function afterLayout(then) {
    if (laidOut) then();
    else waiting.push(then);
  }

  function fitAll() {
    const free = area();
    for (const win of ZfWindows.shown()) {
      fit(win, free);
      ZfControls.redraw(win);
    }
  }

  function watchLayout() {
    if (typeof ResizeObserver !== 'function') {
      laidOut = true;
      return;
    }
    // The page's box follows the screen; the notices' bar changes the room left.
    const watcher = new ResizeObserver(() => {
      laidOut = true;
      fitAll();
      waiting.splice(0).forEach((then) => then());
    });
    watcher.observe(document.documentElement);
    const footer = document.querySelector('footer');
    if (footer) watcher.observe(footer);
  }

  // The room to fit a window in now: none to speak of before the first layout.
  const room = () => (laidOut ? area() : { width: Infinity, height: Infinity });

  // Puts a window at a place on the page, or as near to it as the screen allows.
  function place(win, spot) {
    win.want = { left: spot.left, top: spot.top };
    fit(win, room());
  }

  // Device pixels per CSS pixel of a control's drawing: the screen's, times
  // the scale its window is shown at, so that a canvas stays sharp.
  function pixelRatio(el) {
    const w = el.closest('.window');
    const win = [...ZfWindows.all.values()].find((o) => o.el === w);
    return (devicePixelRatio || 1) * (win ? scaleIn(win, room()) : 1);
  }

  // Turned or resized (the visual viewport's event covers both, and a pinch zoom).
  (window.visualViewport || window).addEventListener('resize', fitAll);
  watchLayout();

  return { place: place, pixelRatio: pixelRatio, afterLayout: afterLayout, laidOut: () => laidOut };
})();
