/*
 * Sorts an address into picture, outside document or neither, and opens it accordingly. The
 * picture test runs first, since a picture's address would also pass the test for opening outside.
 * An address that passes neither ends the coroutine with nothing shown.
 */
#include "uis/widgets/common/document_link.h"

#include "services/platform/url_launcher.h"
#include "uis/widgets/common/image_preview_dialog.h"

#include <QWidget>

namespace documentlink {

bool isPicture(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // fileName() leaves out the query, so /a/Scan.PNG?v=2 is tested as scan.png and counts as a
    // picture.
    const QString name = url.fileName().toLower();
    for (const char *extension : { ".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp" }) {
        if (name.endsWith(QLatin1String(extension)))
            return true;
    }
    return false;
}

bool opensOutside(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The launcher and the address are taken by value, so the coroutine's frame holds them while it is
// suspended.
QCoro::Task<> open(QWidget *context, std::function<UrlLauncher &()> launcher, QString address)
{
    // Strict parsing makes a malformed address invalid, which both tests reject.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (isPicture(url)) {
        co_await imagepreviewdialog::show(context, url.toString(QUrl::FullyEncoded));
        co_return;
    }
    if (!opensOutside(url))
        co_return;
    try {
        co_await launcher().launch(url);
    } catch (...) {
        // A document the system cannot open shows nothing.
    }
}

} // namespace documentlink
