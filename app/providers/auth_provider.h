#pragma once

#include "apis/auth_api.h"
#include "classes/enums/app_role.h"
#include "providers/base/busy_flag.h"
#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <chrono>
#include <optional>

class AuthRepository;

// The user's session: whether it is still being restored, who is signed in and in which
// role, the user's addresses and own driver application, guest browsing and the visit
// of another role to the customer marketplace. The first screen is chosen from it
// alone. The root view makes it once and starts initialize() at once.
//
// Every result is tied to the session it was asked for: an answer that arrives after
// the signed-in user changed (a sign-out, a sign-in) is dropped, so a signed-out state
// never shows the last user's data.
class AuthProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultMinimumInitializeDuration { 1200 };

    // `minimumInitializeDuration`: initialize() ends this long after the provider was
    // made at the earliest, so that the splash does not flash (also when the restore
    // starts a little later).
    explicit AuthProvider(AuthRepository &repository,
                          std::chrono::milliseconds minimumInitializeDuration
                          = defaultMinimumInitializeDuration,
                          QObject *parent = nullptr);

    const std::optional<UserProfile> &user() const { return _user; }
    const std::optional<DriverApplicationSummary> &driverApplication() const { return _driverApplication; }
    const QList<AddressModel> &addresses() const { return _addresses; }
    bool isInitializing() const { return _isInitializing; }
    // Still initializing, but the restore is over and found nobody to sign in: unless
    // someone signs in before the splash's hold ends, the signed-out screens come next.
    // signedOutAhead() tells it once, without a notification (the session has not
    // changed yet).
    bool isSignedOutAhead() const { return _isInitializing && _signedOutAhead; }
    bool isBusy() const { return _busy.value(); }
    bool hasSeenOnboarding() const { return _hasSeenOnboarding; }
    bool sessionExpired() const { return _sessionExpired; }
    bool isBrowsingCustomerMarketplace() const { return _isBrowsingCustomerMarketplace; }
    bool isGuest() const { return _isGuest; }
    // The stored session could not be restored for want of a connection (no answer, a
    // time-out, a busy gateway, a server fault): its tokens stay stored, nobody is
    // signed in, and the restore is tried again (retryRestore(), and on its own after a
    // growing pause) until it succeeds, the server refuses it or someone signs in.
    bool isSessionKept() const { return _isSessionKept; }

    // The shell to show: customer for another role visiting the marketplace, else the
    // user's role; unknown when nobody is signed in.
    AppRole activeShellRole() const;
    // The first address marked default, else the first address; none without addresses.
    std::optional<AddressModel> defaultAddress() const;

    // Restores the stored session (for at least the minimum duration) and ends with
    // isInitializing false, whatever the server does. Never fails.
    QCoro::Task<> initialize();
    // Tries the kept session's restore again now (the offline banner's retry, a
    // connection that came back); nothing when no session is kept or a restore runs.
    // Never fails.
    QCoro::Task<> retryRestore();
    // The first pause before the kept session's restore is tried again on its own; each
    // failed try doubles it, up to eight times the first.
    void setRestoreRetryDelay(std::chrono::milliseconds delay) { _restoreRetryDelay = delay; }
    // Signs in; the address and driver application loads that follow may fail without
    // failing the sign-in.
    QCoro::Task<> login(QString fullName, QString password, QString phoneNumber);
    // Signs out and clears everything of the user, also when the repository fails (the
    // failure is passed on afterwards). `sessionExpired` records a forced sign-out;
    // `skipRemoteLogout` leaves the server and the push token alone.
    QCoro::Task<> logout(bool sessionExpired = false, bool skipRemoteLogout = false);
    QCoro::Task<> updateProfile(QString email, QString fullName, QString preferredLanguage,
                                std::optional<QString> avatarPath = std::nullopt);
    QCoro::Task<> saveAddress(AddressModel address);
    QCoro::Task<> deleteAddress(QString addressId);
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<> submitDriverApplication(DriverApplicationForm form);
    // Replaces the address list; no notification.
    QCoro::Task<> loadAddresses();
    // The same for a page that shows the address book: a flag while it runs, the failure
    // kept in addressesError() (cleared when it starts again), a notification at each
    // end; never raises.
    QCoro::Task<> reloadAddresses();
    bool isLoadingAddresses() const { return _loadingAddresses; }
    const std::optional<QString> &addressesError() const { return _addressesError; }
    QCoro::Task<> loadDriverApplication(bool notify = true, bool ignoreErrors = false);
    QCoro::Task<> markOnboardingSeen();

    void enterGuestMode();
    void exitGuestMode();
    void openCustomerMarketplace();
    void openPrimaryWorkspace();
    void consumeSessionExpired();

Q_SIGNALS:
    void signedOutAhead();

private:
    struct RestoreOutcome
    {
        std::optional<UserProfile> user;
        bool kept = false; // failed for want of a connection; the tokens stay
    };

    void _onUnauthorized();
    QCoro::Task<RestoreOutcome> _restoreUser();
    // Shows a restored user, or nobody when the restore found none.
    QCoro::Task<> _takeRestoredUser(RestoreOutcome outcome);
    // After a sign-in or a restore: loads the user's address book and driver application,
    // then shows the user, unless the session changed meanwhile.
    QCoro::Task<> _showSignedIn(UserProfile user);
    void _setSessionKept(bool kept);
    // The signed-in user changes (or is about to): results asked for before are stale.
    void _userChanged() { ++_generation; }

    AuthRepository &_repository;
    std::chrono::milliseconds _minimumInitializeDuration;
    QElapsedTimer _sinceMade;
    quint64 _generation = 0;

    std::optional<UserProfile> _user;
    std::optional<DriverApplicationSummary> _driverApplication;
    QList<AddressModel> _addresses;
    bool _loadingAddresses = false;
    std::optional<QString> _addressesError;
    bool _isInitializing = true;
    bool _signedOutAhead = false;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
    bool _hasSeenOnboarding = false;
    bool _sessionExpired = false;
    bool _isBrowsingCustomerMarketplace = false;
    bool _isGuest = false;
    bool _isSessionKept = false;
    bool _isRestoring = false;
    std::chrono::milliseconds _restoreRetryDelay { 15000 };
    int _restoreRetries = 0;
    QTimer *_restoreRetryTimer = nullptr;
};
