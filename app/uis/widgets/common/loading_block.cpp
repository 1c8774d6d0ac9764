#include "uis/widgets/common/loading_block.h"

#include "uis/widgets/common/shimmer_effect.h"

using namespace Qt::StringLiterals;

LoadingBlock::LoadingBlock(int height, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"loadingBlock"_s);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Placed by hand, not by a layout: the list keeps its own height and whatever lies
    // below the box's bottom is cut off.
    _list = ShimmerEffect::list(this);
}

void LoadingBlock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    constexpr int padding = 16;
    const int width = qMax(0, this->width() - 2 * padding);
    _list->setGeometry(padding, padding, width, _list->sizeHint().height());
}
