// SPDX-License-Identifier: MIT
// The backend starts its start-up helpers only where Qt will open a display,
// and must tell so before Qt starts, from what Qt itself reads.
#include "runtime/qt/backend.hpp"

#include <QByteArray>
#include <QList>
#include <QtTest>

#include <vector>

class TestWindowSystem : public QObject {
    Q_OBJECT

private slots:
    // The rows say how the platform is chosen: only the first entry of a ';' list counts, options
    // after ':' are ignored, a "-platform" or "--platform" argument overrides the environment, the
    // last such argument wins, and a "-platform" with no value leaves the environment in force.
    void decidesAsQtPicks_data()
    {
        QTest::addColumn<QByteArray>("environment");  // QT_QPA_PLATFORM; empty: unset
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<bool>("display");

        QTest::newRow("the session's choice") << QByteArray() << QList<QByteArray>{} << true;
        QTest::newRow("xcb") << QByteArray("xcb") << QList<QByteArray>{} << true;
        QTest::newRow("wayland") << QByteArray("wayland") << QList<QByteArray>{} << true;
        QTest::newRow("wayland-egl") << QByteArray("wayland-egl") << QList<QByteArray>{} << true;
        QTest::newRow("with options") << QByteArray("xcb:nograb") << QList<QByteArray>{} << true;
        QTest::newRow("offscreen") << QByteArray("offscreen") << QList<QByteArray>{} << false;
        QTest::newRow("offscreen with options") << QByteArray("offscreen:fontconfig") << QList<QByteArray>{} << false;
        QTest::newRow("minimal") << QByteArray("minimal") << QList<QByteArray>{} << false;
        QTest::newRow("list, display first") << QByteArray("wayland;xcb") << QList<QByteArray>{} << true;
        QTest::newRow("list, offscreen first") << QByteArray("offscreen;xcb") << QList<QByteArray>{} << false;
        QTest::newRow("argument over environment")
            << QByteArray("offscreen") << QList<QByteArray>{"-platform", "xcb"} << true;
        QTest::newRow("argument offscreen")
            << QByteArray("xcb") << QList<QByteArray>{"-platform", "offscreen"} << false;
        QTest::newRow("double dash") << QByteArray() << QList<QByteArray>{"--platform", "offscreen"} << false;
        QTest::newRow("the last argument wins")
            << QByteArray() << QList<QByteArray>{"-platform", "offscreen", "-platform", "wayland"} << true;
        QTest::newRow("argument without a value")
            << QByteArray("offscreen") << QList<QByteArray>{"-platform"} << false;
    }

    void decidesAsQtPicks()
    {
        QFETCH(QByteArray, environment);
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(bool, display);

        // The previous value is saved and put back after the call, so that one row's setting does
        // not reach the next row.
        const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
        if (environment.isEmpty())
            qunsetenv("QT_QPA_PLATFORM");
        else
            qputenv("QT_QPA_PLATFORM", environment);
        // argv is built the way main receives it: the program name first and a null pointer at the
        // end, which is why the count passed is size minus one.
        QByteArray program("zanfiro");
        std::vector<char*> argv{program.data()};
        // The arguments are taken by non-const reference because data() must yield a writable
        // char* for argv.
        for (QByteArray& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const bool opens = rt::qt::opensWindowSystem(static_cast<int>(argv.size()) - 1, argv.data());
        qputenv("QT_QPA_PLATFORM", saved);
        QCOMPARE(opens, display);
    }
};

QTEST_APPLESS_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
