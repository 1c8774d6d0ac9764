#pragma once

#include "toolkit/screen.h"

#include <QPointer>
#include <QStringList>
#include <span>

class AdaptiveShellScaffold;
struct ShellTab;
class QToolButton;
class TapRow;

// The administrator's workspace: thirteen sections, one shown at a time and made anew
// each time it is chosen (so a section keeps nothing when left and loads again), from
// a rail on wide windows or a drawer on narrow ones, with three account actions: browse
// the customer marketplace, change the password, and sign out after a confirmation.
// Sections not part of this version show the "unavailable" page.
class AdminShellScreen : public Screen
{
    Q_OBJECT

public:
    // The sections in the rail's and the drawer's order; sections() describes each.
    enum Section {
        dashboardSection,
        customersSection,
        merchantsSection,
        catalogSection,
        couponsSection,
        logisticsSection,
        ordersSection,
        refundsSection,
        payoutsSection,
        supportSection,
        broadcastSection,
        adCampaignsSection,
        profileSection,
        sectionCount
    };
    static std::span<const ShellTab> sections();

    // `tab`: the first section, clamped to the sections there are.
    explicit AdminShellScreen(int tab = 0, QWidget *parent = nullptr);

    int currentSection() const { return _index; }
    void selectSection(int index);
    AdaptiveShellScaffold *scaffold() const { return _scaffold; }
    // The translation key of a section's label and title.
    static QString sectionKey(int index);

protected:
    void build() override;
    void rebuild() override;

private:
    void _showSection();
    void _makeDrawerEntries(bool withBrowse);

    int _index = 0;
    AdaptiveShellScaffold *_scaffold = nullptr;
    QToolButton *_browse = nullptr;
    QToolButton *_changePassword = nullptr;
    QToolButton *_logout = nullptr;
    QPointer<TapRow> _drawerBrowse;
    QPointer<TapRow> _drawerChangePassword;
    QPointer<TapRow> _drawerLogout;
    QStringList _shownLabels;
    bool _shownDark = false;
};
