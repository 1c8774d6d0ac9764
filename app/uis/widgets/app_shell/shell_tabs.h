#pragma once

#include "toolkit/design_tokens.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"

#include <QList>
#include <QString>
#include <array>
#include <cstddef>
#include <span>

class AppLocalizations;
class QWidget;

// One tab of a role's shell (one section of the administrator's): the key that names it
// for tests and logs, the icons of its switcher entry, the translation key of its label
// (the shell's title while it is shown), and what makes its page. A shell's tabs are one
// constant table in its source, which the shell and its tests read.
struct ShellTab
{
    const char16_t *key;
    const char16_t *icon; // in the switcher, not chosen
    const char16_t *selectedIcon;
    const char16_t *label;
    QWidget *(*make)();
};

template<class Page> QWidget *makeShellPage()
{
    return new Page;
}

// A shell's table, one tab for each of its `count` indexes: it does not compile when a tab
// is missing or one too many.
template<std::size_t count, class... Tabs> constexpr std::array<ShellTab, count> shellTable(Tabs... tabs)
{
    static_assert(sizeof...(Tabs) == count, "one tab for each index, in the indexes' order");
    return { tabs... };
}

// The switcher's entries for `tabs`, in the language and look now shown; the icons in
// `ink`, the chosen one's in `selectedInk`.
QList<ShellDestination> shellDestinations(std::span<const ShellTab> tabs, const AppLocalizations &texts,
                                          Tone ink = Tone::muted, Tone selectedInk = Tone::accent);

// The page of `tab`: the one place a shell makes a tab's page (each time the tab is
// shown, or once for a shell that keeps its tabs).
QWidget *makeShellTab(const ShellTab &tab);
