/*
 * Lays out a tab bar over the tabs' views inside page states and keeps both on one chosen tab.
 * buildConsole() makes the widgets, so it has to run before followSection(). selectTab() stores
 * the index, calls tabChanged() and marks a rebuild; followSection() then moves the bar and the
 * views.
 */
#include "uis/widgets/common/tabbed_console.h"

#include "toolkit/tab_bar.h"
#include "utils/localization/app_localizations.h"

#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TabbedConsole::TabbedConsole(Options options, QList<Tab> tabs, QWidget *parent)
    : Screen(parent)
    , _options(std::move(options))
    , _tabList(std::move(tabs))
{
    setObjectName(_options.name);
}

void TabbedConsole::selectTab(int tab)
{
    // Clamped to the table: with five tabs, 9 becomes 4 and -1 becomes 0.
    _tab = qBound(0, tab, int(_tabList.size()) - 1);
    tabChanged();
    markNeedsRebuild();
}

void TabbedConsole::buildConsole(const std::function<QWidget *()> &makeSharedView)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(_options.name);
    _states->setObjectName(_options.name + u"States"_s);
    layout->addWidget(_states);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new TabBar(page);
    _bar->setObjectName(_options.name + u"Tabs"_s);
    if (_options.scrollable)
        _bar->setScrollable(true);
    connect(_bar, &TabBar::currentChanged, this, [this](int index) { selectTab(index); });
    column->addWidget(_bar);
    // With a shared view no stack is made: _views stays null and the tabs' own make functions are
    // not called.
    if (makeSharedView) {
        column->addWidget(makeSharedView(), 1);
        _states->setContent(page);
        return;
    }
    _views = new QStackedWidget(page);
    column->addWidget(_views, 1);
    _states->setContent(page);
    // The tabs' views are made on the page in place, where they find the providers.
    for (const Tab &tab : std::as_const(_tabList))
        _views->addWidget(tab.make());
}

bool TabbedConsole::followSection(const PageStates::Load &load)
{
    if (_states->follow(load) != PageStates::State::content)
        return false;
    const AppLocalizations texts = AppLocalizations::of(this);
    QStringList labels;
    for (const Tab &tab : std::as_const(_tabList))
        labels.append(texts.t(QString::fromUtf16(tab.label)));
    // The labels are translated on each call, but the bar's tabs are set again only when a text
    // differs, as after a change of language.
    if (labels != _labels) {
        _bar->setTabs(labels);
        _labels = labels;
    }
    _bar->setCurrentIndex(_tab);
    if (_views)
        _views->setCurrentIndex(_tab);
    return true;
}
