#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class AppBar;
class PageStates;
class RecordList;

// The catalogue categories the merchant's store may use, read-only: each a card with a
// gold category icon, its name in the display language and its slug. Loads after its
// first frame (F5 loads again); categories the catalogue already loaded show at once
// while the reload runs. While the list is empty: the loading view during a load, the
// error with a retry when the load failed, else the empty state. A failed reload keeps
// the list on screen.
// Parts: "merchantCategoriesList" (rows "merchantCategoryRow" with "merchantCategoryName"
// and "merchantCategorySlug"), "merchantCategoriesLoading", "merchantCategoriesError",
// "merchantCategoriesEmpty".
class MerchantCategoriesScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantCategoriesScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _load();

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
};
