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
    if (!_isOffline)
        return;
    _isOffline = false;
    notifyListeners();
}

void NetworkStatusProvider::_onConnectivityChanged(bool offline)
{
    if (offline == _isOffline)
        return;
    _isOffline = offline;
    notifyListeners();
}
