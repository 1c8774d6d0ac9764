#pragma once

#include "classes/models/ai/ai_chat_message.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class AppLocalizations;
class ProductCard;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QScrollArea;
class TapWidget;
class ToneIcon;

// One entry of the shopping-assistant conversation. The row reads left to right in every
// language: the customer's bubble (gold) at its end with their avatar after it, the
// assistant's (neutral) at its start after the robot's avatar; the text inside follows
// the interface's direction. An answer with suggested products has a toggle under it
// ("Show suggested products (3)" / "Hide suggested products") that fades a carousel of
// product tiles in and out; a tile opens its product, except a product without a slug,
// which is shown without a link. The products start hidden, and stay as the customer
// left them while the entry is bound to the same message again.
// Parts: "aiChatMessageTile", "aiChatBubble", "aiChatBubbleText", "aiChatUserAvatar",
// "aiChatAssistantAvatar", "aiChatProductsToggle", "aiChatProductsToggleText",
// "aiChatProductCarousel" (holding "productCard" tiles).
class AIChatMessageTile : public QWidget
{
    Q_OBJECT

public:
    using ProductAction = std::function<void(const ProductSummary &)>;

    explicit AIChatMessageTile(QWidget *parent = nullptr);

    void setMessage(const AIChatMessage &message, const QString &languageCode, bool rtl,
                    ProductAction onProduct, const AppLocalizations &texts);

    // The assistant's round avatar and an empty assistant bubble (the thinking row).
    static QWidget *makeAssistantAvatar(QWidget *parent);
    static QWidget *makeAssistantBubble(QWidget *parent);

    bool productsShown() const { return _productsShown; }
    // The tiles of the carousel, in order.
    QList<ProductCard *> productCards() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _toggleProducts();
    void _showToggle(const AppLocalizations &texts);
    void _buildProductCarousel();
    void _fadeCarousel(bool in);
    static bool _sameEntry(const AIChatMessage &a, const AIChatMessage &b);

    AIChatMessage _message;
    bool _bound = false;
    bool _productsShown = false;
    QString _language;
    bool _rtl = false;
    ProductAction _onProduct;
    QString _showText;
    QString _hideText;

    QWidget *_assistantAvatar = nullptr;
    QWidget *_userAvatar = nullptr;
    QWidget *_leadingGap = nullptr;
    QWidget *_trailingGap = nullptr;
    QWidget *_bubble = nullptr;
    QLabel *_text = nullptr;
    TapWidget *_toggle = nullptr;
    ToneIcon *_arrow = nullptr;
    QLabel *_toggleText = nullptr;
    QScrollArea *_carousel = nullptr;
    QWidget *_cards = nullptr;
    QHBoxLayout *_cardRow = nullptr;
    QGraphicsOpacityEffect *_fade = nullptr;
    QPointer<QPropertyAnimation> _fading;
};
