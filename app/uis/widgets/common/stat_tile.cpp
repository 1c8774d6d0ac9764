/*
 * Builds a dashboard tile: an icon, a label and a value in a column inside a card. The two texts
 * go straight to their labels, while the accent, the tint and the choice of value colour are kept
 * in fields and pass through _restyle(), which sets the icon, the value and the card again from
 * them.
 */
#include "uis/widgets/common/stat_tile.h"

#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

StatTile::StatTile(const QString &icon, Tone accent, QWidget *parent)
    : QWidget(parent)
    , _accent(accent)
{
    setObjectName(u"statTile"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);
    _icon = new ToneIcon(icon, accent, 22, content);
    column->addWidget(_icon, 0, Qt::AlignLeading);
    _label = themedlabel::create(TextRole::bodySmall, u"statTileLabel"_s, content, Tone::muted);
    column->addWidget(_label);
    _value = themedlabel::create(TextRole::titleLarge, u"statTileValue"_s, content, accent);
    QFont heavy = _value->font();
    heavy.setWeight(QFont::ExtraBold);
    _value->setFont(heavy);
    column->addWidget(_value);
    column->addStretch(1);
    for (QLabel *label : { _label, _value })
        themedlabel::alignToStart(label, layoutDirection());

    _card = new AppCard(content, AppCard::Options { .padding = QMargins(16, 16, 16, 16), .radius = 20 });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
    // Needs the icon, the value and the card, so it comes after all three are made.
    _restyle();
}

void StatTile::setLabel(const QString &label)
{
    _label->setText(label);
}

void StatTile::setValue(const QString &value)
{
    _value->setText(value);
}

void StatTile::setAccent(Tone accent)
{
    if (accent == _accent)
        return;
    _accent = accent;
    _restyle();
}

void StatTile::setTint(qreal opacity)
{
    _tint = opacity;
    _restyle();
}

void StatTile::setValueInText(bool inText)
{
    _valueInText = inText;
    _restyle();
}

QString StatTile::label() const
{
    return _label->text();
}

QString StatTile::value() const
{
    return _value->text();
}

void StatTile::_restyle()
{
    _icon->setTone(_accent);
    themedlabel::setTone(_value, _valueInText ? Tone::text : _accent);
    // A tint of 0.08 fills the card with the accent at 8 % and draws an accent border at 18 %; 0
    // or less gives the plain surface and line tones.
    if (_tint > 0) {
        _card->setFill(_accent, _tint);
        _card->setBorder(_accent, 0.18);
    } else {
        _card->setFill(Tone::surface);
        _card->setBorder(Tone::line);
    }
}

void StatTile::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        // alignToStart() sets an absolute side, which does not flip with the layout by itself, so
        // it is worked out again here.
        for (QLabel *label : { _label, _value })
            themedlabel::alignToStart(label, layoutDirection());
    }
    QWidget::changeEvent(event);
}
