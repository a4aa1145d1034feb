// SPDX-License-Identifier: MIT
#include "runtime/win32/controls.hpp"

#include "runtime/metafile.hpp"
#include "runtime/metafiledraw.hpp"
#include "runtime/resources.hpp"
#include "runtime/win32/metafilepainter.hpp"
#include "runtime/win32/resources.hpp"
#include "runtime/win32/text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt::win32 {

namespace {

constexpr int kIconSide = 32;
constexpr int kPanelBorder = 2;  // a sunken panel's two bands, one pixel each at 96 dpi

COLORREF toColorRef(Rgb c) { return RGB(c.r, c.g, c.b); }

void fill(HDC dc, const RECT& r, COLORREF colour)
{
    // ETO_OPAQUE fills with the background colour: no brush to make for each
    // band. The DC is the system's: its colour goes back as it was.
    const COLORREF previous = SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

// The sunken edge of a picture box, as DrawEdge(EDGE_SUNKEN) draws it but with
// each band as wide as a logical pixel at this DPI.
void drawSunkenPanel(HDC dc, RECT r, int band)
{
    const COLORREF outer[] = {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
    const COLORREF inner[] = {GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
    for (const COLORREF* colours : {outer, inner}) {
        fill(dc, RECT{r.left, r.top, r.right - band, r.top + band}, colours[0]);
        fill(dc, RECT{r.left, r.top, r.left + band, r.bottom - band}, colours[0]);
        fill(dc, RECT{r.left, r.bottom - band, r.right, r.bottom}, colours[1]);
        fill(dc, RECT{r.right - band, r.top, r.right, r.bottom - band}, colours[1]);
        InflateRect(&r, -band, -band);
    }
}

PixelRect designBox(const ControlState& s) { return controlRect(*s.design); }

void loadNothing(ControlState&) {}

// --- Labels: static text; the window fills them with the face colour and
// their own text colour (WM_CTLCOLORSTATIC), so they are opaque. GDI has no
// small capitals: a label whose font wants them draws itself.

DWORD labelStyle(const ControlState& s)
{
    if (s.resolvedFont.smallCaps)
        return SS_OWNERDRAW;
    const ControlDesign& c = *s.design;
    DWORD style = SS_NOPREFIX;
    if (c.alignment == Alignment::Center)
        style |= SS_CENTER;
    else if (c.alignment == Alignment::Right)
        style |= SS_RIGHT;
    else
        style |= c.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
    return style;
}

// The label's text on one line in small capitals, as Qt draws them: the
// capitals at full size, the lowercase letters as capitals at the smaller
// size, on one baseline; placed as the static control would place it.
void drawSmallCaps(ControlState& s, const DRAWITEMSTRUCT& item, unsigned)
{
    const HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    fill(dc, r, GetSysColor(COLOR_BTNFACE));
    if (!s.font || !s.smallFont || !item.hwndItem)
        return;
    struct Piece {
        std::wstring text;
        HFONT font;
        int width;
    };
    std::vector<Piece> pieces;
    int total = 0;
    for (const SmallCapsRun& run : smallCapsRuns(narrow(windowText(item.hwndItem)))) {
        Piece piece{widen(run.text), run.small ? s.smallFont.get() : s.font.get(), 0};
        const Selection select(dc, piece.font);
        SIZE size{};
        GetTextExtentPoint32W(dc, piece.text.c_str(), static_cast<int>(piece.text.size()), &size);
        piece.width = size.cx;
        total += size.cx;
        pieces.push_back(std::move(piece));
    }
    TEXTMETRICW metrics{};
    {
        const Selection select(dc, s.font.get());
        GetTextMetricsW(dc, &metrics);
    }
    const ControlDesign& c = *s.design;
    int x = r.left;
    if (c.alignment == Alignment::Center)
        x += (r.right - r.left - total) / 2;
    else if (c.alignment == Alignment::Right)
        x = r.right - total;
    const int baseline = r.top + metrics.tmAscent;
    const COLORREF colour = c.foreColor ? toColorRef(*c.foreColor) : GetSysColor(COLOR_BTNTEXT);
    const COLORREF previousColour = SetTextColor(dc, colour);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const UINT previousAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    for (const Piece& piece : pieces) {
        const Selection select(dc, piece.font);
        ExtTextOutW(dc, x, baseline, ETO_CLIPPED, &r, piece.text.c_str(), static_cast<UINT>(piece.text.size()),
                    nullptr);
        x += piece.width;
    }
    SetTextAlign(dc, previousAlign);
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
}

// --- Buttons: the system's push button. BS_NOTIFY reports focus, so that
// the focused button becomes the one Enter presses.

DWORD buttonStyle(const ControlState& s)
{
    const ControlDesign& c = *s.design;
    return WS_TABSTOP | BS_NOTIFY | (c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

// --- Image boxes: the metafile stretched to the box, drawn from its vectors
// at the device's resolution and kept until the box changes size.

DWORD ownerDrawnStyle(const ControlState&) { return SS_OWNERDRAW; }

void loadPicture(ControlState& s) { s.picture = loadMetafileResource(s.design->picture); }

void drawImage(ControlState& s, const DRAWITEMSTRUCT& item, unsigned)
{
    const RECT& r = item.rcItem;
    const SIZE size{r.right - r.left, r.bottom - r.top};
    if (!s.rendered || size.cx != s.renderedSize.cx || size.cy != s.renderedSize.cy) {
        MemoryDc memory(CreateCompatibleDC(item.hDC));
        Bitmap bitmap(CreateCompatibleBitmap(item.hDC, size.cx, size.cy));
        if (!memory || !bitmap)
            return;
        const Selection select(memory.get(), bitmap.get());
        fill(memory.get(), RECT{0, 0, size.cx, size.cy}, GetSysColor(COLOR_BTNFACE));
        if (s.picture) {
            GdiShapePainter painter(memory.get());
            drawMetafile(painter, *s.picture,
                         RectF{0, 0, static_cast<double>(size.cx), static_cast<double>(size.cy)});
        }
        s.rendered = std::move(bitmap);
        s.renderedSize = size;
    }
    MemoryDc memory(CreateCompatibleDC(item.hDC));
    const Selection select(memory.get(), s.rendered.get());
    BitBlt(item.hDC, r.left, r.top, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
}

// --- Picture boxes: the icon in a sunken frame, the box sized to fit it.

void loadIcon(ControlState& s)
{
    s.icon = loadIcon32(s.design->picture);
    s.iconSide = s.icon ? kIconSide : 0;
}

PixelRect pictureBox(const ControlState& s)
{
    const PixelRect r = controlRect(*s.design);
    const int side = (s.icon ? kIconSide : 0) + 2 * kPanelBorder;
    return {r.x, r.y, side, side};
}

void drawPicture(ControlState& s, const DRAWITEMSTRUCT& item, unsigned dpi)
{
    const int band = scaled(1, dpi);
    fill(item.hDC, item.rcItem, GetSysColor(COLOR_BTNFACE));
    drawSunkenPanel(item.hDC, item.rcItem, band);
    if (s.icon) {
        const int side = scaled(kIconSide, dpi);
        // At another DPI, the image nearest that size rather than the 32-pixel one stretched.
        if (s.iconSide != side) {
            if (Icon nearest = loadNearestIcon(s.design->picture, side)) {
                s.icon = std::move(nearest);
                s.iconSide = side;
            }
        }
        DrawIconEx(item.hDC, item.rcItem.left + 2 * band, item.rcItem.top + 2 * band, s.icon.get(), side, side, 0,
                   nullptr, DI_NORMAL);
    }
}

// --- Lines: a horizontal or vertical line fills exactly the pixels the
// core's rule gives it; a slanted one is drawn across its box.

PixelRect lineArea(const ControlState& s) { return lineBox(*s.design); }

void drawLine(ControlState& s, const DRAWITEMSTRUCT& item, unsigned dpi)
{
    const ControlDesign& c = *s.design;
    const COLORREF colour = c.foreColor ? toColorRef(*c.foreColor) : RGB(0, 0, 0);
    if (lineRect(c)) {
        fill(item.hDC, item.rcItem, colour);
        return;
    }
    fill(item.hDC, item.rcItem, GetSysColor(COLOR_BTNFACE));
    const PixelRect box = lineBox(c);
    const auto at = [&](int twipsX, int twipsY) {
        return POINT{static_cast<LONG>(std::lround((toPixels(twipsX) - box.x) * dpi / 96.0)),
                     static_cast<LONG>(std::lround((toPixels(twipsY) - box.y) * dpi / 96.0))};
    };
    Pen pen(CreatePen(PS_SOLID, scaled(c.lineWidth < 1 ? 1 : c.lineWidth, dpi), colour));
    const Selection select(item.hDC, pen.get());
    const POINT a = at(c.x1, c.y1), b = at(c.x2, c.y2);
    MoveToEx(item.hDC, a.x, a.y, nullptr);
    LineTo(item.hDC, b.x, b.y);
}

constexpr std::array kWin32Kinds{
    Win32ControlKind{ControlKind::Image, L"STATIC", &ownerDrawnStyle, &loadPicture, &designBox, &drawImage},
    Win32ControlKind{ControlKind::PictureBox, L"STATIC", &ownerDrawnStyle, &loadIcon, &pictureBox, &drawPicture},
    Win32ControlKind{ControlKind::Line, L"STATIC", &ownerDrawnStyle, &loadNothing, &lineArea, &drawLine},
    Win32ControlKind{ControlKind::Label, L"STATIC", &labelStyle, &loadNothing, &designBox, &drawSmallCaps},
    Win32ControlKind{ControlKind::CommandButton, L"BUTTON", &buttonStyle, &loadNothing, &designBox, nullptr},
};

}  // namespace

const Win32ControlKind& win32Kind(ControlKind kind)
{
    for (const Win32ControlKind& k : kWin32Kinds)
        if (k.kind == kind)
            return k;
    throw std::invalid_argument("no window for control kind " + std::to_string(static_cast<int>(kind)));
}

}  // namespace rt::win32
