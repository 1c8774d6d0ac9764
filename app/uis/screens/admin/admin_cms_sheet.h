#pragma once

#include "classes/models/cms/cms_settings.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class AppTextField;
class GuardedAction;
class PrimaryButton;
class QLabel;
class SwitchRow;

// The editor of the customers' home banner and announcement, opened from the dashboard.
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

private:
    QCoro::Task<> _save();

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
};
