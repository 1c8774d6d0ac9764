/*
 * Turns the REST client's connectivity events into one current state and a running tally of
 * unanswered requests, and tells listeners only when the state changes.
 */
#include "providers/network_status_provider.h"

#include "services/network/api_client.h"

NetworkStatusProvider::NetworkStatusProvider(ApiClient &client, QObject *parent)
    : ChangeNotifier(parent)
    , _client(client)
{ }

void NetworkStatusProvider::initialize()
{
    if (_subscribed)
        return;
    _subscribed = true;
    connect(&_client, &ApiClient::onConnectivityChanged, this,
            &NetworkStatusProvider::_onConnectivityChanged);
}

void NetworkStatusProvider::markOnline()
{
    if (_state == ConnectionState::connected)
        return;
    _state = ConnectionState::connected;
    notifyListeners();
}

void NetworkStatusProvider::_onConnectivityChanged(ConnectionState state)
{
    // Comes before the comparison below, so a second offline event in a row still raises the count
    // and the time, though no listener is notified.
    if (state != ConnectionState::connected) {
        ++_unanswered;
        _lastUnanswered = std::chrono::steady_clock::now();
    }
    if (state == _state)
        return;
    _state = state;
    notifyListeners();
}
