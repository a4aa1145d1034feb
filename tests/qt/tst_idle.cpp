// SPDX-License-Identifier: MIT
// The program waits for the player and does nothing else: no timers, and
// no CPU time while idle.
#include "support/qttestruntime.hpp"
#include "support/qtwindows.hpp"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <unistd.h>

namespace {

// User plus system CPU time of a process, in clock ticks.
long cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which sits in parentheses and may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLong() + fields.value(12).toLong();  // utime, stime
}

}  // namespace

class IdleTest : public QObject {
    Q_OBJECT
private slots:
    void noObjectHoldsATimer();
    void idleProgramTakesNoCpu();
};

void IdleTest::noObjectHoldsATimer()
{
    // Every window open and the picture shown: whatever could run on its own now exists.
    zanfiro::testing::QtTestRuntime runtime;
    runtime.play({7, 7, 7});
    runtime.start();
    zanfiro::testing::press("Form1", "Command1");
    zanfiro::testing::press("Form1", "Command3");
    zanfiro::testing::press("frmAbout", "cmdSysInfo");
    QCOMPARE(zanfiro::testing::visibleWindows("Form2"), 1);
    QVERIFY(!zanfiro::testing::controlOf("Form1", "Image1")->isHidden());
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QVERIFY(dispatcher->registeredTimers(top).isEmpty());
        for (QObject* child : top->findChildren<QObject*>())
            QVERIFY2(dispatcher->registeredTimers(child).isEmpty(), qPrintable(child->objectName()));
    }
}

void IdleTest::idleProgramTakesNoCpu()
{
    QProcess program;
    program.setProgram(QStringLiteral(ZANFIRO_BINARY));
    program.start();
    QVERIFY(program.waitForStarted());
    QTest::qWait(1500);  // start-up done
    const long before = cpuTicks(program.processId());
    QVERIFY(before >= 0);
    QTest::qWait(3000);
    const long after = cpuTicks(program.processId());
    program.kill();
    program.waitForFinished();
    const long hz = sysconf(_SC_CLK_TCK);
    // Flat within scheduler noise: under 2% of the three seconds waited.
    QVERIFY2(after - before <= hz * 3 / 50, qPrintable(QStringLiteral("%1 ticks").arg(after - before)));
}

QTEST_MAIN(IdleTest)
#include "tst_idle.moc"
