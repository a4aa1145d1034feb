// SPDX-License-Identifier: MIT
#include "runtime/qt/fonts.hpp"

#include "runtime/qt/text.hpp"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace rt::qt {

QStringList installedFamilies()
{
    // families() is a lookup in the list Qt built at start; hasFamily() would
    // also resolve aliases through fontconfig, a third of the start-up time.
    return QFontDatabase::families();
}

bool hasFamily(const QStringList& installed, std::string_view family)
{
    return installed.contains(fromUtf8(family), Qt::CaseInsensitive);
}

QFont toQFont(const FontPlan& plan)
{
    QFont font;
    // One family, alone: given a list, Qt would ask fontconfig for each listed
    // family's fallbacks when it loads the font, a sort of every font on the
    // system, during the first paint.
    font.setFamily(plan.family.empty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                                       : fromUtf8(plan.family));
    font.setPixelSize(plan.pixelSize);
    font.setBold(plan.bold);
    if (plan.stretch != 100)
        font.setStretch(plan.stretch);
    return font;
}

QFont smallCapsFont(const FontPlan& plan)
{
    QFont font = toQFont(plan);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(plan.pixelSize * plan.smallCapsScale))));
    return font;
}

}  // namespace rt::qt
