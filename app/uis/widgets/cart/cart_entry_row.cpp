/*
 * Builds both forms of a cart row once, in the constructor, then lets bind() show one and fill it.
 * Since the same widget can change from a heading to a line and back, each bind sets the
 * visibility of both. _bindLine() stores the line's id and quantity, and the button handlers read
 * them at click time, so connections made once stay right after a rebind. The row never changes
 * its own quantity: it asks through the callbacks and shows a new number at the next bind.
 */
#include "uis/widgets/cart/cart_entry_row.h"

#include "toolkit/boxes.h"
#include "toolkit/network_image.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/product/fabric_color_swatch.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A rounded box in the warm tint with a gold icon: the stand-in for a missing picture.
class IconTile : public QWidget
{
public:
    IconTile(const QString &icon, int size, int iconSize, int radius, QWidget *parent)
        : QWidget(parent)
        , _radius(radius)
    {
        setFixedSize(size, size);
        boxes::column(this)->addWidget(new ToneIcon(icon, Tone::accent, iconSize, this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The tint is looked up at each paint, so a repaint is enough to follow a change of look.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(Tone::warmTint));
        painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }

private:
    int _radius;
};

// Comes without an icon: _bindLine() sets it, because it is drawn again when the look changes.
QToolButton *iconButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(36, 36);
    return button;
}

NetworkImage *coverPicture(int size, int radius, QWidget *parent)
{
    auto *picture = new NetworkImage(parent);
    picture->setFixedSize(size, size);
    picture->setCornerRadius(radius);
    picture->setFit(NetworkImage::Fit::cover);
    picture->setFailureView(new QWidget);
    return picture;
}

} // namespace

CartEntryRow::CartEntryRow(QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = boxes::column(this);
    _buildHeader(column);
    _card = new AppCard(_buildLine(), this);
    _card->setObjectName(u"cartLine"_s);
    column->addWidget(_card);

    // The callback is looked up at click time, so it may be set after construction, and without
    // one a click does nothing. It gets the wanted quantity, not a step: with 3 shown, minus asks
    // for 2. A second click before the next bind asks for 2 again, as _shownQuantity changes only
    // there.
    connect(_minus, &QToolButton::clicked, this, [this] {
        if (onQuantity)
            onQuantity(_lineId, _shownQuantity - 1);
    });
    connect(_plus, &QToolButton::clicked, this, [this] {
        if (onQuantity)
            onQuantity(_lineId, _shownQuantity + 1);
    });
    // The id is passed by value, so a rebind during the call does not change what the callback
    // holds.
    connect(_remove, &QToolButton::clicked, this, [this] {
        if (onRemove)
            onRemove(_lineId);
    });
}

void CartEntryRow::_buildHeader(QVBoxLayout *column)
{
    // The heading: 16 above it (after the previous group), 12 below.
    _header = new QWidget(this);
    _header->setObjectName(u"cartStoreHeader"_s);
    QHBoxLayout *headerRow = boxes::row(_header, appspacing::md);
    headerRow->setContentsMargins(0, 4, 0, 0);
    _logo = coverPicture(32, 8, _header);
    headerRow->addWidget(_logo);
    // Same size and radius as the logo: only one of the two is shown, and the name keeps its place
    // whichever it is.
    _logoTile = new IconTile(u"storefront"_s, 32, 18, 8, _header);
    headerRow->addWidget(_logoTile);
    _storeName = themedlabel::create(TextRole::titleMedium, u"cartStoreName"_s, _header, Tone::accent);
    _storeName->setFont(themedlabel::weighted(_storeName->font(), QFont::ExtraBold));
    headerRow->addWidget(_storeName, 1);
    column->addWidget(_header);
}

QWidget *CartEntryRow::_buildLine()
{
    auto *content = new QWidget;
    QHBoxLayout *row = boxes::row(content, appspacing::md);
    _picture = coverPicture(52, 10, content);
    row->addWidget(_picture);
    // Matches the picture's 52 pixels and radius of 10, so the texts start at the same place with
    // or without a picture.
    _pictureTile = new IconTile(u"inventory_2"_s, 52, 24, 10, content);
    row->addWidget(_pictureTile);

    QVBoxLayout *texts = boxes::column(appspacing::xs);
    QHBoxLayout *titleRow = boxes::row(appspacing::sm);
    _swatch = new FabricColorSwatch({}, 16, false, content);
    titleRow->addWidget(_swatch, 0, Qt::AlignVCenter);
    _title = themedlabel::create(TextRole::bodyLarge, u"cartLineTitle"_s, content, Tone::text);
    _title->setFont(themedlabel::weighted(_title->font(), QFont::Bold));
    titleRow->addWidget(_title, 1);
    texts->addLayout(titleRow);
    _lineTotal = themedlabel::create(TextRole::bodyMedium, u"cartLineTotal"_s, content, Tone::accent);
    texts->addWidget(_lineTotal);
    // The stretch hands the spare width to the texts, which keeps the buttons together at the end
    // of the card.
    row->addLayout(texts, 1);

    _minus = iconButton(u"cartLineMinus"_s, content);
    row->addWidget(_minus);
    _quantity = themedlabel::create(TextRole::titleSmall, u"cartLineQuantity"_s, content, Tone::text);
    _quantity->setWordWrap(false);
    _quantity->setAlignment(Qt::AlignCenter);
    row->addWidget(_quantity);
    _plus = iconButton(u"cartLinePlus"_s, content);
    row->addWidget(_plus);
    _remove = iconButton(u"cartLineRemove"_s, content);
    row->addWidget(_remove);
    return content;
}

void CartEntryRow::bind(const CartEntry &entry, const Context &context)
{
    // The optional alone decides the kind of row; for a line, the entry's store name and logo are
    // not read.
    const bool isLine = entry.line.has_value();
    _header->setVisible(!isLine);
    _card->setVisible(isLine);
    if (isLine)
        _bindLine(*entry.line, context);
    else
        _bindHeader(entry, context);
}

void CartEntryRow::_bindHeader(const CartEntry &entry, const Context &context)
{
    const bool hasLogo = !entry.storeLogo.isEmpty();
    _logo->setVisible(hasLogo);
    _logoTile->setVisible(!hasLogo);
    // Without a logo the hidden picture keeps its earlier address, until a bind with a logo
    // replaces it.
    if (hasLogo)
        _logo->setUrl(entry.storeLogo);
    _storeName->setText(entry.storeName.isEmpty() ? context.storeFallback : entry.storeName);
    // Repeated at each bind, so the alignment follows the direction the row has now.
    themedlabel::alignToStart(_storeName, layoutDirection());
}

void CartEntryRow::_bindLine(const CartItemModel &line, const Context &context)
{
    // These two are what the button handlers send, so they must be set at every bind, or a reused
    // row would ask for its previous line.
    _lineId = line.id;
    _shownQuantity = line.quantity;
    const bool hasPicture = !line.coverImage.isEmpty();
    _picture->setVisible(hasPicture);
    _pictureTile->setVisible(!hasPicture);
    if (hasPicture)
        _picture->setUrl(line.coverImage);
    const bool fabric = line.productType == u"fabric"_s;
    // The dot needs all three: a fabric, a colour code, and one that is not empty. The code may be
    // absent, so it is tested before it is read.
    const bool dot = fabric && line.colorCode && !line.colorCode->isEmpty();
    _swatch->setVisible(dot);
    if (dot)
        _swatch->setColorCode(*line.colorCode);
    _title->setText(line.localizedTitle(context.language));
    themedlabel::alignToStart(_title, layoutDirection());
    _lineTotal->setText(MoneyFormatter::format(line.lineTotalMinor, line.currency, context.language));
    themedlabel::alignToStart(_lineTotal, layoutDirection());
    // A fabric puts its number into the pattern: quantity 3 with "@count m" gives "3 m". The
    // pattern is copied first because replace() changes the string in place and the context is
    // const.
    _quantity->setText(
        fabric ? QString(context.metersPattern).replace(u"@count"_s, QString::number(line.quantity))
               : QString::number(line.quantity));

    // The icons follow the look; drawn again only when it changed.
    if (!_iconsDark || *_iconsDark != context.dark) {
        // Empty until the first bind, so that one draws the icons whichever look it finds.
        _iconsDark = context.dark;
        _minus->setIcon(appicons::icon(u"remove_circle_outline"_s, Tone::accent));
        _plus->setIcon(appicons::icon(u"add_circle_outline"_s, Tone::accent));
        _remove->setIcon(appicons::icon(u"delete_outline"_s, Tone::danger));
    }
    // The icon-only buttons, named for a screen reader.
    const AppLocalizations texts(context.language);
    // Set at each bind because the language comes with the context and can differ from the last
    // one.
    _minus->setToolTip(texts.t(u"decrease_quantity"_s));
    _plus->setToolTip(texts.t(u"increase_quantity"_s));
    _remove->setToolTip(texts.t(u"remove"_s));
    // While a change of the cart runs, nothing is asked twice.
    _minus->setEnabled(!context.busy && line.quantity > 1);
    // At quantity 1 minus is off, and remove is the way to take the line out. Plus has no upper
    // limit here.
    _plus->setEnabled(!context.busy);
    _remove->setEnabled(!context.busy);
}
