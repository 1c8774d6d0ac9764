#pragma once

#include <QString>
#include <stdexcept>

// The settings a push platform needs to reach the application's messaging project.
struct FirebaseOptions
{
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
};

// Raised when no options exist for the platform the program runs on.
class UnsupportedPlatformError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The messaging options per platform. None are configured for the desktop platforms,
// so push messaging stays off there.
class DefaultFirebaseOptions
{
public:
    DefaultFirebaseOptions() = delete;

    // The options of the running platform; throws UnsupportedPlatformError, whose text
    // names the platform, where none are configured (on Windows and every other desktop).
    static FirebaseOptions currentPlatform();
};
