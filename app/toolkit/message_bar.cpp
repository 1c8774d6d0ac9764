/*
 * Shows one message at a time in a bar over the bottom of a window, with one bar reused per
 * window. Showing a message stores its options, fills and restyles the child widgets, places the
 * bar, then starts or stops the timer. The timer, the close button and the action button all lead
 * to the same hiding step. The options are kept after the call because painting and the action
 * button read them later. An event filter on the window keeps a visible bar in place and on top.
 */
#include "toolkit/message_bar.h"

#include "toolkit/button_styles.h"
#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"
#include "toolkit/server_text.h"
#include "toolkit/toolkit_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;

} // namespace

MessageBar &MessageBar::of(const QWidget *context)
{
    QWidget *window = context->window();
    // Only direct children count, so a bar nested deeper in the window is not taken for its own.
    if (auto *bar = window->findChild<MessageBar *>(QString(), Qt::FindDirectChildrenOnly))
        return *bar;
    return *new MessageBar(window);
}

MessageBar::MessageBar(QWidget *window)
    : QWidget(window)
    , _text(new servertext::CappedLabel(this))
    , _action(new QPushButton(this))
    , _close(new QToolButton(this))
    , _timer(new QTimer(this))
{
    setObjectName(u"messageBar"_s);
    _text->setObjectName(u"messageBarText"_s);
    _text->setWordWrap(true);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _action->setObjectName(u"messageBarAction"_s);
    _close->setObjectName(u"messageBarClose"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(_text, 1);
    layout->addWidget(_action);
    layout->addWidget(_close);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &MessageBar::hideMessage);
    connect(_action, &QPushButton::clicked, this, &MessageBar::_runAction);
    connect(_close, &QToolButton::clicked, this, &MessageBar::hideMessage);
    window->installEventFilter(this);
    // Without an explicit hide, a child made before its window is shown would appear with it,
    // empty.
    hide();
}

void MessageBar::showMessage(const QString &text)
{
    showMessage(text, Options());
}

void MessageBar::showMessage(const QString &text, Options options)
{
    _options = std::move(options);
    // Error texts are often the server's own words.
    servertext::setLine(_text, text);
    _action->setText(_options.actionText);
    _action->setVisible(!_options.actionText.isEmpty());
    // A bar that does not go by itself can always be closed.
    _close->setVisible(_options.durationMs <= 0);
    // Placing comes after the text and the action's visibility are set, since both affect the
    // height measured there.
    _restyle();
    _place();
    show();
    raise();
    // Starting a running timer restarts it, so a new message gets its full duration; a lasting one
    // must stop the timer left by its predecessor.
    if (_options.durationMs > 0)
        _timer->start(_options.durationMs);
    else
        _timer->stop();
}

void MessageBar::hideMessage()
{
    _timer->stop();
    // A bar already hidden emits nothing, so messageHidden comes once per hiding; replacing a
    // visible message does not emit it.
    if (!isVisible())
        return;
    hide();
    Q_EMIT messageHidden();
}

QString MessageBar::text() const
{
    return isVisible() ? _text->text() : QString();
}

void MessageBar::_runAction()
{
    // The bar goes first: the action may show another message.
    auto action = _options.action;
    // The copy is what runs: a showMessage() inside the action replaces _options and the function
    // stored there.
    hideMessage();
    if (action)
        action();
}

void MessageBar::_restyle()
{
    const DesignTokens &tokens = DesignTokens::current();
    const bool filled = _options.error || _options.success;
    const QColor foreground = filled ? tokens.onError : tokens.text;
    QPalette palette = _text->palette();
    palette.setColor(QPalette::WindowText, foreground);
    _text->setPalette(palette);
    ButtonStyles::text(_action, filled ? tokens.onError : tokens.accent);
    ButtonStyles::icon(_close, 32);
    _close->setIcon(Glyphs::icon(Glyphs::Glyph::close, foreground, 18));
    _close->setToolTip(ToolkitTexts::current().close);
    update();
}

void MessageBar::_place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    // A window 1000 wide gives min(968, 640) = 640 at x = 180; one 400 wide gives 368 at x = 16.
    const int width = qMax(1, qMin(window->width() - 2 * kMargin, kMaxWidth));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - kMargin - height, width, height);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = _options.error ? tokens.error : _options.success ? tokens.success : tokens.raised;
    painter.setPen(_options.error || _options.success ? Qt::NoPen : QPen(tokens.line, 1));
    painter.setBrush(fill);
    // The half-pixel inset keeps the one-pixel outline inside the widget, where it is not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible())
            _place();
        else if (event->type() == QEvent::ChildAdded && isVisible())
            // Something added to the window later must not cover the bar.
            QTimer::singleShot(0, this, [this] { raise(); });
    }
    return QWidget::eventFilter(watched, event);
}
