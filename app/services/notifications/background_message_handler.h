#pragma once

#include "services/notifications/push_message.h"

// The entry for push messages that arrive while the application is in the background.
// It needs the platform's messaging options; where none are configured (every desktop
// platform) it returns at once and does nothing. Nothing in the application registers
// it: there is no push layer to register it with.
void firebaseMessagingBackgroundHandler(const PushMessage &message);
