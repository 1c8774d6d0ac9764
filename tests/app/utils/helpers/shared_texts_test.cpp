#include "support/test_registry.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/shared_texts.h"

#include <QJsonObject>
#include <QTest>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Whether two texts hold one storage (not merely equal characters).
bool sharedTextsSameStorage(const QString &a, const QString &b)
{
    return !a.isEmpty() && a == b && a.constData() == b.constData();
}

QString sharedTextsRead(const QString &text)
{
    return JsonRead::text(QJsonObject { { u"v"_s, text } }, "v");
}

} // namespace

class SharedTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two records of one list that carry the same text: under a scope the second one's
    // text is the first one's; without one, each record holds its own copy.
    void equalTextsShareUnderAScope_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shared");
        QTest::newRow("a status") << u"text"_s << u"placed"_s << true;
        QTest::newRow("a text or none") << u"textOrNone"_s << u"IQD"_s << true;
        QTest::newRow("a picture's address") << u"media"_s << u"https://cdn.example.com/p/1.jpg"_s << true;
        QTest::newRow("a text at the limit") << u"text"_s << QString(SharedTexts::limit, u'x') << true;
        QTest::newRow("a text over the limit") << u"text"_s << QString(SharedTexts::limit + 1, u'x') << false;
    }
    void equalTextsShareUnderAScope()
    {
        QFETCH(QString, reader);
        QFETCH(QString, text);
        QFETCH(bool, shared);
        const auto read = [&] {
            const QJsonObject json { { u"v"_s, text } };
            if (reader == u"textOrNone")
                return JsonRead::textOrNone(json, "v").value_or(QString());
            if (reader == u"media")
                return JsonRead::media(json, "v");
            return JsonRead::text(json, "v");
        };
        {
            const SharedTexts sharing;
            const QString first = read();
            const QString second = read();
            QCOMPARE(second, first);
            QCOMPARE(sharedTextsSameStorage(first, second), shared);
        }
        const QString first = read();
        const QString second = read();
        QCOMPARE(second, first);
        QVERIFY(!sharedTextsSameStorage(first, second));
    }

    // An inner scope keeps the outer one's texts; the texts are forgotten only when the
    // outermost one ends.
    void scopesNest()
    {
        QString before;
        QString inner;
        {
            const SharedTexts outer;
            before = sharedTextsRead(u"delivered"_s);
            {
                const SharedTexts nested;
                inner = sharedTextsRead(u"delivered"_s);
                QVERIFY(sharedTextsSameStorage(before, inner));
            }
            QVERIFY(sharedTextsSameStorage(before, sharedTextsRead(u"delivered"_s)));
        }
        const SharedTexts later;
        QVERIFY(!sharedTextsSameStorage(before, sharedTextsRead(u"delivered"_s)));
    }

    // A scope is its thread's: another thread reading at the same time shares nothing
    // with it, and the texts it shared there stay valid here.
    void aScopeIsItsThreadsOwn()
    {
        const SharedTexts sharing;
        const QString here = sharedTextsRead(u"canceled"_s);
        QString there;
        QString thereAgain;
        bool threadShared = true;
        // Joined, so that what it wrote is seen here (a QThread's wait hands it over by
        // locks the thread sanitizer does not see).
        std::thread worker([&] {
            there = sharedTextsRead(u"canceled"_s);
            const SharedTexts own;
            const QString first = sharedTextsRead(u"completed"_s);
            thereAgain = sharedTextsRead(u"completed"_s);
            threadShared = sharedTextsSameStorage(first, thereAgain);
        });
        worker.join();
        QVERIFY(!sharedTextsSameStorage(here, there));
        QVERIFY(threadShared);
        QCOMPARE(thereAgain, u"completed"_s);
        QVERIFY(!sharedTextsSameStorage(thereAgain, sharedTextsRead(u"completed"_s)));
    }
};

KESTOVA_TEST(SharedTextsTest)
#include "shared_texts_test.moc"
