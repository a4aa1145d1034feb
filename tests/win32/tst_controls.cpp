// SPDX-License-Identifier: MIT
// The owner-drawn controls draw into the device context the system lends
// them, and must hand it back as they found it: colours, mode and objects.
#include "runtime/win32/controls.hpp"
#include "runtime/win32/fonts.hpp"

#include <doctest/doctest.h>

#include <windows.h>

namespace {

using rt::ControlDesign;
using rt::ControlKind;

struct DcState {
    COLORREF background, text;
    int backgroundMode;
    HGDIOBJ pen, brush, font, bitmap;
    friend bool operator==(const DcState&, const DcState&) = default;
};

DcState stateOf(HDC dc)
{
    return {GetBkColor(dc),
            GetTextColor(dc),
            GetBkMode(dc),
            GetCurrentObject(dc, OBJ_PEN),
            GetCurrentObject(dc, OBJ_BRUSH),
            GetCurrentObject(dc, OBJ_FONT),
            GetCurrentObject(dc, OBJ_BITMAP)};
}

}  // namespace

TEST_CASE("owner-drawn controls give the device context back as they found it")
{
    const ControlDesign designs[] = {
        {.name = "image", .kind = ControlKind::Image, .left = 0, .top = 0, .width = 1500, .height = 1200},
        {.name = "picture", .kind = ControlKind::PictureBox, .left = 0, .top = 0, .width = 600, .height = 600},
        {.name = "level line", .kind = ControlKind::Line, .x1 = 150, .y1 = 300, .x2 = 1500, .y2 = 300},
        {.name = "slanted line", .kind = ControlKind::Line, .x1 = 150, .y1 = 150, .x2 = 1500, .y2 = 1200,
         .lineWidth = 2},
        // Drawn by the label itself wherever the face stands in with small capitals.
        {.name = "small capitals", .kind = ControlKind::Label, .caption = "Zanfiro", .left = 0, .top = 0,
         .width = 1500, .height = 600, .font = rt::FontDesign{"Copperplate Gothic Bold", 27, true}},
    };
    for (const unsigned dpi : {96u, 192u}) {
        for (const ControlDesign& design : designs) {
            CAPTURE(design.name);
            CAPTURE(dpi);
            const rt::win32::Win32ControlKind& kind = rt::win32::win32Kind(design.kind);
            REQUIRE(static_cast<bool>(kind.draw));
            rt::win32::ControlState state;
            state.design = &design;
            kind.load(state);
            state.resolvedFont = rt::win32::resolveDesignFont(design.font);
            state.font = rt::win32::createFont(state.resolvedFont, dpi);
            state.smallFont = rt::win32::createFont(state.resolvedFont, dpi, rt::kSmallCapsScale);
            const rt::PixelRect box = kind.box(state);
            const int width = rt::win32::scaled(box.width, dpi), height = rt::win32::scaled(box.height, dpi);

            const rt::win32::MemoryDc dc(CreateCompatibleDC(nullptr));
            const rt::win32::Bitmap bitmap(CreateBitmap(width, height, 1, 32, nullptr));
            REQUIRE(dc);
            REQUIRE(bitmap);
            const rt::win32::Selection select(dc.get(), bitmap.get());
            SetBkColor(dc.get(), RGB(1, 2, 3));
            SetTextColor(dc.get(), RGB(4, 5, 6));
            SetBkMode(dc.get(), TRANSPARENT);
            const DcState before = stateOf(dc.get());

            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_STATIC;
            item.itemAction = ODA_DRAWENTIRE;
            item.hDC = dc.get();
            item.rcItem = RECT{0, 0, width, height};
            kind.draw(state, item, dpi);
            CHECK(stateOf(dc.get()) == before);
        }
    }
}
