// Every role's workspace on a wide window, in each language and after each switch of
// language in the running application: the navigation rail shows every entry whole and
// every entry holds its label whole, measured in the face the label is drawn in. The
// switch matters: the shell keeps its rail and relabels it, and the rail must follow
// labels that are wider (Kurdish after Arabic) or narrower than the ones before.
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "utils/constants/storage_keys.h"
#include "utils/helpers/text_face.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QTest>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace shellraillabelstest {

using namespace Qt::StringLiterals;
using testsupport::AppHarness;

namespace {

AdaptiveShellScaffold *visibleShell(QWidget *window)
{
    for (auto *shell : window->findChildren<AdaptiveShellScaffold *>()) {
        if (shell->isVisible())
            return shell;
    }
    return nullptr;
}

// What is wrong with the rail of `shell`: entries the rail's column cuts, labels wider
// than their entries. Empty when every label shows whole.
QStringList railFaults(AdaptiveShellScaffold *shell)
{
    QStringList faults;
    auto *column = shell->findChild<QScrollArea *>(u"shellRailScroll"_s);
    if (!column || !column->isVisible())
        return { u"no rail"_s };
    const QRect shown = column->viewport()->rect();
    int entries = 0;
    for (auto *entry : column->widget()->findChildren<QAbstractButton *>()) {
        if (!entry->objectName().startsWith(u"shellDestination"_s) || !entry->isVisible())
            continue;
        ++entries;
        const QString label = entry->text();
        const QRect place(entry->mapTo(column->viewport(), QPoint(0, 0)), entry->size());
        if (place.left() < shown.left() || place.right() > shown.right())
            faults.append(u"%1 at %2..%3 in a column of %4..%5"_s.arg(label)
                              .arg(place.left())
                              .arg(place.right())
                              .arg(shown.left())
                              .arg(shown.right()));
        // The navigation label's style, in the face chosen for the label's letters.
        QFont font = entry->font();
        font.setPixelSize(12);
        font.setWeight(QFont::Bold);
        const int needed = QFontMetrics(textface::forText(font, label)).horizontalAdvance(label);
        if (needed > entry->width() - 4)
            faults.append(u"%1 needs %2 px in an entry of %3"_s.arg(label).arg(needed).arg(entry->width()));
    }
    if (entries == 0)
        faults.append(u"no entry on the rail"_s);
    return faults;
}

} // namespace

class ShellRailLabelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void railShowsEveryLabelWhole_data()
    {
        QTest::addColumn<QString>("role");
        for (const char *role : { "customer", "merchant", "order_company", "admin", "driver" })
            QTest::newRow(role) << QString::fromLatin1(role);
    }

    void railShowsEveryLabelWhole()
    {
        QFETCH(QString, role);
        AppHarness harness(AppHarness::Options { .windowSize = { 1280, 900 } });
        harness.preferences().setValue(storagekeys::selectedLocale, u"ar"_s);
        harness.signInAs(AppHarness::user(role));
        harness.start();
        // Every language after every other: wider labels after narrower ones and back.
        for (const QString &language : { u"ar"_s, u"ckb"_s, u"en"_s, u"ckb"_s, u"ar"_s }) {
            testsupport::setLanguage(harness, language);
            AdaptiveShellScaffold *shell = visibleShell(harness.window());
            QVERIFY2(shell, qPrintable(language));
            QVERIFY(shell->isWide());
            const QStringList faults = railFaults(shell);
            QVERIFY2(faults.isEmpty(), qPrintable(language + u": "_s + faults.join(u"; "_s)));
        }
    }
};

KESTOVA_TEST(ShellRailLabelsTest)

} // namespace shellraillabelstest
#include "shell_rail_labels_test.moc"
