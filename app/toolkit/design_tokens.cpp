#include "toolkit/design_tokens.h"

#include "toolkit/contrast.h"

#include <QApplication>
#include <QWidget>

namespace {

constexpr const char *toneProperty = "kestovaTextTone";
constexpr const char *toneOpacityProperty = "kestovaTextToneOpacity";

DesignTokens &tokensInForce()
{
    static DesignTokens tokens;
    return tokens;
}

QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity * color.alphaF()));
    return color;
}

// A gold or status colour as the text of a label on a card or page. The light look's
// gold, blue, green and orange are fills first and read too faint as text on its white
// cards, so there they are darkened until they reach what bold and large texts need; the
// dark look's read on its dark cards as they are.
QColor toneAsText(Tone tone)
{
    const DesignTokens &tokens = DesignTokens::current();
    const QColor color = tokens.color(tone);
    if (tokens.dark)
        return color;
    switch (tone) {
    case Tone::accent:
    case Tone::accentLight:
    case Tone::accentDeep:
    case Tone::accentStrong:
    case Tone::success:
    case Tone::warning:
    case Tone::info:
    case Tone::danger:
        // The page is a shade darker than the cards: reading on it reads on both.
        return contrast::readable(color, tokens.page, contrast::forGraphics);
    default:
        return color;
    }
}

void applyTextTone(QWidget *widget, Tone tone, qreal opacity)
{
    const QColor color = withAlpha(toneAsText(tone), opacity);
    QPalette palette = widget->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        // Disabled texts fade as everywhere else in the theme.
        const QColor shown = group == QPalette::Disabled ? withAlpha(color, 0.38) : color;
        for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
            palette.setColor(group, role, shown);
    }
    // Set even when the colours look the same: only roles set on the widget itself
    // outlast the application palette that the theme puts in force after the tokens.
    // An unchanged palette costs nothing.
    widget->setPalette(palette);
}

} // namespace

QColor DesignTokens::color(Tone tone) const
{
    switch (tone) {
    case Tone::text:
        return text;
    case Tone::muted:
        return muted;
    case Tone::accent:
        return accent;
    case Tone::accentLight:
        return accentLight;
    case Tone::accentDeep:
        return accentDeep;
    case Tone::accentStrong:
        return accentStrong;
    case Tone::onAccent:
        return onAccent;
    case Tone::success:
        return success;
    case Tone::warning:
        return warning;
    case Tone::info:
        return info;
    case Tone::danger:
        return error;
    case Tone::onStatus:
        return onError;
    case Tone::page:
        return page;
    case Tone::surface:
        return surface;
    case Tone::raised:
        return raised;
    case Tone::line:
        return line;
    case Tone::warmTint:
        return selectedTint;
    case Tone::successTint:
        return successTint;
    case Tone::warningTint:
        return warningTint;
    case Tone::dangerTint:
        return errorTint;
    case Tone::shadow:
        return shadow;
    }
    return text;
}

const DesignTokens &DesignTokens::current()
{
    return tokensInForce();
}

void DesignTokens::install(const DesignTokens &tokens)
{
    tokensInForce() = tokens;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    refreshTextTones();
    const auto widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        widget->update();
}

void DesignTokens::refreshTextTones()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const auto widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        const QVariant tone = widget->property(toneProperty);
        if (tone.isValid())
            applyTextTone(widget, Tone(tone.toInt()), widget->property(toneOpacityProperty).toReal());
    }
}

void DesignTokens::bindTextTone(QWidget *widget, Tone tone, qreal opacity)
{
    const QVariant bound = widget->property(toneProperty);
    if (bound.isValid() && bound.toInt() == int(tone)
        && qFuzzyCompare(widget->property(toneOpacityProperty).toReal(), opacity))
        return;
    widget->setProperty(toneProperty, int(tone));
    widget->setProperty(toneOpacityProperty, opacity);
    applyTextTone(widget, tone, opacity);
}

bool DesignTokens::hasTextTone(const QWidget *widget, Tone *tone)
{
    const QVariant bound = widget->property(toneProperty);
    if (!bound.isValid())
        return false;
    if (tone)
        *tone = Tone(bound.toInt());
    return true;
}
