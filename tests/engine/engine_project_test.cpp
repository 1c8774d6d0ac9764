/*
 * Resolves each path of a data table while the working folder is a temporary one, so that a result
 * built on the working folder fails the comparison.
 */
#include "engine/engine_project.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class EngineProjectTest : public QObject
{
    Q_OBJECT

private slots:
    void resolvePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString exeDir = QCoreApplication::applicationDirPath();
        QTest::newRow("application library") << "data/app.so" << exeDir + "/data/app.so";
        QTest::newRow("asset folder") << "data/assets" << exeDir + "/data/assets";
        // The path is tidied as well as joined: "./" and the pair "data/.." drop out, which leaves
        // "data/icudtl.dat".
        QTest::newRow("dot segments") << "./data/../data/icudtl.dat" << exeDir + "/data/icudtl.dat";
        QTest::newRow("absolute stays") << "/opt/kestova/data/app.so"
                                        << "/opt/kestova/data/app.so";
        QTest::newRow("empty stays empty") << ""
                                           << "";
    }

    // Relative paths come from the executable's folder, whatever the working folder is.
    void resolvePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const QString resolved = engine::EngineProject::resolvePath(path);
        // Restored before the comparison, because a failing QCOMPARE leaves the test at once and
        // later tests would then run in a folder that is deleted together with elsewhere.
        QDir::setCurrent(previous);
        QCOMPARE(resolved, expected);
    }
};

KESTOVA_TEST(EngineProjectTest)
#include "engine_project_test.moc"
