#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppBar;
class AppCard;
class PasswordField;
class PrimaryButton;
class QLabel;

// Replaces the signed-in user's password: the current one, the new one twice. The
// entries are checked here first; the outcome shows in the message bar and the screen
// stays open. A successful change empties the three fields.
class ChangePasswordScreen : public Screen
{
    Q_OBJECT

public:
    explicit ChangePasswordScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    // The message key of the first check the entries fail (they are compared as given,
    // so trim them first); none when they are acceptable.
    static std::optional<QString> _validate(const QString &current, const QString &newPassword,
                                            const QString &confirmation);
    QCoro::Task<> _submit();
    void _showMessage(const QString &text, bool error);

    AppBar *_appBar = nullptr;
    AppCard *_card = nullptr;
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    PasswordField *_current = nullptr;
    PasswordField *_new = nullptr;
    PasswordField *_confirmation = nullptr;
    PrimaryButton *_save = nullptr;
};
