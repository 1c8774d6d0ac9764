/*
 * Builds a page of products for one chosen category and keeps its filters in step with the list
 * shown. The constructor makes the product list and the debouncer, build() makes the widgets
 * without texts, and rebuild() writes the texts, checked states and visibility from the fields.
 * User input goes the other way: a chip, the search field or the filter sheet ends in
 * _applyFilters() or _selectCategory(), which store the new values and call _fetch(). That starts
 * a new load of the list, and the list's changes lead back to rebuild(). Widgets therefore hold no
 * state of their own that counts; the fields _selected, _sort, _inStock and _query do.
 */
#include "uis/screens/customer/categories_screen.h"

#include "providers/catalog_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/chip.h"
#include "toolkit/drop_down.h"
#include "toolkit/flow_layout.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/product_grid.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/load_more_footer.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/debouncer.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// These strings go to the catalogue request as they stand, and a leading minus means descending:
// "-price" is labelled high to low. A value added here also needs a case in sortLabelKey(), or the
// sheet shows it under the "popular" label.
const QStringList CategoriesScreen::sortValues = { u"popular"_s, u"-created_at"_s, u"price"_s, u"-price"_s };

namespace {

// Turns a sort value into the key of its translated label. "popular" is its own key and also the
// answer for a value not listed here, so the result is never empty.
QString sortLabelKey(const QString &sort)
{
    if (sort == u"-created_at"_s)
        return u"newest"_s;
    if (sort == u"price"_s)
        return u"price_low_to_high"_s;
    if (sort == u"-price"_s)
        return u"price_high_to_low"_s;
    return u"popular"_s;
}

// Makes a chip without text. The text and the checked state are written on each rebuild that
// reaches the content, so a language change needs no new chip.
Chip *filterChip(const QString &name, QWidget *parent)
{
    auto *chip = new Chip({}, parent);
    chip->setObjectName(name);
    chip->setCheckable(true);
    return chip;
}

// The sheet's content: the in-stock switch (the sheet stays) and the sort order (the
// sheet closes).
class FilterSheet : public QWidget
{
public:
    // The two values are the starting state only. Changes leave through the callbacks, so the
    // sheet knows nothing of the screen and the caller decides what happens when the screen is
    // gone.
    FilterSheet(bool inStock, const QString &sort, std::function<void(bool)> onInStock,
                std::function<void(QString)> onSort)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
        column->setSpacing(appspacing::lg);
        auto *title = themedlabel::create(TextRole::titleLarge, u"categoriesSheetTitle"_s, this, Tone::text);
        title->setFont(themedlabel::weighted(title->font(), QFont::Bold));
        _title = title;
        column->addWidget(title);
        _inStock = new SwitchRow(this);
        _inStock->setObjectName(u"categoriesSheetInStock"_s);
        _inStock->setChecked(inStock);
        column->addWidget(_inStock);
        _sort = new DropDown(this);
        _sort->setObjectName(u"categoriesSheetSort"_s);
        column->addWidget(_sort);
        // Kept until retranslate() fills the drop-down, because there are no items to select from
        // yet.
        _sortValue = sort;
        connect(_inStock, &SwitchRow::clicked, this,
                [onInStock = std::move(onInStock)](bool checked) { onInStock(checked); });
        // The chosen value is handed over first and the sheet dismissed after it, so the new order
        // is already being fetched when the sheet goes. Outside an overlay the choice is still
        // reported and nothing is closed.
        connect(_sort, &DropDown::valueChosen, this,
                [this, onSort = std::move(onSort)](const QVariant &value) {
                    onSort(value.toString());
                    if (ModalOverlay *overlay = ModalOverlay::of(this))
                        overlay->dismiss();
                });
    }

protected:
    // The constructor leaves the texts empty; they are looked up through this widget when it is
    // shown.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        retranslate();
    }

    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // Qt sends this event when the translation changes, so an open sheet switches language
        // without being made again.
        if (event->type() == QEvent::LanguageChange)
            retranslate();
    }

private:
    // Writes the texts and makes the drop-down's items anew, since their labels are translated.
    // The value is set after the items, as it has to be found among the new ones.
    void retranslate()
    {
        const AppLocalizations texts = AppLocalizations::of(this);
        _title->setText(texts.t(u"filters_sorting"_s));
        _inStock->setTitle(texts.t(u"in_stock_only"_s));
        _sort->setLabel(texts.t(u"sort_by"_s));
        QList<DropDown::Item> items;
        for (const QString &value : CategoriesScreen::sortValues)
            items.append({ value, texts.t(sortLabelKey(value)) });
        _sort->setItems(items);
        _sort->setValue(_sortValue);
    }

    QLabel *_title = nullptr;
    SwitchRow *_inStock = nullptr;
    DropDown *_sort = nullptr;
    QString _sortValue;
};

} // namespace

// The list is made here and not in build() because products() dereferences it, and a caller may
// ask before the page is built.
CategoriesScreen::CategoriesScreen(bool standalone, QWidget *parent)
    : Screen(parent)
    , _standalone(standalone)
{
    setObjectName(u"categoriesScreen"_s);
    _products = new PagedList<ProductSummary>(this);
    _debouncer = new Debouncer(this);
    // When the typing pauses, the text is read from the field at that moment and joined with the
    // in-stock and sort values of that moment, not those from when the typing began. Spaces around
    // the text do not count.
    connect(_debouncer, &Debouncer::triggered, this,
            [this] { _applyFilters(_inStock, _queryField->text().trimmed(), _sort); });
}

// Creates the widgets once and leaves them without texts. The header with chips, prompt and
// selection is handed to the grid, so it belongs to the same view as the products below it.
void CategoriesScreen::build()
{
    // The product list belongs to this screen and is no provider, so it is listened to here, while
    // the providers are watched in rebuild().
    listen(*_products);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"categories"_s);
    // The categories come with the home data, so a retry repeats the same load as firstFrame().
    _states->setOnRetry([this] { detach(read<CatalogProvider>().loadHome()); });
    layout->addWidget(_states);

    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    // As a tab of the shell the page gets no bar and no heading; _appBar and _standaloneHeading
    // then stay null, which rebuild() checks.
    if (_standalone) {
        _appBar = new AppBar({}, page);
        pageColumn->addWidget(_appBar);
    }
    _grid = productgrid::create(u"categoriesGrid"_s, QMargins(24, 24, 24, 24));
    pageColumn->addWidget(_grid, 1);
    _states->setContent(page);

    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (_standalone)
        column->addWidget(_buildHeading(header));

    _chips = new QWidget(header);
    _chips->setObjectName(u"categoriesChips"_s);
    _chipFlow = new FlowLayout(_chips, appspacing::md, appspacing::md);
    _chipFlow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_chips);
    column->addSpacing(appspacing::xl);

    auto *promptContent = new QWidget;
    auto *promptColumn = new QVBoxLayout(promptContent);
    promptColumn->setContentsMargins(0, 0, 0, 0);
    _promptText
        = themedlabel::create(TextRole::bodyLarge, u"categoriesPromptText"_s, promptContent, Tone::text);
    promptColumn->addWidget(_promptText);
    _prompt = new AppCard(promptContent, { .padding = QMargins(16, 16, 16, 16), .radius = 24 }, header);
    _prompt->setObjectName(u"categoriesPrompt"_s);
    column->addWidget(_prompt);

    // This call creates _selection, so it has to come before the widget is added to the column.
    _buildSelection(header);
    column->addWidget(_selection);
    _grid->setHeader(header);

    _footer = new LoadMoreFooter;
    _footer->setObjectName(u"categoriesFooter"_s);
    connect(_footer, &LoadMoreFooter::loadMoreRequested, this, [this] { detach(_products->loadMore()); });
    _grid->setFooter(_footer);
}

// Brings every widget in line with the fields, the catalogue and the product list. The providers
// are watched before the early return below, so the page still hears of the categories arriving
// while it shows a loading or error state.
void CategoriesScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const CatalogProvider &catalog = watch<CatalogProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.locale();
    const QList<CategoryModel> &categories = catalog.categories();

    // No category to choose from because the load failed: the error and a retry, not a
    // prompt over nothing.
    if (_states->follow(
            { .hasData = !categories.isEmpty(),
              .busy = catalog.isLoading(),
              .started = catalog.hasStartedHome(),
              .error = catalog.homeError(),
              .empty
              = { .icon = u"category"_s, .titleKey = u"categories"_s, .messageKey = u"empty_state"_s } })
        != PageStates::State::content)
        return;

    if (_appBar)
        _appBar->setTitle(texts.t(u"categories"_s));
    if (_standaloneHeading) {
        _headingTitle->setText(texts.t(u"all_categories"_s));
        _headingSubtitle->setText(texts.t(u"all_categories_subtitle"_s));
    }

    _showCategoryChips(categories, language);

    _promptText->setText(texts.t(u"discover_categories"_s));
    // The prompt and the selection exclude each other: before a category is chosen there is only
    // the prompt, afterwards only the selection.
    _prompt->setVisible(!_selected);
    _selection->setVisible(bool(_selected));

    const PagedList<ProductSummary> &products = *_products;
    _fillSelection(texts, products);

    // At most one of these three is true, tested in the order loading, failed, empty. With 20
    // products shown and a further page on its way, loadingFirst is false because the list has
    // items, so the grid stays instead of giving way to the loading block.
    const bool loadingFirst = products.isLoading() && products.items().isEmpty();
    const bool failed = !loadingFirst && products.error().has_value();
    const bool empty = !loadingFirst && !failed && products.items().isEmpty();
    _resultsLoading->setVisible(bool(_selected) && loadingFirst);
    _resultsError->setVisible(bool(_selected) && failed);
    if (failed)
        _resultsError->setMessage(*products.error());
    _resultsEmpty->setVisible(bool(_selected) && empty);

    // An empty result counts as shown too: the grid gets an empty list next to the "no products"
    // block. While the first page loads or after a failure the grid is handed an empty list, which
    // takes the previous products away.
    const bool showGrid = _selected && !failed && !loadingFirst;
    productgrid::show(_grid, showGrid ? products.items() : QList<ProductSummary>(), language);
    _footer->setVisible(showGrid);
    _footer->follow(products);
}

// Asks for the categories; no products are requested until one of them is chosen.
void CategoriesScreen::firstFrame()
{
    detach(read<CatalogProvider>().loadHome());
}

// Starts the category with fresh filters. The first cancel drops a search still waiting from the
// previous category, and the second drops one that clearing the field may have started. Without
// them a late trigger would fetch the same category a second time.
void CategoriesScreen::_selectCategory(const QString &slug)
{
    _selected = slug;
    _sort = u"popular"_s;
    _inStock = false;
    _query.clear();
    _debouncer->cancel();
    _queryField->setText({});
    _debouncer->cancel();
    _fetch();
}

// Takes all three filters at once, so a caller changing one passes the current values of the
// others. Choosing "newest" while "milk" is searched gives (_inStock, "milk", "-created_at") and
// keeps the search.
void CategoriesScreen::_applyFilters(bool inStock, const QString &query, const QString &sort)
{
    _inStock = inStock;
    _query = query;
    _sort = sort;
    _fetch();
}

// Starts the list over with the current filters. The rebuild is asked for first, so the chips
// follow a changed filter even when no category is selected and nothing is requested.
void CategoriesScreen::_fetch()
{
    markNeedsRebuild();
    if (!_selected)
        return;
    CatalogProvider *catalog = &read<CatalogProvider>();
    const QString slug = *_selected;
    // An in-stock switch that is off means "no filter", not "out of stock only", so it is sent as
    // no value instead of false. An empty search text is left out in the same way.
    const std::optional<bool> inStock = _inStock ? std::optional<bool>(true) : std::nullopt;
    const std::optional<QString> query = _query.isEmpty() ? std::nullopt : std::optional<QString>(_query);
    const std::optional<QString> sort = _sort;
    // The filters are captured by value and the list supplies just the page number. Page 2
    // therefore asks with the same slug, text and sort as page 1, whatever the fields hold by
    // then.
    PagedList<ProductSummary>::Fetch fetch = [catalog, slug, inStock, query, sort](int page) {
        return catalog->productsForCategory(slug, inStock, page, query, sort);
    };
    detach(_products->load(std::move(fetch)));
}

QCoro::Task<> CategoriesScreen::_showFilterSheet()
{
    // The callbacks may run after the screen is destroyed; QPointer is null then and they do
    // nothing.
    QPointer self(this);
    auto *sheet = new FilterSheet(
        _inStock, _sort,
        [self](bool on) {
            if (self)
                self->_applyFilters(on, self->_query, self->_sort);
        },
        [self](QString sort) {
            if (self)
                self->_applyFilters(self->_inStock, self->_query, sort);
        });
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    const BottomSheet::Options options { .objectName = u"categoriesSheet"_s };
    // The result is not used, because the choices have already arrived through the callbacks.
    // These read the fields when called: switching in-stock on and then choosing "price" fetches
    // with both.
    co_await BottomSheet::present<bool>(this, sheet, options);
}

// Called for the standalone page only. The returned widget is a child of the header, and its texts
// follow in rebuild().
QWidget *CategoriesScreen::_buildHeading(QWidget *header)
{
    _standaloneHeading = new QWidget(header);
    auto *headingColumn = new QVBoxLayout(_standaloneHeading);
    headingColumn->setContentsMargins(0, 0, 0, appspacing::xl);
    headingColumn->setSpacing(appspacing::sm);
    _headingTitle
        = themedlabel::create(TextRole::headlineSmall, u"categoriesTitle"_s, _standaloneHeading, Tone::text);
    _headingTitle->setFont(themedlabel::weighted(_headingTitle->font(), QFont::ExtraBold));
    _headingSubtitle
        = themedlabel::create(TextRole::bodyMedium, u"categoriesSubtitle"_s, _standaloneHeading, Tone::muted);
    headingColumn->addWidget(_headingTitle);
    headingColumn->addWidget(_headingSubtitle);
    return _standaloneHeading;
}

// Builds what belongs to a chosen category: the count with the filter button, the search field,
// the quick chips and the result states.
void CategoriesScreen::_buildSelection(QWidget *header)
{
    _selection = new QWidget(header);
    auto *selection = new QVBoxLayout(_selection);
    selection->setContentsMargins(0, 0, 0, 0);
    selection->setSpacing(appspacing::md);
    auto *countRow = new QHBoxLayout;
    _count = themedlabel::create(TextRole::titleMedium, u"categoriesCount"_s, _selection, Tone::text);
    _count->setFont(themedlabel::weighted(_count->font(), QFont::Bold));
    countRow->addWidget(_count, 1);
    _filter = new QPushButton(_selection);
    _filter->setObjectName(u"categoriesFilter"_s);
    _filter->setProperty("buttonStyle", u"text"_s);
    _filter->setCursor(Qt::PointingHandCursor);
    connect(_filter, &QPushButton::clicked, this, [this] { detach(_showFilterSheet()); });
    countRow->addWidget(_filter);
    selection->addLayout(countRow);

    _clear = new QToolButton;
    _clear->setObjectName(u"categoriesQueryClear"_s);
    _clear->setCursor(Qt::PointingHandCursor);
    // Clears without waiting for the debouncer. The cancels around setText() drop a pending search
    // and one the emptied field may start, so one press leads to one fetch.
    connect(_clear, &QToolButton::clicked, this, [this] {
        _debouncer->cancel();
        _queryField->setText({});
        _debouncer->cancel();
        _applyFilters(_inStock, {}, _sort);
    });
    _queryField = new AppTextField({ .inputAction = AppTextField::InputAction::search,
                                     .suffix = _clear,
                                     .onChanged = [this](const QString &) { _debouncer->call(); },
                                     .leadingIcon = u"search"_s },
                                   _selection);
    _queryField->setObjectName(u"categoriesQuery"_s);
    selection->addWidget(_queryField);

    auto *sortChips = new QWidget(_selection);
    auto *sortFlow = new FlowLayout(sortChips, appspacing::md, appspacing::md);
    sortFlow->setContentsMargins(0, 0, 0, 0);
    _popular = filterChip(u"categoriesPopular"_s, sortChips);
    _newest = filterChip(u"categoriesNewest"_s, sortChips);
    _inStockChip = filterChip(u"categoriesInStock"_s, sortChips);
    sortFlow->addWidget(_popular);
    sortFlow->addWidget(_newest);
    sortFlow->addWidget(_inStockChip);
    // "Popular" and "newest" set a sort order, while the in-stock chip flips the stored value. The
    // clicks read the fields, not the chips' own checked state, which _fillSelection() writes back
    // afterwards.
    connect(_popular, &Chip::clicked, this, [this] { _applyFilters(_inStock, _query, u"popular"_s); });
    connect(_newest, &Chip::clicked, this, [this] { _applyFilters(_inStock, _query, u"-created_at"_s); });
    connect(_inStockChip, &Chip::clicked, this, [this] { _applyFilters(!_inStock, _query, _sort); });
    selection->addWidget(sortChips);

    _buildResultStates(selection);
}

// Adds the loading, error and empty blocks together; rebuild() decides which is visible. The error
// block gets its message there too, as it depends on the failure.
void CategoriesScreen::_buildResultStates(QVBoxLayout *selection)
{
    _resultsLoading = new LoadingBlock(180, _selection);
    _resultsLoading->setObjectName(u"categoriesResultsLoading"_s);
    selection->addWidget(_resultsLoading);
    _resultsError = new EmptyState({}, {}, appicons::icon(u"error_outline"_s, toneColor(Tone::accent)),
                                   nullptr, _selection);
    _resultsError->setObjectName(u"categoriesResultsError"_s);
    _resultsError->setTitleKey(u"error"_s);
    selection->addWidget(_resultsError);
    _resultsEmpty = new EmptyState({}, {}, appicons::icon(u"inventory_2"_s, toneColor(Tone::accent)), nullptr,
                                   _selection);
    _resultsEmpty->setObjectName(u"categoriesResultsEmpty"_s);
    _resultsEmpty->setTitleKey(u"empty_state"_s);
    _resultsEmpty->setMessageKey(u"no_products_match_filters"_s);
    selection->addWidget(_resultsEmpty);
    selection->addSpacing(0);
}

void CategoriesScreen::_showCategoryChips(const QList<CategoryModel> &categories, const QString &language)
{
    // One chip per category, made again only when there are more or fewer.
    while (_categoryChips.size() < categories.size()) {
        auto *chip = filterChip(u"categoriesChip"_s, _chips);
        _chipFlow->addWidget(chip);
        // The handler keeps the position, not the category, because the chip is reused when the
        // list is loaded again and may then stand for another one. The range check covers a list
        // that has become shorter since.
        const int index = int(_categoryChips.size());
        connect(chip, &Chip::clicked, this, [this, index] {
            const QList<CategoryModel> &list = read<CatalogProvider>().categories();
            if (index < list.size())
                _selectCategory(list.at(index).slug);
        });
        _categoryChips.append(chip);
    }
    // Deleting a widget also takes it out of its Qt layout, so the flow needs no separate removal.
    while (_categoryChips.size() > categories.size())
        delete _categoryChips.takeLast();
    for (qsizetype i = 0; i < categories.size(); ++i) {
        Chip *chip = _categoryChips.at(i);
        chip->setText(categories.at(i).localizedName(language));
        // With no category selected the optional is empty and equals no slug, so every chip is
        // unchecked.
        chip->setChecked(_selected == categories.at(i).slug);
    }
}

void CategoriesScreen::_fillSelection(const AppLocalizations &texts,
                                      const PagedList<ProductSummary> &products)
{
    // Counts the products loaded so far, so the number grows with each further page.
    _count->setText(countText(texts, u"products_count"_s, products.items().size()));
    _filter->setText(texts.t(u"filter"_s));
    // Icons are drawn in a theme colour, so they are made again on each pass to follow a theme
    // change.
    _filter->setIcon(appicons::icon(u"tune"_s, toneColor(Tone::accent)));
    _queryField->setHint(texts.t(u"search_in_category"_s));
    _clear->setIcon(appicons::icon(u"close"_s, toneColor(Tone::muted)));
    _clear->setToolTip(texts.t(u"clear"_s));
    // Depends on the applied search, not on the typed text, so the button appears once the
    // debouncer has passed the text on.
    _clear->setVisible(!_query.isEmpty());
    _popular->setText(texts.t(u"popular"_s));
    // When the sheet has set one of the price orders, neither of the two sort chips is checked.
    _popular->setChecked(_sort == u"popular"_s);
    _newest->setText(texts.t(u"newest"_s));
    _newest->setChecked(_sort == u"-created_at"_s);
    _inStockChip->setText(texts.t(u"in_stock_only"_s));
    _inStockChip->setChecked(_inStock);
}
