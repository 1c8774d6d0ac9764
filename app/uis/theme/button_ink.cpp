/*
 * Maps a button's style name to the palette colour of its label and icon.
 */
#include "uis/theme/button_ink.h"

#include "uis/theme/app_tokens.h"

#include <QAbstractButton>

namespace buttonink {

QColor of(const QString &buttonStyle)
{
    // As the theme's style sheet colours the labels.
    const AppPalette &p = AppPalette::current();
    if (buttonStyle.isEmpty() || buttonStyle == u"elevated")
        return p.background;
    if (buttonStyle == u"danger" || buttonStyle == u"success")
        return p.onStatus;
    if (buttonStyle == u"dangerText" || buttonStyle == u"dangerOutlined")
        return p.error;
    // Outlined, text, tonal and any unknown name end here.
    return p.gold;
}

QColor of(const QAbstractButton *button)
{
    // An unset property converts to an empty string, which means the filled gold button.
    return of(button->property("buttonStyle").toString());
}

} // namespace buttonink
