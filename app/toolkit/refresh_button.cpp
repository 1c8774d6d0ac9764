/*
 * Shows a title-bar button while its page has a list to refresh, and hides it otherwise. A call to
 * lookAgain() queues an _update() for the live buttons, and each then asks target() whether to be
 * shown. A press asks target() afresh and triggers that control's action, so it takes the same
 * path as the shortcut.
 */
#include "toolkit/refresh_button.h"

#include "toolkit/button_styles.h"
#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"
#include "toolkit/refresh_control.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit_texts.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QList>

using namespace Qt::StringLiterals;

namespace {

QList<RefreshButton *> &liveRefreshButtons()
{
    static QList<RefreshButton *> buttons;
    return buttons;
}

} // namespace

RefreshButton::RefreshButton(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(u"appBarRefresh"_s);
    ButtonStyles::icon(this, 40);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    _updateTexts();
    connect(this, &QToolButton::clicked, this, [this] {
        if (RefreshControl *control = target())
            control->action()->trigger();
    });
    liveRefreshButtons().append(this);
    _scheduleUpdate();
}

RefreshButton::~RefreshButton()
{
    liveRefreshButtons().removeOne(this);
}

void RefreshButton::lookAgain()
{
    for (RefreshButton *button : std::as_const(liveRefreshButtons()))
        button->_scheduleUpdate();
}

QWidget *RefreshButton::_page() const
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<Screen *>(up))
            return up;
    }
    return window();
}

RefreshControl *RefreshButton::target() const
{
    // The search goes through the whole subtree. isVisible() also needs the area's ancestors
    // shown, so a list on a hidden tab is passed over even when its handler is set.
    const auto controls = _page()->findChildren<RefreshControl *>();
    for (RefreshControl *control : controls) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(control->parent());
        if (control->action()->isEnabled() && area && area->isVisible())
            return control;
    }
    return nullptr;
}

void RefreshButton::_scheduleUpdate()
{
    // Three calls within one event leave one queued _update(), which runs once the show or hide
    // under way has finished.
    if (_scheduled)
        return;
    _scheduled = true;
    QMetaObject::invokeMethod(this, &RefreshButton::_update, Qt::QueuedConnection);
}

void RefreshButton::_update()
{
    _scheduled = false;
    const bool shown = target() != nullptr;
    // Compared relative to the parent, since isVisible() is false on a hidden page even for a
    // button that is set to show.
    if (shown != isVisibleTo(parentWidget()))
        setVisible(shown);
}

void RefreshButton::_updateTexts()
{
    setIcon(Glyphs::icon(Glyphs::Glyph::refresh, DesignTokens::current().accent, 22, layoutDirection()));
    setToolTip(ToolkitTexts::current().refresh);
    setAccessibleName(ToolkitTexts::current().refresh);
}

bool RefreshButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::PaletteChange:
    case QEvent::LanguageChange:
        _updateTexts();
        _scheduleUpdate();
        break;
    default:
        break;
    }
    return QToolButton::event(event);
}
