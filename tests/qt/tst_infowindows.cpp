// SPDX-License-Identifier: MIT
// The instructions and system-information windows: how each opens and
// closes, that there is never a second one, and that they live apart.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "support/qttestruntime.hpp"
#include "support/qtwindows.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace zanfiro;
using zanfiro::testing::QtTestRuntime;
using namespace zanfiro::testing;

namespace {

// Every test reaches the instructions window through this press on the main window's Command3, the
// way the player opens it, so the button's handler is part of what is tested.
void openAbout()
{
    press("Form1", "Command3");
}

// System Info can only be reached from the instructions window, so that window is opened first;
// the press on frmAbout needs it visible.
void openSysInfo()
{
    openAbout();
    press("frmAbout", "cmdSysInfo");
}

// Acts on a visible window of the form, first made active as a click on its
// title bar would.
void act(const char* form, Action action, const char* button)
{
    QWidget* window = windowOf(form);
    // On failure QVERIFY records it and returns from this helper only; the calling test then
    // carries on.
    QVERIFY(window);
    // Key actions go to the active window, so without activating and waiting here, Enter or Esc
    // could land in whichever window last had focus.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Qualified so the call goes to the support overload that takes the window itself, not back to
    // this helper.
    zanfiro::testing::act(window, action, button);
}

}  // namespace

// Needed so Action can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Action)

class InfoWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void actionOpensOrClosesWindows_data();
    void actionOpensOrClosesWindows();
    void repeatedOpeningLeavesOneWindow();
    void aboutOpensAtItsPlaceWithFocusOnOK();
    void reopeningRebuildsFromTheDesign();
    void aWindowShownAgainFocusesItsLastControl();
    void windowsAreIndependentAndMainStaysUsable();
    void chiudiClosesEveryWindowWithStatusZero();
    void closingMainFromFrameLeavesOthersUntilLastCloses();
    void failingShowIsReportedAndNextPressWorks();
    void defaultAndCancelKeysPassOverAHiddenButton();
    void keysOnTheIconPressOK_data();
    void keysOnTheIconPressOK();

private:
    // Made in init and destroyed in cleanup, so each test function starts from its own runtime and
    // its own windows.
    std::unique_ptr<QtTestRuntime> m_runtime;
};

void InfoWindowsTest::init()
{
    m_runtime = std::make_unique<QtTestRuntime>();
    m_runtime->start();
    // Every test starts by pressing buttons on Form1, so the main window must be exposed before
    // the first press.
    QVERIFY(QTest::qWaitForWindowExposed(windowOf("Form1")));
}

void InfoWindowsTest::cleanup()
{
    // QtTest calls cleanup after each test function, including ones that failed, so a broken test
    // still tears its windows down.
    m_runtime.reset();
}

void InfoWindowsTest::actionOpensOrClosesWindows_data()
{
    QTest::addColumn<bool>("sysInfoFirst");  // open System Info before acting
    QTest::addColumn<QString>("form");       // the window acted on
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("button");
    // Expected counts of visible windows afterwards; for example, the Esc row for System Info
    // expects 1 and 1 because Esc leaves both windows open.
    QTest::addColumn<int>("aboutAfter");
    QTest::addColumn<int>("sysInfoAfter");

    QTest::newRow("OK clicked") << false << "frmAbout" << Action::Click << "cmdOK" << 0 << 0;
    QTest::newRow("Enter on instructions") << false << "frmAbout" << Action::Enter << "" << 0 << 0;
    QTest::newRow("Space on OK") << false << "frmAbout" << Action::Space << "" << 0 << 0;
    QTest::newRow("Esc on instructions") << false << "frmAbout" << Action::Escape << "" << 0 << 0;
    QTest::newRow("close box of instructions") << false << "frmAbout" << Action::CloseBox << "" << 0 << 0;
    QTest::newRow("System Info clicked") << false << "frmAbout" << Action::Click << "cmdSysInfo" << 1 << 1;
    QTest::newRow("Alt+S") << false << "frmAbout" << Action::AltS << "" << 1 << 1;
    QTest::newRow("Prego clicked") << true << "Form2" << Action::Click << "Prego" << 1 << 0;
    QTest::newRow("Enter on Prego") << true << "Form2" << Action::Enter << "" << 1 << 0;
    QTest::newRow("Space on Prego") << true << "Form2" << Action::Space << "" << 1 << 0;
    QTest::newRow("Esc on System Info does nothing") << true << "Form2" << Action::Escape << "" << 1 << 1;
    QTest::newRow("close box of System Info") << true << "Form2" << Action::CloseBox << "" << 1 << 0;
    QTest::newRow("Esc on instructions leaves System Info") << true << "frmAbout" << Action::Escape << "" << 0 << 1;
}

void InfoWindowsTest::actionOpensOrClosesWindows()
{
    QFETCH(bool, sysInfoFirst);
    QFETCH(QString, form);
    QFETCH(Action, action);
    QFETCH(QString, button);
    QFETCH(int, aboutAfter);
    QFETCH(int, sysInfoAfter);

    if (sysInfoFirst)
        openSysInfo();
    else
        openAbout();
    // The QByteArray temporaries live until the end of this full expression, so the char pointers
    // stay valid during the call.
    act(form.toLatin1().constData(), action, button.toLatin1().constData());

    QCOMPARE(visibleWindows("frmAbout"), aboutAfter);
    QCOMPARE(visibleWindows("Form2"), sysInfoAfter);
    QCOMPARE(visibleWindows("Form1"), 1);
    // An unloaded window is destroyed but its object stays in its slot.
    QVERIFY(rt::defaultInstance<frmAbout>());
    // For the "OK clicked" row aboutAfter is 0, so the instance must still exist while reporting
    // isLoaded() false.
    QCOMPARE(rt::defaultInstance<frmAbout>()->isLoaded(), aboutAfter == 1);
    // Form2's instance can be null in rows that never open System Info, so it is checked only when
    // it exists.
    if (Form2* info = rt::defaultInstance<Form2>())
        QCOMPARE(info->isLoaded(), sysInfoAfter == 1);
    QVERIFY(m_runtime->errors().empty());
}

void InfoWindowsTest::repeatedOpeningLeavesOneWindow()
{
    for (int i = 0; i < 3; ++i)
        openAbout();
    QCOMPARE(visibleWindows("frmAbout"), 1);
    frmAbout* first = rt::defaultInstance<frmAbout>();
    for (int i = 0; i < 3; ++i) {
        press("frmAbout", "cmdSysInfo");
        // Alt+S is a second route to the same button; with the press above, the loop makes six
        // open requests, and one window must result.
        QTest::keyClick(windowOf("frmAbout")->focusWidget(), Qt::Key_S, Qt::AltModifier);
    }
    QCOMPARE(visibleWindows("Form2"), 1);
    openAbout();
    // Reopening after all the presses still gives the same object, not a new one.
    QCOMPARE(rt::defaultInstance<frmAbout>(), first);
    QCOMPARE(visibleWindows("frmAbout"), 1);
}

void InfoWindowsTest::aboutOpensAtItsPlaceWithFocusOnOK()
{
    openAbout();
    QWidget* about = windowOf("frmAbout");
    QVERIFY(about);
    // The exact design position and size; any change in frame or placement breaks this comparison.
    QCOMPARE(about->geometry(), QRect(156, 129, 382, 251));  // client area on screen
    QCOMPARE(about->focusWidget(), controlOf("frmAbout", "cmdOK"));
    auto* ok = static_cast<QPushButton*>(controlOf("frmAbout", "cmdOK"));
    QVERIFY(ok->isDefault());
    QCOMPARE(about->windowType(), Qt::Tool);  // kept off the taskbar

    // Focus order: OK, the icon, System Info.
    QWidget* next = ok;
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        // Widgets without TabFocus, such as labels, are skipped. Three steps from OK wrap round to
        // OK, which shows the chain holds exactly these three tab stops.
        do
            next = next->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus));
        order << next->objectName();
    }
    QCOMPARE(order, QStringList({"picIcon", "cmdSysInfo", "cmdOK"}));

    openSysInfo();
    QCOMPARE(windowOf("Form2")->focusWidget(), controlOf("Form2", "Prego"));
    // Prego has the focus but is not a default button, unlike OK on the instructions window.
    QVERIFY(!static_cast<QPushButton*>(controlOf("Form2", "Prego"))->isDefault());
}

void InfoWindowsTest::reopeningRebuildsFromTheDesign()
{
    openAbout();
    QPointer<QWidget> firstWindow = windowOf("frmAbout");
    frmAbout* about = rt::defaultInstance<frmAbout>();
    // A changed caption and a moved focus are set up so the reopened window can show both were
    // reset.
    about->Label2.setCaption("cambiato");
    QTest::keyClick(controlOf("frmAbout", "cmdSysInfo"), Qt::Key_Tab);  // move the focus away from OK
    press("frmAbout", "cmdOK");
    // Flushes deferred deletions so a window removed with deleteLater is really gone before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(firstWindow.isNull());

    openAbout();
    QCOMPARE(rt::defaultInstance<frmAbout>(), about);
    // The caption is back to its design value although the object is the same one.
    QCOMPARE(about->Label2.caption(), std::string("Istruzioni:"));
    QCOMPARE(windowOf("frmAbout")->focusWidget(), controlOf("frmAbout", "cmdOK"));
}

// Shown or activated again, a window gives the focus back to the control
// that had it when the player left it; only a new window starts on OK.
void InfoWindowsTest::aWindowShownAgainFocusesItsLastControl()
{
    openAbout();
    QWidget* about = windowOf("frmAbout");
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about->focusWidget(), Qt::Key_Tab);  // OK, then the icon
    QTest::keyClick(about->focusWidget(), Qt::Key_Tab);  // then System Info
    QWidget* sysInfo = controlOf("frmAbout", "cmdSysInfo");
    QCOMPARE(QApplication::focusWidget(), sysInfo);

    QWidget* main = windowOf("Form1");
    // QVERIFY and QCOMPARE in this lambda return only from the lambda on failure.
    const auto leaveForTheMainWindow = [main] {
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(QApplication::focusWidget()->window(), main);
    };
    leaveForTheMainWindow();
    // The window still exists, so it is shown again rather than built anew, and keeps System Info
    // as its focus.
    openAbout();  // "Come si gioca?" shows the open window again
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(QApplication::focusWidget(), sysInfo);

    leaveForTheMainWindow();
    about->activateWindow();  // as a click on its frame would
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(QApplication::focusWidget(), sysInfo);
}

void InfoWindowsTest::windowsAreIndependentAndMainStaysUsable()
{
    // The checks below, 7 then 1 on Label1 and one beep after the first press, depend on this
    // sequence.
    m_runtime->play({7, 0, 0, 1, 1, 1});
    openSysInfo();
    act("frmAbout", Action::Click, "cmdOK");
    QCOMPARE(visibleWindows("Form2"), 1);
    openAbout();
    act("frmAbout", Action::Escape, "");
    openAbout();
    QCOMPARE(visibleWindows("Form2"), 1);
    QCOMPARE(visibleWindows("frmAbout"), 1);

    press("Form1", "Command1");
    QCOMPARE(static_cast<QLabel*>(controlOf("Form1", "Label1"))->text(), "7");
    QCOMPARE(m_runtime->beeps(), 1);
    press("Form1", "Command1");
    QCOMPARE(static_cast<QLabel*>(controlOf("Form1", "Label1"))->text(), "1");
    QCOMPARE(visibleWindows("frmAbout"), 1);
    QCOMPARE(visibleWindows("Form2"), 1);
}

void InfoWindowsTest::chiudiClosesEveryWindowWithStatusZero()
{
    openSysInfo();
    // Queued at zero delay so the press runs inside the event loop that exec starts below.
    QTimer::singleShot(0, [] { press("Form1", "Command2"); });
    // A guard: if the program never quits by itself, exec returns 99 and the comparison fails
    // instead of the test hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(visibleWindows("Form1"), 0);
    QCOMPARE(visibleWindows("frmAbout"), 0);
    QCOMPARE(visibleWindows("Form2"), 0);
}

void InfoWindowsTest::closingMainFromFrameLeavesOthersUntilLastCloses()
{
    // Qt's rule: the program ends when its last window closes, whichever it is.
    openSysInfo();
    bool stillRunningWithInstructionsOnly = false;
    // Each step is queued from the one before, so every close is handled by the event loop before
    // the next action runs.
    QTimer::singleShot(0, [&] {
        windowOf("Form1")->close();
        QTimer::singleShot(0, [&] {
            act("Form2", Action::Click, "Prego");
            QTimer::singleShot(0, [&] {
                // Read before the last window closes: only then does the program end.
                stillRunningWithInstructionsOnly = visibleWindows("frmAbout") == 1;
                act("frmAbout", Action::Click, "cmdOK");
            });
        });
    });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(stillRunningWithInstructionsOnly);
    QCOMPARE(visibleWindows("Form2"), 0);
    QCOMPARE(visibleWindows("frmAbout"), 0);
    // The main window was closed first yet the program kept running until frmAbout closed.
    QVERIFY(!rt::defaultInstance<Form1>()->isLoaded());
}

void InfoWindowsTest::failingShowIsReportedAndNextPressWorks()
{
    // The first Show fails with error 5; it is reported once and no window appears.
    m_runtime->failOn(zanfiro::testing::Operation::Show, 5);
    openAbout();
    QCOMPARE(visibleWindows("frmAbout"), 0);
    QCOMPARE(m_runtime->errors().size(), std::size_t{1});
    QCOMPARE(zanfiro::testing::errorNumber(m_runtime->errors()[0]), 5);

    m_runtime->failOn(zanfiro::testing::Operation::Create, 7);
    openAbout();  // the object exists now, so nothing is created
    m_runtime->clearFaults();
    openAbout();
    QCOMPARE(visibleWindows("frmAbout"), 1);

    // Form2 has not been created yet, so this Create fault does apply and System Info stays
    // closed.
    m_runtime->failOn(zanfiro::testing::Operation::Create, 7);
    press("frmAbout", "cmdSysInfo");
    QCOMPARE(zanfiro::testing::errorNumber(m_runtime->errors().back()), 7);
    QCOMPARE(visibleWindows("Form2"), 0);
    // A failing close leaves the instructions window open; after clearFaults the same press closes
    // it.
    m_runtime->failOn(zanfiro::testing::Operation::Close, 364);
    press("frmAbout", "cmdOK");
    QCOMPARE(zanfiro::testing::errorNumber(m_runtime->errors().back()), 364);
    QCOMPARE(visibleWindows("frmAbout"), 1);
    m_runtime->clearFaults();
    press("frmAbout", "cmdOK");
    QCOMPARE(visibleWindows("frmAbout"), 0);
}

// Enter and Esc press OK only while it shows: hidden by a procedure, it is
// passed over and the window stays open.
void InfoWindowsTest::defaultAndCancelKeysPassOverAHiddenButton()
{
    openAbout();
    QWidget* icon = controlOf("frmAbout", "picIcon");
    QVERIFY(icon);

    // Hides OK through the runtime's invoke, as program code would, not by touching the Qt widget.
    m_runtime->runtime().invoke([] { rt::defaultInstance<frmAbout>()->cmdOK.setVisible(false); });
    icon->setFocus();
    QTest::keyClick(icon, Qt::Key_Escape);
    QTest::keyClick(icon, Qt::Key_Return);
    // Neither key found a visible OK to press, so the window stays.
    QCOMPARE(visibleWindows("frmAbout"), 1);

    m_runtime->runtime().invoke([] { rt::defaultInstance<frmAbout>()->cmdOK.setVisible(true); });
    QTest::keyClick(icon, Qt::Key_Escape);
    // Without flushing deleteLater, the closed window could still be counted as visible.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(visibleWindows("frmAbout"), 0);
    QVERIFY(m_runtime->errors().empty());
}

// On the icon, which is no button, Enter (either key) reaches OK as the
// window's default button and Esc as its cancel button.
void InfoWindowsTest::keysOnTheIconPressOK_data()
{
    // Keys and modifiers are stored as ints and cast back before keyClick.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The keypad Enter key carries KeypadModifier, as it does when it comes from the numeric
    // keypad.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

void InfoWindowsTest::keysOnTheIconPressOK()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    openAbout();
    QWidget* icon = controlOf("frmAbout", "picIcon");
    QVERIFY(icon);
    icon->setFocus();
    QTest::keyClick(icon, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(visibleWindows("frmAbout"), 0);
    // Closing the instructions window must not close the main window with it.
    QCOMPARE(visibleWindows("Form1"), 1);
    QVERIFY(m_runtime->errors().empty());
}

QTEST_MAIN(InfoWindowsTest)
#include "tst_infowindows.moc"
