#pragma once

#include "utils/helpers/change_notifier.h"

#include <QCoroTask>

class LocalStorageService;

enum class ThemeMode { dark, light };

// The theme mode of the application, dark until a stored choice is read. It also keeps
// the global darkModeActive flag: after initialize() or toggle() the flag is true exactly
// while the mode is not light.
class ThemeProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit ThemeProvider(LocalStorageService &storage, QObject *parent = nullptr);

    ThemeMode themeMode() const { return _themeMode; }
    bool isDark() const { return _themeMode != ThemeMode::light; }

    // Takes the stored mode (dark unless "light" is stored) and notifies, also when
    // nothing changed. A failing read fails the operation and changes nothing.
    QCoro::Task<> initialize();

    // Switches between dark and light at once and notifies; the new mode is stored in
    // the background, and a failing write goes unnoticed.
    void toggle();

private:
    void _setMode(ThemeMode mode);
    QCoro::Task<> _persist(bool dark);

    LocalStorageService &_storage;
    ThemeMode _themeMode = ThemeMode::dark;
};
