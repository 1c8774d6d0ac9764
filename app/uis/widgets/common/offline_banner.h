#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The red bar above every page while the application is offline, with a retry button.
// A change of its colour (a new look) fades over 200 ms. Its texts follow a change of
// language at once. Object name "offlineBanner"; parts "offlineBannerMessage",
// "offlineBannerRetry".
class OfflineBanner : public QWidget
{
    Q_OBJECT

public:
    explicit OfflineBanner(std::function<void()> onRetry, QWidget *parent = nullptr);

    QLabel *messageLabel() const { return _message; }
    QPushButton *retryButton() const { return _retry; }
    // The colour the bar is painted in now (between two colours while it fades).
    QColor barColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The texts of the language in force where the banner is placed.
    void _applyTexts();

    void _followPalette();

    QColor _shown; // the colour painted; invalid until the first look is taken
    QColor _from;
    QVariantAnimation _fade;
    QLabel *_message = nullptr;
    QPushButton *_retry = nullptr;
    std::function<void()> _onRetry;
};
