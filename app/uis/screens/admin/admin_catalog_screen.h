#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

class PageStates;
class QPushButton;
class QStackedWidget;
class RecordList;
class TabBar;

// The catalog section of the administration console: the platform's categories and
// brands under two tabs, each listed with its state and an edit button, with a button
// to add one; the forms are sheets. The categories, the merchants (for the brand form)
// and the brands load one after the other. While both lists are empty a failed load
// shows the error with a retry that loads everything again.
// Parts: "adminCatalogLoading", "adminCatalogError", "adminCatalogTabs",
// "adminCategoriesList" (rows "adminCategoryCard"), "adminCategoriesAdd",
// "adminCategoriesEmpty", "adminBrandsList" (rows "adminBrandCard"), "adminBrandsAdd",
// "adminBrandsEmpty".
class AdminCatalogScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminCatalogScreen(QWidget *parent = nullptr);

    int currentTab() const { return _tab; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _loadAll();
    QCoro::Task<> _openCategory(std::optional<QString> categoryId);
    QCoro::Task<> _openBrand(std::optional<QString> brandId);

    PageStates *_states = nullptr;
    TabBar *_tabs = nullptr;
    QStackedWidget *_views = nullptr;
    PageStates *_categoryStates = nullptr;
    PageStates *_brandStates = nullptr;
    RecordList *_categories = nullptr;
    RecordList *_brands = nullptr;
    QPushButton *_addCategory = nullptr;
    QPushButton *_addBrand = nullptr;
    QStringList _tabLabels;
    int _tab = 0;
};
