#pragma once

#include "toolkit/kit_button.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <functional>

// A form's main action: a gold button of the full available width, at least 54 high,
// its label bold at 16 on up to two lines (then cut with an ellipsis). Without an
// action, or while loading, it is disabled; while loading it shows a small spinning
// indicator instead of its label. Object name "primaryButton" unless the screen gives
// another. It is a form's main action (KitButton): Enter in the form's last field presses
// it; Enter, Return and Space press it when it has the focus, and the keyboard's focus
// shows as a ring along its edge.
class PrimaryButton : public QAbstractButton, public KitButton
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

    bool isMainAction() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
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
