#pragma once

#include "uis/widgets/common/tabbed_console.h"

#include <QCoroTask>
#include <optional>

class PageStates;
class QPushButton;
class RecordList;
struct ListTab;

// The catalog section of the administration console: the platform's categories and
// brands under two tabs, each listed with its state and an edit button, with a button
// to add one; the forms are sheets. The categories, the merchants (for the brand form)
// and the brands load one after the other. While both lists are empty a failed load
// shows the error with a retry that loads everything again.
// Parts: "adminCatalogLoading", "adminCatalogError", "adminCatalogTabs",
// "adminCategoriesList" (rows "adminCategoryCard"), "adminCategoriesAdd",
// "adminCategoriesEmpty", "adminBrandsList" (rows "adminBrandCard"), "adminBrandsAdd",
// "adminBrandsEmpty".
class AdminCatalogScreen : public TabbedConsole
{
    Q_OBJECT

public:
    explicit AdminCatalogScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    static QList<Tab> _table(AdminCatalogScreen *console);
    // A tab's list under its states, wired to its load.
    ListTab _makeList(const QString &name, const Tab &tab);
    QCoro::Task<> _loadAll();
    QCoro::Task<> _openCategory(std::optional<QString> categoryId);
    QCoro::Task<> _openBrand(std::optional<QString> brandId);

    PageStates *_categoryStates = nullptr;
    PageStates *_brandStates = nullptr;
    RecordList *_categories = nullptr;
    RecordList *_brands = nullptr;
    QPushButton *_addCategory = nullptr;
    QPushButton *_addBrand = nullptr;
};
