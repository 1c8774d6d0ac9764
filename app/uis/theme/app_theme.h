#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

// The roles of a colour scheme, in a light and a dark set.
struct ColorScheme
{
    bool dark = false;
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor surface, onSurface;
    QColor primaryContainer, onPrimaryContainer;
    QColor secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary;
    QColor tertiaryContainer, onTertiaryContainer;
    QColor errorContainer, onErrorContainer;
    QColor surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor outline, outlineVariant;
    QColor shadow, scrim;
    QColor inverseSurface, onInverseSurface;
    QColor inversePrimary;
};

// The text styles of the theme, from the largest headline to the smallest label.
enum class TextRole {
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

struct TextStyle
{
    // Size and weight only: the family comes from the application font, which follows
    // the language.
    QFont font;
    QColor color;
};

// The look of the application for one language: its font families, a colour scheme,
// the application palette and a style sheet for Qt's standard widgets. Colours follow
// darkModeActive; the `dark` argument chooses only the colour scheme.
//
// Button kinds: a QPushButton is a filled gold button; set its "buttonStyle" property
// to "elevated" (a page's own action, raised: 54 high), "outlined", "text", "tonal" (gold
// text on a pale gold fill: a second action beside a main one), "danger" (filled red: the
// destructive answer of a question) or "dangerOutlined" (sign-out and the like). A form's
// main action, which Enter in its last field presses, is a PrimaryButton (KitButton).
// A field whose "error" property is true gets the error border.
class AppTheme
{
public:
    static AppTheme getTheme(const QString &locale, bool dark);

    // Puts the theme of `locale` in force for the whole application, in the look that
    // darkModeActive chooses: style, palette, style sheet, font, the toolkit's tokens
    // and the layout direction of the language, so every open page turns at once.
    static void apply(const QString &locale);

    // A text style of the theme in the colours that darkModeActive chooses now.
    static TextStyle textStyle(TextRole role);

    const QString &locale() const { return _locale; }
    const ColorScheme &colorScheme() const { return *_scheme; }
    const QStringList &fontFamilies() const { return _fontFamilies; }
    QFont font() const;
    const QPalette &palette() const { return _palette; }
    const QString &styleSheet() const { return _styleSheet; }
    Qt::LayoutDirection layoutDirection() const { return _layoutDirection; }

private:
    AppTheme() = default;

    // Both schemes are built together at the first use of either and kept for the run.
    static const ColorScheme &_lightScheme();
    static const ColorScheme &_darkScheme();

    QString _locale;
    const ColorScheme *_scheme = nullptr;
    QStringList _fontFamilies;
    QPalette _palette;
    QString _styleSheet;
    Qt::LayoutDirection _layoutDirection = Qt::RightToLeft;
};
