/*
 * Paints a row of rounded bars and asks for the width they fill. The setters store a value and
 * schedule a repaint; positions are counted from the start edge and Bidi::visual() turns them into
 * widget coordinates.
 */
#include "toolkit/page_indicator.h"

#include "toolkit/bidi.h"
#include "toolkit/design_tokens.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIndicatorHeight = 8;
constexpr int kShort = 8;
constexpr int kLong = 24;
constexpr int kGap = 8;

} // namespace

PageIndicator::PageIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"pageIndicator"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PageIndicator::setCount(int count)
{
    _count = qMax(0, count);
    updateGeometry();
    update();
}

void PageIndicator::setCurrent(int index)
{
    // Not clamped: an index outside the pages leaves the bars all short. The size hint does not
    // depend on it, so updateGeometry() is not needed.
    _current = index;
    update();
}

QSize PageIndicator::sizeHint() const
{
    if (_count == 0)
        return QSize(0, kIndicatorHeight);
    // One long bar, then a gap and a short bar for each other page: 3 pages give 24 + 2 * 16 = 56.
    return QSize(kLong + (_count - 1) * (kShort + kGap), kIndicatorHeight);
}

void PageIndicator::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    int x = 0;
    const int top = (height() - kIndicatorHeight) / 2;
    for (int i = 0; i < _count; ++i) {
        const int w = i == _current ? kLong : kShort;
        painter.setBrush(i == _current ? tokens.accent : tokens.line);
        painter.drawRoundedRect(Bidi::visual(this, QRectF(x, top, w, kIndicatorHeight)), 4, 4);
        x += w + kGap;
    }
}
