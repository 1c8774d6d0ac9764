#include "uis/screens/shared/login_required.h"

#include "providers/auth_provider.h"
#include "toolkit/dialog.h"
#include "toolkit/navigator.h"
#include "toolkit/provider_scope.h"
#include "utils/localization/app_localizations.h"

#include <QPointer>

using namespace Qt::StringLiterals;

QCoro::Task<> requireLogin(QWidget *context)
{
    QPointer<QWidget> guard(context);
    const AppLocalizations texts = AppLocalizations::of(context);
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    const Dialog::ConfirmOptions options { .title = texts.t(u"login_required"_s),
                                           .message = texts.t(u"login_required_message"_s),
                                           .yesText = texts.t(u"login_now"_s),
                                           .noText = texts.t(u"cancel"_s),
                                           .objectName = u"loginRequiredDialog"_s };
    const Confirmation answer = co_await Dialog::confirm(context, options);
    if (!guard || answer != Confirmation::yes)
        co_return;
    // Back to the first page, then out of guest mode: the first page turns into the sign-in.
    AuthProvider &auth = ProviderScope::of(guard).read<AuthProvider>();
    if (Navigator *navigator = Navigator::find(guard))
        navigator->popUntilFirst();
    auth.exitGuestMode();
}
