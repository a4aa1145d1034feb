// SPDX-License-Identifier: MIT
#include "runtime/qt/fonts.hpp"

#include "runtime/fonts.hpp"
#include "runtime/qt/text.hpp"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace rt::qt {

QFont resolveFont(const std::optional<FontDesign>& design)
{
    // families() is a lookup in the list Qt built at start; hasFamily() would
    // also resolve aliases through fontconfig, a third of the start-up time.
    const QStringList installed = QFontDatabase::families();
    const ResolvedFont resolved = rt::resolveFont(design, [&installed](std::string_view family) {
        return installed.contains(fromUtf8(family), Qt::CaseInsensitive);
    });
    QFont font;
    // One family, alone: given a list, Qt would ask fontconfig for each listed
    // family's fallbacks when it loads the font, a sort of every font on the
    // system, during the first paint.
    font.setFamily(resolved.family.empty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                                           : fromUtf8(resolved.family));
    font.setPixelSize(resolved.pixelSize);
    font.setBold(resolved.bold);
    if (resolved.smallCaps)
        font.setCapitalization(QFont::SmallCaps);
    if (resolved.stretch != 100)
        font.setStretch(resolved.stretch);
    return font;
}

}  // namespace rt::qt
