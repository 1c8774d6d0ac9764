/*
 * Runs a chat page where the customer asks an assistant by text, by one photo or by both, and
 * reads the answers. build() creates the widgets and their connections without any translated
 * text, and rebuild() fills in texts, icons and visibility from the watched providers and from the
 * draft, which is the input field plus _selectedImage. Handlers change that state and call
 * markNeedsRebuild() to have the page catch up. A question goes from _sendMessage() or
 * _retryMessage() through _send() to AIProvider; a failure ends in _handleSendError(), whose
 * action can lead back to _retryMessage(). Code that resumes after an await checks a QPointer
 * before it touches the page, which may be gone by then.
 */
#include "uis/screens/customer/ai_chat_screen.h"

#include "providers/ai_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "services/platform/file_picker.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/motion.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_spinner.h"
#include "toolkit/server_text.h"
#include "toolkit/tap_widget.h"
#include "uis/screens/customer/ai_chat_message_tile.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/image_source_sheet.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int sendSize = 48;
constexpr int scrollMs = 350;
// Side of the square in logical pixels; rebuild() decodes the photo large enough to cover twice
// this size.
constexpr int attachmentThumbnailSize = 48;

// The round send button: gold with the send icon while a message can go, muted and
// disabled otherwise (still a button named "Send" for a screen reader).
class AssistantSendButton : public TapWidget
{
public:
    explicit AssistantSendButton(QWidget *parent)
        : TapWidget(parent)
    {
        setObjectName(u"aiChatSend"_s);
        setFixedSize(sendSize, sendSize);
        // Half the side, so 24, which makes the veil follow the drawn circle.
        setVeilRadius(sendSize / 2.0);
    }

    // paintEvent() takes its colours from isEnabled(), not from the "sendable" property, which
    // exposes the same value by name.
    void setSendable(bool sendable)
    {
        setEnabled(sendable);
        setProperty("sendable", sendable);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const bool sendable = isEnabled();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(sendable ? Tone::accent : Tone::raised));
        painter.drawEllipse(rect());
        const int glyph = 22;
        // Centres the icon: (48 - 22) / 2 leaves 13 pixels on each side.
        painter.drawPixmap((width() - glyph) / 2, (height() - glyph) / 2,
                           appicons::pixmap(u"send"_s, toneColor(sendable ? Tone::onAccent : Tone::muted),
                                            glyph, devicePixelRatioF(),
                                            layoutDirection() == Qt::RightToLeft));
        // A widget can have one active painter at a time, so this one has to end before the base
        // class gets its turn to paint.
        painter.end();
        TapWidget::paintEvent(event);
    }
};

// The robot's badge of the empty conversation: a gold-tinted circle.
class RobotBadge : public QWidget
{
public:
    explicit RobotBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(112, 112);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(toneColor(Tone::accent), 0.12));
        painter.drawEllipse(rect());
        const int glyph = 64;
        // (112 - 64) / 2 leaves 24 pixels between the icon's box and each edge of the badge.
        painter.drawPixmap(
            (width() - glyph) / 2, (height() - glyph) / 2,
            appicons::pixmap(u"smart_toy"_s, toneColor(Tone::accent), glyph, devicePixelRatioF()));
    }
};

// Takes the part after the last slash: "/photos/cat.jpg" gives "cat.jpg", and a name without a
// slash comes back whole. Forward slashes are enough for paths in Qt's own notation.
QString fileNameOf(const QString &path)
{
    return path.section(u'/', -1);
}

} // namespace

// No widgets are created here, so members such as _input stay null until build() has run.
AIChatScreen::AIChatScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"aiChatScreen"_s);
}

// Stacks the bar, the body and the bottom area; the body has the stretch and so takes the spare
// height. rebuild() uses the pointers set here without a null check, so this has to run before it.
void AIChatScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _appBar = new AppBar({}, this);
    _clear = new QToolButton(_appBar);
    _clear->setObjectName(u"aiChatClear"_s);
    _clear->setAutoRaise(true);
    _clear->setIconSize(QSize(24, 24));
    // At once, without a question: the conversation is only a help for the moment.
    connect(_clear, &QToolButton::clicked, this, [this] { read<AIProvider>().clearMessages(); });
    _appBar->addTrailing(_clear);
    layout->addWidget(_appBar);

    auto *body = new QWidget(this);
    // The order of the two pages matters: rebuild() switches by index, 0 for the empty state and 1
    // for the list.
    _stack = new QStackedLayout(body);
    _stack->addWidget(_buildEmptyState());

    _list = new QScrollArea;
    _list->setObjectName(u"aiChatList"_s);
    _list->setWidgetResizable(true);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg);
    _column->setSpacing(appspacing::lg);
    // The indicator and the stretch stay at the end of the column, with the tiles inserted before
    // them. The stretch takes up the leftover height, which keeps a short conversation at the top.
    _thinking = _buildThinkingIndicator();
    _column->addWidget(_thinking);
    _column->addStretch(1);
    // The scroll area takes ownership of the content. The layout has to be set on it before this
    // call, or the content would not show.
    _list->setWidget(content);
    _stack->addWidget(_list);
    layout->addWidget(body, 1);

    auto *bottom = new QWidget(this);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(appspacing::lg, appspacing::sm, appspacing::lg, appspacing::lg);
    bottomLayout->setSpacing(appspacing::sm);
    bottomLayout->addWidget(_buildImagePreviewCard());
    bottomLayout->addWidget(_buildInputRow());
    layout->addWidget(bottom);
}

// Equal stretches above and below keep the badge and the two labels in the middle of the height.
// The labels get their words in rebuild(), so a change of language needs no new widgets.
QWidget *AIChatScreen::_buildEmptyState()
{
    // Created without a parent; the stacked layout adopts it when build() adds it.
    _empty = new QWidget;
    _empty->setObjectName(u"aiChatEmpty"_s);
    auto *column = new QVBoxLayout(_empty);
    column->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
    column->setSpacing(appspacing::lg);
    column->addStretch(1);
    column->addWidget(new RobotBadge(_empty), 0, Qt::AlignHCenter);
    _emptyTitle = themedlabel::create(TextRole::headlineSmall, u"aiChatEmptyTitle"_s, _empty, Tone::text);
    QFont heavy = _emptyTitle->font();
    heavy.setWeight(QFont::ExtraBold);
    _emptyTitle->setFont(heavy);
    _emptyTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(_emptyTitle);
    _emptyMessage = themedlabel::create(TextRole::bodyMedium, u"aiChatEmptyMessage"_s, _empty, Tone::muted);
    _emptyMessage->setAlignment(Qt::AlignCenter);
    column->addWidget(_emptyMessage);
    column->addStretch(1);
    return _empty;
}

// Uses the tile class's own makers for the avatar and the bubble, so a change to those makers
// shows up here as well.
QWidget *AIChatScreen::_buildThinkingIndicator()
{
    auto *row = new QWidget;
    row->setObjectName(u"aiChatThinking"_s);
    // Fixed, so that the avatar stays on the left in a right-to-left language too.
    row->setLayoutDirection(Qt::LeftToRight);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(appspacing::md);
    rowLayout->addWidget(AIChatMessageTile::makeAssistantAvatar(row), 0, Qt::AlignBottom);
    QWidget *bubble = AIChatMessageTile::makeAssistantBubble(row);
    auto *spinner = new ProgressSpinner(16, bubble);
    // The bubble has to come with a layout already set, as it is used here without a null check.
    bubble->layout()->addWidget(spinner);
    _thinkingText = themedlabel::create(TextRole::bodyMedium, u"aiChatThinkingText"_s, bubble, Tone::muted);
    _thinkingText->setWordWrap(false);
    QFont italic = _thinkingText->font();
    italic.setItalic(true);
    _thinkingText->setFont(italic);
    bubble->layout()->addWidget(_thinkingText);
    rowLayout->addWidget(bubble);
    rowLayout->addStretch(1);
    // Stays hidden until rebuild() finds the provider loading.
    row->hide();
    return row;
}

// Builds the card once and keeps it hidden; rebuild() shows it while _selectedImage holds a path
// and fills in the picture and the name.
QWidget *AIChatScreen::_buildImagePreviewCard()
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    _thumbnail = new servertext::CappedLabel(content);
    _thumbnail->setObjectName(u"aiChatImageThumbnail"_s);
    _thumbnail->setFixedSize(attachmentThumbnailSize, attachmentThumbnailSize);
    _thumbnail->setAlignment(Qt::AlignCenter);
    row->addWidget(_thumbnail);
    _imageName = themedlabel::create(TextRole::bodyMedium, u"aiChatImageName"_s, content, Tone::text);
    _imageName->setWordWrap(false);
    _imageName->setFont(themedlabel::weighted(_imageName->font(), QFont::Bold));
    // With Ignored, the length of the text has no say in the label's width, so a long file name
    // cannot widen the page. rebuild() shortens the name to the width the label gets.
    _imageName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_imageName, 1);
    _removeImage = new QToolButton(content);
    _removeImage->setObjectName(u"aiChatImageRemove"_s);
    _removeImage->setAutoRaise(true);
    _removeImage->setIconSize(QSize(22, 22));
    connect(_removeImage, &QToolButton::clicked, this, [this] { _clearSelectedImage(); });
    row->addWidget(_removeImage);
    auto *card
        = new AppCard(content,
                      { .padding = QMargins(appspacing::sm, appspacing::sm, appspacing::sm, appspacing::sm),
                        .radius = appspacing::lg },
                      this);
    _preview = card;
    _preview->setObjectName(u"aiChatImagePreview"_s);
    _preview->hide();
    return _preview;
}

// The connections start coroutines through detach(), because a slot cannot await them.
QWidget *AIChatScreen::_buildInputRow()
{
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(appspacing::sm);

    auto *frameContent = new QWidget;
    auto *frameRow = new QHBoxLayout(frameContent);
    frameRow->setContentsMargins(0, 0, 0, 0);
    frameRow->setSpacing(appspacing::xs);
    _imageButton = new QToolButton(frameContent);
    _imageButton->setObjectName(u"aiChatImageButton"_s);
    _imageButton->setAutoRaise(true);
    _imageButton->setIconSize(QSize(24, 24));
    // rebuild() disables this button while an answer is awaited; the check covers a click that
    // arrives before that rebuild.
    connect(_imageButton, &QToolButton::clicked, this, [this] {
        if (!read<AIProvider>().isLoading())
            detach(_pickImage());
    });
    frameRow->addWidget(_imageButton);
    _input = new QLineEdit(frameContent);
    _input->setObjectName(u"aiChatInput"_s);
    _input->setFrame(false);
    _input->setStyleSheet(u"QLineEdit { background: transparent; border: none; padding: 0; }"_s);
    _input->setMinimumHeight(40);
    // Lets eventFilter() see the focus changes of the field. The field's own border is switched
    // off above, so the frame around it has to show the focus.
    _input->installEventFilter(this);
    // Whether the send button can be used depends on the text, so a change of the text needs a
    // rebuild.
    connect(_input, &QLineEdit::textChanged, this, [this] { markNeedsRebuild(); });
    // Return works even while the send button is disabled, so the loading state is checked here.
    // An empty question is dropped later, in _sendMessage().
    connect(_input, &QLineEdit::returnPressed, this, [this] {
        if (!read<AIProvider>().isLoading())
            detach(_sendMessage());
    });
    frameRow->addWidget(_input, 1);
    _inputFrame = new AppCard(
        frameContent,
        { .padding = QMargins(appspacing::sm, appspacing::xs, appspacing::md, appspacing::xs), .radius = 26 },
        row);
    _inputFrame->setObjectName(u"aiChatInputFrame"_s);
    rowLayout->addWidget(_inputFrame, 1);

    auto *send = new AssistantSendButton(row);
    // The member has the base type because the button's class is local to this file. rebuild()
    // casts it back with static_cast, so no other kind of widget may be stored here.
    _sendButton = send;
    connect(_sendButton, &TapWidget::clicked, this, [this] {
        if (_isSendable())
            detach(_sendMessage());
    });
    rowLayout->addWidget(_sendButton, 0, Qt::AlignVCenter);
    return row;
}

// Records whether the field has the focus, which rebuild() turns into the colour of the frame. A
// rebuild is asked for only when the state really changes, and the event is handed on to the base
// class in either case.
bool AIChatScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (focused != _inputFocused) {
            _inputFocused = focused;
            markNeedsRebuild();
        }
    }
    return Screen::eventFilter(watched, event);
}

// Brings the page in line with the providers and the draft. It may run many times, so it updates
// existing widgets and adds or deletes tiles only where their number differs from the messages.
void AIChatScreen::rebuild()
{
    const QString language = watch<LocaleProvider>().locale();
    // The value itself is not needed. The icons below are drawn with toneColor(), so a theme
    // change has to run this method again.
    watch<ThemeProvider>();
    AIProvider &ai = watch<AIProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const bool busy = ai.isLoading();

    _appBar->setTitle(texts.t(u"ai_assistant"_s));
    _clear->setToolTip(texts.t(u"clear"_s));
    _clear->setIcon(appicons::icon(u"delete_sweep"_s, toneColor(Tone::text)));
    _emptyTitle->setText(texts.t(u"ai_assistant"_s));
    _emptyMessage->setText(texts.t(u"ai_assistant_profile_subtitle"_s));
    _thinkingText->setText(texts.t(u"gemini_thinking"_s));

    // The conversation: one tile per entry, kept while its entry stays, so a toggled
    // carousel stays as the customer left it.
    const QList<AIChatMessage> &messages = ai.messages();
    // Tiles are removed and added at the end only, so tile i belongs to message i. Going from 2
    // messages to 4 keeps the first two tiles and adds two; clearing the conversation deletes them
    // all. Deleting a tile also takes it out of the column's layout.
    while (_tiles.size() > messages.size())
        delete _tiles.takeLast();
    while (_tiles.size() < messages.size()) {
        auto *tile = new AIChatMessageTile(_list->widget());
        // The number of tiles is also the index just after the last one. With two tiles present
        // the new one goes to index 2 and moves the thinking indicator to 3.
        _column->insertWidget(int(_tiles.size()), tile);
        _tiles.append(tile);
    }
    // The tiles keep this callback for later taps, so it holds a guarded pointer instead of a bare
    // one.
    QPointer<AIChatScreen> self(this);
    const auto openProduct = [self](const ProductSummary &product) {
        if (self)
            self->_openProduct(product.slug);
    };
    // Old tiles are set again too, since a change of language or direction affects them as much as
    // new ones.
    for (qsizetype i = 0; i < messages.size(); ++i)
        _tiles.at(i)->setMessage(messages.at(i), language, rtl, openProduct, texts);
    _thinking->setVisible(busy);
    _stack->setCurrentIndex(messages.isEmpty() ? 0 : 1);

    // The photo for the next question.
    _preview->setVisible(_selectedImage.has_value());
    if (_selectedImage) {
        QImageReader reader(*_selectedImage);
        // Applies the orientation stored in the file, so a photo taken with a turned phone appears
        // upright.
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Has the decoder deliver a small image, which saves memory. The size has to cover 96 by
        // 96, so a photo of 4000 by 3000 is read as 128 by 96. If the format cannot tell its size
        // beforehand, the image is read in full.
        if (size.isValid())
            reader.setScaledSize(size.scaled(attachmentThumbnailSize * 2, attachmentThumbnailSize * 2,
                                             Qt::KeepAspectRatioByExpanding));
        const QImage image = reader.read();
        // A file that cannot be decoded gets the plain image icon instead; it stays selected and
        // can still be sent.
        if (image.isNull())
            _thumbnail->setPixmap(
                appicons::pixmap(u"image"_s, toneColor(Tone::muted), 28, devicePixelRatioF()));
        else
            _thumbnail->setPixmap(QPixmap::fromImage(image).scaled(_thumbnail->size() * devicePixelRatioF(),
                                                                   Qt::KeepAspectRatioByExpanding,
                                                                   Qt::SmoothTransformation));
        const QString name = fileNameOf(*_selectedImage);
        // Shortens the name to the label's present width but counts on at least 60 pixels, so a
        // label 20 pixels wide still gets text cut for 60. The tooltip carries the full name.
        _imageName->setText(
            _imageName->fontMetrics().elidedText(name, Qt::ElideRight, qMax(60, _imageName->width())));
        _imageName->setToolTip(name);
        themedlabel::alignToStart(_imageName, layoutDirection());
    }
    _removeImage->setToolTip(texts.t(u"remove"_s));
    _removeImage->setIcon(appicons::icon(u"close"_s, toneColor(Tone::danger)));

    _inputFrame->setBorder(_inputFocused ? Tone::accent : Tone::line);
    _input->setPlaceholderText(texts.t(u"ai_chat_placeholder"_s));
    // A screen reader reads the field by its name, not by the placeholder.
    _input->setAccessibleName(texts.t(u"ai_chat_placeholder"_s));
    _imageButton->setIcon(appicons::icon(u"image"_s, toneColor(Tone::accent)));
    _imageButton->setToolTip(texts.t(u"pick_from_library"_s));
    // Only the photo button is locked while an answer is awaited; the text field stays open, so
    // the next question can be written meanwhile.
    _imageButton->setEnabled(!busy);
    static_cast<AssistantSendButton *>(_sendButton)->setSendable(_isSendable());
    _sendButton->setAccessibleName(texts.t(u"send"_s));
    _sendButton->setToolTip(texts.t(u"send"_s));
}

// Matches the conditions in _sendMessage(), so the button is not offered for a question that
// method would drop. Spaces alone do not count as text, but they do no harm next to a photo.
bool AIChatScreen::_isSendable() const
{
    return !read<AIProvider>().isLoading()
        && (!_input->text().trimmed().isEmpty() || _selectedImage.has_value());
}

// Takes the draft as the next question. The draft is emptied before the await, so the field is
// free at once; a failed question does not return to it but stays in _lastText and _lastImage for
// a retry.
QCoro::Task<> AIChatScreen::_sendMessage()
{
    if (read<AIProvider>().isLoading())
        co_return;
    const QString text = _input->text().trimmed();
    const std::optional<QString> image = _selectedImage;
    if (text.isEmpty() && !image)
        co_return;
    // The local copies have to be taken before this point, since the next two lines wipe the
    // draft.
    _input->clear();
    _selectedImage.reset();
    _lastText = text;
    _lastImage = image;
    // A question with only a photo changes no text, so textChanged does not fire and the rebuild
    // has to be asked for here.
    markNeedsRebuild();
    _scrollToBottom();
    co_await _send(image, text);
}

// Sends the stored question again and leaves alone whatever is being written now. Before the first
// question _lastText has no value and counts as empty, so without a photo nothing is sent.
QCoro::Task<> AIChatScreen::_retryMessage()
{
    const QString text = _lastText.value_or(QString());
    const std::optional<QString> image = _lastImage;
    if (text.isEmpty() && !image)
        co_return;
    _scrollToBottom();
    co_await _send(image, text);
}

// Takes its arguments by value, because the coroutine is suspended while the answer is awaited and
// a reference could outlive what it refers to.
QCoro::Task<> AIChatScreen::_send(std::optional<QString> image, QString text)
{
    QPointer self(this);
    AIProvider &ai = read<AIProvider>();
    // The exception is carried out of the try block, so that success and failure both pass the
    // check below before anything touches the page.
    std::exception_ptr failure;
    try {
        co_await ai.sendMessage(image, text);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page closed meanwhile: the provider kept what came; nothing more here.
    if (!self)
        co_return;
    _scrollToBottom();
    if (failure)
        _handleSendError(failure);
}

// Rethrows the stored exception to sort it by type. Handlers are tried in order, so ApiException
// has to stand before the more general std::exception. A status of 500 keeps the retry, while 429
// drops it; errors of other types keep it too.
void AIChatScreen::_handleSendError(const std::exception_ptr &error)
{
    QString message;
    bool retry = true;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &failure) {
        message = errorText(failure);
        // The daily limit and a lost session do not pass with another try.
        retry = failure.statusCode() != 429 && failure.statusCode() != 401;
    } catch (const std::exception &failure) {
        // Not an action: reads the failure already caught, to word it.
        message = errorText(failure);
    } catch (...) { // not an action: words a failure already caught
        message = genericErrorText();
    }
    MessageBar::Options options;
    options.error = true;
    if (retry) {
        // The action runs when the customer presses it, possibly after the page has closed, so it
        // checks a guarded pointer first.
        QPointer<AIChatScreen> self(this);
        options.actionText = AppLocalizations::of(this).t(u"retry"_s);
        options.action = [self] {
            if (self)
                detach(self->_retryMessage());
        };
        options.durationMs = 0;
    }
    showMessage(message, options);
}

// Asks for the source, then for the file, then checks the file. _selectedImage is set only at the
// end, so a cancelled choice or a refused file leaves an earlier photo in place.
QCoro::Task<> AIChatScreen::_pickImage()
{
    QPointer self(this);
    BottomSheet::Options sheetOptions;
    sheetOptions.objectName = u"aiChatImageSourceBottomSheet"_s;
    const std::optional<QString> source = co_await BottomSheet::present<QString>(
        this, new ImageSourceSheet(u"aiChatImageSource"_s), sheetOptions);
    if (!self || !source)
        co_return;

    // The desktop's picker has one source, the device's files; the camera's choice opens it too.
    QCoro::Task<std::optional<QString>> picking = read<FilePicker>().pickImage(80);
    // Two optionals are nested: the outer one comes from GuardedAction, the inner one from the
    // picker. Both need a value before the path can be read, which is why the check below looks at
    // each.
    const std::optional<std::optional<QString>> picked
        = co_await GuardedAction::once(this, std::move(picking));
    if (!self || !picked || !*picked)
        co_return;
    const std::optional<QString> &path = *picked;
    const QFileInfo file(*path);
    if (!file.exists()) {
        showMessage(genericErrorText(), { .error = true });
        co_return;
    }
    // The limit is 5 * 1024 * 1024 = 5242880 bytes; a file of that size passes and one byte more
    // is refused.
    if (file.size() > maxImageBytes) {
        showMessage(AppLocalizations::of(this).t(u"image_too_large_5mb"_s), { .error = true });
        co_return;
    }
    _selectedImage = *path;
    markNeedsRebuild();
    _scrollToBottom();
}

// Drops the photo and keeps the text. The rebuild then hides the card and, if there is no text
// either, disables the send button.
void AIChatScreen::_clearSelectedImage()
{
    _selectedImage.reset();
    markNeedsRebuild();
}

// Scrolls from the present position to the end, but from a zero timer, so the work waits until
// control is back in the event loop.
void AIChatScreen::_scrollToBottom()
{
    QPointer<AIChatScreen> self(this);
    // After the rows of this turn are laid out.
    QTimer::singleShot(0, this, [self] {
        // While the empty state is showing there is no list to scroll.
        if (!self || self->_stack->currentWidget() != self->_list)
            return;
        QScrollBar *bar = self->_list->verticalScrollBar();
        // The bar is the animation's parent, so the animation goes with it if the page closes
        // midway; otherwise DeleteWhenStopped frees it.
        auto *animation = new QPropertyAnimation(bar, "value", bar);
        animation->setDuration(motion::duration(scrollMs));
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(bar->value());
        // The target is fixed when the scroll starts and does not follow rows added later, so
        // _send() calls this method again once the answer is there.
        animation->setEndValue(bar->maximum());
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// A product whose slug is blank cannot be opened, so the tap does nothing. Trimming serves the
// check alone; the slug is passed on as it came.
void AIChatScreen::_openProduct(const QString &slug)
{
    if (slug.trimmed().isEmpty())
        return;
    navigator().pushNamed(routenames::product, slug);
}
