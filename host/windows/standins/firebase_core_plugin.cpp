// Stand-in for the Firebase core plugin inside the program: reports its
// registration like the stand-in plugin libraries do.

#include "firebase_core_plugin.h"

#include "standin_report.h"

void KestovaFirebaseCorePluginRegister(KestovaRegistrarRef registrar)
{
    KestovaStandinReportRegistration("firebase_core", registrar);
}
