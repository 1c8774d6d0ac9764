#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;

// The keyboard of a set of mutually exclusive choices (a segmented row, a row of tabs, a
// column of language cards), as desktop users know a group of radio buttons:
//  - one Tab stop: the chosen button, or the first that can act while none is chosen;
//    Tab leaves the group from there;
//  - the arrow keys move to the next or previous button and choose it (a click), the
//    left and right arrows following what the eye sees in either reading direction;
//    Home and End go to the first and the last; disabled buttons are passed over;
//  - Space (and Enter) choose the focused button, as a click does.
// The buttons keep their role and their press action for assistive technology.
//
//   _group = new RadioGroup(this);
//   _group->setButtons(_buttons);            // in reading order
//   ...whenever the choice changes:
//   _group->setCurrent(index);                // -1: none chosen
class RadioGroup : public QObject
{
    Q_OBJECT

public:
    explicit RadioGroup(QObject *parent = nullptr);
    // Gives the buttons that outlive it back as they were (a container deletes the group
    // before the buttons it made later): they no longer name it, and each takes Tab again.
    ~RadioGroup() override;

    void setButtons(const QList<QAbstractButton *> &buttons);
    // The chosen button's index, -1 when none is chosen: it becomes the group's Tab stop.
    void setCurrent(int index);
    int current() const { return _current; }
    // The button that Tab stops at.
    QAbstractButton *tabStop() const;

    // The group `button` belongs to, or nullptr.
    static RadioGroup *of(const QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _keyPress(QAbstractButton *button, QKeyEvent *event);
    void _release(QAbstractButton *button);
    void _updateStops();

    QList<QPointer<QAbstractButton>> _buttons;
    int _current = -1;
};
