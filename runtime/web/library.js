// SPDX-License-Identifier: MIT
// The DOM calls the C++ side of the web backend makes (page.hpp): thin
// wrappers that turn wasm pointers into JavaScript values for ZfPage,
// which the page's scripts put in the same file. A window's plan and a
// caption come as JSON, read by name.
mergeInto(LibraryManager.library, {
  zf_window_create: function (w, plan) { ZfPage.createWindow(w, JSON.parse(UTF8ToString(plan))); },
  zf_icon: function (w, c, ico, size) { ZfPage.icon(w, c, HEAPU8.slice(ico, ico + size)); },
  zf_window_show: function (w) { ZfPage.show(w); },
  zf_window_shown: function (w) { return ZfPage.isShown(w) ? 1 : 0; },
  zf_window_destroy: function (w) { ZfPage.destroy(w); },
  zf_caption: function (w, c) {
    const text = ZfPage.caption(w, c);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },
  zf_caption__deps: ['malloc'],
  zf_set_caption: function (w, c, caption) { ZfPage.setCaption(w, c, JSON.parse(UTF8ToString(caption))); },
  zf_set_visible: function (w, c, visible) { ZfPage.setVisible(w, c, !!visible); },
  zf_canvas_begin: function (w, c) { return ZfPage.canvasBegin(w, c); },
  zf_canvas_polygons: function (w, c, points, sizes, count, winding, pen, penWidth, fill) {
    const ringSizes = HEAP32.subarray(sizes >> 2, (sizes >> 2) + count);
    let total = 0;
    for (let i = 0; i < count; ++i) total += ringSizes[i];
    ZfPage.polygons(w, c, HEAPF64.subarray(points >> 3, (points >> 3) + 2 * total), ringSizes,
      !!winding, pen, penWidth, fill);
  },
  zf_announce: function (text) { ZfPage.announce(UTF8ToString(text)); },
  zf_beep: function () { ZfPage.beep(); },
  zf_report_error: function (title, message) { ZfPage.reportError(UTF8ToString(title), UTF8ToString(message)); },
  zf_finished: function (status) { ZfPage.finished(status); },
});
