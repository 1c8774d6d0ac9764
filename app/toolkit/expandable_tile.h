#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

// A header (title, optional subtitle, chevron) that shows or hides a body below it.
// Parts: "expandableTileHeader".
class ExpandableTile : public QWidget
{
    Q_OBJECT

public:
    explicit ExpandableTile(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    // The tile owns the body from now on.
    void setBody(QWidget *body);
    QWidget *body() const { return _body; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return _expanded; }
    QAbstractButton *header() const { return _header; }

Q_SIGNALS:
    void toggled(bool expanded);

private:
    QAbstractButton *_header = nullptr;
    QWidget *_body = nullptr;
    bool _expanded = false;
};
