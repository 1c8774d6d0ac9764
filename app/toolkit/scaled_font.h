#pragma once

#include <QFont>
#include <QWidget>

// Fonts `factor` times the size of another, whether that one is sized in points or
// in pixels (the theme sizes its fonts in pixels).
class ScaledFont
{
public:
    ScaledFont() = delete;

    // For painting: the whole font, scaled.
    static QFont of(const QFont &font, qreal factor, bool bold = false)
    {
        return _sizeOnly(font, factor, bold).resolve(font);
    }

    // Sets only the size (and weight) on the widget, so it keeps following the
    // family of the language when the theme changes.
    static void apply(QWidget *widget, qreal factor, bool bold = false)
    {
        widget->setFont(_sizeOnly(widget->font(), factor, bold));
    }

private:
    static QFont _sizeOnly(const QFont &font, qreal factor, bool bold)
    {
        QFont scaled;
        if (font.pixelSize() > 0)
            scaled.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
        else if (font.pointSizeF() > 0)
            scaled.setPointSizeF(font.pointSizeF() * factor);
        if (bold)
            scaled.setWeight(QFont::Bold);
        return scaled;
    }
};
