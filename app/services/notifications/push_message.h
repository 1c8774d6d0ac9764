#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One push message as the push layer hands it over: its id, the visible notification
// (when it has one) and the data pairs it carries.
struct PushMessage
{
    QString messageId;
    QString title;
    QString body;
    QVariantMap data;
};

Q_DECLARE_METATYPE(PushMessage)
