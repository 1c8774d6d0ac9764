/*
 * Refuses each request for messaging options by throwing an error whose text carries a platform
 * name chosen at compile time, so callers must catch it.
 */
#include "services/notifications/default_firebase_options.h"

#include <QtGlobal>

namespace {

const char *platformName()
{
#if defined(Q_OS_WIN)
    return "Windows";
#elif defined(Q_OS_MACOS)
    return "macOS";
#elif defined(Q_OS_LINUX)
    return "Linux";
#else
    return "this platform";
#endif
}

} // namespace

FirebaseOptions DefaultFirebaseOptions::currentPlatform()
{
    throw UnsupportedPlatformError(std::string("Push messaging options have not been configured for ")
                                   + platformName() + ".");
}
