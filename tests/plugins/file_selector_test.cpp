/*
 * Tests the file selection plugin in two ways: with a chooser passed in by the test, which records
 * the filter and answers at once, and with the Qt file dialog on screen. The table-driven cases
 * run handle() to its end through runSync. The dialog cases start it as a coroutine and leave it
 * suspended, so that the test itself can answer the dialog. That coroutine writes its outcome
 * through pointers to locals of the test, so the test waits for the finished flag before it reads
 * the result.
 */
#include "plugins/file_selector/file_selector_plugin.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Searches the top-level widgets and gives nullptr when no file dialog is visible. A dialog that
// was closed but not yet deleted is still a top-level widget, so the visibility check is what
// makes it count as gone.
QFileDialog *openFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QCoro::Task<std::optional<QString>> answerWith(QVariant answer)
{
    co_return answer.isNull() ? std::nullopt : std::optional<QString>(answer.toString());
}

// Started by the test and left running while the test answers the dialog.
QCoro::Task<> pickPdf(plugins::FileSelectorPlugin *plugin, bool *finished, QVariant *result)
{
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    QString method = QStringLiteral("pickFile");
    // realDialog() expects this same text among the dialog's name filters.
    QVariantMap arguments { { QStringLiteral("filter"), QStringLiteral("PDF (*.pdf)") } };
    *result = co_await plugin->handle(std::move(method), std::move(arguments));
    *finished = true;
}

} // namespace

class FileSelectorTest : public QObject
{
    Q_OBJECT

private slots:
    void methods_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QVariant>("answer"); // the chooser's answer; null: cancelled
        const QVariant path(QStringLiteral("/home/user/صور/photo.jpg"));
        QTest::newRow("image") << "pickImage" << QVariant() << plugins::FileSelectorPlugin::imageFilter
                               << path;
        QTest::newRow("video") << "pickVideo" << QVariant() << plugins::FileSelectorPlugin::videoFilter
                               << path;
        QTest::newRow("file by type")
            << "pickFile" << QVariant(QVariantMap { { "filter", "PDF (*.pdf)" } }) << "PDF (*.pdf)" << path;
        // The map has no "filter" key, so the plugin's own filter for any file must reach the
        // chooser.
        QTest::newRow("file without a type")
            << "pickFile" << QVariant(QVariantMap()) << plugins::FileSelectorPlugin::anyFileFilter << path;
        // A filter is expected even here, because the chooser is asked before the user can cancel.
        QTest::newRow("cancelled") << "pickImage" << QVariant() << plugins::FileSelectorPlugin::imageFilter
                                   << QVariant();
    }

    // The filter reaches the dialog; the answer is the path, or none when cancelled.
    void methods()
    {
        QFETCH(QString, method);
        QFETCH(QVariant, arguments);
        QFETCH(QString, filter);
        QFETCH(QVariant, answer);
        QStringList filters;
        plugins::FileSelectorPlugin plugin(nullptr, [&](QString asked) {
            filters.append(asked);
            return answerWith(answer);
        });
        const QVariant result = runSync(plugin.handle(method, arguments), 5s);
        // Comparing the whole list also proves that the chooser was asked exactly once.
        QCOMPARE(filters, QStringList { filter });
        // Compared before the text, since a null result and an empty path would both read as an
        // empty string.
        QCOMPARE(result.isNull(), answer.isNull());
        if (!answer.isNull())
            QCOMPARE(result.toString(), answer.toString());
    }

    void filterNotAText()
    {
        // This chooser would answer "/x" to any filter, so a number taken as a filter would show
        // up as a normal result instead of the expected exception.
        plugins::FileSelectorPlugin plugin(
            nullptr, [](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/x"); });
        QVERIFY_THROWS_EXCEPTION(engine::ChannelError,
                                 runSync(plugin.handle("pickFile", QVariantMap { { "filter", 3 } }), 5s));
    }

    // The real dialog opens without a nested event loop: the call waits while the
    // event loop runs on, and ends with the user's answer.
    void realDialog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("file chosen") << "choose";
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("dialog's window closes first") << "parentGone";
    }

    void realDialog()
    {
        QFETCH(QString, answer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("invoice.pdf"));
        QFile(file).open(QIODevice::WriteOnly);

        // Held by pointer so that the last case can destroy the window while the dialog is open.
        auto window = std::make_unique<QWidget>();
        plugins::FileSelectorPlugin plugin(window.get());
        bool finished = false;
        // Starts with a value, so a null at the end can only have been written by the finished
        // call.
        QVariant result(QStringLiteral("unset"));
        // Returns at the coroutine's first suspension. The returned task is dropped, but the
        // coroutine runs on from the event loop until it sets the flag.
        pickPdf(&plugin, &finished, &result);
        QVERIFY(waitUntil([] { return openFileDialog() != nullptr; }));
        QFileDialog *dialog = openFileDialog();
        QCOMPARE(dialog->nameFilters(), QStringList { QStringLiteral("PDF (*.pdf)") });
        QVERIFY(!finished);

        if (answer == QLatin1String("choose")) {
            dialog->setDirectory(dir.path());
            dialog->selectFile(file);
            // QFileDialog overrides accept() as protected, so it is named through QDialog and
            // reaches the override by virtual dispatch.
            QMetaObject::invokeMethod(dialog, &QDialog::accept);
        } else if (answer == QLatin1String("cancel")) {
            dialog->reject();
        } else {
            // The call is still waiting when its window goes; it must end with a null result, like
            // a cancel, and not wait for ever.
            window.reset();
        }
        QVERIFY(waitUntil([&] { return finished; }));
        if (answer == QLatin1String("choose"))
            QCOMPARE(result.toString(), file);
        else
            QVERIFY(result.isNull());
        QVERIFY(waitUntil([] { return openFileDialog() == nullptr; }));
    }
};

KESTOVA_TEST(FileSelectorTest)
#include "file_selector_test.moc"
