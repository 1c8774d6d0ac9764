/*
 * Turns a language and a look into the settings of the whole application: colours, fonts, style
 * sheet and reading direction. getTheme() collects them in a value without touching the
 * application, and apply() puts that value in force through Qt's global setters. The two colour
 * schemes are built once and shared by every theme, while the palette and the sheet are built anew
 * from the current AppPalette at each call. textStyle() stands apart: it maps a text role to a
 * size, weight and colour, and leaves the font families to the application font that apply() has
 * set.
 */
#include "uis/theme/app_theme.h"

#include "toolkit/button_face.h"
#include "toolkit/design_tokens.h"
#include "toolkit/keyboard_focus.h"
#include "toolkit/text_faces.h"
#include "uis/theme/app_fonts.h"
#include "uis/theme/app_tokens.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace {

QColor rgb(QRgb value)
{
    // The alpha byte is ignored and the colour is opaque, so six-digit values such as 0xC9A84C are
    // enough.
    return QColor::fromRgb(value);
}

// Both looks side by side, built together so that a change of look just picks the other one.
struct Schemes
{
    ColorScheme light;
    ColorScheme dark;
};

// The secondary colour is chosen when the schemes are built: light gold while the dark
// look is active then, else deep gold. The program builds them in its first frame,
// while it is dark, so both keep light gold for the whole run.
Schemes buildSchemes()
{
    const QColor secondary = darkModeActive ? rgb(0xE8C870) : rgb(0x8B6320);
    const QColor white = rgb(0xFFFFFF);
    const QColor black = rgb(0x000000);
    Schemes schemes;
    ColorScheme &l = schemes.light;
    l.dark = false;
    // A colour whose name starts with "on" is for text and icons drawn over its partner, so the
    // two should change together. White sits on the gold in this look, near-black in the dark one.
    l.primary = rgb(0xC9A84C), l.onPrimary = white;
    l.secondary = secondary, l.onSecondary = white;
    l.error = rgb(0xDC5050), l.onError = white;
    l.surface = white, l.onSurface = rgb(0x0F172A);
    l.primaryContainer = rgb(0xFFF7ED), l.onPrimaryContainer = rgb(0x8B6320);
    l.secondaryContainer = rgb(0xFFF3D6), l.onSecondaryContainer = rgb(0x8B6320);
    l.tertiary = rgb(0xE8C870), l.onTertiary = white;
    l.tertiaryContainer = rgb(0xFFF7ED), l.onTertiaryContainer = rgb(0x8B6320);
    l.errorContainer = rgb(0xFFDAD6), l.onErrorContainer = rgb(0x93000A);
    l.surfaceContainerHighest = rgb(0xF1F5F9);
    l.onSurfaceVariant = rgb(0x475569);
    l.outline = rgb(0xCBD5E1), l.outlineVariant = rgb(0xE2E8F0);
    l.shadow = black, l.scrim = black;
    l.inverseSurface = rgb(0x0F172A), l.onInverseSurface = white;
    // Fixed light gold here, whereas the dark scheme takes the secondary colour chosen above.
    l.inversePrimary = rgb(0xE8C870);

    ColorScheme &d = schemes.dark;
    d.dark = true;
    d.primary = rgb(0xC9A84C), d.onPrimary = rgb(0x0D0D0D);
    d.secondary = secondary, d.onSecondary = rgb(0x0D0D0D);
    d.error = rgb(0xDC5050), d.onError = white;
    d.surface = rgb(0x161614), d.onSurface = rgb(0xF2E8D0);
    d.primaryContainer = rgb(0x1E1A0E), d.onPrimaryContainer = rgb(0xE8C870);
    d.secondaryContainer = rgb(0x211B08), d.onSecondaryContainer = rgb(0xE8C870);
    d.tertiary = rgb(0xE8C870), d.onTertiary = rgb(0x0D0D0D);
    d.tertiaryContainer = rgb(0x211B08), d.onTertiaryContainer = rgb(0xE8C870);
    d.errorContainer = rgb(0x3B1010), d.onErrorContainer = rgb(0xFFB4A9);
    d.surfaceContainerHighest = rgb(0x1E1C16);
    d.onSurfaceVariant = rgb(0xC5BAA5);
    d.outline = rgb(0x2A2418), d.outlineVariant = rgb(0x1F1C14);
    d.shadow = black, d.scrim = black;
    d.inverseSurface = rgb(0xF2E8D0), d.onInverseSurface = rgb(0x0D0D0D);
    // Follows the secondary colour, so this too depends on which look was active when the schemes
    // were built.
    d.inversePrimary = secondary;
    return schemes;
}

const Schemes &schemes()
{
    // Built at the first call and never again, so a later change of look does not alter the
    // secondary colour. The static lifetime also keeps the references and pointers handed out
    // valid for the rest of the run.
    static const Schemes built = buildSchemes();
    return built;
}

QPalette buildPalette(const AppPalette &p, const ColorScheme &scheme)
{
    QPalette palette;
    // Each group is filled explicitly, so no role is left to a colour that Qt would choose for an
    // inactive or disabled window.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const bool disabled = group == QPalette::Disabled;
        // Disabled text keeps its colour at 38 percent opacity and so fades into whatever lies
        // behind it.
        const QColor text = disabled ? withOpacity(p.text, 0.38) : p.text;
        palette.setColor(group, QPalette::Window, p.background);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, p.raised);
        // The same as Base, so lists and tables that alternate their row colours show no stripes.
        palette.setColor(group, QPalette::AlternateBase, p.raised);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, p.muted);
        palette.setColor(group, QPalette::Button, p.raised);
        palette.setColor(group, QPalette::ButtonText, text);
        // The scheme supplies just this colour and the highlight; both have the same value in the
        // light and dark schemes.
        palette.setColor(group, QPalette::BrightText, scheme.onError);
        palette.setColor(group, QPalette::ToolTipBase, p.raised);
        palette.setColor(group, QPalette::ToolTipText, p.text);
        palette.setColor(group, QPalette::Highlight,
                         disabled ? withOpacity(scheme.primary, 0.38) : scheme.primary);
        // The page's background colour serves as text on the gold highlight, as it does on the
        // sheet's gold buttons.
        palette.setColor(group, QPalette::HighlightedText, p.background);
        palette.setColor(group, QPalette::Link, p.gold);
        palette.setColor(group, QPalette::LinkVisited, p.deepGold);
        palette.setColor(group, QPalette::Light, p.surface);
        palette.setColor(group, QPalette::Midlight, p.raised);
        // Mid and Dark share the line colour, so frames that the style shades with them come out
        // as plain lines.
        palette.setColor(group, QPalette::Mid, p.line);
        palette.setColor(group, QPalette::Dark, p.line);
        palette.setColor(group, QPalette::Shadow, p.shadow);
    }
    return palette;
}

QString hex(const QColor &color)
{
    // Opaque colours are written as #rrggbb, others with the alpha first: c9a84c with an alpha of
    // 31 becomes #1fc9a84c, a form that style sheets accept.
    return color.alpha() == 255 ? color.name() : color.name(QColor::HexArgb);
}

// The look of Qt's standard widgets; the palette does the rest.
QString buildStyleSheet(const AppPalette &p)
{
    // Words starting with @ stand for colours and are replaced below. An attribute such as
    // [buttonStyle="success"] weighs as much as :hover or :focus, and between equals the later
    // rule wins. So a success button keeps its green under the pointer, and a field in error keeps
    // its error border when focused; moving those rules above the plain ones would undo this.
    // Heights add up from padding, minimum height and border: elevated is 14 + 26 + 14 = 54,
    // outlined 1 + 11 + 24 + 11 + 1 = 48, tonal 10 + 24 + 10 = 44.
    QString sheet = uR"(
QToolTip { background: @raised; color: @text; border: 1px solid @line; border-radius: 10px; padding: 6px 8px; }
QMenu { background: @raised; color: @text; border: 1px solid @line; border-radius: 14px; padding: 6px; }
QMenu::item { padding: 8px 20px; border-radius: 8px; }
QMenu::item:selected { background: @tint; color: @gold; }
QMenu::item:disabled { color: @muted; }
QMenu::separator { height: 1px; background: @line; margin: 4px 8px; }
QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit {
  background: @raised; color: @text; border: 1px solid @line; border-radius: 18px; padding: 14px 16px;
  selection-background-color: @gold; selection-color: @page; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus,
QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 2px solid @gold; }
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"], QComboBox[error="true"] {
  border: 1px solid @error; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox QAbstractItemView { background: @raised; color: @text; border: 1px solid @line;
  selection-background-color: @tint; selection-color: @gold; outline: none; }
QPushButton { background: @gold; color: @page; border: none; border-radius: 18px; padding: 10px 20px;
  font-weight: bold; }
QPushButton:hover { background: @lightgold; }
QPushButton:pressed { background: @deepgold; }
QPushButton:focus { outline: none; }
QPushButton:disabled { background: @disabledfill; color: @disabledtext; }
QPushButton[buttonStyle="elevated"] { padding: 14px 16px; min-height: 26px; font-size: 16px; }
QPushButton[buttonStyle="outlined"] { background: transparent; color: @gold; border: 1px solid @gold;
  padding: 11px 20px; min-height: 24px; font-weight: 600; }
QPushButton[buttonStyle="outlined"]:hover, QPushButton[buttonStyle="text"]:hover { background: @hover; }
QPushButton[buttonStyle="outlined"]:disabled { color: @disabledtext; border-color: @line; background: transparent; }
QPushButton[buttonStyle="text"] { background: transparent; color: @gold; padding: 8px 12px; font-weight: 600; }
QPushButton[buttonStyle="text"]:disabled { color: @disabledtext; background: transparent; }
QPushButton[buttonStyle="tonal"] { background: @tonal; color: @gold; padding: 10px 20px; min-height: 24px;
  font-weight: 700; }
QPushButton[buttonStyle="tonal"]:hover { background: @tonalhover; }
QPushButton[buttonStyle="tonal"]:pressed { background: @tonalpressed; }
QPushButton[buttonStyle="tonal"]:disabled { background: @disabledfill; color: @disabledtext; }
QPushButton[buttonStyle="danger"] { background: @error; color: @onstatus; }
QPushButton[buttonStyle="danger"]:hover, QPushButton[buttonStyle="danger"]:pressed { background: @errorhover; }
QPushButton[buttonStyle="danger"]:disabled { background: @disabledfill; color: @disabledtext; }
QPushButton[buttonStyle="success"] { background: @success; color: @onstatus; }
QPushButton[buttonStyle="success"]:disabled { background: @disabledfill; color: @disabledtext; }
QPushButton[buttonStyle="dangerText"] { background: transparent; color: @error; padding: 8px 12px; font-weight: 600; }
QPushButton[buttonStyle="dangerText"]:hover { background: @errortint; }
QPushButton[buttonStyle="dangerText"]:disabled { color: @disabledtext; background: transparent; }
QPushButton[buttonStyle="dangerOutlined"] { background: transparent; color: @error; border: 1px solid @error;
  padding: 11px 20px; min-height: 24px; font-weight: 600; }
QPushButton[buttonStyle="dangerOutlined"]:hover { background: @errortint; }
QPushButton[buttonStyle="dangerOutlined"]:disabled { color: @disabledtext; border-color: @line; background: transparent; }
QProgressBar { background: @line; border: none; border-radius: 2px; max-height: 4px; text-align: center; }
QProgressBar::chunk { background: @gold; border-radius: 2px; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px; }
QScrollBar::handle { background: @line; border-radius: 3px; min-height: 32px; min-width: 32px; }
QScrollBar::handle:hover { background: @muted; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)"_s;
    // Longer names first: "@errortint" must not be read as "@error" followed by "tint".
    const std::pair<const char *, QColor> values[] = {
        { "@tonalhover", withOpacity(p.gold, 0.20) },
        { "@tonalpressed", withOpacity(p.gold, 0.28) },
        { "@tonal", withOpacity(p.gold, 0.12) },
        { "@onstatus", p.onStatus },
        { "@success", p.success },
        { "@errorhover", p.error.lighter(110) },
        { "@errortint", withOpacity(p.error, 0.10) },
        { "@raised", p.raised },
        { "@text", p.text },
        { "@line", p.line },
        { "@tint", p.selectedTint },
        { "@gold", p.gold },
        { "@lightgold", p.lightGold },
        { "@deepgold", p.deepGold },
        { "@muted", p.muted },
        { "@page", p.background },
        { "@error", p.error },
        { "@hover", withOpacity(p.gold, 0.12) },
        { "@disabledfill", withOpacity(p.text, 0.12) },
        { "@disabledtext", withOpacity(p.text, 0.38) },
    };
    // Runs in the order of the list, over the whole sheet for each name. With "@tonal" ahead of
    // "@tonalhover", the hover rule would hold a colour followed by the word "hover". Inserted
    // colours start with # and contain no @, so a later pass cannot change them.
    for (const auto &[name, color] : values)
        sheet.replace(QLatin1String(name), hex(color));
    // Removes the line breaks that the raw string has at both ends.
    return sheet.trimmed();
}

} // namespace

const ColorScheme &AppTheme::_lightScheme()
{
    return schemes().light;
}

const ColorScheme &AppTheme::_darkScheme()
{
    return schemes().dark;
}

AppTheme AppTheme::getTheme(const QString &locale, bool dark)
{
    AppTheme theme;
    // The constructor resolves the given language to the code the program uses, and the fonts and
    // direction below go by that code.
    theme._locale = AppLocalizations(locale).locale();
    // Points into the static schemes, so copying a theme copies no colours and the pointer stays
    // valid.
    theme._scheme = dark ? &_darkScheme() : &_lightScheme();
    theme._fontFamilies = AppFonts::families(theme._locale);
    // `dark` picks the scheme alone; the palette and the sheet follow the look that AppPalette
    // holds now. Callers should therefore pass the look in force, as apply() does.
    const AppPalette &palette = AppPalette::current();
    theme._palette = buildPalette(palette, *theme._scheme);
    theme._styleSheet = buildStyleSheet(palette);
    theme._layoutDirection = AppLocalizations::isRtl(theme._locale) ? Qt::RightToLeft : Qt::LeftToRight;
    return theme;
}

QFont AppTheme::font() const
{
    QFont font;
    // Qt tries the families in this order for characters the first one lacks, so the language's
    // own family must stay at the front.
    font.setFamilies(_fontFamilies);
    // Set in pixels and not points, so the size does not vary with the screen's reported dots per
    // inch.
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void AppTheme::apply(const QString &locale)
{
    // Must come before the font is set below, or its family names would not yet lead to the
    // bundled files.
    AppFonts::ensureRegistered(locale);
    const AppTheme theme = getTheme(locale, darkModeActive);
    // The cast gives null when there is no application or it has no widgets; then nothing but the
    // fonts has been set up.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Fusion draws every control from the palette, so both looks hold on every platform.
    // Once the style sheet is in force the application's style is the sheet's own, which
    // has no name, and draws through the Fusion style set here: setting a new Fusion at
    // every change of language or look would polish every widget once more for nothing.
    static QPointer<QStyle> fusion;
    // Remembers a Fusion style that is already in force, so that the next call, which finds the
    // sheet's nameless style, does not create another.
    if (QApplication::style()->name() == QLatin1String("fusion"))
        fusion = QApplication::style();
    else if (!fusion) {
        // Reached when no Fusion style is known or the known one has been deleted, which clears
        // the pointer. QApplication takes ownership of the new one.
        fusion = QStyleFactory::create(u"Fusion"_s);
        QApplication::setStyle(fusion);
    }

    // Installed before the palette, font and sheet, because those send change events to the
    // widgets, and code that reads the tokens while handling them must find the new look.
    DesignTokens::install(AppPalette::current().tokens(darkModeActive));

    QApplication::setPalette(theme.palette());
    QApplication::setFont(theme.font());
    // Setting the sheet makes Qt style the existing widgets again, by which time the new palette
    // and font are in place.
    app->setStyleSheet(theme.styleSheet());
    // The style sheet takes Qt's focus frame off the buttons; the keyboard's ring replaces it.
    keyboardfocus::install();
    // Push buttons keep their icon and label together in both directions.
    buttonface::install();
    // Before the button faces paint: a Kurdish word on any widget is drawn by one face.
    textfaces::install();
    // Needs the tokens installed above, since text tones get their colours from the look.
    DesignTokens::refreshTextTones();
    // Widgets without a direction of their own follow this one, so a switch between English and
    // Arabic turns open pages around.
    QGuiApplication::setLayoutDirection(theme.layoutDirection());
}

TextStyle AppTheme::textStyle(TextRole role)
{
    struct Spec
    {
        int size;
        QFont::Weight weight;
        bool muted;
    };
    // Used as it stands for a value outside the cases below; it equals bodyMedium.
    Spec spec { 14, QFont::Normal, false };
    // There is no default case, so a compiler can warn when a new role is left out.
    switch (role) {
    case TextRole::headlineLarge:
        spec = { 32, QFont::Bold, false };
        break;
    case TextRole::headlineMedium:
        spec = { 28, QFont::Bold, false };
        break;
    case TextRole::headlineSmall:
        spec = { 24, QFont::Normal, false };
        break;
    case TextRole::titleLarge:
        spec = { 22, QFont::Bold, false };
        break;
    case TextRole::titleMedium:
        spec = { 16, QFont::Bold, false };
        break;
    case TextRole::titleSmall:
        spec = { 14, QFont::Medium, false };
        break;
    case TextRole::bodyLarge:
        spec = { 16, QFont::Normal, false };
        break;
    case TextRole::bodyMedium:
        spec = { 14, QFont::Normal, false };
        break;
    case TextRole::bodySmall:
        // The smallest body and label roles are the two in the muted colour.
        spec = { 12, QFont::Normal, true };
        break;
    case TextRole::labelLarge:
        spec = { 14, QFont::Medium, false };
        break;
    case TextRole::labelMedium:
        spec = { 12, QFont::Medium, false };
        break;
    case TextRole::labelSmall:
        spec = { 11, QFont::Medium, true };
        break;
    }
    // A default QFont starts from the application font, which brings the families of the language
    // in force; only size and weight are changed here.
    QFont font;
    font.setPixelSize(spec.size);
    font.setWeight(spec.weight);
    const AppPalette &p = AppPalette::current();
    // The colour is the one of the current look, so a widget that stores it must ask again after a
    // change of look.
    return { font, spec.muted ? p.muted : p.text };
}
