#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class Navigator;

// A page's title bar: a back button (only when the page can go back, that is when it
// is not the navigator's first page), the title taking the free width, then the
// actions. The back button points to the start edge in either direction.
// Parts: "appBar", "appBarBack", "appBarTitle".
class AppBar : public QWidget
{
    Q_OBJECT

public:
    explicit AppBar(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // Shown where the back button would stand, in its place (a logo, a menu button).
    void setLeading(QWidget *leading);
    // Added after the title, in order.
    void addTrailing(QWidget *widget);
    // What the back button does; by default it pops the navigator.
    void setOnBack(std::function<void()> onBack);
    QToolButton *backButton() const { return _back; }

protected:
    bool event(QEvent *event) override;

private:
    void _updateBack();
    void _goBack();

    QHBoxLayout *_layout = nullptr;
    QToolButton *_back = nullptr;
    QLabel *_title = nullptr;
    QWidget *_leading = nullptr;
    std::function<void()> _onBack;
    QPointer<Navigator> _navigator;
};
