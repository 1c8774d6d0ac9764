// The application's entry, called by the engine: shows the root view.

#include "./app.h"
#include "engine/app_entry.h"
#include "engine/engine.h"
#include "engine/view.h"

#include <type_traits>

// Reads no arguments and initialises nothing else: the root view makes every service.
extern "C" Q_DECL_EXPORT QWidget *kestova_app_main(engine::Engine *engine, const QStringList * /*arguments*/)
{
    return new MarketplaceApp(MarketplaceApp::defaultSetup(engine->messenger()));
}

static_assert(std::is_same_v<decltype(&kestova_app_main), KestovaAppEntry>,
              "the entry must match the signature the engine calls");
