#include "firebase_core_plugin.h"

// No Firebase project is configured for the desktop, so push messaging stays
// inert: the registration serves no channel.
void KestovaFirebaseCorePluginRegister(KestovaRegistrarRef /*registrar*/) { }
