// SPDX-License-Identifier: MIT
// The Qt backend's window for a design of the test's own, where the game's
// have none: a default button apart from the cancel button, so that Enter
// and Esc each show which one they press, and a control of every kind for
// the answers a property call gets where the control cannot take it.
#include "game/project.hpp"
#include "runtime/controlkinds.hpp"
#include "runtime/qt/backend.hpp"
#include "support/qtwindows.hpp"

#include <QAbstractButton>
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
    {.name = "Testo", .kind = ControlKind::Label, .caption = "testo", .left = 1800, .top = 900, .width = 1200,
     .height = 300},
    {.name = "Disegno", .kind = ControlKind::Image, .left = 1800, .top = 1350, .width = 600, .height = 450,
     .picture = "banknotes.wmf"},
    {.name = "Riga", .kind = ControlKind::Line, .x1 = 150, .y1 = 2100, .x2 = 3000, .y2 = 2100},
};
constexpr rt::FormDesign kDesign{
    .name = "Prova", .caption = "Prova", .border = rt::BorderStyle::FixedSingle,
    .clientWidth = 3600, .clientHeight = 2400, .controls = kControls,
};
// clang-format on
constexpr std::size_t kOk = 0, kCancel = 1, kOther = 2, kIcon = 3, kLabel = 4, kImage = 5, kLine = 6;

// What the window reports: the controls clicked, in order.
class Events final : public rt::WindowEvents {
public:
    void clicked(std::size_t control) noexcept override { clicks.push_back(static_cast<int>(control)); }
    void closedByUser() noexcept override { closed = true; }
    std::vector<int> clicks;
    bool closed = false;
};

struct Window {
    Window()
    {
        int argc = 0;
        backend = std::make_unique<rt::qt::QtBackend>(zanfiro::kProject, argc, nullptr);
        const rt::WindowPlan plan{kDesign, stacking, focus};
        window = backend->createWindow(plan, events);
        window->show();
        widget = zanfiro::testing::formWidget("Prova");
    }
    ~Window()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* control(std::size_t i) const { return widget->findChild<QWidget*>(QString::fromLatin1(kControls[i].name)); }

    const std::vector<std::size_t> stacking = rt::stackingOrder(kControls);
    const std::vector<std::size_t> focus = rt::focusOrder(kControls);
    std::unique_ptr<rt::qt::QtBackend> backend;
    Events events;
    std::unique_ptr<rt::NativeWindow> window;
    QWidget* widget = nullptr;
};

using Clicks = std::vector<int>;

}  // namespace

class FormWindowTest : public QObject {
    Q_OBJECT
private slots:
    void keysPressTheirButton_data();
    void keysPressTheirButton();
    void propertyCallsAnswerWhatTheControlCannotTake_data();
    void propertyCallsAnswerWhatTheControlCannotTake();
};

void FormWindowTest::keysPressTheirButton_data()
{
    QTest::addColumn<int>("focus");     // the control with the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("hidden");    // a control hidden first; -1: none
    QTest::addColumn<Clicks>("clicks");
    const int none = -1, plain = Qt::NoModifier;
    const int ok = static_cast<int>(kOk), cancel = static_cast<int>(kCancel), other = static_cast<int>(kOther);
    const int icon = static_cast<int>(kIcon);
    QTest::newRow("Enter away from a button: the default") << icon << int(Qt::Key_Return) << plain << none << Clicks{ok};
    QTest::newRow("keypad Enter: the default") << icon << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << none
                                               << Clicks{ok};
    QTest::newRow("Esc: the cancel button") << icon << int(Qt::Key_Escape) << plain << none << Clicks{cancel};
    QTest::newRow("Esc on the default button: still the cancel") << ok << int(Qt::Key_Escape) << plain << none
                                                                  << Clicks{cancel};
    QTest::newRow("Enter on a button: that button") << other << int(Qt::Key_Return) << plain << none << Clicks{other};
    QTest::newRow("Enter on the cancel button: that button") << cancel << int(Qt::Key_Return) << plain << none
                                                              << Clicks{cancel};
    QTest::newRow("Space on a button: that button") << other << int(Qt::Key_Space) << plain << none << Clicks{other};
    QTest::newRow("Space away from a button: nothing") << icon << int(Qt::Key_Space) << plain << none << Clicks{};
    QTest::newRow("access key: its button") << icon << int(Qt::Key_A) << int(Qt::AltModifier) << none << Clicks{other};
    QTest::newRow("Enter with the default hidden: nothing") << icon << int(Qt::Key_Return) << plain << ok << Clicks{};
    QTest::newRow("Esc with the cancel hidden: nothing") << icon << int(Qt::Key_Escape) << plain << cancel << Clicks{};
}

void FormWindowTest::keysPressTheirButton()
{
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, hidden);
    QFETCH(Clicks, clicks);
    Window w;
    QVERIFY(w.widget);
    QVERIFY(QTest::qWaitForWindowActive(w.widget));
    QCOMPARE(w.widget->focusWidget(), w.control(kIcon));  // first in focus order
    if (hidden >= 0)
        QCOMPARE(w.window->setVisible(static_cast<std::size_t>(hidden), false), 0);
    QWidget* target = w.control(static_cast<std::size_t>(focus));
    target->setFocus();
    QCOMPARE(w.widget->focusWidget(), target);
    QTest::keyClick(target, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(w.events.clicks, clicks);
}

void FormWindowTest::propertyCallsAnswerWhatTheControlCannotTake_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("control");
    QTest::addColumn<HRESULT>("result");
    const HRESULT notSet = rt::controlError(rt::err::ObjectNotSet);
    const HRESULT notSupported = rt::controlError(rt::err::NotSupported);
    for (const char* call : {"caption", "setCaption"}) {
        QTest::addRow("%s of a label", call) << call << int(kLabel) << HRESULT{0};
        QTest::addRow("%s of a button", call) << call << int(kOk) << HRESULT{0};
        QTest::addRow("%s of an image", call) << call << int(kImage) << notSupported;
        QTest::addRow("%s of a picture box", call) << call << int(kIcon) << notSupported;
        QTest::addRow("%s of a line", call) << call << int(kLine) << notSupported;
        QTest::addRow("%s past the last control", call) << call << int(std::size(kControls)) << notSet;
    }
    QTest::newRow("setVisible of a line") << "setVisible" << int(kLine) << HRESULT{0};
    QTest::newRow("setVisible past the last control") << "setVisible" << int(std::size(kControls)) << notSet;
}

void FormWindowTest::propertyCallsAnswerWhatTheControlCannotTake()
{
    QFETCH(QString, call);
    QFETCH(int, control);
    QFETCH(HRESULT, result);
    Window w;
    const auto i = static_cast<std::size_t>(control);
    std::string text = "unchanged";
    if (call == "caption") {
        QCOMPARE(w.window->caption(i, text), result);
        if (result == 0)
            QCOMPARE(QString::fromStdString(text), QString::fromLatin1(kControls[i].caption));
    } else if (call == "setCaption") {
        QCOMPARE(w.window->setCaption(i, "nuovo"), result);
        if (result == 0) {
            QCOMPARE(w.window->caption(i, text), HRESULT{0});
            QCOMPARE(text, std::string("nuovo"));
        }
    } else {
        QCOMPARE(w.window->setVisible(i, false), result);
        if (result == 0)
            QVERIFY(w.control(i)->isHidden());
    }
}

QTEST_MAIN(FormWindowTest)
#include "tst_formwindow.moc"
