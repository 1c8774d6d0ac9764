#pragma once

#include "support/run_sync.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <chrono>

// What a QNetworkAccessManager request to the fake server gave.
struct ClientResponse
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QByteArray header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
};

inline QCoro::Task<ClientResponse> awaitReply(QNetworkReply *reply)
{
    co_await reply;
    ClientResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.error = reply->error();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    co_return response;
}

// Waits for the reply; a reply that takes more than 10 s fails the test by exception.
inline ClientResponse finish(QNetworkReply *reply)
{
    using namespace std::chrono_literals;
    return runSync(awaitReply(reply), 10s);
}
