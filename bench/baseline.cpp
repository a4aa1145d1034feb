// SPDX-License-Identifier: MIT
// The least a Qt Widgets program can be: one window holding one label.
// bench/startup.sh measures Zanfiro's start and memory against it.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.setFixedSize(470, 351);  // Zanfiro's main window, so both fill as much
    QLabel label(QStringLiteral("Baseline"), &window);
    label.move(16, 16);
    window.show();
    return QApplication::exec();
}
