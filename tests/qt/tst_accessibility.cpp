// SPDX-License-Identifier: MIT
// What a screen reader is given, without one running: the roles and names of
// the windows and controls, the digits as the boxes' text, and one
// notification shown per spin with the live captions as its name.
#include "support/qttestruntime.hpp"
#include "support/qtwindows.hpp"

#include <QAccessible>
#include <QtTest>

#include <vector>

using zanfiro::testing::formWidget;
using zanfiro::testing::press;
using zanfiro::testing::QtTestRuntime;

namespace {

QAccessibleInterface* accessible(QObject* object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

QWidget* control(const char* form, const char* name)
{
    QWidget* window = formWidget(form);
    return window ? window->findChild<QWidget*>(name) : nullptr;
}

QString boxText(const char* name)
{
    QAccessibleInterface* box = accessible(control("Form1", name));
    if (!box || !box->textInterface())
        return QStringLiteral("<no text>");
    QAccessibleTextInterface* text = box->textInterface();
    return text->text(0, text->characterCount());
}

struct Shown {
    QAccessible::Role role;
    QString name;
};

// Every widget shown, with what a screen reader would be told as it shows.
// (Qt's offscreen platform has no accessibility bridge to send events to.)
class ShowRecorder final : public QObject {
public:
    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
                shown.push_back({iface->role(), iface->text(QAccessible::Name)});
        }
        return false;
    }
};

std::vector<QString> notificationsShown(const std::vector<Shown>& shown)
{
    std::vector<QString> names;
    for (const Shown& s : shown)
        if (s.role == QAccessible::Notification)
            names.push_back(s.name);
    return names;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void windowsAndControlsHaveRolesAndNames_data();
    void windowsAndControlsHaveRolesAndNames();
    void boxesAreNamedAndHoldTheirDigitAsText();
    void eachSpinShowsOneNotificationWithTheLiveCaptions();
};

void AccessibilityTest::windowsAndControlsHaveRolesAndNames_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");  // empty: the window itself
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("main window") << "Form1" << "" << QAccessible::Window << "Zanfiro by Dunvaro (r)";
    QTest::newRow("first box") << "Form1" << "Label1" << QAccessible::StaticText << "Prima cifra";
    QTest::newRow("second box") << "Form1" << "Label2" << QAccessible::StaticText << "Seconda cifra";
    QTest::newRow("third box") << "Form1" << "Label3" << QAccessible::StaticText << "Terza cifra";
    QTest::newRow("banknotes") << "Form1" << "Image1" << QAccessible::Graphic << "Banconote";
    QTest::newRow("banner") << "Form1" << "Label5" << QAccessible::StaticText << "Hai Vinto!";
    QTest::newRow("Gira") << "Form1" << "Command1" << QAccessible::Button << "Gira";
    QTest::newRow("instructions") << "frmAbout" << "" << QAccessible::Dialog << "Informazioni su Zanfiro           (c)";
    QTest::newRow("instructions' icon") << "frmAbout" << "picIcon" << QAccessible::Graphic << "";
    QTest::newRow("instructions' line") << "frmAbout" << "Line1(0)" << QAccessible::Separator << "";
    QTest::newRow("System Info") << "Form2" << "" << QAccessible::Window << "System Info";
}

void AccessibilityTest::windowsAndControlsHaveRolesAndNames()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    QtTestRuntime runtime;
    runtime.start();
    press("Form1", "Command3");
    press("frmAbout", "cmdSysInfo");
    const QByteArray formName = form.toLatin1();
    QWidget* window = formWidget(formName.constData());
    QVERIFY(window);
    QWidget* widget = control.isEmpty() ? window : window->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    QAccessibleInterface* iface = accessible(widget);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);

    // No child is left a bare "filler" (Qt's Client role for a plain widget).
    if (control.isEmpty()) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            QVERIFY2(child->role() != QAccessible::Client, qPrintable(child->object()->objectName()));
        }
    }
}

void AccessibilityTest::boxesAreNamedAndHoldTheirDigitAsText()
{
    QtTestRuntime runtime;
    runtime.start();
    QCOMPARE(boxText("Label1"), QString());
    runtime.play({4, 0, 9});
    press("Form1", "Command1");
    QCOMPARE(boxText("Label1"), QStringLiteral("4"));
    QCOMPARE(boxText("Label2"), QStringLiteral("0"));
    QCOMPARE(boxText("Label3"), QStringLiteral("9"));
    QCOMPARE(accessible(control("Form1", "Label3"))->text(QAccessible::Value), QStringLiteral("9"));
    // The name stays the box's, whatever digit it shows.
    QCOMPARE(accessible(control("Form1", "Label2"))->text(QAccessible::Name), QStringLiteral("Seconda cifra"));
    // A label without a name of its own is still named by its caption.
    QCOMPARE(accessible(control("Form1", "Label4"))->text(QAccessible::Name), QStringLiteral("Zanfiro"));
}

void AccessibilityTest::eachSpinShowsOneNotificationWithTheLiveCaptions()
{
    QtTestRuntime runtime;
    runtime.start();
    runtime.play({1, 2, 3, 7, 0, 7, 4, 4, 4});
    ShowRecorder recorder;
    qApp->installEventFilter(&recorder);
    press("Form1", "Command1");
    press("Form1", "Command1");
    press("Form1", "Command3");  // writes nothing live: no announcement
    press("Form1", "Command1");
    qApp->removeEventFilter(&recorder);
    QCOMPARE(notificationsShown(recorder.shown),
             (std::vector<QString>{"1 2 3", "7 0 7 Hai Vinto!", "4 4 4"}));

    // The notifications stay out of sight and out of the way: one is left,
    // empty and without size, taking neither the focus nor the mouse.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* window = formWidget("Form1");
    int left = 0;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface* iface = accessible(child);
        if (!iface || iface->role() != QAccessible::Notification)
            continue;
        ++left;
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("4 4 4"));
        QVERIFY(child->size().isEmpty());
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        QVERIFY(child->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    QCOMPARE(left, 1);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
