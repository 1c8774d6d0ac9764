#pragma once

#include "toolkit/pending_result.h"
#include "toolkit/variant_value.h"

#include <QPointer>
#include <QWidget>

// The common part of sheets and dialogs: a layer over the page that opened it (or the
// window, outside a navigator), a scrim that blocks the page below, a panel with the
// content, and a result for whoever awaits it. Clicking the scrim or pressing Escape
// dismisses it when it is dismissible. While it is open it is modal: nothing behind it
// takes the focus, a click, a key or an action of assistive technology, which sees the
// overlay alone in place of the page below. When it closes, the focus goes back to the
// control that had it when it opened (the one that opened it), else to the page.
// No nested event loop: the caller awaits the result.
//
// The content closes it with a value from inside:
//   ModalOverlay::of(this)->complete(address.id);
class ModalOverlay : public QWidget
{
    Q_OBJECT

public:
    // Widgets carrying this property hold their own overlays (the navigator's pages).
    static constexpr const char *kAnchorProperty = "kestovaOverlayAnchor";

    ~ModalOverlay() override;

    template<class V> void complete(V value) { _finish(VariantValue::wrap(std::move(value))); }
    // Closes it without a value.
    void dismiss();
    bool isFinished() const { return _finished; }

    bool isDismissible() const { return _dismissible; }
    void setDismissible(bool dismissible) { _dismissible = dismissible; }

    PendingResult result() const { return _result; }
    QWidget *content() const { return _content; }
    QWidget *panel() const { return _panel; }

    // The overlay that holds `inside`, or nullptr.
    static ModalOverlay *of(const QWidget *inside);
    // The open overlay on top of the page (or window) of `context`, or nullptr.
    static ModalOverlay *topmost(const QWidget *context);
    // Where overlays opened from `context` live.
    static QWidget *anchorFor(const QWidget *context);
    // Whether an open overlay lies over `widget`: `widget` is on a page (or in a sheet)
    // below the topmost overlay, so it answers nothing.
    static bool covers(const QWidget *widget);
    // Lets assistive technology see an open overlay alone in place of the page below
    // (once; later calls do nothing).
    static void installAccessibility();

Q_SIGNALS:
    void finished();

protected:
    ModalOverlay(QWidget *context, QWidget *content);

    // Subclasses build the panel (holding the content) and then call showOverlay().
    void setPanel(QWidget *panel);
    void showOverlay();
    // Places the panel within `area` (the overlay's own rectangle).
    virtual QRect panelGeometry(const QRect &area) const = 0;
    void relayout();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _finish(std::optional<QVariant> value);
    void _keepFocusInside(QWidget *old, QWidget *now);

    QWidget *_content = nullptr;
    QWidget *_panel = nullptr;
    QPointer<QWidget> _previousFocus;
    PendingResult _result;
    bool _dismissible = true;
    bool _finished = false;
    bool _refocusing = false; // _keepFocusInside is moving the focus now
};
