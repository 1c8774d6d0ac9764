#pragma once

#include <QWidget>

// What a button of the kit tells the application-wide keyboard rules (keyboardfocus) and
// the paint of Qt's own buttons (buttonface), whatever its class is called: a class that
// derives from it answers Enter itself and paints its own keyboard focus, so neither rule
// touches it; and it says whether it is a form's main action, which Enter in the form's
// last field presses when it is the next stop of the Tab order.
//
//   class PrimaryButton : public QAbstractButton, public KitButton {
//       bool isMainAction() const override { return true; }
//       ...
//   };
//
// Qt's own buttons that a screen makes (QPushButton, QToolButton and their subclasses)
// are none of the kit's: the rules press them on Enter and paint the ring over them.
class KitButton
{
public:
    virtual ~KitButton() = default;

    virtual bool isMainAction() const { return false; }

    // The kit's interface of `widget`, or nullptr for any other widget.
    static const KitButton *of(const QWidget *widget) { return dynamic_cast<const KitButton *>(widget); }

protected:
    KitButton() = default;
    KitButton(const KitButton &) = default;
    KitButton &operator=(const KitButton &) = default;
};
