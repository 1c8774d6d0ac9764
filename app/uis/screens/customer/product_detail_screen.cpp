/*
 * Shows one product with its pictures, price, variants, chat, purchase controls and two strips of
 * further products. The widgets are made once in build(); firstFrame() starts the load, which
 * keeps a copy of the product in _product, and each rebuild() pours that copy into the sections.
 * Choices flow one way: a section's signal stores the picture, variant or quantity in a field and
 * asks for a rebuild, which hands the new value back to the sections. The actions are coroutines
 * that return early without a product, and those that touch the screen after a wait check first
 * that it still exists.
 */
#include "uis/screens/customer/product_detail_screen.h"

#include "classes/enums/app_role.h"
#include "providers/auth_provider.h"
#include "providers/cart_provider.h"
#include "providers/catalog_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "providers/wishlist_provider.h"
#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "services/platform/url_launcher.h"
#include "toolkit/app_bar.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/page_load.h"
#include "toolkit/progress_spinner.h"
#include "toolkit/server_text.h"
#include "uis/screens/shared/login_required.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/card_strip.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/product/product_card.h"
#include "uis/widgets/product/product_gallery.h"
#include "uis/widgets/product/product_headline.h"
#include "uis/widgets/product/product_purchase_panel.h"
#include "uis/widgets/product/product_store_card.h"
#include "uis/widgets/product/product_strip_section.h"
#include "uis/widgets/product/product_variant_picker.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The store strip's tile: the picture, the title and the price.
class MerchantProductTile : public QWidget
{
public:
    // Builds the empty tile once; bind() fills it for a record. The content widget goes into the
    // card last, and the card is what takes the tap.
    explicit MerchantProductTile(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // The 156 wide picture leaves 32 across this width for the room around it. The related
        // strip gives its cards the same 188, so both strips keep one rhythm.
        setFixedWidth(188);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        _image = new NetworkImage(content);
        _image->setFixedSize(156, 156);
        _image->setCornerRadius(16);
        _image->setFit(NetworkImage::Fit::cover);
        // The picture shows this widget in its own place when the address cannot be shown, so the
        // tile keeps its shape.
        auto *failure = new QWidget;
        auto *failureLayout = new QVBoxLayout(failure);
        failureLayout->addWidget(new ToneIcon(u"image"_s, Tone::muted, 32, failure), 0, Qt::AlignCenter);
        _image->setFailureView(failure);
        column->addWidget(_image, 0, Qt::AlignHCenter);
        column->addSpacing(appspacing::md);
        _title = themedlabel::create(TextRole::bodyMedium, u"productStoreTileTitle"_s, content, Tone::text);
        _title->setFont(themedlabel::weighted(_title->font(), QFont::DemiBold));
        // Room for two lines of title, so long titles do not make tiles of uneven height: a line
        // spacing of 20 gives 20 * 2 + 2 = 42. It is measured after the bolder font is set,
        // because the height must fit that font.
        _title->setMaximumHeight(_title->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(_title);
        column->addSpacing(appspacing::sm);
        _price = themedlabel::create(TextRole::bodyMedium, u"productStoreTilePrice"_s, content, Tone::accent);
        _price->setFont(themedlabel::weighted(_price->font(), QFont::ExtraBold));
        column->addWidget(_price);
        column->addStretch(1);
        _card = new AppCard(content, this);
        _card->setObjectName(u"productStoreTile"_s);
        layout->addWidget(_card);
    }
    // The summary's price is in minor units and is formatted in the currency the caller passes,
    // here the open product's. The tap handler is replaced along with the texts, so a tile bound
    // again opens the new record.
    void bind(const MerchantProductSummary &product, const QString &language, const QString &currency,
              std::function<void()> onTap)
    {
        _image->setUrl(product.coverImage);
        _title->setText(product.localizedTitle(language));
        _price->setText(MoneyFormatter::format(product.basePriceMinor, currency, language));
        _card->setOnTap(std::move(onTap));
    }

private:
    NetworkImage *_image = nullptr;
    QLabel *_title = nullptr;
    QLabel *_price = nullptr;
    AppCard *_card = nullptr;
};

// Makes the button without a text: the rebuild sets it, so a change of language reaches it.
QPushButton *productOutlinedButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", u"outlined"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(48);
    return button;
}

} // namespace

// Only stores the slug. Loading waits for firstFrame(), when the widgets that show its progress
// are there.
ProductDetailScreen::ProductDetailScreen(QString slug, QWidget *parent)
    : Screen(parent)
    , _slug(std::move(slug))
{
    setObjectName(u"productDetailScreen"_s);
}

// The price in minor units for the chosen variant. A sale price of 0 means no sale: sale 0 and
// price 5000 give 5000, sale 4000 and price 5000 give 4000. With no variant chosen, or an id the
// product does not have, the product's own current price is used.
qint64 ProductDetailScreen::shownPrice(const ProductDetail &product, const std::optional<QString> &variantId)
{
    if (variantId)
        for (const ProductVariantModel &variant : product.variants)
            if (variant.id == *variantId)
                return variant.salePriceMinor > 0 ? variant.salePriceMinor : variant.priceMinor;
    return product.currentPriceMinor;
}

// Order matters: the sections must exist before _connectSections() connects to them, and the app
// bar must come first to stand above the scrolling page.
void ProductDetailScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _buildAppBar(layout);

    _states = new PageStates(this);
    _states->setPartNames(u"product"_s);
    _states->setLoadingView(new LoadingBlock(220));
    // A retry goes through the same _load() as the first attempt, which does nothing while another
    // load is still running.
    _states->setOnRetry([this] { detach(_load()); });
    layout->addWidget(_states, 1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"productScroll"_s);
    // Lets the page take the width of the viewport; without it the page would keep its own size
    // and the sections would not follow the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _states->setContent(scroll);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    scroll->setWidget(page);
    _buildSections(page, column);
    // Takes up the spare height of a short page, so the sections stay together at the top.
    column->addStretch(1);
    _connectSections();
}

void ProductDetailScreen::_buildAppBar(QVBoxLayout *layout)
{
    _appBar = new AppBar({}, this);
    _heart = new QToolButton(_appBar);
    _heart->setObjectName(u"productHeart"_s);
    _heart->setAutoRaise(true);
    _heart->setCursor(Qt::PointingHandCursor);
    _heart->setIconSize(QSize(24, 24));
    _heart->setFixedSize(44, 44);
    // The heart toggles the product for a guest too, while the purchase panel's save goes through
    // _saveForLater(true) and asks a guest to log in first.
    connect(_heart, &QToolButton::clicked, this, [this] {
        if (_product)
            detach(read<WishlistProvider>().toggle(_product->slug));
    });
    _appBar->addTrailing(_heart);
    layout->addWidget(_appBar);
}

// The sections top to bottom, with the room between them.
void ProductDetailScreen::_buildSections(QWidget *page, QVBoxLayout *column)
{
    _gallery = new ProductGallery(page);
    column->addWidget(_gallery);
    column->addSpacing(24);
    _headline = new ProductHeadline(page);
    column->addWidget(_headline);
    column->addSpacing(16);
    _storeCard = new ProductStoreCard(page);
    column->addWidget(_storeCard);

    column->addSpacing(24);
    _description = themedlabel::create(TextRole::bodyMedium, u"productDescription"_s, page, Tone::text);
    column->addWidget(_description);
    column->addSpacing(32);
    _video = productOutlinedButton(u"productVideo"_s, page);
    column->addWidget(_video);

    _variants = new ProductVariantPicker(page);
    column->addWidget(_variants);
    column->addSpacing(24);
    column->addWidget(_buildChatButton(page));
    column->addSpacing(16);

    _purchase = new ProductPurchasePanel(page);
    // The guard is given the panel's own button, so the panel has to be made before it. Its
    // running state also feeds the panel's "adding" flag in rebuild().
    _adding = new GuardedAction(this, _purchase->addToCartButton());
    column->addWidget(_purchase);

    _storeSection = new ProductStripSection(
        { .heading = u"productStoreHeading"_s, .strip = u"productStoreStrip"_s, .icon = u"storefront"_s },
        page);
    column->addWidget(_storeSection);
    _relatedSection = new ProductStripSection(
        { .heading = u"productRelatedHeading"_s, .strip = u"productRelated"_s }, page);
    column->addWidget(_relatedSection);
}

// The button carries a layout of its own so that the spinner can sit at its leading edge. The
// stretch keeps the spinner there, in either reading direction.
QPushButton *ProductDetailScreen::_buildChatButton(QWidget *page)
{
    _chatButton = productOutlinedButton(u"productChat"_s, page);
    auto *chatInside = new QHBoxLayout(_chatButton);
    chatInside->setContentsMargins(appspacing::lg, 0, appspacing::lg, 0);
    _chatSpinner = new ProgressSpinner(16, _chatButton);
    _chatSpinner->hide();
    chatInside->addWidget(_chatSpinner, 0, Qt::AlignLeading | Qt::AlignVCenter);
    chatInside->addStretch(1);
    return _chatButton;
}

// Connects the sections once. Handlers that change a choice store it and mark the screen for
// rebuild instead of updating other sections themselves, so price, stock and pictures are worked
// out in one place.
void ProductDetailScreen::_connectSections()
{
    connect(_gallery, &ProductGallery::pictureChosen, this, [this](int index) {
        _selectedImageIndex = index;
        markNeedsRebuild();
    });
    connect(_headline, &ProductHeadline::reviewsRequested, this, [this] { _openReviews(); });
    connect(_video, &QPushButton::clicked, this, [this] { detach(_openVideo()); });
    // The id alone is kept; rebuild() looks the variant up again and derives its price and stock
    // from it.
    connect(_variants, &ProductVariantPicker::variantChosen, this, [this](const QString &id) {
        _selectedVariantId = id;
        markNeedsRebuild();
    });
    connect(_chatButton, &QPushButton::clicked, this, [this] { detach(_chat()); });
    connect(_purchase, &ProductPurchasePanel::saveRequested, this, [this] { detach(_saveForLater(true)); });
    connect(_purchase, &ProductPurchasePanel::quoteRequested, this, [this] { detach(_requestQuote()); });
    // The panel reports the wanted quantity and gets it back through setState(), so _quantity is
    // the one value that _addToCart() sends.
    connect(_purchase, &ProductPurchasePanel::quantityRequested, this, [this](int quantity) {
        _quantity = quantity;
        markNeedsRebuild();
    });
    connect(_purchase, &ProductPurchasePanel::addRequested, this, [this] { detach(_addToCart()); });
    // The add button's state depends on the guard, so both the start and the end of an addition
    // need a rebuild.
    connect(_adding, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

// Brings the sections in line with the product, the user's choices and the watched providers. It
// may run many times and before any product is there, so the part below the state check is reached
// with content only.
void ProductDetailScreen::rebuild()
{
    // The providers are watched before the early return, so that a page still loading or showing
    // an error follows their changes too. The results for locale, theme and cart are not used
    // here.
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AuthProvider &auth = watch<AuthProvider>();
    const WishlistProvider &wishlist = watch<WishlistProvider>();
    const ChatProvider &chat = watch<ChatProvider>();
    watch<CartProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.locale();

    // Every load that brings no product leaves an error: without one, none has ended yet.
    if (_states->follow({ .hasData = _product.has_value(),
                          .busy = _loading,
                          .started = _loading || _loadError.has_value(),
                          .error = _loadError })
        != PageStates::State::content) {
        // There is no product to save yet, and the heart sits in the app bar, outside the view
        // that the page states switch.
        _heart->hide();
        return;
    }
    // Relies on the content state being reported only when hasData was true; otherwise this would
    // read an empty optional.
    const ProductDetail &product = *_product;

    // The first variant is chosen once; later builds keep the customer's choice.
    if (!_variantChosen) {
        // Set even when the product has no variants. The choice then stays empty, and price and
        // stock come from the product itself.
        _variantChosen = true;
        if (!product.variants.isEmpty())
            _selectedVariantId = product.variants.first().id;
    }
    // Points into the product's own list and is used within this call only. It stays null when
    // nothing is chosen or the id is not in the list.
    const ProductVariantModel *selected = nullptr;
    if (_selectedVariantId)
        for (const ProductVariantModel &variant : product.variants)
            if (variant.id == *_selectedVariantId) {
                selected = &variant;
                break;
            }

    const std::optional<UserProfile> &user = auth.user();
    // A user who is logged in with another role is neither guest nor customer, so the purchase
    // panel gets canShop false. A guest gets canShop true and is asked to log in when an action
    // needs it.
    const bool isCustomer = !auth.isGuest() && user && user->role == AppRole::customer;
    const bool saved = wishlist.contains(product.slug);

    _heart->show();
    _heart->setIcon(appicons::icon(saved ? u"favorite"_s : u"favorite_border"_s,
                                   saved ? toneColor(Tone::danger) : toneColor(Tone::text)));
    _heart->setToolTip(texts.t(saved ? u"saved_to_wishlist"_s : u"save_for_later"_s));

    _showPictures(product);
    _headline->setProduct(product, shownPrice(product, _selectedVariantId),
                          isCustomer && product.merchant.canSellOnDebt, texts);
    _showStore(product, language);
    _variants->setProduct(product, _selectedVariantId, texts);
    _showChat(product, isCustomer, chat);
    // A chosen variant's stock outweighs the product's: with a product in stock but its selected
    // variant sold out, available is false. The product's own flag counts only when no variant is
    // selected.
    _purchase->setState({ .canShop = auth.isGuest() || isCustomer,
                          .saved = saved,
                          .byRequest = product.requiresOrderRequest(),
                          .available = selected ? selected->isInStock : product.inStock,
                          .inMetres = product.productType == u"fabric"_s,
                          .quantity = _quantity,
                          .adding = _adding->isRunning() },
                        texts);
    _showStrips(product, language);
}

// Images without an address are left out before the gallery sees the list, so three images with
// one empty give two pictures. The cover is passed separately and is there even when the list is
// empty.
void ProductDetailScreen::_showPictures(const ProductDetail &product)
{
    QStringList pictures;
    for (const ProductImageModel &image : product.images)
        if (!image.image.isEmpty())
            pictures.append(image.image);
    _gallery->setPictures(pictures, product.coverImage, _selectedImageIndex, AppLocalizations::of(this));
}

// The store's card, the description and the video.
void ProductDetailScreen::_showStore(const ProductDetail &product, const QString &language)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // A store without its keys has no page to open: no link then.
    const bool storeLink
        = !product.merchant.id.trimmed().isEmpty() && !product.merchant.slug.trimmed().isEmpty();
    // Stays empty when the store has no id or slug, and the card receives that empty function as
    // the sign for no link.
    std::function<void()> openStore;
    if (storeLink)
        openStore = [this] {
            // The tap comes long after this call, so the handler reads _product again and keeps no
            // reference to the argument.
            if (_product)
                navigator().pushNamed(routenames::merchantStore, _product->merchant);
        };
    _storeCard->setMerchant(product.merchant, texts, std::move(openStore));

    servertext::setFull(_description, product.localizedDescription(language));
    themedlabel::alignToStart(_description, layoutDirection());
    _video->setVisible(!product.promoVideo.isEmpty());
    _video->setText(texts.t(u"watch_product_video"_s));
    _video->setIcon(appicons::icon(u"play_circle_outline"_s, toneColor(Tone::accent)));
}

void ProductDetailScreen::_showChat(const ProductDetail &product, bool isCustomer, const ChatProvider &chat)
{
    // The button is for customers only, when the store accepts chats and has an id, which _chat()
    // needs to open the room.
    const bool canChat = isCustomer && product.merchant.canChatWithCustomer && !product.merchant.id.isEmpty();
    _chatButton->setVisible(canChat);
    _chatButton->setText(AppLocalizations::of(this).t(u"chat_with_seller"_s));
    // The provider's state drives the button: while a room opens it is disabled and the spinner
    // stands in for the icon, so the two never show together.
    const bool opening = chat.isOpeningRoom();
    _chatButton->setEnabled(!opening);
    _chatSpinner->setVisible(opening);
    _chatSpinner->setColor(toneColor(Tone::accent));
    _chatButton->setIcon(opening ? QIcon()
                                 : appicons::icon(u"chat_bubble_outline"_s, toneColor(Tone::accent)));
}

// Fills both strips and hides one that has no records. The handlers given to the tiles copy the
// language, currency and slugs, because they run after the references here are gone.
void ProductDetailScreen::_showStrips(const ProductDetail &product, const QString &language)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // The store's other products, in the product's currency (the store sells in it).
    _storeSection->setVisible(!product.merchantProducts.isEmpty());
    _storeSection->setHeading(texts.t(u"more_from"_s) + u' ' + product.merchant.localizedName(language));
    _storeSection->strip()->setRecords<MerchantProductTile>(
        product.merchantProducts,
        [this, language, currency = product.currency,
         own = product.slug](MerchantProductTile &tile, const MerchantProductSummary &item) {
            // The store's list may contain the product already on show. Its tile still appears,
            // but a tap on it does nothing, so the page is not replaced by itself.
            tile.bind(item, language, currency, [this, slug = item.slug, own] {
                if (slug != own)
                    _openProduct(slug);
            });
        });
    _relatedSection->setVisible(!product.relatedProducts.isEmpty());
    _relatedSection->setHeading(texts.t(u"related_products"_s));
    // At most four related products are shown: a list of seven gives its first four, a list of two
    // gives both.
    _relatedSection->strip()->setRecords<ProductCard>(
        product.relatedProducts.mid(0, 4), [this, language](ProductCard &card, const ProductSummary &item) {
            card.setFixedWidth(188);
            card.setProduct(item, language, [this, slug = item.slug] { _openProduct(slug); });
        });
}

void ProductDetailScreen::firstFrame()
{
    detach(_load());
}

// Asks the catalog for the product and copies it if it is the right one. Ends in one of three
// ways: the product is stored, an error text is stored, or an earlier product stays with no error.
QCoro::Task<> ProductDetailScreen::_load()
{
    // The screen may close while the request runs. This pointer turns null then, and no member may
    // be touched after the wait until it has been checked.
    QPointer self(this);
    if (_loading)
        co_return;
    // Busy is set and the old error dropped before the rebuild, so that a retry shows loading in
    // place of the last failure.
    _loading = true;
    _loadError.reset();
    markNeedsRebuild();
    CatalogProvider &catalog = read<CatalogProvider>();
    // The page keeps its own copy of the product (another product page may load
    // meanwhile), so it keeps its own load's failure too.
    const std::optional<LoadFailure> failure = co_await pageLoad(catalog.loadProductDetail(_slug));
    if (!self)
        co_return;
    _loading = false;
    const std::optional<ProductDetail> &current = catalog.currentProduct();
    // The catalog holds one current product for the whole application, so the slug must match: if
    // another page's product arrived last, it is not taken. Without a failure and without a
    // product from before, that case ends as "not found".
    if (!failure && current && current->slug == _slug)
        _product = current;
    else if (failure || !_product)
        _loadError = failure ? failure->text : AppLocalizations::of(this).t(u"product_not_found"_s);
    markNeedsRebuild();
}

// Sends the chosen variant and quantity to the cart, one addition at a time. A guest is led to the
// login and nothing is added afterwards; the customer has to press again.
QCoro::Task<> ProductDetailScreen::_addToCart()
{
    QPointer self(this);
    if (!_product || _adding->isRunning())
        co_return;
    if (read<AuthProvider>().isGuest()) {
        co_await requireLogin(this);
        co_return;
    }
    const AppLocalizations texts = AppLocalizations::of(this);
    // The values are copied when the button is pressed, so a later change of quantity or variant
    // does not alter the addition under way. The lambda does not hold the screen.
    const auto add = [cart = &read<CartProvider>(), id = _product->id, quantity = _quantity,
                      variant = _selectedVariantId, otherStore = texts.t(u"single_merchant_cart_error"_s)] {
        return _addLine(cart, id, quantity, variant, otherStore);
    };
    // A false result means the line was not added, and the message about the cart is skipped.
    const bool added = co_await _adding->run(add);
    if (!self || !added)
        co_return;
    // The message can outlive this page, so its action holds a guarded pointer and does nothing
    // once the page is gone.
    QPointer<ProductDetailScreen> page(this);
    showMessage(texts.t(u"added_to_cart"_s), { .actionText = texts.t(u"see_cart"_s), .action = [page] {
                                                  if (page)
                                                      page->navigator().pushNamed(routenames::cart);
                                              } });
}

// Works without the screen, from its arguments alone. They are taken by value because a
// coroutine's references could dangle across the wait.
QCoro::Task<> ProductDetailScreen::_addLine(CartProvider *cart, QString productId, int quantity,
                                            std::optional<QString> variantId, QString otherStoreText)
{
    // The refusal is recognised by the server's English wording; if that wording changes, the
    // customer sees the server's own text. The new exception keeps the status code, and other
    // errors are thrown on unchanged.
    try {
        co_await cart->addItem(productId, quantity, variantId);
    } catch (const ApiException &error) {
        // The cart holds one store's lines: a line of another store is refused in the
        // user's words.
        if (error.message().contains(u"one merchant at a time"_s))
            throw ApiException(otherStoreText, error.statusCode());
        throw;
    }
}

// Opens the room with the store about this product and then goes to it. A failed opening gives no
// room, and the customer stays on this page.
QCoro::Task<> ProductDetailScreen::_chat()
{
    QPointer self(this);
    if (!_product)
        co_return;
    if (read<AuthProvider>().isGuest()) {
        co_await requireLogin(this);
        co_return;
    }
    ChatProvider &chat = read<ChatProvider>();
    // Checked here as well as through the disabled button, since a room may be opening before the
    // next rebuild has disabled it.
    if (chat.isOpeningRoom())
        co_return;
    // The holder's opening state keeps the button disabled while the room opens.
    QCoro::Task<ChatRoomModel> opening = chat.openRoom(_product->merchant.id, _product->id);
    const std::optional<ChatRoomModel> room = co_await GuardedAction::once(this, std::move(opening));
    if (!self || !room)
        co_return;
    openRouteOrUnavailable(navigator(), routenames::chatRoom, room->id);
}

// Checks the address, asks whether the system can open it, and then launches it. A refusal at one
// step ends the method without a message.
QCoro::Task<> ProductDetailScreen::_openVideo()
{
    QPointer self(this);
    if (!_product)
        co_return;
    // Spaces around the address are cut off first, as strict parsing would reject them. A text
    // without a scheme parses as a relative address and is then stopped by the scheme check.
    const QUrl address(_product->promoVideo.trimmed(), QUrl::StrictMode);
    // Only a web address goes to another application.
    if (!address.isValid() || (address.scheme() != u"http"_s && address.scheme() != u"https"_s)
        || address.host().isEmpty())
        co_return;
    const UrlLauncher *launcher = &read<UrlLauncher>();
    // Not an action of the store's: a video that does not open leaves the page as it is.
    const GuardedAction::Failure quiet = GuardedAction::quietly();
    QCoro::Task<bool> asking = launcher->canLaunch(address);
    // No answer, which is what a failed question leaves, counts as "cannot be opened".
    const std::optional<bool> launchable = co_await GuardedAction::once(this, std::move(asking), quiet);
    if (!self || !launchable.value_or(false))
        co_return;
    QCoro::Task<bool> launching = launcher->launch(address);
    co_await GuardedAction::once(this, std::move(launching), quiet);
}

// Toggles, so a second call takes the product out of the wishlist again. With needsAccount a guest
// is sent to the login and the toggle does not follow.
QCoro::Task<> ProductDetailScreen::_saveForLater(bool needsAccount)
{
    if (!_product)
        co_return;
    if (needsAccount && read<AuthProvider>().isGuest()) {
        co_await requireLogin(this);
        co_return;
    }
    co_await read<WishlistProvider>().toggle(_product->slug);
}

// Hands the whole product to the request page, so that page need not load it again. Nothing is
// waited for after the login, so no check of the screen is needed.
QCoro::Task<> ProductDetailScreen::_requestQuote()
{
    if (!_product)
        co_return;
    if (read<AuthProvider>().isGuest()) {
        co_await requireLogin(this);
        co_return;
    }
    openRouteOrUnavailable(navigator(), routenames::submitOrderRequest, *_product);
}

// Replaces this page instead of stacking another on it: after going through several products, one
// step back leaves the product pages.
void ProductDetailScreen::_openProduct(const QString &slug)
{
    navigator().replaceNamed(routenames::product, slug);
}

// The title is taken in the language in use at the moment of the tap. The page reads its arguments
// by these keys, and from here reviews are opened with canReview false for everyone.
void ProductDetailScreen::_openReviews()
{
    if (!_product)
        return;
    const QString language = AppLocalizations::of(this).locale();
    navigator().pushNamed(routenames::productReviews,
                          QVariantMap { { u"slug"_s, _product->slug },
                                        { u"title"_s, _product->localizedTitle(language) },
                                        { u"canReview"_s, false } });
}
