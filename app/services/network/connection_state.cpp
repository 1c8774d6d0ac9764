/*
 * Judges what a failed request says of the connection, and whether the machine has a network
 * towards a server. The two halves meet in the caller, which passes the answer of
 * networkPresentFor() to connectionStateAfter(). That answer comes from a replaceable function
 * shared by the whole process, or from a scan of the network interfaces while none is set.
 */
#include "services/network/connection_state.h"

#include "services/network/http_error.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {

NetworkPresence &presenceStandIn()
{
    static NetworkPresence standIn;
    return standIn;
}

} // namespace

std::optional<ConnectionState> connectionStateAfter(const HttpError &error, bool networkUp)
{
    // Comes before the switch, which would put some of these failures down to the server.
    if (!networkUp && error.isConnectivityFailure())
        return ConnectionState::offline;
    switch (error.kind()) {
    case HttpError::Kind::connectionError:
    case HttpError::Kind::connectionTimeout:
        return ConnectionState::offline;
    case HttpError::Kind::connectionRefused:
    case HttpError::Kind::sendTimeout:
    case HttpError::Kind::receiveTimeout:
        return ConnectionState::serverNotAnswering;
    case HttpError::Kind::badResponse: {
        // A missing status becomes 0 and so gives none, as a 500 does; a 503 means the server is
        // not answering.
        const int status = error.statusCode().value_or(0);
        if (status == 502 || status == 503 || status == 504)
            return ConnectionState::serverNotAnswering;
        return std::nullopt;
    }
    case HttpError::Kind::answerTooLarge:
        return std::nullopt;
    case HttpError::Kind::cancelled:
    case HttpError::Kind::unknown:
        break;
    }
    // Anything else that brought no answer is taken for a connection that failed.
    return error.response() ? std::nullopt : std::optional(ConnectionState::offline);
}

bool hasNetworkFor(const QUrl &server)
{
    const QString host = server.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
        return true;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            // A link-local address (169.254.x.x, fe80::) reaches no further than its own link, so
            // it does not count.
            if (!entry.ip().isLoopback() && !entry.ip().isLinkLocal())
                return true;
        }
    }
    return false;
}

bool networkPresentFor(const QUrl &server)
{
    const NetworkPresence &standIn = presenceStandIn();
    return standIn ? standIn(server) : hasNetworkFor(server);
}

void setNetworkPresence(NetworkPresence presence)
{
    presenceStandIn() = std::move(presence);
}
