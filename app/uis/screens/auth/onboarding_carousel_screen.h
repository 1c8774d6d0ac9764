#pragma once

#include "toolkit/screen.h"

#include <QList>

class PageIndicator;
class PageView;
class QLabel;
class QPushButton;
class QToolButton;

// The short introduction after the language choice: three pages that the user swipes
// or steps through with the round forward button. "skip" on any page, or the button on
// the last page, records on the device that the introduction was seen and returns to
// the first page of the navigator.
// Parts: "onboardingSkip", "onboardingPages" (the page view), "onboardingIndicator",
// "onboardingNext", and per page "onboardingTitle_<n>", "onboardingBody_<n>".
class OnboardingCarouselScreen : public Screen
{
    Q_OBJECT

public:
    explicit OnboardingCarouselScreen(QWidget *parent = nullptr);

    // The page shown.
    int currentIndex() const { return _index; }

protected:
    void build() override;
    void rebuild() override;

private:
    struct PageParts
    {
        QWidget *circle = nullptr;
        QLabel *icon = nullptr;
        QLabel *title = nullptr;
        QLabel *body = nullptr;
    };

    void _onNext();
    QCoro::Task<> _finishOnboarding();

    PageView *_pages = nullptr;
    QList<PageParts> _pageParts;
    PageIndicator *_indicator = nullptr;
    QToolButton *_next = nullptr;
    QPushButton *_skip = nullptr;
    int _index = 0;
};
