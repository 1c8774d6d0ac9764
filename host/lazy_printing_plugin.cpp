/*
 * Serves the "printing" channel by passing calls on to a plugin made from a separate library.
 * Registration creates only the forwarding object, attaches it to the messenger and hands it to
 * the registrar; the first handled call makes the real plugin, which later calls reuse.
 */
#include "lazy_printing_plugin.h"

#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"

#include <QCoreApplication>

namespace {

// The printing plugin's library makes its plugin through this entry.
using MakePlugin = plugins::ChannelPlugin *(*)(QWidget *dialogParent);
constexpr char makeEntry[] = "kestova_make_printing_plugin";

} // namespace

LazyPrintingPlugin::LazyPrintingPlugin(QWidget *dialogParent, QString library)
    : ChannelPlugin(QStringLiteral("printing"))
    , _dialogParent(dialogParent)
    , _library(library)
{ }

// The plugin goes before its library is let go (QLibrary leaves it loaded anyway).
LazyPrintingPlugin::~LazyPrintingPlugin() = default;

QString LazyPrintingPlugin::defaultLibrary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lib/kestova_plugin_printing");
}

QCoro::Task<QVariant> LazyPrintingPlugin::handle(QString method, QVariant arguments)
{
    if (!_plugin) {
        // resolve() loads the library if needed and gives null when the library or the entry is
        // missing. _plugin then stays empty, so the next call tries again.
        auto make = reinterpret_cast<MakePlugin>(_library.resolve(makeEntry));
        if (!make)
            throw engine::ChannelError(
                QStringLiteral("print_unavailable"),
                QStringLiteral("Printing is not available: %1").arg(_library.errorString()));
        _plugin.reset(make(_dialogParent));
    }
    co_return co_await _plugin->handle(std::move(method), std::move(arguments));
}

void registerLazyPrintingPlugin(engine::PluginRegistrar &registrar)
{
    auto plugin
        = std::make_unique<LazyPrintingPlugin>(registrar.view(), LazyPrintingPlugin::defaultLibrary());
    // Attached before the move below, which leaves `plugin` empty.
    plugin->attach(registrar.messenger());
    registrar.addPlugin(std::move(plugin));
}
