/*
 * Registers channels whose real plugin stays in a separate library until the first call. That call
 * resolves the library's entry, keeps the plugin it makes and forwards to it; later calls forward
 * directly.
 */
#include "lazy_channel_plugin.h"

#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"

#include <QCoreApplication>

namespace {

// A plugin's library makes its plugin through this entry.
using MakePlugin = plugins::ChannelPlugin *(*)(QWidget *dialogParent);

// For "printing" this gives kestova_make_printing_plugin, which the library must export under
// exactly that name.
QByteArray makeEntryOf(const QString &channel)
{
    return "kestova_make_" + channel.toLatin1() + "_plugin";
}

void registerLazyChannel(engine::PluginRegistrar &registrar, const QString &channel,
                         const QString &unavailableCode)
{
    auto plugin = std::make_unique<LazyChannelPlugin>(
        channel, registrar.view(), LazyChannelPlugin::defaultLibrary(channel), unavailableCode);
    // Attaching comes first because the next line moves the pointer away.
    plugin->attach(registrar.messenger());
    registrar.addPlugin(std::move(plugin));
}

} // namespace

LazyChannelPlugin::LazyChannelPlugin(QString channel, QWidget *dialogParent, QString library,
                                     QString unavailableCode)
    : ChannelPlugin(std::move(channel))
    , _dialogParent(dialogParent)
    , _library(library)
    , _unavailableCode(std::move(unavailableCode))
{ }

// The plugin goes before its library is let go (QLibrary leaves it loaded anyway).
LazyChannelPlugin::~LazyChannelPlugin() = default;

QString LazyChannelPlugin::defaultLibrary(const QString &channel)
{
    // The name has no file suffix; QLibrary tries the platform's own.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lib/kestova_plugin_") + channel;
}

QCoro::Task<QVariant> LazyChannelPlugin::handle(QString method, QVariant arguments)
{
    if (!_plugin) {
        // The temporary name lives until resolve returns. On failure _plugin stays empty, so the
        // next call tries again.
        auto make = reinterpret_cast<MakePlugin>(_library.resolve(makeEntryOf(channel()).constData()));
        if (!make)
            throw engine::ChannelError(
                _unavailableCode,
                QStringLiteral("The %1 channel is not available: %2").arg(channel(), _library.errorString()));
        _plugin.reset(make(_dialogParent));
    }
    // Method and arguments are taken by value, so they outlive any suspension of the coroutine.
    co_return co_await _plugin->handle(std::move(method), std::move(arguments));
}

void registerLazyPrintingPlugin(engine::PluginRegistrar &registrar)
{
    registerLazyChannel(registrar, QStringLiteral("printing"), QStringLiteral("print_unavailable"));
}

void registerLazyGeolocationPlugin(engine::PluginRegistrar &registrar)
{
    registerLazyChannel(registrar, QStringLiteral("geolocation"), QStringLiteral("unavailable"));
}
