#include "uis/screens/admin/admin_cms_sheet.h"

#include "providers/cms_provider.h"
#include "providers/locale_provider.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

AdminCmsSheet::AdminCmsSheet(CmsSettings settings, QString locale, QWidget *parent)
    : Screen(parent)
    , _initial(std::move(settings))
    , _locale(std::move(locale))
{
    setObjectName(u"adminCmsSheet"_s);
}

void AdminCmsSheet::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(appspacing::lg, appspacing::md, appspacing::lg, appspacing::xl);
    column->setSpacing(appspacing::md);

    _title = themedlabel::create(TextRole::titleLarge, u"adminCmsTitle"_s, this, Tone::text);
    column->addWidget(_title);
    _readError = new ErrorBox(this);
    _readError->setObjectName(u"adminCmsReadError"_s);
    column->addWidget(_readError);
    _readRetry = new QPushButton(this);
    _readRetry->setObjectName(u"adminCmsReadRetry"_s);
    _readRetry->setProperty("buttonStyle", u"tonal"_s);
    _readRetry->hide();
    connect(_readRetry, &QPushButton::clicked, this, [this] { detach(_readStored()); });
    column->addWidget(_readRetry, 0, Qt::AlignLeading);

    const auto field = [this, column](const QString &name, int lines) {
        AppTextField::Options options;
        options.maxLines = lines;
        if (lines > 1)
            options.minLines = lines;
        auto *input = new AppTextField(options, this);
        input->setObjectName(name);
        column->addWidget(input);
        return input;
    };
    _tag = field(u"adminCmsTag"_s, 1);
    _bannerTitle = field(u"adminCmsBannerTitle"_s, 1);
    _body = field(u"adminCmsBody"_s, 3);
    _enabled = new SwitchRow(this);
    _enabled->setObjectName(u"adminCmsAnnouncementEnabled"_s);
    _enabled->setLeadingIcon(u"campaign"_s);
    column->addWidget(_enabled);
    _announcement = field(u"adminCmsAnnouncement"_s, 3);

    _fill(_initial);

    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"adminCmsSave"_s);
    column->addWidget(_saveButton);
    _saving = new GuardedAction(this, _saveButton);
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void AdminCmsSheet::rebuild()
{
    // Texts only, in the opening page's language: the sheet is built before it is placed
    // under the providers.
    _locale = watch<LocaleProvider>().locale(); // a switch of language while open too
    const AppLocalizations texts(_locale);
    _title->setText(texts.t(u"cms_manager"_s));
    _tag->setLabel(texts.t(u"banner_tag"_s));
    _tag->setHint(texts.t(u"cms_default_banner_tag"_s));
    _bannerTitle->setLabel(texts.t(u"banner_title"_s));
    _bannerTitle->setHint(texts.t(u"cms_default_banner_title"_s));
    _body->setLabel(texts.t(u"banner_body"_s));
    _body->setHint(texts.t(u"cms_default_banner_body"_s));
    _enabled->setTitle(texts.t(u"enable_announcement"_s));
    _announcement->setLabel(texts.t(u"announcement"_s));
    _saveButton->setLabel(texts.t(u"save_cms_changes"_s));
    _saveButton->setLoading(_saving->isRunning() || _reading);
    _saveButton->setEnabled(_readDone && !_reading);
    for (QWidget *field :
         std::initializer_list<QWidget *> { _tag, _bannerTitle, _body, _enabled, _announcement })
        field->setEnabled(!_reading);
    _readError->setText(_readFailure ? texts.t(u"cms_settings_read_failed"_s) + u": "_s + *_readFailure
                                     : QString());
    _readRetry->setVisible(_readFailure.has_value() && !_reading);
    _readRetry->setText(texts.t(u"retry"_s));
}

void AdminCmsSheet::firstFrame()
{
    detach(_readStored());
}

void AdminCmsSheet::_fill(const CmsSettings &settings)
{
    // The stored texts as they are; an empty one stays empty (its default is only a hint).
    _tag->setText(settings.bannerTag);
    _bannerTitle->setText(settings.bannerTitle);
    _body->setText(settings.bannerBody);
    _announcement->setText(settings.announcement);
    _enabled->setChecked(settings.isAnnouncementEnabled);
}

QCoro::Task<> AdminCmsSheet::_readStored()
{
    QPointer self(this);
    if (_reading)
        co_return;
    _reading = true;
    _readFailure.reset();
    markNeedsRebuild();
    CmsProvider &cms = read<CmsProvider>();
    co_await cms.reload();
    if (!self)
        co_return;
    _reading = false;
    // The sheet is made before it is placed under the providers, so it keeps its own
    // copy of the holder's answer for its rebuilds.
    _readFailure = cms.reloadError();
    if (!_readFailure) {
        // Nothing could be typed while reading: the fields take what is stored now.
        _readDone = true;
        _fill(cms.settings());
        _focusFirstFieldAfterRead();
    }
    markNeedsRebuild();
}

// The opening sheet gives the keyboard to its first field, but the fields are disabled
// while the stored texts are read, so the focus went to the sheet around them. Once they
// take typing again it goes to the first field, unless the user has put it elsewhere.
void AdminCmsSheet::_focusFirstFieldAfterRead()
{
    for (QWidget *field :
         std::initializer_list<QWidget *> { _tag, _bannerTitle, _body, _enabled, _announcement })
        field->setEnabled(true);
    const QWidget *focused = QApplication::focusWidget();
    const ModalOverlay *sheet = ModalOverlay::of(this);
    const bool focusLeftWithTheFields
        = !focused || focused == this || focused == sheet || (sheet && !sheet->isAncestorOf(focused));
    if (focusLeftWithTheFields && isVisible())
        _tag->setFocus(Qt::OtherFocusReason);
}

CmsSettings AdminCmsSheet::entered() const
{
    CmsSettings settings;
    settings.bannerTag = _tag->text().trimmed();
    settings.bannerTitle = _bannerTitle->text().trimmed();
    settings.bannerBody = _body->text().trimmed();
    settings.announcement = _announcement->text().trimmed();
    settings.isAnnouncementEnabled = _enabled->isChecked();
    return settings;
}

QCoro::Task<> AdminCmsSheet::_save()
{
    QPointer self(this);
    const auto update = [this, settings = entered()] { return read<CmsProvider>().update(settings); };
    const bool saved = co_await _saving->run(update);
    if (!self || !saved)
        co_return; // refused: the message is shown, everything typed stays
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}
