#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

// A circular progress indicator that turns without end while it is shown.
// Object name "progressSpinner" unless the owner names it.
class ProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressSpinner(int diameter = 36, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return _color; }
    bool isSpinning() const { return _turn.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override { return { _diameter, _diameter }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _diameter;
    QColor _color = Qt::white;
    QVariantAnimation _turn;
};
