// SPDX-License-Identifier: MIT
// What a screen reader is told beyond what Qt guesses from a widget's class:
// the roles of our own widget classes, and spoken announcements.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>

class QWidget;

namespace rt::qt {

// A widget whose accessible role is its own rather than its base class's
// (Qt calls every plain QWidget a "filler").
class RoledWidget {
public:
    virtual QAccessible::Role accessibleRole() const = 0;

protected:
    ~RoledWidget() = default;
};

// Has Qt build the accessible side of every RoledWidget with its role.
// Calling it again changes nothing.
void installAccessibleRoles();

// Speaks texts for one window. Orca reads a notification when it becomes
// showing, and ignores a label's changes of text or visibility, so each
// announcement is a new, empty notification widget named with the text,
// made at the announcement (nothing at start-up) and replacing the last.
class Announcer {
public:
    void announce(QWidget* window, const QString& text);

private:
    QPointer<QWidget> m_current;
};

}  // namespace rt::qt
