/*
 * Builds the head of a filterable list and passes the user's filter choice on as a signal. The
 * owner supplies texts, segments and the current value through the setters, and decides through
 * setNothingShown whether the empty message appears. The header itself filters nothing. Labels of
 * the last segments made are remembered, so refreshing with unchanged texts leaves the control's
 * segments in place.
 */
#include "uis/widgets/admin/filtered_list_header.h"

#include "toolkit/segmented_control.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QLabel *headerLine(QWidget *parent, const QString &name, TextRole role, Tone tone)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setWordWrap(true);
    return label;
}

} // namespace

FilteredListHeader::FilteredListHeader(const Options &options, QWidget *parent)
    : QWidget(parent)
{
    auto *headerColumn = new QVBoxLayout(this);
    headerColumn->setContentsMargins(0, 0, 0, appspacing::md);
    headerColumn->setSpacing(appspacing::md);
    auto *headerContent = new QWidget;
    auto *headerLines = new QVBoxLayout(headerContent);
    headerLines->setContentsMargins(0, 0, 0, 0);
    headerLines->setSpacing(appspacing::sm);
    _title = headerLine(headerContent, options.prefix + u"Title"_s, TextRole::titleLarge, Tone::text);
    _count = headerLine(headerContent, options.prefix + u"Count"_s, TextRole::bodyMedium, Tone::muted);
    _filters = new SegmentedControl(headerContent);
    _filters->setObjectName(options.prefix + u"Filter"_s);
    // The control's value is optional: without a selection no signal goes out, so listeners always
    // receive an actual value.
    connect(_filters, &SegmentedControl::selectionChanged, this, [this] {
        if (const std::optional<QString> value = _filters->value())
            Q_EMIT filterChosen(*value);
    });
    headerLines->addWidget(_title);
    headerLines->addWidget(_count);
    headerLines->addWidget(_filters);
    headerColumn->addWidget(new AppCard(headerContent, this));
    _filterEmpty
        = new EmptyState({}, {}, appicons::icon(options.emptyIcon, toneColor(Tone::accent)), nullptr, this);
    _filterEmpty->setObjectName(options.prefix + u"FilterEmpty"_s);
    // Translation keys are handed over rather than finished texts, which is why no translations
    // are needed in the constructor.
    _filterEmpty->setTitleKey(options.emptyTitleKey);
    _filterEmpty->setMessageKey(options.emptyMessageKey);
    headerColumn->addWidget(_filterEmpty);
}

void FilteredListHeader::setTexts(const QString &title, const QString &count)
{
    _title->setText(title);
    _count->setText(count);
}

void FilteredListHeader::setFilters(std::span<const Filter> filters, const AppLocalizations &texts,
                                    const QString &value)
{
    QList<SegmentedControl::Segment> segments;
    // Each pair holds the value first and the label's key second. Both are read without a length,
    // so they must be zero-terminated.
    for (const auto &[filter, key] : filters)
        segments.append({ QString::fromUtf16(filter), texts.t(QString::fromUtf16(key)) });
    QStringList labels;
    for (const SegmentedControl::Segment &segment : segments)
        labels.append(segment.label);
    // A change of language alters the labels and so rebuilds the segments. The remembered list
    // starts empty, so the first call with filters builds them.
    if (labels != _segmentLabels) {
        _filters->setSegments(segments);
        _segmentLabels = labels;
    }
    // Set after the segments, so that the value can refer to one just made, and on every call,
    // even when the segments were kept.
    _filters->setValue(value);
}

void FilteredListHeader::setNothingShown(bool nothing)
{
    _filterEmpty->setVisible(nothing);
}
