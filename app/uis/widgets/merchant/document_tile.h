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
//   ...rebuild(): _front->setDocument(texts, t(u"identity_card_front"_s), _picked.value(u"front"_s), note);
class DocumentTile : public TapRow
{
    Q_OBJECT

public:
    explicit DocumentTile(QWidget *parent = nullptr);

    // `file`: a local path, a server address or a bare name; none or empty shows the
    // "choose_image" text. `note`: a second line, none or empty for none.
    void setDocument(const QString &chooseText, const QString &label, const std::optional<QString> &file,
                     const std::optional<QString> &note = std::nullopt);

    // The name shown for a local path or a server address: its last segment, after the
    // last "/" or "\" (a web address without a path gives none).
    static std::optional<QString> fileNameOf(const QString &pathOrAddress);
};
