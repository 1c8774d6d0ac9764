/*
 * Walks through the three-page introduction by skipping, by stepping forward and by moving the
 * page view itself, and checks that each way ends the same. Tests start on a fresh device with the
 * introduction pushed above the language choice, so the navigation depth is 2 until it finishes.
 * Finishing has to store the seen flag, update the auth provider, take the page off and put the
 * welcome screen at the root; one shared helper checks all of that.
 */
#include "providers/auth_provider.h"
#include "services/storage/memory_key_value_store.h"
#include "support/test_registry.h"
#include "support_app/transitions_on.h"
#include "toolkit/page_indicator.h"
#include "toolkit/page_view.h"
#include "uis/screens/auth/auth_screens_fixture.h"
#include "uis/screens/auth/onboarding_carousel_screen.h"
#include "uis/screens/auth/welcome_screen.h"
#include "utils/constants/storage_keys.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace onboardingcarouselscreentest {

using namespace Qt::StringLiterals;
using namespace authtests;
using namespace testsupport;

namespace {

// The most opaque colour of a label's pixmap: the colour an icon is drawn in.
QColor iconColor(QLabel *label)
{
    // Edge pixels of an icon are partly transparent, and their colour can be rounded, so the most
    // opaque pixel is taken; among equals the first one found stays. Its alpha is then set to 255
    // to compare equal to the opaque expected colours. An empty pixmap leaves the colour invalid,
    // which matches none of them.
    const QImage image = label->pixmap().toImage();
    QColor best;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (!best.isValid() || pixel.alpha() > best.alpha())
                best = pixel;
        }
    }
    best.setAlpha(255);
    return best;
}

} // namespace

class OnboardingCarouselScreenTest : public QObject
{
    Q_OBJECT

private:
    // A fresh device with the introduction pushed above the language choice.
    static OnboardingCarouselScreen *open(AppHarness &h)
    {
        h.start();
        auto *screen = new OnboardingCarouselScreen;
        h.navigator().push(screen);
        h.settle();
        return screen;
    }

    static bool isLastPageIcon(QWidget *screen)
    {
        // The button carries the state as a dynamic property. A property that was never set also
        // reads as false, so only a true result proves that the screen sets it.
        return testsupport::findChild<QToolButton>(screen, u"onboardingNext"_s)
            ->property("lastPage")
            .toBool();
    }

    static void verifyFinished(AppHarness &h)
    {
        // The depth is awaited but the flag is read straight after, so it must be written by the
        // time the page is gone. The welcome screen gets a wait of its own, as the root may be
        // replaced later.
        QVERIFY(waitUntil([&] { return h.navigator().depth() == 1; }));
        QCOMPARE(h.preferences().value(storagekeys::hasSeenOnboarding).toBool(), true);
        QVERIFY(h.read<AuthProvider>().hasSeenOnboarding());
        QVERIFY(waitUntil([&] { return qobject_cast<WelcomeScreen *>(h.rootContent()) != nullptr; }));
    }

private slots:
    void skipOnTheFirstPageEndsAtOnce()
    {
        AppHarness h;
        auto *screen = open(h);
        QCOMPARE(screen->currentIndex(), 0);
        QVERIFY(!h.preferences().contains(storagekeys::hasSeenOnboarding));
        // A back button that is absent and one that exists but is hidden both pass.
        QVERIFY(!h.navigator().currentPage()->findChild<QWidget *>(u"appBarBack"_s)
                || !h.navigator().currentPage()->findChild<QWidget *>(u"appBarBack"_s)->isVisibleTo(screen));

        click(screen, u"onboardingSkip"_s);
        verifyFinished(h);
    }

    void forwardButtonStepsThroughThePagesThenFinishes()
    {
        // Declared before the harness and alive to the end of the test, so page changes really
        // slide. Without the slides, the check for a running animation would have nothing to
        // catch.
        const testsupport::TransitionsOn slides;
        AppHarness h;
        auto *screen = open(h);
        auto *pages = testsupport::findChild<PageView>(screen, u"onboardingPages"_s);
        auto *indicator = testsupport::findChild<PageIndicator>(screen, u"onboardingIndicator"_s);
        QVERIFY(!isLastPageIcon(screen));

        // Pages count from 0, so two presses lead from 0 to 1 and from 1 to 2, where the icon
        // changes. The third press, after the loop, finishes. Each slide is waited out before the
        // next press.
        for (int page = 1; page <= 2; ++page) {
            click(screen, u"onboardingNext"_s);
            // The page slides over rather than jumping.
            QVERIFY(pages->isAnimating());
            QVERIFY(waitUntil([&] { return !pages->isAnimating(); }));
            h.settle();
            QCOMPARE(screen->currentIndex(), page);
            QCOMPARE(indicator->current(), page);
            QCOMPARE(isLastPageIcon(screen), page == 2);
            QCOMPARE(h.navigator().depth(), 2);
        }
        QVERIFY(!h.preferences().contains(storagekeys::hasSeenOnboarding));

        click(screen, u"onboardingNext"_s);
        verifyFinished(h);
    }

    void swipingToTheLastPageMakesTheNextPressFinish()
    {
        AppHarness h;
        auto *screen = open(h);
        // Moves the page view directly, as a swipe would, without the forward button. The screen
        // must therefore take its position from the view; counting presses would leave it on page
        // 0, and the next press would step instead of finishing.
        testsupport::findChild<PageView>(screen, u"onboardingPages"_s)->setCurrentIndex(2);
        h.settle();
        QCOMPARE(screen->currentIndex(), 2);
        QVERIFY(isLastPageIcon(screen));

        click(screen, u"onboardingNext"_s);
        verifyFinished(h);
    }

    void secondPageAccentFollowsTheTheme()
    {
        AppHarness h;
        auto *screen = open(h);
        auto *icon = testsupport::findChild<QLabel>(screen, u"onboardingIcon_1"_s);
        // The harness starts in the dark look, so the dark accent is read first. The same label is
        // read again after the switch, so its pixmap must be redrawn in place.
        QCOMPARE(iconColor(icon), QColor(0xE8C870));
        setDark(h, false);
        QCOMPARE(iconColor(icon), QColor(0x8B6320));
        // The other pages keep their accents in either look.
        QCOMPARE(iconColor(testsupport::findChild<QLabel>(screen, u"onboardingIcon_0"_s)), QColor(0xC9A84C));
        QCOMPARE(iconColor(testsupport::findChild<QLabel>(screen, u"onboardingIcon_2"_s)), QColor(0xE8C870));
    }

    void screenshots()
    {
        AppHarness h;
        auto *screen = open(h);
        // The introduction stays on its first page for all the grabs, so the title of page 0 is
        // the one compared with the text of each language.
        grabAllLooks(h, u"onboarding"_s, [&](const QString &language, bool) {
            QCOMPARE(testsupport::findChild<QLabel>(screen, u"onboardingTitle_0"_s)->text(),
                     AppLocalizations(language).t(u"onboarding_secure_payments_title"_s));
            QCOMPARE(testsupport::findChild<QPushButton>(screen, u"onboardingSkip"_s)->text(),
                     AppLocalizations(language).t(u"skip"_s));
        });
    }
};

KESTOVA_TEST(OnboardingCarouselScreenTest)

} // namespace onboardingcarouselscreentest
#include "onboarding_carousel_screen_test.moc"
