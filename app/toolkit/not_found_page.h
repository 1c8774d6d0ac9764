#pragma once

#include <QWidget>

class AppBar;
class QLabel;
class QPushButton;

// What the navigator shows for a route it cannot make: an unknown name or an
// argument the route refuses. Its texts follow the application's language. "Go Home"
// ("notFoundGoHome") returns to the navigator's first page.
class NotFoundPage : public QWidget
{
    Q_OBJECT

public:
    explicit NotFoundPage(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _applyTexts();

    AppBar *_appBar = nullptr;
    QLabel *_title = nullptr;
    QLabel *_message = nullptr;
    QPushButton *_home = nullptr;
};
