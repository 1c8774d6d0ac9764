/*
 * Turns a shell's tab table into translated, tinted switcher entries, and makes a tab's page
 * through the function the table holds.
 */
#include "uis/widgets/app_shell/shell_tabs.h"

#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "utils/localization/app_localizations.h"

QList<ShellDestination> shellDestinations(std::span<const ShellTab> tabs, const AppLocalizations &texts,
                                          Tone ink, Tone selectedInk)
{
    QList<ShellDestination> destinations;
    for (const ShellTab &tab : tabs)
        destinations.append({ texts.t(QString::fromUtf16(tab.label)),
                              appicons::icon(QString::fromUtf16(tab.icon), toneColor(ink)),
                              appicons::icon(QString::fromUtf16(tab.selectedIcon), toneColor(selectedInk)) });
    return destinations;
}

QWidget *makeShellTab(const ShellTab &tab)
{
    // `make` must not be null. A page from makeShellPage() has no parent yet, so the caller takes
    // it over.
    return tab.make();
}
