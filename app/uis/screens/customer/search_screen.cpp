/*
 * Searches products as the customer types and shows the outcome. A change to the field goes
 * through the debouncer to CatalogProvider, and rebuild() turns the provider's results, loading
 * flag and error into a loading block, an error, an empty state or the product grid. The screen
 * itself keeps just the state of the next-page request, which the footer starts through
 * _loadMore(). build() has to run before rebuild(), which uses the widgets made there without
 * checking them.
 */
#include "uis/screens/customer/search_screen.h"

#include "providers/catalog_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/product_grid.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/load_more_footer.h"
#include "uis/widgets/common/loading_block.h"
#include "utils/helpers/debouncer.h"
#include "utils/localization/app_localizations.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The field's label and hint read the same in every language: names and colour codes
// are typed as the merchants wrote them.
const QString kFieldText = u"ابحث بالاسم أو كود اللون"_s;

} // namespace

SearchScreen::SearchScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"searchScreen"_s);
    _debouncer = new Debouncer(this);
    // The text is read when the debouncer fires, not when a key is pressed, so the search gets
    // what the field holds by then.
    connect(_debouncer, &Debouncer::triggered, this,
            [this] { detach(read<CatalogProvider>().search(_field->text())); });
}

void SearchScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _grid = productgrid::create(u"searchGrid"_s, QMargins(24, 24, 24, 24));
    layout->addWidget(_grid);

    // The field and the three state views form the grid's header, so the grid stays in place in
    // each state and rebuild() just switches visibility.
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _field = new AppTextField({ .label = kFieldText,
                                .hint = kFieldText,
                                .inputAction = AppTextField::InputAction::search,
                                .onChanged = [this](const QString &) { _onChanged(); } },
                              header);
    _field->setObjectName(u"searchField"_s);
    column->addWidget(_field);
    column->addSpacing(appspacing::xl);

    _loading = new LoadingBlock(160, header);
    _loading->setObjectName(u"searchLoading"_s);
    column->addWidget(_loading);
    _error = new EmptyState({}, {}, appicons::icon(u"error_outline"_s, toneColor(Tone::accent)), nullptr,
                            header);
    _error->setObjectName(u"searchError"_s);
    _error->setTitleKey(u"retry"_s);
    column->addWidget(_error);
    _empty = new EmptyState({}, {}, appicons::icon(u"inbox"_s, toneColor(Tone::accent)), nullptr, header);
    _empty->setObjectName(u"searchEmpty"_s);
    _empty->setTitleKey(u"empty_state"_s);
    _empty->setMessageKey(u"search_hint"_s);
    column->addWidget(_empty);
    _grid->setHeader(header);

    _footer = new LoadMoreFooter;
    _footer->setObjectName(u"searchFooter"_s);
    connect(_footer, &LoadMoreFooter::loadMoreRequested, this, [this] { detach(_loadMore()); });
    _grid->setFooter(_footer);
}

void SearchScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const CatalogProvider &catalog = watch<CatalogProvider>();
    const QString language = AppLocalizations::of(this).locale();
    const QList<ProductSummary> &results = catalog.searchResults();
    const bool typed = !_field->text().isEmpty();

    // The three flags exclude one another, and each needs an empty result list, so results already
    // listed stay on show while more are fetched. With an untouched field, no results and no load
    // running, all three are false and the header shows the field alone.
    const bool loading = catalog.isLoading() && results.isEmpty();
    const bool failed = !loading && catalog.errorMessage() && results.isEmpty() && typed;
    const bool empty = !loading && !failed && results.isEmpty() && typed;
    _loading->setVisible(loading);
    _error->setVisible(failed);
    if (failed)
        _error->setMessage(*catalog.errorMessage());
    _empty->setVisible(empty);

    productgrid::show(_grid, loading ? QList<ProductSummary>() : results, language);
    const bool listed = !loading && !results.isEmpty();
    _footer->setVisible(listed);
    _footer->setState(listed && catalog.hasMoreSearchResults(), _loadingMore, _loadMoreError);
}

// Drops the next-page state, which belonged to the earlier text. The rebuild is asked for at once
// because the error and empty views depend on whether the field has text, so clearing it hides
// them without waiting for the debouncer.
void SearchScreen::_onChanged()
{
    if (_loadMoreError || _loadingMore) {
        _loadMoreError.reset();
        _loadingMore = false;
    }
    _debouncer->call();
    markNeedsRebuild();
}

QCoro::Task<> SearchScreen::_loadMore()
{
    CatalogProvider &catalog = read<CatalogProvider>();
    if (_loadingMore || catalog.isLoading() || !catalog.hasMoreSearchResults())
        co_return;
    // The screen can be destroyed while the search is awaited; the guarded pointer is then null
    // and no member is touched.
    QPointer self(this);
    _loadingMore = true;
    _loadMoreError.reset();
    markNeedsRebuild();
    co_await catalog.search(_field->text(), true);
    if (!self)
        co_return;
    _loadingMore = false;
    // Copied even when there is no error, which leaves the footer without one.
    _loadMoreError = catalog.errorMessage();
    markNeedsRebuild();
}
