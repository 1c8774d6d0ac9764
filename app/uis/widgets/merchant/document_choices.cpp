/*
 * Holds one picked local path per kind and shows it on that kind's tile. A click starts _pick,
 * which stores the path in _files and emits changed(). The tiles change their text only when the
 * owner then calls show(), which reads _files again through picked().
 */
#include "uis/widgets/merchant/document_choices.h"

#include "toolkit/device_actions.h"
#include "uis/widgets/merchant/document_tile.h"
#include "utils/helpers/detach.h"
#include "utils/localization/app_localizations.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DocumentChoices::DocumentChoices(QWidget *screen, QVBoxLayout *fields, const QString &namePrefix,
                                 QStringList kinds)
    : QObject(screen)
    , _screen(screen)
    , _kinds(std::move(kinds))
{
    QWidget *form = fields->parentWidget();
    for (const QString &kind : std::as_const(_kinds)) {
        auto *tile = new DocumentTile(form);
        tile->setObjectName(namePrefix + kind);
        connect(tile, &TapRow::clicked, this, [this, kind] { detach(_pick(kind)); });
        _tiles.insert(kind, tile);
        fields->addWidget(tile);
    }
}

std::optional<QString> DocumentChoices::picked(const QString &kind) const
{
    const auto found = _files.constFind(kind);
    if (found == _files.cend())
        return std::nullopt;
    return *found;
}

void DocumentChoices::show(const AppLocalizations &texts, const KindText &labelKey,
                           const KindText &onRecord) const
{
    const QString choose = texts.t(u"choose_image"_s);
    for (const QString &kind : _kinds) {
        const std::optional<QString> chosen = picked(kind);
        std::optional<QString> shown
            = chosen ? std::optional(DocumentTile::localName(*chosen)) : std::nullopt;
        std::optional<QString> note;
        // The record is asked only when a callback is set and nothing was picked for this kind, so
        // the note about keeping the file never stands beside a new choice.
        const QString recorded = onRecord && !chosen ? onRecord(kind) : QString();
        if (!recorded.isEmpty()) {
            shown = DocumentTile::addressName(recorded);
            note = texts.t(u"current_file_will_be_kept"_s);
        }
        _tiles.value(kind)->setDocument(choose, texts.t(labelKey(kind)), shown, note);
    }
}

QCoro::Task<> DocumentChoices::_pick(QString kind)
{
    // This object may be deleted while the picker is open, so the guard is tested after co_await,
    // before _files is touched.
    QPointer self(this);
    const std::optional<QString> path
        = co_await DeviceActions::pickImage(_screen, 88, DeviceActions::SizeLimit::fiveMegabytes());
    if (!self || !path)
        co_return;
    _files.insert(kind, *path);
    emit changed();
}
