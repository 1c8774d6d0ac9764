#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

class AIChatMessageTile;
class AppBar;
class AppCard;
class EmptyState;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class TapWidget;

// The conversation with the shopping assistant. The conversation lives in AIProvider
// (it outlasts the page and ends when the signed-in user changes); the page holds only
// what is being written: the text and one photo for the next question. Sending is
// possible while no answer is awaited and there is a text or a photo; a photo above
// 5 MB is refused before anything is sent. A failed question shows its reason in a red
// bar, with "Retry" (which asks the last question again) unless the daily limit was
// reached or the session is gone. An answer that comes after the page closed is kept by
// the provider; the page does nothing more with it.
// Parts: "aiChatClear", "aiChatEmpty", "aiChatList" (tiles "aiChatMessageTile", then
// "aiChatThinking" while an answer is awaited), "aiChatImagePreview" with
// "aiChatImageThumbnail", "aiChatImageName" and "aiChatImageRemove", "aiChatInputFrame",
// "aiChatImageButton", "aiChatInput", "aiChatSend"; the photo source sheet
// "aiChatImageSourceSheet" with "aiChatImageSourceCamera" and "aiChatImageSourceGallery".
class AIChatScreen : public Screen
{
    Q_OBJECT

public:
    // The largest photo taken (5 MB); one of exactly this size is accepted.
    static constexpr qint64 maxImageBytes = 5 * 1024 * 1024;

    explicit AIChatScreen(QWidget *parent = nullptr);

    // The entries shown now, in order.
    QList<AIChatMessageTile *> messageTiles() const { return _tiles; }

protected:
    void build() override;
    void rebuild() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _isSendable() const;
    QCoro::Task<> _sendMessage();
    QCoro::Task<> _retryMessage();
    QCoro::Task<> _send(std::optional<QString> image, QString text);
    void _handleSendError(const std::exception_ptr &error);
    QCoro::Task<> _pickImage();
    void _clearSelectedImage();
    void _scrollToBottom();
    QWidget *_buildEmptyState();
    QWidget *_buildThinkingIndicator();
    QWidget *_buildImagePreviewCard();
    QWidget *_buildInputRow();
    void _openProduct(const QString &slug);

    std::optional<QString> _selectedImage;
    std::optional<QString> _lastText;
    std::optional<QString> _lastImage;
    bool _inputFocused = false;

    AppBar *_appBar = nullptr;
    QToolButton *_clear = nullptr;
    QStackedLayout *_stack = nullptr;
    QWidget *_empty = nullptr;
    QLabel *_emptyTitle = nullptr;
    QLabel *_emptyMessage = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_column = nullptr;
    QList<AIChatMessageTile *> _tiles;
    QWidget *_thinking = nullptr;
    QLabel *_thinkingText = nullptr;
    QWidget *_preview = nullptr;
    QLabel *_thumbnail = nullptr;
    QLabel *_imageName = nullptr;
    QToolButton *_removeImage = nullptr;
    AppCard *_inputFrame = nullptr;
    QToolButton *_imageButton = nullptr;
    QLineEdit *_input = nullptr;
    TapWidget *_sendButton = nullptr;
};
