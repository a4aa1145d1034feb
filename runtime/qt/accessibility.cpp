// SPDX-License-Identifier: MIT
#include "runtime/qt/accessibility.hpp"

#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace rt::qt {

namespace {

// A label with a name of its own ("Prima cifra"), whose caption (the digit)
// is then its text. Qt 6.4 gives a label no text, only a name.
class NamedLabel final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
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
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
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
    if (!widget)
        return nullptr;
    if (const auto* roled = dynamic_cast<const RoledWidget*>(object))
        return new QAccessibleWidget(widget, roled->accessibleRole());
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->accessibleName().isEmpty())
        return new NamedLabel(label);
    return nullptr;
}

// Zero-sized and blank: only a screen reader knows it is there.
class Notification final : public QWidget, public RoledWidget {
public:
    Notification(QWidget* parent, const QString& text)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(text);
        setGeometry(0, 0, 0, 0);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }
};

}  // namespace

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
