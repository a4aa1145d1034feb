// SPDX-License-Identifier: MIT
// The Qt backend's window for a plan of the test's own, where the game's
// have none: a default button apart from the cancel button, a control of
// every widget and a slanted line. Which button Enter and Esc press is the
// core's answer (tested there); here, that the window asks for it exactly
// when no focused button takes the key, and passes on a key the core
// declines; and that each control is built as its plan says.
#include "game/project.hpp"
#include "runtime/plan.hpp"
#include "runtime/qt/backend.hpp"
#include "support/qtwindows.hpp"

#include <QAccessible>
#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using rt::ControlDesign;
using rt::ControlKind;
using rt::HRESULT;

// clang-format off
constexpr ControlDesign kControls[] = {
    {.name = "Ok", .kind = ControlKind::CommandButton, .caption = "Ok",
     .left = 150, .top = 150, .width = 1200, .height = 450, .tabIndex = 1, .isDefault = true},
    {.name = "Annulla", .kind = ControlKind::CommandButton, .caption = "Annulla",
     .left = 150, .top = 750, .width = 1200, .height = 450, .tabIndex = 2, .isCancel = true},
    {.name = "Altro", .kind = ControlKind::CommandButton, .caption = "&Altro",
     .left = 150, .top = 1350, .width = 1200, .height = 450, .tabIndex = 3},
    {.name = "Icona", .kind = ControlKind::PictureBox,
     .left = 1800, .top = 150, .width = 540, .height = 540, .tabIndex = 0, .picture = "about.ico"},
    {.name = "Testo", .kind = ControlKind::Label, .caption = "testo & co", .left = 1800, .top = 900, .width = 1200,
     .height = 300, .accessibleName = "Nome proprio"},
    {.name = "Disegno", .kind = ControlKind::Image, .left = 1800, .top = 1350, .width = 600, .height = 450,
     .picture = "banknotes.wmf"},
    {.name = "Riga", .kind = ControlKind::Line, .x1 = 150, .y1 = 2100, .x2 = 3000, .y2 = 2100},
    {.name = "Obliqua", .kind = ControlKind::Line, .x1 = 2550, .y1 = 150, .x2 = 3450, .y2 = 750,
     .foreColor = rt::Rgb{200, 0, 0}, .lineWidth = 3},
};
// Design units are 15 per window pixel, as the geometry check shows: left 1500 becomes 100, top
// 750 becomes 50, and the client area 3600 by 2400 becomes 240 by 160. The caption's single high
// byte must come out as the two-byte UTF-8 title that test compares against.
constexpr rt::FormDesign kDesign{
    .name = "Prova", .caption = "Prova \xE8", .border = rt::BorderStyle::FixedDialog,
    .clientWidth = 3600, .clientHeight = 2400, .left = 1500, .top = 750, .controls = kControls,
};
// clang-format on
constexpr std::size_t kOk = 0, kCancel = 1, kOther = 2, kIcon = 3, kLabel = 4, kSlanted = 7;

// What the window reports: the controls clicked and the dialog keys asked
// for, in order; the core's answer to a dialog key is the test's.
class Events final : public rt::WindowEvents {
public:
    // The index is stored as an int so it compares directly with the Clicks lists in the data
    // table.
    void clicked(std::size_t control) noexcept override { clicks.push_back(static_cast<int>(control)); }
    // Each request is recorded as "Enter" or "Escape" before the test's answer is returned. true
    // means the core took the key, false that it declined it.
    bool dialogKey(rt::DialogKey key) noexcept override
    {
        keys.push_back(key == rt::DialogKey::Enter ? "Enter" : "Escape");
        return answer;
    }
    void closedByUser() noexcept override { closed = true; }
    std::vector<int> clicks;
    QStringList keys;
    // Defaults to true, so the core takes every dialog key unless a test sets otherwise.
    bool answer = true;
    bool closed = false;
};

struct Window {
    // The order matters. The plan asks the backend which font families exist, and the window needs
    // both the plan and the events object to report to.
    Window()
    {
        int argc = 0;
        backend = std::make_unique<rt::qt::QtBackend>(zanfiro::kProject, argc, nullptr);
        plan = rt::planWindow(kDesign, zanfiro::kProject,
                              [this](std::string_view family) { return backend->hasFontFamily(family); });
        window = backend->createWindow(plan, events);
        window->show();
        // Looks up the top-level widget by the design's name, "Prova". Tests verify it is non-null
        // before using it.
        widget = zanfiro::testing::formWidget("Prova");
    }
    // The window is released first and pending deferred deletions are then processed, so any
    // widget it scheduled for deletion is destroyed while the backend still exists. Implicit
    // member destruction would free the window only after events.
    ~Window()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Looks up by the kControls name, so an index means the same control in kControls and in
    // plan.controls. The build test checks this by comparing each name in turn.
    QWidget* control(std::size_t i) const { return widget->findChild<QWidget*>(QString::fromLatin1(kControls[i].name)); }

    std::unique_ptr<rt::qt::QtBackend> backend;
    rt::WindowPlan plan;
    Events events;
    std::unique_ptr<rt::NativeWindow> window;
    QWidget* widget = nullptr;
};

using Clicks = std::vector<int>;

// Any role outside the switch maps to NoRole, which no control's accessible role would match.
QAccessible::Role qtRole(rt::Role role)
{
    switch (role) {
    case rt::Role::Window: return QAccessible::Window;
    case rt::Role::Dialog: return QAccessible::Dialog;
    case rt::Role::PushButton: return QAccessible::Button;
    case rt::Role::StaticText: return QAccessible::StaticText;
    case rt::Role::Graphic: return QAccessible::Graphic;
    case rt::Role::Separator: return QAccessible::Separator;
    }
    return QAccessible::NoRole;
}

}  // namespace

class FormWindowTest : public QObject {
    Q_OBJECT
private slots:
    void keysReachTheFocusedButtonOrTheCore_data();
    void keysReachTheFocusedButtonOrTheCore();
    void aKeyTheCoreDeclinesIsPassedOn();
    void windowAndControlsAreBuiltAsPlanned();
    void theDefaultButtonStaysSoWithTheFocusElsewhere();
    void slantedLineRunsBetweenThePlannedPoints();
    void captionsAreWrittenAndReadAsTheCoreGivesThem();
};

void FormWindowTest::keysReachTheFocusedButtonOrTheCore_data()
{
    // Each row gives the focused control, the key with its modifiers, the clicks the window should
    // report and the dialog keys it should ask of the core. Enter goes to a focused button itself.
    // Escape and Enter away from a button go to the core. Ctrl or Shift stops both, while the
    // keypad modifier does not.
    QTest::addColumn<int>("focus");  // the control with the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Clicks>("clicks");     // by the focused button itself
    QTest::addColumn<QStringList>("keys");  // asked of the core
    const int plain = Qt::NoModifier;
    const int ok = static_cast<int>(kOk), cancel = static_cast<int>(kCancel), other = static_cast<int>(kOther);
    const int icon = static_cast<int>(kIcon);
    const QStringList enter{"Enter"}, escape{"Escape"}, none;
    QTest::newRow("Enter away from a button") << icon << int(Qt::Key_Return) << plain << Clicks{} << enter;
    QTest::newRow("keypad Enter away from a button") << icon << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                                     << Clicks{} << enter;
    QTest::newRow("Esc away from a button") << icon << int(Qt::Key_Escape) << plain << Clicks{} << escape;
    QTest::newRow("Esc on the default button") << ok << int(Qt::Key_Escape) << plain << Clicks{} << escape;
    QTest::newRow("Esc on another button") << other << int(Qt::Key_Escape) << plain << Clicks{} << escape;
    QTest::newRow("Enter on a button: that button") << other << int(Qt::Key_Return) << plain << Clicks{other} << none;
    QTest::newRow("Enter on the cancel button: that button") << cancel << int(Qt::Key_Return) << plain
                                                              << Clicks{cancel} << none;
    QTest::newRow("Space on a button: that button") << other << int(Qt::Key_Space) << plain << Clicks{other} << none;
    QTest::newRow("Space away from a button: nothing") << icon << int(Qt::Key_Space) << plain << Clicks{} << none;
    // Alt+A reaches Altro through the ampersand in its caption "&Altro", even with focus on the
    // icon.
    QTest::newRow("access key: its button") << icon << int(Qt::Key_A) << int(Qt::AltModifier) << Clicks{other}
                                            << none;
    QTest::newRow("Ctrl+Enter: nothing") << icon << int(Qt::Key_Return) << int(Qt::ControlModifier) << Clicks{}
                                         << none;
    QTest::newRow("Shift+Esc: nothing") << icon << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << Clicks{}
                                        << none;
}

void FormWindowTest::keysReachTheFocusedButtonOrTheCore()
{
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Clicks, clicks);
    QFETCH(QStringList, keys);
    // Each data row gets a fresh window, so clicks and keys from earlier rows are never counted.
    Window w;
    QVERIFY(w.widget);
    QVERIFY(QTest::qWaitForWindowActive(w.widget));
    QWidget* target = w.control(static_cast<std::size_t>(focus));
    target->setFocus();
    QCOMPARE(w.widget->focusWidget(), target);
    // keyClick sends both press and release to the focused control. Only one click or key request
    // may come of it.
    QTest::keyClick(target, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(w.events.clicks, clicks);
    QCOMPARE(w.events.keys, keys);
}

// A key the core takes stops at the window; one it declines goes on, as
// any key a widget does not use.
void FormWindowTest::aKeyTheCoreDeclinesIsPassedOn()
{
    Window w;
    for (const bool answer : {true, false}) {
        w.events.answer = answer;
        // The event is sent straight to the window widget, bypassing focus, so the window itself
        // decides whether to accept it.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w.widget, &event);
        // The event's accepted flag mirrors the core's answer: true stops the key at the window,
        // false lets it go on.
        QCOMPARE(event.isAccepted(), answer);
    }
    QCOMPARE(w.events.keys, QStringList({"Escape", "Escape"}));
}

void FormWindowTest::windowAndControlsAreBuiltAsPlanned()
{
    Window w;
    QVERIFY(w.widget);
    QCOMPARE(w.widget->windowTitle(), QString::fromUtf8(w.plan.title));
    QCOMPARE(w.widget->windowTitle(), QString::fromUtf8("Prova \xC3\xA8"));
    // The design values divided by 15: (1500, 750, 3600, 2400) becomes (100, 50, 240, 160).
    QCOMPARE(w.widget->geometry(), QRect(100, 50, 240, 160));  // the planned origin and client size
    QCOMPARE(w.widget->windowType(), Qt::Tool);               // a dialog, kept off the taskbar
    QCOMPARE(QAccessible::queryAccessibleInterface(w.widget)->role(), QAccessible::Dialog);
    QVERIFY(QTest::qWaitForWindowActive(w.widget));
    // firstFocus is optional and is dereferenced here, so this plan must name a first focus.
    QCOMPARE(w.widget->focusWidget(), w.control(*w.plan.firstFocus));
    for (std::size_t i = 0; i < w.plan.controls.size(); ++i) {
        const rt::ControlPlan& c = w.plan.controls[i];
        QWidget* control = w.control(i);
        QVERIFY2(control, c.name.c_str());
        QCOMPARE(control->objectName(), QString::fromStdString(c.name));
        const rt::PixelRect r = c.rect;
        QCOMPARE(control->geometry(), QRect(r.x, r.y, r.width, r.height));
        QCOMPARE(control->isVisible(), c.visible);
        QCOMPARE(control->focusPolicy() != Qt::NoFocus, c.focusable);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        QCOMPARE(iface->role(), qtRole(c.role));
    }
    // The icon's box holds its 32-pixel image and the sunken frame around it.
    QCOMPARE(w.control(kIcon)->size(), QSize(36, 36));
    const QImage icon = w.control(kIcon)->grab().toImage();
    // The centre lies in the image and (1,1) in the frame, so equal pixels would mean the image is
    // not drawn.
    QVERIFY(icon.pixel(18, 18) != icon.pixel(1, 1));
    // The plan's name, where it has one, over the caption.
    QCOMPARE(QAccessible::queryAccessibleInterface(w.control(kLabel))->text(QAccessible::Name),
             QStringLiteral("Nome proprio"));
    // With no planned accessible name, the name comes from the caption "&Altro" without its
    // ampersand.
    QCOMPARE(QAccessible::queryAccessibleInterface(w.control(kOther))->text(QAccessible::Name),
             QStringLiteral("Altro"));
}

void FormWindowTest::theDefaultButtonStaysSoWithTheFocusElsewhere()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(w.widget));
    auto* ok = qobject_cast<QPushButton*>(w.control(kOk));
    auto* cancel = qobject_cast<QPushButton*>(w.control(kCancel));
    QVERIFY(ok && cancel);
    QVERIFY(ok->isDefault());
    QVERIFY(!cancel->isDefault());
    for (const std::size_t i : {kOk, kOther, kIcon}) {
        w.control(i)->setFocus();
        QVERIFY(ok->isDefault());
    }
    QVERIFY(!cancel->isDefault());
}

void FormWindowTest::slantedLineRunsBetweenThePlannedPoints()
{
    Window w;
    const rt::ControlPlan& line = w.plan.controls[kSlanted];
    QVERIFY(line.slanted);
    const QImage image = w.widget->grab().toImage();
    // The line's end points are relative to its control's rectangle, so the corner is added to
    // reach window pixels.
    const QPoint corner(line.rect.x, line.rect.y);
    const QPoint from = corner + QPoint(line.lineFrom.x, line.lineFrom.y);
    const QPoint to = corner + QPoint(line.lineTo.x, line.lineTo.y);
    // In design units the ends are (2550,150) and (3450,750), about (170,10) and (230,50) at 15
    // per pixel, so the sampled middle is near (200,30) and must be the planned red.
    const QPoint middle = (from + to) / 2;
    QCOMPARE(QColor(image.pixel(middle)), QColor(200, 0, 0));
    // Off the line, above its middle: the window's own background.
    QCOMPARE(image.pixel(middle + QPoint(0, -6)), image.pixel(w.widget->width() - 2, w.widget->height() - 2));
}

void FormWindowTest::captionsAreWrittenAndReadAsTheCoreGivesThem()
{
    Window w;
    std::string text;
    // A button holds its marks and parses them itself; a label shows what it is given.
    QCOMPARE(w.window->caption(kOther, text), HRESULT{0});
    QCOMPARE(text, std::string("&Altro"));
    QCOMPARE(w.window->caption(kLabel, text), HRESULT{0});
    QCOMPARE(text, std::string("testo & co"));

    const rt::FontPlan& font = w.plan.controls[kOther].font;
    // makeCaption is built for a button, so the new ampersand before r becomes the access key. The
    // Alt+R press below checks that this works.
    QCOMPARE(w.window->setCaption(kOther, rt::makeCaption("Alt&ro \xC3\xA8", rt::Widget::Button, font)), HRESULT{0});
    QCOMPARE(w.window->caption(kOther, text), HRESULT{0});
    QCOMPARE(text, std::string("Alt&ro \xC3\xA8"));
    QCOMPARE(qobject_cast<QPushButton*>(w.control(kOther))->text(), QString::fromUtf8("Alt&ro \xC3\xA8"));
    QVERIFY(QTest::qWaitForWindowActive(w.widget));
    // The key is sent to the icon, not the button, so only the access key can explain the click on
    // Altro.
    QTest::keyClick(w.control(kIcon), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(w.events.clicks, Clicks{static_cast<int>(kOther)});

    // As text for a label, the trailing ampersand is kept and read back unchanged.
    QCOMPARE(w.window->setCaption(kLabel, rt::makeCaption("nuovo &", rt::Widget::Text, font)), HRESULT{0});
    QCOMPARE(w.window->caption(kLabel, text), HRESULT{0});
    QCOMPARE(text, std::string("nuovo &"));

    QCOMPARE(w.window->setVisible(kLabel, false), HRESULT{0});
    QVERIFY(w.control(kLabel)->isHidden());
}

QTEST_MAIN(FormWindowTest)
#include "tst_formwindow.moc"
