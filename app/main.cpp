// The application's entry, called by the engine.

#include "engine/app_entry.h"
#include "uis/screens/shared/empty_page.h"

#include <type_traits>

// Until the root view exists, the application is an empty page: it reads no
// arguments (the application does not use them) and calls no platform service.
extern "C" Q_DECL_EXPORT QWidget *kestova_app_main(engine::Engine * /*engine*/,
                                                   const QStringList * /*arguments*/)
{
    return new EmptyPage;
}

static_assert(std::is_same_v<decltype(&kestova_app_main), KestovaAppEntry>,
              "the entry must match the signature the engine calls");
