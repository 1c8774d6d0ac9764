#include "support/test_registry.h"
#include "utils/helpers/bundled_resource.h"

#include <QFile>
#include <QResource>
#include <QTest>

using namespace Qt::StringLiterals;

// The resources live in app_core, a static library: nothing registers them until someone
// asks. Outside any namespace, as Q_INIT_RESOURCE requires.
static void initBundledResourcesForTest()
{
    Q_INIT_RESOURCE(translations);
    Q_INIT_RESOURCE(fonts);
}

class BundledResourceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initBundledResourcesForTest(); }

    // What the start reads (the translation table, the fonts) is read in place from the
    // program's data, not unpacked or copied into memory, and is the whole file.
    void startFilesAreReadInPlace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("translation table") << u":/translations/translations.json"_s;
        QTest::newRow("text font") << u":/fonts/Cairo-Regular.ttf"_s;
        QTest::newRow("icon font") << u":/fonts/MaterialIcons-Regular.ttf"_s;
    }

    void startFilesAreReadInPlace()
    {
        QFETCH(QString, path);
        const QResource resource(path);
        QVERIFY(resource.isValid());
        const QByteArray bytes = bundledResourceBytes(path);
        QCOMPARE(bytes.size(), resource.uncompressedSize());
        QVERIFY2(static_cast<const void *>(bytes.constData()) == static_cast<const void *>(resource.data()),
                 "the bytes were copied out of the program's data");

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(bytes, file.readAll());
    }

    void aMissingResourceGivesNoBytes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << u":/translations/absent.json"_s;
        QTest::newRow("a folder") << u":/translations"_s;
        QTest::newRow("empty path") << QString();
    }

    void aMissingResourceGivesNoBytes()
    {
        QFETCH(QString, path);
        QVERIFY(bundledResourceBytes(path).isEmpty());
    }
};

KESTOVA_TEST(BundledResourceTest)
#include "bundled_resource_test.moc"
