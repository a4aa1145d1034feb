// SPDX-License-Identifier: MIT
// A seeded storm of user actions across every open window. After each one
// the game's invariants must hold; "Chiudi" comes last and ends cleanly.
// ZANFIRO_SOAK=1 runs a million actions instead of twenty thousand.
#include "game/form1.hpp"
#include "support/qttestruntime.hpp"
#include "support/qtwindows.hpp"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <random>

using namespace zanfiro;
using zanfiro::testing::QtTestRuntime;
using namespace zanfiro::testing;

namespace {

// Counts the top-level widgets whose object name equals form, so the storm can check that no form
// ever has two live windows at once.
int windowsNamed(const char* form)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == QLatin1String(form) ? 1 : 0;
    return n;
}

// One possible user step, named by form rather than by window, so it is looked up again at each
// turn and simply skipped once that form is closed.
struct StormAction {
    const char* form;
    const char* what;  // a button's name, or a key, or "close"
};

// Closing the main window ends the game as "Chiudi" does, so it is left out
// along with "Chiudi" itself.
constexpr StormAction kActions[] = {
    {"Form1", "Command1"},   {"Form1", "Command3"},    {"Form1", "Enter"},      {"Form1", "Space"},
    {"Form1", "Tab"},        {"Form1", "Esc"},         {"frmAbout", "cmdOK"},   {"frmAbout", "cmdSysInfo"},
    {"frmAbout", "Enter"},   {"frmAbout", "Space"},    {"frmAbout", "Esc"},     {"frmAbout", "Tab"},
    {"frmAbout", "AltS"},    {"frmAbout", "close"},    {"Form2", "Prego"},      {"Form2", "Enter"},
    {"Form2", "Space"},      {"Form2", "Esc"},         {"Form2", "Tab"},        {"Form2", "close"},
};

// Returns false without acting when the form has no window, or when a key would reach "Command2";
// otherwise it performs the step and returns true.
bool perform(const StormAction& a)
{
    QWidget* window = windowOf(a.form);
    if (!window)
        return false;
    // The window is activated and its events are processed first, so that keyTarget sees where the
    // focus has settled after the switch.
    window->activateWindow();
    QCoreApplication::processEvents();
    const QByteArray what(a.what);
    // "Chiudi" waits for the end of the storm, even when the focus lands on it.
    if (keyTarget(window)->objectName() == QLatin1String("Command2") && (what == "Enter" || what == "Space"))
        return false;
    // Any name that is not one of the key names is a click, and a.what is then passed to act as
    // the button's name.
    const Action action = what == "Enter" ? Action::Enter
                          : what == "Space" ? Action::Space
                          : what == "Esc"   ? Action::Escape
                          : what == "Tab"   ? Action::Tab
                          : what == "AltS"  ? Action::AltS
                          : what == "close" ? Action::CloseBox
                                            : Action::Click;
    act(window, action, a.what);
    return true;
}

}  // namespace

class StormTest : public QObject {
    Q_OBJECT
private slots:
    void invariantsHoldUnderRandomActions();
};

void StormTest::invariantsHoldUnderRandomActions()
{
    const bool soak = qEnvironmentVariableIntValue("ZANFIRO_SOAK") != 0;
    const long actions = soak ? 1'000'000 : 20'000;
    // A fixed seed makes the sequence of actions the same on every run, so the action index in a
    // failure message reproduces it.
    std::mt19937 pick(20261213u);

    QtTestRuntime runtime;
    runtime.start();
    QVERIFY(QTest::qWaitForWindowExposed(windowOf("Form1")));

    bool spun = false;
    long done = 0;
    for (long i = 0; i < actions; ++i) {
        const StormAction& a = kActions[pick() % std::size(kActions)];
        // Both counters are read before the action, so the differences below belong to this action
        // alone.
        const long drawsBefore = runtime.draws();
        const int beepsBefore = runtime.beeps();
        // A skipped action has already drawn its number from pick, so skipping never shifts the
        // actions that follow.
        if (!perform(a))
            continue;
        ++done;

        const QString context = QStringLiteral("action %1: %2 %3").arg(i).arg(a.form, a.what);
        QVERIFY2(windowsNamed("frmAbout") <= 1 && windowsNamed("Form2") <= 1, qPrintable(context));
        QVERIFY2(windowOf("Form1") && windowOf("Form1")->isEnabled(), qPrintable(context));
        QVERIFY2(runtime.errors().empty(), qPrintable(context));

        const long draws = runtime.draws() - drawsBefore;
        // An action either draws nothing or draws exactly three times, one per label, which is how
        // a spin is recognised here.
        QVERIFY2(draws == 0 || draws == 3, qPrintable(context));
        // Once any spin has happened, spun stays true for the rest of the storm.
        spun = spun || draws == 3;
        bool seven = false;
        for (const char* box : {"Label1", "Label2", "Label3"}) {
            const QString text = static_cast<QLabel*>(controlOf("Form1", box))->text();
            // Before the first spin all three labels are empty; after it, each holds exactly one
            // digit.
            QVERIFY2(spun ? text.size() == 1 && text[0].isDigit() : text.isEmpty(), qPrintable(context));
            seven = seven || text == QLatin1String("7");
        }
        // The picture and the banner are shown exactly when some label reads "7", whether that 7
        // came from this action or an earlier one.
        QVERIFY2(!controlOf("Form1", "Image1")->isHidden() == seven, qPrintable(context));
        QVERIFY2(!controlOf("Form1", "Label5")->isHidden() == seven, qPrintable(context));
        // A beep belongs only to the action that spun and left a 7; an old 7 that is still on the
        // board must not beep again.
        QVERIFY2(runtime.beeps() - beepsBefore == (draws == 3 && seven ? 1 : 0), qPrintable(context));
    }
    // With the default 20,000 actions this needs more than 5,000 of them to have run.
    QVERIFY(done > actions / 4);  // actions on closed windows are skipped
    QVERIFY(spun);

    // The click is queued so that it runs inside exec; the 10-second timer ends the loop with 99
    // if "Chiudi" never quits, so a hang fails the comparison instead of blocking the test.
    QTimer::singleShot(0, [] { QTest::mouseClick(controlOf("Form1", "Command2"), Qt::LeftButton); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    // After a clean exit none of the three forms may still have a window.
    QCOMPARE(windowOf("Form1"), nullptr);
    QCOMPARE(windowOf("frmAbout"), nullptr);
    QCOMPARE(windowOf("Form2"), nullptr);
}

QTEST_MAIN(StormTest)
#include "tst_storm.moc"
