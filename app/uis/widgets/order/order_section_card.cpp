/*
 * Builds the frame of an order page section. Both constructors start AppCard without content and
 * run _build, which makes the title and the column and hands them over; the page then adds its
 * widgets through column(), below the title.
 */
#include "uis/widgets/order/order_section_card.h"

#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

OrderSectionCard::OrderSectionCard(const Parts &parts, QWidget *parent)
    : AppCard(nullptr, parent)
{
    _build(parts);
}

OrderSectionCard::OrderSectionCard(const Parts &parts, Options options, QWidget *parent)
    : AppCard(nullptr, std::move(options), parent)
{
    _build(parts);
}

void OrderSectionCard::_build(const Parts &parts)
{
    setObjectName(parts.card);
    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(appspacing::sm);
    _heading = themedlabel::create(TextRole::titleMedium, parts.heading, content, Tone::text);
    _heading->setFont(themedlabel::weighted(_heading->font(), QFont::Bold));
    // The title is added in just one of the two branches, straight to the column or in a row after
    // the icon.
    if (parts.icon.isEmpty()) {
        _column->addWidget(_heading);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(appspacing::sm);
        row->addWidget(new ToneIcon(parts.icon, Tone::accent, 20, content));
        row->addWidget(_heading, 1);
        _column->addLayout(row);
        // Adds to the column's own spacing: sm + (lg - sm) makes the gap under the title lg.
        _column->addSpacing(appspacing::lg - appspacing::sm);
    }
    setContent(content);
}

void OrderSectionCard::setTitle(const QString &title)
{
    _heading->setText(title);
}
