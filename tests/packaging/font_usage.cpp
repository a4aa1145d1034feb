// SPDX-License-Identifier: MIT
// Prints the faces the windows are drawn with, as Qt resolved them on this
// system: one line per face, "family<TAB>style<TAB>where<TAB>checksum".
// check_deb.py finds the file each comes from and asks dpkg which package must
// be installed. The checksum is the face's own record of its whole file (the
// "head" table's checkSumAdjustment, 8 hex digits; "-" where the face has no
// such table): two files of one family and style, as fonts-liberation and
// fonts-liberation2 both have, tell apart by it.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "support/qttestruntime.hpp"
#include "support/qtwindows.hpp"

#include <QApplication>
#include <QFontInfo>
#include <QRawFont>
#include <QWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

namespace {

// The file's checksum as the face records it: at byte 8 of its "head" table.
QString fileChecksum(const QFont& font)
{
    const QByteArray head = QRawFont::fromFont(font).fontTable("head");
    if (head.size() < 12)
        return QStringLiteral("-");
    return QString::fromLatin1(head.mid(8, 4).toHex());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zanfiro::testing::QtTestRuntime runtime;
    struct Use {
        QString where;  // the first control drawn with it
        QString checksum;
    };
    std::map<std::pair<QString, QString>, Use> faces;  // by (family, style)

    std::unique_ptr<rt::Form> forms[] = {std::make_unique<zanfiro::Form1>(),
                                         std::make_unique<zanfiro::frmAbout>(),
                                         std::make_unique<zanfiro::Form2>()};
    for (const auto& form : forms) {
        form->load();
        QWidget* window = zanfiro::testing::formWidget(std::string(form->design().name).c_str());
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (const QWidget* w : widgets) {
            // The design's fonts; a widget without one of its own draws no text
            // or inherits one counted already.
            if (!w->testAttribute(Qt::WA_SetFont))
                continue;
            const QFontInfo info(w->font());
            faces.try_emplace({info.family(), info.styleName()},
                              Use{window->objectName() + '.' + w->objectName(), fileChecksum(w->font())});
        }
    }
    for (const auto& [face, use] : faces)
        std::printf("%s\t%s\t%s\t%s\n", qPrintable(face.first), qPrintable(face.second), qPrintable(use.where),
                    qPrintable(use.checksum));
    return faces.empty() ? 1 : 0;
}
