#pragma once

#include <QWidget>

// What the navigator shows for a route it cannot make: an unknown name or an
// argument the route refuses. Its texts are fixed English. "Go Home"
// ("notFoundGoHome") returns to the navigator's first page.
class NotFoundPage : public QWidget
{
    Q_OBJECT

public:
    explicit NotFoundPage(QWidget *parent = nullptr);
};
