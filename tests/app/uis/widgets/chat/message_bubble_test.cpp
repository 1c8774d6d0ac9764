// A chat message's bubble sizes itself from its text and its footer: a short message is
// as wide as its time (and ticks), a long one wraps within the width it is given, and a
// line break the sender typed is a line of its own.
#include "support/test_registry.h"
#include "uis/widgets/chat/message_bubble.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QSize sized(const QString &text, bool own, int maxWidth, bool seen = false)
{
    MessageBubble bubble(nullptr);
    ChatMessageModel message;
    message.text = text;
    message.seenByRecipient = seen;
    message.createdAt = QDateTime(QDate(2026, 3, 8), QTime(12, 7), Qt::UTC);
    bubble.setMessage(message, own);
    return bubble.sizeFor(maxWidth);
}

} // namespace

class MessageBubbleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeFollowsTheTextAndTheFooter()
    {
        const int maxWidth = 300;
        const QSize other = sized(u"Hi"_s, false, maxWidth);
        const QSize own = sized(u"Hi"_s, true, maxWidth);
        // The ticks sit beside the time on own messages only.
        QCOMPARE(own.width(), other.width() + MessageBubble::gap + MessageBubble::tickSize);
        QVERIFY(own.width() < maxWidth);

        const QString longText
            = u"The fabric arrived, but the colour is darker than in the pictures. "_s.repeated(3);
        const QSize wrapped = sized(longText, false, maxWidth);
        // Wrapped within the width given: its widest line, never more.
        QVERIFY2(wrapped.width() <= maxWidth && wrapped.width() > maxWidth * 3 / 4,
                 qPrintable(QString::number(wrapped.width())));
        QVERIFY2(wrapped.height() > 2 * other.height(), qPrintable(QString::number(wrapped.height())));

        // A typed line break: one more line, as tall as a wrapped one.
        const QSize twoLines = sized(u"Hi\nthere"_s, false, maxWidth);
        const QSize oneLine = sized(u"Hi there"_s, false, maxWidth);
        QVERIFY(twoLines.height() > oneLine.height());
        const int third = sized(u"Hi\nthere\nagain"_s, false, maxWidth).height() - twoLines.height();
        QVERIFY(qAbs(third - (twoLines.height() - oneLine.height())) <= 1); // each height rounded up
    }

    void ticksTellSentFromSeen_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<int>("ticks");
        QTest::newRow("someone else's") << false << true << 0;
        QTest::newRow("own, sent") << true << false << 1;
        QTest::newRow("own, seen") << true << true << 2;
    }

    void ticksTellSentFromSeen()
    {
        QFETCH(bool, own);
        QFETCH(bool, seen);
        QFETCH(int, ticks);
        MessageBubble bubble(nullptr);
        ChatMessageModel message;
        message.text = u"Salam\nhow are you"_s;
        message.seenByRecipient = seen;
        bubble.setMessage(message, own);
        QCOMPARE(bubble.property("ticks").toInt(), ticks);
        QCOMPARE(bubble.property("own").toBool(), own);
        // A screen reader hears the text as sent.
        QCOMPARE(bubble.accessibleName(), message.text);
    }
};

KESTOVA_TEST(MessageBubbleTest)
#include "message_bubble_test.moc"
