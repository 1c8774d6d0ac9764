#include "uis/widgets/common/themed_label.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace ThemedLabel {

QLabel *create(TextRole role, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setFont(AppTheme::textStyle(role).font);
    return label;
}

QLabel *create(TextRole role, const QString &objectName, QWidget *parent, Tone tone)
{
    QLabel *label = create(role, objectName, parent);
    setTone(label, tone);
    return label;
}

void setTone(QLabel *label, Tone tone, qreal opacity)
{
    // A colour set before through the style sheet would cover the tone.
    if (label->styleSheet().startsWith(u"color:"_s))
        label->setStyleSheet({});
    DesignTokens::bindTextTone(label, tone, opacity);
}

void setColor(QLabel *label, const QColor &color)
{
    label->setStyleSheet(u"color: %1;"_s.arg(color.name()));
}

void alignToStart(QLabel *label, Qt::LayoutDirection direction)
{
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    label->setAlignment(Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
                        | vertical);
}

} // namespace ThemedLabel
