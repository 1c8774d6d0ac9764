#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// What a screen asks of the computer around it, with the message the user should see,
// in the language of the screen: pick a picture or a file, copy a text, dial a number.
// Each takes the widget it acts for (a screen, a sheet's content), finds the platform
// services in its ProviderScope and shows its messages in that window's message bar;
// none of them throws, and none shows anything once that widget is gone.
//
//   const auto photo = co_await DeviceActions::pickImage(this, 80,
//   DeviceActions::SizeLimit::fiveMegabytes()); if (!self || !photo)                 // closed, cancelled or
//   refused (the user was told)
//       co_return;
//   _attachment = *photo;
//
//   DeviceActions::copyToClipboard(this, shipment.trackingCode);   // "Copied to clipboard!"
//   detach(DeviceActions::dialOrCopy(this, merchant.supportPhone));
class DeviceActions
{
public:
    DeviceActions() = delete;

    // The most a picked file may weigh, with the translation key of the message that
    // refuses a larger one.
    struct SizeLimit
    {
        qint64 bytes = 0;
        QString messageKey;

        // 5 MiB, "image_too_large_5mb" ("Image is too large (max 5MB)").
        static SizeLimit fiveMegabytes();
    };

    // A picture from the computer, re-encoded as JPEG at `quality` (see FilePicker). None
    // when cancelled; none with a red message when it is larger than `limit` or the
    // picker fails.
    static QCoro::Task<std::optional<QString>> pickImage(QWidget *context, int quality,
                                                         std::optional<SizeLimit> limit = std::nullopt);
    // Any file the `filter` lets through ("PDF (*.pdf)"; empty for all), as above.
    static QCoro::Task<std::optional<QString>> pickFile(QWidget *context, QString filter,
                                                        std::optional<SizeLimit> limit = std::nullopt);

    // Puts `text` on the clipboard and says "copied_to_clipboard" for `durationMs`.
    static void copyToClipboard(QWidget *context, const QString &text, int durationMs = 4000);

    // Opens the phone dialler for `number` (see UrlLauncher::telAddress). When the number
    // cannot be dialled (not a phone number, no dialler, the platform refused), copies it
    // instead and says "copied_to_clipboard: <number>". True when the dialler opened.
    static QCoro::Task<bool> dialOrCopy(QWidget *context, QString number);
};
