#pragma once

#include <QCoroTask>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

// A list row that the user can drag sideways to act on it. Dragging from the end
// edge toward the start reveals the action's colour and icon; released past the
// threshold (35 % of the width by default), the row runs its action and waits for it:
// when the action answers true the row slides away and dismissed() is emitted,
// otherwise it springs back. Released before the threshold it springs back at once.
// A drag that starts on a button inside the row takes the press away from it, so the
// button does not fire.
//
// In a RecordList, call reset() when the row is bound to another record.
class SwipeActionRow : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<bool>()>;

    explicit SwipeActionRow(QWidget *parent = nullptr);

    // The row owns the content from now on.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    void setAction(Action action);
    void setBackground(const QColor &color, const QIcon &icon = {});
    // A word beside the icon, toward the middle of the row ("Mark read"), in `color`.
    void setLabel(const QString &label, const QColor &color);
    QString label() const { return _label; }
    void setThreshold(qreal fractionOfWidth);
    // Puts the content back in place at once and forgets a running action's outcome.
    void reset();
    // The content's displacement toward the start edge, in pixels.
    int offset() const { return _offset; }
    bool isBusy() const { return _busy; }

    // Runs the swipe as a drag released at `fraction` of the width would.
    void swipe(qreal fraction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _watch(QObject *object);
    void _setOffset(int offset);
    void _animateTo(int offset);
    void _released();
    static QCoro::Task<> _run(QPointer<SwipeActionRow> row, Action action, quint64 serial);
    void _finished(bool accepted, quint64 serial);

    QPointer<QWidget> _content;
    Action _action;
    QColor _color;
    QIcon _icon;
    QString _label;
    QColor _labelColor;
    qreal _threshold = 0.35;
    int _offset = 0;
    bool _pressed = false;
    bool _dragging = false;
    bool _busy = false;
    bool _cancelling = false;
    QPoint _pressAt;
    QPointer<QWidget> _pressedChild;
    quint64 _serial = 0;
    QVariantAnimation *_animation = nullptr;
};
