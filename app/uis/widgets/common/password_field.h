#pragma once

#include "uis/widgets/common/app_text_field.h"

class QToolButton;

// A text field for a password: the text hidden as bullets, and at its end an eye button
// that shows it (a crossed-out eye hides it again). The eye is reached with Tab, named
// "Show password" or "Hide password" in the language where the field is placed, and
// painted in the muted tone of the look in force. Part "passwordFieldToggle" unless the
// screen names it.
//
//   _password = new PasswordField({ .label = texts.t(u"password"_s), .inputAction = InputAction::done }, this);
//   _password->toggleButton()->setObjectName(u"welcomePasswordToggle"_s);
class PasswordField : public AppTextField
{
    Q_OBJECT

public:
    explicit PasswordField(Options options, QWidget *parent = nullptr);

    void setShown(bool shown);
    bool isShown() const { return _shown; }
    QToolButton *toggleButton() const { return _toggle; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static Options _withEye(Options options);
    void _restyle();

    QToolButton *_toggle = nullptr;
    bool _shown = false;
};
