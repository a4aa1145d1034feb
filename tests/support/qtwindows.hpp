// SPDX-License-Identifier: MIT
// Finding the program's windows and controls the way a player sees them:
// by the form's name among the visible top-level windows.
#pragma once

#include <QApplication>
#include <QWidget>
#include <QtTest>

namespace zanfiro::testing {

inline QWidget* windowOf(const char* form)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(form))
            return w;
    return nullptr;
}

// The window of a loaded form, shown or not.
inline QWidget* formWidget(const char* form)
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(form))
            found = w;
    return found;
}

inline QWidget* controlOf(const char* form, const char* name)
{
    QWidget* w = windowOf(form);
    return w ? w->findChild<QWidget*>(name) : nullptr;
}

// How many visible windows of the form there are.
inline int visibleWindows(const char* form)
{
    int n = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() && w->objectName() == QLatin1String(form) ? 1 : 0;
    return n;
}

// A mouse click on a button of a visible window, then the deletions it queued.
inline void press(const char* form, const char* button)
{
    QWidget* b = controlOf(form, button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The ways a player acts on a window.
enum class Action { Click, Enter, Space, Escape, Tab, AltS, CloseBox };

// The control that takes a key pressed in window: its focus, else the window.
inline QWidget* keyTarget(QWidget* window)
{
    return window->focusWidget() ? window->focusWidget() : window;
}

// Acts on a window brought forward: a key to its focused control, a click on
// one of its buttons, or its close box; then lets Qt delete what that closed.
inline void act(QWidget* window, Action action, const char* button = nullptr)
{
    QWidget* focus = keyTarget(window);
    switch (action) {
    case Action::Click:
        if (QWidget* b = window->findChild<QWidget*>(button))
            QTest::mouseClick(b, Qt::LeftButton);
        break;
    case Action::Enter:
        QTest::keyClick(focus, Qt::Key_Return);
        break;
    case Action::Space:
        QTest::keyClick(focus, Qt::Key_Space);
        break;
    case Action::Escape:
        QTest::keyClick(focus, Qt::Key_Escape);
        break;
    case Action::Tab:
        QTest::keyClick(focus, Qt::Key_Tab);
        break;
    case Action::AltS:
        QTest::keyClick(focus, Qt::Key_S, Qt::AltModifier);
        break;
    case Action::CloseBox:
        window->close();  // what the window system's close box asks for
        break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace zanfiro::testing
