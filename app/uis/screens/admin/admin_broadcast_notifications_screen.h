#pragma once

#include "toolkit/screen.h"
#include "uis/widgets/admin/broadcast_recipients.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class AdminProvider;
class AppLocalizations;
class AppTextField;
class AutocompleteField;
class BroadcastPayloadEditor;
class DropDown;
class GuardedAction;
class PageStates;
class PrimaryButton;
class QAction;
class QLabel;
class QVBoxLayout;
class RefreshableScrollPage;
class SegmentedControl;
class SelectedRecipientCard;

// The broadcast composer: a notification's title and body, sent to a whole group by
// role (after a confirmation, every time) or to one user found by name, phone, id or
// role, with optional routing data. The send button works only when the form is
// complete and no request runs; a success shows the server's message with the number
// reached and clears the texts (the group stays chosen); a refusal keeps everything.
class AdminBroadcastNotificationsScreen : public Screen
{
    Q_OBJECT

public:
    enum class TargetMode { role, user };

    explicit AdminBroadcastNotificationsScreen(QWidget *parent = nullptr);

    TargetMode targetMode() const { return _mode; }
    const std::optional<BroadcastRecipient> &selectedRecipient() const { return _selected; }
    const QList<BroadcastRecipient> &recipients() const { return _recipients; }
    AutocompleteField *recipientField() const { return _recipientField; }
    BroadcastPayloadEditor *payloadEditor() const { return _payload; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    void _setMode(TargetMode mode);
    bool _canSend(bool busy) const;
    void _buildHeader(QVBoxLayout *column);
    void _buildContentFields(QVBoxLayout *form);
    void _buildTargetFields(QVBoxLayout *form);
    void _fillRecipients(const AdminProvider &admin, const AppLocalizations &texts);
    void _fillHeader(const AdminProvider &admin, const AppLocalizations &texts);
    void _fillContentFields(const AppLocalizations &texts);
    void _fillTargetFields(const AppLocalizations &texts, bool dark);
    bool _validate();
    QCoro::Task<> _submit();
    void _resetAfterSuccess();

    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;

    QLabel *_headerTitle = nullptr;
    QLabel *_headerHint = nullptr;
    QList<QLabel *> _chips;
    QLabel *_contentHeading = nullptr;
    AppTextField *_title = nullptr;
    QLabel *_titleCounter = nullptr;
    AppTextField *_body = nullptr;
    QLabel *_targetHeading = nullptr;
    SegmentedControl *_modeControl = nullptr;
    DropDown *_role = nullptr;
    QLabel *_roleError = nullptr;
    QLabel *_recipientLabel = nullptr;
    QAction *_recipientSearchIcon = nullptr;
    AutocompleteField *_recipientField = nullptr;
    QLabel *_recipientError = nullptr;
    SelectedRecipientCard *_recipientCard = nullptr;
    BroadcastPayloadEditor *_payload = nullptr;
    PrimaryButton *_send = nullptr;
    GuardedAction *_sending = nullptr;

    TargetMode _mode = TargetMode::role;
    std::optional<QString> _chosenRole;
    std::optional<BroadcastRecipient> _selected;
    QList<BroadcastRecipient> _recipients;
    // What the recipients were built from: the four lists' data and the language.
    QList<const void *> _builtFrom;
    QString _builtLocale;
    qsizetype _shownOptionCount = -1;
    QString _shownLook; // the language and look the choices were made in
};
