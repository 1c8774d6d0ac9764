#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class RadioGroup;

// A row of mutually exclusive segments, each with a value. It may show no selection
// at all: before anything is chosen, when given a value none of its segments has,
// or, with allowEmpty, after the selected segment is pressed again.
// Each segment is a tap widget named "segment_" + its value, read out as a radio button
// named by its label and chosen by assistive technology's press as by a click. The row
// is one Tab stop (the chosen segment, else the first); the arrows choose the next or
// previous segment, Space and Enter the focused one (RadioGroup).
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        QString value = {};
        QString label = {};
        QIcon icon = {};
    };

    explicit SegmentedControl(QWidget *parent = nullptr);

    void setSegments(const QList<Segment> &segments);
    // Selects the segment of `value`; none, or a value without a segment, selects nothing.
    void setValue(const std::optional<QString> &value);
    std::optional<QString> value() const;
    void setAllowEmpty(bool allow) { _allowEmpty = allow; }
    QAbstractButton *button(const QString &value) const;

Q_SIGNALS:
    // The user changed the selection; read value().
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _pressed(int index);
    void _restyle();

    QList<Segment> _segments;
    QList<QAbstractButton *> _buttons;
    QHBoxLayout *_layout = nullptr;
    RadioGroup *_group = nullptr;
    int _current = -1;
    bool _allowEmpty = false;
};
