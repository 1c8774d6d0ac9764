#include "seed.h"

#include "demo_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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
