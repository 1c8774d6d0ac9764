#pragma once

#include <QString>
#include <QStringList>

namespace demo {

class DemoStore;

// Loads every *.json of the folder (the compiled-in ":/seed" when empty) into the
// store, in file-name order; returns the files loaded. Throws std::runtime_error on a
// file that cannot be read or is not a seed document.
QStringList loadSeeds(DemoStore &store, const QString &folder = {});

// A salted password hash for the "users" records ("sha256$<salt>$<hex>"), and its check.
QString hashPassword(const QString &password, const QString &salt);
bool checkPassword(const QString &password, const QString &stored);

} // namespace demo
