#pragma once

#include "toolkit/message_bar.h"
#include "uis/screens/customer/customer_fixture.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

// Support tickets as the server sends them, and the customer's application with pictures
// to pick.
namespace supporttest {

using namespace Qt::StringLiterals;
using customertest::merged;
using testsupport::Reply;

inline const QString ticketsPath = u"support/tickets/"_s;

inline QString ticketPath(const QString &id)
{
    return ticketsPath + id + u'/';
}

inline QJsonObject ticketMessage(const QString &sender, const QString &text, bool mine,
                                 const QString &attachment = {})
{
    return QJsonObject { { "sender_name", sender },
                         { "message", text },
                         { "attachment", attachment },
                         { "is_mine", mine },
                         { "created_at", "2026-03-05T09:07:00Z" } };
}

// An open ticket of medium priority, linked to no order, with one message of the customer.
inline QJsonObject ticket(const QString &id, const QJsonObject &extra = {})
{
    return merged(
        QJsonObject { { "id", id },
                      { "subject", "Subject " + id },
                      { "status", "open" },
                      { "priority", "medium" },
                      { "related_order_id", QJsonValue::Null },
                      { "created_at", "2026-03-04T18:30:00Z" },
                      { "message_count", 1 },
                      { "messages", QJsonArray { ticketMessage(u"Zainab Ali"_s, u"Hello "_s + id, true) } } },
        extra);
}

struct SupportApp : customertest::CustomerApp
{
    QTemporaryDir folder;

    using CustomerApp::CustomerApp;

    QString message() { return MessageBar::of(harness.window()).text(); }
    bool messageShowing() { return MessageBar::of(harness.window()).isShowing(); }

    // A small picture on disk, to be picked.
    QString picture(const QString &name)
    {
        const QString path = folder.filePath(name);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return path;
    }

    // A file the picker cannot decode, one byte over 5 MB: refused by its size.
    QString oversizedPicture(const QString &name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(5 * 1024 * 1024 + 1, 'x'));
        return path;
    }

    void queuePick(const QString &path) { harness.channels().fileSelector.queuePath(path); }
};

} // namespace supporttest
