/*
 * Shows one store's public page: a collapsing banner, the store's details with chat and call
 * buttons, and its products in a paged grid. The store is handed in once and kept, while the
 * products come through a PagedList that the screen listens to, so each change of the list leads
 * back to rebuild(). build() creates the grid first, then the header and the store's block, and
 * then starts the first load. Loading, failure and emptiness of the products are shown inside the
 * scrolling block, so the store's details stay in view in each of these cases. LoadRetry repeats a
 * failed first load, and the footer asks for further pages.
 */
#include "uis/screens/customer/merchant_store_screen.h"

#include "providers/auth_provider.h"
#include "providers/catalog_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "toolkit/collapsing_header.h"
#include "toolkit/device_actions.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "toolkit/progress_spinner.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/product_grid.h"
#include "uis/screens/shared/login_required.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_images.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/divider.h"
#include "uis/widgets/common/load_more_footer.h"
#include "uis/widgets/common/load_retry.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The header's background without a banner: the gold gradient, two soft circles and
// the application's logo on a tile.
class StoreBackdrop : public QWidget
{
public:
    // Stands in two roles: as the background of a store without a banner, and as the failure view
    // of a banner that cannot be loaded.
    explicit StoreBackdrop(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"storeBackdrop"_s);
    }

protected:
    // Everything is computed from the current size, because the header changes its height as the
    // page scrolls.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, toneColor(Tone::accent));
        gradient.setColorAt(1, pickColor(toneColor(Tone::accentLight), toneColor(Tone::accentDeep)));
        // The gradient fills the whole rectangle without rounding, since the header reaches the
        // edges of the page.
        painter.fillRect(rect(), gradient);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(toneColor(Tone::onStatus), 0.10));
        // Both circles are placed by their distance to a corner and reach beyond it, and the
        // widget's edge cuts them. At a width of 400 the first one has its centre at 360 and would
        // reach to 450.
        painter.drawEllipse(QPointF(width() - 40, 20), 90, 90);
        painter.drawEllipse(QPointF(30, height() - 10), 60, 60);
        // The logo tile: 80 across, corners of 22, only while there is room for it.
        if (height() >= 100) {
            // Centred in both directions: at a height of 180 the tile starts 50 from the top, and
            // at 100 only 10. Dividing by 2.0 keeps the half pixel of an odd width, so 375 gives
            // 147.5.
            const QRectF tile((width() - 80) / 2.0, (height() - 80) / 2.0, 80, 80);
            painter.setBrush(withOpacity(toneColor(Tone::shadow), 0.12));
            // The shadow is the same shape moved down by 4 and must be painted before the tile,
            // which covers all of it but the lower edge.
            painter.drawRoundedRect(tile.translated(0, 4), 22, 22);
            painter.setBrush(toneColor(Tone::surface));
            painter.drawRoundedRect(tile, 22, 22);
            const QPixmap &logo = appimages::appLogo();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The inset of 12 on each side leaves a square of 56 by 56 inside the tile for the
            // logo, whatever the size of the pixmap.
            painter.drawPixmap(tile.adjusted(12, 12, -12, -12), logo, QRectF(logo.rect()));
        }
    }
};

// A round frame in the page colour around the store's logo.
class LogoRing : public QWidget
{
public:
    explicit LogoRing(QWidget *parent)
        : QWidget(parent)
    {
        // The side of 86 is made of a circle of 78 for the logo and a rim of 4 on each side.
        // _buildStoreBlock() gives the ring's layout the same margin of 4, so the logo fits the
        // inner circle exactly.
        setFixedSize(86, 86);
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(18);
        shadow->setOffset(0, 4);
        shadow->setColor(withOpacity(toneColor(Tone::shadow), 0.18));
        // The widget takes ownership of the effect, which draws the shadow from the outline of
        // what the ring paints.
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(Tone::surface));
        painter.drawEllipse(QRectF(rect()));
        // This inner circle lies behind the logo and is what is seen around the storefront icon
        // when the store has no logo.
        painter.setBrush(toneColor(Tone::warmTint));
        painter.drawEllipse(QRectF(rect()).adjusted(4, 4, -4, -4));
    }
};

// One policy: a gold icon and a label in a bordered box.
class PolicyChip : public QWidget
{
public:
    // The label is created empty and named after the chip with "Text" added; rebuild() sets its
    // translated text through the public field.
    PolicyChip(const QString &name, const QString &icon, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(name);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(appspacing::md, appspacing::sm, appspacing::md, appspacing::sm);
        row->setSpacing(appspacing::sm);
        row->addWidget(new ToneIcon(icon, Tone::accent, 16, this));
        label = themedlabel::create(TextRole::labelMedium, name + u"Text"_s, this, Tone::muted);
        // Without wrapping the chip keeps the width of its text, so in a narrow window the flow
        // layout moves a whole chip to the next line and does not break its label.
        label->setWordWrap(false);
        QFont font = label->font();
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        row->addWidget(label);
    }

    QLabel *label = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toneColor(Tone::line), 1));
        painter.setBrush(toneColor(Tone::surface));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

// The product list is made here and not in build(), which listens to it in its first line. As a
// child of the screen it is destroyed with it.
MerchantStoreScreen::MerchantStoreScreen(MerchantSummary merchant, QWidget *parent)
    : Screen(parent)
    , _merchant(std::move(merchant))
{
    setObjectName(u"merchantStoreScreen"_s);
    _products = new PagedList<ProductSummary>(this);
}

// Picks the text in the user's language first and falls back to one that exists. The result is
// empty only if the store has no description at all, and then the label is hidden.
QString MerchantStoreScreen::description(const MerchantSummary &merchant, const QString &language)
{
    // Both codes lead to the same field. If it is empty the code goes on to the fallback: "ckb"
    // with only an English text yields the English one.
    if ((language == u"ku"_s || language == u"ckb"_s) && !merchant.descriptionKu.isEmpty())
        return merchant.descriptionKu;
    if (language == u"en"_s && !merchant.descriptionEn.isEmpty())
        return merchant.descriptionEn;
    // The order of this list is the order of preference. It also serves each language without a
    // branch above, which therefore gets the Arabic text first if there is one.
    for (const QString *text : { &merchant.descriptionAr, &merchant.descriptionEn, &merchant.descriptionKu })
        if (!text->isEmpty())
            return *text;
    return {};
}

// The order matters: the header is attached to the grid, the products' heading copies the font of
// the store's name, and the load at the end changes states whose widgets must exist by then.
void MerchantStoreScreen::build()
{
    // Ties the screen to the list, whose loading, error and items are read in rebuild(). This
    // comes before the load is started, so that no change is missed.
    listen(*_products);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _grid = productgrid::create(u"storeGrid"_s, QMargins(24, 0, 24, 24));
    layout->addWidget(_grid);
    _buildHeader();

    // The store's block and the products' heading scroll with the products.
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, appspacing::xl, 0, 0);
    column->setSpacing(0);
    _buildStoreBlock(block, column);
    _buildProductStates(block, column);
    _grid->setHeader(block);

    _footer = new LoadMoreFooter;
    _footer->setObjectName(u"storeFooter"_s);
    // Only further pages are asked for here. The first page is started by _loadProducts(), which
    // also hands the list the function that fetches them.
    connect(_footer, &LoadMoreFooter::loadMoreRequested, this, [this] { detach(_products->loadMore()); });
    _grid->setFooter(_footer);

    // The products start loading as the page opens, before its first frame.
    _loadProducts();
}

// The header: the banner or the gold backdrop, and the way back.
void MerchantStoreScreen::_buildHeader()
{
    // The height of 56 holds the bar alone: its button is 40 high. The backdrop leaves out its
    // logo tile well before that height is reached.
    _header = new CollapsingHeader(_grid, 180, 56);
    _header->setObjectName(u"storeHeader"_s);
    if (!_merchant.banner.isEmpty()) {
        auto *banner = new NetworkImage;
        banner->setObjectName(u"storeBanner"_s);
        banner->setFit(NetworkImage::Fit::cover);
        // Set before the address, so it is in place whenever the loading of the banner fails.
        banner->setFailureView(new StoreBackdrop);
        banner->setUrl(_merchant.banner);
        _header->setBackground(banner);
    } else {
        _header->setBackground(new StoreBackdrop);
    }
    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(appspacing::sm, appspacing::sm, appspacing::sm, appspacing::sm);
    auto *back = new QToolButton(bar);
    // rebuild() finds the button by this name to give it its icon, colours and tooltip, as no
    // field keeps it. A change here has to be made there too.
    back->setObjectName(u"storeBack"_s);
    // A dynamic property marks the button as the way back, so that code outside this screen can
    // recognise it without knowing its name.
    back->setProperty("navigatesBack", true);
    back->setFocusPolicy(Qt::StrongFocus);
    back->setFixedSize(40, 40);
    back->setCursor(Qt::PointingHandCursor);
    back->setIconSize(QSize(22, 22));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { navigator().pop(); });
    barRow->addWidget(back, 0, Qt::AlignLeading | Qt::AlignVCenter);
    barRow->addStretch(1);
    _header->setBar(bar);
}

// The logo and the pay-later pill, the name, the description, the policies and the
// chat and call buttons.
void MerchantStoreScreen::_buildStoreBlock(QWidget *block, QVBoxLayout *column)
{
    // Called once from build(). Texts and visibility are left to rebuild(), so the block has no
    // meaningful look before the first pass.
    auto *logoRow = new QHBoxLayout;
    auto *ring = new LogoRing(block);
    auto *ringLayout = new QVBoxLayout(ring);
    ringLayout->setContentsMargins(4, 4, 4, 4);
    _logo = new NetworkImage(ring);
    _logo->setObjectName(u"storeLogo"_s);
    _logo->setRound(true);
    _logo->setFit(NetworkImage::Fit::cover);
    // Two icons of the same look serve two cases: this one is for a store without a logo, and the
    // failure view on the next line is for a logo that does not load.
    _logoIcon = new ToneIcon(u"storefront"_s, Tone::accent, 38, ring);
    _logo->setFailureView(new ToneIcon(u"storefront"_s, Tone::accent, 38));
    // The logo and the icon are both in the ring's layout, and rebuild() shows only one of them,
    // so the visible one has the whole inner circle.
    ringLayout->addWidget(_logo);
    ringLayout->addWidget(_logoIcon, 0, Qt::AlignCenter);
    logoRow->addWidget(ring, 0, Qt::AlignBottom);
    logoRow->addStretch(1);
    // Created empty; the text and the decision whether this customer may see it come in rebuild().
    _debt = new Pill({}, block);
    _debt->setObjectName(u"storeDebt"_s);
    _debt->setTone(Tone::accent);
    _debt->setBackgroundTone(Tone::accentStrong, 0.14);
    _debt->setBold(true);
    logoRow->addWidget(_debt, 0, Qt::AlignBottom);
    column->addLayout(logoRow);

    column->addSpacing(appspacing::lg);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(appspacing::sm);
    _name = themedlabel::create(TextRole::headlineSmall, u"storeName"_s, block, Tone::text);
    _name->setFont(themedlabel::weighted(_name->font(), QFont::Bold));
    // The name gets no stretch and the row ends with one, so the badge stays right beside a short
    // name and does not drift to the far edge.
    nameRow->addWidget(_name, 0);
    nameRow->addWidget(new ToneIcon(u"verified"_s, Tone::accent, 20, block), 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    column->addSpacing(appspacing::sm);
    _description = themedlabel::create(TextRole::bodyMedium, u"storeDescription"_s, block, Tone::muted);
    _description->setContentsMargins(0, appspacing::sm, 0, 0);
    column->addWidget(_description);

    column->addSpacing(appspacing::lg);
    auto *policies = new QWidget(block);
    auto *flow = new FlowLayout(policies, appspacing::md, appspacing::md);
    flow->setContentsMargins(0, 0, 0, 0);
    // The local variables keep the concrete type, which is needed to reach each chip's label; the
    // fields keep what rebuild() has to show, hide or fill.
    auto *delivery = new PolicyChip(u"storeDelivery"_s, u"local_shipping"_s, policies);
    auto *pickup = new PolicyChip(u"storePickup"_s, u"storefront"_s, policies);
    _delivery = delivery;
    _deliveryText = delivery->label;
    _pickup = pickup;
    _pickupText = pickup->label;
    flow->addWidget(delivery);
    flow->addWidget(pickup);
    column->addWidget(policies);

    column->addSpacing(appspacing::xl);
    column->addWidget(_buildButtons(block));
}

// Returns the row as one widget, so rebuild() can take both buttons away at once from users who
// are not customers.
QWidget *MerchantStoreScreen::_buildButtons(QWidget *block)
{
    _buttons = new QWidget(block);
    auto *buttons = new QHBoxLayout(_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(appspacing::lg);
    _chatButton = new QPushButton(_buttons);
    _chatButton->setObjectName(u"storeChat"_s);
    _chatButton->setCursor(Qt::PointingHandCursor);
    // A layout inside the button places the spinner at the leading edge, where the icon would be,
    // and leaves the rest of the surface to the button's own text.
    auto *chatInside = new QHBoxLayout(_chatButton);
    chatInside->setContentsMargins(appspacing::lg, 0, appspacing::lg, 0);
    _chatSpinner = new ProgressSpinner(16, _chatButton);
    _chatSpinner->setObjectName(u"storeChatSpinner"_s);
    // Hidden from the start, because it is shown only while a chat room is being opened.
    _chatSpinner->hide();
    chatInside->addWidget(_chatSpinner, 0, Qt::AlignLeading | Qt::AlignVCenter);
    chatInside->addStretch(1);
    connect(_chatButton, &QPushButton::clicked, this, [this] { detach(_chat()); });
    // Both buttons have a stretch of 1 and share the width equally. If rebuild() hides one of
    // them, the other takes the whole row.
    buttons->addWidget(_chatButton, 1);
    _callButton = new QPushButton(_buttons);
    _callButton->setObjectName(u"storeCall"_s);
    _callButton->setProperty("buttonStyle", u"outlined"_s);
    _callButton->setCursor(Qt::PointingHandCursor);
    connect(_callButton, &QPushButton::clicked, this, [this] { detach(_call()); });
    buttons->addWidget(_callButton, 1);
    return _buttons;
}

// The products' heading, then what stands for them while they load, fail or are none.
void MerchantStoreScreen::_buildProductStates(QWidget *block, QVBoxLayout *column)
{
    // Requires _buildStoreBlock() to have run, since the heading takes its font from _name.
    column->addSpacing(appspacing::xl);
    column->addWidget(new Divider(block));
    column->addSpacing(appspacing::md);
    _productsHeading
        = themedlabel::create(TextRole::titleMedium, u"storeProductsHeading"_s, block, Tone::text);
    // In the store name's bold face.
    _productsHeading->setFont(_name->font());
    column->addWidget(_productsHeading);
    column->addSpacing(appspacing::lg);

    // The three state widgets that follow stand one under another in the column, and rebuild()
    // shows at most one. The products themselves are not in this column but in the grid below it.
    _productsLoading = new QWidget(block);
    auto *loadingColumn = new QVBoxLayout(_productsLoading);
    loadingColumn->setContentsMargins(0, 40, 0, 40);
    auto *loadingBlock = new LoadingBlock(120, _productsLoading);
    loadingBlock->setObjectName(u"storeProductsLoadingBlock"_s);
    loadingColumn->addWidget(loadingBlock);
    _productsLoading->setObjectName(u"storeProductsLoading"_s);
    column->addWidget(_productsLoading);

    _productsError = new QWidget(block);
    _productsError->setObjectName(u"storeProductsError"_s);
    auto *errorColumn = new QVBoxLayout(_productsError);
    errorColumn->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
    errorColumn->setSpacing(0);
    errorColumn->addWidget(new ToneIcon(u"error_outline"_s, Tone::danger, 48, _productsError), 0,
                           Qt::AlignHCenter);
    errorColumn->addSpacing(appspacing::md);
    _productsErrorText
        = themedlabel::create(TextRole::bodyMedium, u"storeProductsErrorText"_s, _productsError, Tone::text);
    _productsErrorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(_productsErrorText);
    _productsRetrying
        = themedlabel::create(TextRole::bodySmall, u"storeProductsRetrying"_s, _productsError, Tone::muted);
    _productsRetrying->setAlignment(Qt::AlignCenter);
    _productsRetrying->setContentsMargins(0, appspacing::sm, 0, 0);
    errorColumn->addWidget(_productsRetrying);
    errorColumn->addSpacing(appspacing::lg);
    // Both the automatic and the manual retry go through this one action, so a repeated load
    // always starts again from the first page.
    _productsRetry = new LoadRetry(this, [this] { _loadProducts(); });
    // Whether a retry is under way is not part of the list's state, so its change has to ask for a
    // new pass itself; otherwise the line about retrying would be out of date.
    connect(_productsRetry, &LoadRetry::retryingChanged, this, &MerchantStoreScreen::markNeedsRebuild);
    _retry = new QPushButton(_productsError);
    _retry->setObjectName(u"storeProductsRetry"_s);
    _retry->setCursor(Qt::PointingHandCursor);
    connect(_retry, &QPushButton::clicked, this, [this] { _productsRetry->retryNow(); });
    errorColumn->addWidget(_retry, 0, Qt::AlignHCenter);
    column->addWidget(_productsError);

    _noProducts = themedlabel::create(TextRole::bodyMedium, u"storeNoProducts"_s, block, Tone::muted);
    _noProducts->setAlignment(Qt::AlignCenter);
    _noProducts->setContentsMargins(0, 60, 0, 60);
    column->addWidget(_noProducts);
}

// Sets every text, colour and visibility again on each pass, so a change of language, theme, user
// or product list needs no handling of its own.
void MerchantStoreScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AuthProvider &auth = watch<AuthProvider>();
    const ChatProvider &chat = watch<ChatProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.locale();

    const std::optional<UserProfile> &user = auth.user();
    // Guests and signed-in customers are told apart because the pay-later pill is for signed-in
    // customers alone, while chat and call are offered to guests as well.
    const bool signedInCustomer = user && user->role == AppRole::customer;
    const bool customerSide = auth.isGuest() || signedInCustomer;

    if (auto *back = findChild<QToolButton *>(u"storeBack"_s)) {
        back->setIcon(appicons::icon(u"arrow_back"_s, toneColor(Tone::onStatus)));
        // The colour is written with its alpha part, which a plain name would drop, so the banner
        // shows through. The radius of 20 is half of the button's side of 40 and makes it round.
        back->setStyleSheet(u"QToolButton { background: %1; border: none; border-radius: 20px; }"_s.arg(
            withOpacity(toneColor(Tone::shadow), 0.38).name(QColor::HexArgb)));
        back->setToolTip(texts.t(u"back"_s));
        back->setAccessibleName(texts.t(u"back"_s));
        back->setLayoutDirection(layoutDirection());
    }

    const bool hasLogo = !_merchant.logo.isEmpty();
    _logo->setVisible(hasLogo);
    _logoIcon->setVisible(!hasLogo);
    if (hasLogo)
        _logo->setUrl(_merchant.logo);

    _debt->setVisible(_merchant.canSellOnDebt && signedInCustomer);
    _debt->setText(texts.t(u"sell_on_debt_available"_s));
    _name->setText(_merchant.localizedName(language));
    const QString about = description(_merchant, language);
    _description->setVisible(!about.isEmpty());
    _description->setText(about);
    _delivery->setVisible(_merchant.deliveryEnabled);
    _deliveryText->setText(texts.t(u"delivery_available"_s));
    _pickup->setVisible(_merchant.pickupEnabled);
    _pickupText->setText(texts.t(u"pickup_available"_s));

    // Chat needs the store's id; a store without one offers no chat.
    const bool canChat = _merchant.canChatWithCustomer && !_merchant.id.trimmed().isEmpty();
    // A number made of blanks alone counts as none, so the button never leads to an empty call.
    const bool canCall = !_merchant.supportPhone.trimmed().isEmpty();
    _buttons->setVisible(customerSide);
    _chatButton->setVisible(canChat);
    _chatButton->setText(texts.t(u"chat_with_seller"_s));
    const bool opening = chat.isOpeningRoom();
    _chatSpinner->setVisible(opening);
    _chatSpinner->setColor(toneColor(Tone::onAccent));
    // The icon is removed while the spinner turns in its place; both at once would crowd the
    // leading side of the button.
    _chatButton->setIcon(opening ? QIcon()
                                 : appicons::icon(u"chat_bubble_outline"_s, toneColor(Tone::onAccent)));
    _callButton->setVisible(canCall);
    _callButton->setText(texts.t(u"contact_store"_s));
    _callButton->setIcon(appicons::icon(u"phone"_s, toneColor(Tone::accent)));

    _productsHeading->setText(texts.t(u"products"_s));
    const PagedList<ProductSummary> &products = *_products;
    const bool loading = products.isLoading();
    // Only a failure with nothing to show counts here. If twelve products are at hand and the next
    // page fails, neither the error nor the empty text appears and the products stay.
    const bool failed = !loading && products.error() && products.items().isEmpty();
    const bool empty = !loading && !failed && products.items().isEmpty();
    // A retry of its own keeps the failure on screen until its answer.
    _productsRetry->follow(loading, failed);
    // Read after follow(), which has just been told the current state. An earlier answer could
    // belong to the state before it.
    const bool quietly = loading && _productsRetry->isRunningQuietly();
    _productsLoading->setVisible(loading && !quietly);
    // During a quiet retry the list is loading, so "failed" is false; the second condition is what
    // keeps the error on show while the loading block stays hidden.
    _productsError->setVisible(failed || quietly);
    // The text is set only on a real failure. During a quiet retry the last one stays on the
    // label, since the error need not be there to read.
    if (failed)
        _productsErrorText->setText(*products.error());
    _productsRetrying->setVisible(_productsRetry->isRetrying());
    _productsRetrying->setText(texts.t(u"retrying_automatically"_s));
    _retry->setText(texts.t(u"retry"_s));
    _noProducts->setVisible(empty);
    _noProducts->setText(texts.t(u"no_products"_s));

    // While the first page loads the grid is given an empty list, so that no products stand under
    // the loading block or the error.
    productgrid::show(_grid, loading ? QList<ProductSummary>() : products.items(), language);
    // A failed further page shows nothing: "load more" stays and asks for it again.
    _footer->setState(!loading && products.hasMore(), products.isLoadingMore(), std::nullopt);
}

// Used for the opening load and for each retry. It returns at once, and the outcome reaches the
// page through the list.
void MerchantStoreScreen::_loadProducts()
{
    CatalogProvider *catalog = &read<CatalogProvider>();
    const QString slug = _merchant.slug;
    // The list keeps this function for later pages, so it must not depend on local variables: the
    // slug is captured as a copy and the provider by its address.
    PagedList<ProductSummary>::Fetch fetch
        = [catalog, slug](int page) { return catalog->productsForMerchant(slug, page); };
    detach(_products->load(std::move(fetch)));
}

// Ends in one of three ways: a guest is asked to sign in, a tap during an opening is dropped, and
// otherwise the room is opened and shown.
QCoro::Task<> MerchantStoreScreen::_chat()
{
    QPointer self(this);
    // The tap ends with the sign-in; the room is not opened afterwards, so the user taps again.
    if (read<AuthProvider>().isGuest()) {
        co_await requireLogin(this);
        co_return;
    }
    ChatProvider &chat = read<ChatProvider>();
    // Checked before a request is made, so a second tap while the first is still under way cannot
    // open a second room.
    if (chat.isOpeningRoom())
        co_return;
    // The holder's opening state keeps the button disabled while the room opens.
    QCoro::Task<ChatRoomModel> opening = chat.openRoom(_merchant.id);
    const std::optional<ChatRoomModel> room = co_await GuardedAction::once(this, std::move(opening));
    // The screen is checked first, because it may have gone during the wait. An empty room means
    // that the opening did not succeed, and then there is nothing to go to.
    if (!self || !room)
        co_return;
    openRouteOrUnavailable(navigator(), routenames::chatRoom, room->id);
}

// Reached from the call button, which rebuild() shows only for a phone number that is not blank.
QCoro::Task<> MerchantStoreScreen::_call()
{
    // Dialled only when it is a phone number (digits, one leading "+"); copied otherwise.
    co_await DeviceActions::dialOrCopy(this, _merchant.supportPhone);
}
