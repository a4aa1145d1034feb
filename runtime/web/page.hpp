// SPDX-License-Identifier: MIT
// The page's side of the backend, in library.js: the DOM calls the C++ side
// makes. Texts are UTF-8; windows and controls go by number, colours are
// 0xRRGGBB or -1 for none. A window comes as its plan's JSON (rt::planJson),
// a caption as rt::captionJson: the page reads them by name.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

void zf_window_create(int window, const char* planJson);
// The image an Icon control shows, as a one-image ICO file (empty: none).
void zf_icon(int window, int control, const std::uint8_t* ico, std::size_t size);
void zf_window_show(int window);
int zf_window_shown(int window);
void zf_window_destroy(int window);

char* zf_caption(int window, int control);  // Caption::text, malloc'd; the caller frees it
void zf_set_caption(int window, int control, const char* captionJson);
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
