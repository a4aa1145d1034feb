// SPDX-License-Identifier: MIT
// Prints the faces the windows are drawn with, as Qt resolved them on this
// system: one line per face, "family<TAB>style<TAB>where". check_deb.py finds
// the file each comes from and asks dpkg which package must be installed.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "support/qttestruntime.hpp"
#include "support/qtwindows.hpp"

#include <QApplication>
#include <QFontInfo>
#include <QWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zanfiro::testing::QtTestRuntime runtime;
    std::map<std::pair<QString, QString>, QString> faces;  // (family, style) -> first user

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
                              window->objectName() + '.' + w->objectName());
        }
    }
    for (const auto& [face, where] : faces)
        std::printf("%s\t%s\t%s\n", qPrintable(face.first), qPrintable(face.second), qPrintable(where));
    return faces.empty() ? 1 : 0;
}
