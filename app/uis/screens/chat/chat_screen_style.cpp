#include "uis/screens/chat/chat_screen_style.h"

#include "toolkit/app_bar.h"
#include "uis/widgets/common/network_error_widget.h"
#include "utils/localization/app_localizations.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"

#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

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
    button->setToolTip(texts.t(u"refresh_chat"_s));
    button->setIcon(AppIcons::icon(u"refresh"_s, AppPalette::current().text));
}

QWidget *paddedPage(QWidget *view, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::lg);
    layout->addWidget(view);
    layout->addStretch(1);
    return page;
}

QWidget *addErrorPage(QStackedWidget *views)
{
    auto *page = new QWidget(views);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::lg);
    layout->addStretch(1);
    views->addWidget(page);
    return page;
}

NetworkErrorWidget *errorWidget(NetworkErrorWidget *current, QWidget *page, const QString &message,
                                const QString &objectName, std::function<void()> onRetry)
{
    if (current && current->property("message").toString() == message
        && current->property("dark").toBool() == darkModeActive)
        return current;
    if (current) {
        current->hide();
        current->deleteLater();
    }
    auto *made = new NetworkErrorWidget(message, std::move(onRetry), page);
    made->setObjectName(objectName);
    made->setProperty("message", message);
    made->setProperty("dark", darkModeActive);
    static_cast<QVBoxLayout *>(page->layout())->insertWidget(0, made);
    return made;
}

} // namespace chatstyle
