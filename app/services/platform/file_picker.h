#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace engine {
class Messenger;
}

// Lets the user choose a local picture, video or file through the platform's
// "file_selector" channel. A cancelled choice gives none.
//
// Pictures are re-encoded as JPEG at the quality asked (80 for photos and attachments,
// 85 for avatars and banners, 88 for identity documents): turned upright by their
// orientation tag, with transparent parts on white, without the original's metadata
// (a phone's photo carries where it was taken). The copy is written under a folder of
// this run and named after the original ("photo.png" gives "photo.jpg"), since uploads
// are named by the file's name. A picture the platform cannot decode (a format without
// a reader here) is handed on as it was chosen.
//
// A file larger than `maxBytes` (after re-encoding, for pictures) is refused with
// FilePickError; a file of exactly that size is taken. A failure of the channel comes
// as engine::ChannelError.
//
//   const std::optional<QString> path = co_await picker.pickImage(80, FilePicker::fiveMegabytes);
class FilePicker
{
public:
    static constexpr qint64 fiveMegabytes = 5 * 1024 * 1024;

    explicit FilePicker(engine::Messenger &messenger);
    ~FilePicker();
    FilePicker(const FilePicker &) = delete;
    FilePicker &operator=(const FilePicker &) = delete;

    QCoro::Task<std::optional<QString>> pickImage(int quality, std::optional<qint64> maxBytes = std::nullopt);
    QCoro::Task<std::optional<QString>> pickVideo(std::optional<qint64> maxBytes = std::nullopt);
    // `filter` as the platform's dialog takes it: "PDF (*.pdf)"; empty for any file.
    QCoro::Task<std::optional<QString>> pickFile(QString filter,
                                                 std::optional<qint64> maxBytes = std::nullopt);

private:
    // The JPEG copy of the picture at `path`, or none when it cannot be decoded. Throws
    // std::runtime_error when the copy cannot be written.
    std::optional<QString> _reencodeAsJpeg(const QString &path, int quality);
    QCoro::Task<std::optional<QString>> _pick(QString method, QVariantMap arguments);
    static void _checkSize(const QString &path, std::optional<qint64> maxBytes);
    QString _freshFolder();

    engine::Messenger *_messenger;
    std::unique_ptr<QTemporaryDir> _folder;
    int _copies = 0;
};
