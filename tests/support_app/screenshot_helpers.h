#pragma once

#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "support/run_sync.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "utils/constants/storage_keys.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <source_location>

// Helpers for the screen tests that grab a window in every language and look.
namespace testsupport {

// Switches the interface language and lets the screens rebuild.
inline void setLanguage(AppHarness &harness, const QString &code)
{
    runSync(harness.read<LocaleProvider>().setLocale(code));
    harness.settle();
}

// The dark or the light look. Before start() it is stored as the user's choice, so the
// application builds every screen in it from the first frame, as at a user's next start
// (no restyle of what is already built); after start() it switches the running
// application and lets the screens rebuild.
inline void setDark(AppHarness &harness, bool dark)
{
    if (!harness.isStarted()) {
        harness.preferences().setValue(storagekeys::themeMode,
                                       dark ? QStringLiteral("dark") : QStringLiteral("light"));
        return;
    }
    auto &theme = harness.read<ThemeProvider>();
    if (theme.isDark() != dark)
        theme.toggle();
    harness.settle();
}

// The interface languages a screenshot test looks at: the two right-to-left ones and
// English.
inline QStringList lookLanguages()
{
    return { QStringLiteral("ar"), QStringLiteral("ckb"), QStringLiteral("en") };
}

// The rows of a screenshot test's _data(): Arabic, Kurdish and English, each dark and
// light, as the columns "locale" (QString) and "dark" (bool).
inline void addLookRows()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("dark");
    for (const QString &language : lookLanguages()) {
        QTest::addRow("%s dark", qPrintable(language)) << language << true;
        QTest::addRow("%s light", qPrintable(language)) << language << false;
    }
}

// Grabs `widget` as <name>_<locale>_<dark|light>.png and checks its texts in `locale`
// (see checkShownTexts); returns the path.
inline QString grabLook(QWidget *widget, const QString &name, const QString &locale, bool dark,
                        std::source_location where = std::source_location::current())
{
    return grabToPng(widget, QStringLiteral("%1_%2_%3").arg(name, locale, dark ? u"dark" : u"light"), locale,
                     where);
}

// What every grab of the application's tests waits for: the application quiet, that is
// every request answered but those the test's backend holds on purpose, no long answer
// still read off the UI thread, and the rebuilds that followed done (a few seconds at
// most: a page that never quietens is grabbed as it is). The loops of spinners and
// shimmers stand still in these tests, so what stays is the same in every run.
void waitForQuiet(QWidget *widget);

// The texts every grab of the application's tests checks. In Arabic and Kurdish no
// visible text (label, button, title, tab, chip, field placeholder) may show
// - a key of the translation table that the table translates, or a server code (lower-case
//   words joined by underscores, as "order_placed"), raw;
// - the English text of a key whose Arabic or Kurdish text differs.
// User data (names, addresses, numbers, amounts, dates) matches neither and passes; user
// data that equals a table text (an address labelled "Home") is let pass by its test with
// AllowShownTexts.
bool isRawCode(const QString &text);

// What the check finds under `root` in `language` (empty: the language of the localization
// scope `root` is in; nothing outside a scope),
// one line each: where, and the text. Nothing in English.
QStringList untranslatedTextsUnder(QWidget *root, const QString &language = {},
                                   const QStringList &allowed = {});

// Reports what untranslatedTextsUnder finds as a failure at `where`; every grab calls it.
void checkShownTexts(QWidget *root, const QString &language, std::source_location where);

// Texts the grabs let pass while it lives, for a test that shows one on purpose (an
// unknown code that a label function returns as it is, user data that equals a table text).
class AllowShownTexts
{
public:
    explicit AllowShownTexts(QStringList texts);
    ~AllowShownTexts();
    AllowShownTexts(const AllowShownTexts &) = delete;
    AllowShownTexts &operator=(const AllowShownTexts &) = delete;

    // Every text allowed now.
    static QStringList all();

private:
    QStringList _texts;
};

} // namespace testsupport
