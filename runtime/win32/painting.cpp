// SPDX-License-Identifier: MIT
#include "runtime/win32/painting.hpp"

#include "runtime/metafiledraw.hpp"
#include "runtime/win32/dpi.hpp"
#include "runtime/win32/fonts.hpp"
#include "runtime/win32/metafilepainter.hpp"
#include "runtime/win32/resources.hpp"
#include "runtime/win32/text.hpp"

#include <cmath>
#include <cstddef>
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

namespace {

// A stretch of a line's text in one font: a word, or the blanks after it.
struct Piece {
    std::wstring text;
    HFONT font;
    std::vector<double> advances;  // of each unit, unhinted
    double width = 0;
};

// A word and the blanks that follow it: a line may break after the blanks.
struct Word {
    std::vector<Piece> pieces;
    double inkWidth = 0;    // up to the end of the word
    double blankWidth = 0;  // of the blanks after it
};

// The caption's words, each run of it in its own font: small capitals come
// as runs of two fonts, any other text as one run.
std::vector<Word> wordsOf(HDC dc, const ControlState& s)
{
    std::vector<std::pair<std::wstring, HFONT>> runs;
    if (s.caption.runs.empty())
        runs.emplace_back(widen(s.caption.shown), s.font.get());
    for (const SmallCapsRun& run : s.caption.runs)
        runs.emplace_back(widen(run.text), run.small ? s.smallFont.get() : s.font.get());
    std::vector<Word> words(1);
    bool afterBlanks = false;
    for (const auto& [text, font] : runs) {
        const Selection select(dc, font);
        // Measured once per run: each measuring makes the font at its design size.
        const std::vector<double> advances = designAdvances(dc, text);
        std::size_t at = 0;
        while (at < text.size()) {
            const bool blank = text[at] == L' ';
            std::size_t end = at;
            while (end < text.size() && (text[end] == L' ') == blank)
                ++end;
            // A word after blanks starts a new word.
            if (!blank && afterBlanks)
                words.emplace_back();
            afterBlanks = blank;
            Piece piece{text.substr(at, end - at), font, {}, 0};
            piece.advances.assign(advances.begin() + static_cast<std::ptrdiff_t>(at),
                                  advances.begin() + static_cast<std::ptrdiff_t>(end));
            for (const double advance : piece.advances)
                piece.width += advance;
            (blank ? words.back().blankWidth : words.back().inkWidth) += piece.width;
            words.back().pieces.push_back(std::move(piece));
            at = end;
        }
    }
    return words;
}

// Draws a piece with its glyphs where their unhinted advances put them,
// from x, each at the nearest whole pixel.
void drawPiece(HDC dc, const Piece& piece, double x, int baseline, const RECT& clip)
{
    std::vector<INT> steps(piece.text.size());
    double end = x;
    long at = std::lround(x);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        end += piece.advances[i];
        const long next = std::lround(end);
        steps[i] = static_cast<INT>(next - at);
        at = next;
    }
    const Selection select(dc, piece.font);
    ExtTextOutW(dc, static_cast<int>(std::lround(x)), baseline, ETO_CLIPPED, &clip, piece.text.c_str(),
                static_cast<UINT>(piece.text.size()), steps.data());
}

}  // namespace

void drawText(ControlState& s, const DRAWITEMSTRUCT& item, unsigned)
{
    const HDC dc = item.hDC;
    const RECT& box = item.rcItem;
    fill(dc, box, GetSysColor(COLOR_BTNFACE));
    if (!s.font || (!s.caption.runs.empty() && !s.smallFont))
        return;
    const ControlPlan& plan = *s.plan;
    RECT r = box;
    LineMetrics metrics;
    {
        const Selection select(dc, s.font.get());
        metrics = lineMetrics(dc);
        SIZE x{};
        GetTextExtentPoint32W(dc, L"x", 1, &x);
        const int inset = x.cx / 2;
        r.top += plan.inset.top ? inset : 0;
        r.left += plan.inset.left ? inset : 0;
        r.right -= plan.inset.right ? inset : 0;
    }
    // Words fill a line up to the box's width when the text wraps; a line
    // that breaks ends with the blanks before the break, which take no room.
    const std::vector<Word> words = wordsOf(dc, s);
    const int width = r.right - r.left;
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // [first, last) word
    double used = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (plan.wordWrap && !lines.empty() && i > lines.back().first && used + words[i].inkWidth > width) {
            lines.back().second = i;
            lines.emplace_back(i, i);
            used = 0;
        }
        if (lines.empty())
            lines.emplace_back(0, 0);
        used += words[i].inkWidth + words[i].blankWidth;
    }
    if (!lines.empty())
        lines.back().second = words.size();

    const COLORREF previousColour = SetTextColor(dc, toColorRef(plan.foreground));
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const UINT previousAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    // Lines the font's ascent and descent apart, the first one's top at the
    // text's top; an unwrapped line keeps its trailing blanks, a wrapped one
    // is aligned without them.
    int top = r.top;
    for (const auto& [first, last] : lines) {
        if (top >= box.bottom)
            break;
        double advance = 0;
        for (std::size_t i = first; i < last; ++i)
            advance += words[i].inkWidth + words[i].blankWidth;
        if (plan.wordWrap && last > first)
            advance -= words[last - 1].blankWidth;
        double x = r.left;
        if (plan.alignment == Alignment::Center)
            x += (width - advance) / 2;
        else if (plan.alignment == Alignment::Right)
            x = r.right - advance;
        const int baseline = top + metrics.baseline;
        for (std::size_t i = first; i < last; ++i) {
            for (const Piece& piece : words[i].pieces) {
                drawPiece(dc, piece, x, baseline, box);
                x += piece.width;
            }
        }
        top += metrics.ascent + metrics.descent;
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
