// SPDX-License-Identifier: MIT
// The DOM calls the C++ side of the web backend makes (page.hpp): thin
// wrappers that turn wasm pointers into JavaScript values for ZanfiroPage,
// which page.js puts in the same file.
mergeInto(LibraryManager.library, {
  zf_window_create: function (w, caption, cw, ch, placed, left, top, dialog) {
    ZanfiroPage.createWindow(w, UTF8ToString(caption), cw, ch, placed ? { left: left, top: top } : null, !!dialog);
  },
  zf_window_order: function (w, stacking, ns, focus, nf) {
    ZanfiroPage.order(w, Array.from(HEAPU32.subarray(stacking >> 2, (stacking >> 2) + ns)),
      Array.from(HEAPU32.subarray(focus >> 2, (focus >> 2) + nf)));
  },
  zf_window_show: function (w) { ZanfiroPage.show(w); },
  zf_window_shown: function (w) { return ZanfiroPage.isShown(w) ? 1 : 0; },
  zf_window_destroy: function (w) { ZanfiroPage.destroy(w); },
  zf_label: function (w, c, name, x, y, width, height, text, family, px, bold, smallCaps, stretch, color,
    align, border, wrap, visible, accessibleName) {
    ZanfiroPage.label(w, c, UTF8ToString(name), [x, y, width, height], UTF8ToString(text), {
      family: UTF8ToString(family), px: px, bold: !!bold, smallCaps: !!smallCaps, stretch: stretch
    }, color, align, !!border, !!wrap, !!visible, UTF8ToString(accessibleName));
  },
  zf_button: function (w, c, name, x, y, width, height, caption, family, px, bold, color, visible, isDefault, isCancel) {
    ZanfiroPage.button(w, c, UTF8ToString(name), [x, y, width, height], UTF8ToString(caption), {
      family: UTF8ToString(family), px: px, bold: !!bold, smallCaps: false, stretch: 100
    }, color, !!visible, !!isDefault, !!isCancel);
  },
  zf_canvas: function (w, c, name, x, y, width, height, visible, accessibleName) {
    ZanfiroPage.canvas(w, c, UTF8ToString(name), [x, y, width, height], !!visible, UTF8ToString(accessibleName));
  },
  zf_picture: function (w, c, name, x, y, ico, size, visible, accessibleName) {
    ZanfiroPage.picture(w, c, UTF8ToString(name), x, y, HEAPU8.slice(ico, ico + size), !!visible,
      UTF8ToString(accessibleName));
  },
  zf_line: function (w, c, name, x, y, width, height, slanted, x1, y1, x2, y2, color, lineWidth, visible) {
    ZanfiroPage.line(w, c, UTF8ToString(name), [x, y, width, height], slanted ? [x1, y1, x2, y2] : null,
      color, lineWidth, !!visible);
  },
  zf_caption: function (w, c) {
    const text = ZanfiroPage.caption(w, c);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },
  zf_caption__deps: ['malloc'],
  zf_set_caption: function (w, c, text) { ZanfiroPage.setCaption(w, c, UTF8ToString(text)); },
  zf_set_visible: function (w, c, visible) { ZanfiroPage.setVisible(w, c, !!visible); },
  zf_canvas_begin: function (w, c) { return ZanfiroPage.canvasBegin(w, c); },
  zf_canvas_polygons: function (w, c, points, sizes, count, winding, pen, penWidth, fill) {
    const ringSizes = HEAP32.subarray(sizes >> 2, (sizes >> 2) + count);
    let total = 0;
    for (let i = 0; i < count; ++i) total += ringSizes[i];
    ZanfiroPage.polygons(w, c, HEAPF64.subarray(points >> 3, (points >> 3) + 2 * total), ringSizes,
      !!winding, pen, penWidth, fill);
  },
  zf_announce: function (text) { ZanfiroPage.announce(UTF8ToString(text)); },
  zf_beep: function () { ZanfiroPage.beep(); },
  zf_report_error: function (title, message) { ZanfiroPage.reportError(UTF8ToString(title), UTF8ToString(message)); },
  zf_finished: function (status) { ZanfiroPage.finished(status); },
});
