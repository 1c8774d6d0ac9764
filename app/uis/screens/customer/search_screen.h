#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppTextField;
class Debouncer;
class EmptyState;
class LoadMoreFooter;
class RecordGrid;

// Free-text product search, tab 2 of the customer shell. The results and their paging
// live in the catalogue provider (coming back to the tab shows the last results under an
// empty field); the screen owns the field, its 350 ms pause and the "load more" state.
// Nothing is asked for until the field first changes; "load more" continues the search
// whose results are shown.
// Parts: "searchField", "searchGrid", "searchLoading", "searchError", "searchEmpty", the
// footer's "loadMoreButton", "loadMoreSpinner", "loadMoreError", "loadMoreRetry".
class SearchScreen : public Screen
{
    Q_OBJECT

public:
    explicit SearchScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    void _onChanged();
    QCoro::Task<> _loadMore();

    bool _loadingMore = false;
    std::optional<QString> _loadMoreError;
    Debouncer *_debouncer = nullptr;
    AppTextField *_field = nullptr;
    RecordGrid *_grid = nullptr;
    QWidget *_loading = nullptr;
    EmptyState *_error = nullptr;
    EmptyState *_empty = nullptr;
    LoadMoreFooter *_footer = nullptr;
};
