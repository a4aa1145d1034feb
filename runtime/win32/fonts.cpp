// SPDX-License-Identifier: MIT
#include "runtime/win32/fonts.hpp"

#include "runtime/fonts.hpp"
#include "runtime/win32/text.hpp"

#include <string_view>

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

std::wstring resolveFace(const std::optional<FontDesign>& design)
{
    const ScreenDc screen;
    const ResolvedFont resolved = rt::resolveFont(design, [&screen](std::string_view family) {
        return hasOutlineFace(screen.get(), widen(family));
    });
    // None of them: GDI's own mapping chooses a sans.
    return resolved.family.empty() ? std::wstring(L"MS Shell Dlg 2") : widen(resolved.family);
}

Font createFont(const std::optional<FontDesign>& design, unsigned dpi)
{
    LOGFONTW font{};
    // A negative height is the em size, the pixel size the design means.
    const int pixels = design ? design->pixelSize : kDialogFontPixels;
    font.lfHeight = -MulDiv(pixels, static_cast<int>(dpi), 96);
    font.lfWeight = design && design->bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    const std::wstring face = resolveFace(design);
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    return Font(CreateFontIndirectW(&font));
}

}  // namespace rt::win32
