// SPDX-License-Identifier: MIT
// What a screen reader is told beyond what Qt guesses from a widget's class:
// the roles the plan gives the windows and controls, and spoken announcements.
#pragma once

#include "runtime/controlkinds.hpp"

#include <QAccessible>
#include <QPointer>
#include <QString>

class QWidget;

namespace rt::qt {

// What Qt calls a role of the plan's.
QAccessible::Role accessibleRole(Role role);

// A widget whose accessible role is the plan's rather than its base class's
// (Qt calls every plain QWidget a "filler").
class RoledWidget {
public:
    explicit RoledWidget(Role role) : m_role(rt::qt::accessibleRole(role)) {}
    explicit RoledWidget(QAccessible::Role role) : m_role(role) {}
    QAccessible::Role accessibleRole() const { return m_role; }

protected:
    ~RoledWidget() = default;

private:
    QAccessible::Role m_role;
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
