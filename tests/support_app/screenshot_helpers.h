#pragma once

#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "support/run_sync.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"

#include <QString>
#include <QTest>

// Helpers for the screen tests that grab a window in every language and look.
namespace testsupport {

// Switches the interface language and lets the screens rebuild.
inline void setLanguage(AppHarness &harness, const QString &code)
{
    runSync(harness.read<LocaleProvider>().setLocale(code));
    harness.settle();
}

// Switches to the dark or the light look and lets the screens rebuild.
inline void setDark(AppHarness &harness, bool dark)
{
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

// Grabs `widget` as <name>_<locale>_<dark|light>.png; returns the path.
inline QString grabLook(QWidget *widget, const QString &name, const QString &locale, bool dark)
{
    return grabToPng(widget, QStringLiteral("%1_%2_%3").arg(name, locale, dark ? u"dark" : u"light"));
}

} // namespace testsupport
