/*
 * Shows the saved products as a grid of tiles by matching two providers: the wishlist holds slugs,
 * the catalogue holds the products those slugs stand for. build() makes the widgets once,
 * rebuild() filters the catalogue's products by the current slugs and lets the states widget
 * choose the view, and _loadWishlist() asks the catalogue for the products. The load and rebuild()
 * share _loadedFor, the set last asked for, which decides whether a changed wishlist needs another
 * load.
 */
#include "uis/screens/customer/wishlist_screen.h"

#include "providers/catalog_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "providers/wishlist_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/product_grid.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Works on its own copy, so the provider's list keeps its order. Two lists with the same slugs
// compare equal afterwards: {b, a, b} and {a, b} both become {a, b}.
QStringList sortedSet(QStringList slugs)
{
    slugs.sort();
    slugs.removeDuplicates();
    return slugs;
}

} // namespace

WishlistScreen::WishlistScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"wishlistScreen"_s);
}

void WishlistScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);
    _states = new PageStates(this);
    _states->setPartNames(u"wishlist"_s);
    _states->setLoadingView(new LoadingBlock(220));
    _states->setOnRetry([this] { detach(_loadWishlist()); });
    layout->addWidget(_states, 1);

    _grid = productgrid::create(u"wishlistGrid"_s, QMargins(24, 24, 24, 24));
    _grid->setRefreshHandler([this] { return _loadWishlist(); });
    _states->setContent(_grid);
    _states->addAction(_grid->refreshAction());

    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, appspacing::lg);
    _count = themedlabel::create(TextRole::headlineSmall, u"wishlistCount"_s, header, Tone::text);
    QFont font = _count->font();
    font.setWeight(QFont::ExtraBold);
    _count->setFont(font);
    column->addWidget(_count);
    _grid->setHeader(header);
}

void WishlistScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const CatalogProvider &catalog = watch<CatalogProvider>();
    const WishlistProvider &wishlist = watch<WishlistProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"wishlist"_s));

    const QStringList &slugs = wishlist.slugs();
    QList<ProductSummary> saved;
    // The tiles follow the catalogue's order, not the order of the slugs. With a, b and c in the
    // catalogue and b no longer saved, a and c remain at once.
    for (const ProductSummary &product : catalog.wishlistProducts())
        if (wishlist.contains(product.slug))
            saved.append(product);

    QPointer<WishlistScreen> self(this);
    // A loading home counts as busy only while there are no popular products, and a loading
    // wishlist only while something is saved, so an empty wishlist is not held on the loading
    // block by its own request.
    const PageStates::State state = _states->follow(
        { .hasData = !saved.isEmpty(),
          .busy = (catalog.isLoading() && catalog.popularProducts().isEmpty())
              || (catalog.isLoadingWishlist() && !slugs.isEmpty()),
          .started = catalog.hasStartedWishlist(),
          .error = catalog.wishlistError(),
          .empty
          = { .icon = u"favorite_border"_s,
              .titleKey = u"wishlist_empty_title"_s,
              .messageKey = u"wishlist_empty_message"_s,
              .actionKey = u"browse_categories"_s,
              .onAction = [self] {
                  if (self)
                      self->navigator().replaceNamed(routenames::customer, QVariantMap { { u"tab"_s, 1 } });
              } } });
    // Leaving here also skips the reload check below, so a failed load waits for a retry or
    // refresh instead of starting itself again.
    if (state == PageStates::State::loading || state == PageStates::State::failed)
        return;

    // Products saved elsewhere while this page stayed open come in here, but only for a
    // set that has not been asked for yet: a slug whose product cannot be found would
    // otherwise ask again after every frame.
    if (!slugs.isEmpty() && saved.size() != slugs.size() && !catalog.isLoadingWishlist() && _loadedFor
        && *_loadedFor != sortedSet(slugs) && !_reloadScheduled) {
        // Example: the last load asked for {a, b} and c is saved elsewhere; 2 products against 3
        // slugs and a different set start a load. If c is not found, _loadedFor is then {a, b, c}
        // and the check stays quiet.
        _reloadScheduled = true;
        // The load starts from the event loop, not inside this rebuild, because it can change the
        // providers being watched here. The flag keeps further rebuilds from queuing a second load
        // meanwhile.
        QTimer::singleShot(0, this, [this] {
            _reloadScheduled = false;
            detach(_loadWishlist());
        });
    }

    if (state == PageStates::State::empty) {
        if (QWidget *action = _states->emptyAction())
            action->setObjectName(u"wishlistBrowse"_s);
        return;
    }
    // Counts the products found, not the slugs, so the number agrees with the tiles.
    _count->setText(countText(texts, u"saved_products_count"_s, saved.size()));
    productgrid::show(_grid, saved, texts.locale());
}

void WishlistScreen::firstFrame()
{
    detach(_loadWishlist());
}

QCoro::Task<> WishlistScreen::_loadWishlist()
{
    QPointer self(this);
    ++_loads;
    CatalogProvider &catalog = read<CatalogProvider>();
    WishlistProvider &wishlist = read<WishlistProvider>();
    // Recorded before the first wait, so a rebuild during loadHome() sees this set as already
    // asked for and does not schedule the same load again.
    _loadedFor = sortedSet(wishlist.slugs());
    co_await catalog.loadHome();
    // The page can be closed during the wait; its members must not be touched after that.
    if (!self)
        co_return;
    // The set as it is now: a heart tapped meanwhile counts.
    _loadedFor = sortedSet(wishlist.slugs());
    co_await catalog.loadWishlistProducts(wishlist.slugs());
}
