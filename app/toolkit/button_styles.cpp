/*
 * Gives a button its look by writing a style sheet onto it, with the colours filled in as text at
 * the moment of the call. Nothing here listens for a change of tokens, so a styled button keeps
 * its colours until it is styled again. Each call replaces the widget's whole style sheet, so the
 * last look set wins.
 */
#include "toolkit/button_styles.h"

#include "toolkit/design_tokens.h"

#include <QAbstractButton>

using namespace Qt::StringLiterals;

void ButtonStyles::text(QAbstractButton *button, const QColor &color)
{
    QColor hover = color;
    // The tint must be written with HexArgb below: a plain name() drops the alpha, and the hover
    // fill would be solid.
    hover.setAlphaF(0.12);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QAbstractButton { color: %1; background: transparent; border: none;"
                          " padding: 8px 12px; font-weight: 600; border-radius: 18px; }"
                          "QAbstractButton:hover, QAbstractButton:focus { background: %2; }"_s.arg(
                              color.name(QColor::HexArgb), hover.name(QColor::HexArgb)));
}

void ButtonStyles::filled(QAbstractButton *button)
{
    const DesignTokens &tokens = DesignTokens::current();
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QAbstractButton { color: %1; background: %2; border: none;"
                          " padding: 10px 20px; font-weight: 700; border-radius: 18px;"
                          " min-height: 24px; }"
                          "QAbstractButton:hover, QAbstractButton:focus { background: %3; }"_s.arg(
                              tokens.onAccent.name(), tokens.accent.name(), tokens.accentLight.name()));
}

// Both colours are written without alpha, so a translucent fill comes out opaque. Hover raises the
// fill's HSV value by 12 %, for example from 200 to 224.
void ButtonStyles::filled(QAbstractButton *button, const QColor &fill, const QColor &ink)
{
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QAbstractButton { color: %1; background: %2; border: none;"
                          " padding: 10px 20px; font-weight: 700; border-radius: 18px;"
                          " min-height: 24px; }"
                          "QAbstractButton:hover, QAbstractButton:focus { background: %3; }"_s.arg(
                              ink.name(), fill.name(), fill.lighter(112).name()));
}

void ButtonStyles::icon(QAbstractButton *button, int size)
{
    QColor hover = DesignTokens::current().text;
    hover.setAlphaF(0.08);
    button->setCursor(Qt::PointingHandCursor);
    // The fixed square makes a radius of half its side a circle: 40 gives 20px.
    button->setFixedSize(size, size);
    button->setStyleSheet(u"QAbstractButton { background: transparent; border: none;"
                          " border-radius: %1px; }"
                          "QAbstractButton:hover, QAbstractButton:focus { background: %2; }"_s.arg(size / 2)
                              .arg(hover.name(QColor::HexArgb)));
}
