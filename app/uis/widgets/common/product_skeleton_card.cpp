/*
 * Stacks placeholder blocks in a column and paints the card's border and surface behind them. The
 * blocks are child widgets that draw themselves, so paintEvent deals with the background alone.
 */
#include "uis/widgets/common/product_skeleton_card.h"

#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/skeleton_loader.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ProductSkeletonCard::ProductSkeletonCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"productSkeletonCard"_s);
    auto *column = new QVBoxLayout(this);
    // Inside the 1-pixel border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(new SkeletonLoader(std::nullopt, 120, 12));
    column->addSpacing(12);

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(12, 0, 12, 0);
    lines->setSpacing(0);
    lines->addWidget(new SkeletonLoader(std::nullopt, 14, 8));
    lines->addSpacing(8);
    lines->addWidget(new SkeletonLoader(80, 12, 8), 0, Qt::AlignLeading);
    lines->addSpacing(8);
    column->addLayout(lines);
    // Takes up the spare height, so the blocks stay together at the top however tall the grid
    // makes the card.
    column->addStretch(1);
}

void ProductSkeletonCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppPalette &palette = AppPalette::current();
    painter.setPen(QPen(palette.line, 1));
    painter.setBrush(palette.surface);
    // The half-pixel inset puts the stroke exactly on the outermost pixel, the one the column's
    // margins leave free.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
