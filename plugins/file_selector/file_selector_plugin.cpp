/*
 * Answers the pick methods with a file path. handle() turns the method name into a name filter,
 * then awaits either the injected chooser or chooseWithDialog(), which opens a QFileDialog and
 * suspends until a Completion fires. A cancel travels back as an empty optional and leaves
 * handle() as an invalid QVariant.
 */
#include "file_selector_plugin.h"

#include "engine/plugin_registrar.h"

#include <QFileDialog>

namespace plugins {

FileSelectorPlugin::FileSelectorPlugin(QWidget *dialogParent, Chooser chooser)
    : ChannelPlugin(QStringLiteral("file_selector"))
    , _dialogParent(dialogParent)
    , _chooser(std::move(chooser))
{ }

QCoro::Task<std::optional<QString>> FileSelectorPlugin::chooseWithDialog(QPointer<QWidget> parent,
                                                                         QString filter)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("fileSelectorDialog"));
    // The dialog must outlive its closing, since the cleanup after the wait deletes it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(filter);

    Completion done;
    std::optional<QString> chosen;
    // The lambda writes to locals of this suspended coroutine; with `done` as the context object,
    // the connection ends when they do.
    QObject::connect(dialog, &QFileDialog::finished, &done, [&chosen, &done, dialog](int result) {
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().constFirst();
        done.complete();
    });
    // A dialog that ends with its parent gives no answer: that is a cancel.
    QObject::connect(dialog, &QObject::destroyed, &done, [&done] { done.complete(); });
    // Becomes null if the parent deletes the dialog during the wait, which keeps the cleanup from
    // touching a dead object.
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    co_await done.wait();
    if (guard)
        guard->deleteLater();
    co_return chosen;
}

QCoro::Task<QVariant> FileSelectorPlugin::handle(QString method, QVariant arguments)
{
    QString filter;
    if (method == QLatin1String("pickImage")) {
        filter = imageFilter;
    } else if (method == QLatin1String("pickVideo")) {
        filter = videoFilter;
    } else if (method == QLatin1String("pickFile")) {
        // Trimmed, so a filter of blanks counts as missing and gives "All files (*)".
        filter = optionalString(argumentMap(arguments), QStringLiteral("filter")).trimmed();
        if (filter.isEmpty())
            filter = anyFileFilter;
    } else {
        throw unknownMethod(method);
    }

    std::optional<QString> path;
    if (_chooser)
        path = co_await _chooser(filter);
    else
        path = co_await chooseWithDialog(_dialogParent, filter);
    co_return path ? QVariant(*path) : QVariant();
}

} // namespace plugins

void registerFileSelectorPlugin(engine::PluginRegistrar &registrar)
{
    auto plugin = std::make_unique<plugins::FileSelectorPlugin>(registrar.view());
    plugin->attach(registrar.messenger());
    registrar.addPlugin(std::move(plugin));
}
