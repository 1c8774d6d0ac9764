/*
 * Tests the widget helpers on a small form and on plain windows: finding children by name and
 * type, clicking, typing, waiting for signals and conditions, and saving screenshots. The form
 * reacts to typed text as a real page would, so typing has to arrive as key events for the later
 * click to work. Screenshots are read back from disk and compared by size and pixel, which covers
 * both the grab and the PNG writer.
 */
#include "support/screenshot_png.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using testsupport::SignalCounter;

namespace {

// A small form: the button is enabled once the name is not empty.
class Form : public QWidget
{
public:
    Form()
    {
        setObjectName("form");
        auto *layout = new QVBoxLayout(this);
        name = new QLineEdit(this);
        name->setObjectName("name");
        notes = new QPlainTextEdit(this);
        notes->setObjectName("notes");
        submit = new QPushButton(QStringLiteral("Send"), this);
        submit->setObjectName("submit");
        submit->setEnabled(false);
        layout->addWidget(name);
        layout->addWidget(notes);
        layout->addWidget(submit);
        // textEdited is emitted for a user's edits but not for setText, so the button comes alive
        // only if typeText really types.
        connect(name, &QLineEdit::textEdited, submit,
                [this] { submit->setEnabled(!name->text().isEmpty()); });
    }

    // The children belong to the form through Qt's parent and are deleted with it.
    QLineEdit *name;
    QPlainTextEdit *notes;
    QPushButton *submit;
};

} // namespace

class WidgetHelpersTest : public QObject
{
    Q_OBJECT
private slots:
    void findsTypesAndClicks()
    {
        Form form;
        form.show();
        QCOMPARE(testsupport::findChild<QLineEdit>(&form, "name"), form.name);
        QCOMPARE(testsupport::findChild(&form, "submit"), form.submit);
        QVERIFY(testsupport::hasChild<QPushButton>(&form, "submit"));
        // The name exists but belongs to a button, so a lookup for a line edit must not count it.
        QVERIFY(!testsupport::hasChild<QLineEdit>(&form, "submit"));

        SignalCounter clicked(form.submit, &QPushButton::clicked);
        testsupport::click(&form, "submit"); // disabled: nothing happens
        QCOMPARE(clicked.count(), 0);

        SignalCounter edited(form.name, &QLineEdit::textEdited);
        testsupport::typeText(&form, "name", QStringLiteral("Ali"));
        QCOMPARE(form.name->text(), QStringLiteral("Ali"));
        // One emission for each of the three letters. The select-all and delete that typeText
        // sends first change nothing, as the field is still empty.
        QCOMPARE(edited.count(), 3);
        // Replaces the earlier text. The thumb with its skin tone is one visible character made of
        // four UTF-16 units, and must arrive in a single key event.
        testsupport::typeText(form.name, QStringLiteral("علي 👍🏽 x"));
        QCOMPARE(form.name->text(), QStringLiteral("علي 👍🏽 x"));
        // With replace off the old text stays, and the new character lands at the cursor, which
        // the typing before left at the end.
        testsupport::typeText(form.name, QStringLiteral("!"), false);
        QCOMPARE(form.name->text(), QStringLiteral("علي 👍🏽 x!"));
        // The line break is sent as a Return key, which starts a new line in the editor.
        testsupport::typeText(form.notes, QStringLiteral("one\ntwo"));
        QCOMPARE(form.notes->toPlainText(), QStringLiteral("one\ntwo"));

        // The name is no longer empty, so the button is enabled and this click counts.
        testsupport::click(form.submit);
        QCOMPARE(clicked.count(), 1);
    }

    void missingChildrenFailClearly()
    {
        Form form;
        // A failed lookup both records a failure and throws. The expectation absorbs the recorded
        // failure and the macro below catches the exception. An expectation covers one failure, so
        // the second lookup needs its own.
        QEXPECT_FAIL("", "a missing child is reported as a failure", Continue);
        QVERIFY_THROWS_EXCEPTION(testsupport::TestAbort,
                                 testsupport::findChild<QPushButton>(&form, "nothing"));
        QEXPECT_FAIL("", "a child of another type is reported as a failure", Continue);
        QVERIFY_THROWS_EXCEPTION(testsupport::TestAbort, testsupport::findChild<QPushButton>(&form, "name"));
    }

    void waitsForSignalsAndConditions()
    {
        QTimer timer;
        timer.setInterval(5ms);
        SignalCounter ticks(&timer, &QTimer::timeout);
        timer.start();
        QVERIFY(ticks.waitFor(3));
        // Stopped first, so that no late tick can disturb the cleared counter; the wait below must
        // then run its full 30 ms and return false.
        timer.stop();
        QVERIFY(ticks.count() >= 3);
        ticks.clear();
        QVERIFY(!ticks.waitFor(1, 30ms));

        bool flag = false;
        QTimer::singleShot(10ms, [&] { flag = true; });
        QVERIFY(testsupport::waitUntil([&] { return flag; }));
    }

    void grabsToPng()
    {
        Form form;
        form.resize(240, 160);
        // The form was never shown; grabToPng shows it itself.
        const QString path = testsupport::grabToPng(&form, QStringLiteral("widget_helpers_form"));
        QVERIFY(!path.isEmpty());
        QVERIFY(path.startsWith(qEnvironmentVariable("KESTOVA_TEST_OUTPUT")));
        const QImage image(path);
        // The image is in device pixels: at a ratio of 2 the form gives 480 by 320.
        QCOMPARE(image.size(), QSize(240, 160) * form.devicePixelRatio());
    }

    // A window's screenshot shows what it shows now: a change made just before the grab
    // is painted first, never an older frame. A widget inside a window is grabbed alone.
    void screenshotsShowTheLatestFrame()
    {
        QWidget window;
        window.resize(120, 80);
        window.setAutoFillBackground(true);
        auto *inner = new QWidget(&window);
        inner->setGeometry(10, 10, 40, 30);
        // A child widget does not fill its background by default, so without this its palette
        // colour would not be seen.
        inner->setAutoFillBackground(true);
        const auto paint = [](QWidget *widget, Qt::GlobalColor colour) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, colour);
            widget->setPalette(palette);
        };
        paint(&window, Qt::red);
        paint(inner, Qt::blue);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const QString first = testsupport::grabToPng(&window, QStringLiteral("widget_helpers_frame_1"));
        // At a ratio of 1 the inner widget covers x 10 to 49 and y 10 to 39, so (100, 70) shows
        // the window and (20, 20) below shows the inner widget.
        QCOMPARE(QImage(first).pixelColor(100, 70), QColor(Qt::red));

        // No events are handled between this change and the grab, so the grab itself must get it
        // painted.
        paint(&window, Qt::green);
        const QImage second(testsupport::grabToPng(&window, QStringLiteral("widget_helpers_frame_2")));
        QCOMPARE(second.pixelColor(100, 70), QColor(Qt::green));
        QCOMPARE(second.pixelColor(20, 20), QColor(Qt::blue));

        const QImage alone(testsupport::grabToPng(inner, QStringLiteral("widget_helpers_frame_inner")));
        QCOMPARE(alone.size(), QSize(40, 30) * inner->devicePixelRatio());
        // The window's own corner would be green here; blue shows that the image starts at the
        // inner widget.
        QCOMPARE(alone.pixelColor(0, 0), QColor(Qt::blue));
    }

    // A screenshot reads back with the very pixels grabbed: colours in their channels
    // (not swapped), alpha where the image has it, none where it has not.
    void screenshotsKeepTheirPixels_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("opaque") << QImage::Format_RGB32;
        QTest::newRow("premultiplied alpha") << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("alpha") << QImage::Format_ARGB32;
        QTest::newRow("16 bits") << QImage::Format_RGB16;
    }

    void screenshotsKeepTheirPixels()
    {
        QFETCH(QImage::Format, format);
        QImage image(37, 11, format); // an odd width: rows not a multiple of four bytes
        // The values stay within 0 to 255: at the far corner red is 36 * 6 = 216, green 10 * 20 =
        // 200, blue 255 - 108 = 147 and alpha 255 - 46 = 209. Red and blue as set here differ at
        // every x, so swapped channels would show.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(
                    x, y,
                    QColor(x * 6, y * 20, 255 - x * 3, image.hasAlphaChannel() ? 255 - (x + y) % 200 : 255));
        const QString path
            = QDir(QDir::tempPath()).filePath(QStringLiteral("kestova-screenshot-png-test.png"));
        QVERIFY(testsupport::writeScreenshotPng(image, path));
        const QImage read(path);
        QFile::remove(path);
        QCOMPARE(read.size(), image.size());
        QCOMPARE(read.hasAlphaChannel(), image.hasAlphaChannel());
        // The expected colours come from the image and not from the formula, because the
        // premultiplied and 16-bit formats round what is set. Both sides are brought to one format
        // so that their pixels can be compared.
        const QImage expected = image.convertToFormat(QImage::Format_ARGB32);
        const QImage actual = read.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(QColor::fromRgba(actual.pixel(x, y)), QColor::fromRgba(expected.pixel(x, y)));

        // A folder that does not exist and a null image must both be reported by the return value.
        QVERIFY(!testsupport::writeScreenshotPng(image, QStringLiteral("/no such folder/shot.png")));
        QVERIFY(!testsupport::writeScreenshotPng(QImage(), path));
    }
};

KESTOVA_TEST(WidgetHelpersTest)
#include "widget_helpers_test.moc"
