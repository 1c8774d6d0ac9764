/*
 * Stacks two themed labels, a figure over its caption, inside a tinted card that fills the widget.
 * The labels themselves hold the texts: the setters write to them and the getters read them back,
 * with no second copy to keep in step. Alignment is set once at construction and again when the
 * layout direction changes.
 */
#include "uis/widgets/common/count_tile.h"

#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CountTile::CountTile(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::xs);
    _value = themedlabel::create(TextRole::headlineSmall, objectName + u"Value"_s, content, Tone::accent);
    // Start from the font the label got for its role and change the weight alone, so family and
    // size stay the role's.
    QFont font = _value->font();
    font.setWeight(QFont::ExtraBold);
    _value->setFont(font);
    _label = themedlabel::create(TextRole::bodySmall, objectName + u"Label"_s, content, Tone::muted);
    column->addWidget(_value);
    column->addWidget(_label);

    auto *card = new AppCard(content,
                             { .padding = QMargins(16, 14, 16, 14),
                               .radius = 18,
                               .fill = Tone::accent,
                               .fillOpacity = 0.08,
                               .border = Tone::accent,
                               .borderOpacity = 0.16 },
                             this);
    card->setObjectName(objectName + u"Card"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // Both labels must exist by now; later changes of direction come through changeEvent().
    _align();
}

void CountTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        _align();
}

// A figure is neutral text: it stands at the start edge with its label, in either direction.
void CountTile::_align()
{
    // The direction is passed along because the start edge is the left one in a left-to-right
    // layout and the right one otherwise.
    themedlabel::alignToStart(_value, layoutDirection());
    themedlabel::alignToStart(_label, layoutDirection());
}

void CountTile::setLabel(const QString &label)
{
    _label->setText(label);
}

void CountTile::setValue(const QString &value)
{
    _value->setText(value);
}

QString CountTile::label() const
{
    return _label->text();
}

QString CountTile::value() const
{
    return _value->text();
}
