/*
 * Builds the two forms behind the admin catalog, one for a category and one for a brand, and sends
 * what was entered to AdminProvider. Both work alike: the optional record given at construction
 * decides between editing and creating, build() makes the widgets and fills in the stored values,
 * and rebuild() sets the texts and dropdown choices in the current language. build() has to come
 * first, because rebuild() uses the widgets and the GuardedAction it creates. _save() copies the
 * entries into a request, runs it through that GuardedAction and, on success, completes the
 * surrounding ModalOverlay with true.
 */
#include "uis/screens/admin/admin_catalog_sheets.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "toolkit/drop_down.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_sheet_column.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/whole_number.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Appends to the end of the column, so the order of the calls is the order on screen. The label
// stays unset here because it depends on the language; rebuild() sets it.
AppTextField *field(QWidget *sheet, QVBoxLayout *column, const QString &name, bool numeric = false)
{
    AppTextField::Options options;
    // Only selects the keyboard type; the text itself is still parsed when saving.
    if (numeric)
        options.keyboardType = AppTextField::KeyboardType::number;
    auto *input = new AppTextField(options, sheet);
    input->setObjectName(name);
    column->addWidget(input);
    return input;
}

} // namespace

AdminCategorySheet::AdminCategorySheet(std::optional<AdminCategoryModel> category,
                                       QList<AdminCategoryModel> categories, QString locale, QWidget *parent)
    : Screen(parent)
    , _category(std::move(category))
    , _categories(std::move(categories))
    , _locale(std::move(locale))
{
    setObjectName(u"adminCategorySheet"_s);
}

// Collects by repeated passes over the flat list, since a child may be listed before its parent.
// With the list C (parent B), B (parent A), A and the id A, the first pass adds B, the second adds
// C and the third adds nothing, which ends the search. The id itself is in the result even when
// the list is empty.
QSet<QString> AdminCategorySheet::selfAndDescendants(const QString &id,
                                                     const QList<AdminCategoryModel> &categories)
{
    QSet<QString> found { id };
    // Grows until no category's parent is in the set; each pass adds one level.
    bool grew = true;
    while (grew) {
        grew = false;
        for (const AdminCategoryModel &category : categories) {
            // Top-level categories have no parentId and are skipped. The last test lets the loop
            // end when parents form a circle: if A and B name each other, starting from A adds B
            // once, and A is already in the set.
            if (category.parentId && found.contains(*category.parentId) && !found.contains(category.id)) {
                found.insert(category.id);
                grew = true;
            }
        }
    }
    return found;
}

// Stored values are filled in here and not in rebuild(), which runs again on a language switch and
// whenever saving starts or ends; setting them there would overwrite what the user has typed.
void AdminCategorySheet::build()
{
    QVBoxLayout *column = adminSheetColumn(this);
    _title = themedlabel::create(TextRole::titleLarge, u"adminCategorySheetTitle"_s, this, Tone::text);
    column->addWidget(_title);
    _nameAr = field(this, column, u"adminCategorySheetNameAr"_s);
    _nameKu = field(this, column, u"adminCategorySheetNameKu"_s);
    _slug = field(this, column, u"adminCategorySheetSlug"_s);
    _sortOrder = field(this, column, u"adminCategorySheetSortOrder"_s, true);
    _parent = new DropDown(this);
    _parent->setObjectName(u"adminCategorySheetParent"_s);
    column->addWidget(_parent);
    _active = new SwitchRow(this);
    _active->setObjectName(u"adminCategorySheetActive"_s);
    column->addWidget(_active);
    if (_category) {
        _nameAr->setText(_category->nameAr);
        _nameKu->setText(_category->nameKu);
        _slug->setText(_category->slug);
        _sortOrder->setText(QString::number(_category->sortOrder));
        // The empty string stands for no parent, the same value as the first choice in rebuild().
        // The value is set before the dropdown has any items; those arrive with rebuild().
        _parent->setValue(_category->parentId.value_or(QString()));
        _active->setChecked(_category->isActive);
    } else {
        _sortOrder->setText(u"0"_s);
        _parent->setValue(QString());
        _active->setChecked(true);
    }
    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"adminCategorySheetSave"_s);
    column->addWidget(_saveButton);
    _saving = new GuardedAction(this, _saveButton);
    // Start and end of a save both trigger a rebuild, which is where the button's loading state is
    // updated.
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void AdminCategorySheet::rebuild()
{
    _locale = watch<LocaleProvider>().locale(); // a switch of language while open too
    const AppLocalizations texts(_locale);
    _title->setText(texts.t(_category ? u"admin_edit_category"_s : u"admin_add_category"_s));
    _nameAr->setLabel(texts.t(u"admin_name_ar"_s));
    _nameKu->setLabel(texts.t(u"admin_name_ku"_s));
    _slug->setLabel(texts.t(u"admin_slug"_s));
    _sortOrder->setLabel(texts.t(u"admin_sort_order"_s));
    _parent->setLabel(texts.t(u"admin_parent_category"_s));
    // Neither the category itself nor one below it can be its parent: that would loop.
    const QSet<QString> excluded
        = _category ? selfAndDescendants(_category->id, _categories) : QSet<QString>();
    // The entry for no parent comes first and carries an empty id, which _save() reads back as no
    // parent.
    QList<DropDown::Item> parents { { QString(), texts.t(u"admin_none"_s) } };
    for (const AdminCategoryModel &category : _categories) {
        if (!excluded.contains(category.id))
            parents.append({ category.id, category.displayName(_locale) });
    }
    // The items are replaced on each rebuild because their display names depend on the language.
    _parent->setItems(parents);
    _active->setTitle(texts.t(u"admin_active"_s));
    _saveButton->setLabel(texts.t(u"save"_s));
    _saveButton->setLoading(_saving->isRunning());
    // findChildren also reaches nested labels, so those inside the fields and rows are aligned
    // along with the title.
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

QCoro::Task<> AdminCategorySheet::_save()
{
    // The sheet may be destroyed while the request is awaited; this pointer then becomes null.
    QPointer self(this);
    // The limits are those of a signed 32-bit integer, -2147483648 to 2147483647. Text the parser
    // does not accept is sent as 0 and does not stop the save.
    const WholeNumber sort = parseWholeNumber(
        _sortOrder->text(),
        { .min = std::numeric_limits<qint32>::min(), .max = std::numeric_limits<qint32>::max() });
    const qint64 sortOrder = sort ? *sort.value : 0;
    const QString parentId = _parent->value().toString();
    const QString nameAr = _nameAr->text().trimmed();
    const QString nameKu = _nameKu->text().trimmed();
    // There is no field for the English name, so an edit passes the stored one along, trimmed; a
    // new category gets an empty one.
    const QString nameEn = _category ? _category->nameEn.trimmed() : QString();
    const QString slug = _slug->text().trimmed();
    const bool active = _active->isChecked();
    // Both branches produce the same kind of callable, so one run() call serves editing and
    // creating. The entries are captured by value, so typing during the request does not change
    // what is sent.
    std::function<QCoro::Task<>()> request;
    if (_category) {
        // None is sent as null: the category moves to the top level.
        request = [this, id = _category->id, nameAr, nameKu, nameEn, slug, sortOrder, active, parentId] {
            return read<AdminProvider>().updateCategory(id, nameAr, nameKu, nameEn, slug, sortOrder, active,
                                                        parentId);
        };
    } else {
        // Creating takes an optional parent, so the empty string is turned into nullopt here,
        // while the update above passes the string as it is.
        request = [this, nameAr, nameKu, nameEn, slug, sortOrder, active, parentId] {
            return read<AdminProvider>().createCategory(
                nameAr, nameKu, nameEn, slug, sortOrder, active,
                parentId.isEmpty() ? std::nullopt : std::optional<QString>(parentId));
        };
    }
    const bool saved = co_await _saving->run(request);
    // self is tested before any member is touched again. An unsuccessful save leaves the sheet
    // open with its entries.
    if (!self || !saved)
        co_return;
    // The result true tells whoever opened the sheet that something was saved. Without an
    // enclosing overlay there is nothing to close.
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}

AdminBrandSheet::AdminBrandSheet(std::optional<AdminBrandModel> brand, QList<AdminMerchantModel> merchants,
                                 QString locale, QWidget *parent)
    : Screen(parent)
    , _brand(std::move(brand))
    , _merchants(std::move(merchants))
    , _locale(std::move(locale))
{
    setObjectName(u"adminBrandSheet"_s);
}

void AdminBrandSheet::build()
{
    QVBoxLayout *column = adminSheetColumn(this);
    _title = themedlabel::create(TextRole::titleLarge, u"adminBrandSheetTitle"_s, this, Tone::text);
    column->addWidget(_title);
    _name = field(this, column, u"adminBrandSheetName"_s);
    _merchant = new DropDown(this);
    _merchant->setObjectName(u"adminBrandSheetMerchant"_s);
    column->addWidget(_merchant);
    _status = new DropDown(this);
    _status->setObjectName(u"adminBrandSheetStatus"_s);
    column->addWidget(_status);
    _name->setText(_brand ? _brand->name : QString());
    _merchant->setValue(_brand ? _brand->merchantId : QString());
    // A new brand starts as active; an existing one keeps its stored status until another is
    // chosen.
    _status->setValue(_brand ? _brand->status : u"active"_s);
    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"adminBrandSheetSave"_s);
    column->addWidget(_saveButton);
    _saving = new GuardedAction(this, _saveButton);
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void AdminBrandSheet::rebuild()
{
    _locale = watch<LocaleProvider>().locale(); // a switch of language while open too
    const AppLocalizations texts(_locale);
    _title->setText(texts.t(_brand ? u"admin_edit_brand"_s : u"admin_add_brand"_s));
    _name->setLabel(texts.t(u"admin_brand_name"_s));
    _merchant->setLabel(texts.t(u"admin_merchant_optional"_s));
    // The empty id means the brand belongs to no single merchant; it is also the value build()
    // selects for a new brand.
    QList<DropDown::Item> merchants { { QString(), texts.t(u"admin_platform_wide"_s) } };
    for (const AdminMerchantModel &merchant : _merchants)
        merchants.append({ merchant.id, merchant.displayName() });
    _merchant->setItems(merchants);
    _status->setLabel(texts.t(u"admin_status"_s));
    // The status's own words, as the server knows them.
    _status->setItems({ { u"active"_s, u"active"_s }, { u"inactive"_s, u"inactive"_s } });
    _saveButton->setLabel(texts.t(u"save"_s));
    _saveButton->setLoading(_saving->isRunning());
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

// Follows the same steps as the category save, except that an empty merchantId goes to the
// provider as an empty string for both creating and updating.
QCoro::Task<> AdminBrandSheet::_save()
{
    QPointer self(this);
    const QString name = _name->text().trimmed();
    const QString merchantId = _merchant->value().toString();
    const QString status = _status->value().toString();
    std::function<QCoro::Task<>()> request;
    if (_brand) {
        request = [this, id = _brand->id, merchantId, name, status] {
            return read<AdminProvider>().updateBrand(id, merchantId, name, status);
        };
    } else {
        request = [this, merchantId, name, status] {
            return read<AdminProvider>().createBrand(merchantId, name, status);
        };
    }
    const bool saved = co_await _saving->run(request);
    // After the wait the sheet may be gone, so self comes first; a failed save returns here and
    // keeps the form open.
    if (!self || !saved)
        co_return;
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}
