#pragma once

#include "utils/helpers/change_notifier.h"

class ApiClient;

// Whether the last request through the REST client's request operations failed for want
// of a connection; the root view shows the offline banner while it is set.
class NetworkStatusProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit NetworkStatusProvider(ApiClient &client, QObject *parent = nullptr);

    bool isOffline() const { return _isOffline; }

    // Follows the client's connectivity events from now on; a second call changes
    // nothing. Each event that differs from the flag sets it and notifies.
    void initialize();

    // The banner's retry: clears the flag (and notifies) when it is set. Repeats no
    // request; the next failed one raises the flag again.
    void markOnline();

private:
    void _onConnectivityChanged(bool offline);

    ApiClient &_client;
    bool _subscribed = false;
    bool _isOffline = false;
};
