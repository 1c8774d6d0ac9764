#pragma once

#include <QList>
#include <QScrollArea>
#include <functional>
#include <type_traits>

class QHBoxLayout;

// A horizontal strip of cards that scrolls sideways: campaigns, categories, picture
// thumbnails, related products, the assistant's product suggestions. The cards keep
// their own width, 16 apart unless set; the wheel scrolls the strip sideways, and a card
// reached with Tab scrolls into sight. For the few cards such strips hold, a widget per
// record; setRecords reuses the cards already made and only binds them again.
//
//   _campaigns = new CardStrip(this);
//   _campaigns->setFixedHeight(168);
//   ...rebuild():
//   _campaigns->setRecords<CampaignCard>(campaigns, [this](CampaignCard &card, const CampaignModel &c) {
//       card.setCampaign(c);
//   });
class CardStrip : public QScrollArea
{
    Q_OBJECT

public:
    explicit CardStrip(QWidget *parent = nullptr);

    void setSpacing(int spacing);
    void setContentMargins(const QMargins &margins);

    // Cards made by the caller; the strip owns them and deletes the ones it had.
    void setCards(const QList<QWidget *> &cards);

    template<class Card, class Record, class Bind> void setRecords(const QList<Record> &records, Bind bind)
    {
        static_assert(std::is_base_of_v<QWidget, Card>, "cards are widgets");
        const bool added = _resize(int(records.size()), [] { return new Card; });
        for (qsizetype i = 0; i < records.size(); ++i)
            bind(*static_cast<Card *>(_cards.at(i)), records.at(i));
        // Once bound (a card takes the focus once it has an action).
        if (added)
            _placeInTabOrder();
    }

    int count() const { return int(_cards.size()); }
    QWidget *card(int index) const
    {
        return index >= 0 && index < _cards.size() ? _cards.at(index) : nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when no card was made.
    bool _resize(int count, const std::function<QWidget *()> &make);
    // Cards made after the page was built: Tab meets them where the strip stands.
    void _placeInTabOrder();

    QWidget *_row = nullptr;
    QHBoxLayout *_layout = nullptr;
    QList<QWidget *> _cards;
};
