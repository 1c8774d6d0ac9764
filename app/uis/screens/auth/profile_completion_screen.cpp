#include "uis/screens/auth/profile_completion_screen.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_body.h"
#include "services/network/error_text.h"
#include "services/network/http_error.h"
#include "toolkit/app_bar.h"
#include "toolkit/drop_down.h"
#include "uis/screens/auth/auth_screen_style.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/server_field_errors.h"
#include "utils/constants/field_limits.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The profile goes up as a form, whose refusal comes as the transport's error; the
// server's reason in its body is what the user needs to read, not the request's
// address. Any other failure shows its usual text.
QString failureText(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const HttpError *>(&error); http && http->response()) {
        const std::optional<ErrorBody> body = ErrorBody::parse(http->response()->body);
        if (body && !body->message.trimmed().isEmpty())
            return body->message;
    }
    return errorText(error);
}

} // namespace

ProfileCompletionScreen::ProfileCompletionScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"profileCompletionScreen"_s);
}

void ProfileCompletionScreen::build()
{
    QVBoxLayout *page = authstyle::pageColumn(this);

    AppBar *appBar = authstyle::logoAppBar(this);
    page->addWidget(appBar);

    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = authstyle::centredScrollColumn(520, QMargins(24, 24, 24, 24), column, this);
    scroll->setObjectName(u"profileScroll"_s);
    page->addWidget(scroll, 1);
    QWidget *holder = column->parentWidget();

    _icon = authstyle::iconLabel(u"profileIcon"_s, holder);
    column->addWidget(_icon, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    _title = authstyle::textLabel(u"profileTitle"_s, TextRole::headlineMedium, Qt::AlignCenter, holder,
                                  QFont::Bold);
    column->addWidget(_title);
    column->addSpacing(16);
    _description
        = authstyle::textLabel(u"profileDescription"_s, TextRole::bodyLarge, Qt::AlignCenter, holder);
    column->addWidget(_description);
    column->addSpacing(48);

    auto *fields = new QWidget;
    auto *fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->setSpacing(16);
    // Labelled from the start: the field decides from its label whether a hint shows.
    const AppLocalizations texts = AppLocalizations::of(this);
    _fullName = new AppTextField({ .label = texts.t(u"full_name"_s) }, fields);
    _fullName->setObjectName(u"profileFullName"_s);
    _fullName->lineEdit()->setMaxLength(fieldlimits::fullNameLength);
    _fullName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fieldsLayout->addWidget(_fullName);
    _email = new AppTextField(
        { .label = texts.t(u"email_optional"_s), .keyboardType = AppTextField::KeyboardType::email }, fields);
    _email->setObjectName(u"profileEmail"_s);
    _email->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fieldsLayout->addWidget(_email);
    _language = new DropDown(fields);
    _language->setObjectName(u"profileLanguage"_s);
    // Each language under its own name, in every language of the interface.
    _language->setItems({ { u"ar"_s, u"العربية"_s }, { u"ckb"_s, u"کوردی"_s }, { u"en"_s, u"English"_s } });
    connect(_language, &DropDown::valueChosen, this, [this](const QVariant &value) {
        _preferredLanguage = value.toString();
        markNeedsRebuild();
    });
    fieldsLayout->addWidget(_language);
    _card = new AppCard(fields, holder);
    _card->setObjectName(u"profileCard"_s);
    column->addWidget(_card);
    column->addSpacing(48);

    _save = new PrimaryButton(
        {}, [this] { detach(_submit()); }, holder);
    _save->setObjectName(u"profileSave"_s);
    column->addWidget(_save);

    // Filled once: a later change of the signed-in user does not refill the form.
    if (const std::optional<UserProfile> &user = read<AuthProvider>().user()) {
        _fullName->setText(user->fullName);
        _email->setText(user->email);
        _preferredLanguage = user->preferredLanguage;
    } else {
        _preferredLanguage = read<LocaleProvider>().locale();
    }
}

void ProfileCompletionScreen::rebuild()
{
    const bool busy = watch<AuthProvider>().isBusy();
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    authstyle::setIcon(_icon, u"account_circle"_s, toneColor(Tone::accent), 84);
    _title->setText(texts.t(u"complete_profile"_s));
    authstyle::setTextTone(_title, Tone::text);
    _description->setText(texts.t(u"complete_profile_desc"_s));
    authstyle::setTextTone(_description, Tone::muted);

    _fullName->setLabel(texts.t(u"full_name"_s));
    _email->setLabel(texts.t(u"email_optional"_s));
    _language->setLabel(texts.t(u"preferred_language"_s));
    // A stored language outside the list shows no choice and is saved unchanged.
    _language->setValue(_preferredLanguage);

    _save->setLabel(texts.t(u"save_and_continue"_s));
    _save->setLoading(busy);
}

QCoro::Task<> ProfileCompletionScreen::_submit()
{
    QPointer self(this);
    const QString fullName = _fullName->text().trimmed();
    const QString email = _email->text().trimmed();
    const QString language = _preferredLanguage;
    // Both providers live for the whole run. The language is switched after a successful
    // save even when the root router has already replaced this screen with the
    // workspace (a completed profile), so the user lands in the language just chosen.
    AuthProvider *auth = &read<AuthProvider>();
    LocaleProvider *locale = &read<LocaleProvider>();
    try {
        co_await auth->updateProfile(email, fullName, language);
        co_await locale->setLocale(language);
    } catch (const std::exception &error) {
        // Not through GuardedAction: the server's field errors go under their fields, and
        // the failure is worded by this page.
        if (self) {
            showServerFieldErrors(error, { { u"full_name"_s, _fullName }, { u"email"_s, _email } });
            showMessage(failureText(error), { .error = true });
        }
    }
}
