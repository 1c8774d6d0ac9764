/*
 * Wraps Fusion and takes over a single drawing step, the label of a push button that has both an
 * icon and a text; other elements go to the base style unchanged. drawControl chooses the pixmap
 * and measures the text, placeIconAndText turns those sizes into two rectangles, and both parts
 * are painted there. No state is kept between calls.
 */
#include "uis/theme/kit_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace {

// The room between a button's icon and its label, as QPushButton's size hint counts it.
constexpr int kitButtonIconSpacing = 4;

} // namespace

KitStyle::KitStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("kit"));
}

// With bounds 200 wide from 0, a 20 wide icon, spacing 4 and a text of 76, the pair is 100 wide
// and starts at 50: icon at 50, text at 74. Right to left, the mirrored icon lands at 130 and the
// text at 50.
KitStyle::LabelPlacement KitStyle::placeIconAndText(const QRect &bounds, QSize iconSize, int textWidth,
                                                    int spacing, Qt::LayoutDirection direction)
{
    // Never negative: in bounds narrower than icon and spacing the text gets width 0.
    const int room = qMax(0, bounds.width() - iconSize.width() - spacing);
    const int shownText = qMin(textWidth, room);
    const int pairWidth = iconSize.width() + spacing + shownText;
    const int start = bounds.left() + (bounds.width() - pairWidth) / 2;
    // Laid out left to right, then turned for a right-to-left line: the icon leads.
    QRect icon(start, bounds.top() + (bounds.height() - iconSize.height()) / 2, iconSize.width(),
               iconSize.height());
    QRect text(start + iconSize.width() + spacing, bounds.top(), shownText, bounds.height());
    if (direction == Qt::RightToLeft) {
        icon = QStyle::visualRect(direction, bounds, icon);
        text = QStyle::visualRect(direction, bounds, text);
    }
    return { icon, text };
}

void KitStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButtonLabel || !button || button->icon.isNull() || button->text.isEmpty()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool enabled = button->state & State_Enabled;
    QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
    if (mode == QIcon::Normal && button->state & State_HasFocus)
        mode = QIcon::Active;
    const QIcon::State state = button->state & State_On ? QIcon::On : QIcon::Off;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QPixmap pixmap = button->icon.pixmap(button->iconSize, ratio, mode, state);
    // Placement needs logical pixels, while the pixmap is made at the device's ratio. The icon may
    // also come back smaller than asked, and the pair is centred by its real size.
    const QSize iconSize = pixmap.isNull() ? button->iconSize : (pixmap.deviceIndependentSize().toSize());

    const QString text = button->text;
    // The mnemonic marker is not drawn, so "&Save" is measured as "Save".
    const int textWidth = button->fontMetrics.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
    const LabelPlacement placement
        = placeIconAndText(button->rect, iconSize, textWidth, kitButtonIconSpacing, button->direction);

    painter->drawPixmap(placement.icon.topLeft(), pixmap);
    // The extra pixel leaves some slack before a label that just fills its rectangle is elided.
    const QString shown = button->fontMetrics.elidedText(text, Qt::ElideRight, placement.text.width() + 1,
                                                         Qt::TextShowMnemonic);
    // The rectangle is already where the label goes: align it absolutely, or a
    // right-to-left painter turns the alignment once more.
    int flags = Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, button, widget))
        flags |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, placement.text, flags, button->palette, enabled, shown,
                          QPalette::ButtonText);
}
