#pragma once

#include "toolkit/design_tokens.h"

#include <QLabel>
#include <QWidget>

class ToneIcon;

// A red dot: something is unread. 10 across unless told.
class BadgeDot : public QWidget
{
    Q_OBJECT

public:
    explicit BadgeDot(int size = 10, QWidget *parent = nullptr);
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A count on a red, fully rounded badge in white bold figures: at least round, wider
// for more digits; 100 and more read "99+". A count of 0 hides it.
class CountBadge : public QLabel
{
    Q_OBJECT

public:
    explicit CountBadge(QWidget *parent = nullptr);
    void setCount(qint64 count);
    qint64 count() const { return _count; }
    // Smaller figures on a 14-pixel badge, for a badge on a title bar's icon button: the
    // badge then takes the icon's corner instead of covering the icon.
    void setCompact(bool compact);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 _count = 0;
    bool _compact = false;
};

// An icon in a tone with a mark at its top end corner: a dot (something unread) or a
// count. The mark follows the layout direction; the whole is a picture, so clicks go
// through to the card or row that holds it.
//
//   _bell = new BadgedIcon(u"notifications_none"_s, Tone::accent, 28, this);
//   ...rebuild(): _bell->setDot(unread > 0);   or   _chat->setCount(unreadMessages);
class BadgedIcon : public QWidget
{
    Q_OBJECT

public:
    BadgedIcon(const QString &name, Tone tone, int iconSize, QWidget *parent = nullptr);

    void setDot(bool shown);
    void setCount(qint64 count);
    void setIconName(const QString &name);

    ToneIcon *icon() const { return _icon; }
    BadgeDot *dot() const { return _dot; }
    CountBadge *countBadge() const { return _count; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void _place();

    ToneIcon *_icon = nullptr;
    BadgeDot *_dot = nullptr;
    CountBadge *_count = nullptr;
    int _box = 40;
};
