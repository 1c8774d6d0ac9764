#include "seed.h"

#include "demo_store.h"
#include "ledger.h"
#include "seed_size.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace demo {

QStringList loadSeeds(DemoStore &store, const QString &folder)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(":/seed") : folder);
    if (!dir.exists())
        throw std::runtime_error("no seed folder: " + dir.path().toStdString());
    const QStringList files = dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read seed " + name.toStdString());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw std::runtime_error("seed " + name.toStdString()
                                     + " is not a JSON object: " + error.errorString().toStdString());
        store.loadSeed(document.object(), name);
    }
    return files;
}

QDateTime seedWrittenAt()
{
    return QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::OffsetFromUTC, 3 * 3600);
}

namespace {

// A date and time as the seed writes them: 2026-12-17T12:00:00+03:00 (or with Z).
bool looksLikeTime(const QString &text)
{
    return text.size() >= 20 && text.size() <= 32 && text.at(4) == u'-' && text.at(7) == u'-'
        && text.at(10) == u'T' && text.at(13) == u':';
}

QJsonValue dated(const QJsonValue &value, qint64 seconds)
{
    if (value.isString()) {
        const QString text = value.toString();
        if (!looksLikeTime(text))
            return value;
        const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
        return time.isValid() ? QJsonValue(time.addSecs(seconds).toString(Qt::ISODate)) : value;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array[i] = dated(array.at(i), seconds);
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = dated(it.value(), seconds);
        return object;
    }
    return value;
}

} // namespace

void dateSeed(DemoStore &store, const QDateTime &start)
{
    const qint64 seconds = seedWrittenAt().secsTo(start);
    for (const QString &collection : store.collectionNames()) {
        const QList<QJsonObject> records = store.all(collection);
        store.removeWhere(collection, [](const QJsonObject &) { return true; });
        for (const QJsonObject &record : records)
            store.insert(collection, dated(record, seconds).toObject());
    }
}

void prepareSeed(DemoStore &store, const QString &folder, const SeedSize &size, const QDateTime &start)
{
    loadSeeds(store, folder);
    growSeed(store, size);
    dateSeed(store, start);
    ledger::open(store);
}

QString hashPassword(const QString &password, const QString &salt)
{
    const QByteArray digest
        = QCryptographicHash::hash((salt + u'$' + password).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("sha256$") + salt + u'$' + QString::fromLatin1(digest);
}

bool checkPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 3 || parts[0] != QStringLiteral("sha256"))
        return false;
    const QByteArray expected = hashPassword(password, parts[1]).toLatin1();
    const QByteArray given = stored.toLatin1();
    // Compared in full whatever the first difference.
    if (expected.size() != given.size())
        return false;
    char difference = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= char(expected[i] ^ given[i]);
    return difference == 0;
}

} // namespace demo
