#include "utils/helpers/detach.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(detachLog, "kestova.detach")

namespace {

QCoro::Task<> runDetached(QCoro::Task<> task, const char *what)
{
    const char *name = what ? what : "background work";
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        // The request failures' own texts are what a screen would show: never a
        // header, a token or a body.
        qCWarning(detachLog).noquote() << name << "failed:" << QString::fromUtf8(error.what());
    } catch (...) {
        qCWarning(detachLog).noquote() << name << "failed";
    }
}

} // namespace

void detach(QCoro::Task<> task, const char *what)
{
    runDetached(std::move(task), what);
}
