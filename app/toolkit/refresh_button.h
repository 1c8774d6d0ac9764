#pragma once

#include <QToolButton>

class RefreshControl;

// The refresh button of a title bar, for whoever does not use F5: shown while the page
// it stands on (its nearest Screen, else its window) shows a refreshable list or scroll
// page, and a press runs that one's refresh as F5 does. Named "Refresh" in the language
// of the interface. Object name "appBarRefresh".
class RefreshButton : public QToolButton
{
    Q_OBJECT

public:
    explicit RefreshButton(QWidget *parent = nullptr);
    ~RefreshButton() override;

    // The refresh a press runs now: the first refresh control under the page with a
    // handler whose area is on screen; nullptr when there is none.
    RefreshControl *target() const;

    // Every refresh button looks again, after the current event (a list was shown or
    // hidden, a handler set).
    static void lookAgain();

protected:
    bool event(QEvent *event) override;

private:
    void _scheduleUpdate();
    void _update();
    void _updateTexts();
    QWidget *_page() const;

    bool _scheduled = false;
};
