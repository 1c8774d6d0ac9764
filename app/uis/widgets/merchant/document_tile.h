#pragma once

#include "uis/widgets/common/tap_row.h"

#include <optional>

// A document or picture of a store form (identity card, licence, logo): an upload icon,
// the label, and under it the chosen file's name (only the name, never its folders) or
// "choose_image" when none is chosen, with an optional note on a second line (the file
// already on record is kept). The whole row is a button that picks the file.
//
//   _front = new DocumentTile(this);
//   connect(_front, &TapRow::clicked, this, [this] { detach(_pick(u"front"_s)); });
//   ...rebuild(): _front->setDocument(t(u"choose_image"_s), t(u"identity_card_front"_s), DocumentTile::localName(path));
class DocumentTile : public TapRow
{
    Q_OBJECT

public:
    explicit DocumentTile(QWidget *parent = nullptr);

    // `fileName`: what is chosen (see localName, addressName), shown isolated in its own
    // direction; none shows `chooseText`.
    // `note`: a second line, none or empty for none.
    void setDocument(const QString &chooseText, const QString &label, const std::optional<QString> &fileName,
                     const std::optional<QString> &note = std::nullopt);

    // The name of a picked local file: the part after the last "/" or "\".
    static QString localName(const QString &path);

    // The name of a file on the server: the last segment of its address's path
    // (decoded), or, for an address without a path, the part after its last "/"; none
    // for an empty text.
    static std::optional<QString> addressName(const QString &address);
};
