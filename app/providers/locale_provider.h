#pragma once

#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QString>

class LocalStorageService;

// The language the application speaks: a language code without country ("ar", "ckb",
// "en"). Arabic until a stored choice is read; the choice belongs to the device and
// survives sign-out.
class LocaleProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit LocaleProvider(LocalStorageService &storage, QObject *parent = nullptr);

    const QString &locale() const { return _locale; }

    // Takes the stored language and notifies; with nothing stored changes nothing and
    // stays silent. A failing read fails the operation and leaves the language.
    QCoro::Task<> initialize();

    // Switches and notifies at once, then stores the choice; the same language again
    // does nothing. A failing write fails the operation after the switch, so the new
    // language holds for this run only.
    QCoro::Task<> setLocale(QString locale);

private:
    LocalStorageService &_storage;
    QString _locale = QStringLiteral("ar");
};
