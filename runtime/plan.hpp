// SPDX-License-Identifier: MIT
// A window's design resolved for drawing: everything a backend needs, in the
// units and encodings it draws in. Twips become logical pixels, Windows-1252
// becomes UTF-8, faces become the family installed, kinds become the native
// thing to make with its accessible role, and the dialog's rules (default and
// cancel buttons, focus, stacking) become indices. A backend reads this and
// nothing of the design, so each rule here is written once for all of them.
#pragma once

#include "runtime/controlkinds.hpp"
#include "runtime/design.hpp"
#include "runtime/fonts.hpp"
#include "runtime/geometry.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct ProjectHeader;

// Drawn inside the control's box, so its contents start this far in.
enum class Frame { None, Sunken };
inline constexpr int kSunkenFramePixels = 2;

// The side of the icon image a picture box shows, in logical pixels.
inline constexpr int kIconPixels = 32;

// Where a picture box's icon comes from.
struct IconSource {
    std::string_view resource;  // an .ico resource
    std::size_t image = 0;      // the entry to draw, the richest of kIconPixels
};

struct PixelPoint {
    int x = 0, y = 0;
    friend constexpr bool operator==(PixelPoint, PixelPoint) = default;
};

// A text as a control shows it, with its access key found.
struct Caption {
    std::string text;    // UTF-8, as the program reads and writes it: '&' marks kept for a button
    std::string shown;   // what is drawn: the marks taken out, "&&" drawn as one '&'
    std::optional<std::size_t> keyAt;  // byte offset in shown of the underlined letter
    std::string key;     // the access key, lower case, or empty
    // With a small-capitals font: shown in runs, the lowercase letters as
    // capitals at the font's smallCapsScale.
    std::vector<SmallCapsRun> runs;
    friend bool operator==(const Caption&, const Caption&) = default;
};

struct FontPlan {
    std::string family;  // installed; empty: none of the stand-ins is, the window system's own sans
    int pixelSize = kDialogFontPixels;
    bool bold = false;
    int stretch = 100;  // percent of the family's normal width
    bool smallCaps = false;
    double smallCapsScale = kSmallCapsScale;
    friend bool operator==(const FontPlan&, const FontPlan&) = default;
};

// The sides on which a text keeps away from its frame, each by half the
// advance of an 'x' of its font (whole pixels, rounded down): a framed label
// starts its text that far below the frame, and as far from its side when
// aligned to it.
struct TextInset {
    bool top = false, left = false, right = false;
    friend constexpr bool operator==(TextInset, TextInset) = default;
};

struct ControlPlan {
    std::string name;  // "Label1", "Line1(0)": the native object's name
    Widget widget = Widget::Text;
    PixelRect rect;    // in the client area; a line's box (see lineFrom)
    Frame frame = Frame::None;

    // Text and Button
    Caption caption;
    FontPlan font;
    Alignment alignment = Alignment::Left;  // horizontal; a text starts at the top of its box
    bool wordWrap = false;
    TextInset inset;  // Text

    Rgb foreground;  // text or line colour, the system's default filled in

    // Drawing: the metafile resource. Icon: the icon and its image.
    std::string_view picture;
    IconSource icon;

    // Line: a horizontal or vertical line fills rect; a slanted one runs
    // between these points, relative to rect's corner, with a flat pen.
    bool slanted = false;
    PixelPoint lineFrom, lineTo;
    int lineWidth = 1;

    Role role = Role::StaticText;
    std::string accessibleName;  // empty: the caption says it
    bool live = false;           // procedures' changes are announced (the core does it)

    bool visible = true;
    bool enabled = true;
    bool focusable = false;  // in the window's focus order
    bool clickable = false;
};

struct WindowPlan {
    std::string name;         // the form's name: the native window's object name
    std::string title;        // UTF-8
    std::string programName;  // the program's own name, for what the window system shows beside titles
    std::span<const std::string_view> iconImages;  // the program's icon: square raw RGBA resources, one per size
    Role role = Role::Window;  // Dialog: a fixed dialog, kept off the taskbar
    int clientWidth = 0, clientHeight = 0;
    std::optional<PixelPoint> origin;  // the client area's corner on screen; none: the window system places it

    std::vector<ControlPlan> controls;  // in the design's order: backends address them by index
    std::vector<std::size_t> stacking;    // bottom first
    std::vector<std::size_t> focusOrder;  // first focus first
    // Enter and Esc press these, when visible and enabled (WindowEvents::dialogKey).
    std::optional<std::size_t> defaultControl, cancelControl;
    // Where the focus goes when the window is first shown. Shown again, a
    // window gives the focus back to the control that had it when it was left.
    std::optional<std::size_t> firstFocus;
};

// The caption a control of this widget shows for a UTF-8 text.
Caption makeCaption(std::string_view utf8, Widget widget, const FontPlan& font);

// The plan of a window. Throws std::invalid_argument for a control kind the
// runtime does not know.
WindowPlan planWindow(const FormDesign& design, const ProjectHeader& project, const FamilyInstalled& installed);

// The plan as one JSON object, read by name: what the page builds a window
// from, and the table every platform's end-to-end test holds its real
// windows against.
std::string planJson(const WindowPlan& plan);
// A caption alone, as planJson writes it: for a backend that hands captions
// changed later to the same reader.
std::string captionJson(const Caption& caption);

std::string_view roleName(Role role);
std::string_view widgetName(Widget widget);

}  // namespace rt
