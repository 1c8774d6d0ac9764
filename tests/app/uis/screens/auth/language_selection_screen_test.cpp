/*
 * Checks the language choice that a fresh device starts on: which option is marked, which way the
 * layout reads and what gets stored. Each test starts its own harness, takes the screen from the
 * root of the navigation and presses options by object name. The effects are then read from the
 * screen, the locale provider, the application's layout direction and the preferences. Settle
 * after each press before reading the screen.
 */
#include "services/storage/memory_key_value_store.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"
#include "uis/screens/auth/auth_screens_fixture.h"
#include "uis/screens/auth/language_selection_screen.h"
#include "uis/screens/auth/onboarding_carousel_screen.h"
#include "utils/constants/storage_keys.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace languageselectionscreentest {

using namespace Qt::StringLiterals;
using namespace authtests;
using namespace testsupport;

class LanguageSelectionScreenTest : public QObject
{
    Q_OBJECT

private:
    // The check mark shows on exactly the option of `code`.
    static void verifySelected(QWidget *screen, const QString &code)
    {
        // All three options are checked, so a second mark left behind by an earlier choice fails
        // as well. A failed comparison returns from this helper only; the calling test is marked
        // failed but carries on.
        for (const QString &option : { u"ar"_s, u"ckb"_s, u"en"_s }) {
            auto *check = testsupport::findChild<QLabel>(screen, u"languageOptionCheck_"_s + option);
            QCOMPARE(check->isVisibleTo(screen), option == code);
            auto *name = testsupport::findChild<QLabel>(screen, u"languageOptionName_"_s + option);
            QCOMPARE(name->font().bold(), option == code);
        }
    }

private slots:
    void freshDeviceStartsArabicAndContinuesWithoutAChoice()
    {
        AppHarness h;
        h.start();
        auto *screen = qobject_cast<LanguageSelectionScreen *>(h.rootContent());
        QVERIFY(screen);
        h.settle();

        verifySelected(screen, u"ar"_s);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(screen->layoutDirection(), Qt::RightToLeft);
        // Each language is listed under its own name, so this label stays Kurdish while the screen
        // is in Arabic.
        QCOMPARE(testsupport::findChild<QLabel>(screen, u"languageOptionName_ckb"_s)->text(), u"کوردی"_s);

        click(screen, u"languageContinue"_s);
        h.settle();
        QVERIFY(h.currentPage<OnboardingCarouselScreen>());
        QCOMPARE(h.navigator().depth(), 2);
        QCOMPARE(h.read<LocaleProvider>().locale(), u"ar"_s);
        // Arabic is in force here only as the default. Continuing must not store it as if the user
        // had picked it.
        QVERIFY(!h.preferences().contains(storagekeys::selectedLocale));
    }

    void choosingEnglishTurnsTheScreenAtOnceAndStoresIt()
    {
        AppHarness h;
        h.start();
        auto *screen = qobject_cast<LanguageSelectionScreen *>(h.rootContent());
        QVERIFY(screen);
        h.settle();

        click(screen, u"languageOption_en"_s);
        h.settle();
        verifySelected(screen, u"en"_s);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(screen->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(testsupport::findChild<QLabel>(screen, u"languageTitle"_s)->text(),
                 u"Choose Your Language"_s);
        QCOMPARE(testsupport::findChild<QPushButton>(screen, u"languageContinue"_s)->text(), u"Continue"_s);
        // The screen turns at once, but the write is awaited, since it need not be finished when
        // the press returns.
        QVERIFY(waitUntil(
            [&] { return h.preferences().value(storagekeys::selectedLocale).toString() == u"en"; }));

        // The language in force again: nothing changes, nothing is written.
        SignalCounter changes(&h.read<LocaleProvider>(), &LocaleProvider::changed);
        // With the stored value taken away, a repeated write would show up as the key coming back.
        // The counter starts after the first switch, so that change isn't counted.
        h.preferences().remove(storagekeys::selectedLocale);
        click(screen, u"languageOption_en"_s);
        h.settle();
        QCOMPARE(changes.count(), 0);
        QVERIFY(!h.preferences().contains(storagekeys::selectedLocale));

        // Kurdish reads right to left again.
        click(screen, u"languageOption_ckb"_s);
        h.settle();
        verifySelected(screen, u"ckb"_s);
        QCOMPARE(screen->layoutDirection(), Qt::RightToLeft);
    }

    void screenshots()
    {
        AppHarness h;
        h.start();
        auto *screen = qobject_cast<LanguageSelectionScreen *>(h.rootContent());
        QVERIFY(screen);
        // The language is switched through the harness, not by pressing an option, so the mark has
        // to follow the locale itself. The same screen object is checked throughout, so it must
        // re-word itself in place.
        grabAllLooks(h, u"language_selection"_s, [&](const QString &language, bool) {
            verifySelected(screen, language);
            QCOMPARE(testsupport::findChild<QLabel>(screen, u"languageTitle"_s)->text(),
                     AppLocalizations(language).t(u"language_selection_title"_s));
        });
    }
};

KESTOVA_TEST(LanguageSelectionScreenTest)

} // namespace languageselectionscreentest
#include "language_selection_screen_test.moc"
