#include "support/test_registry.h"
#include "toolkit/server_text.h"
#include "uis/widgets/common/elided_text_label.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ElidedTextLabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The elided label keeps the whole text but lays out only what its lines can show.
    void elidedLabelLaysOutOnlyWhatItShows()
    {
        const QString huge = u"word "_s.repeated(1024 * 1024);
        ElidedTextLabel label;
        label.setMaximumLines(2);
        label.setText(huge);
        QCOMPARE(label.text(), huge);
        const QStringList lines = label.visibleLines(240);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        QVERIFY(label.isElided(240));
        QVERIFY(label.sizeHint().width() <= 600);
        QVERIFY(label.heightForWidth(240) > 0);
    }

    // A label of "any number" of lines (an empty state's message) lays out no more than a
    // text shown in full may hold.
    void manyLinesLayOutAtMostAFullText()
    {
        const QString huge = u"word "_s.repeated(1024 * 1024);
        ElidedTextLabel label;
        label.setMaximumLines(1000);
        label.setText(huge);
        QVERIFY(label.isElided(240));
        const QString shown = label.visibleLines(240).join(QString());
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.size() <= servertext::fullLength + 1, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.endsWith(QChar(0x2026)));
    }
};

KESTOVA_TEST(ElidedTextLabelTest)
#include "elided_text_label_test.moc"
