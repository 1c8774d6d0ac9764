#pragma once

#include "plugins/common/channel_plugin.h"

#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace engine {
class PluginRegistrar;
}

// The "printing" channel without its weight at start: Qt Print Support pulls in the
// print server's client and its security libraries, so the printing plugin's library
// is loaded at the first call and every call is handed to it.
class LazyPrintingPlugin : public plugins::ChannelPlugin
{
    Q_OBJECT

public:
    // `library`: the printing plugin's library, without its platform prefix and suffix.
    LazyPrintingPlugin(QWidget *dialogParent, QString library);
    ~LazyPrintingPlugin() override;

    // The library beside the program's others (the lib folder next to it).
    static QString defaultLibrary();

    bool isLoaded() const { return _plugin != nullptr; }
    QCoro::Task<QVariant> handle(QString method, QVariant arguments) override;

private:
    QPointer<QWidget> _dialogParent;
    QLibrary _library;
    std::unique_ptr<plugins::ChannelPlugin> _plugin;
};

void registerLazyPrintingPlugin(engine::PluginRegistrar &registrar);
