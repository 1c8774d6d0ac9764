#pragma once

#include <QMetaType>
#include <QUrl>
#include <functional>
#include <optional>

class HttpError;

// What the requests to the server say of the way there.
enum class ConnectionState {
    connected, // an answer came
    offline, // the server's host could not be reached: no network
    serverNotAnswering, // the way is open, but the server gave no usable answer
};
Q_DECLARE_METATYPE(ConnectionState)

// What a failed request says of the connection; none when it says nothing new (the
// server answered, if only to refuse or with a fault of its own).
//
// Without a network (`networkUp` false) every failure without an answer is the
// network's. With one: no route, no name, no connection made in time, no secure channel
// (a captive portal's) or a proxy's failure is still the network's; a host that refused
// or closed the connection, a request sent and left unanswered, or a gateway that says
// the server is down or timed out (502, 503, 504) is the server's: a dropped link and a
// stalled server look alike once the connection is made, and a machine that still has
// its network points at the server.
std::optional<ConnectionState> connectionStateAfter(const HttpError &error, bool networkUp);

// Whether this machine has a way to `server`: its host is this machine, or a network
// interface other than the loopback one is up, running and has an address beyond its
// own link.
bool hasNetworkFor(const QUrl &server);

// What the requests take for the machine's network: hasNetworkFor(), unless a stand-in
// was set (tests take the network away with one; an empty one gives the machine's back).
using NetworkPresence = std::function<bool(const QUrl &server)>;
bool networkPresentFor(const QUrl &server);
void setNetworkPresence(NetworkPresence presence);
