/*
 * Shows a connection failure as a centred card with a badge, a title, a message, an optional note
 * and a retry button. The constructor builds the column and ends with _restyle() and
 * _applyTexts(), which write through the member pointers and so may run only once the labels and
 * the button exist. The event handlers call the same two again later: the texts on a show, a new
 * parent or a language change, the button's icon on a palette change. The message is the caller's
 * and neither of them touches it.
 */
#include "uis/widgets/common/network_error_widget.h"

#include "toolkit/glyphs.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/common_icons.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/status_circle.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NetworkErrorWidget::NetworkErrorWidget(const QString &message, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , _onRetry(std::move(onRetry))
{
    setObjectName(u"networkErrorWidget"_s);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The glyph's own colour does not matter: the circle paints it in the red.
    layout->addWidget(new StatusCircle(88,
                                       { .from = Tone::danger,
                                         .fromOpacity = 0.14,
                                         .to = Tone::accentLight,
                                         .toOpacity = 0.18,
                                         .icon = Tone::danger },
                                       commonicons::noConnection(toneColor(Tone::danger), 38), 38),
                      0, Qt::AlignHCenter);
    layout->addSpacing(24);

    auto *title = _title = new ElidedTextLabel;
    title->setObjectName(u"networkErrorTitle"_s);
    QFont titleFont = AppTheme::textStyle(TextRole::headlineSmall).font;
    titleFont.setWeight(QFont::ExtraBold);
    title->setFont(titleFont);
    // The labels are given tones rather than colours, which is why _restyle() has only the icon to
    // renew.
    title->setTone(Tone::text);
    // A limit far beyond a title's length, so that it wraps in a narrow card instead of being cut;
    // the message stops at 4 lines.
    title->setMaximumLines(1000);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(title);
    layout->addSpacing(12);

    _message = new ElidedTextLabel;
    _message->setObjectName(u"networkErrorMessage"_s);
    _message->setFont(AppTheme::textStyle(TextRole::bodyLarge).font);
    _message->setTone(Tone::muted);
    _message->setMaximumLines(4);
    _message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _message->setText(message);
    layout->addWidget(_message);

    // Hidden with its space above, so that the card keeps its own measures without it.
    _retryingRow = new QWidget;
    auto *retryingColumn = new QVBoxLayout(_retryingRow);
    // The 8 belongs to the row, not to the column: with the note shown, the message is followed by
    // 8, the note and 24, without it by 24 alone.
    retryingColumn->setContentsMargins(0, 8, 0, 0);
    _retrying = new ElidedTextLabel;
    _retrying->setObjectName(u"networkErrorRetrying"_s);
    _retrying->setFont(AppTheme::textStyle(TextRole::bodySmall).font);
    _retrying->setTone(Tone::muted);
    _retrying->setMaximumLines(2);
    _retrying->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    retryingColumn->addWidget(_retrying);
    // An explicit hide() lasts when the parents are shown later, so the note stays away until
    // setRetryingNote(true).
    _retryingRow->hide();
    layout->addWidget(_retryingRow);
    layout->addSpacing(24);

    _retry = new QPushButton;
    _retry->setObjectName(u"networkErrorRetry"_s);
    _retry->setCursor(Qt::PointingHandCursor);
    _retry->setMinimumSize(64, 44);
    connect(_retry, &QPushButton::clicked, this, [this] {
        if (_onRetry) {
            // Runs a copy, because the callback may call setOnRetry() or delete this widget, and
            // either would destroy the stored function in the middle of its own call.
            const auto onRetry = _onRetry;
            onRetry();
        }
    });
    layout->addWidget(_retry, 0, Qt::AlignHCenter);

    AppCard::Options options;
    options.padding = QMargins(32, 32, 32, 32);
    options.radius = 28;
    options.border = Tone::danger;
    options.borderOpacity = 0.15;
    auto *card = new AppCard(column, options);
    // Equal stretches above and below keep the card in the middle of the height.
    outer->addStretch(1);
    outer->addWidget(card);
    outer->addStretch(1);
    _restyle();
    _applyTexts();
}

void NetworkErrorWidget::setMessage(const QString &message)
{
    _message->setText(message);
}

QString NetworkErrorWidget::message() const
{
    return _message->text();
}

void NetworkErrorWidget::setRetryingNote(bool shown)
{
    _retryingRow->setVisible(shown);
}

bool NetworkErrorWidget::isRetryingNoteShown() const
{
    // Asks for the row's own hidden flag; isVisible() would also be false while the note is on but
    // the page around it is not showing.
    return !_retryingRow->isHidden();
}

void NetworkErrorWidget::_applyTexts()
{
    // Looked up from the widget's place in the tree. During the constructor there may be no parent
    // yet, so these first texts can be replaced once it is placed.
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.t(u"connection_failed"_s));
    _retry->setText(texts.t(u"retry"_s));
    _retrying->setText(texts.t(u"retrying_automatically"_s));
}

// The icon is made with a fixed colour, so it has to be made anew when the palette changes.
void NetworkErrorWidget::_restyle()
{
    // On the gold button, in the colour of its text.
    _retry->setIcon(Glyphs::icon(Glyphs::Glyph::refresh, toneColor(Tone::onAccent), 18));
}

void NetworkErrorWidget::showEvent(QShowEvent *event)
{
    // Qt sends ParentChange only to the widget that is moved itself. When a page holding this one
    // is placed somewhere else, showing is the moment to catch up.
    _applyTexts();
    QWidget::showEvent(event);
}

void NetworkErrorWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange)
        _applyTexts();
    else if (event->type() == QEvent::PaletteChange)
        _restyle();
    QWidget::changeEvent(event);
}
