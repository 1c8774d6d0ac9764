#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

// A row of tabs with an accent underline under the current one and, beside a label,
// an optional badge (a count). Tabs share the width; each button is named "tab_" +
// its index.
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

Q_SIGNALS:
    // The user chose a tab.
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *_layout = nullptr;
    QList<QAbstractButton *> _buttons;
    int _current = -1;
};
