#pragma once

#include "toolkit/screen.h"

#include <QString>

class TapRow;

// Where a picture comes from: "take_photo" (the camera) or "pick_from_library" (the
// device's pictures). Given to a BottomSheet, it closes with "camera" or "gallery";
// dismissing the sheet gives none. Its parts are named after `namePrefix`:
// prefix + "Sheet", prefix + "Camera", prefix + "Gallery".
//
//   const std::optional<QString> source = co_await BottomSheet::present<QString>(
//       this, new ImageSourceSheet(u"aiChatImageSource"_s), options);
class ImageSourceSheet : public Screen
{
    Q_OBJECT

public:
    explicit ImageSourceSheet(QString namePrefix, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QString _prefix;
    TapRow *_camera = nullptr;
    TapRow *_gallery = nullptr;
};
