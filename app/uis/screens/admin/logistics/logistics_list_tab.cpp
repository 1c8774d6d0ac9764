/*
 * Gives the logistics tabs their shared frame: a list, its page states, an optional add button and
 * a reload. build creates the widgets and wires them once; rebuild then reads the providers and
 * lets the page states choose what is shown. A subclass supplies the rows through _hasRows, _empty
 * and _fill, and _fill relies on build having set _list.
 */
#include "uis/screens/admin/logistics/logistics_list_tab.h"

#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/theme/app_icons.h"
#include "uis/widgets/common/list_tab.h"
#include "uis/widgets/common/themed_label.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

LogisticsListTab::LogisticsListTab(Options options, QWidget *parent)
    : Screen(parent)
    , _options(std::move(options))
{
    setObjectName(_options.name + u"Tab"_s);
}

void LogisticsListTab::setOnReload(std::function<QCoro::Task<>()> reload)
{
    _reload = std::move(reload);
}

QCoro::Task<> LogisticsListTab::_reloadList()
{
    // Without a load set, pulling down or retrying finishes at once and changes nothing.
    if (_reload)
        co_await _reload();
}

void LogisticsListTab::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const ListTab list = ListTab::make({ .name = _options.name, .withAdd = !_options.addKey.isEmpty() });
    _list = list.list;
    _states = list.states;
    _add = list.add;
    _list->setRefreshHandler([this] { return _reloadList(); });
    _states->setOnRetry([this] { detach(_reloadList()); });
    if (_add)
        connect(_add, &QPushButton::clicked, this, [this] { _onAdd(); });
    layout->addWidget(_states);
}

void LogisticsListTab::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    if (_add) {
        _add->setText(texts.t(_options.addKey));
        _add->setIcon(appicons::icon(u"add"_s, toneColor(Tone::page)));
    }
    const std::optional<QString> failure = admin.loadError(_options.held);
    if (_states->follow({ .hasData = _hasRows(admin),
                          .started = admin.hasAnswered(_options.held) || failure,
                          .error = failure,
                          .empty = _empty() })
        != PageStates::State::content)
        return;
    _fill(admin, texts, language);
}
