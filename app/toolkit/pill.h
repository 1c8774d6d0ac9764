#pragma once

#include <QIcon>
#include <QWidget>

// A small read-only label on a tinted, fully rounded background: statuses, badges,
// counts. Its text is in `color`, its background the same colour at 12 % unless
// one is given. One line, cut with an ellipsis when there is no room.
class Pill : public QWidget
{
    Q_OBJECT

public:
    explicit Pill(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return _text; }
    void setColor(const QColor &color);
    void setBackground(const QColor &background);
    void setIcon(const QIcon &icon);
    // Corner radius; a negative value rounds the ends fully (the default).
    void setRadius(int radius);
    void setBold(bool bold);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _color;
    QColor _background;
    QIcon _icon;
    int _radius = -1;
    bool _bold = true;
};
