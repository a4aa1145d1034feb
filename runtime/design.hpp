// SPDX-License-Identifier: MIT
// Stored window designs: one table per window, positions in twips, texts in
// Windows-1252 exactly as the form was saved. Nothing here knows Qt; the
// runtime turns a design into widgets when the window loads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rt {

// 1/1440 inch; at 96 dpi fifteen of them make one logical pixel.
inline constexpr int kTwipsPerPixel = 15;

enum class ControlKind { Label, CommandButton, Image, PictureBox, Line };

enum class Alignment { Left, Center, Right };

enum class BorderStyle {
    FixedSingle,  // resizable: no; system menu and close box; no min/max
    FixedDialog,  // as above, drawn as a dialog and kept off the taskbar
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

struct FontDesign {
    std::string_view face{};  // the face the form asks for; substituted if missing
    int pixelSize = 0;      // points * 96 / 72, always whole for the sizes used
    bool bold = false;
    friend constexpr bool operator==(const FontDesign&, const FontDesign&) = default;
};

// Convert a point size given in hundredths (2025 for 20.25 pt) to pixels;
// rejects at compile time any size that does not land on a whole pixel.
consteval int pointsToPixels(int hundredthsOfPoint)
{
    if ((hundredthsOfPoint * 96) % (72 * 100) != 0)
        throw "font size does not map to a whole pixel";
    return hundredthsOfPoint * 96 / (72 * 100);
}

struct ControlDesign {
    std::string_view name{};
    int index = -1;  // element number inside a control array, -1 when not an array
    ControlKind kind = ControlKind::Label;
    std::string_view caption{};  // Windows-1252 bytes; '&' marks a button's access key

    // Position and size in twips. A line uses x1,y1 - x2,y2 instead.
    int left = 0, top = 0, width = 0, height = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    std::optional<FontDesign> font{};  // none: the window's default dialog font
    std::optional<Rgb> foreColor{};    // text or line colour; none: the system's
    Alignment alignment = Alignment::Left;
    bool borderSingle = false;
    bool wordWrap = false;
    bool visible = true;

    int tabIndex = -1;  // focus order; -1 for controls that never take the focus
    bool isDefault = false;
    bool isCancel = false;

    std::string_view accessibleName{};  // what a screen reader calls the control, where its caption does not say
    // A screen reader hears this control's caption whenever a procedure writes
    // it or shows the control (as a live region would).
    bool live = false;

    std::string_view picture{};  // resource file name of an image or icon (runtime/resources.hpp)
    int lineWidth = 1;         // in pixels
    bool insideSolid = false;
};

struct FormDesign {
    std::string_view name{};
    std::string_view caption{};  // Windows-1252
    BorderStyle border = BorderStyle::FixedSingle;
    int clientWidth = 0, clientHeight = 0;  // twips
    std::optional<int> left{}, top{};           // client-area origin on screen; none: the window system places it
    std::span<const ControlDesign> controls{};
};

}  // namespace rt
