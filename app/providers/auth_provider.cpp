#include "providers/auth_provider.h"

#include "providers/address_list_reload_error.h"
#include "providers/base/provider_frame.h"
#include "repositories/auth_repository.h"
#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "utils/helpers/detach.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <exception>

AuthProvider::AuthProvider(AuthRepository &repository, std::chrono::milliseconds minimumInitializeDuration,
                           QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
    , _minimumInitializeDuration(minimumInitializeDuration)
{
    connect(&_repository.api(), &AuthApi::onUnauthorized, this, &AuthProvider::_onUnauthorized);
    _sinceMade.start();
}

AppRole AuthProvider::activeShellRole() const
{
    if (!_user)
        return AppRole::unknown;
    if (_isBrowsingCustomerMarketplace && _user->role != AppRole::customer)
        return AppRole::customer;
    return _user->role;
}

std::optional<AddressModel> AuthProvider::defaultAddress() const
{
    for (const AddressModel &address : _addresses) {
        if (address.isDefault)
            return address;
    }
    if (_addresses.isEmpty())
        return std::nullopt;
    return _addresses.first();
}

QCoro::Task<> AuthProvider::initialize()
{
    // The provider may go while the restore or the hold is awaited (the root view closed
    // during the splash): nothing of it is touched after that.
    QPointer<AuthProvider> self(this);
    const quint64 generation = _generation;
    try {
        const bool seen = co_await _repository.getHasSeenOnboarding();
        if (!self)
            co_return;
        _hasSeenOnboarding = seen;
    } catch (...) {
        // An unreadable flag shows the onboarding once more.
    }
    if (!self)
        co_return;

    // The restore and the minimum duration run together.
    _isRestoring = true;
    QCoro::Task<RestoreOutcome> restore = _restoreUser();
    // A minimum is kept to the millisecond: a coarse timer may end up to 5% early.
    QTimer hold;
    hold.setSingleShot(true);
    hold.setTimerType(Qt::PreciseTimer);
    hold.start(std::max(std::chrono::milliseconds(0),
                        _minimumInitializeDuration - std::chrono::milliseconds(_sinceMade.elapsed())));
    RestoreOutcome restored = co_await std::move(restore);
    if (!self)
        co_return;
    // The restore usually ends well within the hold: the screen of a signed-out user can
    // be made while the splash still shows, and only shown when the hold ends.
    if (hold.isActive() && generation == _generation && !restored.user) {
        _signedOutAhead = true;
        Q_EMIT signedOutAhead();
    }
    co_await hold;
    if (!self)
        co_return;
    _isRestoring = false;

    // A sign-in or sign-out while restoring decides the session instead.
    if (generation == _generation) {
        _isBrowsingCustomerMarketplace = false;
        _sessionExpired = false;
        co_await _takeRestoredUser(std::move(restored));
        if (!self)
            co_return;
    }
    _isInitializing = false;
    _signedOutAhead = false;
    notifyListeners();
}

QCoro::Task<> AuthProvider::retryRestore()
{
    if (!_isSessionKept || _isRestoring || _isInitializing || _user)
        co_return;
    _restoreRetryTimer->stop();
    const quint64 generation = _generation;
    _isRestoring = true;
    RestoreOutcome restored = co_await _restoreUser();
    _isRestoring = false;
    // A sign-in or sign-out meanwhile decided the session.
    if (generation != _generation || _user)
        co_return;
    co_await _takeRestoredUser(std::move(restored));
    notifyListeners();
}

QCoro::Task<> AuthProvider::_takeRestoredUser(RestoreOutcome outcome)
{
    _userChanged();
    _user.reset();
    _setSessionKept(!outcome.user && outcome.kept);
    if (outcome.user)
        co_await _showSignedIn(std::move(*outcome.user));
}

QCoro::Task<> AuthProvider::_showSignedIn(UserProfile user)
{
    const quint64 generation = _generation;
    _addresses.clear();
    _driverApplication.reset();
    try {
        co_await loadAddresses();
    } catch (...) {
        // The address book stays empty and can load later; the session stands.
    }
    co_await loadDriverApplication(false, true);
    // The user is shown only now, with the address book: a workspace that opened earlier
    // would load its first lists before the change of user clears them. A sign-in or
    // sign-out meanwhile has the last word.
    if (generation == _generation) {
        _user = std::move(user);
        _isBrowsingCustomerMarketplace = false;
        _isGuest = false;
    }
}

void AuthProvider::_setSessionKept(bool kept)
{
    if (!_restoreRetryTimer) {
        _restoreRetryTimer = new QTimer(this);
        _restoreRetryTimer->setSingleShot(true);
        connect(_restoreRetryTimer, &QTimer::timeout, this,
                [this] { detach(retryRestore(), "restoring the kept session"); });
    }
    _isSessionKept = kept;
    if (!kept) {
        _restoreRetries = 0;
        _restoreRetryTimer->stop();
        return;
    }
    // 1, 2, 4, 8 times the first pause, then every eighth.
    _restoreRetryTimer->start(_restoreRetryDelay * (1 << std::min(_restoreRetries, 3)));
    ++_restoreRetries;
}

QCoro::Task<AuthProvider::RestoreOutcome> AuthProvider::_restoreUser()
{
    try {
        std::optional<UserProfile> user = co_await _repository.restoreSession();
        co_return RestoreOutcome { std::move(user), false };
    } catch (const ApiException &error) {
        // No answer, a time-out, a busy gateway or a server fault: the session may well
        // be good; its tokens are still stored.
        const std::optional<int> status = error.statusCode();
        const bool forWantOfConnection
            = error.isNetworkError() || (status && (*status == 408 || *status == 429 || *status >= 500));
        co_return RestoreOutcome { std::nullopt, forWantOfConnection };
    } catch (...) {
        // Whatever else kept the session from being restored, the user starts signed out.
    }
    co_return RestoreOutcome {};
}

QCoro::Task<> AuthProvider::login(QString fullName, QString password, QString phoneNumber)
{
    ProviderFrame frame(_busy);
    try {
        AuthSession session
            = co_await _repository.login(std::move(fullName), std::move(password), std::move(phoneNumber));
        _userChanged();
        _setSessionKept(false); // the new session's tokens replaced the kept ones
        co_await _showSignedIn(std::move(session.user));
        notifyListeners();
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<> AuthProvider::logout(bool sessionExpired, bool skipRemoteLogout)
{
    ProviderFrame frame(_busy);
    // Whatever is still on its way for this user is stale from now on.
    _userChanged();
    std::exception_ptr failure;
    try {
        co_await _repository.logout(skipRemoteLogout);
    } catch (...) {
        failure = std::current_exception();
    }
    _userChanged();
    _setSessionKept(false);
    _sessionExpired = sessionExpired;
    _isBrowsingCustomerMarketplace = false;
    _isGuest = false;
    _user.reset();
    _driverApplication.reset();
    _addresses.clear();
    _addressesError.reset();
    frame.finish();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AuthProvider::updateProfile(QString email, QString fullName, QString preferredLanguage,
                                          std::optional<QString> avatarPath)
{
    const quint64 generation = _generation;
    ProviderFrame frame(_busy);
    try {
        UserProfile profile = co_await _repository.updateProfile(
            std::move(avatarPath), std::move(email), std::move(fullName), std::move(preferredLanguage));
        if (generation == _generation) {
            _user = std::move(profile);
            notifyListeners();
        }
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
}

// Creates the address (empty id) or changes it, then reloads the list. When only the
// reload fails, the saved address is put into the list held (a default address takes
// the default from the others) and AddressListReloadError is raised.
QCoro::Task<> AuthProvider::saveAddress(AddressModel address)
{
    ProviderFrame frame(_busy);
    const quint64 generation = _generation;
    try {
        AddressModel saved = co_await _repository.saveAddress(std::move(address));
        std::exception_ptr reloadFailure;
        try {
            co_await loadAddresses();
        } catch (...) {
            reloadFailure = std::current_exception();
        }
        if (reloadFailure && generation == _generation) {
            // The server has the change; the list shows it until the next load succeeds.
            if (saved.isDefault) {
                for (AddressModel &each : _addresses)
                    each.isDefault = false;
            }
            const auto found = std::find_if(_addresses.begin(), _addresses.end(),
                                            [&](const AddressModel &each) { return each.id == saved.id; });
            if (found != _addresses.end())
                *found = saved;
            else
                _addresses.append(saved);
        }
        notifyListeners();
        if (reloadFailure)
            throw AddressListReloadError(std::move(saved), reloadFailure);
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<> AuthProvider::deleteAddress(QString addressId)
{
    ProviderFrame frame(_busy);
    try {
        co_await _repository.deleteAddress(std::move(addressId));
        co_await loadAddresses();
        notifyListeners();
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<> AuthProvider::changePassword(QString currentPassword, QString newPassword)
{
    ProviderFrame frame(_busy);
    try {
        co_await _repository.changePassword(std::move(currentPassword), std::move(newPassword));
        notifyListeners();
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<> AuthProvider::submitDriverApplication(DriverApplicationForm form)
{
    const quint64 generation = _generation;
    ProviderFrame frame(_busy);
    try {
        DriverApplicationSummary application = co_await _repository.submitDriverApplication(std::move(form));
        if (generation == _generation) {
            _driverApplication = std::move(application);
            notifyListeners();
        }
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<> AuthProvider::loadAddresses()
{
    const quint64 generation = _generation;
    QList<AddressModel> addresses = co_await _repository.getAddresses();
    if (generation == _generation)
        _addresses = std::move(addresses);
}

QCoro::Task<> AuthProvider::reloadAddresses()
{
    _loadingAddresses = true;
    _addressesError.reset();
    notifyListeners();
    try {
        co_await loadAddresses();
    } catch (...) {
        _addressesError = errorText(std::current_exception());
    }
    _loadingAddresses = false;
    notifyListeners();
}

QCoro::Task<> AuthProvider::loadDriverApplication(bool notify, bool ignoreErrors)
{
    const quint64 generation = _generation;
    try {
        std::optional<DriverApplicationSummary> application = co_await _repository.getMyDriverApplication();
        if (generation == _generation)
            _driverApplication = std::move(application);
    } catch (...) {
        if (!ignoreErrors)
            throw;
    }
    if (notify)
        notifyListeners();
}

QCoro::Task<> AuthProvider::markOnboardingSeen()
{
    co_await _repository.markOnboardingSeen();
    _hasSeenOnboarding = true;
    notifyListeners();
}

void AuthProvider::enterGuestMode()
{
    _isGuest = true;
    notifyListeners();
}

void AuthProvider::exitGuestMode()
{
    _isGuest = false;
    notifyListeners();
}

void AuthProvider::openCustomerMarketplace()
{
    if (!_user || _user->role == AppRole::customer || _isBrowsingCustomerMarketplace)
        return;
    _isBrowsingCustomerMarketplace = true;
    notifyListeners();
}

void AuthProvider::openPrimaryWorkspace()
{
    if (!_isBrowsingCustomerMarketplace)
        return;
    _isBrowsingCustomerMarketplace = false;
    notifyListeners();
}

void AuthProvider::consumeSessionExpired()
{
    if (!_sessionExpired)
        return;
    _sessionExpired = false;
    notifyListeners();
}

void AuthProvider::_onUnauthorized()
{
    // A 401 while nobody is signed in (a failed sign-in, a guest, the restore at start)
    // ends no session.
    if (!_user)
        return;
    detach(logout(true, true), "signing out after the session expired");
}
