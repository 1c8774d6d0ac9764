/*
 * Lays cards out in one sideways-scrolling row, and keeps the focused card in sight. Cards arrive
 * either as a complete list through setCards() or by count through _resize(); both keep _cards in
 * the same order as the layout, ahead of a trailing stretch. The strip owns its cards and deletes
 * those it drops.
 */
#include "uis/widgets/common/card_strip.h"

#include "toolkit/focus_order.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

CardStrip::CardStrip(QWidget *parent)
    : QScrollArea(parent)
    , _row(new QWidget)
    , _layout(new QHBoxLayout(_row))
{
    setObjectName(u"cardStrip"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _row->setAutoFillBackground(false);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(16);
    // Stays last, as cards are inserted by index before it; it takes the spare width, so a few
    // cards gather at the start.
    _layout->addStretch(1);
    setWidget(_row);
    viewport()->setAutoFillBackground(false);
    viewport()->installEventFilter(this);
    // A card reached with Tab, from inside the strip or from before it, comes into sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && _row->isAncestorOf(now))
            ensureWidgetVisible(now, 16, 0);
    });
}

void CardStrip::setSpacing(int spacing)
{
    _layout->setSpacing(spacing);
}

void CardStrip::setContentMargins(const QMargins &margins)
{
    _layout->setContentsMargins(margins);
}

void CardStrip::setCards(const QList<QWidget *> &cards)
{
    for (QWidget *card : std::as_const(_cards)) {
        if (!cards.contains(card)) {
            // deleteLater() waits for the event loop, so the card is hidden at once.
            card->hide();
            card->deleteLater();
        }
        // Kept cards leave the layout too, so the inserts below can follow the new order from
        // index 0.
        _layout->removeWidget(card);
    }
    _cards = cards;
    for (int i = 0; i < _cards.size(); ++i) {
        _cards[i]->setParent(_row);
        _layout->insertWidget(i, _cards[i], 0);
        _cards[i]->show();
    }
    _placeInTabOrder();
}

// Drops cards from the end or makes new ones until there are count of them, which must not be
// negative; the rest stay untouched. Going from 3 to 5 calls make twice and returns true, from 3
// to 2 returns false. The tab order is left to the caller.
bool CardStrip::_resize(int count, const std::function<QWidget *()> &make)
{
    while (_cards.size() > count) {
        QWidget *card = _cards.takeLast();
        _layout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    const bool adding = _cards.size() < count;
    while (_cards.size() < count) {
        QWidget *card = make();
        card->setParent(_row);
        _layout->insertWidget(int(_cards.size()), card, 0);
        // Taking a new parent hides a widget, so it has to be shown again.
        card->show();
        _cards.append(card);
    }
    return adding;
}

void CardStrip::_placeInTabOrder()
{
    focusorder::placeWhereItStands(this);
}

bool CardStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // Only a sideways strip here: a plain wheel turn moves it sideways.
        if (delta.x() == 0 && horizontalScrollBar()->maximum() > 0) {
            QScrollBar *bar = horizontalScrollBar();
            const int before = bar->value();
            // Turning down gives a negative delta, so it moves the bar forward. The bar clamps: at
            // 250 of 300, a turn of -120 stops at 300 and is consumed, and the next one changes
            // nothing and is passed on.
            bar->setValue(before - delta.y());
            // At either end the page below scrolls on.
            return bar->value() != before;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
