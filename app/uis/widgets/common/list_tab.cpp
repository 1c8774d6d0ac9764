/*
 * Assembles a list, an optional add button in its header and the page states that take the list as
 * their content, then returns plain pointers to them.
 */
#include "uis/widgets/common/list_tab.h"

#include "toolkit/record_list.h"
#include "uis/widgets/common/page_states.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

ListTab ListTab::make(const Options &options)
{
    ListTab tab;
    tab.list = new RecordList;
    tab.list->setObjectName(options.name + u"List"_s);
    tab.list->setSpacing(options.spacing);
    tab.list->setContentMargins(options.margins);
    if (options.withAdd) {
        auto *header = new QWidget;
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, options.headerGap);
        tab.add = new QPushButton(header);
        tab.add->setObjectName(options.name + u"Add"_s);
        row->addWidget(tab.add);
        // The stretch takes the spare width, so the button stays at the start of the row.
        row->addStretch(1);
        tab.list->setHeader(header);
    }
    tab.states = new PageStates;
    tab.states->setPartNames(options.name);
    tab.states->setObjectName(options.name + u"States"_s);
    tab.states->setContent(tab.list);
    // A Qt shortcut does not fire from a hidden widget, so the list's own action is also put on
    // the states.
    if (options.refreshKey)
        tab.states->addAction(tab.list->refreshAction());
    return tab;
}
