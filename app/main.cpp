// The application's entry, called by the engine: shows the root view.

#include "./app.h"
#include "engine/app_entry.h"
#include "engine/engine.h"
#include "engine/view.h"

#include <type_traits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Reads no arguments and sets nothing up but the heap's policy: the root view makes every
// service.
extern "C" Q_DECL_EXPORT QWidget *kestova_app_main(engine::Engine *engine, const QStringList * /*arguments*/)
{
#if defined(__GLIBC__)
    // Every block of 128 KiB or more (a picture being decoded or scaled, an answer's
    // bytes, a document) is mapped on its own and handed back to the system when freed.
    // Left to itself, the C library raises that threshold to the largest block freed so
    // far, and from then on keeps such blocks in the heaps, among records that stay, where
    // their pages are never given back. Setting it stops the C library from moving it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    return new MarketplaceApp(MarketplaceApp::defaultSetup(engine->messenger()));
}

static_assert(std::is_same_v<decltype(&kestova_app_main), KestovaAppEntry>,
              "the entry must match the signature the engine calls");
