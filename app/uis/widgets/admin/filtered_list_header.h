#pragma once

#include <QStringList>
#include <QWidget>
#include <span>
#include <utility>

class AppLocalizations;
class EmptyState;
class QLabel;
class SegmentedControl;

// The head of an administration list that a segmented filter narrows: a card with the
// list's title, its count and the filter, then the message shown when the filter leaves
// nothing. Parts: prefix + "Title", "Count", "Filter" (segments "segment_<filter>"),
// "FilterEmpty".
class FilteredListHeader : public QWidget
{
    Q_OBJECT

public:
    // A filter's value and the translation key of its label.
    using Filter = std::pair<const char16_t *, const char16_t *>;

    struct Options
    {
        QString prefix;
        QString emptyIcon; // a name of the icon font
        QString emptyTitleKey;
        QString emptyMessageKey;
    };

    explicit FilteredListHeader(const Options &options, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &count);
    // The segments are made again only when their texts change: a focused segment keeps
    // its focus.
    void setFilters(std::span<const Filter> filters, const AppLocalizations &texts, const QString &value);
    void setNothingShown(bool nothing);

Q_SIGNALS:
    void filterChosen(const QString &value);

private:
    QLabel *_title = nullptr;
    QLabel *_count = nullptr;
    SegmentedControl *_filters = nullptr;
    EmptyState *_filterEmpty = nullptr;
    QStringList _segmentLabels;
};
