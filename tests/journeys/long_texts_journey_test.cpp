// Every screen of every role on a server whose texts run past what a label shows: the
// demo backend's seed with every free text of every record made twelve thousand
// characters long, and the name or title of the first record of the collections people
// browse five million. Each text starts with its own words and then one word of three
// thousand letters without a space, Latin, Arabic or Kurdish by turns from record to
// record. Each workspace section and each page of the route table is built and painted;
// no label holds, and no control reads out, more than the longest text a label shows, and
// nothing is wider than the window but what scrolls sideways inside it.
#include "journey_harness.h"
#include "route_walks.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/navigator.h"
#include "toolkit/not_found_page.h"
#include "toolkit/server_text.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLockFile>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QVariantMap>

using namespace journeys;
using namespace journeys::routewalk;
using namespace Qt::StringLiterals;
using testsupport::waitUntil;

namespace longtextsjourney {

constexpr qsizetype kLongestText = 5'000'000;
constexpr qsizetype kLongText = 12'000;

// The collections whose first record gets a name or title of kLongestText characters.
const QStringList hugeCollections { u"products"_s,  u"stores"_s,          u"users"_s,        u"orders"_s,
                                    u"shipments"_s, u"support_tickets"_s, u"notifications"_s };

// The free texts of the records (names, titles, notes, addresses), the first of them
// found in a record being its name or title; codes, ids, dates and addresses of pictures
// are left as they are.
const QStringList &freeTextKeys()
{
    static const QStringList keys {
        u"title"_s,
        u"name"_s,
        u"full_name"_s,
        u"label"_s,
        u"message"_s,
        u"body"_s,
        u"text"_s,
        u"description"_s,
        u"comment"_s,
        u"notes"_s,
        u"note"_s,
        u"details"_s,
        u"applicant_name"_s,
        u"customer_name"_s,
        u"merchant_name"_s,
        u"driver_name"_s,
        u"sender_name"_s,
        u"actor_name"_s,
        u"receiver_name"_s,
        u"legal_name"_s,
        u"bank_name"_s,
        u"account_holder_name"_s,
        u"order_company_name"_s,
        u"preferred_merchant_name"_s,
        u"processed_by_name"_s,
        u"item_title"_s,
        u"title_snapshot"_s,
        u"title_ar"_s,
        u"title_en"_s,
        u"title_ku"_s,
        u"name_ar"_s,
        u"name_en"_s,
        u"name_ku"_s,
        u"description_ar"_s,
        u"description_en"_s,
        u"description_ku"_s,
        u"store_name_ar"_s,
        u"store_name_en"_s,
        u"store_name_ku"_s,
        u"city"_s,
        u"district"_s,
        u"street"_s,
        u"building"_s,
        u"landmark"_s,
        u"delivery_notes"_s,
        u"service_area"_s,
        u"vehicle_type"_s,
        u"vehicle_plate_number"_s,
        u"option_summary"_s,
        u"review_comment"_s,
        u"review_notes"_s,
        u"response_notes"_s,
        u"admin_note"_s,
        u"admin_decision_notes"_s,
        u"merchant_decision_notes"_s,
        u"experience_notes"_s,
        u"failed_reason"_s,
        u"cod_admin_note"_s,
        u"alt_text"_s,
    };
    return keys;
}

// The length of the one long word in each text.
constexpr qsizetype kLongWord = 3'000;

// One word of kLongWord letters in the script `script` (0 Latin, 1 Arabic, 2 Kurdish).
QString longWord(int script)
{
    static const QStringList pieces { u"Baghdadsilk"_s, u"حريربغداد"_s, u"ئاوریشمیشێرکۆڕەڵ"_s };
    const QString &piece = pieces.at(script % pieces.size());
    return piece.repeated(kLongWord / piece.size() + 1).left(kLongWord);
}

// `text`, then one long word in the script `script`, then words of filler, `length`
// characters in all.
QString lengthened(const QString &text, qsizetype length, int script)
{
    const QString start = (text.isEmpty() ? u"Long"_s : text) + u' ' + longWord(script);
    const QString filler = u" and so on"_s;
    QString out = start + filler.repeated(qMax<qsizetype>(0, (length - start.size()) / filler.size()));
    out += QString(length - out.size(), u'.');
    return out;
}

// The record with its free texts lengthened. Worked on as variants: a JSON object keeps
// its texts in one buffer, and replacing a text of megabytes in it copies the buffer.
QVariantMap lengthenedRecord(QVariantMap record, bool huge, int script)
{
    bool first = true;
    for (const QString &key : freeTextKeys()) {
        const auto value = record.find(key);
        if (value == record.end() || value->typeId() != QMetaType::QString)
            continue;
        *value = lengthened(value->toString(), first && huge ? kLongestText : kLongText, script);
        first = false;
    }
    return record;
}

// The demo backend's seed into `folder`, every record lengthened.
bool writeLongSeed(const QString &folder)
{
    const QDir seed(qEnvironmentVariable("KESTOVA_DEMO_SEED"));
    const QStringList files = seed.entryList({ u"*.json"_s }, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return false;
    QSet<QString> madeHuge;
    for (const QString &name : files) {
        QFile in(seed.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QVariantMap document = QJsonDocument::fromJson(in.readAll()).object().toVariantMap();
        for (auto it = document.begin(); it != document.end(); ++it) {
            if (it->typeId() != QMetaType::QVariantList)
                continue;
            QVariantList records = it->toList();
            for (qsizetype i = 0; i < records.size(); ++i) {
                if (records.at(i).typeId() != QMetaType::QVariantMap)
                    continue;
                const bool huge
                    = i == 0 && hugeCollections.contains(it.key()) && !madeHuge.contains(it.key());
                if (huge)
                    madeHuge.insert(it.key());
                records[i] = lengthenedRecord(records.at(i).toMap(), huge, int(i % 3));
            }
            *it = records;
        }
        QFile out(QDir(folder).filePath(name));
        if (!out.open(QIODevice::WriteOnly)
            || out.write(QJsonDocument(QJsonObject::fromVariantMap(document)).toJson(QJsonDocument::Compact))
                < 0)
            return false;
    }
    return true;
}

// The long seed in a folder every row of this run shares: the seed is the same for
// each, and writing its tens of megabytes takes seconds. The folder is named by what makes
// it (the demo seed's files and the lengths), kept in the test output folder, and written
// by the first row that needs it while the others wait at its lock. Empty when it could
// not be written.
QString sharedLongSeed()
{
    const QDir seed(qEnvironmentVariable("KESTOVA_DEMO_SEED"));
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(u"%1 %2 %3 %4 %5"_s.arg(kLongestText)
                    .arg(kLongText)
                    .arg(kLongWord)
                    .arg(freeTextKeys().join(u','), hugeCollections.join(u','))
                    .toUtf8());
    for (const QString &name : seed.entryList({ u"*.json"_s }, QDir::Files, QDir::Name)) {
        QFile file(seed.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        key.addData(name.toUtf8());
        key.addData(file.readAll());
    }
    const QDir parent(testsupport::testOutputFolder());
    const QString name = u"long-seed-"_s + QString::fromLatin1(key.result().toHex().left(16));
    const QString folder = parent.filePath(name);
    const QString written = QDir(folder).filePath(u".written"_s);

    QLockFile lock(parent.filePath(u"long-seed.lock"_s));
    lock.setStaleLockTime(std::chrono::minutes(5));
    if (!lock.lock())
        return {};
    if (QFile::exists(written))
        return folder;
    // A seed of another demo seed or other lengths is not used again.
    for (const QString &old : parent.entryList({ u"long-seed-*"_s }, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(parent.filePath(old)).removeRecursively();
    QFile mark(written);
    if (!QDir().mkpath(folder) || !writeLongSeed(folder) || !mark.open(QIODevice::WriteOnly))
        return {};
    return folder;
}

// The longest text a label may hold: a full text cut, with the marks that close the
// direction controls it left open.
constexpr qsizetype kLabelRoom = servertext::fullLength + 16;

struct ShownTexts
{
    QStringList problems;
    bool sawCutText = false;
};

// A strip that scrolls sideways (cards, chips, tabs) may hold more than the window is
// wide; its content is the one widget that may be wider.
bool isSidewaysContent(const QWidget *widget)
{
    const QWidget *viewport = widget->parentWidget();
    const auto *area = viewport ? qobject_cast<const QScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == widget && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
}

// Paints the window and reads every label and every accessible name under it.
void checkShown(JourneyApp &app, const QString &where, ShownTexts &seen)
{
    if (!app.quiet())
        seen.problems.append(where + u": the backend did not answer in time"_s);
    QWidget *window = app.harness().window();
    const QImage painted = window->grab().toImage();
    if (painted.isNull())
        seen.problems.append(where + u": the window did not paint"_s);
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        // What is shown: a hidden label is neither laid out nor painted.
        if (!widget->isVisible())
            continue;
        // A long word is broken where the line ends: no page, card or label grows wider
        // than the window for it.
        if (widget->width() > window->width() && !isSidewaysContent(widget))
            seen.problems.append(
                u"%1: %2 (%3) is %4 pixels wide"_s
                    .arg(where, widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
                    .arg(widget->width()));
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // Measured as its layout measures it: a label the theme makes cuts a long text
            // then, before it is laid out or painted (one bound outside the grabbed area,
            // or not yet laid out, still holds what the screen set).
            (void)label->sizeHint();
            const qsizetype size = label->text().size();
            if (size > kLabelRoom)
                seen.problems.append(
                    u"%1: label %2 holds %3 characters"_s.arg(where, label->objectName()).arg(size));
            if (size >= servertext::lineLength && label->text().contains(QChar(0x2026)))
                seen.sawCutText = true;
        }
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget)) {
            const qsizetype name = accessible->text(QAccessible::Name).size();
            const qsizetype description = accessible->text(QAccessible::Description).size();
            if (name > kLabelRoom || description > kLabelRoom)
                seen.problems.append(u"%1: %2 reads out %3 characters"_s.arg(where, widget->objectName())
                                         .arg(qMax(name, description)));
        }
    }
}

} // namespace longtextsjourney

using namespace longtextsjourney;

class LongTextsJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows' shared seed; the suite runs this first, while other tests run, so that no
    // row waits for it.
    void writesTheSharedSeed()
    {
        QVERIFY2(!sharedLongSeed().isEmpty(),
                 "the demo seed (KESTOVA_DEMO_SEED) could not be read or written");
    }

    void everyScreenCutsLongTexts_data()
    {
        QTest::addColumn<int>("role");
        for (int role = 0; role < int(demoRoles().size()); ++role)
            QTest::newRow(demoRoles()[role].name) << role;
    }

    void everyScreenCutsLongTexts()
    {
        QFETCH(int, role);
        const demoaccounts::Account &account = *demoRoles()[role].account;
        const QString seed = sharedLongSeed();
        QVERIFY2(!seed.isEmpty(), "the demo seed (KESTOVA_DEMO_SEED) could not be read or written");
        JourneyApp app({ 1280, 800 }, { u"--seed"_s, seed });
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        QVERIFY(app.signIn(account));
        testsupport::AppHarness &h = app.harness();
        QWidget *window = h.window();
        QVERIFY(waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"shellDestination0"_s); },
                          std::chrono::seconds(15)));

        ShownTexts seen;
        // The workspace, section by section.
        for (int i = 0;; ++i) {
            QWidget *destination = nullptr;
            for (QWidget *candidate : window->findChildren<QWidget *>(u"shellDestination%1"_s.arg(i))) {
                if (candidate->isVisible())
                    destination = candidate;
            }
            if (!destination)
                break;
            testsupport::click(destination);
            checkShown(app, u"section %1"_s.arg(i), seen);
        }
        // The pages this role reaches.
        const QUrl base = app.backend().baseUrl();
        const QString token = backendToken(base, account);
        const QHash<QString, RouteWalk> walks = routeWalks();
        for (const QString &route : h.navigator().routes().names()) {
            const RouteWalk walk = walks.value(route);
            if (walk.skip || walk.account != &account)
                continue;
            h.navigator().pushNamed(route, walk.argument(base, token));
            QVERIFY2(!qobject_cast<NotFoundPage *>(h.navigator().currentPage()), qPrintable(route));
            checkShown(app, route, seen);
            h.navigator().popUntilFirst();
            h.settle();
        }
        QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems.join(u'\n')));
        // The long texts reached the screens (and were cut there).
        QVERIFY(seen.sawCutText);
    }
};

KESTOVA_TEST(LongTextsJourneyTest)
#include "long_texts_journey_test.moc"
