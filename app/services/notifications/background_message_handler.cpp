#include "services/notifications/background_message_handler.h"

#include "services/notifications/default_firebase_options.h"

void firebaseMessagingBackgroundHandler(const PushMessage & /*message*/)
{
    try {
        DefaultFirebaseOptions::currentPlatform();
    } catch (const UnsupportedPlatformError &) {
        return;
    }
    // With options configured, the push layer would be started here before the message
    // is handled; no platform of this program has them.
}
