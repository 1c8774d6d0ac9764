/*
 * Lists the catalogue's categories and brands on two tabs and opens a sheet to add or edit an
 * entry. A table built in the constructor tells the console how to make each tab, which held list
 * it shows and how to load it. Making a tab stores its list, page states and add button in the
 * members that rebuild() fills later. Add buttons, empty states and row buttons all lead to
 * _openCategory() or _openBrand(), with an id to edit and without one to add.
 */
#include "uis/screens/admin/admin_catalog_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_catalog_sheets.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/list_tab.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/list_patch.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// What a row needs besides its record. It is rebuilt with each filling, so a change of language
// reaches the rows.
struct RowContext
{
    AppLocalizations texts;
    QString language;
    std::function<void()> onEdit;
};

// A catalogue entry: title, subtitle, a state chip and an edit button.
class CatalogRow : public QWidget
{
public:
    // The name is also the prefix of the parts' names: "adminCategoryCard" gives
    // "adminCategoryCardTitle", "adminCategoryCardEdit" and so on.
    explicit CatalogRow(const QString &name)
    {
        setObjectName(name);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(appspacing::md);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        _title = themedlabel::create(TextRole::titleMedium, name + u"Title"_s, content, Tone::text);
        _title->setWordWrap(true);
        _subtitle = themedlabel::create(TextRole::bodySmall, name + u"Subtitle"_s, content, Tone::muted);
        _subtitle->setWordWrap(true);
        texts->addWidget(_title);
        texts->addWidget(_subtitle);
        // The stretch gives the texts the spare width, which pushes the chip and the button to the
        // far side.
        row->addLayout(texts, 1);
        _state = new Pill({}, content);
        _state->setObjectName(name + u"State"_s);
        _state->setBold(true);
        row->addWidget(_state);
        _edit = new QToolButton(content);
        _edit->setObjectName(name + u"Edit"_s);
        _edit->setAutoRaise(true);
        _edit->setIconSize({ 20, 20 });
        row->addWidget(_edit);
        // Connected once, to whatever _onEdit holds at the press. set() can then swap the handler
        // without adding a second connection, which would open two sheets at one press.
        QObject::connect(_edit, &QToolButton::clicked, _edit, [this] {
            if (_onEdit)
                _onEdit();
        });
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, { .padding = QMargins(16, 12, 12, 12), .radius = 16 }, this));
    }

    // Overwrites everything a row shows, handler included, so nothing of an earlier record remains
    // when a row is filled again.
    void set(const QString &title, const QString &subtitle, const QString &state, Tone tone,
             const RowContext &context)
    {
        _onEdit = context.onEdit;
        _title->setText(title);
        _subtitle->setText(subtitle);
        _state->setText(state);
        _state->setTone(tone);
        // Drawn at each filling and not in the constructor, because its colour follows the theme.
        _edit->setIcon(appicons::icon(u"edit"_s, toneColor(Tone::accent)));
        _edit->setToolTip(context.texts.t(u"edit"_s));
        // The button has an icon and no text, so the tooltip doubles as its name for screen
        // readers.
        _edit->setAccessibleName(_edit->toolTip());
        // Repeated at each filling, since the layout direction may have changed along with the
        // language.
        for (QLabel *label : findChildren<QLabel *>())
            themedlabel::alignToStart(label, layoutDirection());
    }

private:
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    Pill *_state = nullptr;
    QToolButton *_edit = nullptr;
    std::function<void()> _onEdit;
};

// Turns a category into the four values of the base row: name, slug with sort order, active or
// not, and tone.
class CategoryRow : public CatalogRow
{
public:
    CategoryRow()
        : CatalogRow(u"adminCategoryCard"_s)
    { }
    // The subtitle joins two pieces with a dot: slug "shoes" and order 3 give "shoes • label: 3".
    // The join is told the direction of the language, as a Latin slug can stand beside
    // right-to-left text.
    void setCategory(const AdminCategoryModel &category, const RowContext &context)
    {
        const AppLocalizations &texts = context.texts;
        set(category.displayName(context.language),
            bidicontrols::line(
                { category.slug,
                  texts.t(u"admin_sort_order"_s) + u": "_s + QString::number(category.sortOrder) },
                u" • "_s, texts.direction()),
            texts.t(category.isActive ? u"admin_active"_s : u"admin_inactive"_s),
            category.isActive ? Tone::success : Tone::muted, context);
    }
};

class BrandRow : public CatalogRow
{
public:
    BrandRow()
        : CatalogRow(u"adminBrandCard"_s)
    { }
    // A brand without a merchant name is labelled as platform-wide. The chip's text comes from the
    // status itself, its colour only from whether the brand is active.
    void setBrand(const AdminBrandModel &brand, const RowContext &context)
    {
        const AppLocalizations &texts = context.texts;
        set(brand.name, brand.merchantName.isEmpty() ? texts.t(u"admin_platform_wide"_s) : brand.merchantName,
            texts.adminBrandStatusLabel(brand.status), brand.isActive() ? Tone::success : Tone::muted,
            context);
    }
};
} // namespace

// _table() runs before the base class is constructed. It may store the pointer it is given but
// must not call anything on it; the lambdas use it later.
AdminCatalogScreen::AdminCatalogScreen(QWidget *parent)
    : TabbedConsole({ .name = u"adminCatalog"_s }, _table(this), parent)
{ }

QList<TabbedConsole::Tab> AdminCatalogScreen::_table(AdminCatalogScreen *console)
{
    using Held = AdminProvider::Held;
    // The return type is written out so that the held state comes back by reference. A plain
    // lambda would return a copy, and rebuild() keeps references to what it gets.
    const auto held = [console](Held list) {
        return [console, list]() -> const HeldState & { return console->read<AdminProvider>().held(list); };
    };
    // Gives a function that starts the load of one list, used both for refreshing and for retrying
    // on that tab.
    const auto load = [console](Held list) {
        return [console, list] { return console->read<AdminProvider>().load(list); };
    };
    return {
        { .label = u"admin_categories",
          .make =
              [console] {
                  // The index is this entry's own position in the table, so moving an entry means
                  // changing it. tabs() can be read here because the maker runs after
                  // construction.
                  const ListTab made = console->_makeList(u"adminCategories"_s, console->tabs().at(0));
                  console->_categories = made.list;
                  console->_categoryStates = made.states;
                  console->_addCategory = made.add;
                  // Passing the console as context ends the connection when the console is
                  // destroyed. No id means a new category.
                  connect(made.add, &QPushButton::clicked, console,
                          [console] { detach(console->_openCategory(std::nullopt)); });
                  return made.states;
              },
          .list = held(Held::categories),
          .load = load(Held::categories) },
        { .label = u"admin_brands",
          .make =
              [console] {
                  // Position 1 must stay in step with the table, and rebuild() reads the brands'
                  // state at the same index.
                  const ListTab made = console->_makeList(u"adminBrands"_s, console->tabs().at(1));
                  console->_brands = made.list;
                  console->_brandStates = made.states;
                  console->_addBrand = made.add;
                  connect(made.add, &QPushButton::clicked, console,
                          [console] { detach(console->_openBrand(std::nullopt)); });
                  return made.states;
              },
          .list = held(Held::brands),
          .load = load(Held::brands) },
    };
}

// Builds one tab's list and wires refresh and retry to that tab's own load, so a retry on brands
// does not load the categories again.
ListTab AdminCatalogScreen::_makeList(const QString &name, const Tab &tab)
{
    const ListTab made
        = ListTab::make({ .name = name,
                          .withAdd = true,
                          .spacing = appspacing::md,
                          .margins = QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg),
                          .headerGap = appspacing::sm });
    made.list->setRefreshHandler(tab.load);
    // The load function is copied into the handler, because tab is a reference that need not last
    // as long as the list.
    made.states->setOnRetry([load = tab.load] { detach(load()); });
    return made;
}

void AdminCatalogScreen::build()
{
    buildConsole();
    // The page's own retry reloads through refreshAll(), unlike the tabs' retries, which load a
    // single list.
    states()->setOnRetry([this] { detach(read<AdminProvider>().refreshAll()); });
}

// Settles the state of the page first, then that of each tab. Both tabs are filled whichever one
// is selected, so both makers must have run by now.
void AdminCatalogScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const QList<AdminCategoryModel> &categories = admin.categories();
    const QList<AdminBrandModel> &brands = admin.brands();
    // Read through the tab table, so the state used here is the same one the console sees for that
    // tab.
    const HeldState &categoriesHeld = tabs().at(0).list();
    const HeldState &brandsHeld = tabs().at(1).list();
    const std::optional<QString> &categoriesFailure = categoriesHeld.loadError();
    const std::optional<QString> &brandsFailure = brandsHeld.loadError();
    // The page counts as having data when either list has entries. An error is passed up only when
    // both lists failed, and it is then the categories' message; if brands alone failed, the page
    // gets none and the brands tab shows it.
    const bool nothing = categories.isEmpty() && brands.isEmpty();
    // Both lists failed: the page's failure. One that failed shows it on its own tab.
    if (!followSection({ .hasData = !nothing,
                         .busy = admin.isLoading(),
                         .started = categoriesHeld.hasStarted(),
                         .error = brandsFailure ? categoriesFailure : std::nullopt,
                         .standsEmpty = true }))
        return;
    // Made again on each rebuild for the current theme's colour and shared by both add buttons.
    const QIcon plus = appicons::icon(u"add"_s, toneColor(Tone::page));
    _addCategory->setText(texts.t(u"admin_add_category"_s));
    _addCategory->setIcon(plus);
    _addBrand->setText(texts.t(u"admin_add_brand"_s));
    _addBrand->setIcon(plus);

    // Row handlers check this pointer before use, as it turns null when the screen is gone.
    QPointer<AdminCatalogScreen> self(this);
    // A tab waits for its own list's first answer.
    if (_categoryStates->follow({ .hasData = !categories.isEmpty(),
                                  .started = categoriesHeld.hasAnswered() || categoriesFailure,
                                  .error = categoriesFailure,
                                  .empty = { .icon = u"category"_s,
                                             .titleKey = u"empty_state"_s,
                                             .messageKey = u"admin_no_categories"_s,
                                             .actionKey = u"admin_add_category"_s,
                                             .onAction = [this] { detach(_openCategory(std::nullopt)); } } })
        == PageStates::State::content) {
        // Rows are set only in the content state; while loading, failed or empty, the tab's page
        // states stand in for them.
        _categories->setRecords<CategoryRow>(
            categories, [self, texts, language](CategoryRow &row, const AdminCategoryModel &category) {
                // The handler keeps a copy of the id, not the category, so editing starts from the
                // entry as it is at the press.
                row.setCategory(category, { texts, language, [self, id = category.id] {
                                               if (self)
                                                   detach(self->_openCategory(id));
                                           } });
            });
    }
    // Works as for the categories. A failure counts as started, so a first load that failed shows
    // its error instead of waiting on.
    if (_brandStates->follow({ .hasData = !brands.isEmpty(),
                               .started = brandsHeld.hasAnswered() || brandsFailure,
                               .error = brandsFailure,
                               .empty = { .icon = u"sell"_s,
                                          .titleKey = u"empty_state"_s,
                                          .messageKey = u"admin_no_brands"_s,
                                          .actionKey = u"admin_add_brand"_s,
                                          .onAction = [this] { detach(_openBrand(std::nullopt)); } } })
        == PageStates::State::content) {
        _brands->setRecords<BrandRow>(brands,
                                      [self, texts, language](BrandRow &row, const AdminBrandModel &brand) {
                                          // As with categories, the id is copied and looked up
                                          // again in _openBrand().
                                          row.setBrand(brand, { texts, language, [self, id = brand.id] {
                                                                   if (self)
                                                                       detach(self->_openBrand(id));
                                                               } });
                                      });
    }
}

void AdminCatalogScreen::firstFrame()
{
    detach(_loadAll());
}

// Loads both lists through a single provider call, so the first frame starts one task and not one
// for each tab.
QCoro::Task<> AdminCatalogScreen::_loadAll()
{
    co_await read<AdminProvider>().loadCatalogue();
}

// Without an id the sheet opens for a new category. With one, the category is looked up first, and
// nothing opens if it has gone in the meantime.
QCoro::Task<> AdminCatalogScreen::_openCategory(std::optional<QString> categoryId)
{
    // This reference into the provider is used only before the co_await, while no reload can run
    // in between.
    const QList<AdminCategoryModel> &categories = read<AdminProvider>().categories();
    std::optional<AdminCategoryModel> category;
    if (categoryId) {
        category = listpatch::findById(categories, *categoryId);
        if (!category)
            co_return;
    }
    // An empty optional tells the sheet there is no category to edit. It is also given the whole
    // list of categories.
    auto *sheet = new AdminCategorySheet(category, categories, AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminCategoryBottomSheet"_s);
}

// Follows _openCategory() in its two uses: no id for a new brand, an id for an existing one.
QCoro::Task<> AdminCatalogScreen::_openBrand(std::optional<QString> brandId)
{
    const AdminProvider &admin = read<AdminProvider>();
    std::optional<AdminBrandModel> brand;
    if (brandId) {
        // The optional takes its own copy of the brand, independent of the provider's list.
        brand = listpatch::findById(admin.brands(), *brandId);
        if (!brand)
            co_return;
    }
    // The sheet is given the provider's merchants too, since a brand may belong to one.
    auto *sheet = new AdminBrandSheet(brand, admin.merchants(), AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminBrandBottomSheet"_s);
}
