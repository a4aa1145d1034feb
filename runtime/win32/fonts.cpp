// SPDX-License-Identifier: MIT
#include "runtime/win32/fonts.hpp"

#include "runtime/win32/text.hpp"

#include <initializer_list>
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

std::wstring firstPresent(std::initializer_list<std::wstring_view> faces)
{
    const ScreenDc screen;
    for (const std::wstring_view face : faces)
        if (hasOutlineFace(screen.get(), face))
            return std::wstring(face);
    // Let GDI's own mapping choose a sans.
    return L"MS Shell Dlg 2";
}

// Microsoft Sans Serif is the outline version of MS Sans Serif; Arial and
// Liberation Sans share its widths closely enough for the forms' texts.
std::wstring dialogSans()
{
    return firstPresent({L"Microsoft Sans Serif", L"MS Sans Serif", L"Arial", L"Liberation Sans", L"Tahoma"});
}

}  // namespace

std::wstring resolveFace(const std::optional<FontDesign>& design)
{
    if (!design)
        return dialogSans();
    const std::wstring face = widen(design->face);
    if (face == L"Comic Sans MS")
        return firstPresent({L"Comic Sans MS", L"Comic Neue", L"Liberation Sans", L"Arial"});
    // A face of capitals only, its lowercase drawn as small capitals: GDI has
    // no small capitals, so a wide serif keeps the word's width.
    if (face == L"Copperplate Gothic Bold")
        return firstPresent({L"Copperplate Gothic Bold", L"Georgia", L"DejaVu Serif", L"Times New Roman",
                             L"Liberation Serif"});
    if (face == L"MS Sans Serif")
        return dialogSans();
    const ScreenDc screen;
    return hasOutlineFace(screen.get(), face) ? face : dialogSans();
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
