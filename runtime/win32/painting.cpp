// SPDX-License-Identifier: MIT
#include "runtime/win32/painting.hpp"

#include "runtime/metafiledraw.hpp"
#include "runtime/win32/dpi.hpp"
#include "runtime/win32/metafilepainter.hpp"
#include "runtime/win32/resources.hpp"
#include "runtime/win32/text.hpp"

#include <string>
#include <utility>
#include <vector>

namespace rt::win32 {

namespace {

COLORREF toColorRef(Rgb c) { return RGB(c.r, c.g, c.b); }

void fill(HDC dc, const RECT& r, COLORREF colour)
{
    // ETO_OPAQUE fills with the background colour: no brush to make for each
    // band. The DC is the system's: its colour goes back as it was.
    const COLORREF previous = SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

// A sunken panel as DrawEdge(EDGE_SUNKEN) draws it, but with each of its two
// bands as wide as a logical pixel at this DPI.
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

}  // namespace

void drawSmallCaps(ControlState& s, const DRAWITEMSTRUCT& item, unsigned)
{
    const HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    fill(dc, r, GetSysColor(COLOR_BTNFACE));
    if (!s.font || !s.smallFont)
        return;
    struct Piece {
        std::wstring text;
        HFONT font;
        int width;
    };
    std::vector<Piece> pieces;
    int total = 0;
    for (const SmallCapsRun& run : s.caption.runs) {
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
    const ControlPlan& plan = *s.plan;
    int x = r.left;
    if (plan.alignment == Alignment::Center)
        x += (r.right - r.left - total) / 2;
    else if (plan.alignment == Alignment::Right)
        x = r.right - total;
    const int baseline = r.top + metrics.tmAscent;
    const COLORREF previousColour = SetTextColor(dc, toColorRef(plan.foreground));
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

void drawPicture(ControlState& s, const DRAWITEMSTRUCT& item, unsigned)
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

void drawIcon(ControlState& s, const DRAWITEMSTRUCT& item, unsigned dpi)
{
    // The frame's kSunkenFramePixels are two bands of a logical pixel each.
    const int band = scaled(1, dpi);
    fill(item.hDC, item.rcItem, GetSysColor(COLOR_BTNFACE));
    drawSunkenPanel(item.hDC, item.rcItem, band);
    if (!s.icon)
        return;
    const int side = scaled(kIconPixels, dpi);
    // At another DPI, the image nearest that size rather than the plan's one stretched.
    if (s.iconSide != side) {
        if (Icon nearest = loadNearestIcon(s.plan->icon.resource, side)) {
            s.icon = std::move(nearest);
            s.iconSide = side;
        }
    }
    DrawIconEx(item.hDC, item.rcItem.left + 2 * band, item.rcItem.top + 2 * band, s.icon.get(), side, side, 0,
               nullptr, DI_NORMAL);
}

void drawLine(ControlState& s, const DRAWITEMSTRUCT& item, unsigned dpi)
{
    const ControlPlan& plan = *s.plan;
    const COLORREF colour = toColorRef(plan.foreground);
    if (!plan.slanted) {
        fill(item.hDC, item.rcItem, colour);
        return;
    }
    fill(item.hDC, item.rcItem, GetSysColor(COLOR_BTNFACE));
    // Flat ends, as the plan's ends are where the line stops.
    const LOGBRUSH brush{BS_SOLID, colour, 0};
    Pen pen(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, static_cast<DWORD>(scaled(plan.lineWidth, dpi)),
                         &brush, 0, nullptr));
    const Selection select(item.hDC, pen.get());
    const auto at = [&](PixelPoint p) {
        return POINT{item.rcItem.left + scaled(p.x, dpi), item.rcItem.top + scaled(p.y, dpi)};
    };
    const POINT from = at(plan.lineFrom), to = at(plan.lineTo);
    MoveToEx(item.hDC, from.x, from.y, nullptr);
    LineTo(item.hDC, to.x, to.y);
}

}  // namespace rt::win32
