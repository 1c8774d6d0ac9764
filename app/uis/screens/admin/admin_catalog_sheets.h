#pragma once

#include "classes/models/admin/admin_brand_model.h"
#include "classes/models/admin/admin_category_model.h"
#include "classes/models/admin/admin_merchant_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QSet>
#include <optional>

class AppTextField;
class DropDown;
class GuardedAction;
class PrimaryButton;
class QLabel;
class SwitchRow;

// The category form, for a new category or one to edit: Arabic and Kurdish names, slug,
// sort order (a whole number; anything else is 0), parent and active switch. The parent
// choices leave out the category itself and every category below it, so no category
// ever becomes its own ancestor; a stored parent that is no longer listed shows no
// choice and is sent back unchanged. The English name, which the form does not show, is
// kept. Save closes the sheet with true once the server took it; the button waits
// meanwhile; a refusal is shown and keeps the entries.
// Parts: "adminCategorySheetTitle", "...NameAr", "...NameKu", "...Slug", "...SortOrder",
// "...Parent", "...Active", "...Save" (prefix "adminCategorySheet").
class AdminCategorySheet : public Screen
{
    Q_OBJECT

public:
    AdminCategorySheet(std::optional<AdminCategoryModel> category, QList<AdminCategoryModel> categories,
                       QString locale, QWidget *parent = nullptr);

    // The ids of `id` and of every category below it in `categories` (a parent chain
    // that loops is followed once).
    static QSet<QString> selfAndDescendants(const QString &id, const QList<AdminCategoryModel> &categories);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    std::optional<AdminCategoryModel> _category;
    QList<AdminCategoryModel> _categories;
    QString _locale;
    QLabel *_title = nullptr;
    AppTextField *_nameAr = nullptr;
    AppTextField *_nameKu = nullptr;
    AppTextField *_slug = nullptr;
    AppTextField *_sortOrder = nullptr;
    DropDown *_parent = nullptr;
    SwitchRow *_active = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};

// The brand form: the name, the owning merchant (or platform-wide) and the status
// ("active" or "inactive"). A stored merchant that is no longer listed shows no choice
// and is sent back unchanged. Save closes the sheet with true once the server took it.
// Parts: "adminBrandSheetTitle", "...Name", "...Merchant", "...Status", "...Save".
class AdminBrandSheet : public Screen
{
    Q_OBJECT

public:
    AdminBrandSheet(std::optional<AdminBrandModel> brand, QList<AdminMerchantModel> merchants, QString locale,
                    QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    std::optional<AdminBrandModel> _brand;
    QList<AdminMerchantModel> _merchants;
    QString _locale;
    QLabel *_title = nullptr;
    AppTextField *_name = nullptr;
    DropDown *_merchant = nullptr;
    DropDown *_status = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
