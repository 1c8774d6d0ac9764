#pragma once

#include "toolkit/modal_overlay.h"

#include <QCoroTask>
#include <optional>

class QScrollArea;

// A modal sheet that rises from the bottom of the page, over a scrim, and gives a
// value back:
//
//   const auto id = co_await BottomSheet::present<QString>(this, new AddressList(addresses));
//   if (!self || !id)            // dismissed, or the screen went away meanwhile
//       co_return;
//
// By default the sheet is as tall as its content up to 9/16 of the page; fullHeight
// lets it grow to the whole page. Its content scrolls when it does not fit. A
// draggable sheet has a size of its own, a fraction of the page's height, that the
// drag handle changes between `min` and `max`; dragging it well below `min` dismisses
// it (when dismissible).
class BottomSheet : public ModalOverlay
{
    Q_OBJECT

public:
    struct Sizes
    {
        double initial = 0.5;
        double min = 0.25;
        double max = 1.0;
    };

    struct Options
    {
        bool fullHeight = false;
        bool dragHandle = true;
        bool scrollable = true;
        bool dismissible = true;
        std::optional<Sizes> draggable = {};
        int maxWidth = 640;
        QString objectName = QStringLiteral("bottomSheet");
    };

    static BottomSheet *open(QWidget *context, QWidget *content);
    static BottomSheet *open(QWidget *context, QWidget *content, Options options);

    template<class T> static QCoro::Task<std::optional<T>> present(QWidget *context, QWidget *content)
    {
        return present<T>(context, content, Options());
    }
    template<class T>
    static QCoro::Task<std::optional<T>> present(QWidget *context, QWidget *content, Options options)
    {
        return PendingResult::awaitAs<T>(open(context, content, std::move(options))->result());
    }

    // The fraction of the page's height that a draggable sheet takes now.
    double extent() const { return _extent; }
    void setExtent(double fraction);
    // The scroll area around the content (nullptr when not scrollable).
    QScrollArea *scrollArea() const { return _scroll; }

protected:
    QRect panelGeometry(const QRect &area) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BottomSheet(QWidget *context, QWidget *content, Options options);
    int _contentHeight(int width) const;

    Options _options;
    QScrollArea *_scroll = nullptr;
    QWidget *_handle = nullptr;
    double _extent = 0.5;
    double _dragStartExtent = 0;
    int _dragStartY = 0;
    int _dragOffset = 0; // how far a sheet without sizes is pulled down
    bool _dragging = false;
};
