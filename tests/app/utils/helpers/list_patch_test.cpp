/*
 * Runs the list operations of listpatch on short lists written as text and compares the outcome as
 * text again. Each word such as "a1" is one entry, so a table row shows the list before, the
 * record and the list after at a glance. entries() parses the words, the test calls the operation,
 * and text() turns the result back for the comparison. The lists hold repeated ids on purpose,
 * because the operations differ in how they treat a second match. The later slots cover the calls
 * that do not fit the table's shape of one list and one record.
 */
#include "support/test_registry.h"
#include "utils/helpers/list_patch.h"

#include <QTest>

namespace {

// The smallest record that can show a patch: the id says which entry is matched, the version says
// whether it is the old or the new one. Equality covers both fields, so a comparison of entries
// also catches the right id with the wrong version.
struct Entry
{
    QString id;
    QString version;
    bool operator==(const Entry &) const = default;
};

// "a1 b1 a2" -> entries a/1, b/1, a/2; "" -> none.
QList<Entry> entries(const QString &text)
{
    QList<Entry> result;
    // Skipping empty parts makes "" give an empty list instead of one entry with an empty id.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words)
        result.append(Entry { word.left(1), word.mid(1) });
    return result;
}

// Reverses entries() as long as the words are parted by single blanks, without blanks at the ends.
// The check that the old list is unchanged relies on this, so keep the rows in that form.
QString text(const QList<Entry> &list)
{
    QStringList words;
    for (const Entry &entry : list)
        words.append(entry.id + entry.version);
    return words.join(u' ');
}

} // namespace

class ListPatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before patches() and then runs patches() once for each row. The values of
    // a row are streamed in the order of the columns; plain literals arrive as QString, which is
    // why the columns have that type.
    void patches_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("record"); // the record; for removeById its id
        QTest::addColumn<QString>("expected");

        // Both a1 and a2 become a9 and b1 keeps its place between them, so the result may hold the
        // new record twice.
        QTest::newRow("replace: every match in place") << "replaceById"
                                                       << "a1 b1 a2"
                                                       << "a9"
                                                       << "a9 b1 a9";
        QTest::newRow("replace: no match keeps the list") << "replaceById"
                                                          << "a1 b1"
                                                          << "c9"
                                                          << "a1 b1";
        QTest::newRow("replace: empty list") << "replaceById"
                                             << ""
                                             << "a9"
                                             << "";
        // Nothing is removed here: b1 stays behind the new b9, which sets this operation apart
        // from moveToFront.
        QTest::newRow("put first: also when listed") << "putFirst"
                                                     << "a1 b1"
                                                     << "b9"
                                                     << "b9 a1 b1";
        QTest::newRow("put first: empty list") << "putFirst"
                                               << ""
                                               << "a9"
                                               << "a9";
        // A listed id is replaced where it stands, so b9 remains second and does not move to the
        // front.
        QTest::newRow("replace or put first: listed") << "replaceOrPutFirst"
                                                      << "a1 b1"
                                                      << "b9"
                                                      << "a1 b9";
        QTest::newRow("replace or put first: new") << "replaceOrPutFirst"
                                                   << "a1 b1"
                                                   << "c9"
                                                   << "c9 a1 b1";
        QTest::newRow("move to front: from the middle") << "moveToFront"
                                                        << "a1 b1 c1"
                                                        << "b9"
                                                        << "b9 a1 c1";
        // b1 and b2 share the id, so both go and a single b9 takes the front.
        QTest::newRow("move to front: every old copy leaves") << "moveToFront"
                                                              << "b1 a1 b2"
                                                              << "b9"
                                                              << "b9 a1";
        QTest::newRow("move to front: new") << "moveToFront"
                                            << "a1"
                                            << "c9"
                                            << "c9 a1";
        // The record column holds the bare id "a", without a version, and the entries a1 and a2
        // both leave.
        QTest::newRow("remove: every match") << "removeById"
                                             << "a1 b1 a2"
                                             << "a"
                                             << "b1";
        QTest::newRow("remove: no match") << "removeById"
                                          << "a1"
                                          << "z"
                                          << "a1";
    }

    void patches()
    {
        QFETCH(QString, operation);
        QFETCH(QString, list);
        QFETCH(QString, record);
        QFETCH(QString, expected);
        const QList<Entry> old = entries(list);
        // For a removal the version is simply empty, and this entry is not used; removeById gets
        // the record text itself as the id.
        const Entry given { record.left(1), record.mid(1) };
        // Stays empty when the operation matches no branch below, so a row for a new operation
        // needs its own branch.
        QList<Entry> result;
        if (operation == u"replaceById")
            result = listpatch::replaceById(old, given.id, given);
        else if (operation == u"putFirst")
            result = listpatch::putFirst(old, given);
        else if (operation == u"replaceOrPutFirst")
            result = listpatch::replaceOrPutFirst(old, given);
        else if (operation == u"moveToFront")
            result = listpatch::moveToFront(old, given);
        else if (operation == u"removeById")
            result = listpatch::removeById(old, record);
        QCOMPARE(text(result), expected);
        QCOMPARE(text(old), list); // the list given is never changed
    }

    void moveToFrontByAnotherId()
    {
        // The record answered under another id: the entry of the id asked for leaves.
        const QList<Entry> result
            = listpatch::moveToFront(entries("a1 b1 c1"), QStringLiteral("b"), Entry { "z", "9" });
        // b1 leaves because its id was asked for, z9 goes to the front under its own id, and a1
        // and c1 keep their order.
        QCOMPARE(text(result), QStringLiteral("z9 a1 c1"));
    }

    void moveSeveralToFront()
    {
        // The given records lead in the order given, not in that of the old list: c9 and a9 push
        // out c1 and a1, e9 is new, and the untouched b1 and d1 follow in their old order.
        const QList<Entry> result = listpatch::moveToFront(entries("a1 b1 c1 d1"), entries("c9 e9 a9"));
        QCOMPARE(text(result), QStringLiteral("c9 e9 a9 b1 d1"));
    }

    void updateAndLookups()
    {
        const QList<Entry> list = entries("a1 b1 a2");
        // Appends to the version instead of setting it, so an entry updated twice would show as
        // "a1++".
        const auto bump = [](const Entry &entry) { return Entry { entry.id, entry.version + u'+' }; };
        QCOMPARE(text(listpatch::updateById(list, QStringLiteral("a"), bump)), QStringLiteral("a1+ b1 a2+"));
        // The condition looks at the version, so it picks a1 and b1 across ids and passes over a2,
        // the opposite choice to the update by id above.
        QCOMPARE(text(listpatch::updateWhere(
                     list, [](const Entry &entry) { return entry.version == u"1"; }, bump)),
                 QStringLiteral("a1+ b1+ a2"));
        QVERIFY(listpatch::containsId(list, QStringLiteral("b")));
        QVERIFY(!listpatch::containsId(list, QStringLiteral("")));
        // Two entries have the id a; the first in list order, a1, is the one found.
        QCOMPARE(listpatch::findById(list, QStringLiteral("a")), (Entry { "a", "1" }));
        QVERIFY(!listpatch::findById(list, QStringLiteral("z")));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the class is complete.
KESTOVA_TEST(ListPatchTest)
#include "list_patch_test.moc"
