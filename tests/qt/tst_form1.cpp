// SPDX-License-Identifier: MIT
// The main window as a player meets it: start-up state, the keys that spin,
// wins and losses on screen, and "Chiudi" ending the program.
#include "game/form1.hpp"
#include "support/qttestruntime.hpp"
#include "support/qtwindows.hpp"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace zanfiro;
using zanfiro::testing::QtTestRuntime;

namespace {

// Dereferences the runtime's default Form1. The Chiudi test still calls it after the program has
// ended, to check that the form reports itself unloaded.
Form1& mainForm()
{
    return *rt::defaultInstance<Form1>();
}

// Finds the child by object name anywhere under the Form1 window and returns null if there is
// none. Callers dereference the result directly, so each name must exist on the form.
QWidget* control(const char* name)
{
    return zanfiro::testing::formWidget("Form1")->findChild<QWidget*>(name);
}

// The static_cast is unchecked, so this is only for names that are QLabels, such as Label1 to
// Label3, the digit boxes.
QString caption(const char* name)
{
    return static_cast<QLabel*>(control(name))->text();
}

// Which win indicators are on screen: "banknotes", "banner", both or "none",
// so a loss that leaves either one showing fails on its own.
QString indicators()
{
    QStringList shown;
    if (!control("Image1")->isHidden())
        shown << "banknotes";
    if (!control("Label5")->isHidden())
        shown << "banner";
    // The order is fixed and the separator is a space, so both indicators give exactly "banknotes
    // banner", the string the win checks compare against.
    return shown.isEmpty() ? QStringLiteral("none") : shown.join(' ');
}

// The next widget Tab moves to.
QWidget* nextTabStop(QWidget* w)
{
    // The focus chain is circular, so from the last tab stop this wraps to the first, which the
    // Command3 to Command1 check relies on. At least one visible widget in the chain must accept
    // Tab focus, or the loop never ends.
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus) || w->isHidden());
    return w;
}

int countPixels(const QImage& image, QRect area, QColor color)
{
    int n = 0;
    // Both bounds are inclusive because QRect::bottom() and right() are top+height-1 and
    // left+width-1. For example, QRect(160,112,297,225) covers x 160..456 and y 112..336. Colours
    // must match exactly.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == color ? 1 : 0;
    return n;
}

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT
private slots:
    void startsEmptyWithFocusOnGira();
    void keysAndMousePressGira_data();
    void keysAndMousePressGira();
    void winShowsIndicatorsAndLossHidesThem();
    void screenShowsBoxesAndBanknotes();
    void chiudiEndsTheLoopWithStatusZero();
    void failingCaptionWriteIsReportedAndProgramGoesOn();
};

void Form1Test::startsEmptyWithFocusOnGira()
{
    // Each test builds its own runtime, so played values, beeps, errors and faults never carry
    // over between tests.
    QtTestRuntime runtime;
    runtime.start();
    QWidget* window = zanfiro::testing::formWidget("Form1");
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (const char* box : {"Label1", "Label2", "Label3"})
        QCOMPARE(caption(box), QString());
    QCOMPARE(indicators(), "none");
    QCOMPARE(window->focusWidget(), control("Command1"));
    QVERIFY(!window->windowIcon().isNull());
    // Focus order: Gira, Chiudi, Come si gioca?
    QCOMPARE(nextTabStop(control("Command1")), control("Command2"));
    QCOMPARE(nextTabStop(control("Command2")), control("Command3"));
    QCOMPARE(nextTabStop(control("Command3")), control("Command1"));
    QCOMPARE(runtime.beeps(), 0);
}

void Form1Test::keysAndMousePressGira_data()
{
    QTest::addColumn<int>("key");  // 0: mouse click
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("mouse") << 0;
}

void Form1Test::keysAndMousePressGira()
{
    QFETCH(int, key);
    QtTestRuntime runtime;
    // The spin shows the played values in box order, as the three caption checks below expect.
    runtime.play({1, 2, 3});
    runtime.start();
    QVERIFY(QTest::qWaitForWindowActive(zanfiro::testing::formWidget("Form1")));
    // The key goes to whatever has focus. This works only because the program starts with focus on
    // Command1, as the first test checks.
    if (key)
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    else
        QTest::mouseClick(control("Command1"), Qt::LeftButton);
    QCOMPARE(caption("Label1"), "1");
    QCOMPARE(caption("Label2"), "2");
    QCOMPARE(caption("Label3"), "3");
}

void Form1Test::winShowsIndicatorsAndLossHidesThem()
{
    QtTestRuntime runtime;
    // Three spins of three values each: 4 7 0, then 1 2 3, then 7 7 7. The first and last spins
    // win and the middle one loses.
    runtime.play({4, 7, 0, 1, 2, 3, 7, 7, 7});
    runtime.start();
    auto* gira = static_cast<QPushButton*>(control("Command1"));

    gira->click();
    QCOMPARE(indicators(), "banknotes banner");
    // Each winning spin beeps once, and a loss adds none.
    QCOMPARE(runtime.beeps(), 1);

    gira->click();
    QCOMPARE(indicators(), "none");
    QCOMPARE(runtime.beeps(), 1);

    gira->click();  // three sevens, still one beep
    QCOMPARE(indicators(), "banknotes banner");
    QCOMPARE(runtime.beeps(), 2);
    QVERIFY(runtime.errors().empty());
}

void Form1Test::screenShowsBoxesAndBanknotes()
{
    QtTestRuntime runtime;
    runtime.play({7, 0, 0});
    runtime.start();
    QWidget* window = zanfiro::testing::formWidget("Form1");
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const QImage before = window->grab().toImage();
    // The picture area in window pixels. Before any spin it must hold no dark green, so the counts
    // after the click can only come from the banknotes.
    const QRect picture(160, 112, 297, 225);
    QCOMPARE(countPixels(before, picture, QColor(0, 128, 0)), 0);
    // Each digit box has a dark sunken edge along its top.
    for (const int left : {128, 240, 352}) {
        // The edge is sampled at y 40 and compared with y 60 inside the same box, 40 pixels right
        // of each box's left side.
        const QColor edge = before.pixelColor(left + 40, 40);
        QVERIFY2(edge.lightness() < before.pixelColor(left + 40, 60).lightness(), "box without border");
    }

    static_cast<QPushButton*>(control("Command1"))->click();
    const QImage after = window->grab().toImage();
    QVERIFY(countPixels(after, picture, QColor(0, 128, 0)) > 1000);
    QVERIFY(countPixels(after, picture, QColor(0, 255, 0)) > 1000);
}

void Form1Test::chiudiEndsTheLoopWithStatusZero()
{
    QtTestRuntime runtime;
    runtime.start();
    QPointer<QWidget> window = zanfiro::testing::formWidget("Form1");
    // A zero-delay timer fires only once exec() is running. Space on Command2 presses Chiudi from
    // inside the event loop.
    QTimer::singleShot(0, [] { QTest::keyClick(control("Command2"), Qt::Key_Space); });
    // If Chiudi fails to end the loop, this timer ends it with 99, so the comparison below fails
    // instead of hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // a hang shows as 99
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(runtime.runtime().isEnding());
    QVERIFY(!mainForm().isLoaded());
    // A QPointer becomes null when the window is deleted, so the window may either be destroyed or
    // merely hidden.
    QVERIFY(!window || !window->isVisible());
    // After the end no procedure runs: a late spin does nothing.
    mainForm().dispatch("Command1", -1, rt::Event::Click);
    QCOMPARE(mainForm().isLoaded(), false);
}

void Form1Test::failingCaptionWriteIsReportedAndProgramGoesOn()
{
    QtTestRuntime runtime;
    runtime.play({7, 7, 7, 7, 1, 1});
    runtime.start();
    auto* gira = static_cast<QPushButton*>(control("Command1"));
    // From here on, every caption write fails with error 91 until clearFaults().
    runtime.failOn(zanfiro::testing::Operation::CaptionWrite, 91);
    gira->click();
    QCOMPARE(runtime.errors().size(), std::size_t{1});
    QCOMPARE(zanfiro::testing::errorNumber(runtime.errors()[0]), 91);
    // The spin whose caption write failed shows no win and does not beep, even though its values
    // are all sevens.
    QCOMPARE(indicators(), "none");
    QCOMPARE(runtime.beeps(), 0);

    runtime.clearFaults();
    gira->click();
    QCOMPARE(caption("Label1"), "7");
    QCOMPARE(indicators(), "banknotes banner");
}

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
