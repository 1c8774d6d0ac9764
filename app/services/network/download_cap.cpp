/*
 * Aborts replies that declare or hold more bytes than a limit. watch() ties two signals of a reply
 * to _check(), which finds the reply through sender(). The refusal is marked on the reply itself,
 * so one cap can watch several.
 */
#include "services/network/download_cap.h"

#include <QMetaMethod>
#include <QNetworkReply>

namespace {

constexpr char refusedProperty[] = "downloadCapRefused";

} // namespace

DownloadCap::DownloadCap(qint64 most, QObject *parent)
    : QObject(parent)
    , _most(most)
{ }

void DownloadCap::watch(QNetworkReply *reply)
{
    // The length the head declares, then what has arrived, each time a piece arrives.
    static const QMetaMethod declared = QMetaMethod::fromSignal(&QNetworkReply::metaDataChanged);
    static const QMetaMethod arrived = QMetaMethod::fromSignal(&QNetworkReply::readyRead);
    static const QMetaMethod check = staticMetaObject.method(staticMetaObject.indexOfSlot("_check()"));
    connect(reply, declared, this, check);
    connect(reply, arrived, this, check);
}

bool DownloadCap::refused(const QNetworkReply *reply)
{
    return reply->property(refusedProperty).toBool();
}

void DownloadCap::_check()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || refused(reply))
        return;
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // With a limit of 100, exactly 100 bytes pass and a declared 101 is refused.
    if (reply->bytesAvailable() <= _most && !(known && length > _most))
        return;
    // Marked before the abort, which emits finished() at once: its handlers can already ask
    // refused().
    reply->setProperty(refusedProperty, true);
    reply->abort();
}
