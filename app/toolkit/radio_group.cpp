/*
 * Gives a set of buttons the keyboard of a radio group. Each button carries one property naming
 * its group and one holding its own focus policy; setButtons writes both and installs the group as
 * event filter, and _release gives the button back. _updateStops leaves Tab only the button that
 * tabStop picks, and runs again when the buttons, the choice or a button's enabled or shown state
 * changes. A key press clicks its target but leaves _current alone: the owner reports the new
 * choice through setCurrent.
 */
#include "toolkit/radio_group.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace {

constexpr const char *groupProperty = "kestovaRadioGroup";
constexpr const char *policyProperty = "kestovaRadioGroupPolicy";

bool canAct(const QAbstractButton *button)
{
    // isHidden, unlike isVisible, stays false for a button whose page is not shown yet, so a stop
    // can be picked before the window appears.
    return button && button->isEnabled() && !button->isHidden();
}

} // namespace

RadioGroup::RadioGroup(QObject *parent)
    : QObject(parent)
{ }

RadioGroup::~RadioGroup()
{
    // Must run while this is still a RadioGroup: of() relies on qobject_cast, which fails once the
    // base destructor has begun.
    for (const QPointer<QAbstractButton> &button : std::as_const(_buttons))
        _release(button);
}

void RadioGroup::_release(QAbstractButton *button)
{
    if (!button || of(button) != this)
        return;
    button->removeEventFilter(this);
    button->setProperty(groupProperty, QVariant());
    button->setFocusPolicy(Qt::FocusPolicy(button->property(policyProperty).toInt()));
}

void RadioGroup::setButtons(const QList<QAbstractButton *> &buttons)
{
    for (const QPointer<QAbstractButton> &old : std::as_const(_buttons)) {
        if (!buttons.contains(old.data()))
            _release(old);
    }
    _buttons.clear();
    for (QAbstractButton *button : buttons) {
        // A button already in the group may hold NoFocus from _updateStops; saving that again
        // would lose its own policy.
        if (of(button) != this) {
            // The policy it has of its own, given back to the one that is the Tab stop.
            button->setProperty(policyProperty, int(button->focusPolicy()));
            button->setProperty(groupProperty, QVariant::fromValue(static_cast<QObject *>(this)));
            button->installEventFilter(this);
        }
        _buttons.append(button);
    }
    // An index still in range is kept, even if another button now stands there.
    if (_current >= _buttons.size())
        _current = -1;
    _updateStops();
}

void RadioGroup::setCurrent(int index)
{
    _current = index >= 0 && index < _buttons.size() ? index : -1;
    _updateStops();
}

QAbstractButton *RadioGroup::tabStop() const
{
    if (_current >= 0 && canAct(_buttons.value(_current)))
        return _buttons.value(_current);
    // Also reached when the chosen button is disabled or hidden, so Tab can still enter the group.
    for (const QPointer<QAbstractButton> &button : _buttons) {
        if (canAct(button))
            return button;
    }
    return nullptr;
}

RadioGroup *RadioGroup::of(const QWidget *button)
{
    return button ? qobject_cast<RadioGroup *>(button->property(groupProperty).value<QObject *>()) : nullptr;
}

void RadioGroup::_updateStops()
{
    QAbstractButton *stop = tabStop();
    for (const QPointer<QAbstractButton> &button : std::as_const(_buttons)) {
        if (!button)
            continue;
        const auto own = Qt::FocusPolicy(button->property(policyProperty).toInt());
        button->setFocusPolicy(button == stop ? own : Qt::NoFocus);
    }
}

bool RadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return _keyPress(static_cast<QAbstractButton *>(watched), static_cast<QKeyEvent *>(event));
    case QEvent::EnabledChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // The stop passes to a button that can act.
        _updateStops();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool RadioGroup::_keyPress(QAbstractButton *button, QKeyEvent *event)
{
    // Keypad arrows carry KeypadModifier, so it is masked out; with Ctrl, Shift or Alt the key is
    // left to the button.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int from = int(_buttons.indexOf(button));
    if (from < 0)
        return false;
    // The buttons stand in reading order: the right arrow goes on in a left-to-right row
    // and back in a right-to-left one, as the eye sees them.
    const bool rtl = button->layoutDirection() == Qt::RightToLeft;
    int step = 0;
    int start = from;
    switch (event->key()) {
    case Qt::Key_Right:
        step = rtl ? -1 : 1;
        break;
    case Qt::Key_Left:
        step = rtl ? 1 : -1;
        break;
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Home:
        step = 1;
        start = -1;
        break;
    case Qt::Key_End:
        step = -1;
        start = int(_buttons.size());
        break;
    default:
        return false;
    }
    event->accept();
    // With three buttons and the middle one disabled, a step of 1 from 0 passes 1 and lands on 2;
    // End starts at 3 and steps back to 2. Past the last button nothing is found: there is no
    // wrap, and the key is still consumed.
    for (int index = start + step; index >= 0 && index < _buttons.size(); index += step) {
        QAbstractButton *target = _buttons.at(index);
        if (!canAct(target))
            continue;
        if (target != button) {
            target->setFocus(Qt::OtherFocusReason);
            target->click();
        }
        break;
    }
    return true;
}
