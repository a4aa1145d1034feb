// SPDX-License-Identifier: MIT
// The owner-drawn controls, made from a plan as a form window makes them,
// draw into the device context the system lends them, in the plan's colours,
// and must hand it back as they found it: colours, modes and objects. Needs a
// display (under Wine, an X server) for the controls' own windows.
#include "runtime/plan.hpp"
#include "runtime/runtime.hpp"
#include "runtime/win32/controls.hpp"
#include "runtime/win32/dpi.hpp"
#include "runtime/win32/fonts.hpp"
#include "runtime/win32/resources.hpp"

#include <doctest/doctest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using rt::ControlDesign;
using rt::ControlKind;

struct DcState {
    COLORREF background, text;
    int backgroundMode;
    UINT textAlign;
    HGDIOBJ pen, brush, font, bitmap;
    friend bool operator==(const DcState&, const DcState&) = default;
};

DcState stateOf(HDC dc)
{
    return {GetBkColor(dc),
            GetTextColor(dc),
            GetBkMode(dc),
            GetTextAlign(dc),
            GetCurrentObject(dc, OBJ_PEN),
            GetCurrentObject(dc, OBJ_BRUSH),
            GetCurrentObject(dc, OBJ_FONT),
            GetCurrentObject(dc, OBJ_BITMAP)};
}

// How many of the pixels (0xRRGGBB in the low bytes) have the colour.
int countPixels(const std::vector<std::uint32_t>& pixels, COLORREF colour)
{
    const std::uint32_t want = (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) |
                               GetBValue(colour);
    int n = 0;
    for (const std::uint32_t p : pixels)
        n += (p & 0xFFFFFF) == want ? 1 : 0;
    return n;
}

// How many pixels of a 32-bit bitmap have the colour.
int countPixels(HBITMAP bitmap, int width, int height, COLORREF colour)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const rt::win32::ScreenDc screen;
    if (GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
        return -1;
    return countPixels(pixels, colour);
}

}  // namespace

TEST_CASE("owner-drawn controls draw the plan in its colours and give the device context back as they found it")
{
    // clang-format off
    const ControlDesign designs[] = {
        {.name = "image", .kind = ControlKind::Image, .left = 0, .top = 0, .width = 1500, .height = 1200,
         .picture = "banknotes.wmf"},
        {.name = "picture", .kind = ControlKind::PictureBox, .left = 0, .top = 0, .width = 600, .height = 600,
         .picture = "about.ico"},
        {.name = "level line", .kind = ControlKind::Line, .x1 = 150, .y1 = 300, .x2 = 1500, .y2 = 300},
        {.name = "grey line", .kind = ControlKind::Line, .x1 = 150, .y1 = 300, .x2 = 1500, .y2 = 300,
         .foreColor = rt::Rgb{128, 128, 128}},
        {.name = "slanted line", .kind = ControlKind::Line, .x1 = 150, .y1 = 150, .x2 = 1500, .y2 = 1200,
         .lineWidth = 2},
        // Drawn by the label itself wherever the face stands in with small
        // capitals, from the plan's runs, in the plan's colour.
        {.name = "small capitals", .kind = ControlKind::Label, .caption = "Zanfiro", .left = 0, .top = 0,
         .width = 1500, .height = 600, .font = rt::FontDesign{"Copperplate Gothic Bold", 27, true},
         .foreColor = rt::Rgb{128, 0, 128}},
    };
    // clang-format on
    const rt::FormDesign design{.name = "Prova", .caption = "Prova", .clientWidth = 3000, .clientHeight = 3000,
                                .controls = designs};
    rt::win32::InstalledFaces faces;
    const rt::WindowPlan plan = rt::planWindow(design, rt::ProjectHeader{.title = "Prova", .desktopId = {}, .iconImages = {}, .startup = nullptr},
                                               [&faces](std::string_view family) { return faces.has(family); });
    REQUIRE(plan.controls[5].font.smallCaps);  // no Copperplate Gothic here: a stand-in in small capitals

    // A colour each must show, in at least that many pixels at 96 dpi: the
    // drawing's dark green, the panel's shadow, a line's own colour (black
    // where the design gives none), the label's letters.
    struct Ink {
        COLORREF colour;
        int pixels;
    };
    const Ink inks[] = {{RGB(0, 128, 0), 1000}, {GetSysColor(COLOR_BTNSHADOW), 60}, {RGB(0, 0, 0), 90},
                        {RGB(128, 128, 128), 90}, {RGB(0, 0, 0), 70}, {RGB(128, 0, 128), 150}};
    // The controls' parent: never shown, so the system draws none of them itself.
    const HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    REQUIRE(parent);
    for (const unsigned dpi : {96u, 192u}) {
        rt::win32::FormControls controls;
        REQUIRE(controls.create(parent, plan, dpi));
        for (std::size_t d = 0; d < std::size(designs); ++d) {
            CAPTURE(std::string(designs[d].name));
            CAPTURE(dpi);
            const rt::PixelRect box = plan.controls[d].rect;
            const int width = rt::win32::scaled(box.width, dpi), height = rt::win32::scaled(box.height, dpi);

            const rt::win32::MemoryDc dc(CreateCompatibleDC(nullptr));
            const rt::win32::Bitmap bitmap(CreateBitmap(width, height, 1, 32, nullptr));
            REQUIRE(dc);
            REQUIRE(bitmap);
            {
                const rt::win32::Selection select(dc.get(), bitmap.get());
                SetBkColor(dc.get(), RGB(1, 2, 3));
                SetTextColor(dc.get(), RGB(4, 5, 6));
                SetBkMode(dc.get(), TRANSPARENT);
                SetTextAlign(dc.get(), TA_TOP | TA_LEFT);
                const DcState before = stateOf(dc.get());

                // As the window would hand it over, for the control's own window.
                DRAWITEMSTRUCT item{};
                item.CtlType = ODT_STATIC;
                item.CtlID = static_cast<UINT>(GetDlgCtrlID(controls[d].hwnd));
                item.itemAction = ODA_DRAWENTIRE;
                item.hwndItem = controls[d].hwnd;
                item.hDC = dc.get();
                item.rcItem = RECT{0, 0, width, height};
                controls.draw(item, dpi);
                CHECK(stateOf(dc.get()) == before);
            }
            CHECK(countPixels(bitmap.get(), width, height, inks[d].colour) >= inks[d].pixels);
        }
    }
    DestroyWindow(parent);
}

TEST_CASE("a slanted line runs between the plan's whole-pixel ends at any DPI, not the twips' fractions")
{
    // 96 twips is 6.4 pixels: the plan rounds each end to a whole pixel
    // first, so at 192 dpi the line starts 2 device pixels into its box, not 2.8.
    const ControlDesign lines[] = {
        {.name = "slanted", .kind = ControlKind::Line, .x1 = 96, .y1 = 96, .x2 = 1000, .y2 = 700},
    };
    const rt::FormDesign design{.name = "Prova", .caption = "Prova", .clientWidth = 1500, .clientHeight = 1500,
                                .controls = lines};
    const rt::WindowPlan plan = rt::planWindow(design, rt::ProjectHeader{.title = "Prova", .desktopId = {},
                                                                         .iconImages = {}, .startup = nullptr},
                                               [](std::string_view) { return false; });
    const rt::ControlPlan& line = plan.controls[0];
    REQUIRE(line.slanted);
    REQUIRE(line.lineFrom == rt::PixelPoint{1, 1});
    const HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    REQUIRE(parent);
    for (const unsigned dpi : {96u, 144u, 192u}) {
        CAPTURE(dpi);
        rt::win32::FormControls controls;
        REQUIRE(controls.create(parent, plan, dpi));
        const int width = rt::win32::scaled(line.rect.width, dpi), height = rt::win32::scaled(line.rect.height, dpi);
        // What the control draws, and a line drawn by hand between the ends
        // the plan gives, each scaled as a whole.
        std::vector<std::uint32_t> drawn, wanted;
        for (const bool byHand : {false, true}) {
            BITMAPINFO info{};
            info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            const rt::win32::Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
            const rt::win32::MemoryDc dc(CreateCompatibleDC(nullptr));
            REQUIRE(bitmap);
            REQUIRE(dc);
            {
                const rt::win32::Selection select(dc.get(), bitmap.get());
                const RECT all{0, 0, width, height};
                if (byHand) {
                    FillRect(dc.get(), &all, GetSysColorBrush(COLOR_BTNFACE));
                    const LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
                    const rt::win32::Pen pen(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT,
                                                          static_cast<DWORD>(rt::win32::scaled(1, dpi)), &brush, 0,
                                                          nullptr));
                    const rt::win32::Selection selectPen(dc.get(), pen.get());
                    MoveToEx(dc.get(), rt::win32::scaled(line.lineFrom.x, dpi), rt::win32::scaled(line.lineFrom.y, dpi),
                             nullptr);
                    LineTo(dc.get(), rt::win32::scaled(line.lineTo.x, dpi), rt::win32::scaled(line.lineTo.y, dpi));
                } else {
                    DRAWITEMSTRUCT item{};
                    item.CtlType = ODT_STATIC;
                    item.CtlID = static_cast<UINT>(GetDlgCtrlID(controls[0].hwnd));
                    item.itemAction = ODA_DRAWENTIRE;
                    item.hwndItem = controls[0].hwnd;
                    item.hDC = dc.get();
                    item.rcItem = all;
                    controls.draw(item, dpi);
                }
                GdiFlush();
            }
            const auto* pixels = static_cast<const std::uint32_t*>(bits);
            (byHand ? wanted : drawn).assign(pixels, pixels + static_cast<std::size_t>(width) * height);
        }
        CHECK(countPixels(drawn, RGB(0, 0, 0)) > 0);
        CHECK(drawn == wanted);
    }
    DestroyWindow(parent);
}

TEST_CASE("a picture box takes the icon's image nearest its device size, the larger of two as near")
{
    // An icon file's directory with 16-, 32- and 48-pixel images of 16 colours,
    // and bytes enough for each image to lie inside the file.
    std::vector<std::uint8_t> ico = {0, 0, 1, 0, 3, 0};
    const std::uint8_t sides[] = {16, 32, 48};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t offset = static_cast<std::uint8_t>(6 + 3 * 16 + i);
        ico.insert(ico.end(), {sides[i], sides[i], 16, 0, 1, 0, 4, 0, 1, 0, 0, 0, offset, 0, 0, 0});
    }
    ico.insert(ico.end(), {0, 0, 0});
    struct Case {
        int wanted, found;
    };
    for (const Case c : {Case{16, 16}, Case{8, 16}, Case{20, 16}, Case{24, 32}, Case{32, 32}, Case{40, 48},
                         Case{64, 48}, Case{300, 48}}) {
        CAPTURE(c.wanted);
        const auto nearest = rt::win32::nearestIconImage(ico, c.wanted);
        REQUIRE(nearest.has_value());
        CHECK(nearest->side == c.found);
    }
    CHECK_FALSE(rt::win32::nearestIconImage(std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}, 32).has_value());
}
