#pragma once

#include "toolkit/design_tokens.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppLocalizations;
class Pill;
class QLabel;
class QVBoxLayout;

// One line of a report or list: a title (with an optional subtitle under it), an
// optional count on a gold pill, and a value at the end in a tone.
struct ReportLine
{
    QString title;
    QString subtitle = {};
    QString pill = {};
    QString value = {};
    Tone valueTone = Tone::text;
};

// A column of report lines whose rows are kept and refilled, so a rebuild makes no widgets
// unless the list grew. With no lines it shows "Nothing to show yet" when asked to.
// `rowsAhead` rows (the most the list usually shows) are made hidden with the list, so
// they are ready with the page before its data arrive.
// Parts: `name` + "Empty", and per row `name` + "Row<i>" with "Title", "Subtitle",
// "Count", "Value".
class ReportLineList : public QWidget
{
public:
    ReportLineList(const QString &name, bool showEmpty, int rowsAhead, QWidget *parent = nullptr);

    void setLines(const QList<ReportLine> &lines, const AppLocalizations &texts);

    // The rows shown.
    int lineCount() const;

private:
    struct Row
    {
        QWidget *widget;
        QLabel *title;
        QLabel *subtitle;
        Pill *pill;
        QLabel *value;
    };

    // Whether filling `lines` shows or hides any part.
    bool _visibilityChanges(const QList<ReportLine> &lines) const;
    QWidget *_addRow();

    QVBoxLayout *_layout = nullptr;
    QLabel *_empty = nullptr;
    QList<Row> _rows;
    bool _showEmpty = true;
};
