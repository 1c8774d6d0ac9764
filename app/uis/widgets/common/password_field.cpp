/*
 * Builds the eye button first, hands it to the base field as its suffix, then takes it back from
 * there to wire it. A click goes through setShown, which switches the obscuring and redraws the
 * eye from _shown. The eye is also redrawn on language, palette and parent changes and on show, as
 * its tooltip and colour depend on them.
 */
#include "uis/widgets/common/password_field.h"

#include "toolkit/button_styles.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Static because it runs before the base class is built, when no member may be touched. A suffix
// or obscure value set by the caller is overwritten, which is what makes the constructor's cast of
// suffix() to QToolButton hold.
AppTextField::Options PasswordField::_withEye(Options options)
{
    auto *toggle = new QToolButton;
    toggle->setObjectName(u"passwordFieldToggle"_s);
    toggle->setFocusPolicy(Qt::TabFocus);
    ButtonStyles::icon(toggle, 40);
    toggle->setIconSize(QSize(22, 22));
    options.obscure = true;
    options.suffix = toggle;
    return options;
}

PasswordField::PasswordField(Options options, QWidget *parent)
    : AppTextField(_withEye(std::move(options)), parent)
    , _toggle(static_cast<QToolButton *>(suffix()))
{
    connect(_toggle, &QToolButton::clicked, this, [this] { setShown(!_shown); });
    _restyle();
}

void PasswordField::setShown(bool shown)
{
    _shown = shown;
    setObscure(!shown);
    _restyle();
}

void PasswordField::_restyle()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // A crossed-out eye hides the text again; an open eye shows it.
    _toggle->setIcon(appicons::icon(_shown ? u"visibility_off"_s : u"visibility"_s, toneColor(Tone::muted)));
    _toggle->setToolTip(texts.t(_shown ? u"hide_password"_s : u"show_password"_s));
}

void PasswordField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::ParentChange)
        _restyle();
    AppTextField::changeEvent(event);
}

void PasswordField::showEvent(QShowEvent *event)
{
    _restyle();
    AppTextField::showEvent(event);
}
