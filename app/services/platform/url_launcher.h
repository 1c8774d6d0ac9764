#pragma once

#include <QCoroTask>
#include <QUrl>
#include <optional>

namespace engine {
class Messenger;
}

// Opens addresses in the system's own applications (the default browser, the phone
// dialler) through the platform's "url_launcher" channel. Only http and https
// addresses with a host and tel addresses of digits with at most one leading "+" are
// ever handed over; anything else is refused here, before the platform is asked.
class UrlLauncher
{
public:
    explicit UrlLauncher(engine::Messenger &messenger);

    static bool isAllowed(const QUrl &url);

    // The tel address of a phone number as people write it: Arabic-Indic and Eastern
    // Arabic-Indic digits count as ASCII, blanks, dashes, dots and brackets between
    // them are dropped, one "+" may lead. Anything else (letters, "*", "#", ",", a "+"
    // further on) or fewer than 3 or more than 15 digits gives none.
    //   UrlLauncher::telAddress(u"+964 770-123-4567"_s)  ->  tel:+9647701234567
    static std::optional<QUrl> telAddress(const QString &number);

    // Whether the system has an application for the address. Throws ChannelError.
    QCoro::Task<bool> canLaunch(QUrl url) const;
    // Opens the address outside the application; true when it was opened.
    QCoro::Task<bool> launch(QUrl url) const;

private:
    engine::Messenger *_messenger;
};
