#pragma once

#include "toolkit/screen.h"

class AppCard;
class AppTextField;
class DropDown;
class PrimaryButton;
class QLabel;

// What a signed-in user whose profile is not complete sees before any workspace: the
// full name, an optional e-mail address and the preferred language, saved to the
// server; the application then speaks the chosen language. It does not navigate: the
// root router replaces it once the saved profile is complete.
// Parts: "profileFullName", "profileEmail" (AppTextFields), "profileLanguage"
// (DropDown), "profileSave" (PrimaryButton), "profileTitle", "profileDescription".
class ProfileCompletionScreen : public Screen
{
    Q_OBJECT

public:
    explicit ProfileCompletionScreen(QWidget *parent = nullptr);

    const QString &preferredLanguage() const { return _preferredLanguage; }

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _submit();

    QLabel *_icon = nullptr;
    QLabel *_title = nullptr;
    QLabel *_description = nullptr;
    AppCard *_card = nullptr;
    AppTextField *_fullName = nullptr;
    AppTextField *_email = nullptr;
    DropDown *_language = nullptr;
    PrimaryButton *_save = nullptr;
    QString _preferredLanguage;
};
