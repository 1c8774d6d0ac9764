/*
 * Shows named label and value lines in one of two looks, and offers helpers that turn a JSON
 * snapshot into such lines and make a photo widget. setLines drops the blank lines, rebuilds the
 * rows only when the remaining names differ from those on screen, and then writes the texts into
 * them. The look is given at construction and decides spacing, row layout and object names.
 */
#include "uis/widgets/shipment/shipment_detail_lines.h"

#include "toolkit/network_image.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/config/app_config.h"
#include "utils/helpers/json_read.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The width of the label column in the byLabelColumn look, and of an icon with its gap
// in the valueAtEnd look (where a line without icon is indented by it).
constexpr int shipmentLabelColumnWidth = 140;
constexpr int shipmentIconIndent = 26;

} // namespace

ShipmentDetailLines::ShipmentDetailLines(Look look, QWidget *parent)
    : QWidget(parent)
    , _look(look)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look == Look::byLabelColumn ? appspacing::lg : appspacing::sm);
}

void ShipmentDetailLines::setLines(const QList<Line> &lines)
{
    // Pointers into the caller's list, valid for the length of this call. A value of spaces only
    // counts as blank and gets no row.
    QList<const Line *> shown;
    for (const Line &line : lines) {
        if (!line.value.trimmed().isEmpty())
            shown.append(&line);
    }
    // Names are compared in order: "a, b" after "a, b" keeps the rows, while "b, a" or "a" alone
    // rebuilds them. Kept rows also keep their icon, text role and tone, which are read only in
    // _makeRow.
    bool same = shown.size() == _rows.size();
    for (qsizetype i = 0; same && i < shown.size(); ++i)
        same = shown.at(i)->name == _rows.at(i).name;
    if (!same) {
        // Deleting the row widget deletes its labels too, so a pointer obtained from value() does
        // not survive a rebuild.
        for (const Row &row : std::as_const(_rows))
            delete row.row;
        _rows.clear();
        for (const Line *line : std::as_const(shown)) {
            _rows.append(_makeRow(*line));
            layout()->addWidget(_rows.last().row);
            _rows.last().row->show(); // at once, also when the lines are on screen already
        }
    }
    // Both lists have the same length here, whether the rows were kept or rebuilt, so one index
    // serves both.
    for (qsizetype i = 0; i < shown.size(); ++i)
        _fill(_rows.at(i), *shown.at(i));
}

// Gives null for a line that was left out as blank, and the first match when several lines share a
// name.
QLabel *ShipmentDetailLines::value(const QString &name) const
{
    for (const Row &row : _rows) {
        if (row.name == name)
            return row.value;
    }
    return nullptr;
}

ShipmentDetailLines::Row ShipmentDetailLines::_makeRow(const Line &line)
{
    Row made;
    made.name = line.name;
    made.row = new QWidget(this);
    auto *row = new QHBoxLayout(made.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::sm);
    // Here the labels are named "detailLabel_" and "detail_" plus the line's name; in the other
    // look the row takes the name itself and its labels add "Label" and "Value" to it.
    if (_look == Look::byLabelColumn) {
        row->addWidget(new ToneIcon(line.icon, Tone::accent, 18, made.row), 0, Qt::AlignTop);
        made.label
            = themedlabel::create(TextRole::bodyMedium, u"detailLabel_"_s + line.name, made.row, Tone::muted);
        made.label->setFixedWidth(shipmentLabelColumnWidth);
        row->addWidget(made.label, 0, Qt::AlignTop);
        made.value = themedlabel::create(TextRole::bodyMedium, u"detail_"_s + line.name, made.row, Tone::text,
                                         QFont::Bold);
        made.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(made.value, 1);
        return made;
    }
    made.row->setObjectName(line.name);
    if (line.icon.isEmpty())
        row->addSpacing(shipmentIconIndent);
    else
        row->addWidget(new ToneIcon(line.icon, Tone::accent, 18, made.row));
    made.label = themedlabel::create(TextRole::bodyMedium, line.name + u"Label"_s, made.row, Tone::muted);
    row->addWidget(made.label, 1);
    made.value = themedlabel::create(line.valueRole, line.name + u"Value"_s, made.row, line.valueTone);
    // The trailing edge is the right one in a left-to-right layout and the left one in a
    // right-to-left layout.
    made.value->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    row->addWidget(made.value, 1);
    return made;
}

void ShipmentDetailLines::_fill(const Row &row, const Line &line) const
{
    row.label->setText(_look == Look::byLabelColumn ? line.label + u": "_s : line.label);
    row.value->setText(line.value);
}

// Objects, arrays and null give an empty string, and setLines then leaves such a line out.
QString ShipmentDetailLines::snapshotValue(const QJsonValue &value)
{
    if (value.isString() || value.isBool() || value.isDouble())
        return JsonRead::textForm(value);
    return {};
}

// All lines get the same name, so two snapshots with equally many filled fields share their rows;
// _fill therefore writes the labels as well as the values. The order is that of QJsonObject,
// sorted by key.
QList<ShipmentDetailLines::Line> ShipmentDetailLines::snapshotLines(const QJsonObject &snapshot,
                                                                    const AppLocalizations &texts,
                                                                    const QString &name)
{
    QList<Line> lines;
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it)
        lines.append(
            { .name = name, .label = texts.addressFieldLabel(it.key()), .value = snapshotValue(it.value()) });
    return lines;
}

// The photo is returned without a parent, so the caller has to place it in a layout or take
// ownership. One look fixes the height at 180, the other keeps 16:9, so a width of 320 goes with a
// height of 180.
NetworkImage *ShipmentDetailLines::proofPhoto(const QString &path, Look look, const QString &name)
{
    auto *photo = new NetworkImage;
    photo->setObjectName(name);
    photo->setFit(NetworkImage::Fit::cover);
    if (look == Look::byLabelColumn) {
        photo->setFixedHeight(180);
        photo->setCornerRadius(18);
    } else {
        photo->setAspectRatio(16.0 / 9.0);
        photo->setCornerRadius(16);
    }
    photo->setUrl(AppConfig::resolveMediaUrl(path));
    return photo;
}
