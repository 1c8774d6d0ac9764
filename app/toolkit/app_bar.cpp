/*
 * Lays out one row of back button, title, refresh button and actions, and keeps the back button in
 * step with the page's place in the navigator. _updateBack decides whether the button shows; the
 * constructor hides it, and event() runs _updateBack when the bar is shown, moved to another
 * parent, or changes direction, palette or language. The navigator's stackChanged signal runs it
 * too. A press goes to the handler given with setOnBack, or else pops the navigator.
 */
#include "toolkit/app_bar.h"

#include "toolkit/button_styles.h"
#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"
#include "toolkit/navigator.h"
#include "toolkit/refresh_button.h"
#include "toolkit/scaled_font.h"
#include "toolkit/server_text.h"
#include "toolkit/toolkit_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// By the bar's direction, not by the title's first letter: a chat room's Latin name on an
// Arabic bar still starts at the right.
void alignAppBarTitle(QLabel *title, Qt::LayoutDirection direction)
{
    // AlignAbsolute stops Qt from mirroring the flags itself: on a right-to-left label a plain
    // AlignRight would end up on the left.
    title->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                        | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

} // namespace

AppBar::AppBar(const QString &title, QWidget *parent)
    : QWidget(parent)
    , _layout(new QHBoxLayout(this))
    , _back(new QToolButton(this))
    , _title(new servertext::CappedLabel(this))
{
    setObjectName(u"appBar"_s);
    setMinimumHeight(56);
    _layout->setContentsMargins(8, 4, 8, 4);
    _layout->setSpacing(4);
    _back->setObjectName(u"appBarBack"_s);
    // Escape and Alt+Left press it (the navigator looks for this mark).
    _back->setProperty("navigatesBack", true);
    _back->setVisible(false);
    ButtonStyles::icon(_back, 40);
    _title->setObjectName(u"appBarTitle"_s);
    ScaledFont::apply(_title, 1.3, true);
    setTitle(title);
    alignAppBarTitle(_title, layoutDirection());
    _layout->addWidget(_back);
    _layout->addSpacing(4);
    _layout->addWidget(_title, 1);
    // Beside F5: shown while the page shows something to refresh ("appBarRefresh"); the
    // page's actions come after it.
    _layout->addWidget(new RefreshButton(this));
    connect(_back, &QToolButton::clicked, this, &AppBar::_goBack);
}

void AppBar::setTitle(const QString &title)
{
    // Titles may come from the server (a chat room's name).
    servertext::setLine(_title, title);
}

QString AppBar::title() const
{
    return _title->text();
}

void AppBar::setLeading(QWidget *leading)
{
    // deleteLater acts only once control is back in the event loop, so the old widget is hidden
    // first. Passing null removes the leading widget and lets the back button return.
    if (_leading) {
        _leading->hide();
        _leading->deleteLater();
    }
    _leading = leading;
    if (_leading)
        _layout->insertWidget(0, _leading);
    _updateBack();
}

void AppBar::addTrailing(QWidget *widget)
{
    _layout->addWidget(widget);
}

void AppBar::setOnBack(std::function<void()> onBack)
{
    // Stored only; the button's visibility takes the handler into account at the next _updateBack.
    _onBack = std::move(onBack);
}

void AppBar::_goBack()
{
    if (_onBack) {
        _onBack();
        return;
    }
    if (Navigator *navigator = Navigator::find(this))
        navigator->pop();
}

void AppBar::_updateBack()
{
    Navigator *navigator = Navigator::find(this);
    // The bar may have moved under another navigator. Dropping the old connection first leaves
    // only the current navigator's stack driving the button.
    if (navigator != _navigator) {
        if (_navigator)
            disconnect(_navigator, nullptr, this, nullptr);
        _navigator = navigator;
        if (_navigator)
            connect(_navigator, &Navigator::stackChanged, this, &AppBar::_updateBack);
    }
    // A leading widget always wins. Without one, a handler shows the button even on the first
    // page; with no handler, a navigator and a later page are both needed.
    const bool canGoBack = !_leading && (_onBack || (navigator && !navigator->isOnFirstPage(this)));
    _back->setIcon(Glyphs::icon(Glyphs::Glyph::back, DesignTokens::current().accent, 24, layoutDirection()));
    _back->setToolTip(ToolkitTexts::current().back);
    _back->setAccessibleName(ToolkitTexts::current().back);
    _back->setVisible(canGoBack);
}

bool AppBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::PaletteChange:
    case QEvent::LanguageChange:
        _updateBack();
        alignAppBarTitle(_title, layoutDirection());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
