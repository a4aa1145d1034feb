// SPDX-License-Identifier: MIT
// The page's side of the backend, in library.js: the DOM calls the C++ side
// makes. Texts are UTF-8; windows and controls go by number, colours are
// 0xRRGGBB or -1 for the page's own.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

void zf_window_create(int window, const char* caption, int clientWidth, int clientHeight, int placed, int left,
                      int top, int dialog);
void zf_window_order(int window, const std::size_t* stacking, int stackingCount, const std::size_t* focus,
                     int focusCount);
void zf_window_show(int window);
int zf_window_shown(int window);
void zf_window_destroy(int window);

void zf_label(int window, int control, const char* name, int x, int y, int width, int height, const char* text,
              const char* family, int pixelSize, int bold, int smallCaps, int stretch, int color, int alignment,
              int border, int wrap, int visible, const char* accessibleName);
void zf_button(int window, int control, const char* name, int x, int y, int width, int height, const char* caption,
               const char* family, int pixelSize, int bold, int color, int visible, int isDefault, int isCancel);
void zf_canvas(int window, int control, const char* name, int x, int y, int width, int height, int visible,
               const char* accessibleName);
void zf_picture(int window, int control, const char* name, int x, int y, const std::uint8_t* ico, std::size_t size,
                int visible, const char* accessibleName);
void zf_line(int window, int control, const char* name, int x, int y, int width, int height, int slanted, int x1,
             int y1, int x2, int y2, int color, int lineWidth, int visible);

char* zf_caption(int window, int control);  // malloc'd; the caller frees it
void zf_set_caption(int window, int control, const char* text);
void zf_set_visible(int window, int control, int visible);

// Sizes the canvas for the current zoom and answers its device pixels per CSS pixel.
double zf_canvas_begin(int window, int control);
void zf_canvas_polygons(int window, int control, const double* points, const int* ringSizes, int ringCount,
                        int winding, int penColor, double penWidth, int fillColor);

void zf_announce(const char* text);
void zf_beep();
void zf_report_error(const char* title, const char* message);
void zf_finished(int status);

}  // extern "C"
