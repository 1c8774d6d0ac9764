/*
 * Stacks an app bar over a body fixed to the unavailable state; build() creates both, and
 * rebuild() renews just the title.
 */
#include "uis/screens/shared/unavailable_screen.h"

#include "providers/locale_provider.h"
#include "toolkit/app_bar.h"
#include "uis/widgets/common/page_states.h"
#include "utils/localization/app_localizations.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UnavailableScreen::UnavailableScreen(QString titleKey, QWidget *parent)
    : Screen(parent)
    , _titleKey(std::move(titleKey))
{
    setObjectName(u"unavailableScreen"_s);
}

void UnavailableScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);
    _states = new PageStates(this);
    _states->setPartNames(u"unavailableScreen"_s);
    _states->showUnavailable();
    layout->addWidget(_states, 1);
}

void UnavailableScreen::rebuild()
{
    // Subscribes the page, so a change of language translates the title again.
    watch<LocaleProvider>();
    // An empty key gives an empty title and is never looked up.
    _appBar->setTitle(_titleKey.isEmpty() ? QString() : AppLocalizations::of(this).t(_titleKey));
}
