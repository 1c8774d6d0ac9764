/*
 * Shows one product of the store with its cover, pills, four actions, image strip and variants.
 * The constructor builds the fixed frame once; setProduct then stores the callbacks, updates the
 * fixed parts and rebuilds the pills, strip and variant rows from nothing. Click handlers look up
 * their callback in _actions when clicked, so a new set takes effect without reconnecting.
 * _arrangeActions places the action buttons in one row or in two by two, and runs from the
 * constructor, setProduct, resizeEvent and heightForWidth, so that height and arrangement agree.
 */
#include "uis/widgets/merchant/merchant_product_card.h"

#include "toolkit/button_face.h"
#include "toolkit/flow_layout.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "toolkit/progress_spinner.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/product/fabric_color_swatch.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr int coverSize = 84;
constexpr int thumbnailSize = 72;
constexpr int actionSpacing = 12;
constexpr int actionHeight = 58;

// One of the card's four actions: at least 58 px high, also after the theme's style
// sheet, which sets every button's own minimum height whenever it polishes it.
class ActionButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    bool event(QEvent *event) override
    {
        // The base class handles the event first, so that nothing it does on Polish can replace
        // the height set after it.
        const bool handled = QPushButton::event(event);
        if (event->type() == QEvent::Polish)
            setMinimumHeight(actionHeight);
        return handled;
    }

    void paintEvent(QPaintEvent *event) override
    {
        // When buttonface::paint returns false it has not taken over the drawing, and the ordinary
        // button painting is used.
        if (!buttonface::paint(this))
            QPushButton::paintEvent(event);
    }
};

// A rounded tile on the raised fill with one icon in its middle: the cover of a
// product without one, a thumbnail whose address is empty.
QWidget *plainTile(const QString &icon, int size, const QString &name, QWidget *parent = nullptr)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // An empty icon leaves a blank tile, as used while a picture loads. Otherwise the icon is a
    // third of the tile: 28 px on the 84 px cover, 24 px on a 72 px thumbnail.
    if (!icon.isEmpty())
        layout->addWidget(new ToneIcon(icon, Tone::muted, size / 3, content), 0, Qt::AlignCenter);
    auto *tile = new AppCard(content, { .padding = {}, .radius = 12, .fill = Tone::raised }, parent);
    tile->setObjectName(name);
    tile->setFixedSize(size, size);
    return tile;
}

// The type's short label, shown the same in every language; none for a standard product.
QString typeLabel(const QString &type)
{
    if (type == u"fabric"_s)
        return u"قماش"_s;
    if (type == u"balloon_press"_s)
        return u"بالون برس"_s;
    if (type == u"sponge"_s)
        return u"إسفنج"_s;
    // Any other type gives an empty text, which _fillPills takes as a sign to add no type pill.
    return {};
}

Pill *pill(const QString &name, const QString &text, Tone tone, QWidget *parent)
{
    auto *made = new Pill(text, parent);
    made->setObjectName(name);
    made->setTone(tone);
    // The pill's own colour at 10 % behind its text.
    made->setBackgroundOpacity(0.10);
    return made;
}

// Empties a layout before it is filled again. Widgets keep their parent until deleteLater runs, so
// they are hidden at once to keep them from showing under the new ones. Deletion has to wait
// because the click that caused the refill may come from a button in this layout, such as an
// upload's retry. Items without a widget, such as a stretch, are simply deleted.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// One variant: its summary (or "Default"), stock and retail price, the wholesale terms
// when it has a minimum quantity, the unit count, and a button that edits it.
QWidget *variantRow(const ProductVariantModel &variant, const QString &currency,
                    const AppLocalizations &texts, std::function<void()> onEdit)
{
    const QString language = texts.locale();
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    auto *column = new QVBoxLayout;
    column->setSpacing(appspacing::xs);
    QLabel *title = themedlabel::create(TextRole::titleSmall, u"merchantVariantTitle"_s, content, Tone::text,
                                        QFont::Bold);
    title->setText(variant.optionSummary.isEmpty() ? texts.t(u"default_variant"_s) : variant.optionSummary);
    themedlabel::alignToStart(title, content->layoutDirection());
    column->addWidget(title);
    QLabel *stock
        = themedlabel::create(TextRole::bodySmall, u"merchantVariantStockLine"_s, content, Tone::muted);
    stock->setText(texts.t(u"stock_on_hand"_s) + u' ' + QString::number(variant.stockOnHand) + u" • "_s
                   + bidicontrols::labelled(texts.t(u"retail_price"_s),
                                            MoneyFormatter::format(variant.priceMinor, currency, language)));
    column->addWidget(stock);
    // A minimum quantity of zero or less means no wholesale terms, so the price is left out too,
    // whatever wholesalePriceMinor holds.
    if (variant.wholesaleMinQuantity > 0) {
        QLabel *wholesale = themedlabel::create(TextRole::bodySmall, u"merchantVariantWholesaleLine"_s,
                                                content, Tone::muted);
        wholesale->setText(
            bidicontrols::labelled(texts.t(u"wholesale_price"_s),
                                   MoneyFormatter::format(variant.wholesalePriceMinor, currency, language))
            + u" • "_s + texts.t(u"minimum_quantity"_s) + u": "_s
            + QString::number(variant.wholesaleMinQuantity));
        column->addWidget(wholesale);
    }
    QLabel *units
        = themedlabel::create(TextRole::bodySmall, u"merchantVariantUnitLine"_s, content, Tone::muted);
    units->setText(texts.t(u"unit_count"_s) + u": "_s + QString::number(variant.unitCount));
    column->addWidget(units);
    row->addLayout(column, 1);

    auto *edit = new QToolButton(content);
    edit->setObjectName(u"merchantVariantEdit"_s);
    edit->setAutoRaise(true);
    edit->setToolTip(texts.t(u"edit_variant_inventory"_s));
    edit->setAccessibleName(edit->toolTip());
    auto *icon = new ToneIcon(u"tune"_s, Tone::accent, 22, edit);
    // The icon is a child placed by hand, not the button's own icon: (36 - 22) / 2 = 7 px on each
    // side centres it.
    icon->setGeometry(7, 7, 22, 22);
    edit->setFixedSize(36, 36);
    // The callback moves into the connection, which lives as long as this button, so each row
    // keeps its own edit action until the row is deleted.
    QObject::connect(edit, &QToolButton::clicked, edit, [onEdit = std::move(onEdit)] {
        if (onEdit)
            onEdit();
    });
    row->addWidget(edit, 0, Qt::AlignTop);

    auto *box = new AppCard(content, { .padding = { 12, 10, 12, 10 }, .radius = 14, .fill = Tone::raised });
    box->setObjectName(u"merchantProductVariant"_s);
    return box;
}

} // namespace

MerchantProductCard::MerchantProductCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"merchantProductCard"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::lg);

    // Cover and texts.
    auto *top = new QHBoxLayout;
    top->setSpacing(appspacing::md);
    // The slot has no layout on purpose: the icon tile and the network image lie on the same spot,
    // and setProduct shows one of them. Its fixed size keeps the texts from moving when they
    // change places.
    auto *coverSlot = new QWidget(content);
    coverSlot->setFixedSize(coverSize, coverSize);
    _coverTile = plainTile(u"inventory_2"_s, coverSize, u"merchantProductCoverTile"_s, coverSlot);
    _cover = new NetworkImage(coverSlot);
    _cover->setObjectName(u"merchantProductCover"_s);
    _cover->setFit(NetworkImage::Fit::cover);
    _cover->setCornerRadius(12);
    _cover->setGeometry(0, 0, coverSize, coverSize);
    // The loading and failure views have the size of the slot, so the cover looks equally large in
    // every state.
    _cover->setPlaceholder(plainTile({}, coverSize, u"merchantProductCoverLoading"_s));
    _cover->setFailureView(plainTile(u"inventory_2"_s, coverSize, u"merchantProductCoverFailed"_s));
    top->addWidget(coverSlot, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(appspacing::sm);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(appspacing::sm);
    _swatch = new FabricColorSwatch({}, 18, false, content);
    _swatch->setObjectName(u"merchantProductSwatch"_s);
    nameRow->addWidget(_swatch, 0, Qt::AlignVCenter);
    _name = themedlabel::create(TextRole::titleMedium, u"merchantProductName"_s, content, Tone::text,
                                QFont::Bold);
    nameRow->addWidget(_name, 1);
    texts->addLayout(nameRow);
    _price = themedlabel::create(TextRole::titleSmall, u"merchantProductPrice"_s, content, Tone::accent,
                                 QFont::Bold);
    texts->addWidget(_price);
    _pills = new QWidget(content);
    _pills->setObjectName(u"merchantProductPills"_s);
    _pillsLayout = new FlowLayout(_pills, 12, 8);
    _pillsLayout->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(_pills);
    top->addLayout(texts, 1);
    column->addLayout(top);

    // The four actions.
    _actionsBox = new QWidget(content);
    _actionsGrid = new QGridLayout(_actionsBox);
    _actionsGrid->setContentsMargins(0, 0, 0, 0);
    _actionsGrid->setSpacing(actionSpacing);
    // The order of this table is relied on elsewhere: setProduct pairs the buttons with its labels
    // by index, treats the first three as outlined, and enables or disables 0 (image) and 1
    // (video). A change of order here has to be made there too. The last column points to the
    // member of Actions that the button calls.
    const struct
    {
        const char16_t *name;
        const char16_t *icon;
        bool outlined;
        std::function<void()> Actions::*action;
    } buttons[] = {
        { u"merchantProductUploadImage", u"add_photo_alternate", true, &Actions::uploadImage },
        { u"merchantProductUploadVideo", u"video_library", true, &Actions::uploadVideo },
        { u"merchantProductEdit", u"edit", true, &Actions::edit },
        { u"merchantProductAddVariant", u"add", false, &Actions::addVariant },
    };
    for (const auto &spec : buttons) {
        auto *button = new ActionButton(_actionsBox);
        button->setObjectName(QString::fromUtf16(spec.name));
        if (spec.outlined)
            button->setProperty("buttonStyle", u"outlined"_s);
        button->setMinimumHeight(actionHeight);
        // With Ignored, the length of a translated label plays no part in the width, so equal
        // column stretches give equal buttons.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
        // Only the name is stored here; setProduct draws the icon from it, in the colours of the
        // palette current at that time.
        button->setProperty("iconName", QString::fromUtf16(spec.icon));
        const auto action = spec.action;
        // The member pointer is captured, not the callback, so the click runs whatever setProduct
        // stored last and does nothing when that is empty.
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (_actions.*action)
                (_actions.*action)();
        });
        _buttons.append(button);
    }
    column->addWidget(_actionsBox);
    // Until now the buttons are only listed in _buttons; this call puts them into the grid for the
    // first time.
    _arrangeActions(width());

    // Thumbnails and variants.
    _strip = new QScrollArea(content);
    _strip->setObjectName(u"merchantProductStrip"_s);
    _strip->setFrameShape(QFrame::NoFrame);
    _strip->setWidgetResizable(true);
    _strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Room for the scroll bar is kept even when it isn't shown, so it never covers the thumbnails
    // and the card's height doesn't depend on it. With a bar 14 px high this is 72 + 14 + 2 = 88
    // px.
    _strip->setFixedHeight(thumbnailSize + _strip->horizontalScrollBar()->sizeHint().height() + 2);
    auto *stripContent = new QWidget;
    _stripLayout = new QHBoxLayout(stripContent);
    _stripLayout->setContentsMargins(0, 0, 0, 0);
    _stripLayout->setSpacing(appspacing::sm);
    // setWidget turns the content's background fill on, so the fill has to be turned off after
    // this call.
    _strip->setWidget(stripContent);
    // The scroll area fills what it is given; the strip shows the card behind it.
    stripContent->setAutoFillBackground(false);
    _strip->viewport()->setAutoFillBackground(false);
    column->addWidget(_strip);

    _variants = new QWidget(content);
    _variantsLayout = new QVBoxLayout(_variants);
    _variantsLayout->setContentsMargins(0, 0, 0, 0);
    _variantsLayout->setSpacing(appspacing::sm);
    column->addWidget(_variants);

    auto *card = new AppCard(content, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

// Refills the whole card for `row` and may be called again at any time. Callbacks are replaced
// before the rows and tiles are rebuilt; those handlers read _actions through `this`, so they need
// no copy.
void MerchantProductCard::setProduct(const MerchantProductRow &row, const AppLocalizations &texts,
                                     Actions actions)
{
    _actions = std::move(actions);
    const ProductDetail &product = row.product;
    const QString language = texts.locale();

    // Exactly one of the two is visible. Without a cover the address isn't touched, so the hidden
    // image may still hold an earlier product's picture.
    _cover->setVisible(!product.coverImage.isEmpty());
    _coverTile->setVisible(product.coverImage.isEmpty());
    if (!product.coverImage.isEmpty())
        _cover->setUrl(product.coverImage);

    // Products without fabric details yield an empty code here, which hides the swatch just as a
    // type other than fabric does.
    const QString colorCode = product.fabricDetails ? product.fabricDetails->colorCode : QString();
    const bool showSwatch = product.productType == u"fabric"_s && !colorCode.isEmpty();
    _swatch->setVisible(showSwatch);
    if (showSwatch)
        _swatch->setColorCode(colorCode);
    _name->setText(product.localizedTitle(language));
    // Every price in the product's own currency, as its orders and invoices show it.
    _price->setText(MoneyFormatter::format(product.basePriceMinor, product.currency, language));
    // Latin figures and names on a right-to-left page still start at the start edge.
    themedlabel::alignToStart(_name, layoutDirection());
    themedlabel::alignToStart(_price, layoutDirection());
    _fillPills(row, texts);

    // In the order of the constructor's button table; the loop below pairs them by index.
    const QStringList labels { texts.t(u"upload_image"_s), texts.t(u"upload_video"_s), texts.t(u"edit"_s),
                               texts.t(u"add_product_variant"_s) };
    const AppPalette &palette = AppPalette::current();
    for (int i = 0; i < _buttons.size(); ++i) {
        QPushButton *button = _buttons.at(i);
        button->setText(labels.at(i));
        button->setToolTip(labels.at(i));
        // Must agree with the `outlined` column of the table: the first three stand on a light
        // ground and take the gold icon, the filled one takes the colour meant for use on the
        // accent.
        const bool outlined = i < 3;
        button->setIcon(appicons::icon(button->property("iconName").toString(),
                                       outlined ? palette.gold : palette.onAccent));
    }
    // Uploads count toward the limit as well, failed ones included until they are removed. With 6
    // stored images, 1 on its way and 1 failed the count is 8, though the images pill, which
    // counts stored ones only, says 6.
    const int imageCount = int(product.images.size() + row.uploads.size());
    _buttons.at(0)->setEnabled(imageCount < maxImages);
    _buttons.at(1)->setEnabled(!row.videoUploading);

    _fillStrip(row, texts);
    _fillVariants(product, texts);
    _arrangeActions(width());
}

void MerchantProductCard::_fillPills(const MerchantProductRow &row, const AppLocalizations &texts)
{
    const ProductDetail &product = row.product;
    // The pills are made anew each time, because the type and video pills come and go with the
    // product.
    clearLayout(_pillsLayout);
    const QString type = typeLabel(product.productType);
    if (!type.isEmpty())
        _pillsLayout->addWidget(pill(u"merchantProductTypePill"_s, type, Tone::accent, _pills));
    _pillsLayout->addWidget(pill(u"merchantProductStockPill"_s,
                                 texts.t(product.inStock ? u"in_stock"_s : u"out_of_stock"_s),
                                 product.inStock ? Tone::success : Tone::danger, _pills));
    // The start value is a qint64, which makes std::accumulate add in 64 bits. Variants with 5, 0
    // and 12 in stock give 17; no variants give 0.
    const qint64 stock
        = std::accumulate(product.variants.cbegin(), product.variants.cend(), qint64(0),
                          [](qint64 sum, const ProductVariantModel &v) { return sum + v.stockOnHand; });
    const auto counted = [&](const QString &key, qint64 count) {
        return texts.t(key).replace(u"@count"_s, QString::number(count));
    };
    _pillsLayout->addWidget(pill(u"merchantProductVariantsPill"_s,
                                 countText(texts, u"variants_count"_s, product.variants.size()), Tone::accent,
                                 _pills));
    _pillsLayout->addWidget(
        pill(u"merchantProductStockTotalPill"_s, counted(u"stock_total"_s, stock), Tone::accent, _pills));
    _pillsLayout->addWidget(pill(u"merchantProductImagesPill"_s,
                                 counted(u"image_count_of_limit"_s, product.images.size()), Tone::accent,
                                 _pills));
    if (!product.promoVideo.isEmpty())
        _pillsLayout->addWidget(
            pill(u"merchantProductVideoPill"_s, texts.t(u"video_ready"_s), Tone::success, _pills));
}

void MerchantProductCard::_fillStrip(const MerchantProductRow &row, const AppLocalizations &texts)
{
    const ProductDetail &product = row.product;
    // Stored images come first, then the uploads, each in the order of its list.
    clearLayout(_stripLayout);
    QWidget *strip = _strip->widget();
    for (const ProductImageModel &image : product.images) {
        // An image without an address still gets a blank tile, so the strip has as many thumbnails
        // as the product has images.
        if (image.image.isEmpty()) {
            _stripLayout->addWidget(plainTile({}, thumbnailSize, u"merchantProductThumbnail"_s, strip));
            continue;
        }
        auto *thumbnail = new NetworkImage(strip);
        thumbnail->setObjectName(u"merchantProductThumbnail"_s);
        thumbnail->setFit(NetworkImage::Fit::cover);
        thumbnail->setCornerRadius(12);
        thumbnail->setFixedSize(thumbnailSize, thumbnailSize);
        thumbnail->setPlaceholder(plainTile({}, thumbnailSize, u"merchantProductThumbnailLoading"_s));
        thumbnail->setFailureView(
            plainTile(u"broken_image"_s, thumbnailSize, u"merchantProductThumbnailFailed"_s));
        thumbnail->setUrl(image.image);
        _stripLayout->addWidget(thumbnail);
    }
    // Uploads on their way, and failed ones with a retry and a remove button.
    for (const PendingProductImage &upload : row.uploads) {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // An upload has two looks: a spinner with the file name as its tooltip, or, once failed, a
        // message over two small buttons.
        if (!upload.failed) {
            auto *spinner = new ProgressSpinner(24, content);
            spinner->setToolTip(upload.fileName);
            layout->addWidget(spinner, 0, Qt::AlignCenter);
        } else {
            auto *buttons = new QHBoxLayout;
            buttons->setSpacing(0);
            // Makes one tool button for this upload. The helper itself captures by reference and
            // is used only within this pass of the loop.
            const auto button = [&](const QString &name, const QString &icon, const QString &tip, Tone tone,
                                    std::function<void(int)> Actions::*action) {
                auto *made = new QToolButton(content);
                made->setObjectName(name);
                made->setAutoRaise(true);
                made->setFixedSize(32, 32);
                made->setToolTip(tip);
                // The file name is added because several failed uploads would otherwise have
                // buttons that read the same.
                made->setAccessibleName(tip + u' ' + upload.fileName);
                auto *glyph = new ToneIcon(icon, tone, 20, made);
                glyph->setGeometry(6, 6, 20, 20);
                // The id is copied, as `upload` belongs to the caller's row and may be gone when
                // the button is clicked.
                connect(made, &QToolButton::clicked, this, [this, action, id = upload.id] {
                    if (_actions.*action)
                        (_actions.*action)(id);
                });
                buttons->addWidget(made);
            };
            button(u"merchantProductRetryUpload"_s, u"refresh"_s, texts.t(u"retry"_s), Tone::accent,
                   &Actions::retryUpload);
            button(u"merchantProductRemoveUpload"_s, u"close"_s, texts.t(u"remove"_s), Tone::muted,
                   &Actions::removeUpload);
            QLabel *failed = themedlabel::create(TextRole::labelSmall, u"merchantProductUploadFailed"_s,
                                                 content, Tone::danger);
            failed->setText(texts.t(u"image_upload_failed"_s));
            failed->setAlignment(Qt::AlignCenter);
            layout->addWidget(failed);
            layout->addLayout(buttons);
        }
        auto *tile = new AppCard(content,
                                 { .padding = { 2, 2, 2, 2 },
                                   .radius = 12,
                                   .fill = upload.failed ? Tone::dangerTint : Tone::raised,
                                   .border = upload.failed ? Tone::danger : Tone::line },
                                 strip);
        tile->setObjectName(u"merchantProductPendingImage"_s);
        tile->setProperty("failed", upload.failed);
        tile->setFixedSize(thumbnailSize, thumbnailSize);
        _stripLayout->addWidget(tile);
    }
    // The stretch takes the spare width and keeps a few tiles together at the start edge. It is a
    // layout item too, so the next clearLayout removes it and it doesn't pile up.
    _stripLayout->addStretch(1);
    _strip->setVisible(!product.images.isEmpty() || !row.uploads.isEmpty());
}

void MerchantProductCard::_fillVariants(const ProductDetail &product, const AppLocalizations &texts)
{
    clearLayout(_variantsLayout);
    for (const ProductVariantModel &variant : product.variants) {
        // The row's handler holds its own copy of the variant, so a click still has the data after
        // the caller's product is gone. It passes the variant as it was when this row was built.
        _variantsLayout->addWidget(variantRow(variant, product.currency, texts, [this, variant] {
            if (_actions.editVariant)
                _actions.editVariant(variant);
        }));
    }
    _variants->setVisible(!product.variants.isEmpty());
}

int MerchantProductCard::heightForWidth(int width) const
{
    // The list asks for the height at a width before giving it: the actions take the
    // arrangement of that width first, so the height returned is the one they will need.
    const_cast<MerchantProductCard *>(this)->_arrangeActions(width);
    // The grid now has the rows it needs at `width`, and the base class takes the height from the
    // layout. If another width is given in the end, resizeEvent arranges the buttons again for
    // that one.
    return QWidget::heightForWidth(width);
}

void MerchantProductCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _arrangeActions(event->size().width());
}

// Sets the label size and the grid positions for a card `width` px wide. It is called often, so
// the grid is touched only when the form changes between one row and two.
void MerchantProductCard::_arrangeActions(int width)
{
    // The width the actions have: the card's less its padding on both sides.
    const int available = width - 2 * appspacing::lg;
    const bool oneRow = available >= wideActionsWidth;
    // One row has three gaps and two columns have one. With 600 px in one row a button gets (600 -
    // 36) / 4 = 141 px; with 300 px in two columns it gets (300 - 12) / 2 = 144 px.
    const int perButton = oneRow ? (available - 3 * actionSpacing) / 4 : (available - actionSpacing) / 2;
    // Narrow buttons take a smaller label.
    for (QPushButton *button : std::as_const(_buttons)) {
        QFont font = button->font();
        // The smaller label starts below 122 px per button: 122 leaves 74 and keeps 15 px, 121
        // leaves 73 and takes 13 px.
        font.setPixelSize(perButton - 24 - 24 < 74 ? 13 : 15);
        button->setFont(font);
    }
    // This return stands after the font loop because the label size can change while the form
    // stays the same. _arranged lets the first call through whatever _oneRow holds.
    if (_arranged && oneRow == _oneRow)
        return;
    _arranged = true;
    _oneRow = oneRow;
    // Every button leaves the grid before any is placed again, so none is listed in two cells.
    // removeWidget neither hides nor deletes it.
    for (QPushButton *button : std::as_const(_buttons))
        _actionsGrid->removeWidget(button);
    // In two columns, index 2 goes to row 1, column 0 and index 3 to row 1, column 1, so the
    // reading order stays that of the table.
    for (int i = 0; i < _buttons.size(); ++i) {
        if (oneRow)
            _actionsGrid->addWidget(_buttons.at(i), 0, i);
        else
            _actionsGrid->addWidget(_buttons.at(i), i / 2, i % 2);
    }
    // A grid remembers the stretch of columns that have become empty. Columns 2 and 3 are set back
    // to 0 in the two-column form, or they would keep taking half the width.
    for (int c = 0; c < 4; ++c)
        _actionsGrid->setColumnStretch(c, oneRow || c < 2 ? 1 : 0);
}
