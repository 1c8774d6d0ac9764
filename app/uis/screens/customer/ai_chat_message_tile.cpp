/*
 * Shows one chat entry as an avatar beside a speech bubble, with a strip of product cards that can
 * be faded in below. The constructor makes the widgets of both speakers, and setMessage() shows
 * those that fit the entry. A tile can be bound again: setMessage() compares the new entry with
 * the stored one, closes the strip for a different entry and rebuilds the cards when the entry or
 * the language changed. A click on the toggle flips _productsShown and runs _fadeCarousel(), which
 * animates the opacity of the card container. The bubble's width follows the tile's through
 * resizeEvent().
 */
#include "uis/screens/customer/ai_chat_message_tile.h"

#include "toolkit/server_text.h"
#include "toolkit/tap_widget.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/product/product_card.h"
#include "utils/localization/app_localizations.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int avatarSize = 36;
constexpr int bubbleRadius = 20;
constexpr int speakerCorner = 4;
constexpr int productIndent = 48;
constexpr int carouselHeight = 250;
// Three cards need 3 * 155 + 2 * 12 = 489 pixels; in a narrower strip the horizontal scroll bar
// appears.
constexpr int cardWidth = 155;
constexpr int cardGap = 12;
constexpr int fadeMs = 250;
constexpr qreal bubbleShare = 0.78;

// A round avatar: an icon of the icon font on a filled circle.
class Avatar : public QWidget
{
public:
    Avatar(const QString &icon, Tone fill, Tone ink, QWidget *parent)
        : QWidget(parent)
        , _icon(icon)
        , _fill(fill)
        , _ink(ink)
    {
        setFixedSize(avatarSize, avatarSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(_fill));
        painter.drawEllipse(rect());
        const int glyph = 20;
        // Centres the glyph: (36 - 20) / 2 leaves 8 pixels on each side.
        painter.drawPixmap((width() - glyph) / 2, (height() - glyph) / 2,
                           appicons::pixmap(_icon, toneColor(_ink), glyph, devicePixelRatioF()));
    }

private:
    QString _icon;
    Tone _fill;
    Tone _ink;
};

// A speech bubble: rounded on every corner but the one beside the speaker's avatar.
class Bubble : public QWidget
{
public:
    Bubble(bool user, QWidget *parent)
        : QWidget(parent)
        , _user(user)
    {
        setObjectName(u"aiChatBubble"_s);
        auto *layout = new QHBoxLayout(this);
        // The side margins add up to the 28 pixels that resizeEvent() takes off the label's width,
        // so the two must change together.
        layout->setContentsMargins(14, 10, 14, 10);
        layout->setSpacing(appspacing::sm);
    }

    // Changes the shape and fill of the bubble alone; the tile sets the text's tone itself.
    void setUser(bool user)
    {
        _user = user;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1 pixel outline, which is centred on the path, inside the
        // widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal r = bubbleRadius;
        // The user's avatar stands at the right and the assistant's at the left, so the small
        // radius goes to the bottom corner on that side: 4 instead of 20.
        const qreal bottomRight = _user ? speakerCorner : r;
        const qreal bottomLeft = _user ? r : speakerCorner;
        QPainterPath path;
        // The outline runs clockwise from the end of the top left corner. arcTo() counts angles
        // counter-clockwise from three o'clock, so each corner sweeps -90 degrees: the top right
        // one goes from 90 to 0.
        path.moveTo(box.left() + r, box.top());
        path.lineTo(box.right() - r, box.top());
        path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right(), box.bottom() - bottomRight);
        path.arcTo(QRectF(box.right() - 2 * bottomRight, box.bottom() - 2 * bottomRight, 2 * bottomRight,
                          2 * bottomRight),
                   0, -90);
        path.lineTo(box.left() + bottomLeft, box.bottom());
        path.arcTo(QRectF(box.left(), box.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270,
                   -90);
        path.lineTo(box.left(), box.top() + r);
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        path.closeSubpath();
        painter.setPen(_user ? QPen(Qt::NoPen) : QPen(toneColor(Tone::line), 1));
        painter.setBrush(toneColor(_user ? Tone::accent : Tone::raised));
        painter.drawPath(path);
    }

private:
    bool _user = false;
};

// An empty widget that takes the spare width of the row and so pushes the bubble against its
// speaker's avatar. It is a widget and not a layout stretch so that setMessage() can hide it.
QWidget *expandingGap(QWidget *parent)
{
    auto *gap = new QWidget(parent);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    return gap;
}

} // namespace

QWidget *AIChatMessageTile::makeAssistantAvatar(QWidget *parent)
{
    auto *avatar = new Avatar(u"smart_toy"_s, Tone::warmTint, Tone::accent, parent);
    avatar->setObjectName(u"aiChatAssistantAvatar"_s);
    return avatar;
}

// Returns a plain QWidget because Bubble is local to this file. Its layout is already set, so a
// caller can add content through layout().
QWidget *AIChatMessageTile::makeAssistantBubble(QWidget *parent)
{
    return new Bubble(false, parent);
}

AIChatMessageTile::AIChatMessageTile(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"aiChatMessageTile"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);

    // The speakers keep their sides in every language.
    auto *row = new QWidget(this);
    row->setLayoutDirection(Qt::LeftToRight);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(appspacing::md);
    _assistantAvatar = makeAssistantAvatar(row);
    _leadingGap = expandingGap(row);
    _bubble = new Bubble(false, row);
    _bubble->setMinimumWidth(56);
    _text = new servertext::CappedLabel(_bubble);
    _text->setObjectName(u"aiChatBubbleText"_s);
    _text->setWordWrap(true);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont semiBold = AppTheme::textStyle(TextRole::bodyLarge).font;
    semiBold.setWeight(QFont::DemiBold);
    _text->setFont(semiBold);
    _bubble->layout()->addWidget(_text);
    _trailingGap = expandingGap(row);
    _userAvatar = new Avatar(u"person"_s, Tone::accent, Tone::onAccent, row);
    _userAvatar->setObjectName(u"aiChatUserAvatar"_s);
    // Bottom alignment puts the avatar beside the bubble's small corner, also when a long text
    // makes the bubble tall.
    rowLayout->addWidget(_assistantAvatar, 0, Qt::AlignBottom);
    rowLayout->addWidget(_leadingGap);
    rowLayout->addWidget(_bubble, 0);
    rowLayout->addWidget(_trailingGap);
    rowLayout->addWidget(_userAvatar, 0, Qt::AlignBottom);
    column->addWidget(row);

    // The suggested products, under the assistant's bubble.
    auto *products = new QWidget(this);
    products->setLayoutDirection(Qt::LeftToRight);
    auto *productsLayout = new QVBoxLayout(products);
    productsLayout->setContentsMargins(productIndent, 0, 0, 0);
    productsLayout->setSpacing(appspacing::sm);

    _toggle = new TapWidget(products);
    _toggle->setObjectName(u"aiChatProductsToggle"_s);
    _toggle->setVeilRadius(appspacing::sm);
    auto *toggleRow = new QHBoxLayout(_toggle);
    toggleRow->setContentsMargins(appspacing::xs, appspacing::xs, appspacing::sm, appspacing::xs);
    toggleRow->setSpacing(appspacing::xs);
    _arrow = new ToneIcon(u"keyboard_arrow_down"_s, Tone::accent, 20, _toggle);
    _toggleText
        = themedlabel::create(TextRole::labelLarge, u"aiChatProductsToggleText"_s, _toggle, Tone::accent);
    _toggleText->setWordWrap(false);
    // Without this the label would take the mouse events meant for the toggle around it.
    _toggleText->setAttribute(Qt::WA_TransparentForMouseEvents);
    toggleRow->addWidget(_arrow);
    toggleRow->addWidget(_toggleText);
    connect(_toggle, &TapWidget::clicked, this, [this] { _toggleProducts(); });
    // Under the assistant's bubble, on its side, in every language.
    productsLayout->addWidget(_toggle, 0, Qt::AlignLeft | Qt::AlignAbsolute);

    _carousel = new QScrollArea(products);
    _carousel->setObjectName(u"aiChatProductCarousel"_s);
    _carousel->setFixedHeight(carouselHeight);
    _carousel->setFrameShape(QFrame::NoFrame);
    _carousel->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _carousel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card container fills the viewport but does not shrink below its minimum size, which is
    // what makes a long row scroll.
    _carousel->setWidgetResizable(true);
    _cards = new QWidget;
    _cardRow = new QHBoxLayout(_cards);
    _cardRow->setContentsMargins(0, 0, 0, 0);
    _cardRow->setSpacing(cardGap);
    // The stretch stays last and keeps a few cards together at the left; _buildProductCarousel()
    // inserts the cards before it.
    _cardRow->addStretch(1);
    // The scroll area takes ownership of the container, made above without a parent. The layout
    // has to be in place before this call for the contents to show.
    _carousel->setWidget(_cards);
    // The fade is the cards' own: with an opacity effect on the scroll area (or on any
    // widget holding it) the window never shows the cards, though a grab of the tile does,
    // until each card is repainted by itself (under the mouse).
    _fade = new QGraphicsOpacityEffect(_cards);
    _fade->setOpacity(0.0);
    _cards->setGraphicsEffect(_fade);
    _carousel->hide();
    productsLayout->addWidget(_carousel);
    column->addWidget(products);
}

// Compares content, not identity: two entries with equal text, speaker and products count as the
// same one.
bool AIChatMessageTile::_sameEntry(const AIChatMessage &a, const AIChatMessage &b)
{
    return a.message == b.message && a.isUser == b.isUser && a.products == b.products;
}

// Binds the tile to an entry. Binding an equal entry again leaves the strip open or closed as it
// was, while a different one starts closed.
void AIChatMessageTile::setMessage(const AIChatMessage &message, const QString &languageCode, bool rtl,
                                   ProductAction onProduct, const AppLocalizations &texts)
{
    // Compared before _message is overwritten. _bound keeps a new tile's empty _message from
    // passing for an earlier entry.
    const bool sameEntry = _bound && _sameEntry(_message, message);
    const bool sameLanguage = _language == languageCode;
    _message = message;
    _bound = true;
    _language = languageCode;
    _rtl = rtl;
    _onProduct = std::move(onProduct);

    const bool user = message.isUser;
    // Hidden widgets take no room in the layout, so showing one avatar and the gap on the opposite
    // side moves the bubble to its speaker's side.
    _assistantAvatar->setVisible(!user);
    _trailingGap->setVisible(!user);
    _leadingGap->setVisible(user);
    _userAvatar->setVisible(user);
    static_cast<Bubble *>(_bubble)->setUser(user);
    themedlabel::setTone(_text, user ? Tone::onAccent : Tone::text);
    // A photo sent alone leaves an empty bubble: the photo itself is not kept.
    servertext::setFull(_text, message.message);
    // The conversation runs in the assistant's language, whatever a message's first letter.
    _text->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    _text->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);

    const QList<ProductSummary> products = message.products.value_or(QList<ProductSummary>());
    // The parent holds both the toggle and the strip, so an entry without products, or with an
    // empty list, shows neither.
    _toggle->parentWidget()->setVisible(!products.isEmpty());
    // Both texts are kept because a later toggle has no localizations at hand. With three products
    // "@count" becomes "3".
    _showText = texts.t(u"show_products"_s).replace(u"@count"_s, QString::number(products.size()));
    _hideText = texts.t(u"hide_products"_s);
    if (!sameEntry) {
        _productsShown = false;
        if (_fading)
            _fading->stop();
        // A stopped animation leaves the opacity where it was, perhaps halfway, so it is set back
        // here for the next fade-in.
        _fade->setOpacity(0.0);
        _carousel->hide();
    }
    if (!sameEntry || !sameLanguage)
        _buildProductCarousel();
    _showToggle(texts);
    // Applies the width limits once control is back in the event loop, even if the tile's own size
    // does not change. With the tile as context the call is dropped if the tile is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { resizeEvent(nullptr); });
}

QList<ProductCard *> AIChatMessageTile::productCards() const
{
    // Children are listed in the order they were created, which is also their order in the strip.
    return _cards->findChildren<ProductCard *>(Qt::FindDirectChildrenOnly);
}

void AIChatMessageTile::resizeEvent(QResizeEvent *event)
{
    // The call from setMessage() passes null, which the base class must not receive.
    if (event)
        QWidget::resizeEvent(event);
    // Room for the avatar beside the bubble; long answers wrap within it.
    const int room = qMax(80, int(width() * bubbleShare) - avatarSize);
    // A tile 400 wide gives 312 - 36 = 276 for the bubble and 248 for the text. At 100 wide the
    // result would be 42, so the floor of 80 applies.
    _bubble->setMaximumWidth(room);
    _text->setMaximumWidth(room - 28);
}

void AIChatMessageTile::_toggleProducts()
{
    _productsShown = !_productsShown;
    _fadeCarousel(_productsShown);
    _arrow->setName(_productsShown ? u"keyboard_arrow_up"_s : u"keyboard_arrow_down"_s);
    _toggleText->setText(_productsShown ? _hideText : _showText);
    _toggle->setAccessibleName(_toggleText->text());
}

// Brings the arrow and text in line with _productsShown without starting a fade, as needed after
// binding.
void AIChatMessageTile::_showToggle(const AppLocalizations &)
{
    _arrow->setName(_productsShown ? u"keyboard_arrow_up"_s : u"keyboard_arrow_down"_s);
    _toggleText->setText(_productsShown ? _hideText : _showText);
    _toggle->setAccessibleName(_toggleText->text());
}

void AIChatMessageTile::_buildProductCarousel()
{
    // The list is complete before the loop starts, so deleting the cards does not disturb it. A
    // deleted card also leaves the layout.
    for (ProductCard *card : productCards())
        delete card;
    const QList<ProductSummary> products = _message.products.value_or(QList<ProductSummary>());
    int index = 0;
    for (const ProductSummary &product : products) {
        auto *card = new ProductCard(_cards);
        card->setFixedWidth(cardWidth);
        // The tiles run from the bubble's side; each reads in the interface's direction.
        card->setLayoutDirection(_rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // Stays empty for a product without a slug. Otherwise it holds its own copy of the product
        // and reads _onProduct at the click, so cards kept through a new binding use the latest
        // action.
        std::function<void()> open;
        // A product the server names without its slug has no page to open.
        if (!product.slug.trimmed().isEmpty())
            open = [this, product] {
                if (_onProduct)
                    _onProduct(product);
            };
        card->setProduct(product, _language, std::move(open));
        // The growing index keeps the server's order and the stretch at the end: two cards take
        // places 0 and 1, the stretch place 2.
        _cardRow->insertWidget(index++, card);
    }
}

// Fades from the present opacity, so a click in mid-fade turns round without a jump: stopped at
// 0.4, a fade-in runs from 0.4 to 1.0. Stopping an animation early does not emit finished(), so an
// interrupted fade-out does not hide the strip that is being shown again.
void AIChatMessageTile::_fadeCarousel(bool in)
{
    if (_fading)
        _fading->stop();
    auto *animation = new QPropertyAnimation(_fade, "opacity", this);
    animation->setDuration(fadeMs);
    animation->setStartValue(_fade->opacity());
    animation->setEndValue(in ? 1.0 : 0.0);
    // The strip must be visible before a fade-in can be seen, and must stay visible until a
    // fade-out has ended.
    if (in)
        _carousel->show();
    else
        connect(animation, &QPropertyAnimation::finished, _carousel, &QWidget::hide);
    _fading = animation;
    // The animation deletes itself when it ends or is stopped. _fading is a QPointer and then
    // turns null, so the checks before stop() do not meet a dangling pointer.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
