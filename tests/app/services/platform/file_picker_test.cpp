/*
 * Checks how FilePicker turns a chosen file into the one it hands on: pictures are re-encoded as
 * JPEG, turned upright and laid on white, and a size limit applies to the result. ChannelFakes
 * stands in for the system dialog, so each test queues a path, a cancel or a failure before it
 * calls the picker. Expected JPEG bytes come from jpegOf(), which encodes with the same Qt writer,
 * so the results can be compared byte for byte.
 */
#include "engine/method_channel.h"
#include "services/platform/file_pick_error.h"
#include "services/platform/file_picker.h"
#include "support/channel_fakes.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::runSync;

namespace {

// A picture with detail enough for the JPEG quality to matter: a transparent left
// half, a noisy opaque right half.
QImage samplePicture(int width = 96, int height = 64)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // A fixed seed gives the same noise on each run, so sizes and bytes can be compared between
    // calls.
    QRandomGenerator noise(7);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            picture.setPixel(
                x, y, qRgb(200 + int(noise.bounded(56)), int(noise.bounded(40)), int(noise.bounded(40))));
    return picture;
}

// What a JPEG encoder makes of `picture` at `quality`, transparency on white.
QByteArray jpegOf(const QImage &picture, int quality)
{
    // JPEG has no alpha channel. Painting over a white RGB32 image decides what transparent pixels
    // become, instead of leaving it to the conversion.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(flat);
    return buffer.data();
}

// A file that can't be opened reads as empty, which then fails the comparison with a real JPEG.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeFile(const QTemporaryDir &folder, const QString &name, qint64 size)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // Only the size matters to the callers, and a run of 'x' is no picture format. The data is
    // flushed when the file object closes on return.
    file.write(QByteArray(size, 'x'));
    return path;
}

struct PickerFixture
{
    QTemporaryDir folder;
    testsupport::ChannelFakes fakes;
    // Built on the messenger of the fakes, so it has to be declared after them.
    FilePicker picker { fakes.messenger };

    QString savePicture(const QString &name, const QImage &picture, const char *format)
    {
        const QString path = folder.filePath(name);
        // Ends the whole run, because a QVERIFY in a helper would only leave the helper and let
        // the test go on.
        if (!picture.save(path, format))
            qFatal("cannot save %s", qPrintable(path));
        return path;
    }
};

} // namespace

class FilePickerTest : public QObject
{
    Q_OBJECT

private slots:
    void aPictureIsReencodedAsJpegAtTheQualityAsked_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("photo at 80, from PNG") << 80 << u"photo.png"_s << QByteArray("png");
        QTest::newRow("avatar at 85, from JPEG") << 85 << u"avatar.jpeg"_s << QByteArray("jpeg");
        // The name with a space checks that it survives into the result as "id front.jpg".
        QTest::newRow("identity document at 88, from BMP") << 88 << u"id front.bmp"_s << QByteArray("bmp");
    }

    void aPictureIsReencodedAsJpegAtTheQualityAsked()
    {
        QFETCH(int, quality);
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        PickerFixture f;
        const QImage picture = samplePicture();
        const QString original = f.savePicture(name, picture, format.constData());
        // What the picker decodes from the original (a JPEG original has lost its alpha and some detail).
        const QImage decoded = QImage(original);
        f.fakes.fileSelector.queuePath(original);

        const std::optional<QString> picked = runSync(f.picker.pickImage(quality));
        QVERIFY(picked);
        QVERIFY(*picked != original);
        // Only the last suffix is replaced: "avatar.jpeg" becomes "avatar.jpg".
        QCOMPARE(QFileInfo(*picked).fileName(), QFileInfo(name).completeBaseName() + u".jpg"_s);
        QCOMPARE(QImageReader(*picked).format(), QByteArray("jpeg"));
        QCOMPARE(contentsOf(*picked), jpegOf(decoded, quality));
        // Guards the comparison above: if another quality gave the same bytes, that match would
        // prove nothing. Quality 80 is held against 88, the others against 80.
        QVERIFY(contentsOf(*picked) != jpegOf(decoded, quality == 80 ? 88 : 80));
        QCOMPARE(contentsOf(original).isEmpty(), false); // the original is left alone
        QCOMPARE(f.fakes.fileSelector.calls().constFirst().method, u"pickImage"_s);
    }

    void transparentPartsTurnWhiteNotBlack()
    {
        PickerFixture f;
        f.fakes.fileSelector.queuePath(f.savePicture(u"logo.png"_s, samplePicture(), "png"));
        const QImage result(*runSync(f.picker.pickImage(88)));
        QCOMPARE(result.size(), QSize(96, 64));
        // x = 10 lies in the transparent half, which covers columns 0 to 47. The bound of 245
        // instead of 255 leaves room for JPEG loss.
        const QColor left = result.pixelColor(10, 32);
        QVERIFY2(left.red() > 245 && left.green() > 245 && left.blue() > 245, qPrintable(left.name()));
        // Column 80 is in the noisy half, where red was drawn between 200 and 255; 150 again
        // allows for loss.
        QVERIFY(result.pixelColor(80, 32).red() > 150);
    }

    void aPictureIsTurnedUprightByItsOrientationTag()
    {
        PickerFixture f;
        // Stored 96 wide and 64 high, tagged to be shown turned a quarter: 64 wide, 96 high.
        QImageWriter writer(f.folder.filePath(u"phone.jpg"_s), "jpeg");
        if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
            QSKIP("this Qt's JPEG writer cannot tag an orientation");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(samplePicture().convertToFormat(QImage::Format_RGB32)));
        f.fakes.fileSelector.queuePath(writer.fileName());
        const QImage result(*runSync(f.picker.pickImage(80)));
        // Width and height have changed places, so the turn was applied to the pixels and not just
        // passed on as a tag.
        QCOMPARE(result.size(), QSize(64, 96));
    }

    void sizeLimits_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<qint64>("overLimit"); // the file's size minus the limit
        QTest::addColumn<bool>("taken");
        QTest::newRow("file of exactly 5 MiB") << false << qint64(0) << true;
        QTest::newRow("file one byte over 5 MiB") << false << qint64(1) << false;
        QTest::newRow("file well under") << false << qint64(-4096) << true;
        QTest::newRow("picture whose JPEG is exactly the limit") << true << qint64(0) << true;
        QTest::newRow("picture whose JPEG is one byte over") << true << qint64(1) << false;
    }

    void sizeLimits()
    {
        QFETCH(bool, picture);
        QFETCH(qint64, overLimit);
        QFETCH(bool, taken);
        PickerFixture f;
        qint64 limit = FilePicker::fiveMegabytes;
        QString path;
        if (picture) {
            // The limit applies to the JPEG that is handed on, not to the original PNG.
            const QImage image = samplePicture(400, 300);
            path = f.savePicture(u"big.png"_s, image, "png");
            const qint64 jpegSize = jpegOf(image, 80).size();
            // If the PNG happened to be as large as the JPEG, the test couldn't tell which of the
            // two was measured.
            QVERIFY(QFileInfo(path).size() != jpegSize);
            // A JPEG can't be made to a wished size, so the limit moves instead: for the row one
            // byte over, it is the JPEG's size minus 1.
            limit = jpegSize - overLimit;
        } else {
            path = writeFile(f.folder, u"statement.pdf"_s, FilePicker::fiveMegabytes + overLimit);
        }
        f.fakes.fileSelector.queuePath(path);
        try {
            const std::optional<QString> picked = picture
                ? runSync(f.picker.pickImage(80, limit))
                : runSync(f.picker.pickFile(u"PDF (*.pdf)"_s, limit));
            // Getting here means that the picker accepted the file, which is right only for rows
            // marked as taken.
            QVERIFY(taken);
            QVERIFY(picked);
        } catch (const FilePickError &error) {
            QVERIFY2(!taken, "a file within the limit was refused");
            QCOMPARE(error.limit(), limit);
            // Holds because the refused rows are over by exactly one byte; a row with another
            // excess would need its own figure here.
            QCOMPARE(error.size(), limit + 1);
        }
    }

    void aPictureThatCannotBeDecodedIsHandedOnAsChosen()
    {
        PickerFixture f;
        const QString path = writeFile(f.folder, u"scan.webp"_s, 300);
        f.fakes.fileSelector.queuePath(path);
        // The very same path comes back: without a decoded picture there is nothing to re-encode,
        // so no copy is made.
        QCOMPARE(runSync(f.picker.pickImage(80, FilePicker::fiveMegabytes)), std::optional<QString>(path));
    }

    void twoPicturesOfOneNameKeepApart()
    {
        PickerFixture f;
        const QString path = f.savePicture(u"photo.png"_s, samplePicture(), "png");
        // Queued twice, since each pick uses up one entry.
        f.fakes.fileSelector.queuePath(path);
        f.fakes.fileSelector.queuePath(path);
        const QString first = *runSync(f.picker.pickImage(80));
        const QString second = *runSync(f.picker.pickImage(88));
        // Both results are called photo.jpg, so they must lie in different folders; otherwise the
        // second pick would overwrite a file that the caller may still be using.
        QVERIFY(first != second);
        QCOMPARE(QFileInfo(second).fileName(), u"photo.jpg"_s);
        QVERIFY(contentsOf(first) != contentsOf(second)); // the first is still the quality-80 one
    }

    void cancelAndChannelFailures()
    {
        PickerFixture f;
        f.fakes.fileSelector.queueCancel();
        QCOMPARE(runSync(f.picker.pickImage(80)), std::nullopt);
        QCOMPARE(runSync(f.picker.pickFile(QString())), std::nullopt); // nothing queued: cancelled
        // An empty filter still reaches the dialog as an empty string and isn't left out of the
        // call.
        QCOMPARE(f.fakes.fileSelector.calls(u"pickFile"_s).constFirst().arguments.value(u"filter"_s),
                 QVariant(QString()));

        f.fakes.fileSelector.failNext(u"unavailable"_s, u"no dialog"_s);
        // Unlike a cancel, which gives an empty result, a channel failure has to reach the caller
        // as an exception.
        QVERIFY_THROWS_EXCEPTION(engine::ChannelError, runSync(f.picker.pickVideo()));
    }
};

KESTOVA_TEST(FilePickerTest)
#include "file_picker_test.moc"
