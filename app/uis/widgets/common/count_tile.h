#pragma once

#include <QWidget>

class QLabel;

// A count in a page's summary header: the figure large and extra bold in gold above its
// label in small muted text, on a gold-tinted rounded box. Tones follow a change of
// look by themselves; rebuild() sets only the texts.
// Parts: the tile's own name, "<name>Value" and "<name>Label".
//
//   _unread = new CountTile(u"notificationsUnread"_s, this);
//   ...rebuild(): _unread->setLabel(t(u"notifications_unread"_s)); _unread->setValue(u"3"_s);
class CountTile : public QWidget
{
    Q_OBJECT

public:
    explicit CountTile(const QString &objectName, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);
    QString label() const;
    QString value() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _align();

    QLabel *_value = nullptr;
    QLabel *_label = nullptr;
};
