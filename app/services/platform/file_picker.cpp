/*
 * Asks the platform for a file over a method channel and vets the answer before the caller sees
 * it. The three public coroutines share _pick(), which turns an empty answer into none, and
 * _checkSize(), which throws for an oversized file. pickImage() puts _reencodeAsJpeg() between the
 * two, so the limit applies to the copy. The picker must outlive a pending pickImage(), which uses
 * its members after the wait.
 */
#include "services/platform/file_picker.h"

#include "engine/method_channel.h"
#include "services/platform/file_pick_error.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QVariantMap>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QString fileSelectorChannel = u"file_selector"_s;
}

FilePickError::FilePickError(QString path, qint64 size, qint64 limit)
    : std::runtime_error("the picked file is larger than allowed")
    , _path(std::move(path))
    , _size(size)
    , _limit(limit)
{ }

FilePicker::FilePicker(engine::Messenger &messenger)
    : _messenger(&messenger)
{ }

// Defined here, where QTemporaryDir is a complete type. Destroying the picker also removes its
// temporary folder, so paths to JPEG copies stop working then.
FilePicker::~FilePicker() = default;

QCoro::Task<std::optional<QString>> FilePicker::pickImage(int quality, std::optional<qint64> maxBytes)
{
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    const QVariantMap none;
    const std::optional<QString> chosen = co_await _pick(u"pickImage"_s, none);
    if (!chosen)
        co_return std::nullopt;
    // An undecodable picture keeps its own path, and the check below then measures the original; a
    // copy that cannot be written throws instead.
    const QString path = _reencodeAsJpeg(*chosen, quality).value_or(*chosen);
    _checkSize(path, maxBytes);
    co_return path;
}

QCoro::Task<std::optional<QString>> FilePicker::pickVideo(std::optional<qint64> maxBytes)
{
    const QVariantMap none;
    const std::optional<QString> chosen = co_await _pick(u"pickVideo"_s, none);
    if (chosen)
        _checkSize(*chosen, maxBytes);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> FilePicker::pickFile(QString filter, std::optional<qint64> maxBytes)
{
    QVariantMap arguments;
    arguments.insert(u"filter"_s, filter);
    const std::optional<QString> chosen = co_await _pick(u"pickFile"_s, arguments);
    if (chosen)
        _checkSize(*chosen, maxBytes);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> FilePicker::_pick(QString method, QVariantMap arguments)
{
    const engine::MethodChannel channel(*_messenger, fileSelectorChannel);
    const QVariant answer = co_await channel.invokeMethod(method, arguments);
    // An invalid answer converts to an empty string, so it counts as no choice.
    const QString path = answer.toString();
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

void FilePicker::_checkSize(const QString &path, std::optional<qint64> maxBytes)
{
    if (!maxBytes)
        return;
    const qint64 size = QFileInfo(path).size();
    if (size > *maxBytes)
        throw FilePickError(path, size, *maxBytes);
}

std::optional<QString> FilePicker::_reencodeAsJpeg(const QString &path, int quality)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    if (picture.hasAlphaChannel()) {
        // JPEG has no transparency: transparent parts would turn black.
        QImage flat(picture.size(), QImage::Format_RGB32);
        // Both images need the same ratio because the painter works in logical units: a picture of
        // ratio 2 drawn on a canvas of ratio 1 would fill only half its width and height.
        flat.setDevicePixelRatio(picture.devicePixelRatio());
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = flat;
    }

    // Only the last suffix is cut: "photo.final.png" gives "photo.final", while ".png" leaves
    // nothing and takes the fallback name.
    QString name = QFileInfo(path).completeBaseName();
    if (name.isEmpty())
        name = u"picture"_s;
    const QString target = QDir(_freshFolder()).filePath(name + u".jpg"_s);
    QImageWriter writer(target, "jpeg");
    // Out-of-range values are clamped, so 120 is written as 100 and -5 as 0.
    writer.setQuality(qBound(0, quality, 100));
    if (!writer.write(picture))
        throw std::runtime_error("the picture could not be saved: " + writer.errorString().toStdString());
    return target;
}

QString FilePicker::_freshFolder()
{
    // Made for the first picture and reused for the later ones, each of which gets a numbered
    // subfolder.
    if (!_folder)
        _folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/kestova-picked-XXXXXX"_s);
    if (!_folder->isValid())
        throw std::runtime_error("no folder for picked pictures");
    // One folder per picture: two pictures of the same name keep apart, and a form that
    // still holds an earlier one keeps its file.
    const QString folder = _folder->filePath(QString::number(++_copies));
    QDir().mkpath(folder);
    return folder;
}
