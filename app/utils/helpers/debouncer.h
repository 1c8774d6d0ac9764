#pragma once

#include <QObject>
#include <chrono>

class QTimer;

// Waits for a pause in a run of changes (keys typed into a search field): every call()
// starts the wait again, and triggered() comes once the calls have stopped for the
// interval, 350 ms unless told otherwise. Owned by the screen, so closing the screen
// drops a pending wait with it.
//
//   _searchDelay = new Debouncer(this);
//   connect(_field, &QLineEdit::textChanged, _searchDelay, &Debouncer::call);
//   connect(_searchDelay, &Debouncer::triggered, this, [this] { detach(_search(_field->text().trimmed()));
//   });
//
// Tests shorten the wait with the constructor's interval or, for debouncers that a
// screen makes, with setDefaultInterval() before the screen is built.
class Debouncer : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds standardInterval { 350 };

    explicit Debouncer(QObject *parent = nullptr);
    Debouncer(std::chrono::milliseconds interval, QObject *parent = nullptr);

    // The interval of debouncers made from now on without one of their own.
    static void setDefaultInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds defaultInterval();

    std::chrono::milliseconds interval() const;
    void setInterval(std::chrono::milliseconds interval);

    // Starts the wait, or starts it again when one is pending.
    void call();
    // Drops a pending wait: nothing is triggered.
    void cancel();
    // Triggers a pending wait now (the user pressed Enter); nothing when none is pending.
    void flush();
    bool isPending() const;

Q_SIGNALS:
    void triggered();

private:
    QTimer *_timer = nullptr;
};
