// SPDX-License-Identifier: MIT
#include "runtime/qt/accessibility.hpp"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QFontInfo>
#include <QLabel>
#include <QWidget>

namespace rt::qt {

namespace {

// A label named by its plan ("Prima cifra") or else by its caption, with the
// caption (the digit) as its text. Qt 6.4 gives a label no text, only a name.
class LabelText final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    LabelText(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName().isEmpty() ? caption() : widget()->accessibleName();
        return t == QAccessible::Value ? caption() : QAccessibleWidget::text(t);
    }

    // Read-only text without a cursor or selection.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = caption();
        if (startOffset < 0 || endOffset < startOffset || startOffset > all.size())
            return {};
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(caption().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The face the text is drawn with, as the font database matched it,
    // and its weight: what a screen reader tells of the text's look.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        const QFontInfo font(widget()->font());
        return QStringLiteral("font-family:\"%1\";font-weight:%2;")
            .arg(font.family(), font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"));
    }

private:
    QString caption() const { return static_cast<const QLabel*>(widget())->text(); }
};

QAccessibleInterface* roledWidgetFactory(const QString&, QObject* object)
{
    // Qt asks for each class name up the object's chain and keeps the first
    // answer, so the class name itself does not matter here. What is made
    // here is owned by Qt's accessibility cache.
    auto* widget = qobject_cast<QWidget*>(object);
    const auto* roled = dynamic_cast<const RoledWidget*>(object);
    if (!widget || !roled)
        return nullptr;
    const QAccessible::Role role = roled->accessibleRole();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return new LabelText(label, role);
    // A push button keeps Qt's own side: its press action, access key and
    // default state.
    if (role == QAccessible::Button && qobject_cast<QAbstractButton*>(widget))
        return nullptr;
    return new QAccessibleWidget(widget, role);
}

// Zero-sized and blank: only a screen reader knows it is there.
class Notification final : public QWidget, public RoledWidget {
public:
    Notification(QWidget* parent, const QString& text)
        : QWidget(parent), RoledWidget(QAccessible::Notification)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(text);
        setGeometry(0, 0, 0, 0);
    }
};

}  // namespace

QAccessible::Role accessibleRole(Role role)
{
    switch (role) {
    case Role::Window: return QAccessible::Window;
    case Role::Dialog: return QAccessible::Dialog;
    case Role::PushButton: return QAccessible::Button;
    case Role::StaticText: return QAccessible::StaticText;
    case Role::Graphic: return QAccessible::Graphic;
    case Role::Separator: return QAccessible::Separator;
    }
    return QAccessible::Client;
}

void installAccessibleRoles()
{
    QAccessible::removeFactory(&roledWidgetFactory);
    QAccessible::installFactory(&roledWidgetFactory);
}

void Announcer::announce(QWidget* window, const QString& text)
{
    if (!window)
        return;
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
    }
    // Named before it shows: Qt 6's name-change event carries no text, and
    // a screen reader would read a stale name.
    m_current = new Notification(window, text);  // owned by the window
    m_current->show();
}

}  // namespace rt::qt
