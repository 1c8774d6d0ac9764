#pragma once

#include "toolkit/design_tokens.h"

#include <QWidget>

class AppCard;
class QLabel;
class ToneIcon;

// A figure on a dashboard or a detail page: a card tinted with its accent at 8 % (or the
// plain card surface), holding the icon (22) in the accent, the label in small muted
// text and the value large and extra bold in the accent. The accent is a tone, so the
// tile follows a change of look by itself; rebuild() sets only the label and value.
// Parts "statTileLabel", "statTileValue".
//
//   auto *balance = new StatTile(u"account_balance_wallet"_s, Tone::success, this);
//   ...rebuild(): balance->setLabel(t(u"available_balance"_s)); balance->setValue(money);
class StatTile : public QWidget
{
    Q_OBJECT

public:
    StatTile(const QString &icon, Tone accent, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);
    void setAccent(Tone accent);
    // The card's fill: the accent at `opacity` (0.08 unless set), or the plain surface at 0.
    void setTint(qreal opacity);
    // The value in the text colour instead of the accent.
    void setValueInText(bool inText);

    QString label() const;
    QString value() const;
    Tone accent() const { return _accent; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void _restyle();

    AppCard *_card = nullptr;
    ToneIcon *_icon = nullptr;
    QLabel *_label = nullptr;
    QLabel *_value = nullptr;
    Tone _accent;
    qreal _tint = 0.08;
    bool _valueInText = false;
};
