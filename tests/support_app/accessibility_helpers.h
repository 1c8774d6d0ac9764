#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

// Helpers for tests that drive the application as assistive technology and the
// keyboard do: no mouse.
namespace testsupport {

inline QAccessibleInterface *accessible(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

inline QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = accessible(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Runs the accessible action `action` (press by default); false when the widget does
// not offer it.
inline bool accessibleAction(QWidget *widget,
                             const QString &action = QAccessibleActionInterface::pressAction())
{
    QAccessibleInterface *face = accessible(widget);
    QAccessibleActionInterface *actions = face ? face->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

// Moves the keyboard focus on by one Tab from the widget that has it.
inline QWidget *pressTab(bool forward = true)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return nullptr;
    QTest::keyClick(focused, forward ? Qt::Key_Tab : Qt::Key_Backtab);
    return QApplication::focusWidget();
}

} // namespace testsupport
