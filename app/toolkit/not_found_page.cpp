/*
 * Builds a page with an app bar above a vertically centred column, and keeps its wording in step
 * with the application's language. The constructor creates the widgets without text and leaves the
 * strings to _applyTexts(), which runs again when the page is shown, given another parent or told
 * of a language change. The button unwinds the navigator the page sits in.
 */
#include "toolkit/not_found_page.h"

#include "toolkit/app_bar.h"
#include "toolkit/button_styles.h"
#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"
#include "toolkit/navigator.h"
#include "toolkit/server_text.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NotFoundPage::NotFoundPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"notFoundPage"_s);
    const DesignTokens &tokens = DesignTokens::current();
    const QColor grey(0x9E, 0x9E, 0x9E);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_appBar = new AppBar({}, this));

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // This stretch and the equal one after the button share the spare height, which keeps the
    // column in the middle.
    column->addStretch(1);

    auto *icon = new servertext::CappedLabel(body);
    icon->setPixmap(Glyphs::icon(Glyphs::Glyph::errorOutline, grey, 80).pixmap(80, 80));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addSpacing(24);

    auto *title = _title = new servertext::CappedLabel(body);
    title->setObjectName(u"notFoundTitle"_s);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(12);

    auto *message = _message = new servertext::CappedLabel(body);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, grey);
    message->setPalette(palette);
    column->addWidget(message);
    column->addSpacing(32);

    auto *home = _home = new QPushButton(Glyphs::icon(Glyphs::Glyph::home, tokens.onAccent, 20), {}, body);
    home->setObjectName(u"notFoundGoHome"_s);
    ButtonStyles::filled(home);
    column->addWidget(home, 0, Qt::AlignHCenter);
    column->addStretch(1);
    layout->addWidget(body, 1);

    // The navigator is looked up at the click, as the page may not have its final parent yet; when
    // none is found the click does nothing.
    connect(home, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::find(this))
            navigator->popUntilFirst();
    });
    // Has to come last: it writes through _appBar, _title, _message and _home, which are set by
    // now.
    _applyTexts();
}

void NotFoundPage::_applyTexts()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"error_title"_s));
    _title->setText(texts.t(u"page_not_found"_s));
    _message->setText(texts.t(u"page_not_found_message"_s));
    _home->setText(texts.t(u"go_home"_s));
}

void NotFoundPage::showEvent(QShowEvent *event)
{
    _applyTexts();
    QWidget::showEvent(event);
}

void NotFoundPage::changeEvent(QEvent *event)
{
    // The texts are looked up through this widget, so a new parent can matter as well as a new
    // language.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange)
        _applyTexts();
    QWidget::changeEvent(event);
}
