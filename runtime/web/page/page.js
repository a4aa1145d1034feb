// SPDX-License-Identifier: MIT
// The page's half of the web backend is one file per concern (windows.js,
// fit.js, controls.js, keys.js, sound.js, messages.js and this one), joined in the
// order runtime/web/CMakeLists.txt gives and put before the generated code
// (--pre-js), inside the module's scope. Everything runs from the page's
// events: no timers and no animation frames, so an idle page costs nothing.
//
// This file: what the C++ side calls (library.js, page.hpp), and the page's listeners.
var ZfPage = (function () {
  'use strict';

  const control = (w, c) => {
    const win = ZfWindows.get(w);
    return win ? win.controls[c] : undefined;
  };

  document.addEventListener('keydown', ZfKeys.onKey);
  document.addEventListener('pointerdown', ZfSound.wake, { capture: true });
  document.addEventListener('keydown', ZfSound.wake, { capture: true });

  return {
    createWindow: ZfWindows.create,
    icon: (w, c, ico) => {
      const el = control(w, c);
      if (el) ZfControls.setIcon(ZfWindows.get(w), el, ico);
    },
    show: ZfWindows.show,
    isShown: ZfWindows.isShown,
    destroy: ZfWindows.destroy,
    caption: (w, c) => {
      const el = control(w, c);
      return el ? ZfControls.caption(el) : '';
    },
    setCaption: (w, c, caption) => {
      if (control(w, c)) ZfControls.setCaption(ZfWindows.get(w), c, caption);
    },
    setVisible: (w, c, visible) => {
      const el = control(w, c);
      if (el) ZfControls.setVisible(w, el, visible, c);
    },
    canvasBegin: (w, c) => ZfControls.canvasBegin(control(w, c), ZfWindows.all),
    polygons: (w, c, points, ringSizes, winding, pen, penWidth, fill) =>
      ZfControls.polygons(control(w, c), points, ringSizes, winding, pen, penWidth, fill),
    announce: ZfControls.announce,
    beep: ZfSound.beep,
    reportError: ZfMessages.reportError,
    finished: ZfMessages.finished
  };
})();
