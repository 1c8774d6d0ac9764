#pragma once

#include <QObject>

class QNetworkReply;

// Stops the downloads of an object's replies that grow past a size, for replies read once
// they have finished: a reply is aborted as soon as it declares more than `most` bytes or
// holds more. An answer that arrived whole at once may finish before the cap hears of it:
// a reply the cap refused is a failure whatever its error says (refused()).
//
// The cap is connected to each reply by its slot's index, not by a function object. The
// function object of a connection that a reply makes would be freed by whichever thread
// last drops the reply's connections, which may be Qt's HTTP thread as it lets go of its
// side of the request, under a lock of Qt's own: correct, but out of the thread
// sanitizer's sight in the test builds, where it reads as a race.
class DownloadCap : public QObject
{
    Q_OBJECT

public:
    explicit DownloadCap(qint64 most, QObject *parent = nullptr);

    // Watches `reply` until it ends.
    void watch(QNetworkReply *reply);

    // Whether a cap aborted `reply`.
    static bool refused(const QNetworkReply *reply);

private Q_SLOTS:
    void _check();

private:
    qint64 _most;
};
