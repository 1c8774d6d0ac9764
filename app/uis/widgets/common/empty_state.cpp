/*
 * Builds a column of circle, title, message and optional action inside a card, held at mid-height
 * by equal stretches above and below. Title and message each have two sources: a text as given, or
 * a key that is kept and looked up again. Setting a plain text drops its key, so later look-ups
 * leave it alone. Those look-ups run through _retranslate(), called when a key is set, when the
 * language or parent changes, and when the widget is shown.
 */
#include "uis/widgets/common/empty_state.h"

#include "uis/theme/app_theme.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/status_circle.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

EmptyState::EmptyState(const QString &title, const QString &message, const QIcon &icon, QWidget *action,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"emptyState"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);

    auto *column = new QWidget;
    _column = new QVBoxLayout(column);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);

    _circle = new StatusCircle(86,
                               { .from = Tone::warmTint,
                                 .fromOpacity = 0.9,
                                 .to = Tone::successTint,
                                 .toOpacity = 0.9,
                                 .icon = Tone::accent },
                               icon, 38);
    _column->addWidget(_circle, 0, Qt::AlignHCenter);
    _column->addSpacing(24);

    _title = new ElidedTextLabel;
    _title->setObjectName(u"emptyStateTitle"_s);
    QFont titleFont = AppTheme::textStyle(TextRole::headlineSmall).font;
    titleFont.setWeight(QFont::ExtraBold);
    _title->setFont(titleFont);
    _title->setTone(Tone::text);
    // High enough for a long title to wrap, where the label's default of one line would cut it.
    _title->setMaximumLines(1000);
    _title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _title->setText(title);
    _column->addWidget(_title);
    _column->addSpacing(12);

    _message = new ElidedTextLabel;
    _message->setObjectName(u"emptyStateMessage"_s);
    _message->setFont(AppTheme::textStyle(TextRole::bodyLarge).font);
    _message->setTone(Tone::muted);
    _message->setMaximumLines(1000);
    _message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _message->setText(message);
    _column->addWidget(_message);

    // Called after the message is in place, so the action and the spacing before it end the
    // column.
    setAction(action);

    AppCard::Options options;
    options.padding = QMargins(32, 32, 32, 32);
    options.radius = 28;
    _card = new AppCard(column, options);
    outer->addStretch(1);
    outer->addWidget(_card);
    outer->addStretch(1);
}

void EmptyState::setTitle(const QString &title)
{
    // Without this the next _retranslate() would put the old key's text back.
    _titleKey.clear();
    _title->setText(title);
}

void EmptyState::setMessage(const QString &message)
{
    _messageKey.clear();
    _message->setText(message);
}

void EmptyState::setTitleKey(const QString &key)
{
    _titleKey = key;
    _retranslate();
}

void EmptyState::setMessageKey(const QString &key)
{
    _messageKey = key;
    _retranslate();
}

void EmptyState::setIcon(const QIcon &icon)
{
    _circle->setIcon(icon);
}

void EmptyState::setAction(QWidget *action)
{
    // Passing the current action again must stop here: the code below would schedule it for
    // deletion and then add it back.
    if (action == _action)
        return;
    if (_action) {
        // The spacing before the old action goes with it.
        const int index = _column->indexOf(_action);
        _column->takeAt(index);
        // The items are circle 0, spacing 1, title 2, spacing 3, message 4, spacing 5, action 6;
        // taking 6 first leaves 5 where it was.
        delete _column->takeAt(index - 1);
        _action->hide();
        // Deletion waits for the event loop, so an action can be replaced from its own click
        // handler; hiding it takes it off the screen at once.
        _action->deleteLater();
    }
    _action = action;
    if (_action) {
        _column->addSpacing(24);
        _column->addWidget(_action, 0, Qt::AlignHCenter);
    }
}

QString EmptyState::title() const
{
    return _title->text();
}

QString EmptyState::message() const
{
    return _message->text();
}

void EmptyState::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    if (!_titleKey.isEmpty())
        _title->setText(texts.t(_titleKey));
    if (!_messageKey.isEmpty())
        _message->setText(texts.t(_messageKey));
}

void EmptyState::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        _retranslate();
    QWidget::changeEvent(event);
}

void EmptyState::showEvent(QShowEvent *event)
{
    // Moving an ancestor sends this widget no ParentChange, so the texts are looked up again
    // before it appears.
    _retranslate();
    QWidget::showEvent(event);
}
