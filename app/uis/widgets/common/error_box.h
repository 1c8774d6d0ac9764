#pragma once

#include <QWidget>

class QLabel;
class ToneIcon;

// A form's or sheet's failure, where it happened: a red box (the text and an error icon
// in red, on red at 10 % with a border of red at 30 %, unless other strengths are
// given). Hidden while it has no text, so a screen sets it from data in rebuild():
//   _error->setText(state.error);     // empty hides it
// Object name "errorBox"; part "errorBoxText".
class ErrorBox : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorBox(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setStrengths(qreal fillOpacity, qreal borderOpacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QLabel *_text = nullptr;
    ToneIcon *_icon = nullptr;
    qreal _fill = 0.10;
    qreal _border = 0.30;
};
