// SPDX-License-Identifier: MIT
#include "runtime/qt/fonts.hpp"

#include "runtime/qt/text.hpp"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace rt::qt {

namespace {

// Liberation Sans keeps the metrics the forms were laid out with; the
// usual system sans is wider and would push the long texts out of their labels.
QStringList dialogSans()
{
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
            QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
}

// Sets the first of the families installed here, alone. Given the whole
// list, Qt would ask fontconfig for each listed family's fallbacks when it
// loads the font, a sort of every font on the system, during the first paint.
void setFirstInstalled(QFont& font, const QStringList& installed, const QStringList& families)
{
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            font.setFamily(family);
            return;
        }
    }
    font.setFamilies(families);
}

}  // namespace

QFont resolveFont(const std::optional<FontDesign>& design)
{
    QFont font;
    // families() is a lookup in the list Qt built at start; hasFamily() would
    // also resolve aliases through fontconfig, a third of the start-up time.
    const QStringList installed = QFontDatabase::families();
    if (!design) {
        setFirstInstalled(font, installed, dialogSans());
        font.setPixelSize(kDialogFontPixels);
        return font;
    }

    const QString face = fromUtf8(design->face);
    font.setPixelSize(design->pixelSize);
    font.setBold(design->bold);
    if (installed.contains(face, Qt::CaseInsensitive)) {
        font.setFamily(face);
        return font;
    }

    if (face == QLatin1String("Comic Sans MS")) {
        setFirstInstalled(font, installed, {QStringLiteral("Comic Neue"), QStringLiteral("Comic Sans MS")});
    } else if (face == QLatin1String("Copperplate Gothic Bold")) {
        // The face has capitals only, its lowercase drawn as small capitals.
        setFirstInstalled(font, installed, {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")});
        font.setCapitalization(QFont::SmallCaps);
        font.setStretch(QFont::SemiExpanded);
    } else {
        setFirstInstalled(font, installed, dialogSans());
    }
    return font;
}

}  // namespace rt::qt
