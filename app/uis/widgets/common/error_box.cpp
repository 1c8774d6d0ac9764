/*
 * Paints a rounded, tinted box behind an icon and a text, and ties its own visibility to that
 * text. The box starts hidden, and setText() shows or hides it from then on. Fill and border are
 * mixed from one tone at paint time, so new strengths need only a repaint.
 */
#include "uis/widgets/common/error_box.h"

#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

ErrorBox::ErrorBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"errorBox"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(appspacing::md, appspacing::md, appspacing::md, appspacing::md);
    row->setSpacing(appspacing::sm);
    _icon = new ToneIcon(u"error_outline"_s, Tone::danger, 20, this);
    // Held at the top, so the icon stays beside the first line when the text runs to several.
    row->addWidget(_icon, 0, Qt::AlignTop);
    _text = themedlabel::create(TextRole::bodyMedium, u"errorBoxText"_s, this, Tone::danger);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(_text, 1);
    themedlabel::alignToStart(_text, layoutDirection());
    // A child hidden explicitly stays hidden when its parent is shown, so no empty box appears
    // before the first setText().
    hide();
}

void ErrorBox::setText(const QString &text)
{
    _text->setText(text);
    setVisible(!text.isEmpty());
}

QString ErrorBox::text() const
{
    return _text->text();
}

void ErrorBox::setStrengths(qreal fillOpacity, qreal borderOpacity)
{
    _fill = fillOpacity;
    _border = borderOpacity;
    update();
}

void ErrorBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red = toneColor(Tone::danger);
    painter.setPen(QPen(withOpacity(red, _border), 1));
    painter.setBrush(withOpacity(red, _fill));
    // A 1 px pen is centred on its path: in a box 100 wide the path runs from 0.5 to 99.5, so the
    // straight edges cover whole pixels inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), appradius::menu, appradius::menu);
}

void ErrorBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        themedlabel::alignToStart(_text, layoutDirection());
    QWidget::changeEvent(event);
}
