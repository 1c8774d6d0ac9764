#pragma once

#include "uis/theme/app_tokens.h"

#include <QMargins>
#include <QString>

class PageStates;
class QPushButton;
class RecordList;

// A tab of a console page: a list under its own page states, with an add button above
// the rows when asked. The parts are named after `name`: the states "<name>States" (their
// parts "<name>Loading", "<name>Error", ...), the list "<name>List", the button
// "<name>Add". The states own the list; the caller places the states and owns them.
//
//   const ListTab coupons = ListTab::make({ .name = u"adminCoupons"_s, .withAdd = true });
//   coupons.states->setOnRetry([this] { detach(read<AdminProvider>().loadCoupons()); });
//   coupons.list->setRefreshHandler([this] { return read<AdminProvider>().loadCoupons(); });
//   rebuild(): coupons.states->follow({ ... });
struct ListTab
{
    struct Options
    {
        QString name;
        bool withAdd = false;
        int spacing = appspacing::lg; // between rows
        QMargins margins = QMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
        int headerGap = appspacing::lg; // below the add button
        // F5 also where a state shows in the list's place.
        bool refreshKey = false;
    };

    static ListTab make(const Options &options);

    PageStates *states = nullptr;
    RecordList *list = nullptr;
    QPushButton *add = nullptr; // none without withAdd
};
