/*
 * Both the stored choice and a toggle go through _setMode(), which writes the member and the
 * global flag together; listeners are told only afterwards, so they see the two agree.
 */
#include "providers/theme_provider.h"

#include "services/storage/local_storage_service.h"
#include "utils/constants/dark_mode.h"

#include <QtDebug>

ThemeProvider::ThemeProvider(LocalStorageService &storage, QObject *parent)
    : ChangeNotifier(parent)
    , _storage(storage)
{ }

QCoro::Task<> ThemeProvider::initialize()
{
    const bool dark = co_await _storage.getIsDarkMode();
    _setMode(dark ? ThemeMode::dark : ThemeMode::light);
    notifyListeners();
}

void ThemeProvider::toggle()
{
    _setMode(_themeMode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark);
    // Not awaited: the screen turns at once, and the write completes on its own.
    _persist(_themeMode == ThemeMode::dark);
    notifyListeners();
}

void ThemeProvider::_setMode(ThemeMode mode)
{
    _themeMode = mode;
    darkModeActive = mode != ThemeMode::light;
}

QCoro::Task<> ThemeProvider::_persist(bool dark)
{
    // The exception is caught here because toggle() drops the task, so no caller is there to
    // receive it.
    try {
        co_await _storage.persistThemeMode(dark);
    } catch (const std::exception &error) {
        qWarning() << "theme mode not stored:" << error.what();
    }
}
