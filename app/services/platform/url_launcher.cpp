/*
 * Normalises phone numbers into tel addresses and passes accepted addresses to the platform over a
 * channel. telAddress() and isAllowed() share the same number test, so the two agree on what can
 * be dialled. canLaunch() and launch() each run isAllowed() themselves, so neither depends on the
 * other being called first.
 */
#include "services/platform/url_launcher.h"

#include "engine/method_channel.h"

#include <QRegularExpression>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

const QString channelName = u"url_launcher"_s;

// What a tel address may hold after "tel:".
bool isDialableNumber(const QString &number)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(u"\\+?[0-9]{3,15}"_s));
    return form.match(number).hasMatch();
}

} // namespace

UrlLauncher::UrlLauncher(engine::Messenger &messenger)
    : _messenger(&messenger)
{ }

bool UrlLauncher::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    // The number of a tel address is its path: "tel:+9647701234567" is tested as "+9647701234567".
    return scheme == u"tel" && isDialableNumber(url.path());
}

std::optional<QUrl> UrlLauncher::telAddress(const QString &number)
{
    QString dialable;
    const QString trimmed = number.trimmed();
    dialable.reserve(trimmed.size());
    for (const QChar character : trimmed) {
        const char16_t code = character.unicode();
        // Both digit blocks run in order from zero, so the offset gives the ASCII digit: U+0667 is
        // 7 past U+0660 and becomes "7".
        if (code >= 0x0660 && code <= 0x0669)
            dialable.append(QChar(u'0' + (code - 0x0660)));
        else if (code >= 0x06F0 && code <= 0x06F9)
            dialable.append(QChar(u'0' + (code - 0x06F0)));
        else if (character.isSpace() || code == u'-' || code == u'.' || code == u'(' || code == u')')
            continue;
        else
            dialable.append(character);
    }
    // The loop copies unexpected characters through unchanged, so this test rejects the whole
    // number instead of yielding a shortened one.
    if (!isDialableNumber(dialable))
        return std::nullopt;
    return QUrl(u"tel:"_s + dialable);
}

QCoro::Task<bool> UrlLauncher::canLaunch(QUrl url) const
{
    if (!isAllowed(url))
        co_return false;
    const QVariantMap arguments { { u"url"_s, url.toString(QUrl::FullyEncoded) } };
    const engine::MethodChannel channel(*_messenger, channelName);
    const QVariant answer = co_await channel.invokeMethod(u"canLaunch"_s, arguments);
    co_return answer.toBool();
}

QCoro::Task<bool> UrlLauncher::launch(QUrl url) const
{
    if (!isAllowed(url))
        co_return false;
    const QVariantMap arguments { { u"url"_s, url.toString(QUrl::FullyEncoded) } };
    const engine::MethodChannel channel(*_messenger, channelName);
    const QVariant answer = co_await channel.invokeMethod(u"launch"_s, arguments);
    co_return answer.toBool();
}
