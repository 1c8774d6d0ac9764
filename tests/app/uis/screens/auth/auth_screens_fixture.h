#pragma once

#include "fixtures/english_text.h"
#include "support/run_sync.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/message_bar.h"
#include "utils/localization/app_localizations.h"

#include <QGuiApplication>
#include <QString>
#include <QTest>

// Helpers shared by the tests of the language, introduction, sign-in and profile
// completion screens.
namespace authtests {

using testsupport::AppHarness;

// The text of the transient message bar, empty when none is showing.
inline QString shownMessage(AppHarness &harness)
{
    const MessageBar &bar = MessageBar::of(harness.window());
    return bar.isShowing() ? bar.text() : QString();
}

using testsupport::setDark;
using testsupport::setLanguage;

// Grabs the window in Arabic, Kurdish and English, dark and light, as
// <name>_<lang>_<theme>.png, calling `check` before each grab (for assertions that must
// hold in every look). The three languages of one look come one after the other: a
// language switch re-words the screens, while a switch of the look restyles every widget.
template<typename Check> void grabAllLooks(AppHarness &harness, const QString &name, Check check)
{
    for (const bool dark : { true, false }) {
        for (const QString &language : testsupport::lookLanguages()) {
            setLanguage(harness, language);
            setDark(harness, dark);
            check(language, dark);
            harness.settle();
            testsupport::grabLook(harness.window(), name, language, dark);
        }
    }
    setDark(harness, true);
}

} // namespace authtests
