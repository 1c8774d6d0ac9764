/*
 * Shows report lines in a pool of reusable rows that grows when needed and never shrinks. setLines
 * first asks _visibilityChanges whether anything will appear or disappear, then fills the rows and
 * hides the surplus. The two must use the same conditions for what is shown, or the list would be
 * refilled in sight when it should not be.
 */
#include "uis/widgets/admin/report_line_list.h"

#include "toolkit/boxes.h"
#include "toolkit/pill.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

ReportLineList::ReportLineList(const QString &name, bool showEmpty, int rowsAhead, QWidget *parent)
    : QWidget(parent)
    , _showEmpty(showEmpty)
{
    // Set before any row is made, because _addRow builds the rows' names from the object name.
    setObjectName(name);
    _layout = boxes::column(this, appspacing::sm);
    _empty = themedlabel::create(TextRole::bodyMedium, name + u"Empty"_s, this, Tone::muted);
    _layout->addWidget(_empty);
    // A count of zero or less makes no rows ahead.
    while (_rows.size() < rowsAhead)
        _addRow()->hide();
}

void ReportLineList::setLines(const QList<ReportLine> &lines, const AppLocalizations &texts)
{
    // Every row, subtitle, count or value shown or hidden on a page in sight lays the
    // whole page out again at once. When any will be, the list is filled out of sight
    // and shown again: the page is then laid out once.
    const bool refillInSight = isVisible() && _visibilityChanges(lines);
    if (refillInSight)
        hide();
    // With 3 rows and 5 lines this adds Row3 and Row4; a later call with 2 lines keeps all five
    // and hides the last three.
    while (_rows.size() < lines.size())
        _addRow();
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        Row &row = _rows[i];
        const bool shown = i < lines.size();
        row.widget->setVisible(shown);
        // A surplus row keeps its old texts while hidden; they are overwritten before it is shown
        // again.
        if (!shown)
            continue;
        const ReportLine &line = lines.at(i);
        row.title->setText(line.title);
        row.subtitle->setText(line.subtitle);
        row.subtitle->setVisible(!line.subtitle.isEmpty());
        row.pill->setText(line.pill);
        row.pill->setVisible(!line.pill.isEmpty());
        row.value->setText(line.value);
        row.value->setVisible(!line.value.isEmpty());
        themedlabel::setTone(row.value, line.valueTone);
    }
    _empty->setText(texts.t(u"empty_state"_s));
    _empty->setVisible(_showEmpty && lines.isEmpty());
    if (refillInSight)
        show();
}

int ReportLineList::lineCount() const
{
    // isHidden reports the row's own state, so the count holds even while the page around the list
    // is not visible.
    return int(std::count_if(_rows.begin(), _rows.end(), [](const Row &r) { return !r.widget->isHidden(); }));
}

bool ReportLineList::_visibilityChanges(const QList<ReportLine> &lines) const
{
    // Missing rows always mean a change. The second test compares the empty label's present state
    // with the one setLines will give it.
    if (_rows.size() < lines.size() || _empty->isHidden() != !(_showEmpty && lines.isEmpty()))
        return true;
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        const Row &row = _rows.at(i);
        const bool shown = i < lines.size();
        // Hidden while it should be shown, or the reverse: equal values here mean a mismatch.
        if (row.widget->isHidden() == shown)
            return true;
        if (!shown)
            continue;
        const ReportLine &line = lines.at(i);
        if (row.subtitle->isHidden() != line.subtitle.isEmpty() || row.pill->isHidden() != line.pill.isEmpty()
            || row.value->isHidden() != line.value.isEmpty())
            return true;
    }
    return false;
}

QWidget *ReportLineList::_addRow()
{
    // The number is the row count before appending, so names start at Row0 and match the index in
    // _rows.
    const QString prefix = objectName() + u"Row"_s + QString::number(_rows.size());
    auto *widget = new QWidget(this);
    widget->setObjectName(prefix);
    QHBoxLayout *row = boxes::row(widget, appspacing::sm);
    QVBoxLayout *texts = boxes::column(2);
    QLabel *title = themedlabel::create(TextRole::bodyMedium, prefix + u"Title"_s, widget, Tone::text);
    QLabel *subtitle = themedlabel::create(TextRole::bodySmall, prefix + u"Subtitle"_s, widget, Tone::muted);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    auto *pill = new Pill({}, widget);
    pill->setObjectName(prefix + u"Count"_s);
    row->addWidget(pill, 0, Qt::AlignVCenter);
    QLabel *value
        = themedlabel::create(TextRole::titleSmall, prefix + u"Value"_s, widget, Tone::text, QFont::Bold);
    value->setWordWrap(false);
    row->addWidget(value, 0, Qt::AlignVCenter);
    _layout->addWidget(widget);
    _rows.append({ widget, title, subtitle, pill, value });
    return widget;
}
