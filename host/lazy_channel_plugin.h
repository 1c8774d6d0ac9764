#pragma once

#include "plugins/common/channel_plugin.h"

#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace engine {
class PluginRegistrar;
}

// A channel whose plugin library is loaded at its first call, not at start: the channels
// the first screens never use (printing pulls in Qt Print Support, the print server's
// client and its security libraries; the position source Qt Positioning). Every call is
// handed to the plugin the library makes through its entry, kestova_make_<channel>_plugin.
class LazyChannelPlugin : public plugins::ChannelPlugin
{
    Q_OBJECT

public:
    // `library`: the plugin's library, without its platform prefix and suffix.
    // `unavailableCode`: the error a call gets when the library cannot be loaded.
    LazyChannelPlugin(QString channel, QWidget *dialogParent, QString library, QString unavailableCode);
    ~LazyChannelPlugin() override;

    // The channel's library beside the program's others (the lib folder next to it).
    static QString defaultLibrary(const QString &channel);

    bool isLoaded() const { return _plugin != nullptr; }
    QCoro::Task<QVariant> handle(QString method, QVariant arguments) override;

private:
    QPointer<QWidget> _dialogParent;
    QLibrary _library;
    QString _unavailableCode;
    std::unique_ptr<plugins::ChannelPlugin> _plugin;
};

void registerLazyPrintingPlugin(engine::PluginRegistrar &registrar);
void registerLazyGeolocationPlugin(engine::PluginRegistrar &registrar);
