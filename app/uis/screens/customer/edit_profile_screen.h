#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <optional>

class AppBar;
class AppTextField;
class DropDown;
class NetworkImage;
class PrimaryButton;
class QToolButton;
class StatusCircle;

// Changes the signed-in user's full name, e-mail, preferred language and avatar. The
// entries are read from the account once, when the page is made; saving validates
// them, sends the change, then switches the application to the chosen language and
// closes the page. A failure leaves the page open with every entry as it was.
class EditProfileScreen : public Screen
{
    Q_OBJECT

public:
    explicit EditProfileScreen(QWidget *parent = nullptr);

    // The validation messages' keys; none when the entry is valid.
    static std::optional<QString> fullNameProblem(const QString &fullName);
    static std::optional<QString> emailProblem(const QString &email);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _pickAvatar();
    QCoro::Task<> _save();

    bool _entriesRead = false;
    QString _preferredLanguage;
    std::optional<QString> _pickedAvatar;
    bool _saving = false;

    AppBar *_appBar = nullptr;
    QWidget *_pickedPicture = nullptr;
    NetworkImage *_avatar = nullptr;
    StatusCircle *_avatarPlaceholder = nullptr;
    QToolButton *_camera = nullptr;
    AppTextField *_fullName = nullptr;
    AppTextField *_email = nullptr;
    DropDown *_language = nullptr;
    PrimaryButton *_saveButton = nullptr;
};
