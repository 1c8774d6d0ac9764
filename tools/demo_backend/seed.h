#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace demo {

class DemoStore;
struct SeedSize;

// The moment the seed's records are written as of: a record dated a day before it is a day
// old when the backend starts.
QDateTime seedWrittenAt();
// Moves every date and time of the records by the time from seedWrittenAt() to `start`.
void dateSeed(DemoStore &store, const QDateTime &start);
// The seed as the backend starts on it: loaded, grown to `size`, dated relative to `start`
// and with its books opened (ledger.h).
void prepareSeed(DemoStore &store, const QString &folder, const SeedSize &size, const QDateTime &start);

// Loads every *.json of the folder (the compiled-in ":/seed" when empty) into the
// store, in file-name order; returns the files loaded. Throws std::runtime_error on a
// file that cannot be read or is not a seed document.
QStringList loadSeeds(DemoStore &store, const QString &folder = {});

// A salted password hash for the "users" records ("sha256$<salt>$<hex>"), and its check.
QString hashPassword(const QString &password, const QString &salt);
bool checkPassword(const QString &password, const QString &stored);

} // namespace demo
