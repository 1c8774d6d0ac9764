#pragma once

#include "plugins/common/channel_plugin.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// "file_selector": lets the user pick one local image, video or file of a type.
// Answers the file's path, or none when the user cancels.
class FileSelectorPlugin : public ChannelPlugin
{
    Q_OBJECT

public:
    // Shows the choice to the user and gives the chosen path, none when cancelled.
    // `filter` is a name filter such as "PDF (*.pdf)".
    using Chooser = std::function<QCoro::Task<std::optional<QString>>(QString filter)>;

    static inline const QString imageFilter
        = QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.gif *.bmp)");
    static inline const QString videoFilter = QStringLiteral("Videos (*.mp4 *.mov *.m4v *.avi *.mkv *.webm)");
    static inline const QString anyFileFilter = QStringLiteral("All files (*)");

    explicit FileSelectorPlugin(QWidget *dialogParent, Chooser chooser = {});

    // The system's file dialog, opened without a nested event loop; ends as
    // cancelled when the dialog goes away unanswered.
    static QCoro::Task<std::optional<QString>> chooseWithDialog(QPointer<QWidget> parent, QString filter);

    QCoro::Task<QVariant> handle(QString method, QVariant arguments) override;

private:
    QPointer<QWidget> _dialogParent;
    Chooser _chooser;
};

} // namespace plugins

void registerFileSelectorPlugin(engine::PluginRegistrar &registrar);
