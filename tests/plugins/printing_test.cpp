#include "plugins/printing/printing_plugin.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// It has the "%PDF" start that the "not a PDF" row lacks. The tests only compare it byte for byte
// and never render it.
const QByteArray
    samplePdf("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");

// The test's answer to the print dialog: print to `file`, or cancel when empty.
QCoro::Task<bool> answerDialog(std::shared_ptr<QPrinter> printer, QString file, QStringList *documentNames)
{
    // Noted before the choice to cancel, so the name is checked for a cancelled dialog too. An
    // empty list means that no dialog was asked for.
    documentNames->append(printer->docName());
    if (file.isEmpty())
        co_return false;
    // The printer is shared with the plugin, so the file set here is how the plugin learns where
    // the output should go.
    printer->setOutputFileName(file);
    co_return true;
}

// Started by the test and left running while the test answers the dialog.
QCoro::Task<> printSample(plugins::PrintingPlugin *plugin, bool *finished, QVariant *result)
{
    // Named before the co_await: see "Coroutines and g++ 12" in app/README.md.
    QString method = QStringLiteral("printPdf");
    QVariantMap arguments { { QStringLiteral("name"), QStringLiteral("invoice") },
                            { QStringLiteral("bytes"), samplePdf } };
    *result = co_await plugin->handle(std::move(method), std::move(arguments));
    *finished = true;
}

// Gives nullptr when no print dialog is visible; a hidden one does not count as open.
QPrintDialog *openPrintDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

class PrintingTest : public QObject
{
    Q_OBJECT

private slots:
    void printPdf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("userPrints");
        QTest::addColumn<QString>("documentName");
        QTest::newRow("printed to a file") << "invoice-1024" << true << "invoice-1024";
        QTest::newRow("Arabic name") << "فاتورة ١٠٢٤" << true << "فاتورة ١٠٢٤";
        // An empty name is replaced, so the dialog still shows a title for the document.
        QTest::newRow("no name") << "" << true << "Document";
        QTest::newRow("cancelled") << "invoice-1024" << false << "invoice-1024";
    }

    // The dialog gets the document's name; printing to a file writes the PDF as
    // it came; a cancel prints nothing and answers false.
    void printPdf()
    {
        QFETCH(QString, name);
        QFETCH(bool, userPrints);
        QFETCH(QString, documentName);
        QTemporaryDir dir;
        // Only the path is made here and not the file, so its existence later shows whether the
        // plugin wrote it.
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        QStringList documentNames;
        plugins::PrintingPlugin plugin(nullptr, [&](std::shared_ptr<QPrinter> printer) {
            return answerDialog(std::move(printer), userPrints ? file : QString(), &documentNames);
        });
        const QVariant printed = runSync(
            plugin.handle("printPdf", QVariantMap { { "name", name }, { "bytes", samplePdf } }), 10s);
        QCOMPARE(printed, QVariant(userPrints));
        QCOMPARE(documentNames, QStringList { documentName });
        QFile written(file);
        // Covers both outcomes in one check: the file is there after printing and absent after a
        // cancel.
        QCOMPARE(written.exists(), userPrints);
        if (userPrints) {
            QVERIFY(written.open(QIODevice::ReadOnly));
            // The bytes must be the ones passed in, since a PDF rendered anew through the printer
            // would differ.
            QCOMPARE(written.readAll(), samplePdf);
        }
    }

    void badDocument_data()
    {
        QTest::addColumn<QVariant>("arguments");
        QTest::newRow("no bytes") << QVariant(QVariantMap { { "name", "x" } });
        // The text starts as a PDF does, so only its type can be the reason for refusing it.
        QTest::newRow("bytes as text")
            << QVariant(QVariantMap { { "name", "x" }, { "bytes", QString("%PDF-1.4") } });
        QTest::newRow("not a PDF") << QVariant(
            QVariantMap { { "name", "x" }, { "bytes", QByteArray("<html>") } });
        QTest::newRow("empty") << QVariant(QVariantMap { { "name", "x" }, { "bytes", QByteArray() } });
        // The bytes are good here, which leaves the name as the only fault.
        QTest::newRow("name not a text") << QVariant(QVariantMap { { "name", 5 }, { "bytes", samplePdf } });
    }

    // Refused before any dialog is shown.
    void badDocument()
    {
        QFETCH(QVariant, arguments);
        QStringList documentNames;
        // This chooser would cancel, and a cancel answers false without throwing. A bad document
        // that got this far would therefore reach the QFAIL below.
        plugins::PrintingPlugin plugin(nullptr, [&](std::shared_ptr<QPrinter> printer) {
            return answerDialog(std::move(printer), QString(), &documentNames);
        });
        try {
            runSync(plugin.handle("printPdf", arguments), 5s);
            QFAIL("should have failed");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), engine::ChannelError::invalidArguments);
        }
        QVERIFY(documentNames.isEmpty());
    }

    // A file that cannot be written is a failure, not a success.
    void unwritableFile()
    {
        QStringList documentNames;
        plugins::PrintingPlugin plugin(nullptr, [&](std::shared_ptr<QPrinter> printer) {
            // The folder does not exist, so the user's choice is accepted by the dialog and the
            // failure comes only when the file is written.
            return answerDialog(std::move(printer), QStringLiteral("/nonexistent-folder/out.pdf"),
                                &documentNames);
        });
        try {
            runSync(plugin.handle("printPdf", QVariantMap { { "name", "x" }, { "bytes", samplePdf } }), 10s);
            QFAIL("should have failed");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), QStringLiteral("print_file_not_writable"));
            QVERIFY2(error.message().contains(QStringLiteral("/nonexistent-folder/out.pdf")),
                     qPrintable(error.message()));
        }
    }

    // The system dialog opens without a nested event loop; closing it cancels.
    void realDialogCancelled()
    {
        QWidget window;
        plugins::PrintingPlugin plugin(&window);
        bool finished = false;
        QVariant result;
        // Runs until the plugin first waits, then returns here. The window, the plugin and both
        // variables are used by the suspended call, so they must live until it has finished.
        printSample(&plugin, &finished, &result);
        QVERIFY(waitUntil([] { return openPrintDialog() != nullptr; }));
        QVERIFY(!finished);
        // No events run between the wait above and this line, so the dialog found there is still
        // open and the pointer is not null.
        openPrintDialog()->reject();
        QVERIFY(waitUntil([&] { return finished; }));
        // The result started out invalid, so this shows that the plugin answered false. A
        // cancelled file selection, by contrast, answers null.
        QCOMPARE(result, QVariant(false));
    }
};

KESTOVA_TEST(PrintingTest)
#include "printing_test.moc"
