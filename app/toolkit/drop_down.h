#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

class QComboBox;
class QLabel;

// A labelled choice among listed values. It holds a value of its own, which need not
// be listed: given a value that none of its items has (a status the list does not
// offer, a record that is no longer loaded), it shows no choice and keeps that value,
// so saving sends it unchanged, until the user picks an item. An invalid QVariant is
// a value too ("none"), so an item may stand for none.
// Parts: the drop-down's own name, and "dropDownBox" for the box inside.
class DropDown : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QVariant value = {};
        QString label = {};
    };

    explicit DropDown(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setItems(const QList<Item> &items);
    void setValue(const QVariant &value);
    QVariant value() const { return _value; }
    // Whether the value is one of the items.
    bool isListed() const;
    QComboBox *box() const { return _box; }

Q_SIGNALS:
    // The user picked an item.
    void valueChosen(const QVariant &value);

private:
    void _show();
    int _indexOf(const QVariant &value) const;

    QLabel *_label = nullptr;
    QComboBox *_box = nullptr;
    QList<Item> _items;
    QVariant _value;
};
