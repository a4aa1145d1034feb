// SPDX-License-Identifier: MIT
#include "runtime/win32/fonts.hpp"

#include "runtime/win32/text.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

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

constexpr DWORD tableTag(const char (&name)[5])
{
    return static_cast<DWORD>(static_cast<unsigned char>(name[0])) |
           static_cast<DWORD>(static_cast<unsigned char>(name[1])) << 8 |
           static_cast<DWORD>(static_cast<unsigned char>(name[2])) << 16 |
           static_cast<DWORD>(static_cast<unsigned char>(name[3])) << 24;
}

// A big-endian 16-bit field of a font table, read whole from the face.
std::optional<int> tableField(HDC dc, DWORD table, DWORD offset, bool isSigned)
{
    unsigned char bytes[2];
    if (GetFontData(dc, table, offset, bytes, sizeof bytes) != sizeof bytes)
        return std::nullopt;
    const int value = bytes[0] << 8 | bytes[1];
    return isSigned && value >= 0x8000 ? value - 0x10000 : value;
}

}  // namespace

LineMetrics lineMetrics(HDC dc)
{
    TEXTMETRICW gdi{};
    GetTextMetricsW(dc, &gdi);
    const LineMetrics fallback{gdi.tmAscent, gdi.tmAscent, gdi.tmDescent};
    // unitsPerEm at 18 in 'head'; ascender and descender at 4 and 6 in
    // 'hhea'; fsSelection at 62, its bit 7 USE_TYPO_METRICS, and the
    // typographic ascender and descender at 68 and 70 in 'OS/2'.
    const std::optional<int> em = tableField(dc, tableTag("head"), 18, false);
    std::optional<int> ascent = tableField(dc, tableTag("hhea"), 4, true);
    std::optional<int> descent = tableField(dc, tableTag("hhea"), 6, true);
    if (const std::optional<int> selection = tableField(dc, tableTag("OS/2"), 62, false);
        selection && (*selection & 0x80)) {
        ascent = tableField(dc, tableTag("OS/2"), 68, true);
        descent = tableField(dc, tableTag("OS/2"), 70, true);
    }
    if (!em || *em <= 0 || !ascent || !descent || *ascent - *descent <= 0)
        return fallback;
    // The em in device pixels: the height the font was made with (GDI rounds
    // its internal leading apart from its height, so they may not give it).
    LOGFONTW made{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof made, &made);
    const double pixels = made.lfHeight < 0 ? -made.lfHeight : gdi.tmHeight - gdi.tmInternalLeading;
    const double above = *ascent * pixels / *em, below = -*descent * pixels / *em;
    return LineMetrics{static_cast<int>(std::lround(above)), static_cast<int>(std::ceil(above - 1e-9)),
                       static_cast<int>(std::ceil(below - 1e-9))};
}

std::vector<double> designAdvances(HDC dc, std::wstring_view text)
{
    const auto extents = [&](std::vector<double>& out) {
        std::vector<int> ends(text.size());
        SIZE size{};
        if (!text.empty() && !GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr,
                                                    ends.data(), &size))
            return false;
        for (std::size_t i = 0; i < ends.size(); ++i)
            out[i] = ends[i] - (i ? ends[i - 1] : 0);
        return true;
    };
    std::vector<double> advances(text.size());
    LOGFONTW font{};
    const HFONT current = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    const std::optional<int> em = tableField(dc, tableTag("head"), 18, false);
    if (em && *em > 0 && GetObjectW(current, sizeof font, &font) == sizeof font && font.lfHeight < 0) {
        const double scale = -static_cast<double>(font.lfHeight) / *em;
        font.lfWidth = static_cast<LONG>(std::lround(font.lfWidth / scale));
        font.lfHeight = -*em;
        if (const Font large{CreateFontIndirectW(&font)}) {
            const Selection select(dc, large.get());
            if (extents(advances)) {
                for (double& advance : advances)
                    advance *= scale;
                return advances;
            }
        }
    }
    extents(advances);
    return advances;
}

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
