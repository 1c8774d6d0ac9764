/*
 * Builds a form of three password fields, checks the entries and sends the change through
 * AuthProvider. Enter in the last field and the save button both lead to _submit(), which trims
 * the entries, runs _validate() and either shows the message of the failed check or awaits the
 * request. rebuild() sets the texts for the current language and passes the provider's busy flag
 * to the button; the same flag makes _submit() turn away further calls.
 */
#include "uis/screens/shared/change_password_screen.h"

#include "providers/auth_provider.h"
#include "services/network/error_text.h"
#include "toolkit/app_bar.h"
#include "toolkit/guarded_action.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/password_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ChangePasswordScreen::ChangePasswordScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"changePasswordScreen"_s);
}

// Gives a translation key, so the caller picks the language. The order of the checks decides which
// message wins: a long enough new password that equals the current one, with a different
// confirmation, gives new_password_same_as_current, not password_mismatch.
std::optional<QString> ChangePasswordScreen::_validate(const QString &current, const QString &newPassword,
                                                       const QString &confirmation)
{
    if (current.isEmpty() || newPassword.isEmpty() || confirmation.isEmpty())
        return u"enter_valid_password"_s;
    // Counts UTF-16 units: seven are refused and eight pass, and a character outside the basic
    // plane, such as most emoji, counts as two.
    if (newPassword.size() < 8)
        return u"password_min_length_8"_s;
    if (newPassword == current)
        return u"new_password_same_as_current"_s;
    if (confirmation != newPassword)
        return u"password_mismatch"_s;
    return std::nullopt;
}

void ChangePasswordScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"changePasswordScroll"_s);
    // Lets the page follow the width of the view instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);

    auto *page = new QWidget;
    page->setObjectName(u"changePasswordPage"_s);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
    pageLayout->setSpacing(0);

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);

    _title = themedlabel::create(TextRole::titleLarge, u"changePasswordTitle"_s, column, Tone::text);
    columnLayout->addWidget(_title);
    columnLayout->addSpacing(appspacing::sm);
    _subtitle = themedlabel::create(TextRole::bodyMedium, u"changePasswordSubtitle"_s, column, Tone::muted);
    columnLayout->addWidget(_subtitle);
    columnLayout->addSpacing(appspacing::xl);

    // Names the field and its toggle after one stem: currentPassword gives currentPasswordField
    // and currentPasswordToggle. It captures by reference, so it can be used only while build()
    // runs.
    const auto makeField = [&](const QString &name, AppTextField::InputAction action,
                               std::function<void(const QString &)> onSubmitted) {
        auto *field
            = new PasswordField({ .inputAction = action, .onSubmitted = std::move(onSubmitted) }, column);
        field->setObjectName(name + u"Field"_s);
        field->toggleButton()->setObjectName(name + u"Toggle"_s);
        columnLayout->addWidget(field);
        return field;
    };
    // The first two fields get no submit handler; of the fields, only the last one sends the form.
    _current = makeField(u"currentPassword"_s, AppTextField::InputAction::next, {});
    columnLayout->addSpacing(appspacing::lg);
    _new = makeField(u"newPassword"_s, AppTextField::InputAction::next, {});
    columnLayout->addSpacing(appspacing::lg);
    _confirmation = makeField(u"confirmPassword"_s, AppTextField::InputAction::done,
                              [this](const QString &) { detach(_submit()); });
    columnLayout->addSpacing(appspacing::xxl);

    _save = new PrimaryButton(
        {}, [this] { detach(_submit()); }, column);
    _save->setObjectName(u"saveButton"_s);
    columnLayout->addWidget(_save);

    _card = new AppCard(column, page);
    _card->setObjectName(u"changePasswordCard"_s);
    pageLayout->addWidget(_card);
    // Takes the spare height, so the card stays at the top of a tall window.
    pageLayout->addStretch(1);
    scroll->setWidget(page);
}

// Watching the provider brings this back when its busy state changes, so the button's loading look
// follows the request without _submit() touching it.
void ChangePasswordScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    _appBar->setTitle(texts.t(u"change_password"_s));
    _title->setText(texts.t(u"change_password"_s));
    _subtitle->setText(texts.t(u"change_password_subtitle"_s));
    _current->setLabel(texts.t(u"current_password"_s));
    _new->setLabel(texts.t(u"new_password"_s));
    _confirmation->setLabel(texts.t(u"confirm_new_password"_s));
    _save->setLabel(texts.t(u"save_changes"_s));
    _save->setLoading(auth.isBusy());
}

QCoro::Task<> ChangePasswordScreen::_submit()
{
    QPointer self(this);
    AuthProvider &auth = read<AuthProvider>();
    // One change at a time: Enter in the last field would otherwise start a second
    // request while the first one runs.
    if (auth.isBusy())
        co_return;

    const QString current = _current->text().trimmed();
    const QString newPassword = _new->text().trimmed();
    const QString confirmation = _confirmation->text().trimmed();
    const AppLocalizations texts = AppLocalizations::of(this);
    if (const std::optional<QString> problem = _validate(current, newPassword, confirmation)) {
        _showMessage(texts.t(*problem), true);
        co_return;
    }

    QCoro::Task<> change = auth.changePassword(current, newPassword);
    const bool changed = co_await GuardedAction::once(this, std::move(change));
    // The screen may be gone after the wait, so self is tested first. After a failure the entries
    // stay, ready to be corrected and sent again.
    if (!self || !changed)
        co_return;
    _current->setText({});
    _new->setText({});
    _confirmation->setText({});
    // The texts are fetched anew, since the language may have changed during the request.
    _showMessage(AppLocalizations::of(this).t(u"change_password_success"_s), false);
}

// One flag sets both looks: a message that is no error is shown as a success.
void ChangePasswordScreen::_showMessage(const QString &text, bool error)
{
    showMessage(text, { .error = error, .success = !error });
}
