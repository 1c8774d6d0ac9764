#pragma once

#include <QWidget>

// A blank page in the window's colours: what the application shows until its
// root view is built.
class EmptyPage : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyPage(QWidget *parent = nullptr);
};
