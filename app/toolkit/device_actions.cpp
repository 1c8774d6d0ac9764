/*
 * Picks images and files, copies text and dials numbers on behalf of a widget, telling the user
 * the outcome in that widget's message bar. Both pick calls run through one coroutine, which finds
 * the picker in the widget's ProviderScope, waits for it and hands back a path or nothing.
 * Dialling tries the platform's launcher first and falls back to the clipboard. The widget may be
 * destroyed while a coroutine is suspended, so the coroutines hold it in a QPointer and test it
 * again after waiting.
 */
#include "toolkit/device_actions.h"

#include "services/network/error_text.h"
#include "services/platform/file_pick_error.h"
#include "services/platform/file_picker.h"
#include "services/platform/url_launcher.h"
#include "toolkit/message_bar.h"
#include "toolkit/provider_scope.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/localization/app_localizations.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

enum class PickKind { image, file };

QString text(const QWidget *context, const char *key)
{
    return AppLocalizations::of(context).t(QString::fromLatin1(key));
}

void showError(const QWidget *context, const QString &message)
{
    MessageBar::of(context).showMessage(message, { .error = true });
}

// The picker of either kind; the context is checked after every wait.
QCoro::Task<std::optional<QString>> pick(QPointer<QWidget> context, PickKind kind, int quality,
                                         QString filter, std::optional<DeviceActions::SizeLimit> limit)
{
    if (!context)
        co_return std::nullopt;
    // The picker receives only the byte count; the message key stays here for the handler below.
    // Without a limit this is empty.
    const std::optional<qint64> maxBytes = limit ? std::optional<qint64>(limit->bytes) : std::nullopt;
    try {
        FilePicker &picker = ProviderScope::of(context).read<FilePicker>();
        // One co_await per statement: see "Coroutines and g++ 12" in app/README.md.
        std::optional<QString> path;
        if (kind == PickKind::image)
            path = co_await picker.pickImage(quality, maxBytes);
        else
            path = co_await picker.pickFile(filter, maxBytes);
        // A path picked for a widget that has since gone is dropped, so the caller gets the same
        // empty result as for a cancelled pick.
        if (!context)
            co_return std::nullopt;
        co_return path;
    } catch (const FilePickError &) {
        if (context)
            showError(context, AppLocalizations::of(context).t(limit->messageKey));
    } catch (const std::exception &error) {
        // A standard exception from the provider lookup or from the picker ends here as a message,
        // so the caller sees only an empty result.
        if (context)
            showError(context, errorText(error));
    }
    co_return std::nullopt;
}

} // namespace

DeviceActions::SizeLimit DeviceActions::SizeLimit::fiveMegabytes()
{
    return { FilePicker::fiveMegabytes, u"image_too_large_5mb"_s };
}

QCoro::Task<std::optional<QString>> DeviceActions::pickImage(QWidget *context, int quality,
                                                             std::optional<SizeLimit> limit)
{
    return pick(QPointer<QWidget>(context), PickKind::image, quality, QString(), std::move(limit));
}

QCoro::Task<std::optional<QString>> DeviceActions::pickFile(QWidget *context, QString filter,
                                                            std::optional<SizeLimit> limit)
{
    // The 0 is a filler: pick() passes the quality on for images only.
    return pick(QPointer<QWidget>(context), PickKind::file, 0, std::move(filter), std::move(limit));
}

void DeviceActions::copyToClipboard(QWidget *context, const QString &copied, int durationMs)
{
    QGuiApplication::clipboard()->setText(copied);
    // The copy is already done here, so a null context costs only the message.
    if (context)
        MessageBar::of(context).showMessage(text(context, "copied_to_clipboard"),
                                            { .durationMs = durationMs });
}

QCoro::Task<bool> DeviceActions::dialOrCopy(QWidget *context, QString number)
{
    // Taken before the first wait, because the raw pointer would dangle if the widget were deleted
    // during the launch.
    QPointer<QWidget> guard(context);
    const QString trimmed = number.trimmed();
    bool dialled = false;
    if (const std::optional<QUrl> address = UrlLauncher::telAddress(trimmed); address && guard) {
        try {
            const UrlLauncher &launcher = ProviderScope::of(guard).read<UrlLauncher>();
            dialled = co_await launcher.launch(*address);
        } catch (const std::exception &) {
            // No dialler: the number is copied instead.
        }
    }
    // Reached undialled when the number gave no address, the launch threw or it returned false. A
    // number of spaces only trims to nothing and leaves the clipboard as it was.
    if (!dialled && guard && !trimmed.isEmpty()) {
        QGuiApplication::clipboard()->setText(trimmed);
        MessageBar::of(guard).showMessage(
            bidicontrols::labelled(text(guard, "copied_to_clipboard"), trimmed));
    }
    co_return dialled;
}
