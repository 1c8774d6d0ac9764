#include "utils/helpers/detach.h"

#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "services/network/http_error.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(detachLog, "kestova.detach")

namespace {

// The text a screen would show for request failures (never a header, a token or a
// body); the exception's own text for the rest, which carry no secrets either.
QString logText(const std::exception &error)
{
    if (dynamic_cast<const ApiException *>(&error) || dynamic_cast<const HttpError *>(&error))
        return errorText(error);
    return QString::fromUtf8(error.what());
}

QCoro::Task<> runDetached(QCoro::Task<> task, const char *what)
{
    const char *name = what ? what : "background work";
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCWarning(detachLog).noquote() << name << "failed:" << logText(error);
    } catch (...) {
        qCWarning(detachLog).noquote() << name << "failed";
    }
}

} // namespace

void detach(QCoro::Task<> task, const char *what)
{
    runDetached(std::move(task), what);
}
