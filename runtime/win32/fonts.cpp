// SPDX-License-Identifier: MIT
#include "runtime/win32/fonts.hpp"

#include "runtime/fonts.hpp"
#include "runtime/win32/text.hpp"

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
    if (face.size() >= LF_FACESIZE)
        return false;
    face.copy(query.lfFaceName, face.size());
    bool found = false;
    EnumFontFamiliesExW(dc, &query, &noteOutlineFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

bool InstalledFaces::has(std::string_view family)
{
    for (const auto& [name, found] : m_known)
        if (name == family)
            return found;
    if (!m_screen)
        m_screen.emplace();
    const bool found = hasOutlineFace(m_screen->get(), widen(family));
    m_known.emplace_back(family, found);
    return found;
}

ResolvedFont resolveDesignFont(const std::optional<FontDesign>& design, InstalledFaces& faces)
{
    return rt::resolveFont(design, [&faces](std::string_view family) { return faces.has(family); });
}

Font createFont(const ResolvedFont& resolved, unsigned dpi, double scale)
{
    LOGFONTW font{};
    // A negative height is the em size, the pixel size the design means.
    font.lfHeight = -static_cast<LONG>(std::lround(resolved.pixelSize * scale * dpi / 96.0));
    font.lfWeight = resolved.bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    // None of the table's families: GDI's own mapping chooses a sans.
    const std::wstring face = resolved.family.empty() ? std::wstring(L"MS Shell Dlg 2") : widen(resolved.family);
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    Font made(CreateFontIndirectW(&font));
    if (resolved.stretch == 100 || !made)
        return made;
    // GDI stretches through the average character width: the font's own, times the stretch.
    const ScreenDc screen;
    TEXTMETRICW metrics{};
    {
        const Selection select(screen.get(), made.get());
        if (!GetTextMetricsW(screen.get(), &metrics) || metrics.tmAveCharWidth <= 0)
            return made;
    }
    font.lfWidth = static_cast<LONG>(std::lround(metrics.tmAveCharWidth * resolved.stretch / 100.0));
    Font stretched(CreateFontIndirectW(&font));
    return stretched ? std::move(stretched) : std::move(made);
}

}  // namespace rt::win32
