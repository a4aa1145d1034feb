// SPDX-License-Identifier: MIT
#include "runtime/win32/fonts.hpp"

#include "runtime/win32/text.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace rt::win32 {

namespace {

int CALLBACK noteOutlineFace(const LOGFONTW*, const TEXTMETRICW*, DWORD fontType, LPARAM found)
{
    if (fontType & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE) || !(fontType & RASTER_FONTTYPE)) {
        *reinterpret_cast<bool*>(found) = true;
        return 0;  // enough
    }
    return 1;
}

bool hasOutlineFace(HDC dc, std::wstring_view face)
{
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    if (face.empty() || face.size() >= LF_FACESIZE)
        return false;
    face.copy(query.lfFaceName, face.size());
    bool found = false;
    EnumFontFamiliesExW(dc, &query, &noteOutlineFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

}  // namespace

bool InstalledFaces::has(std::string_view family)
{
    // GDI compares face names without regard to case, and so does the cache.
    const std::string key = lowerAscii(family);
    for (const auto& [name, found] : m_known)
        if (name == key)
            return found;
    if (!m_screen)
        m_screen.emplace();
    const bool found = hasOutlineFace(m_screen->get(), widen(family));
    m_known.emplace_back(key, found);
    return found;
}

Font createFont(const FontPlan& plan, unsigned dpi, double scale)
{
    LOGFONTW font{};
    // A negative height is the em size, the pixel size the plan means.
    font.lfHeight = -static_cast<LONG>(std::lround(plan.pixelSize * scale * dpi / 96.0));
    font.lfWeight = plan.bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    // No family: the system's own sans, through GDI's mapping of the dialog face.
    const std::wstring face = plan.family.empty() ? std::wstring(L"MS Shell Dlg 2") : widen(plan.family);
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    Font made(CreateFontIndirectW(&font));
    if (plan.stretch == 100 || !made)
        return made;
    // GDI stretches through the average character width: the font's own, times the stretch.
    const ScreenDc screen;
    TEXTMETRICW metrics{};
    {
        const Selection select(screen.get(), made.get());
        if (!GetTextMetricsW(screen.get(), &metrics) || metrics.tmAveCharWidth <= 0)
            return made;
    }
    font.lfWidth = static_cast<LONG>(std::lround(metrics.tmAveCharWidth * plan.stretch / 100.0));
    Font stretched(CreateFontIndirectW(&font));
    return stretched ? std::move(stretched) : std::move(made);
}

}  // namespace rt::win32
