/*
 * Walks the user through three introduction pages and then records that they were seen. build()
 * sets up the page view, a PageParts entry per page and the footer; rebuild() fills them with
 * texts, colours and the state of the forward button. _index is the state they share: it changes
 * only when the page view reports a new page, which then asks for a rebuild. Skipping and
 * finishing on the last page both end in _finishOnboarding(), which stores the flag before it
 * navigates.
 */
#include "uis/screens/auth/onboarding_carousel_screen.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/page_indicator.h"
#include "toolkit/page_view.h"
#include "uis/screens/auth/auth_screen_style.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An index, so there are lastPage + 1 pages, and onboardingPages() has to return that many entries
// in the same order, because rebuild() looks them up by the index of the page.
constexpr int lastPage = 2;

// One page of the introduction, made anew in the current language and look.
struct OnboardingPage
{
    QString icon;
    QString title;
    QString body;
    QColor accent;
};

QList<OnboardingPage> onboardingPages(const AppLocalizations &texts)
{
    return {
        { u"shield"_s, texts.t(u"onboarding_secure_payments_title"_s),
          texts.t(u"onboarding_secure_payments_body"_s), toneColor(Tone::accent) },
        { u"storefront"_s, texts.t(u"onboarding_vendor_choice_title"_s),
          texts.t(u"onboarding_vendor_choice_body"_s),
          pickColor(toneColor(Tone::accentLight), toneColor(Tone::accentDeep)) },
        { u"local_shipping"_s, texts.t(u"onboarding_fast_delivery_title"_s),
          texts.t(u"onboarding_fast_delivery_body"_s), toneColor(Tone::accentLight) },
    };
}

// The round tile behind a page's icon: the accent at 10 % opacity.
class AccentCircle : public QWidget
{
public:
    explicit AccentCircle(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // A square, so the ellipse drawn over the whole rectangle is a circle.
        setFixedSize(160, 160);
    }

    void setAccent(const QColor &accent)
    {
        _accent = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Only the brush is faint; the icon is a child label with its own colour and stays at full
        // strength.
        painter.setBrush(withOpacity(_accent, 0.10));
        painter.drawEllipse(rect());
    }

private:
    // Invalid until rebuild() calls setAccent() for the first time.
    QColor _accent;
};

} // namespace

OnboardingCarouselScreen::OnboardingCarouselScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"onboardingCarouselScreen"_s);
}

void OnboardingCarouselScreen::build()
{
    QVBoxLayout *column = authstyle::pageColumn(this);

    AppBar *appBar = authstyle::logoAppBar(this);
    _skip = new QPushButton;
    _skip->setObjectName(u"onboardingSkip"_s);
    _skip->setProperty("buttonStyle", u"text"_s);
    _skip->setCursor(Qt::PointingHandCursor);
    connect(_skip, &QPushButton::clicked, this, [this] { detach(_finishOnboarding()); });
    appBar->addTrailing(_skip);
    column->addWidget(appBar);

    _pages = new PageView(this);
    _pages->setObjectName(u"onboardingPages"_s);
    for (int i = 0; i <= lastPage; ++i) {
        auto *page = new QWidget;
        page->setObjectName(u"onboardingPage_%1"_s.arg(i));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(32, 32, 32, 32);
        layout->setSpacing(0);
        layout->addStretch(1);

        PageParts parts;
        auto *circle = new AccentCircle(page);
        auto *circleLayout = new QVBoxLayout(circle);
        circleLayout->setContentsMargins(0, 0, 0, 0);
        parts.icon = authstyle::iconLabel(u"onboardingIcon_%1"_s.arg(i), circle);
        circleLayout->addWidget(parts.icon, 0, Qt::AlignCenter);
        parts.circle = circle;
        layout->addWidget(circle, 0, Qt::AlignHCenter);
        layout->addSpacing(48);

        parts.title = authstyle::textLabel(u"onboardingTitle_%1"_s.arg(i), TextRole::headlineSmall,
                                           Qt::AlignCenter, page, QFont::Bold);
        layout->addWidget(parts.title);
        layout->addSpacing(16);
        parts.body
            = authstyle::textLabel(u"onboardingBody_%1"_s.arg(i), TextRole::bodyLarge, Qt::AlignCenter, page);
        layout->addWidget(parts.body);
        layout->addStretch(1);

        // Appended together with the page, so that entry i always describes page i of the view.
        _pageParts.append(parts);
        _pages->addPage(page);
    }
    // Swipes and the forward button both arrive here. The rebuild is needed because the indicator
    // and the button's icon depend on _index.
    connect(_pages, &PageView::currentChanged, this, [this](int index) {
        _index = index;
        markNeedsRebuild();
    });
    // The stretch gives the pages all the height that the bar and the footer leave.
    column->addWidget(_pages, 1);

    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(32, 32, 32, 32);
    _indicator = new PageIndicator(footer);
    _indicator->setObjectName(u"onboardingIndicator"_s);
    _indicator->setCount(lastPage + 1);
    row->addWidget(_indicator, 0, Qt::AlignVCenter);
    row->addStretch(1);
    _next = new QToolButton(footer);
    _next->setObjectName(u"onboardingNext"_s);
    _next->setFixedSize(56, 56);
    _next->setIconSize(QSize(24, 24));
    _next->setCursor(Qt::PointingHandCursor);
    connect(_next, &QToolButton::clicked, this, &OnboardingCarouselScreen::_onNext);
    row->addWidget(_next);
    column->addWidget(footer);
}

void OnboardingCarouselScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    _skip->setText(texts.t(u"skip"_s));
    _skip->setStyleSheet(u"QPushButton { color: %1; }"_s.arg(toneColor(Tone::muted).name()));

    // Made afresh each time because the entries hold finished texts and colours, not keys and
    // tones.
    const QList<OnboardingPage> pages = onboardingPages(texts);
    for (int i = 0; i < _pageParts.size(); ++i) {
        const PageParts &parts = _pageParts[i];
        const OnboardingPage &page = pages[i];
        // Holds because build() stores an AccentCircle in each entry's circle.
        static_cast<AccentCircle *>(parts.circle)->setAccent(page.accent);
        authstyle::setIcon(parts.icon, page.icon, page.accent, 80);
        parts.title->setText(page.title);
        authstyle::setTextTone(parts.title, Tone::text);
        parts.body->setText(page.body);
        authstyle::setTextTone(parts.body, Tone::muted);
    }

    _indicator->setCurrent(_index);
    // With lastPage at 2, pages 0 and 1 show the arrow and page 2 the check mark.
    const bool last = _index >= lastPage;
    // The primary button's ink: dark on gold, as every other main button.
    _next->setIcon(appicons::icon(last ? u"check"_s : u"arrow_forward"_s, toneColor(Tone::onAccent)));
    // An icon-only button: named by its tooltip for assistive technology.
    _next->setToolTip(texts.t(u"continue"_s));
    // The forward arrow points along the reading direction.
    if (!last && layoutDirection() == Qt::RightToLeft)
        _next->setIcon(QIcon(
            appicons::pixmap(u"arrow_forward"_s, toneColor(Tone::onAccent), 24, devicePixelRatioF(), true)));
    _next->setProperty("lastPage", last);
    // The radius of 28 is half the button's fixed size of 56, which makes it round; change both
    // together.
    _next->setStyleSheet(
        u"QToolButton { background: %1; border: none; border-radius: 28px; }"
        " QToolButton:hover { background: %2; } QToolButton:pressed { background: %3; }"_s.arg(
            toneColor(Tone::accent).name(), toneColor(Tone::accentLight).name(),
            toneColor(Tone::accentDeep).name()));
}

void OnboardingCarouselScreen::_onNext()
{
    if (_index >= lastPage) {
        detach(_finishOnboarding());
        return;
    }
    // _index is left alone here; it follows when the page view reports the change.
    _pages->animateToPage(_index + 1, 300);
}

QCoro::Task<> OnboardingCarouselScreen::_finishOnboarding()
{
    // Taken before the first suspension: the screen can be destroyed while the flag is being
    // stored, and the pointer then reads as null.
    QPointer self(this);
    // A failure to store the flag ends here, before any navigation: the introduction
    // stays and can be finished again.
    co_await read<AuthProvider>().markOnboardingSeen();
    // navigator() is called on this screen, so it must not be reached once the screen is gone.
    if (!self)
        co_return;
    // Takes off all pages above the first, not this one alone.
    navigator().popUntilFirst();
}
