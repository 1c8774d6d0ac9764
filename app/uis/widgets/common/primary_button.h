#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>
#include <functional>

// A form's main action: a gold button of the full available width, at least 54 high,
// its label bold at 16 on up to two lines (then cut with an ellipsis). Without an
// action, or while loading, it is disabled; while loading it shows a small spinning
// indicator instead of its label. Object name "primaryButton" unless the screen gives
// another.
class PrimaryButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PrimaryButton(const QString &label = {}, std::function<void()> onPressed = {},
                           QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return text(); }
    // None disables the button.
    void setOnPressed(std::function<void()> onPressed);
    void setLoading(bool loading);
    bool isLoading() const { return _loading; }

    // The label lines shown at the current width (the last one with an ellipsis when cut).
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _updateEnabled();
    QFont _labelFont() const;
    QStringList _lines(int width) const;

    std::function<void()> _onPressed;
    bool _loading = false;
    QVariantAnimation _spin;
};
