#pragma once

#include <QWidget>

// The logo that stands where a back button would, at the start of the app bar of the
// pages that have no way back (sign-in, introduction, profile completion): 70 logical
// pixels wide, the logo fitted inside 12 pixels of space.
//
//   appBar->setLeading(new AppBarLogo);
class AppBarLogo : public QWidget
{
    Q_OBJECT

public:
    explicit AppBarLogo(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
