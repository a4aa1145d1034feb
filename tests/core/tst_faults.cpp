// Each operation the event procedures use, made to fail in turn: the failure
// is reported once as its run-time error, and the next action works.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "support/testruntime.hpp"
#include "support/windows.hpp"

#include <QLabel>
#include <QtTest>

using namespace zanfiro;
using zanfiro::testing::TestRuntime;
using namespace zanfiro::testing;

class FaultsTest : public QObject {
    Q_OBJECT
private slots:
    void failingOperationIsReportedAndNextActionWorks_data();
    void failingOperationIsReportedAndNextActionWorks();
};

void FaultsTest::failingOperationIsReportedAndNextActionWorks_data()
{
    QTest::addColumn<rt::Operation>("operation");
    QTest::addColumn<QString>("form");     // where the failing action is taken
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("windowAfterRetry");  // the window that must be open after the retry

    QTest::newRow("caption write") << rt::Operation::CaptionWrite << "Form1" << "Command1" << 438 << "Form1";
    QTest::newRow("caption read") << rt::Operation::CaptionRead << "Form1" << "Command1" << 91 << "Form1";
    QTest::newRow("visibility write") << rt::Operation::VisibleWrite << "Form1" << "Command1" << 91 << "Form1";
    QTest::newRow("caption conversion") << rt::Operation::Convert << "Form1" << "Command1"
                                        << rt::err::TypeMismatch << "Form1";
    QTest::newRow("show") << rt::Operation::Show << "Form1" << "Command3" << 5 << "frmAbout";
    QTest::newRow("object creation") << rt::Operation::Create << "frmAbout" << "cmdSysInfo" << 7 << "Form2";
    QTest::newRow("unload") << rt::Operation::Unload << "frmAbout" << "cmdOK" << 364 << "Form1";
}

void FaultsTest::failingOperationIsReportedAndNextActionWorks()
{
    QFETCH(rt::Operation, operation);
    QFETCH(QString, form);
    QFETCH(QString, button);
    QFETCH(int, error);
    QFETCH(QString, windowAfterRetry);

    TestRuntime runtime;
    runtime.play({7, 7, 7, 7, 7, 7});
    runtime.start();
    if (form == "frmAbout")
        press("Form1", "Command3");

    runtime.failOn(operation, operation == rt::Operation::Convert ? 1 : error);
    press(form.toLatin1(), button.toLatin1());
    QCOMPARE(runtime.errors.size(), std::size_t{1});
    QCOMPARE(runtime.errors[0].number, error);
    QCOMPARE(runtime.beeps, 0);  // a spin cut short never beeps

    runtime.clearFaults();
    press(form.toLatin1(), button.toLatin1());
    QCOMPARE(runtime.errors.size(), std::size_t{1});
    QVERIFY(windowOf(windowAfterRetry.toLatin1()));
    if (button == "Command1") {
        QCOMPARE(runtime.beeps, 1);
        QCOMPARE(static_cast<QLabel*>(windowOf("Form1")->findChild<QWidget*>("Label1"))->text(), "7");
    }
    if (button == "cmdOK")
        QCOMPARE(visibleWindows("frmAbout"), 0);
}

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
