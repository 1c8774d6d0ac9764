/*
 * Holds the current language in memory and mirrors it to the device: a stored choice replaces the
 * default at start, and a switch reaches the listeners before it is written.
 */
#include "providers/locale_provider.h"

#include "services/storage/local_storage_service.h"

LocaleProvider::LocaleProvider(LocalStorageService &storage, QObject *parent)
    : ChangeNotifier(parent)
    , _storage(storage)
{ }

QCoro::Task<> LocaleProvider::initialize()
{
    const std::optional<QString> stored = co_await _storage.getLocale();
    if (!stored)
        co_return;
    _locale = *stored;
    notifyListeners();
}

QCoro::Task<> LocaleProvider::setLocale(QString locale)
{
    if (locale == _locale)
        co_return;
    _locale = locale;
    notifyListeners();
    co_await _storage.persistLocale(std::move(locale));
}
