#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class RadioGroup;
class TapWidget;

// A row of tabs with an accent underline under the current one and, beside a label,
// an optional badge (a count). Tabs share the width; a scrollable bar (five tabs and
// more on a narrow page) gives each tab its natural width instead and scrolls sideways,
// with the wheel, and by itself to the tab chosen or reached with Tab. Each tab is a
// tap widget read out as a page tab, named "tab_" + its index. The bar is one Tab stop
// (the current tab); the arrows choose the next or previous tab (RadioGroup).
//
//   auto *tabs = new TabBar(this);
//   tabs->setScrollable(true);
//   tabs->setTabs({ t(u"shipments"_s), t(u"drivers"_s), ... });
//   connect(tabs, &TabBar::currentChanged, this, [this](int index) { _pages->setCurrentIndex(index); });
class TabBar : public QWidget
{
    Q_OBJECT

public:
    explicit TabBar(QWidget *parent = nullptr);

    void setTabs(const QStringList &labels);
    int count() const { return int(_buttons.size()); }
    void setCurrentIndex(int index);
    int currentIndex() const { return _current; }
    // An empty text removes the badge.
    void setBadge(int index, const QString &text);
    QString badge(int index) const;
    // The text a count shows as: "" for 0 (no badge), the number up to 99, else "99+".
    static QString badgeText(int count);

    void setScrollable(bool scrollable);
    bool isScrollable() const { return _scrollable; }
    TapWidget *tab(int index) const;

Q_SIGNALS:
    // The user chose a tab.
    void currentChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applySizing();
    void _ensureCurrentVisible();

    QScrollArea *_scroll = nullptr;
    QWidget *_strip = nullptr;
    QHBoxLayout *_layout = nullptr;
    QList<TapWidget *> _buttons;
    RadioGroup *_group = nullptr;
    int _current = -1;
    bool _scrollable = false;
};
