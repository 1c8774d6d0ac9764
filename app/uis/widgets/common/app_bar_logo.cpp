/*
 * Paints the shared header logo, scaled to fit and centred in a column of fixed width.
 */
#include "uis/widgets/common/app_bar_logo.h"

#include "uis/theme/app_images.h"

#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {
constexpr int logoWidth = 70;
constexpr int logoPadding = 12;

const QPixmap &logo()
{
    return appimages::headerLogo();
}
} // namespace

AppBarLogo::AppBarLogo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"appBarLogo"_s);
    setFixedWidth(logoWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

QSize AppBarLogo::sizeHint() const
{
    return { logoWidth, 56 };
}

void AppBarLogo::paintEvent(QPaintEvent *)
{
    const QRectF box = QRectF(rect()).adjusted(logoPadding, logoPadding, -logoPadding, -logoPadding);
    // A bar 24 pixels high or less leaves no room between the paddings.
    if (box.isEmpty() || logo().isNull())
        return;
    // At the hinted size the box is 46 by 32: a 100 by 50 logo becomes 46 by 23, with 4.5 pixels
    // free above and below.
    QSizeF fitted = QSizeF(logo().size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, logo(), QRectF(logo().rect()));
}
