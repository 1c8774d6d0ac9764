/*
 * Lists an order's status events as rows, each a marker beside its texts. setEvents puts what is
 * to be shown in _shown and rebuilds; _rebuildRows drops the old rows and makes one TimelineRow
 * per event, telling the last one so that its marker leaves out the line. A row keeps its own copy
 * of the event, and its marker stretches with the texts, so the line grows with a long note. When
 * the language or the parent changes, and at each show, _relabel has the rows read their status
 * labels again.
 */
#include "uis/widgets/order/order_event_timeline.h"

#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int markerWidth = 24;
constexpr int dotSize = 16;
constexpr int dotTop = 4;
constexpr int checkSize = 10;
constexpr int connectorWidth = 2;
constexpr int connectorGap = 4; // clear at each end of the line
constexpr int gapToText = 16;
constexpr int spaceBelow = 24;

// The dot, its check mark and, unless the row is the last, the line down to the next
// row's dot, painted as tall as the row's texts make it.
class TimelineMarker : public QWidget
{
public:
    TimelineMarker(bool isLast, QWidget *parent)
        : QWidget(parent)
        , _isLast(isLast)
    {
        setObjectName(u"orderTimelineMarker"_s);
        setFixedWidth(markerWidth);
        setMinimumHeight(dotTop + dotSize);
        // Expanding upwards and downwards lets the row's layout stretch the marker to the height
        // of the texts; the minimum set before keeps the dot whole beside very short ones.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setProperty("connector", !isLast);
    }

    bool hasConnector() const { return !_isLast; }
    // Centred across the marker: (24 - 16) / 2 puts the dot from 4 to 20 across, and dotTop puts
    // it from 4 to 20 down.
    QRectF dotRect() const { return QRectF((width() - dotSize) / 2.0, dotTop, dotSize, dotSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF dot = dotRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(Tone::accent));
        painter.drawEllipse(dot);
        // Rendered for the screen's pixel ratio, so the small mark stays sharp on a dense display.
        const QPixmap check
            = appicons::pixmap(u"check"_s, toneColor(Tone::onStatus), checkSize, devicePixelRatioF());
        painter.drawPixmap(QPointF(dot.center().x() - checkSize / 2.0, dot.center().y() - checkSize / 2.0),
                           check);
        if (_isLast)
            return;
        // The bottom of a QRectF is its true edge, here 20, so the line starts at 24. In a row 60
        // tall it ends at 56.
        const qreal top = dot.bottom() + connectorGap;
        const qreal bottom = height() - connectorGap;
        // A row 28 tall or less has no room between the two gaps; without this return the
        // rectangle would get a zero or negative height.
        if (bottom <= top)
            return;
        // The pen is still off from the dot, so the line is a plain fill exactly connectorWidth
        // wide.
        painter.setBrush(toneColor(Tone::line));
        painter.drawRect(QRectF((width() - connectorWidth) / 2.0, top, connectorWidth, bottom - top));
    }

private:
    bool _isLast;
};

// One event: the marker, then the texts.
class TimelineRow : public QWidget
{
public:
    TimelineRow(const OrderStatusEventModel &event, bool isLast, QWidget *parent)
        : QWidget(parent)
        , _event(event)
    {
        setObjectName(u"orderTimelineRow"_s);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(gapToText);
        row->addWidget(new TimelineMarker(isLast, this));

        auto *texts = new QVBoxLayout;
        // The space between events is a margin inside the row, not spacing in the timeline's
        // column: the marker is stretched over it too, and the line runs on through it to the next
        // row.
        texts->setContentsMargins(0, 0, 0, spaceBelow);
        texts->setSpacing(0);
        auto *line = new QHBoxLayout;
        line->setSpacing(appspacing::sm);
        _status = themedlabel::create(TextRole::bodyMedium, u"orderTimelineStatus"_s, this, Tone::text);
        QFont heavy = _status->font();
        heavy.setWeight(QFont::ExtraBold); // 800
        _status->setFont(heavy);
        // The stretch gives the status the width left over, which pushes the time to the far end
        // of the line.
        line->addWidget(_status, 1);
        _time = themedlabel::create(TextRole::bodySmall, u"orderTimelineTime"_s, this, Tone::muted);
        _time->setWordWrap(false);
        // "Jan 5, 3:04 PM" reads left to right in every language.
        _time->setLayoutDirection(Qt::LeftToRight);
        _time->setText(OrderEventTimeline::formatTime(event.createdAt));
        line->addWidget(_time, 0, Qt::AlignTop);
        texts->addLayout(line);
        // The small gap is added together with its text, so an event without an actor or a note
        // leaves no empty space behind.
        if (!event.actorName.isEmpty()) {
            texts->addSpacing(4);
            auto *actor
                = themedlabel::create(TextRole::bodyMedium, u"orderTimelineActor"_s, this, Tone::accent);
            QFont bold = actor->font();
            bold.setWeight(QFont::Bold); // 700
            actor->setFont(bold);
            actor->setText(AppLocalizations::of(this).actorNameLabel(event.actorName));
            texts->addWidget(actor);
        }
        if (!event.note.isEmpty()) {
            texts->addSpacing(4);
            auto *note = themedlabel::create(TextRole::bodySmall, u"orderTimelineNote"_s, this, Tone::muted);
            note->setText(event.note);
            texts->addWidget(note);
        }
        row->addLayout(texts, 1);
        // Runs after the optional labels are made, since findChildren finds just those that exist
        // by now.
        for (QLabel *label : findChildren<QLabel *>())
            themedlabel::alignToStart(label, layoutDirection());
        relabel();
    }

    // Works from the stored event, so the status can be read again without the list that the row
    // was built from.
    void relabel() { _status->setText(AppLocalizations::of(this).orderStatusLabel(_event.toStatus)); }

protected:
    void changeEvent(QEvent *event) override
    {
        // A switch between left-to-right and right-to-left moves the start side, so the labels are
        // aligned anew.
        if (event->type() == QEvent::LayoutDirectionChange) {
            for (QLabel *label : findChildren<QLabel *>())
                themedlabel::alignToStart(label, layoutDirection());
        }
        QWidget::changeEvent(event);
    }

private:
    OrderStatusEventModel _event;
    QLabel *_status = nullptr;
    QLabel *_time = nullptr;
};

} // namespace

OrderEventTimeline::OrderEventTimeline(QWidget *parent)
    : QWidget(parent)
    , _column(new QVBoxLayout(this))
{
    setObjectName(u"orderEventTimeline"_s);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
}

// Delegates first, so that the column exists before setEvents adds rows to it.
OrderEventTimeline::OrderEventTimeline(const QList<OrderStatusEventModel> &events,
                                       const QString &currentStatus, QWidget *parent)
    : OrderEventTimeline(parent)
{
    setEvents(events, currentStatus);
}

// Replaces all rows. currentStatus counts just when there are no events; otherwise the events
// alone decide what is shown.
void OrderEventTimeline::setEvents(const QList<OrderStatusEventModel> &events, const QString &currentStatus)
{
    if (events.isEmpty()) {
        // The present status, now: the row's time changes with each rebuild.
        OrderStatusEventModel present;
        present.toStatus = currentStatus;
        present.createdAt = QDateTime::currentDateTime();
        _shown = { present };
    } else {
        _shown = events;
    }
    _rebuildRows();
}

int OrderEventTimeline::rowCount() const
{
    return int(_rows.size());
}

QString OrderEventTimeline::formatTime(const QDateTime &time)
{
    // "AP" is Qt's upper-case AM/PM ("a" would give "am").
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time.toLocalTime(), u"MMM d, h:mm AP"_s);
}

void OrderEventTimeline::_rebuildRows()
{
    // Rows hold no state and nothing outside points at them: gone at once.
    qDeleteAll(_rows);
    // Cleared right after the deletion, so that no pointer to a deleted row stays for _relabel.
    // Deleting a widget also takes it out of the column.
    _rows.clear();
    for (qsizetype i = 0; i < _shown.size(); ++i) {
        // With three events the row at index 2 is the last one and gets no line.
        auto *row = new TimelineRow(_shown.at(i), i == _shown.size() - 1, this);
        _column->addWidget(row);
        _rows.append(row);
    }
}

void OrderEventTimeline::_relabel()
{
    // The cast holds because _rebuildRows, the one place that fills _rows, puts in nothing but
    // TimelineRow. Before the first setEvents the list is empty and the loop does nothing.
    for (QWidget *row : std::as_const(_rows))
        static_cast<TimelineRow *>(row)->relabel();
}

void OrderEventTimeline::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        _relabel();
    QWidget::changeEvent(event);
}

void OrderEventTimeline::showEvent(QShowEvent *event)
{
    // Placed on a page since it was made: the labels in that page's language.
    _relabel();
    QWidget::showEvent(event);
}
