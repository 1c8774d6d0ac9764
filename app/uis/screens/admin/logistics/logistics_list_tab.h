#pragma once

#include "providers/admin_provider.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/screen.h"
#include "uis/theme/app_theme.h"
#include "uis/widgets/admin/logistics_card_parts.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "utils/helpers/list_patch.h"
#include "utils/localization/app_localizations.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

class Pill;
class QLabel;
class QPushButton;
class RecordList;

// A list tab of the logistics section: one list the administration provider holds,
// under its own page states, with an add button above the rows when it has one. Pulling
// the list down and the retry run the load the section gives. A tab with nothing shows
// its own list's failure with a retry (another list's failure is never its own), its
// loading state until its own list answers (the lists load one after another), else its
// empty state. Parts: "<name>States" (with "<name>Error", "<name>Empty"), "<name>List",
// "<name>Add".
class LogisticsListTab : public Screen
{
    Q_OBJECT

public:
    // The load that pulling the list down and the retry run.
    void setOnReload(std::function<QCoro::Task<>()> reload);

protected:
    struct Options
    {
        QString name; // the parts' prefix
        AdminProvider::Held held; // the list shown
        QString addKey = {}; // the add button's text; none: no add button
    };

    LogisticsListTab(Options options, QWidget *parent);

    void build() override;
    void rebuild() override;

    // Whether there are rows to show; what the tab says without; the rows.
    virtual bool _hasRows(const AdminProvider &admin) const = 0;
    virtual PageStates::Empty _empty() = 0;
    virtual void _fill(const AdminProvider &admin, const AppLocalizations &texts, const QString &language)
        = 0;
    // What the add button (and the empty state's action) does.
    virtual void _onAdd() { }

    RecordList *_list = nullptr;

private:
    QCoro::Task<> _reloadList();

    Options _options;
    PageStates *_states = nullptr;
    QPushButton *_add = nullptr;
    std::function<QCoro::Task<>()> _reload;
};

namespace logisticscards {

// Opens the add form (no id) or the edit form of the record with that id over `owner`;
// nothing opens when `records` no longer holds it.
template<class Sheet, class Record>
QCoro::Task<> openForm(QWidget *owner, QList<Record> records, std::optional<QString> id, QString objectName)
{
    std::optional<Record> record;
    if (id) {
        record = listpatch::findById(records, *id);
        if (!record)
            co_return;
    }
    auto *sheet = new Sheet(std::move(record), AppLocalizations::of(owner).locale());
    co_await presentFullHeight(owner, sheet, std::move(objectName));
}

} // namespace logisticscards
