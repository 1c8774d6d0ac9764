/*
 * Two hairlines that get their colour differently: one paints a theme tone itself, the other lets
 * Qt fill its background from the palette.
 */
#include "uis/widgets/common/divider.h"

#include "uis/theme/app_tokens.h"

#include <QPainter>

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), toneColor(Tone::line));
}

QWidget *paletteDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain QWidget paints no background of its own; with this on, Qt fills it in the role set
    // below.
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    return line;
}
