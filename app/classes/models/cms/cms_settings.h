#pragma once

#include <QJsonObject>
#include <QString>

// The content the administrators edit for every customer: the home page's promotional
// banner and an optional announcement line. The default record shows nothing.
struct CmsSettings
{
    QString bannerTitle;
    QString bannerBody;
    QString bannerTag;
    QString announcement;
    bool isAnnouncementEnabled = false;

    // Texts take the text form of any value ("banner_tag": 5 gives "5"); the flag is
    // true only for the JSON literal true. Other keys are ignored.
    static CmsSettings fromJson(const QJsonObject &json);
    // All five keys, as the server and the device's copy hold them.
    QJsonObject toJson() const;

    bool operator==(const CmsSettings &) const = default;
};
