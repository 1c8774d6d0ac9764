#pragma once

#include "classes/models/catalog/product_summary.h"
#include "toolkit/paged_list.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class AppBar;
class AppCard;
class AppLocalizations;
class AppTextField;
class Chip;
class Debouncer;
class EmptyState;
class FlowLayout;
class LoadMoreFooter;
class PageStates;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RecordGrid;
struct CategoryModel;

// One category's products, page by page, narrowed by a text, an in-stock filter and a
// sort order: tab 1 of the customer shell, or a page of its own ("/all-categories") with
// a title bar and a heading. The categories come from the catalogue provider; the
// products are the screen's own list, so an answer for an earlier category or filter
// never shows. Further pages come only from "load more".
// Parts: "categoriesGrid", "categoriesChip" (one per category), "categoriesPrompt",
// "categoriesCount", "categoriesFilter", "categoriesQuery", "categoriesQueryClear",
// "categoriesPopular", "categoriesNewest", "categoriesInStock", "categoriesResultsLoading",
// "categoriesResultsError", "categoriesResultsEmpty", the footer's "loadMoreButton" ...,
// and in the sheet "categoriesSheetInStock" and "categoriesSheetSort".
class CategoriesScreen : public Screen
{
    Q_OBJECT

public:
    static const QStringList sortValues; // in the order the sheet offers them

    explicit CategoriesScreen(bool standalone, QWidget *parent = nullptr);

    const std::optional<QString> &selectedCategory() const { return _selected; }
    const QString &sort() const { return _sort; }
    bool inStockOnly() const { return _inStock; }
    const QString &query() const { return _query; }
    const PagedList<ProductSummary> &products() const { return *_products; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    void _selectCategory(const QString &slug);
    void _applyFilters(bool inStock, const QString &query, const QString &sort);
    void _fetch();
    QCoro::Task<> _showFilterSheet();
    QWidget *_buildHeading(QWidget *header);
    void _buildSelection(QWidget *header);
    void _buildResultStates(QVBoxLayout *selection);
    void _showCategoryChips(const QList<CategoryModel> &categories, const QString &language);
    void _fillSelection(const AppLocalizations &texts, const PagedList<ProductSummary> &products);

    bool _standalone;
    std::optional<QString> _selected;
    QString _sort = QStringLiteral("popular");
    bool _inStock = false;
    QString _query;
    PagedList<ProductSummary> *_products = nullptr;
    Debouncer *_debouncer = nullptr;

    PageStates *_states = nullptr;
    AppBar *_appBar = nullptr;
    RecordGrid *_grid = nullptr;
    QWidget *_standaloneHeading = nullptr;
    QLabel *_headingTitle = nullptr;
    QLabel *_headingSubtitle = nullptr;
    QWidget *_chips = nullptr;
    FlowLayout *_chipFlow = nullptr;
    QList<Chip *> _categoryChips;
    AppCard *_prompt = nullptr;
    QLabel *_promptText = nullptr;
    QWidget *_selection = nullptr;
    QLabel *_count = nullptr;
    QPushButton *_filter = nullptr;
    AppTextField *_queryField = nullptr;
    QToolButton *_clear = nullptr;
    Chip *_popular = nullptr;
    Chip *_newest = nullptr;
    Chip *_inStockChip = nullptr;
    QWidget *_resultsLoading = nullptr;
    EmptyState *_resultsError = nullptr;
    EmptyState *_resultsEmpty = nullptr;
    LoadMoreFooter *_footer = nullptr;
};
