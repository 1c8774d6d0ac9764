/*
 * Checks the text helpers behind the chat avatars and the avatar widget itself, with no
 * application around them. Table rows feed chatInitials() and chatDisplayText() with Latin,
 * Arabic, emoji and blank input. The last test gives one ChatRoomAvatar two rooms in turn and
 * expects initials both times, as neither has a picture that can be loaded.
 */
#include "support/test_registry.h"
#include "uis/screens/chat/chat_avatar.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ChatAvatarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The initials are the first character of the first word and that of the last, in upper case;
    // a single word gives one character, and a name without any gives "?".
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        QTest::newRow("single word") << u"omar"_s << u"O"_s;
        QTest::newRow("two words") << u"ali hassan"_s << u"AH"_s;
        QTest::newRow("three words: first and last") << u"zainab al kareem"_s << u"ZK"_s;
        QTest::newRow("runs of blanks and tabs") << u"  ali \t\n  hassan  "_s << u"AH"_s;
        QTest::newRow("empty") << QString() << u"?"_s;
        QTest::newRow("blank") << u" \t \n "_s << u"?"_s;
        // U+00A0 and U+3000 are blanks outside ASCII, so testing for plain spaces would not be
        // enough.
        QTest::newRow("no-break space is blank") << u"\u00A0 \u3000"_s << u"?"_s;
        QTest::newRow("arabic") << u"علي حسن"_s << u"عح"_s;
        QTest::newRow("arabic, three words") << u"متجر  بغداد للأقمشة"_s << u"مل"_s;
        // The emoji takes two UTF-16 units, so the result is three units long though it shows two
        // characters.
        QTest::newRow("emoji as one character") << u"\U0001F600 shop"_s << u"\U0001F600S"_s;
        // One word, so just its first character counts, with both of its units.
        QTest::newRow("emoji alone") << u"\U0001F6CD\U0001F6CD"_s << u"\U0001F6CD"_s;
        QTest::newRow("letter outside the basic plane") << u"\U00010400bc"_s << u"\U00010400"_s;
        QTest::newRow("accented lower case") << u"élise ömer"_s << u"ÉÖ"_s;
    }

    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString initials = chatInitials(name);
        QCOMPARE(initials, expected);
        // Never half of a surrogate pair.
        for (qsizetype i = 0; i < initials.size(); ++i) {
            if (initials.at(i).isHighSurrogate()) {
                // The bound is tested first, so at() is never asked for a unit past the end. For
                // the emoji followed by "S", index 0 is the high half, 1 the low half, and the
                // loop goes on at 2.
                QVERIFY(i + 1 < initials.size() && initials.at(i + 1).isLowSurrogate());
                ++i;
            } else {
                QVERIFY(!initials.at(i).isLowSurrogate());
            }
        }
    }

    // Text is wrapped only if its direction differs from the row's; empty text has none and stays
    // empty.
    void displayTextIsolatesTheOtherDirection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtlRow");
        QTest::addColumn<bool>("isolated");
        QTest::newRow("english in an english row") << u"Is it available?"_s << false << false;
        QTest::newRow("english in an arabic row") << u"Is it available?"_s << true << true;
        QTest::newRow("arabic in an arabic row") << u"هل هو متوفر؟"_s << true << false;
        QTest::newRow("arabic in an english row") << u"هل هو متوفر؟"_s << false << true;
        QTest::newRow("empty") << QString() << true << false;
    }

    void displayTextIsolatesTheOtherDirection()
    {
        QFETCH(QString, text);
        QFETCH(bool, rtlRow);
        QFETCH(bool, isolated);
        const QString shown = chatDisplayText(text, rtlRow ? Qt::RightToLeft : Qt::LeftToRight);
        // U+2068 opens an isolate and U+2069 closes it, which keeps the text's direction from
        // reordering its surroundings. "Is it available?" grows from 16 to 18 characters in an
        // Arabic row.
        QCOMPARE(shown, isolated ? QChar(0x2068) + text + QChar(0x2069) : text);
    }

    void avatarWithoutPictureShowsInitials()
    {
        ChatRoomAvatar avatar;
        avatar.setRoom(QString(), u"Baghdad Fabrics"_s);
        avatar.show();
        QCOMPARE(avatar.initials(), u"BF"_s);
        QVERIFY(avatar.showsInitials());
        QCOMPARE(avatar.size(), QSize(56, 56));
        // A refused address (not http or https) falls back to the initials as well.
        avatar.setRoom(u"file:///etc/passwd"_s, u"x"_s);
        QVERIFY(avatar.showsInitials());
        QCOMPARE(avatar.initials(), u"X"_s);
    }
};

#include "chat_avatar_test.moc"
KESTOVA_TEST(ChatAvatarTest)
