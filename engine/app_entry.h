#pragma once

#include <QStringList>

class QWidget;

namespace engine {
class Engine;
}

// The application library exports this function (by default under the name
// below). The engine calls it once, after the host has registered its plugins,
// and places the widget it returns in the engine's view, which then owns it.
// `arguments` is valid during the call only. A null result means that the
// application could not start.
extern "C" {
typedef QWidget *(*KestovaAppEntry)(engine::Engine *engine, const QStringList *arguments);
}

namespace engine {
inline constexpr char defaultEntrypoint[] = "kestova_app_main";
} // namespace engine
