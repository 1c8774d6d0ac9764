#pragma once

#include "classes/models/cms/cms_settings.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppTextField;
class ErrorBox;
class QPushButton;
class GuardedAction;
class PrimaryButton;
class QLabel;
class SwitchRow;

// The editor of the customers' home banner and announcement, opened from the dashboard.
// It reads the stored settings afresh when it opens (another administrator may have
// changed them): the fields wait for that read, and saving waits for it to succeed, so a
// save never overwrites texts it did not show; a failed read says so, with a retry.
// The fields start with the stored texts; where a stored text is empty the text the home
// page shows in its place is only a hint, so a save never stores it by accident. Save
// sends every field trimmed (empty ones too) and closes the sheet with true once the
// server took them; a refusal is shown and keeps everything typed.
class AdminCmsSheet : public Screen
{
    Q_OBJECT

public:
    // `locale`: the language of the page that opens it.
    AdminCmsSheet(CmsSettings settings, QString locale, QWidget *parent = nullptr);

    // What the fields hold now, as a save would send it.
    CmsSettings entered() const;

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _save();
    QCoro::Task<> _readStored();
    void _focusFirstFieldAfterRead();
    void _fill(const CmsSettings &settings);

    CmsSettings _initial;
    QString _locale;
    QLabel *_title = nullptr;
    AppTextField *_tag = nullptr;
    AppTextField *_bannerTitle = nullptr;
    AppTextField *_body = nullptr;
    SwitchRow *_enabled = nullptr;
    AppTextField *_announcement = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
    ErrorBox *_readError = nullptr;
    QPushButton *_readRetry = nullptr;
    bool _reading = false;
    bool _readDone = false; // the stored settings were read since the sheet opened
    std::optional<QString> _readFailure;
};
