/*
 * Shows one notification as a card inside a swipe row and can be bound again to another record.
 * The constructor builds the widgets once, from the texts outward to the card surface and the
 * swipe row, and bind() then fills them from a record. The handlers given to bind() are stored,
 * and the button and the swipe look them up when they are used. The read state decides the badge,
 * the colours, the button and the opacity, which _fadeTo() either sets at once or animates.
 */
#include "uis/widgets/common/notification_card.h"

#include "toolkit/boxes.h"
#include "toolkit/motion.h"
#include "toolkit/pill.h"
#include "toolkit/progress_spinner.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/helpers/date_format.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal readOpacity = 0.55;

// The co_return makes this a coroutine, so a card without a swipe handler still gives the row a
// task to await, with false as its result.
QCoro::Task<bool> springBack()
{
    co_return false;
}

} // namespace

// The round badge behind the bell.
class BellBadge : public QWidget
{
public:
    explicit BellBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(44, 44);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _bell = new ToneIcon(u"notifications"_s, Tone::accent, 22, this);
        _bell->setObjectName(u"notificationCardBell"_s);
        layout->addWidget(_bell, 0, Qt::AlignCenter);
    }

    void setUnread(bool unread)
    {
        // The disc's tone is only stored here and becomes a colour in paintEvent(), so the change
        // shows through the update() at the end.
        _bell->setName(unread ? u"notifications_active"_s : u"notifications"_s);
        _bell->setTone(unread ? Tone::accentStrong : Tone::muted);
        _fill = unread ? Tone::warmTint : Tone::raised;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(_fill));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    ToneIcon *_bell = nullptr;
    Tone _fill = Tone::raised;
};

NotificationCard::NotificationCard()
{
    setObjectName(u"notificationCard"_s);
    auto *content = new QWidget;
    QHBoxLayout *row = boxes::row(content, appspacing::md);
    _badge = new BellBadge(content);
    // Top alignment keeps the badge beside the title when the texts next to it grow taller.
    row->addWidget(_badge, 0, Qt::AlignTop);
    _buildTexts(row, content);
    // Creates _swipe and puts the content inside it, so it has to run before the layout line that
    // adds _swipe to the card.
    _buildSurface(content);
    boxes::column(this)->addWidget(_swipe);
}

void NotificationCard::_buildTexts(QBoxLayout *row, QWidget *content)
{
    auto *texts = new QVBoxLayout;
    texts->setSpacing(appspacing::xs);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(appspacing::sm);
    _title = themedlabel::create(TextRole::titleSmall, u"notificationCardTitle"_s, content, Tone::text);
    _title->setFont(themedlabel::weighted(_title->font(), QFont::Bold));
    titleRow->addWidget(_title, 1);
    _new = new Pill({}, content);
    _new->setObjectName(u"notificationCardNew"_s);
    _new->setTone(Tone::success);
    titleRow->addWidget(_new, 0, Qt::AlignTop);
    texts->addLayout(titleRow);
    _body = themedlabel::create(TextRole::bodyMedium, u"notificationCardBody"_s, content, Tone::muted);
    texts->addWidget(_body);
    _buildStateLine(texts, content);
    row->addLayout(texts, 1);
}

void NotificationCard::_buildStateLine(QBoxLayout *texts, QWidget *content)
{
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(appspacing::xs);
    auto *clock = new ToneIcon(u"schedule"_s, Tone::muted, 14, content);
    bottom->addWidget(clock, 0, Qt::AlignVCenter);
    _time = themedlabel::create(TextRole::labelSmall, u"notificationCardTime"_s, content, Tone::muted);
    _time->setWordWrap(false);
    bottom->addWidget(_time, 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    _spinner = new ProgressSpinner(16, content);
    _spinner->setObjectName(u"notificationCardSpinner"_s);
    bottom->addWidget(_spinner, 0, Qt::AlignVCenter);
    _read = themedlabel::create(TextRole::labelMedium, u"notificationCardRead"_s, content, Tone::success);
    _read->setWordWrap(false);
    _read->setFont(themedlabel::weighted(_read->font(), QFont::Bold));
    bottom->addWidget(_read, 0, Qt::AlignVCenter);
    _markRead = new QPushButton(content);
    _markRead->setObjectName(u"notificationCardMarkRead"_s);
    _markRead->setProperty("buttonStyle", u"text"_s);
    _markRead->setCursor(Qt::PointingHandCursor);
    // Connected once for the life of the card: _handlers is read at the click, so the button runs
    // the handler of the latest bind().
    QObject::connect(_markRead, &QPushButton::clicked, this, [this] {
        if (_handlers.markRead)
            _handlers.markRead();
    });
    bottom->addWidget(_markRead, 0, Qt::AlignVCenter);
    texts->addLayout(bottom);
}

void NotificationCard::_buildSurface(QWidget *content)
{
    _card = new AppCard(content);
    _card->setObjectName(u"notificationCardSurface"_s);
    // The effect sits on the card and not on the swipe row, so the row's own background and label
    // are not dimmed with a read card. setGraphicsEffect() hands its ownership to the card.
    _opacity = new QGraphicsOpacityEffect(_card);
    _opacity->setOpacity(1.0);
    _card->setGraphicsEffect(_opacity);
    _fade.setDuration(motion::duration(300));
    QObject::connect(&_fade, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant &value) { _opacity->setOpacity(value.toReal()); });

    _swipe = new SwipeActionRow(this);
    _swipe->setObjectName(u"notificationCardSwipe"_s);
    _swipe->setContent(_card);
    _swipe->setThreshold(0.35);
    _swipe->setAction([this]() -> QCoro::Task<bool> {
        // Not a coroutine: it hands back the screen's own task.
        return _handlers.swipe ? _handlers.swipe() : springBack();
    });
}

void NotificationCard::bind(const InAppNotificationModel &notification, bool marking,
                            const AppLocalizations &texts, Handlers handlers)
{
    // Binding the same id again, for example when its request starts or it becomes read, keeps the
    // swipe position and lets the opacity fade. Another id resets the swipe and takes the new
    // opacity at once.
    _align();
    const bool sameRecord = notification.id == _id;
    if (!sameRecord)
        _swipe->reset(); // a recycled row shows another notification now
    // Stored only after the comparison above; sameRecord carries the answer on to _fadeTo() at the
    // end.
    _id = notification.id;
    _handlers = std::move(handlers);
    const bool unread = !notification.isRead;
    setProperty("unread", unread);

    _title->setText(texts.notificationTitle(notification));
    _body->setText(texts.notificationBody(notification));
    _body->setVisible(!_body->text().isEmpty());
    _new->setText(texts.t(u"notifications_new_badge"_s));
    _new->setVisible(unread);
    _time->setText(DateFormat::format(notification.createdAt, DateFormat::Pattern::monthDayTime));
    _badge->setUnread(unread);
    // Exactly one of the spinner, the read label and the button shows: while marking it is the
    // spinner, otherwise the button for an unread record and the label for a read one.
    _spinner->setVisible(marking);
    _read->setText(texts.t(u"notifications_read"_s));
    _read->setVisible(!marking && !unread);
    _markRead->setText(texts.t(u"notifications_mark_read"_s));
    _markRead->setVisible(!marking && unread);
    _card->setOnTap(_handlers.open);
    _card->setAccessibleName(_title->text());
    if (unread) {
        _card->setFill(Tone::warmTint);
        _card->setBorder(Tone::accent, 0.16);
    } else {
        _card->setFill(Tone::surface);
        _card->setBorder(Tone::line);
    }

    // The row receives finished colours, an icon and translated text rather than tones or keys, so
    // each bind() supplies them anew.
    _swipe->setBackground(withOpacity(toneColor(Tone::accent), 0.16),
                          appicons::icon(u"done"_s, Tone::accent));
    _swipe->setLabel(texts.t(u"notifications_mark_read"_s), toneColor(Tone::accent));
    _fadeTo(unread ? 1.0 : readOpacity, sameRecord);
}

void NotificationCard::_fadeTo(qreal target, bool sameRecord)
{
    if (!sameRecord || !isVisible()) {
        // A fade still running would go on writing its own values over the target, so it is
        // stopped before the opacity is set.
        _fade.stop();
        _opacity->setOpacity(target);
    } else if (!qFuzzyCompare(_opacity->opacity(), target)
               && !(_fade.state() == QAbstractAnimation::Running
                    && qFuzzyCompare(_fade.endValue().toReal(), target))) {
        // Reached only when the opacity differs from the target and no running fade is already
        // heading there, so repeated binds do not restart a fade. Starting from the current
        // opacity avoids a jump: a card at 0.8 on its way to 0.55 that turns unread again fades
        // from 0.8 to 1.0.
        _fade.stop();
        _fade.setStartValue(_opacity->opacity());
        _fade.setEndValue(target);
        _fade.start();
    }
}

void NotificationCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The direction can change while the card stays bound, so the labels are aligned here as well
    // as in bind().
    if (event->type() == QEvent::LayoutDirectionChange)
        _align();
}

void NotificationCard::_align()
{
    themedlabel::alignToStart(_title, layoutDirection());
    themedlabel::alignToStart(_body, layoutDirection());
}
