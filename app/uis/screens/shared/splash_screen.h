#pragma once

#include "toolkit/screen.h"

class QLabel;

// The start-up page while the stored session is being restored: the logo, the
// product's name and tagline and a turning progress indicator over a gold gradient.
// It has no timer and no action; the root router replaces it when the restore ends.
class SplashScreen : public Screen
{
    Q_OBJECT

public:
    explicit SplashScreen(QWidget *parent = nullptr);

    // The gradient's second colour, chosen from the look in force at the last build.
    QColor gradientEnd() const { return _gradientEnd; }

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *_name = nullptr;
    QLabel *_tagline = nullptr;
    QColor _gradientEnd;
};
