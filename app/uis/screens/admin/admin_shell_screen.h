#pragma once

#include "toolkit/screen.h"

#include <QPointer>
#include <QStringList>

class AdaptiveShellScaffold;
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
    static constexpr int sectionCount = 13;
    static constexpr int dashboardSection = 0;
    static constexpr int customersSection = 1;
    static constexpr int merchantsSection = 2;
    static constexpr int catalogSection = 3;
    static constexpr int couponsSection = 4;
    static constexpr int logisticsSection = 5;
    static constexpr int ordersSection = 6;
    static constexpr int refundsSection = 7;
    static constexpr int payoutsSection = 8;
    static constexpr int supportSection = 9;
    static constexpr int broadcastSection = 10;
    static constexpr int adCampaignsSection = 11;
    static constexpr int profileSection = 12;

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
    QWidget *_makeSection(int index) const;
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
