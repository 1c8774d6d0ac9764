/*
 * Shows one chat room and lets the user write in it. build() creates the widgets once, and
 * rebuild() fills them from the providers' present state. The coroutines ask ChatProvider to load
 * or send and leave the display of the result to rebuild(), so the room, its messages and errors
 * reach the widgets by a single path. The first load starts after the first frame, and the reload
 * timer runs once a load has found the room. The helper classes above the screen place the
 * bubbles, keep the list at its bottom end and draw the send button.
 */
#include "uis/screens/chat/chat_room_screen.h"

#include "classes/models/chat/chat_room_model.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "toolkit/app_bar.h"
#include "toolkit/button_face.h"
#include "toolkit/guarded_action.h"
#include "toolkit/motion.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/screens/chat/chat_avatar.h"
#include "uis/screens/chat/chat_screen_style.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/chat/message_bubble.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal bubbleWidthShare = 0.78; // of the window's width

// Compares position by position, so a changed order counts as a change too. A field that is not
// named here cannot cause the rows to be bound again: one that a row is to display must be added
// to the condition.
bool sameMessages(const QList<ChatMessageModel> &a, const QList<ChatMessageModel> &b)
{
    // Must come first: the loop reads both lists with the same index, which is in range only for
    // equal sizes.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const ChatMessageModel &x = a.at(i);
        const ChatMessageModel &y = b.at(i);
        if (x.senderId != y.senderId || x.senderName != y.senderName || x.text != y.text
            || x.seenByRecipient != y.seenByRecipient || x.createdAt != y.createdAt)
            return false;
    }
    return true;
}

// A row of the message list: the bubble at the end edge for own messages and at the
// start edge for the others (own messages at the right in English, at the left in Arabic
// and Kurdish, as the support tickets show them), at most 78 % of the window's width; the
// sender's name above it where asked.
class MessageRow : public QWidget
{
public:
    MessageRow()
    {
        setObjectName(u"chatMessageRow"_s);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The bubble's height depends on the width it may take, so the row has no fixed height.
        // The flag goes with hasHeightForWidth() and heightForWidth() below.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        _sender = new servertext::CappedLabel(this);
        _sender->setObjectName(u"chatMessageSender"_s);
        _sender->setFont(themedlabel::weighted(AppTheme::textStyle(TextRole::labelMedium).font, QFont::Bold));
        themedlabel::setTone(_sender, Tone::muted);
        _bubble = new MessageBubble(this);
        _bubble->setFont(AppTheme::textStyle(TextRole::bodyLarge).font);
    }

    // Sets everything that depends on the message, so a row can be bound again to a different one.
    // A hidden sender label may keep its old text, because _senderHeight() then counts it as 0.
    void setMessage(const ChatMessageModel &message, bool own, bool showSender)
    {
        _own = own;
        _bubble->setMessage(message, own);
        _showSender = showSender && !message.senderName.isEmpty();
        _sender->setVisible(_showSender);
        if (_showSender)
            servertext::setLine(_sender, message.senderName);
        // The new message may need another height, which the parent has to ask for. _place() is
        // called as well because no resize event comes when the row's size stays the same.
        updateGeometry();
        _place();
    }

    bool hasHeightForWidth() const override { return true; }

    // Has to add up the same parts as _place(): the sender's line, if shown, and the bubble at its
    // largest permitted width. If the two differ, the bubble is cut off or leaves a gap.
    int heightForWidth(int width) const override
    {
        return _senderHeight() + _bubble->sizeFor(_maxBubbleWidth(width)).height();
    }

    QSize sizeHint() const override { return { 300, heightForWidth(300) }; }

protected:
    void resizeEvent(QResizeEvent *) override { _place(); }
    // A change of direction moves the bubble to the other edge without changing the row's size, so
    // no resize event would do it.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange)
            _place();
        QWidget::changeEvent(event);
    }

private:
    int _maxBubbleWidth(int width) const
    {
        // A row that is not yet inside a window is its own window(); the share is then taken from
        // the given width.
        const int windowWidth = window() && window() != this ? window()->width() : width;
        // In a window 410 wide, 78 % is 319.8, cut to 319: a row of 378 gives its bubble up to
        // 319, a row of 300 only 300. The lower limit of 40 wins over both, even in a narrower
        // row.
        return qMax(40, qMin(width, int(windowWidth * bubbleWidthShare)));
    }

    // The 4 is the gap between the name and the bubble. _place() takes it off again for the
    // label's own height.
    int _senderHeight() const { return _showSender ? _sender->sizeHint().height() + 4 : 0; }

    void _place()
    {
        const int w = width();
        const QSize bubble = _bubble->sizeFor(_maxBubbleWidth(w));
        const int senderHeight = _senderHeight();
        // Own messages go right in a left-to-right layout (true != false) and left in a
        // right-to-left one (true != true); messages of others come out the opposite way in both.
        const bool atRight = _own != (layoutDirection() == Qt::RightToLeft);
        if (_showSender) {
            const int labelWidth = qMin(_sender->sizeHint().width(), _maxBubbleWidth(w));
            _sender->setGeometry(atRight ? w - labelWidth : 0, 0, labelWidth, senderHeight - 4);
        }
        _bubble->setGeometry(atRight ? w - bubble.width() : 0, senderHeight, bubble.width(), bubble.height());
    }

    QLabel *_sender = nullptr;
    MessageBubble *_bubble = nullptr;
    bool _own = false;
    bool _showSender = false;
};

// The messages, oldest at the top; when they do not fill the view they sit at its
// bottom, next to the composer, as in any messenger.
class MessageList : public RecordList
{
public:
    explicit MessageList(QWidget *parent)
        : RecordList(parent)
    {
        setObjectName(u"chatMessageList"_s);
    }

    // Shows the newest message once the rows are laid out.
    void scrollToEndSoon()
    {
        _toEnd = true;
        scheduleLayout();
    }

    // The 8 pixels of tolerance let a view that stands almost at the end count as being there:
    // with a maximum of 500, any value from 492 on. A list too short to scroll has value and
    // maximum 0 and so counts as at the end.
    bool isAtEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum() - 8; }

protected:
    // Works in up to three steps: lay the rows out to learn their height, push them down by an
    // inset if they leave room, then carry out a pending scroll to the end. The order matters,
    // since the inset needs the measured rows and the scroll needs the final range.
    void layoutItems() override
    {
        // The steps below can lead back into this method. Such a nested call gets the plain
        // layout, so that inset and scrolling are not worked out again inside themselves.
        if (_inOwnLayout) {
            RecordList::layoutItems();
            return;
        }
        _inOwnLayout = true;
        RecordList::layoutItems();
        // The height of the content without the inset now in force; leaving that in would make
        // each result depend on the previous one. The spacing counted after the last row is taken
        // off, and the bottom margin is added.
        const int natural
            = (_count > 0 ? rowTop(_count) - spacing() : rowTop(0)) - topInset() + contentMargins().bottom();
        // A view of 600 with content of 200 gets an inset of 400, which puts the last row at the
        // bottom. Content of 900 gets 0 and scrolls as usual.
        const int inset = qMax(0, viewport()->height() - natural);
        if (inset != topInset()) {
            setTopInset(inset);
            RecordList::layoutItems();
        }
        // A hidden list or one without a real height has no meaningful end yet, so the request
        // stays pending until a later layout.
        if (_toEnd && isVisible() && viewport()->height() > 1) {
            // Rows measured on the way down change the end; a view at the end stays there.
            for (int pass = 0; pass < 3; ++pass) {
                // Going to the maximum brings other rows into view, and laying them out may move
                // the maximum. The fixed number of passes keeps this from going on without end.
                verticalScrollBar()->setValue(verticalScrollBar()->maximum());
                RecordList::layoutItems();
            }
            _toEnd = false;
        }
        _inOwnLayout = false;
    }

private:
    // Set by scrollToEndSoon() and cleared once a layout has done the scrolling, so later layouts
    // leave the reader's position alone.
    bool _toEnd = false;
    bool _inOwnLayout = false;
};

// The filled send button; a small spinner in the label's colour instead of the label
// while sending.
class SendButton : public QPushButton
{
public:
    explicit SendButton(QWidget *parent)
        : QPushButton(parent)
    {
        setObjectName(u"chatSendButton"_s);
        _spin.setStartValue(0.0);
        _spin.setEndValue(360.0);
        _spin.setDuration(900);
        // Runs from 0 to 360 in 900 ms and starts over until stopped. The value itself is read in
        // paintEvent(); a change of it merely asks for a repaint.
        _spin.setLoopCount(-1);
        connect(&_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    void setLoading(bool loading)
    {
        // _updateComposer() calls this on each rebuild and each edit, mostly with the value
        // already set. Nothing is to happen then.
        if (loading == _loading)
            return;
        _loading = loading;
        setProperty("loading", loading);
        // If loopsRun() says no, _loading is set all the same, so the spinner is painted but
        // stands still.
        if (loading && motion::loopsRun())
            _spin.start();
        else
            _spin.stop();
        update();
    }

    bool isLoading() const { return _loading; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!_loading) {
            // When buttonface::paint() reports that it did not draw the button, Qt's own painting
            // takes over.
            if (!buttonface::paint(this))
                QPushButton::paintEvent(event);
            return;
        }
        // The button's own look without its label, then the spinner.
        const QString label = text();
        const QIcon glyph = icon();
        setText({});
        setIcon({});
        QPushButton::paintEvent(event);
        setText(label);
        setIcon(glyph);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(width() / 2.0 - 8, height() / 2.0 - 8, 16, 16);
        painter.setPen(QPen(toneColor(Tone::onAccent), 2, Qt::SolidLine, Qt::RoundCap));
        // QPainter counts in sixteenths of a degree, counterclockwise from three o'clock. The
        // minus makes the spinner turn clockwise: at 90 the arc starts at -1440, which is six
        // o'clock. Its length of 270 * 16 is three quarters of a circle. The box is drawn in by 1
        // so that the pen of width 2 stays inside the 16 pixels.
        painter.drawArc(box.adjusted(1, 1, -1, -1), int(-_spin.currentValue().toReal() * 16), 270 * 16);
    }

private:
    QVariantAnimation _spin;
    bool _loading = false;
};

// Holds what the header's texts have in common; font and tone are left to the caller.
ElidedTextLabel *elidedLine(const QString &name, int lines, QWidget *parent)
{
    auto *label = new ElidedTextLabel(parent);
    label->setObjectName(name);
    label->setMaximumLines(lines);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

// Raises the screen's counter when made and lowers it when destroyed. As a local of a coroutine it
// lowers the counter on every way out, an exception included, so a failed load cannot block the
// later reloads. The guarded pointer is needed because the screen may be gone before the answer
// arrives.
class ChatRoomScreen::LoadInFlight
{
public:
    explicit LoadInFlight(ChatRoomScreen *screen)
        : _screen(screen)
    {
        ++screen->_loadsInFlight;
    }
    ~LoadInFlight()
    {
        if (_screen)
            --_screen->_loadsInFlight;
    }
    // A copy would lower the counter a second time for a single raise.
    LoadInFlight(const LoadInFlight &) = delete;
    LoadInFlight &operator=(const LoadInFlight &) = delete;

private:
    QPointer<ChatRoomScreen> _screen;
};

ChatRoomScreen::ChatRoomScreen(QString roomId, QWidget *parent)
    : Screen(parent)
    , _roomId(std::move(roomId))
    , _refreshTimer(new QTimer(this))
{
    setObjectName(u"chatRoomScreen"_s);
    // Owned by the screen: closing the room ends the reloads.
    _refreshTimer->setObjectName(u"chatRoomRefreshTimer"_s);
    // Only the interval is set here. _loadRoom() starts the timer, so a room that was never found
    // is not asked for again and again.
    _refreshTimer->setInterval(refreshIntervalMs);
    connect(_refreshTimer, &QTimer::timeout, this, [this] { detach(_refreshSilently()); });
}

// Nests two PageStates: the outer one switches between the room and its loading or error display,
// the inner one between the messages and the empty invitation. The header and composer thus stay
// visible in a room without messages. Texts that depend on the language are left to rebuild().
void ChatRoomScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _appBar = new AppBar({}, this);
    _refresh = chatstyle::addRefreshButton(_appBar, u"chatRoomRefresh"_s);
    layout->addWidget(_appBar);
    connect(_refresh, &QToolButton::clicked, this, [this] { detach(_loadRoom(true)); });

    _states = new PageStates(this);
    _states->setPartNames(u"chatRoom"_s);
    _states->setOnRetry([this] { detach(_loadRoom(!_isAdmin())); });
    layout->addWidget(_states, 1);

    _roomPage = new QWidget;
    auto *page = new QVBoxLayout(_roomPage);
    page->setContentsMargins(appspacing::lg, appspacing::md, appspacing::lg, appspacing::lg);
    page->setSpacing(appspacing::md);
    _states->setContent(_roomPage);

    // _buildHeader() and _buildComposer() give their widgets _roomPage as parent, so the page has
    // to exist before either is called.
    page->addWidget(_buildHeader());

    // The messages, or the invitation to write the first one.
    _messageStates = new PageStates(_roomPage);
    _messageStates->setPartNames(u"chatRoom"_s);
    _messages = new MessageList(_messageStates);
    _messages->setSpacing(appspacing::md);
    _messages->setContentMargins(QMargins(0, appspacing::sm, 0, appspacing::sm));
    _messageStates->setContent(_messages);
    page->addWidget(_messageStates, 1);

    page->addLayout(_buildComposer());
}

// Goes from the general to the particular and stops early: first what needs no room, then the
// room's state, then the header, and the message rows last and only if they changed.
void ChatRoomScreen::rebuild()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    // The results are not needed here; the calls make the screen follow changes of language and
    // look.
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const std::optional<UserProfile> &user = watch<AuthProvider>().user();
    ChatProvider &chat = watch<ChatProvider>();

    // A general title for as long as no room is shown; it is replaced below once the room's own
    // title is known.
    _appBar->setTitle(texts.t(u"chat_room"_s));
    chatstyle::restyleRefreshButton(_refresh, texts);
    _composer->setHint(texts.t(u"type_message"_s));
    _send->setText(texts.t(u"send"_s));
    // The pixmap is fixed to one colour, pixel ratio and direction, so it is drawn anew for those
    // now in force.
    _send->setIcon(QIcon(
        appicons::pixmap(u"send"_s, toneColor(Tone::onAccent), 18, devicePixelRatioF(), layoutDirection())));
    _updateComposer();

    const std::optional<ChatRoomModel> room = user ? chat.roomById(_roomId) : std::nullopt;
    // Set once per rebuild: hiding and showing again would take the focus away.
    _refresh->setVisible(room.has_value());
    if (!user) {
        _states->showBlank();
        return;
    }
    const bool isAdmin = user->role == AppRole::admin;
    // A room that did not come with an answer is unavailable.
    const std::optional<QString> &failure = chat.roomError();
    // The error reads as (room || failure) ? failure : text. With a room or a reported failure the
    // provider's value is passed on as it is; the general text stands in only when both are
    // missing. Any state but content ends the rebuild here, before room is dereferenced.
    if (_states->follow({ .hasData = room.has_value(),
                          .busy = chat.isLoadingRoom() || chat.isLoadingRooms(),
                          .started = _loadStarted,
                          .error = room || failure ? failure : texts.t(u"chat_unavailable_message"_s) })
        != PageStates::State::content)
        return;

    _appBar->setTitle(room->displayTitle());
    _showRoom(*room, user->role);

    const QList<ChatMessageModel> &messages = room->messages;
    // Loading and errors are dealt with by the outer states, so this one is told only whether
    // there are messages.
    _messageStates->follow({ .hasData = !messages.isEmpty(),
                             .empty = { .icon = u"chat_bubble_outline"_s,
                                        .titleKey = u"no_messages_yet"_s,
                                        .messageKey = u"start_conversation_prompt"_s } });

    // Every reload rebuilds the screen; only a change of the messages (or of who looks
    // at them, or of the look) rebinds the rows.
    if (_messagesShown && _shownAdmin == isAdmin && _shownUserId == user->id
        && sameMessages(_shownMessages, messages))
        return;
    auto *list = static_cast<MessageList *>(_messages);
    // Someone reading older messages is not pulled down by a new one, except by the
    // one just sent.
    const bool sentNow = messages.size() > _shownMessages.size() && !user->id.isEmpty()
        && messages.last().senderId == user->id;
    // Has to be worked out before _shownMessages is replaced and the rows are bound, since both
    // the old count and the old scroll position go into it. Going from 12 to 13 messages with an
    // own one last follows even from far up; the same growth by someone else's message follows
    // only from the end.
    const bool follow = !_messagesShown || list->isAtEnd() || sentNow;
    _messagesShown = true;
    _shownMessages = messages;
    _shownAdmin = isAdmin;
    _shownUserId = user->id;
    // A copy for the row binder, which then does not depend on the provider's user object when it
    // is called.
    const QString userId = user->id;
    _messages->setRecords<MessageRow>(messages,
                                      [userId, isAdmin](MessageRow &row, const ChatMessageModel &message) {
                                          // Without the check for an empty id, a message lacking a
                                          // sender id would pass as the user's own.
                                          const bool own = !userId.isEmpty() && message.senderId == userId;
                                          // Names are asked for only when an admin is looking, and
                                          // then only above messages that are not the admin's own.
                                          row.setMessage(message, own, isAdmin && !own);
                                      });
    if (follow)
        list->scrollToEndSoon();
}

// Fills the header from a room that rebuild() has found. The texts are prepared for the present
// layout direction, so they are set again on each rebuild. An empty product title or status hides
// its widget instead of leaving a blank line or pill.
void ChatRoomScreen::_showRoom(const ChatRoomModel &room, AppRole role)
{
    _avatar->setRoom(room.productCoverImage, room.displayTitle());
    const Qt::LayoutDirection direction = layoutDirection();
    _headerTitle->setText(chatDisplayText(room.displayTitle(), direction));
    _headerSubtitle->setText(chatDisplayText(_subtitleForRoom(room, role), direction));
    _headerProduct->setText(chatDisplayText(room.productTitle, direction));
    _headerProduct->setVisible(!room.productTitle.isEmpty());
    const bool archived = room.isArchived();
    _statusPill->setTone(archived ? Tone::muted : Tone::accent);
    _statusPill->setText(chatRoomStatusText(AppLocalizations::of(this), room.status));
    _statusPill->setVisible(!room.status.isEmpty());
}

// Names the other side of the conversation: a customer sees the merchant's owner, a merchant sees
// the customer. Each has a fallback, so a customer without a name appears by phone number. Other
// roles belong to neither side and get the product, or else the merchant's name. The result is
// empty if both values are.
QString ChatRoomScreen::_subtitleForRoom(const ChatRoomModel &room, AppRole role) const
{
    switch (role) {
    case AppRole::customer:
        return room.merchantOwnerName.isEmpty() ? room.merchantName : room.merchantOwnerName;
    case AppRole::merchant:
        return room.customerName.isEmpty() ? room.customerPhoneNumber : room.customerName;
    default:
        return room.productTitle.isEmpty() ? room.merchantName : room.productTitle;
    }
}

void ChatRoomScreen::firstFrame()
{
    detach(_loadRoom(true));
}

bool ChatRoomScreen::_isAdmin() const
{
    const std::optional<UserProfile> &user = read<AuthProvider>().user();
    return user && user->role == AppRole::admin;
}

// Blank text, a send under way in the provider and a running action of this screen each forbid
// sending. _sending is tested for null because it is created last in _buildComposer(), after the
// field whose callback leads here.
bool ChatRoomScreen::_canSend() const
{
    return !_composer->text().trimmed().isEmpty() && !read<ChatProvider>().isSending()
        && !(_sending && _sending->isRunning());
}

void ChatRoomScreen::_updateComposer()
{
    // The cast holds because _buildComposer() puts nothing but a SendButton into _send.
    auto *send = static_cast<SendButton *>(_send);
    send->setLoading(read<ChatProvider>().isSending());
    send->setEnabled(_canSend());
}

// Used for the first load, the refresh button and the retry. After the wait the screen may have
// been closed, so no member is touched before self has been checked.
QCoro::Task<> ChatRoomScreen::_loadRoom(bool markAsRead)
{
    QPointer<ChatRoomScreen> self(this);
    const std::optional<UserProfile> &user = read<AuthProvider>().user();
    if (!user)
        co_return;
    // Set before the wait, so that rebuild() can tell a room not yet asked for from one that did
    // not come.
    _loadStarted = true;
    std::optional<ChatRoomModel> room;
    {
        // The inner block ends the count as soon as the answer is in. The timer's ticks see this
        // load as well, whoever started it.
        LoadInFlight counted(this);
        room = co_await read<ChatProvider>().loadRoom(_roomId, user->role == AppRole::admin, markAsRead);
    }
    if (!self)
        co_return;
    // The reloads start after the first load that finds the room, and only once.
    if (room && !_refreshTimer->isActive())
        _refreshTimer->start();
}

QCoro::Task<> ChatRoomScreen::_refreshSilently()
{
    // A reload still waiting for its answer covers this tick: overlapping reloads
    // would only race each other, and the older answer could arrive last.
    if (_loadsInFlight > 0)
        co_return;
    const std::optional<UserProfile> &user = read<AuthProvider>().user();
    if (!user)
        co_return;
    // If a reload takes 20 seconds, the ticks after 8 and 16 seconds return above and the one
    // after 24 loads again. Nothing of the screen is used after the wait except the counter, which
    // LoadInFlight guards itself.
    LoadInFlight counted(this);
    co_await read<ChatProvider>().loadRoom(_roomId, user->role == AppRole::admin, false);
}

// Sends the trimmed text as it was at the start and compares it with the field afterwards. If "Hi"
// was sent and the field now holds "Hi there", the field is left alone.
QCoro::Task<> ChatRoomScreen::_sendMessage()
{
    QPointer<ChatRoomScreen> self(this);
    const QString text = _composer->text().trimmed();
    if (text.isEmpty())
        co_return;
    const std::optional<UserProfile> &user = read<AuthProvider>().user();
    if (!user)
        co_return;
    // Text and role are captured by value, so edits made while the message is on its way do not
    // alter it.
    const auto send = [this, text, admin = user->role == AppRole::admin] {
        return read<ChatProvider>().sendMessage(_roomId, text, admin);
    };
    const std::optional<ChatMessageModel> sent = co_await _sending->run(send);
    // Refused: the composer keeps the text for another try.
    if (!self || !sent)
        co_return;
    // Text typed while the message was on its way is not thrown away.
    if (_composer->text().trimmed() == text)
        _composer->setText({});
}

AppCard *ChatRoomScreen::_buildHeader()
{
    // The room's card.
    auto *headerContent = new QWidget;
    auto *headerRow = new QHBoxLayout(headerContent);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(appspacing::md);
    _avatar = new ChatRoomAvatar(headerContent);
    headerRow->addWidget(_avatar, 0, Qt::AlignTop);
    auto *headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(appspacing::xs);
    _headerTitle = elidedLine(u"chatRoomHeaderTitle"_s, 1, headerContent);
    _headerSubtitle = elidedLine(u"chatRoomHeaderSubtitle"_s, 2, headerContent);
    _headerProduct = elidedLine(u"chatRoomHeaderProduct"_s, 1, headerContent);
    _headerTitle->setFont(
        themedlabel::weighted(AppTheme::textStyle(TextRole::titleMedium).font, QFont::Bold));
    _headerTitle->setTone(Tone::text);
    _headerSubtitle->setFont(AppTheme::textStyle(TextRole::bodyMedium).font);
    _headerSubtitle->setTone(Tone::muted);
    _headerProduct->setFont(AppTheme::textStyle(TextRole::bodyMedium).font);
    _headerProduct->setTone(Tone::accent);
    _statusPill = new Pill({}, headerContent);
    _statusPill->setObjectName(u"chatRoomStatus"_s);
    headerTexts->addWidget(_headerTitle);
    headerTexts->addWidget(_headerSubtitle);
    headerTexts->addWidget(_headerProduct);
    // The alignment keeps the pill at its own width at the start edge; without it the layout would
    // stretch it across the column.
    headerTexts->addWidget(_statusPill, 0, Qt::AlignLeading);
    headerRow->addLayout(headerTexts, 1);
    AppCard::Options headerOptions;
    headerOptions.padding = QMargins(appspacing::lg, appspacing::md, appspacing::lg, appspacing::md);
    _header = new AppCard(headerContent, headerOptions, _roomPage);
    _header->setObjectName(u"chatRoomHeader"_s);
    return _header;
}

// Returns a layout without a parent, which build() adds to the page; the field and the button are
// already children of _roomPage.
QHBoxLayout *ChatRoomScreen::_buildComposer()
{
    // The composer.
    auto *composerRow = new QHBoxLayout;
    composerRow->setSpacing(appspacing::md);
    AppTextField::Options fieldOptions;
    fieldOptions.inputAction = AppTextField::InputAction::send;
    // One to four lines, growing with the text.
    fieldOptions.maxLines = 4;
    fieldOptions.minLines = 1;
    fieldOptions.onChanged = [this](const QString &) { _updateComposer(); };
    fieldOptions.onSubmitted = [this](const QString &) {
        // Submitting from the keyboard does not pass through the button, so its disabled state
        // gives no protection here and the condition is tested again.
        if (_canSend())
            detach(_sendMessage());
    };
    _composer = new AppTextField(fieldOptions, _roomPage);
    _composer->setObjectName(u"chatComposerField"_s);
    composerRow->addWidget(_composer, 1);
    auto *send = new SendButton(_roomPage);
    send->setMinimumHeight(48);
    send->setIconSize(QSize(18, 18));
    _send = send;
    // Keeps the button level with the last line when the field grows.
    composerRow->addWidget(_send, 0, Qt::AlignBottom);
    connect(_send, &QPushButton::clicked, this, [this] {
        if (_canSend())
            detach(_sendMessage());
    });
    // Comes after the button because the action is given _send.
    _sending = new GuardedAction(this, _send);
    return composerRow;
}
