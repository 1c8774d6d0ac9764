#pragma once

#include <QWidget>
#include <functional>

class ElidedTextLabel;
class QPushButton;

// Where a screen's provider kept a failure's text: a card in the failure's red with a
// no-connection badge, "Connection Failed", the message (at most 4 lines) and a retry
// button. Colours are tones of the theme and its own texts follow the language of the
// place it is in, so it follows both by itself; the message is shown as given.
// A page that tries again by itself says so on a line under the message.
// Object name "networkErrorWidget"; parts "networkErrorMessage", "networkErrorRetry",
// "networkErrorRetrying".
class NetworkErrorWidget : public QWidget
{
    Q_OBJECT

public:
    NetworkErrorWidget(const QString &message, std::function<void()> onRetry, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    void setOnRetry(std::function<void()> onRetry) { _onRetry = std::move(onRetry); }
    // Shows or hides the line that says the page tries again by itself.
    void setRetryingNote(bool shown);
    bool isRetryingNoteShown() const;

    ElidedTextLabel *messageLabel() const { return _message; }
    QPushButton *retryButton() const { return _retry; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The texts of the language in force where the widget is placed.
    void _applyTexts();
    void _restyle();

    ElidedTextLabel *_title = nullptr;
    ElidedTextLabel *_message = nullptr;
    QWidget *_retryingRow = nullptr;
    ElidedTextLabel *_retrying = nullptr;
    QPushButton *_retry = nullptr;
    std::function<void()> _onRetry;
};
