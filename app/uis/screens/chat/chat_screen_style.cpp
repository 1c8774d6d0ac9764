/*
 * Creates the chat screens' refresh button in an app bar and, as a separate step, gives it its
 * tooltip and icon, so that the second step can be repeated when language or look changes.
 */
#include "uis/screens/chat/chat_screen_style.h"

#include "toolkit/app_bar.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "utils/localization/app_localizations.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace chatstyle {

QToolButton *addRefreshButton(AppBar *appBar, const QString &objectName)
{
    auto *button = new QToolButton(appBar);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    appBar->addTrailing(button);
    return button;
}

void restyleRefreshButton(QToolButton *button, const AppLocalizations &texts)
{
    // Until this has run the button has neither tooltip nor icon.
    button->setToolTip(texts.t(u"refresh_chat"_s));
    button->setIcon(appicons::icon(u"refresh"_s, toneColor(Tone::text)));
}

} // namespace chatstyle
