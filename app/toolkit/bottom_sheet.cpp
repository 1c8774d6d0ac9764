/*
 * Shows content in a panel that rises from the bottom edge of a modal overlay and can be dragged
 * by a handle. The constructor builds the panel, and panelGeometry works out its place from
 * _extent, a fraction of the area's height, for draggable sheets, or from the content's height and
 * _dragOffset for others. Dragging changes one of these two values and calls relayout; the release
 * either dismisses the sheet or puts it back.
 */
#include "toolkit/bottom_sheet.h"

#include "toolkit/design_tokens.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHandleArea = 22;

// The sheet's surface: rounded top corners, square bottom ones.
class SheetPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesignTokens &tokens = DesignTokens::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal r = tokens.radiusLarge;
        const QRectF box = rect();
        QPainterPath path;
        path.moveTo(box.left(), box.bottom() + 1);
        path.lineTo(box.left(), box.top() + r);
        // Qt's angles run counter-clockwise from three o'clock, so a start of 180 with a sweep of
        // -90 turns clockwise from the left edge to the top.
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(box.right() + 1 - r, box.top());
        path.arcTo(QRectF(box.right() + 1 - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right() + 1, box.bottom() + 1);
        path.closeSubpath();
        painter.fillPath(path, tokens.surface);
    }
};

class DragHandle : public QWidget
{
public:
    explicit DragHandle(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"sheetDragHandle"_s);
        setFixedHeight(kHandleArea);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = DesignTokens::current().muted;
        color.setAlphaF(0.4);
        const QRectF pill(width() / 2.0 - 16, 10, 32, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(pill, 2, 2);
    }
};

} // namespace

BottomSheet *BottomSheet::open(QWidget *context, QWidget *content)
{
    return open(context, content, Options());
}

BottomSheet *BottomSheet::open(QWidget *context, QWidget *content, Options options)
{
    auto *sheet = new BottomSheet(context, content, std::move(options));
    sheet->showOverlay();
    return sheet;
}

BottomSheet::BottomSheet(QWidget *context, QWidget *content, Options options)
    : ModalOverlay(context, content)
    , _options(std::move(options))
{
    setObjectName(_options.objectName);
    setDismissible(_options.dismissible);
    if (_options.draggable) {
        // A reference into _options, so setExtent and the drag see the corrected limits. The order
        // matters: max is bounded by the corrected min, then the start by both. A min of 0.5 with
        // a max of 0.3 gives a max of 0.5 and an extent of 0.5.
        Sizes &sizes = *_options.draggable;
        sizes.min = qBound(0.05, sizes.min, 1.0);
        sizes.max = qBound(sizes.min, sizes.max, 1.0);
        _extent = qBound(sizes.min, sizes.initial, sizes.max);
    }

    // Inside the overlay from the start: a screen given as the content finds its
    // providers as soon as it is polished (the scroll area polishes it at once).
    auto *panel = new SheetPanel(this);
    panel->setObjectName(u"sheetPanel"_s);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (_options.dragHandle) {
        _handle = new DragHandle(panel);
        // The sheet handles the handle's mouse events itself, in eventFilter.
        _handle->installEventFilter(this);
        layout->addWidget(_handle);
    } else {
        layout->addSpacing(12);
    }
    if (_options.scrollable) {
        _scroll = new QScrollArea(panel);
        _scroll->setObjectName(u"sheetScroll"_s);
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setFocusPolicy(Qt::NoFocus);
        _scroll->viewport()->setAutoFillBackground(false);
        _scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
        _scroll->setWidget(content);
        // Has to follow setWidget, which turns the content's background filling on and would cover
        // the panel's surface.
        content->setAutoFillBackground(false);
        layout->addWidget(_scroll, 1);
    } else {
        layout->addWidget(content, 1);
    }
    setPanel(panel);
}

void BottomSheet::setExtent(double fraction)
{
    if (!_options.draggable)
        return;
    _extent = qBound(_options.draggable->min, fraction, _options.draggable->max);
    relayout();
}

int BottomSheet::_contentHeight(int width) const
{
    QWidget *content = this->content();
    if (!content)
        return 0;
    // Content whose height depends on its width, such as wrapped text, is measured at the panel's
    // real width; the result never falls below the content's minimum heights.
    const int h
        = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return qMax(qMax(h, content->minimumSizeHint().height()), content->minimumHeight());
}

QRect BottomSheet::panelGeometry(const QRect &area) const
{
    const int width = qMin(area.width(), _options.maxWidth);
    int height = 0;
    if (_options.draggable) {
        height = int(area.height() * _extent);
    } else {
        // In an area 800 high the cap is 450 unless fullHeight is set: content of 300 under a
        // handle gives 322, content of 600 gives 450.
        const int maxHeight = _options.fullHeight ? area.height() : area.height() * 9 / 16;
        // Must match the handle or the spacing that the constructor puts above the content.
        const int top = _handle ? kHandleArea : 12;
        height = qMin(maxHeight, top + _contentHeight(width));
    }
    height = qMax(height, 1);
    const int left = area.left() + (area.width() - width) / 2;
    // QRect's bottom() is the last row inside, hence the + 1: in an area 800 high from 0, a height
    // of 322 puts the top at 478, and a drag offset of 50 pushes it down to 528.
    return QRect(left, area.bottom() + 1 - height + _dragOffset, width, height);
}

bool BottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _handle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            _dragging = mouse->button() == Qt::LeftButton;
            // Global position, because the handle moves along with the panel and local coordinates
            // would shift during the drag.
            _dragStartY = int(mouse->globalPosition().y());
            _dragStartExtent = _extent;
            return true;
        }
        case QEvent::MouseMove: {
            if (!_dragging)
                break;
            const int dy = int(static_cast<QMouseEvent *>(event)->globalPosition().y()) - _dragStartY;
            if (_options.draggable && height() > 0) {
                // Dragging down makes dy positive and the extent smaller: from 0.5 in a sheet 800
                // high, 200 pixels down give 0.25. Half of min is the floor here, so the panel can
                // follow the pointer below min until the release.
                const double wanted = _dragStartExtent - double(dy) / height();
                _extent = qBound(_options.draggable->min * 0.5, wanted, _options.draggable->max);
            } else {
                // A sheet sized by its content can be pushed down but not pulled higher.
                _dragOffset = qMax(0, dy);
            }
            relayout();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!_dragging)
                break;
            _dragging = false;
            bool dismissNow = false;
            if (_options.draggable) {
                // With a min of 0.4 the limit is 0.3: released at 0.25 the sheet asks to be
                // dismissed, at 0.35 it goes back to 0.4.
                dismissNow = _extent < _options.draggable->min * 0.75;
                _extent = qMax(_extent, _options.draggable->min);
            } else {
                // More than a third of the panel's height: a panel of 450 needs an offset of at
                // least 151.
                dismissNow = panel() && _dragOffset > panel()->height() / 3;
                _dragOffset = 0;
            }
            // The extent or offset is already reset, so for a sheet that can't be dismissed
            // relayout puts the panel back in place.
            if (dismissNow && isDismissible()) {
                dismiss();
            } else {
                relayout();
            }
            return true;
        }
        default:
            break;
        }
    }
    return ModalOverlay::eventFilter(watched, event);
}
