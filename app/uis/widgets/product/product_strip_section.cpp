/*
 * Stacks a heading, with or without an icon, over a card strip. The constructor decides the
 * heading's form for good from the given parts; afterwards the owner sets the text through
 * setHeading and fills the strip itself.
 */
#include "uis/widgets/product/product_strip_section.h"

#include "uis/widgets/common/card_strip.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ProductStripSection::ProductStripSection(const Parts &parts, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 32, 0, 0);
    column->setSpacing(12);
    QHBoxLayout *headingRow = nullptr;
    if (!parts.icon.isEmpty()) {
        headingRow = new QHBoxLayout;
        headingRow->setSpacing(12);
        headingRow->addWidget(new ToneIcon(parts.icon, Tone::accent, 22, this));
    }
    // The string given here is the object name, not the text, which comes with setHeading.
    _heading = themedlabel::create(TextRole::titleMedium, parts.heading, this, Tone::text);
    _heading->setFont(themedlabel::weighted(_heading->font(), QFont::ExtraBold));
    // With an icon the heading goes into the row after it and takes the remaining width; otherwise
    // it goes straight into the column, with no empty row around it.
    if (headingRow) {
        headingRow->addWidget(_heading, 1);
        column->addLayout(headingRow);
    } else {
        column->addWidget(_heading);
    }
    _strip = new CardStrip(this);
    _strip->setObjectName(parts.strip);
    _strip->setFixedHeight(260);
    column->addWidget(_strip);
}

void ProductStripSection::setHeading(const QString &text)
{
    _heading->setText(text);
}
