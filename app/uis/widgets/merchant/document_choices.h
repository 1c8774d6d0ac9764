#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppLocalizations;
class DocumentTile;
class QVBoxLayout;
class QWidget;

// The documents and pictures a store form asks for (identity card, licence, logo), one
// DocumentTile each, named `namePrefix` + kind and added to `fields` in the order of
// `kinds`. A click on a tile picks a picture (re-encoded as JPEG, at most 5 MB; a larger
// one is refused with a message in `screen`'s message bar) and keeps it for that kind; a
// cancelled pick keeps the earlier choice. changed() asks the screen to show the choice.
//
//   _documents = new DocumentChoices(this, fields, u"merchantKycDoc_"_s, { u"front"_s, u"back"_s });
//   connect(_documents, &DocumentChoices::changed, this, &Screen::markNeedsRebuild);
//   ...rebuild(): _documents->show(texts, labelKey, onRecord);
class DocumentChoices : public QObject
{
    Q_OBJECT

public:
    using KindText = std::function<QString(const QString &kind)>;

    DocumentChoices(QWidget *screen, QVBoxLayout *fields, const QString &namePrefix, QStringList kinds);

    // The local path picked for `kind`; none before a pick.
    std::optional<QString> picked(const QString &kind) const;
    DocumentTile *tile(const QString &kind) const { return _tiles.value(kind); }

    // Every tile: the text of `labelKey(kind)`, then the picked file's name; without one,
    // the name of the file on record (`onRecord(kind)`, an address) with a note that it
    // is kept; without either, "choose image".
    void show(const AppLocalizations &texts, const KindText &labelKey, const KindText &onRecord = {}) const;

signals:
    void changed();

private:
    QCoro::Task<> _pick(QString kind);

    QPointer<QWidget> _screen;
    QStringList _kinds;
    QHash<QString, DocumentTile *> _tiles;
    QHash<QString, QString> _files;
};
