#include "uis/screens/customer/product_detail_screen.h"

#include "classes/enums/app_role.h"
#include "providers/auth_provider.h"
#include "providers/cart_provider.h"
#include "providers/catalog_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "providers/wishlist_provider.h"
#include "services/network/error_text.h"
#include "services/platform/url_launcher.h"
#include "toolkit/server_text.h"
#include "toolkit/app_bar.h"
#include "toolkit/chip.h"
#include "toolkit/flow_layout.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "toolkit/progress_spinner.h"
#include "toolkit/star_row.h"
#include "toolkit/tap_widget.h"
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
#include "uis/widgets/product/fabric_color_swatch.h"
#include "uis/widgets/product/product_card.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A rounded area in the warm tint: the frame of the main picture.
class PictureFrame : public QWidget
{
public:
    explicit PictureFrame(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(Tone::warmTint));
        painter.drawRoundedRect(QRectF(rect()), 28, 28);
    }
};

// One thumbnail: the picture with a gold border when it is the one shown large.
class Thumbnail : public TapWidget
{
public:
    std::function<void()> onChosen;

    explicit Thumbnail(QWidget *parent = nullptr)
        : TapWidget(parent)
    {
        setObjectName(u"productThumbnail"_s);
        setFixedSize(76, 76);
        setCursor(Qt::PointingHandCursor);
        setVeilRadius(18);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        _image = new NetworkImage(this);
        _image->setFit(NetworkImage::Fit::cover);
        _image->setCornerRadius(16);
        layout->addWidget(_image);
        connect(this, &TapWidget::clicked, this, [this] {
            if (onChosen)
                onChosen();
        });
    }
    void bind(const QString &url, bool selected, const QString &name)
    {
        setAccessibleName(name);
        _image->setUrl(url);
        setSelected(selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TapWidget::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isSelected();
        const qreal width = selected ? 2 : 1;
        painter.setPen(QPen(toneColor(selected ? Tone::accent : Tone::line), width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 18,
                                18);
    }

private:
    NetworkImage *_image = nullptr;
};

// The store strip's tile: the picture, the title and the price.
class MerchantProductTile : public QWidget
{
public:
    explicit MerchantProductTile(QWidget *parent = nullptr)
        : QWidget(parent)
    {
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
        auto *failure = new QWidget;
        auto *failureLayout = new QVBoxLayout(failure);
        failureLayout->addWidget(new ToneIcon(u"image"_s, Tone::muted, 32, failure), 0, Qt::AlignCenter);
        _image->setFailureView(failure);
        column->addWidget(_image, 0, Qt::AlignHCenter);
        column->addSpacing(AppSpacing::md);
        _title = ThemedLabel::create(TextRole::bodyMedium, u"productStoreTileTitle"_s, content, Tone::text);
        _title->setFont(ThemedLabel::weighted(_title->font(), QFont::DemiBold));
        _title->setMaximumHeight(_title->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(_title);
        column->addSpacing(AppSpacing::sm);
        _price = ThemedLabel::create(TextRole::bodyMedium, u"productStoreTilePrice"_s, content, Tone::accent);
        _price->setFont(ThemedLabel::weighted(_price->font(), QFont::ExtraBold));
        column->addWidget(_price);
        column->addStretch(1);
        _card = new AppCard(content, this);
        _card->setObjectName(u"productStoreTile"_s);
        layout->addWidget(_card);
    }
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

// The information box of the accounts that do not shop.
class InfoBox : public QWidget
{
public:
    explicit InfoBox(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(toneColor(Tone::accent), 0.15), 1));
        painter.setBrush(withOpacity(toneColor(Tone::accent), 0.08));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// The bordered box around the quantity's buttons.
class QuantityBox : public QWidget
{
public:
    explicit QuantityBox(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toneColor(Tone::line), 1));
        painter.setBrush(toneColor(Tone::surface));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

QToolButton *roundIconButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(36, 36);
    return button;
}

QPushButton *outlinedButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", u"outlined"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(48);
    return button;
}

} // namespace

ProductDetailScreen::ProductDetailScreen(QString slug, QWidget *parent)
    : Screen(parent)
    , _slug(std::move(slug))
{
    setObjectName(u"productDetailScreen"_s);
}

qint64 ProductDetailScreen::shownPrice(const ProductDetail &product, const std::optional<QString> &variantId)
{
    if (variantId)
        for (const ProductVariantModel &variant : product.variants)
            if (variant.id == *variantId)
                return variant.salePriceMinor > 0 ? variant.salePriceMinor : variant.priceMinor;
    return product.currentPriceMinor;
}

void ProductDetailScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    _heart = roundIconButton(u"productHeart"_s, _appBar);
    _heart->setIconSize(QSize(24, 24));
    _heart->setFixedSize(44, 44);
    connect(_heart, &QToolButton::clicked, this, [this] {
        if (_product)
            detach(read<WishlistProvider>().toggle(_product->slug));
    });
    _appBar->addTrailing(_heart);
    layout->addWidget(_appBar);

    _states = new PageStates(this);
    _states->setPartNames(u"product"_s);
    _states->setLoadingView(new LoadingBlock(220));
    _states->setOnRetry([this] { detach(_load()); });
    layout->addWidget(_states, 1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"productScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _states->setContent(scroll);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    scroll->setWidget(page);

    // 1. The main picture.
    auto *frame = new PictureFrame(page);
    frame->setFixedHeight(280);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    _image = new NetworkImage(frame);
    _image->setObjectName(u"productImage"_s);
    _image->setFit(NetworkImage::Fit::cover);
    _image->setCornerRadius(28);
    _image->setFailureView(new ToneIcon(u"image"_s, Tone::accent, 48));
    frameLayout->addWidget(_image);
    _imagePlaceholder = new ToneIcon(u"image"_s, Tone::accent, 48, frame);
    _imagePlaceholder->setObjectName(u"productImagePlaceholder"_s);
    frameLayout->addWidget(_imagePlaceholder, 0, Qt::AlignCenter);
    column->addWidget(frame);

    // 2. The thumbnails.
    _thumbnails = new CardStrip(page);
    _thumbnails->setObjectName(u"productThumbnails"_s);
    _thumbnails->setSpacing(12);
    _thumbnails->setFixedHeight(76);
    column->addSpacing(12);
    column->addWidget(_thumbnails);

    // 3. Title, 4. type details, 5. price, 6. pay-later pill.
    column->addSpacing(24);
    _title = ThemedLabel::create(TextRole::headlineSmall, u"productTitle"_s, page, Tone::text);
    column->addWidget(_title);
    _swatch = new FabricColorSwatch({}, 40, true, page);
    _swatch->setObjectName(u"productSwatch"_s);
    column->addSpacing(12);
    column->addWidget(_swatch, 0, Qt::AlignLeading);
    _pattern = ThemedLabel::create(TextRole::bodyMedium, u"productPattern"_s, page, Tone::accent);
    _pattern->setFont(ThemedLabel::weighted(_pattern->font(), QFont::Bold));
    column->addWidget(_pattern);
    _sponge = ThemedLabel::create(TextRole::bodyMedium, u"productSponge"_s, page, Tone::accent);
    _sponge->setFont(ThemedLabel::weighted(_sponge->font(), QFont::Bold));
    column->addWidget(_sponge);
    _collection = ThemedLabel::create(TextRole::bodySmall, u"productCollection"_s, page, Tone::muted);
    _collection->setContentsMargins(0, 8, 0, 0);
    column->addWidget(_collection);
    column->addSpacing(12);
    _price = ThemedLabel::create(TextRole::headlineSmall, u"productPrice"_s, page, Tone::accent);
    _price->setFont(ThemedLabel::weighted(_price->font(), QFont::ExtraBold));
    column->addWidget(_price);
    _debt = new Pill({}, page);
    _debt->setObjectName(u"productDebt"_s);
    _debt->setTone(Tone::accent);
    _debt->setBackgroundTone(Tone::accentStrong, 0.14);
    _debt->setBold(true);
    column->addSpacing(12);
    column->addWidget(_debt, 0, Qt::AlignLeading);

    // 7. The rating.
    column->addSpacing(16);
    auto *ratingRow = new QHBoxLayout;
    ratingRow->setSpacing(AppSpacing::sm);
    _stars = new StarRow(page);
    _stars->setObjectName(u"productStars"_s);
    _stars->setStarSize(18);
    _stars->setSpacing(2);
    ratingRow->addWidget(_stars);
    _rating = ThemedLabel::create(TextRole::bodySmall, u"productRating"_s, page, Tone::muted);
    _rating->setWordWrap(false);
    ratingRow->addWidget(_rating);
    ratingRow->addStretch(1);
    _seeReviews = new QPushButton(page);
    _seeReviews->setObjectName(u"productSeeReviews"_s);
    _seeReviews->setProperty("buttonStyle", u"text"_s);
    _seeReviews->setCursor(Qt::PointingHandCursor);
    connect(_seeReviews, &QPushButton::clicked, this, [this] {
        if (!_product)
            return;
        const QString language = AppLocalizations::of(this).locale();
        navigator().pushNamed(routenames::productReviews,
                              QVariantMap { { u"slug"_s, _product->slug },
                                            { u"title"_s, _product->localizedTitle(language) },
                                            { u"canReview"_s, false } });
    });
    ratingRow->addWidget(_seeReviews);
    column->addLayout(ratingRow);

    // 8. The store card.
    column->addSpacing(16);
    auto *store = new QWidget;
    auto *storeRow = new QHBoxLayout(store);
    storeRow->setContentsMargins(0, 0, 0, 0);
    storeRow->setSpacing(16);
    auto *logoBox = new QWidget(store);
    logoBox->setFixedSize(48, 48);
    auto *logoLayout = new QVBoxLayout(logoBox);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    _storeLogo = new NetworkImage(logoBox);
    _storeLogo->setRound(true);
    _storeLogo->setFit(NetworkImage::Fit::cover);
    _storeLogo->setFailureView(new ToneIcon(u"storefront"_s, Tone::accent, 24));
    logoLayout->addWidget(_storeLogo);
    _storeIcon = new ToneIcon(u"storefront"_s, Tone::accent, 24, logoBox);
    logoLayout->addWidget(_storeIcon, 0, Qt::AlignCenter);
    storeRow->addWidget(logoBox);
    auto *storeTexts = new QVBoxLayout;
    storeTexts->setSpacing(2);
    _storeName = ThemedLabel::create(TextRole::bodyLarge, u"productStoreName"_s, store, Tone::text);
    _storeName->setFont(ThemedLabel::weighted(_storeName->font(), QFont::Bold));
    storeTexts->addWidget(_storeName);
    auto *profileRow = new QHBoxLayout;
    profileRow->setSpacing(4);
    profileRow->addWidget(new ToneIcon(u"verified_user"_s, Tone::success, 14, store));
    _storeProfile = ThemedLabel::create(TextRole::bodySmall, u"productStoreProfile"_s, store, Tone::muted);
    profileRow->addWidget(_storeProfile, 1);
    storeTexts->addLayout(profileRow);
    storeRow->addLayout(storeTexts, 1);
    _visitStore = ThemedLabel::create(TextRole::bodyMedium, u"productVisitStore"_s, store, Tone::accent);
    _visitStore->setFont(ThemedLabel::weighted(_visitStore->font(), QFont::Bold));
    _visitStore->setWordWrap(false);
    storeRow->addWidget(_visitStore);
    _storeChevron = new ToneIcon(u"chevron_right"_s, Tone::accent, 20, store);
    _storeChevron->setMirrored(true);
    storeRow->addWidget(_storeChevron);
    // A link only to a store with a page (rebuild() decides).
    _storeCard = new AppCard(store, {}, page);
    _storeCard->setObjectName(u"productStore"_s);
    column->addWidget(_storeCard);

    // 9. The description, 10. the video.
    column->addSpacing(24);
    _description = ThemedLabel::create(TextRole::bodyMedium, u"productDescription"_s, page, Tone::text);
    column->addWidget(_description);
    column->addSpacing(32);
    _video = outlinedButton(u"productVideo"_s, page);
    connect(_video, &QPushButton::clicked, this, [this] { detach(_openVideo()); });
    column->addWidget(_video);

    // 11. The variants.
    _variantsSection = new QWidget(page);
    _variantsSection->setObjectName(u"productVariants"_s);
    auto *variants = new QVBoxLayout(_variantsSection);
    variants->setContentsMargins(0, 24, 0, 0);
    variants->setSpacing(12);
    _variantsHeading = ThemedLabel::create(TextRole::titleMedium, u"productVariantsHeading"_s,
                                           _variantsSection, Tone::text);
    _variantsHeading->setFont(ThemedLabel::weighted(_variantsHeading->font(), QFont::Bold));
    variants->addWidget(_variantsHeading);
    _variantChips = new QWidget(_variantsSection);
    _variantFlow = new FlowLayout(_variantChips, 12, 12);
    _variantFlow->setContentsMargins(0, 0, 0, 0);
    variants->addWidget(_variantChips);
    _stock = ThemedLabel::create(TextRole::bodyMedium, u"productStock"_s, _variantsSection, Tone::success);
    _stock->setFont(ThemedLabel::weighted(_stock->font(), QFont::Bold));
    variants->addWidget(_stock);
    column->addWidget(_variantsSection);

    // 12. The chat.
    column->addSpacing(24);
    _chatButton = outlinedButton(u"productChat"_s, page);
    auto *chatInside = new QHBoxLayout(_chatButton);
    chatInside->setContentsMargins(AppSpacing::lg, 0, AppSpacing::lg, 0);
    _chatSpinner = new ProgressSpinner(16, _chatButton);
    _chatSpinner->hide();
    chatInside->addWidget(_chatSpinner, 0, Qt::AlignLeading | Qt::AlignVCenter);
    chatInside->addStretch(1);
    connect(_chatButton, &QPushButton::clicked, this, [this] { detach(_chat()); });
    column->addWidget(_chatButton);
    column->addSpacing(16);

    // 13. The shopping block, or the note for accounts that do not shop.
    _restricted = new InfoBox(page);
    _restricted->setObjectName(u"productRestricted"_s);
    auto *restricted = new QHBoxLayout(_restricted);
    restricted->setContentsMargins(16, 16, 16, 16);
    restricted->setSpacing(AppSpacing::md);
    restricted->addWidget(new ToneIcon(u"info_outline"_s, Tone::accent, 22, _restricted), 0, Qt::AlignTop);
    _restrictedText
        = ThemedLabel::create(TextRole::bodyMedium, u"productRestrictedText"_s, _restricted, Tone::accent);
    _restrictedText->setFont(ThemedLabel::weighted(_restrictedText->font(), QFont::DemiBold));
    restricted->addWidget(_restrictedText, 1);
    column->addWidget(_restricted);

    _shopping = new QWidget(page);
    auto *shopping = new QVBoxLayout(_shopping);
    shopping->setContentsMargins(0, 0, 0, 0);
    shopping->setSpacing(16);
    _save = outlinedButton(u"productSave"_s, _shopping);
    connect(_save, &QPushButton::clicked, this, [this] { detach(_saveForLater(true)); });
    shopping->addWidget(_save);
    _quote = new PrimaryButton(
        QString(), [this] { detach(_requestQuote()); }, _shopping);
    _quote->setObjectName(u"productQuote"_s);
    shopping->addWidget(_quote);
    _quantityRow = new QWidget(_shopping);
    _quantityRow->setObjectName(u"productQuantityRow"_s);
    auto *quantityRow = new QHBoxLayout(_quantityRow);
    quantityRow->setContentsMargins(0, 0, 0, 0);
    _quantityLabel
        = ThemedLabel::create(TextRole::bodyLarge, u"productQuantityLabel"_s, _quantityRow, Tone::text);
    _quantityLabel->setFont(ThemedLabel::weighted(_quantityLabel->font(), QFont::ExtraBold));
    quantityRow->addWidget(_quantityLabel, 1);
    auto *box = new QuantityBox(_quantityRow);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(4, 2, 4, 2);
    boxRow->setSpacing(4);
    _minus = roundIconButton(u"productMinus"_s, box);
    connect(_minus, &QToolButton::clicked, this, [this] {
        if (_quantity > 1) {
            --_quantity;
            markNeedsRebuild();
        }
    });
    boxRow->addWidget(_minus);
    _quantityValue = ThemedLabel::create(TextRole::titleSmall, u"productQuantity"_s, box, Tone::text);
    _quantityValue->setWordWrap(false);
    _quantityValue->setAlignment(Qt::AlignCenter);
    _quantityValue->setMinimumWidth(32);
    boxRow->addWidget(_quantityValue);
    _plus = roundIconButton(u"productPlus"_s, box);
    connect(_plus, &QToolButton::clicked, this, [this] {
        if (_quantity < std::numeric_limits<int>::max()) {
            ++_quantity;
            markNeedsRebuild();
        }
    });
    boxRow->addWidget(_plus);
    quantityRow->addWidget(box);
    shopping->addWidget(_quantityRow);
    _addToCartButton = new PrimaryButton({}, {}, _shopping);
    _addToCartButton->setObjectName(u"productAddToCart"_s);
    shopping->addWidget(_addToCartButton);
    column->addWidget(_shopping);

    // 14. The store's other products.
    _storeSection = new QWidget(page);
    auto *storeSection = new QVBoxLayout(_storeSection);
    storeSection->setContentsMargins(0, 32, 0, 0);
    storeSection->setSpacing(12);
    auto *storeHeadingRow = new QHBoxLayout;
    storeHeadingRow->setSpacing(12);
    storeHeadingRow->addWidget(new ToneIcon(u"storefront"_s, Tone::accent, 22, _storeSection));
    _storeHeading
        = ThemedLabel::create(TextRole::titleMedium, u"productStoreHeading"_s, _storeSection, Tone::text);
    _storeHeading->setFont(ThemedLabel::weighted(_storeHeading->font(), QFont::ExtraBold));
    storeHeadingRow->addWidget(_storeHeading, 1);
    storeSection->addLayout(storeHeadingRow);
    _storeStrip = new CardStrip(_storeSection);
    _storeStrip->setObjectName(u"productStoreStrip"_s);
    _storeStrip->setFixedHeight(260);
    storeSection->addWidget(_storeStrip);
    column->addWidget(_storeSection);

    // 15. Related products.
    _relatedSection = new QWidget(page);
    auto *relatedSection = new QVBoxLayout(_relatedSection);
    relatedSection->setContentsMargins(0, 32, 0, 0);
    relatedSection->setSpacing(12);
    _relatedHeading
        = ThemedLabel::create(TextRole::titleMedium, u"productRelatedHeading"_s, _relatedSection, Tone::text);
    _relatedHeading->setFont(ThemedLabel::weighted(_relatedHeading->font(), QFont::ExtraBold));
    relatedSection->addWidget(_relatedHeading);
    _related = new CardStrip(_relatedSection);
    _related->setObjectName(u"productRelated"_s);
    _related->setFixedHeight(260);
    relatedSection->addWidget(_related);
    column->addWidget(_relatedSection);
    column->addStretch(1);
}

void ProductDetailScreen::rebuild()
{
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
        _heart->hide();
        return;
    }
    const ProductDetail &product = *_product;

    // The first variant is chosen once; later builds keep the customer's choice.
    if (!_variantChosen) {
        _variantChosen = true;
        if (!product.variants.isEmpty())
            _selectedVariantId = product.variants.first().id;
    }
    const ProductVariantModel *selected = nullptr;
    if (_selectedVariantId)
        for (const ProductVariantModel &variant : product.variants)
            if (variant.id == *_selectedVariantId) {
                selected = &variant;
                break;
            }

    const std::optional<UserProfile> &user = auth.user();
    const bool isCustomer = !auth.isGuest() && user && user->role == AppRole::customer;
    const bool canShop = auth.isGuest() || isCustomer;
    const bool available = selected ? selected->isInStock : product.inStock;
    const bool saved = wishlist.contains(product.slug);

    _heart->show();
    _heart->setIcon(AppIcons::icon(saved ? u"favorite"_s : u"favorite_border"_s,
                                   saved ? toneColor(Tone::danger) : toneColor(Tone::text)));
    _heart->setToolTip(texts.t(saved ? u"saved_to_wishlist"_s : u"save_for_later"_s));

    // Pictures.
    QStringList pictures;
    for (const ProductImageModel &image : product.images)
        if (!image.image.isEmpty())
            pictures.append(image.image);
    const int index = pictures.isEmpty() ? 0 : qBound(0, _selectedImageIndex, int(pictures.size()) - 1);
    const QString shown = pictures.isEmpty() ? product.coverImage : pictures.at(index);
    _image->setVisible(!shown.isEmpty());
    _imagePlaceholder->setVisible(shown.isEmpty());
    if (!shown.isEmpty())
        _image->setUrl(shown);
    _thumbnails->setVisible(pictures.size() >= 2);
    if (pictures.size() >= 2) {
        QList<std::pair<QString, int>> thumbs;
        for (int i = 0; i < pictures.size(); ++i)
            thumbs.append({ pictures.at(i), i });
        const QString pictureName
            = texts.t(u"picture_of_count"_s).replace(u"@count"_s, QString::number(pictures.size()));
        _thumbnails->setRecords<Thumbnail>(
            thumbs, [this, index, pictureName](Thumbnail &thumb, const std::pair<QString, int> &pic) {
                thumb.bind(pic.first, pic.second == index,
                           QString(pictureName).replace(u"@index"_s, QString::number(pic.second + 1)));
                thumb.onChosen = [this, i = pic.second] {
                    _selectedImageIndex = i;
                    markNeedsRebuild();
                };
            });
    }

    // A title is cut to a line's length: a headline of thousands of characters would
    // cost every layout of the page.
    _title->setText(servertext::line(product.localizedTitle(language)));
    for (QLabel *label : { _title, _storeName, _description })
        ThemedLabel::alignToStart(label, layoutDirection());
    const bool fabric = product.productType == u"fabric"_s && product.fabricDetails;
    const bool balloon = product.productType == u"balloon_press"_s && product.balloonPressDetails;
    const bool sponge = product.productType == u"sponge"_s && product.spongeDetails;
    _swatch->setVisible(fabric);
    if (fabric)
        _swatch->setColorCode(product.fabricDetails->colorCode);
    _pattern->setVisible(balloon);
    if (balloon)
        _pattern->setText(texts.t(u"pattern_code_label"_s) + u": "_s
                          + product.balloonPressDetails->patternCode);
    _sponge->setVisible(sponge);
    if (sponge) {
        QString line = texts.t(u"default_length_label"_s)
                           .replace(u"@count"_s, QString::number(product.spongeDetails->defaultLengthCm));
        if (!product.spongeDetails->grade.isEmpty())
            line += u" • "_s + texts.t(u"grade_label"_s) + u": "_s + product.spongeDetails->grade;
        _sponge->setText(line);
    }
    std::optional<ProductCollection> collection;
    if (fabric)
        collection = product.fabricDetails->collection;
    else if (balloon)
        collection = product.balloonPressDetails->collection;
    collection = collection && !collection->name.isEmpty() ? collection : std::nullopt;
    _collection->setVisible(collection.has_value());
    if (collection)
        _collection->setText(texts.t(u"collection_label"_s) + u": "_s + collection->name);

    // The unit price, in the product's own currency.
    _price->setText(
        MoneyFormatter::format(shownPrice(product, _selectedVariantId), product.currency, language));
    _debt->setVisible(isCustomer && product.merchant.canSellOnDebt);
    _debt->setText(texts.t(u"sell_on_debt_available"_s));

    const double roundedRating = std::round(product.ratingAvg);
    _stars->setValue(qBound(0.0, roundedRating, 5.0));
    _rating->setText(QString::number(product.ratingAvg, 'f', 1) + u" ("_s
                     + QString::number(product.ratingCount) + u")"_s);
    _seeReviews->setText(texts.t(u"see_reviews"_s));

    const bool hasLogo = !product.merchant.logo.isEmpty();
    _storeLogo->setVisible(hasLogo);
    _storeIcon->setVisible(!hasLogo);
    if (hasLogo)
        _storeLogo->setUrl(product.merchant.logo);
    _storeName->setText(product.merchant.localizedName(language));
    _storeProfile->setText(texts.t(u"merchant_profile"_s));
    _visitStore->setText(texts.t(u"visit_store"_s));
    // A store without its keys has no page to open: no link then.
    const bool storeLink
        = !product.merchant.id.trimmed().isEmpty() && !product.merchant.slug.trimmed().isEmpty();
    if (storeLink)
        _storeCard->setOnTap([this] {
            if (_product)
                navigator().pushNamed(routenames::merchantStore, _product->merchant);
        });
    else
        _storeCard->setOnTap({});
    _visitStore->setVisible(storeLink);
    _storeChevron->setVisible(storeLink);

    _description->setText(product.localizedDescription(language));
    _video->setVisible(!product.promoVideo.isEmpty());
    _video->setText(texts.t(u"watch_product_video"_s));
    _video->setIcon(AppIcons::icon(u"play_circle_outline"_s, toneColor(Tone::accent)));

    _variantsSection->setVisible(!product.variants.isEmpty());
    _variantsHeading->setText(texts.t(u"variants"_s));
    _bindVariants(product);
    _stock->setVisible(selected != nullptr);
    if (selected) {
        ThemedLabel::setTone(_stock, selected->isInStock ? Tone::success : Tone::danger);
        _stock->setText(selected->isInStock
                            ? texts.t(u"in_stock"_s) + u": "_s + QString::number(selected->stockOnHand)
                            : texts.t(u"out_of_stock"_s));
    }

    const bool canChat = isCustomer && product.merchant.canChatWithCustomer && !product.merchant.id.isEmpty();
    _chatButton->setVisible(canChat);
    _chatButton->setText(texts.t(u"chat_with_seller"_s));
    const bool opening = chat.isOpeningRoom();
    _chatButton->setEnabled(!opening);
    _chatSpinner->setVisible(opening);
    _chatSpinner->setColor(toneColor(Tone::accent));
    _chatButton->setIcon(opening ? QIcon()
                                 : AppIcons::icon(u"chat_bubble_outline"_s, toneColor(Tone::accent)));

    _restricted->setVisible(!canShop);
    _restrictedText->setText(texts.t(u"shopping_restricted_to_customers"_s));
    _shopping->setVisible(canShop);
    _save->setText(texts.t(saved ? u"saved_to_wishlist"_s : u"save_for_later"_s));
    _save->setIcon(AppIcons::icon(saved ? u"favorite"_s : u"favorite_border"_s, toneColor(Tone::accent)));
    const bool byRequest = product.requiresOrderRequest();
    _quote->setVisible(byRequest);
    _quote->setLabel(texts.t(u"request_quote"_s));
    _quantityRow->setVisible(!byRequest && available);
    _addToCartButton->setVisible(!byRequest);
    _quantityLabel->setText(texts.t(product.productType == u"fabric"_s ? u"meter_count"_s : u"quantity"_s));
    _quantityValue->setText(product.productType == u"fabric"_s
                                ? texts.t(u"meters_value"_s).replace(u"@count"_s, QString::number(_quantity))
                                : QString::number(_quantity));
    _minus->setEnabled(_quantity > 1);
    _minus->setIcon(AppIcons::icon(u"remove_circle"_s, toneColor(Tone::accent)));
    _plus->setIcon(AppIcons::icon(u"add_circle"_s, toneColor(Tone::accent)));
    _minus->setToolTip(texts.t(u"decrease_quantity"_s));
    _plus->setToolTip(texts.t(u"increase_quantity"_s));
    _addToCartButton->setLabel(texts.t(available ? u"add_to_cart"_s : u"out_of_stock"_s));
    _addToCartButton->setLoading(_adding);
    if (available)
        _addToCartButton->setOnPressed([this] { detach(_addToCart()); });
    else
        _addToCartButton->setOnPressed({});

    // The store's other products, in the product's currency (the store sells in it).
    _storeSection->setVisible(!product.merchantProducts.isEmpty());
    _storeHeading->setText(texts.t(u"more_from"_s) + u' ' + product.merchant.localizedName(language));
    _storeStrip->setRecords<MerchantProductTile>(
        product.merchantProducts,
        [this, language, currency = product.currency,
         own = product.slug](MerchantProductTile &tile, const MerchantProductSummary &item) {
            tile.bind(item, language, currency, [this, slug = item.slug, own] {
                if (slug != own)
                    _openProduct(slug);
            });
        });
    _relatedSection->setVisible(!product.relatedProducts.isEmpty());
    _relatedHeading->setText(texts.t(u"related_products"_s));
    _related->setRecords<ProductCard>(
        product.relatedProducts.mid(0, 4), [this, language](ProductCard &card, const ProductSummary &item) {
            card.setFixedWidth(188);
            card.setProduct(item, language, [this, slug = item.slug] { _openProduct(slug); });
        });
}

void ProductDetailScreen::_bindVariants(const ProductDetail &product)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString key = product.slug + u'|' + texts.locale();
    if (_boundVariantsFor != key) {
        _boundVariantsFor = key;
        while (QLayoutItem *item = _variantFlow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const ProductVariantModel &variant : product.variants) {
            auto *chip = new Chip(variant.optionSummary.isEmpty() ? texts.t(u"default_variant"_s)
                                                                  : variant.optionSummary,
                                  _variantChips);
            chip->setObjectName(u"productVariant"_s);
            chip->setCheckable(true);
            chip->setProperty("variantId", variant.id);
            connect(chip, &Chip::clicked, this, [this, id = variant.id] {
                _selectedVariantId = id;
                markNeedsRebuild();
            });
            _variantFlow->addWidget(chip);
        }
    }
    for (int i = 0; i < _variantFlow->count(); ++i)
        if (auto *chip = qobject_cast<Chip *>(_variantFlow->itemAt(i)->widget()))
            chip->setChecked(_selectedVariantId
                             && chip->property("variantId").toString() == *_selectedVariantId);
}

void ProductDetailScreen::firstFrame()
{
    detach(_load());
}

QCoro::Task<> ProductDetailScreen::_load()
{
    QPointer self(this);
    if (_loading)
        co_return;
    _loading = true;
    _loadError.reset();
    markNeedsRebuild();
    CatalogProvider &catalog = read<CatalogProvider>();
    std::optional<QString> failure;
    try {
        co_await catalog.loadProductDetail(_slug);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    _loading = false;
    const std::optional<ProductDetail> &current = catalog.currentProduct();
    if (!failure && current && current->slug == _slug)
        _product = current;
    else if (failure || !_product)
        _loadError = failure ? *failure : AppLocalizations::of(this).t(u"product_not_found"_s);
    markNeedsRebuild();
}

QCoro::Task<> ProductDetailScreen::_addToCart()
{
    QPointer self(this);
    if (!_product || _adding)
        co_return;
    if (read<AuthProvider>().isGuest()) {
        co_await requireLogin(this);
        co_return;
    }
    _adding = true;
    markNeedsRebuild();
    CartProvider &cart = read<CartProvider>();
    std::optional<QString> failure;
    try {
        co_await cart.addItem(_product->id, _quantity, _selectedVariantId);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    _adding = false;
    markNeedsRebuild();
    const AppLocalizations texts = AppLocalizations::of(this);
    if (failure) {
        const QString text = failure->contains(u"one merchant at a time"_s)
            ? texts.t(u"single_merchant_cart_error"_s)
            : *failure;
        showMessage(text, { .error = true });
        co_return;
    }
    QPointer<ProductDetailScreen> page(this);
    showMessage(texts.t(u"added_to_cart"_s), { .actionText = texts.t(u"see_cart"_s), .action = [page] {
                                                  if (page)
                                                      page->navigator().pushNamed(routenames::cart);
                                              } });
}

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
    if (chat.isOpeningRoom())
        co_return;
    std::optional<ChatRoomModel> room;
    try {
        room = co_await chat.openRoom(_product->merchant.id, _product->id);
    } catch (const std::exception &error) {
        if (self)
            showMessage(errorText(error), { .error = true });
        co_return;
    }
    if (!self)
        co_return;
    openRouteOrUnavailable(navigator(), routenames::chatRoom, room->id);
}

QCoro::Task<> ProductDetailScreen::_openVideo()
{
    QPointer self(this);
    if (!_product)
        co_return;
    const QUrl address(_product->promoVideo.trimmed(), QUrl::StrictMode);
    // Only a web address goes to another application.
    if (!address.isValid() || (address.scheme() != u"http"_s && address.scheme() != u"https"_s)
        || address.host().isEmpty())
        co_return;
    const UrlLauncher *launcher = &read<UrlLauncher>();
    try {
        if (co_await launcher->canLaunch(address))
            co_await launcher->launch(address);
    } catch (const std::exception &) {
        // Nothing opens; the page stays as it is.
    }
}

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

void ProductDetailScreen::_openProduct(const QString &slug)
{
    navigator().replaceNamed(routenames::product, slug);
}
