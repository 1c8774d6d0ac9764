/*
 * Draws a rounded, tinted pill behind an icon and a one-line label. The constructor builds both
 * and then passes its arguments through set, the same way later changes take, and the getters read
 * back from the child widgets, so no second copy of icon or label has to be kept in step.
 */
#include "uis/widgets/product/product_type_badge.h"

#include "toolkit/design_tokens.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/tone_icon.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

ProductTypeBadge::ProductTypeBadge(const QString &icon, const QString &label, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"productTypeBadge"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(appspacing::sm, appspacing::xs, appspacing::sm, appspacing::xs);
    row->setSpacing(appspacing::xs);
    _icon = new ToneIcon(icon, Tone::accent, 12, this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    _label = new ElidedTextLabel(this);
    _label->setObjectName(u"productTypeBadgeLabel"_s);
    _label->setMaximumLines(1);
    _label->setTone(Tone::accent);
    QFont font = AppTheme::textStyle(TextRole::labelSmall).font;
    font.setWeight(QFont::DemiBold);
    _label->setFont(font);
    row->addWidget(_label, 1, Qt::AlignVCenter);
    // Maximum lets a layout squeeze the pill below its preferred width but not stretch it beyond,
    // so it hugs its label; the height stays fixed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    set(icon, label);
}

void ProductTypeBadge::set(const QString &icon, const QString &label)
{
    _icon->setName(icon);
    _label->setText(label);
    // The accessible name follows the label, so a screen reader announces the pill by its current
    // text.
    setAccessibleName(label);
    // Tells the surrounding layout that the preferred size may have changed with the new label.
    updateGeometry();
}

QString ProductTypeBadge::label() const
{
    return _label->text();
}

QString ProductTypeBadge::icon() const
{
    return _icon->name();
}

void ProductTypeBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(toneColor(Tone::accent), 0.08));
    // No pen is used, so the shape can fill the whole rectangle without a half pixel inset.
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}
