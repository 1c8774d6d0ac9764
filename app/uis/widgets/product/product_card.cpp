/*
 * Builds the product tile once and fills it again for whichever product it is given. The
 * constructor makes every part, including those a product may not need; setProduct then sets or
 * hides them, so nothing of the previous product stays in view. Taps go three ways: the heart
 * toggles the wishlist, the store opens its page, and the card runs the action passed to
 * setProduct. The heart's state is read from the wishlist, which is looked up when the tile is
 * bound, shown or its heart clicked, until one is found.
 */
#include "uis/widgets/product/product_card.h"

#include "providers/wishlist_provider.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/provider_scope.h"
#include "toolkit/tap_widget.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/product/fabric_color_swatch.h"
#include "uis/widgets/product/product_type_badge.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/detach.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRadius = 24;
constexpr int kHeartSize = 34;
constexpr int kHeartInset = 12;

// The saved-or-not heart over the picture: a white disc with a red filled heart or a
// gold outline.
class HeartButton : public TapWidget
{
public:
    explicit HeartButton(QWidget *parent)
        : TapWidget(parent)
    {
        setObjectName(u"productCardHeart"_s);
        // Read out as "Wishlist", checked while the product is saved.
        setAccessibleRole(QAccessible::CheckBox);
        setFixedSize(kHeartSize, kHeartSize);
        setVeilRadius(kHeartSize / 2.0);
        setCursor(Qt::PointingHandCursor);
    }

    // Skips the repaint when nothing changes. `_known` lets the first call through even for false,
    // which equals the starting value, so the selected state is set at least once.
    void setSaved(bool saved)
    {
        if (_saved == saved && _known)
            return;
        _saved = saved;
        _known = true;
        setSelected(saved);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The card's own colour behind the heart, and a gold that reads on it in both looks.
        painter.setBrush(withOpacity(toneColor(Tone::surface), 0.92));
        painter.drawEllipse(QRectF(rect()));
        const QColor ink = _saved ? toneColor(Tone::danger) : toneColor(Tone::accentStrong);
        // The glyph is asked for at the screen's pixel ratio and drawn from its full pixel
        // rectangle into 18 by 18 logical units, which keeps it sharp on dense screens. In the 34
        // wide button it starts at (34 - 18) / 2 = 8.
        const QPixmap glyph
            = appicons::pixmap(_saved ? u"favorite"_s : u"favorite_border"_s, ink, 18, devicePixelRatioF());
        painter.drawPixmap(QRectF((width() - 18) / 2.0, (height() - 18) / 2.0, 18, 18), glyph,
                           QRectF(glyph.rect()));
        TapWidget::paintEvent(event);
    }

private:
    bool _saved = false;
    bool _known = false;
};

// The picture's frame: a warm tint, and without a picture a soft disc past the top
// corner and a parcel in the middle; the heart sits over its top corner.
class ImageArea : public QWidget
{
public:
    // The children overlap, so they are positioned by hand in resizeEvent and not by a layout.
    explicit ImageArea(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"productCardImageArea"_s);
        // Takes the height the text below leaves over, but not less than 40.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        setMinimumHeight(40);
    }

    // Just stores the pointers; the positions come with the next resize, so call it before the
    // area gets its size. The three widgets must be children of this area, as their geometry is
    // set in its coordinates.
    void place(QWidget *image, QWidget *placeholder, QWidget *heart)
    {
        _image = image;
        _placeholder = placeholder;
        _heart = heart;
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (_image)
            _image->setGeometry(rect());
        if (_placeholder)
            _placeholder->setGeometry(rect());
        // Measured from the right edge in either reading direction: in a tile 200 wide the heart
        // starts at 200 - 12 - 34 = 154.
        if (_heart)
            _heart->move(width() - kHeartInset - _heart->width(), kHeartInset);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), toneColor(Tone::warmTint));
    }

private:
    QWidget *_image = nullptr;
    QWidget *_placeholder = nullptr;
    QWidget *_heart = nullptr;
};

// Paints no background, so the area's tint shows around the disc and the parcel. It lets the mouse
// through, so a tap on it still counts as a tap on the tile.
class Placeholder : public QWidget
{
public:
    explicit Placeholder(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"productCardPlaceholder"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(toneColor(Tone::onStatus), 0.12));
        // 72 across, 10 above the top edge and 14 past the right one.
        painter.drawEllipse(QRectF(width() + 14 - 72, -10, 72, 72));
        // Drawn after the disc, so the parcel stays on top where a small tile makes the two meet.
        const QPixmap parcel
            = appicons::pixmap(u"inventory_2"_s, toneColor(Tone::accent), 36, devicePixelRatioF());
        painter.drawPixmap(QRectF((width() - 36) / 2.0, (height() - 36) / 2.0, 36, 36), parcel,
                           QRectF(parcel.rect()));
    }
};

// The rating pill: a star and the average with one decimal.
class RatingPill : public QWidget
{
public:
    explicit RatingPill(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"productCardRating"_s);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(appspacing::sm, 3, appspacing::sm, 3);
        row->setSpacing(appspacing::xs);
        row->addWidget(new ToneIcon(u"star"_s, Tone::accentLight, 12, this), 0, Qt::AlignVCenter);
        text = themedlabel::create(TextRole::labelSmall, u"productCardRatingText"_s, this, Tone::warning);
        text->setWordWrap(false);
        QFont font = text->font();
        font.setWeight(QFont::ExtraBold);
        text->setFont(font);
        row->addWidget(text, 0, Qt::AlignVCenter);
        // Keeps the pill at the size of its content; the store's part of the row takes the rest.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // A child of the pill, open to the card, which keeps a pointer to it and writes the average
    // there.
    QLabel *text = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(Tone::warningTint));
        // Half the height as radius makes the ends full half circles at any text size.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

// An empty view where a picture could not be loaded: the tint behind shows.
QWidget *clearView()
{
    // A new widget at each call, since one widget cannot stand in several places; it has no parent
    // until it is handed over.
    auto *view = new QWidget;
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

// Depends on the product alone, so it can be called without a tile. Fabric and balloon press
// products get a badge when their details hold a code that is not empty; a missing or empty one
// gives Kind::none.
ProductCard::TypeBadge ProductCard::typeBadgeOf(const ProductSummary &product)
{
    if (product.productType == u"fabric"_s) {
        if (product.fabricDetails && !product.fabricDetails->colorCode.isEmpty())
            return { TypeBadge::Kind::swatch, {}, product.fabricDetails->colorCode };
        return {};
    }
    if (product.productType == u"balloon_press"_s) {
        if (product.balloonPressDetails && !product.balloonPressDetails->patternCode.isEmpty())
            return { TypeBadge::Kind::badge, u"qr_code"_s, product.balloonPressDetails->patternCode };
        return {};
    }
    if (product.productType == u"sponge"_s) {
        // Unlike the kinds above, a sponge has a badge even without details: the grade when there
        // is one, otherwise the general word. The details are tested first, as they may be absent.
        const bool graded = product.spongeDetails && !product.spongeDetails->grade.isEmpty();
        // The word stands in every language: it names the kind, as the merchants write it.
        return { TypeBadge::Kind::badge, u"layers"_s, graded ? product.spongeDetails->grade : u"إسفنج"_s };
    }
    // An unknown or empty type shows no badge, and setProduct then hides both badge widgets.
    return {};
}

// Makes the parts without product data; the tile is ready to show after the first setProduct.
ProductCard::ProductCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"productCardTile"_s);
    // Starts without a parent and is handed to the card below once it is filled.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *area = new ImageArea(content);
    _imageArea = area;
    _image = new NetworkImage(area);
    _image->setObjectName(u"productCardImage"_s);
    _image->setFit(NetworkImage::Fit::cover);
    // Clear views while loading and after a failure let the frame's warm tint show instead of a
    // picture.
    _image->setPlaceholder(clearView());
    _image->setFailureView(clearView());
    _placeholder = new Placeholder(area);
    // Made last of the three: a later sibling lies on top, so the heart is drawn above the picture
    // and gets its own clicks.
    _heart = new HeartButton(area);
    area->place(_image, _placeholder, _heart);
    // Stretch 1 here against 0 for the text gives all spare height to the picture.
    column->addWidget(area, 1);

    auto *text = new QWidget(content);
    auto *textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg);
    textColumn->setSpacing(0);

    auto *topRow = new QHBoxLayout;
    topRow->setSpacing(appspacing::sm);
    _store = new TapWidget(text);
    _store->setObjectName(u"productCardStore"_s);
    _store->setVeilRadius(4);
    auto *storeRow = new QHBoxLayout(_store);
    storeRow->setContentsMargins(0, 0, 0, 0);
    storeRow->setSpacing(appspacing::xs);
    _logo = new NetworkImage(_store);
    _logo->setObjectName(u"productCardStoreLogo"_s);
    _logo->setFixedSize(18, 18);
    _logo->setCornerRadius(4);
    _logo->setFit(NetworkImage::Fit::cover);
    _logo->setFailureView(clearView());
    // The logo and the store name let the mouse through so that a tap on them reaches the
    // surrounding store widget, which has the click handler.
    _logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    storeRow->addWidget(_logo, 0, Qt::AlignVCenter);
    _storeIcon = new ToneIcon(u"storefront"_s, Tone::muted, 14, _store);
    storeRow->addWidget(_storeIcon, 0, Qt::AlignVCenter);
    _storeName = new ElidedTextLabel(_store);
    _storeName->setObjectName(u"productCardStoreName"_s);
    _storeName->setMaximumLines(1);
    _storeName->setTone(Tone::accent);
    QFont storeFont = AppTheme::textStyle(TextRole::labelMedium).font;
    storeFont.setWeight(QFont::DemiBold);
    storeFont.setUnderline(true);
    _storeName->setFont(storeFont);
    _storeName->setAttribute(Qt::WA_TransparentForMouseEvents);
    storeRow->addWidget(_storeName, 1, Qt::AlignVCenter);
    topRow->addWidget(_store, 1);
    auto *rating = new RatingPill(text);
    _rating = rating;
    _ratingText = rating->text;
    topRow->addWidget(_rating, 0, Qt::AlignVCenter);
    textColumn->addLayout(topRow);

    textColumn->addSpacing(appspacing::md);
    _title = new ElidedTextLabel(text);
    _title->setObjectName(u"productCardTitle"_s);
    _title->setMaximumLines(2);
    _title->setTone(Tone::text);
    QFont titleFont = AppTheme::textStyle(TextRole::titleSmall).font;
    titleFont.setWeight(QFont::Bold);
    _title->setFont(titleFont);
    // Lets a tap on the title through to the card; the price label does the same.
    _title->setAttribute(Qt::WA_TransparentForMouseEvents);
    textColumn->addWidget(_title);

    // Both are made empty and share one place: at most one is visible for a product. A hidden one
    // takes no room, though the spacing before them remains.
    _swatch = new FabricColorSwatch({}, 20, true, text);
    _badge = new ProductTypeBadge({}, {}, text);
    textColumn->addSpacing(appspacing::sm);
    textColumn->addWidget(_swatch, 0, Qt::AlignLeading);
    textColumn->addWidget(_badge, 0, Qt::AlignLeading);

    textColumn->addSpacing(appspacing::md);
    auto *priceRow = new QHBoxLayout;
    priceRow->setSpacing(appspacing::sm);
    _price = themedlabel::create(TextRole::titleMedium, u"productCardPrice"_s, text, Tone::accent);
    _price->setWordWrap(false);
    QFont priceFont = _price->font();
    priceFont.setWeight(QFont::ExtraBold);
    _price->setFont(priceFont);
    _price->setAttribute(Qt::WA_TransparentForMouseEvents);
    priceRow->addWidget(_price, 1, Qt::AlignBottom);
    auto *arrow = new ToneIcon(u"arrow_forward"_s, Tone::accent, 18, text);
    arrow->setMirrored(true);
    priceRow->addWidget(arrow, 0, Qt::AlignBottom);
    textColumn->addLayout(priceRow);
    column->addWidget(text, 0);

    // No padding, so the picture reaches the card's edges; the text column brings its own margins.
    _card = new AppCard(content, { .padding = QMargins(), .radius = kRadius }, this);
    _card->setObjectName(u"productCard"_s);
    // Set once for the life of the tile. It looks up `_onTap` at the tap, so binding another
    // product needs no new handler.
    _card->setOnTap([this] {
        if (_onTap) {
            const auto onTap = _onTap; // the action may rebind this tile
            onTap();
        }
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);

    // Tries once more to find the wishlist, in case none could be found earlier. Without one, or
    // for a product without a slug, the click does nothing. The heart is not redrawn here; that
    // happens when the wishlist reports a change.
    connect(_heart, &QAbstractButton::clicked, this, [this] {
        _followWishlist();
        if (_wishlist && !_product.slug.isEmpty())
            detach(_wishlist->toggle(_product.slug));
    });
    connect(_store, &QAbstractButton::clicked, this, [this] { _openStore(); });
}

ProductCard::~ProductCard()
{
    // The connection's lambda reads `_product` and `_heart`. QObject would drop the connection by
    // itself, but not until this class's members are gone, so it is cut while they still exist.
    disconnect(_wishlistConnection);
}

// Binds the tile to a product and may be called any number of times. The product is copied, so
// later clicks on the heart and the store use the one bound last.
void ProductCard::setProduct(const ProductSummary &product, const QString &languageCode,
                             std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    // A tile without an action is no link: it neither reacts nor reads out as a button.
    _card->setInteractive(bool(_onTap));
    _product = product;
    _language = languageCode;

    // Without a cover the old picture stays in the image widget but hidden, with the placeholder
    // shown in its place; the logo and the store icon below swap in the same way.
    const bool hasCover = !product.coverImage.isEmpty();
    _image->setVisible(hasCover);
    _placeholder->setVisible(!hasCover);
    if (hasCover)
        _image->setUrl(product.coverImage);

    const MerchantSummary &merchant = product.merchant;
    const bool hasLogo = !merchant.logo.isEmpty();
    _logo->setVisible(hasLogo);
    _storeIcon->setVisible(!hasLogo);
    if (hasLogo)
        _logo->setUrl(merchant.logo);
    const QString storeName = merchant.localizedName(languageCode);
    _storeName->setText(storeName);
    // A store without its keys has no page to open.
    const bool storeLink = !merchant.id.trimmed().isEmpty() && !merchant.slug.trimmed().isEmpty();
    _store->setInteractive(storeLink);
    _store->setCursor(storeLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _store->setAccessibleName(storeName);

    // A product without ratings shows no pill rather than an average of 0.0. The text has one
    // decimal: 4.27 reads "4.3".
    _rating->setVisible(product.ratingCount > 0);
    _ratingText->setText(QString::number(product.ratingAvg, 'f', 1));

    const QString title = product.localizedTitle(languageCode);
    _title->setText(title);
    _card->setAccessibleName(title);

    const TypeBadge badge = typeBadgeOf(product);
    _swatch->setVisible(badge.kind == TypeBadge::Kind::swatch);
    _badge->setVisible(badge.kind == TypeBadge::Kind::badge);
    if (badge.kind == TypeBadge::Kind::swatch)
        _swatch->setColorCode(badge.text);
    else if (badge.kind == TypeBadge::Kind::badge)
        _badge->set(badge.icon, badge.text);

    _price->setText(MoneyFormatter::format(product.currentPriceMinor, product.currency, languageCode));
    // In this order, because _updateHeart reads the wishlist that _followWishlist finds.
    _followWishlist();
    _updateHeart();
}

// A tile can be bound before a provider scope can be found from it. Showing it tries again and
// brings the heart up to date.
void ProductCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _followWishlist();
    _updateHeart();
}

// Can be called freely: once a wishlist is held it returns at once, so the signal is not connected
// twice. The guarded pointer turns null if the wishlist is destroyed, and the next call can then
// find another; the old connection ended with its sender.
void ProductCard::_followWishlist()
{
    if (_wishlist)
        return;
    ProviderScope *scope = ProviderScope::find(this);
    if (!scope)
        return;
    _wishlist = &scope->read<WishlistProvider>();
    // Only the heart follows the wishlist; the rest of the tile stays as bound.
    _wishlistConnection
        = connect(_wishlist.data(), &ChangeNotifier::changed, this, [this] { _updateHeart(); });
}

void ProductCard::_updateHeart()
{
    // Without a wishlist or a slug the product counts as not saved. isSaved() returns this stored
    // result.
    _saved = _wishlist && !_product.slug.isEmpty() && _wishlist->contains(_product.slug);
    // The cast holds because the constructor makes `_heart` as a HeartButton; that type is local
    // to this source, so the header can name just its base.
    static_cast<HeartButton *>(_heart)->setSaved(_saved);
    const AppLocalizations texts = AppLocalizations::of(this);
    _heart->setAccessibleName(texts.t(u"wishlist"_s));
}

// Opens the page of the store bound at the time of the click, passing its summary along with the
// route. Without a navigator nothing happens.
void ProductCard::_openStore()
{
    const MerchantSummary &merchant = _product.merchant;
    if (merchant.id.trimmed().isEmpty() || merchant.slug.trimmed().isEmpty())
        return;
    if (Navigator *navigator = Navigator::find(this))
        navigator->pushNamed(routenames::merchantStore, merchant);
}
