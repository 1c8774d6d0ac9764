#include "toolkit/drop_down.h"

#include "toolkit/server_text.h"
#include "utils/helpers/text_face.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DropDown::DropDown(QWidget *parent)
    : QWidget(parent)
    , _label(new servertext::CappedLabel(this))
    , _box(new QComboBox(this))
{
    setObjectName(u"dropDown"_s);
    _box->setObjectName(u"dropDownBox"_s);
    _label->setObjectName(u"dropDownLabel"_s);
    _label->setVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(_label);
    layout->addWidget(_box);
    _label->setBuddy(_box);
    // The list that opens from the box sits in a container of Qt's own, which the box
    // makes as soon as anyone asks for its list (the accessibility tree does). A container
    // without a sheet of its own is not styled by the application's style sheet, yet the
    // sheet's cache keeps what it looked up for it after the box is gone. Made here with a
    // sheet that adds nothing, it is styled like any other widget and forgotten with it.
    QWidget *popup = _box->view()->parentWidget();
    popup->setStyleSheet(u"/* the list of a drop-down */"_s);
    _box->view()->viewport()->setAutoFillBackground(false);
    connect(_box, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= _items.size())
            return;
        _value = _items[index].value;
        Q_EMIT valueChosen(_value);
    });
}

void DropDown::setLabel(const QString &label)
{
    _label->setText(label);
    _label->setVisible(!label.isEmpty());
    _box->setAccessibleName(label);
}

void DropDown::setItems(const QList<Item> &items)
{
    _items = items;
    const QSignalBlocker blocker(_box);
    _box->clear();
    for (const Item &item : _items) {
        _box->addItem(item.label);
        // Each choice in the list is drawn by one face for all its letters (a Kurdish
        // category name in the Arabic interface), as the box's own text is.
        const QFont face = textface::forText(_box->font(), item.label);
        if (face.families() != _box->font().families())
            _box->setItemData(_box->count() - 1, face, Qt::FontRole);
    }
    _show();
}

void DropDown::setValue(const QVariant &value)
{
    _value = value;
    _show();
}

bool DropDown::isListed() const
{
    return _indexOf(_value) >= 0;
}

int DropDown::_indexOf(const QVariant &value) const
{
    for (int i = 0; i < _items.size(); ++i) {
        const QVariant &candidate = _items[i].value;
        if (candidate.isValid() != value.isValid())
            continue;
        if (!value.isValid() || (candidate.metaType() == value.metaType() && candidate == value))
            return i;
    }
    return -1;
}

void DropDown::_show()
{
    const QSignalBlocker blocker(_box);
    // -1 shows an empty box: the value is kept, only not shown.
    _box->setCurrentIndex(_indexOf(_value));
}
