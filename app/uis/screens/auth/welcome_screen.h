#pragma once

#include "toolkit/screen.h"

#include <QUrl>

class AppTextField;
class PasswordField;
class PrimaryButton;
class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The sign-in screen of a signed-out user. One form signs an account in or, for a new
// number, creates it: full name, Iraqi mobile number and password, with the terms
// accepted. A visitor can also browse the marketplace as a guest. Works as the root
// router's content and pushed above another page alike.
// Parts: "welcomeFullName", "welcomePhone", "welcomePassword" (AppTextFields),
// "welcomePasswordToggle", "welcomeTerms" (the check box), "welcomeTermsText",
// "welcomeLogin" (PrimaryButton), "welcomeGuest", "welcomeNote", "welcomeKeptSession" (shown
// while a stored session waits for the connection).
class WelcomeScreen : public Screen
{
    Q_OBJECT

public:
    // The privacy page's host when the API is not served over https.
    static constexpr const char *fallbackPrivacyPolicyHost = "www.kestova.app";

    explicit WelcomeScreen(QWidget *parent = nullptr);

    // The privacy page: https, path "/privacy.html", on the API's host when the API is
    // served over https, else on the fallback host.
    static QUrl privacyPolicyUrl(const QUrl &apiBaseUrl);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _login();
    QCoro::Task<> _openPrivacyPolicy();
    void _showError(const QString &text) const;
    // The tile, the title, the text and the kept session's line.
    void _buildIntro(QVBoxLayout *column, QWidget *holder);
    void _buildFields(QVBoxLayout *column, QWidget *holder);
    void _buildTerms(QVBoxLayout *column, QWidget *holder);
    QPushButton *_buildGuest(QWidget *holder);
    QWidget *_buildNote(QWidget *holder);

    QLabel *_tileIcon = nullptr;
    QWidget *_tile = nullptr;
    QLabel *_title = nullptr;
    QLabel *_body = nullptr;
    QLabel *_keptSession = nullptr;
    AppTextField *_fullName = nullptr;
    AppTextField *_phone = nullptr;
    PasswordField *_password = nullptr;
    QAbstractButton *_terms = nullptr;
    QAbstractButton *_termsLink = nullptr;
    QLabel *_termsText = nullptr;
    PrimaryButton *_loginButton = nullptr;
    QPushButton *_guest = nullptr;
    QLabel *_guestIcon = nullptr;
    QLabel *_guestText = nullptr;
    QWidget *_note = nullptr;
    QLabel *_noteIcon = nullptr;
    QLabel *_noteText = nullptr;
    QWidget *_background = nullptr;
};
