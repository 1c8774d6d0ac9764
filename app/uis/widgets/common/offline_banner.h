#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The red bar above every page while the application is offline, with a retry button.
// Object name "offlineBanner"; parts "offlineBannerMessage", "offlineBannerRetry".
class OfflineBanner : public QWidget
{
    Q_OBJECT

public:
    explicit OfflineBanner(std::function<void()> onRetry, QWidget *parent = nullptr);

    QLabel *messageLabel() const { return _message; }
    QPushButton *retryButton() const { return _retry; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The texts of the language in force where the banner is placed.
    void _applyTexts();

    QLabel *_message = nullptr;
    QPushButton *_retry = nullptr;
    std::function<void()> _onRetry;
};
