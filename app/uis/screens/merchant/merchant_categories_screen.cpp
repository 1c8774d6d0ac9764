/*
 * Lists the categories open to the store, for reading only. build() puts a record list inside a
 * states view; rebuild() tells that view how the load stands and hands the provider's categories
 * to the list. The first load and the retry both go through the list's refresh(), whose handler is
 * _load(). The data comes back through the watched provider and not through the task.
 */
#include "uis/screens/merchant/merchant_categories_screen.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/page_load.h"
#include "toolkit/record_list.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// One category: a square tile with the gold category icon, the name in bold and the
// slug below it, muted. Not tappable.
class MerchantCategoryRow : public QWidget
{
public:
    // Makes the parts without words; setCategory() fills them. The outer layout has no margins, so
    // the row is exactly as large as its card.
    MerchantCategoryRow()
    {
        setObjectName(u"merchantCategoryRow"_s);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(appspacing::md);
        auto *iconContent = new QWidget;
        auto *iconLayout = new QVBoxLayout(iconContent);
        iconLayout->setContentsMargins(0, 0, 0, 0);
        // A 24 pixel icon centred in the 48 pixel tile leaves 12 on each side. The tile's card
        // gets no padding of its own, so this layout alone decides the place.
        iconLayout->addWidget(new ToneIcon(u"category"_s, Tone::accent, 24, iconContent), 0, Qt::AlignCenter);
        auto *tile
            = new AppCard(iconContent, { .padding = {}, .radius = 12, .fill = Tone::warmTint }, content);
        tile->setFixedSize(48, 48);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(appspacing::xs);
        _name = themedlabel::create(TextRole::titleMedium, u"merchantCategoryName"_s, content, Tone::text);
        _name->setFont(themedlabel::weighted(_name->font(), QFont::Bold));
        _slug = themedlabel::create(TextRole::bodySmall, u"merchantCategorySlug"_s, content, Tone::muted);
        texts->addWidget(_name);
        texts->addWidget(_slug);
        // The texts take all the width beside the tile.
        row->addLayout(texts, 1);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    // Sets both texts on each call, so nothing of an earlier category stays when a row is filled
    // again.
    void setCategory(const CategoryModel &category, const QString &language)
    {
        _name->setText(category.localizedName(language));
        _slug->setText(category.slug);
        // Aligned by the page's direction and not by the slug's script: in a right-to-left layout
        // a Latin slug stands at the right. Done on each call, so it follows a change of language.
        themedlabel::alignToStart(_slug, layoutDirection());
    }

private:
    QLabel *_name = nullptr;
    QLabel *_slug = nullptr;
};

} // namespace

MerchantCategoriesScreen::MerchantCategoriesScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantCategoriesScreen"_s);
}

void MerchantCategoriesScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);

    _states = new PageStates(this);
    _states->setPartNames(u"merchantCategories"_s);
    // _list is still null at this point. The lambda reads the member when it runs, after build()
    // has set it.
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"merchantCategoriesList"_s);
    _list->setSpacing(appspacing::lg);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    _list->setRefreshHandler([this] { return _load(); });
    _states->setContent(_list);
    // Qt fires a shortcut only for an action on a visible widget. On the states view it works also
    // while the list is not the view shown.
    _states->addAction(_list->refreshAction());
}

void MerchantCategoriesScreen::rebuild()
{
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    MerchantProvider &merchant = watch<MerchantProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"merchant_categories"_s));

    const QList<CategoryModel> &categories = merchant.categories();
    // The state that follow() returns is not needed: the records are set in any state, and an
    // empty list just gives no rows.
    _states->follow({ .hasData = !categories.isEmpty(),
                      .busy = merchant.isBusy(),
                      .started = merchant.hasStarted(MerchantProvider::Loaded::categories),
                      .error = merchant.loadError(MerchantProvider::Loaded::categories),
                      .empty = { .icon = u"category"_s,
                                 .titleKey = u"merchant_categories_empty_title"_s,
                                 .messageKey = u"merchant_categories_empty_body"_s } });

    // The names depend on the language, which the records do not tell, so it is passed beside
    // them. The lambda holds its own copy and may outlive this call.
    _list->setRecords<MerchantCategoryRow>(
        categories,
        [language](MerchantCategoryRow &row, const CategoryModel &category) {
            row.setCategory(category, language);
        },
        std::tuple(language));
}

void MerchantCategoriesScreen::firstFrame()
{
    detach(_list->refresh());
}

QCoro::Task<> MerchantCategoriesScreen::_load()
{
    // Nothing of the screen is used after the wait, so it may be closed while the load runs.
    co_await holderLoad(read<MerchantProvider>().loadMerchantCategories());
}
