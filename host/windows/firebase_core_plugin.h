#pragma once

#include "platform/kestova_engine.h"

// The Firebase core plugin's registration entry, part of the program itself.
void KestovaFirebaseCorePluginRegister(KestovaRegistrarRef registrar);
