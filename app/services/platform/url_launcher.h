#pragma once

#include <QCoroTask>
#include <QUrl>

namespace engine {
class Messenger;
}

// Opens addresses in the system's own applications (the default browser, the phone
// dialler) through the platform's "url_launcher" channel. Only http, https and tel
// addresses are ever handed over; any other scheme is refused here, before the
// platform is asked.
class UrlLauncher
{
public:
    explicit UrlLauncher(engine::Messenger &messenger);

    static bool isAllowed(const QUrl &url);

    // Whether the system has an application for the address. Throws ChannelError.
    QCoro::Task<bool> canLaunch(QUrl url) const;
    // Opens the address outside the application; true when it was opened.
    QCoro::Task<bool> launch(QUrl url) const;

private:
    engine::Messenger *_messenger;
};
