#pragma once

#include "services/network/connection_state.h"
#include "utils/helpers/change_notifier.h"

#include <chrono>

class ApiClient;

// What the last request through the REST client's request operations said of the way to
// the server: connected, offline (no network: the root view shows the offline banner
// while it is so) or the server not answering (the network is fine: no banner; pages
// whose load failed try again by themselves, see PageStates).
class NetworkStatusProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit NetworkStatusProvider(ApiClient &client, QObject *parent = nullptr);

    ConnectionState state() const { return _state; }
    bool isOffline() const { return _state == ConnectionState::offline; }
    bool isServerNotAnswering() const { return _state == ConnectionState::serverNotAnswering; }
    // How many requests have failed for want of an answer since the start: a page that
    // sees it grow while its load ran knows that a retry may mend its failure.
    quint64 unansweredCount() const { return _unanswered; }
    // When a request last failed for want of an answer (the clock's epoch if none has): a
    // page that did not see its load start judges its failure by it.
    std::chrono::steady_clock::time_point lastUnansweredAt() const { return _lastUnanswered; }

    // Follows the client's connectivity events from now on; a second call changes
    // nothing. Each event that differs from the state sets it and notifies.
    void initialize();

    // The banner's retry: back to connected (and a notification) unless it is so already.
    // Repeats no request; the next failed one sets the state again.
    void markOnline();

private:
    void _onConnectivityChanged(ConnectionState state);

    ApiClient &_client;
    bool _subscribed = false;
    ConnectionState _state = ConnectionState::connected;
    quint64 _unanswered = 0;
    std::chrono::steady_clock::time_point _lastUnanswered;
};
