#pragma once

#include "toolkit/design_tokens.h"
#include "uis/theme/app_theme.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QWidget>

class AppLocalizations;
class NetworkImage;
class QLabel;

// The facts of one shipment as lines of an icon, a label and a value, read once for
// both shipment sheets (the administrator's and the driver's). A line whose value is
// blank is left out. Two looks:
// - byLabelColumn (the driver's sheet): the label and ": " in a column of 140 pixels,
//   the value bold beside it and selectable; rows are named "detail_<name>", labels
//   "detailLabel_<name>".
// - valueAtEnd (the administrator's sheet): the muted label takes the free width, the
//   value sits at the row's end; a line without an icon is indented as if it had one;
//   rows are named "<name>", labels "<name>Label", values "<name>Value".
// setLines() again with the same names only changes the texts, so a sheet may fill its
// lines on every rebuild.
class ShipmentDetailLines : public QWidget
{
    Q_OBJECT

public:
    enum class Look { byLabelColumn, valueAtEnd };
    Q_ENUM(Look)

    struct Line
    {
        QString name;
        QString icon; // none: an indent
        QString label;
        QString value;
        // The value's style in the valueAtEnd look (a total stands out).
        TextRole valueRole = TextRole::titleSmall;
        Tone valueTone = Tone::text;
    };

    explicit ShipmentDetailLines(Look look, QWidget *parent = nullptr);

    void setLines(const QList<Line> &lines);
    // The value shown on the line `name`, none when it is left out.
    QLabel *value(const QString &name) const;

    // One entry of a captured address as text: a text as sent, a number in full (an
    // integer without a fraction, a fraction in its shortest exact form), a yes/no as
    // "true"/"false"; a null, a list or an object read as empty.
    static QString snapshotValue(const QJsonValue &value);
    // One line without icon per entry of the captured address, in the object's order,
    // labelled by the field's name in the interface's language, all named `name`.
    static QList<Line> snapshotLines(const QJsonObject &snapshot, const AppLocalizations &texts,
                                     const QString &name);
    // The proof photo sent with the delivery, cropped to fill: full width at a fixed
    // height in the byLabelColumn look, 16:9 in the valueAtEnd look.
    static NetworkImage *proofPhoto(const QString &path, Look look, const QString &name);

private:
    struct Row
    {
        QString name;
        QWidget *row = nullptr;
        QLabel *label = nullptr;
        QLabel *value = nullptr;
    };

    Row _makeRow(const Line &line);
    void _fill(const Row &row, const Line &line) const;

    Look _look;
    QList<Row> _rows;
};
