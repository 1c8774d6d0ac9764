/*
 * Fills the settings from two sources in turn, the device's copy and then the server's answer, and
 * writes each answer it adopts back to the device. The new settings are in place before listeners
 * are notified, so a listener that reads settings() gets the current ones.
 */
#include "providers/cms_provider.h"

#include "repositories/cms_repository.h"
#include "services/network/error_text.h"
#include "services/storage/local_storage_service.h"

CmsProvider::CmsProvider(LocalStorageService &localStorage, CmsRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _localStorage(localStorage)
    , _repository(repository)
{ }

QCoro::Task<> CmsProvider::initialize()
{
    const QJsonObject copy = co_await _localStorage.getCmsSettings();
    if (!copy.isEmpty()) {
        _settings = CmsSettings::fromJson(copy);
        notifyListeners();
    } else {
        _settings = CmsSettings();
    }

    try {
        const QJsonObject answer = co_await _repository.getSettings();
        // An empty answer counts as the defaults, and these then replace the device's copy too.
        _settings = answer.isEmpty() ? CmsSettings() : CmsSettings::fromJson(answer);
        // Inside the try, so a failing write is swallowed as well; the server's settings are
        // already adopted and stay.
        co_await _localStorage.persistCmsSettings(_settings.toJson());
    } catch (...) {
        // Offline or refused: what the device had stays on screen.
    }
    notifyListeners();
}

QCoro::Task<> CmsProvider::reload()
{
    _reloadError.reset();
    QJsonObject answer;
    try {
        answer = co_await _repository.getSettings();
    } catch (...) {
        _reloadError = errorText(std::current_exception());
        notifyListeners();
        co_return;
    }
    _settings = answer.isEmpty() ? CmsSettings() : CmsSettings::fromJson(answer);
    notifyListeners();
    co_await _localStorage.persistCmsSettings(_settings.toJson());
}

QCoro::Task<> CmsProvider::update(CmsSettings settings)
{
    const QJsonObject answer = co_await _repository.updateSettings(settings.toJson());
    _settings = CmsSettings::fromJson(answer);
    notifyListeners();
    co_await _localStorage.persistCmsSettings(_settings.toJson());
}
