#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

// The transient message at the bottom of the window: one text, an optional action,
// an error look (red) or a success look (green), and a duration after which it goes away by itself (none: it
// stays until its action is used or it is closed). The window owns it, so it outlives the page that showed it
// and stays above pages, sheets and dialogs. A new message replaces the one shown.
//
//   MessageBar::of(this).showMessage(errorText(error), { .error = true });
//   MessageBar::of(this).showMessage(t(u"change_password_success"_s), { .success = true });
//   MessageBar::of(this).showMessage(t(u"added_to_cart"_s),
//       { .actionText = t(u"see_cart"_s), .action = [nav = &navigator()] { nav->pushNamed(u"/cart"_s); } });
//
// Its parts are named "messageBar", "messageBarText", "messageBarAction" and
// "messageBarClose".
class MessageBar : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString actionText = {};
        std::function<void()> action = {};
        int durationMs = 4000; // 0: stays until the action is used or the bar is closed
        bool error = false;
        bool success = false; // green: a finished action (an error look wins)
    };

    // The bar of the window that holds `context`, made on first use.
    static MessageBar &of(const QWidget *context);

    void showMessage(const QString &text);
    void showMessage(const QString &text, Options options);
    void hideMessage();

    bool isShowing() const { return isVisible(); }
    QString text() const;
    bool isError() const { return _options.error; }
    bool isSuccess() const { return _options.success && !_options.error; }

Q_SIGNALS:
    void messageHidden();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MessageBar(QWidget *window);
    void _place();
    void _restyle();
    void _runAction();

    QLabel *_text = nullptr;
    QPushButton *_action = nullptr;
    QToolButton *_close = nullptr;
    QTimer *_timer = nullptr;
    Options _options;
};
