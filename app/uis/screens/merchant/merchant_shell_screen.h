#pragma once

#include "toolkit/screen.h"

#include <QPointer>
#include <array>
#include <span>

class AdaptiveShellScaffold;
class CountBadge;
class QToolButton;
struct ShellTab;

// The merchant's workspace: five tabs (overview, products, store orders, wallet,
// profile) in the adaptive shell frame. A tab is made when first shown and kept while the
// workspace lives: shown again, the same page begins a new visit (Screen::visitAgain: its
// start values where they matter, its after-first-frame load), so that a revisit costs a
// repaint instead of a page's making. Four title-bar actions: browse the marketplace (for a
// signed-in user who is not a customer and is not browsing it already), notifications,
// change password, and sign-out after a confirmation. The title is the selected tab's
// label. The notifications action carries the count of unread notifications, asked of
// the server when the shell opens. Parts: "merchantShellBrowse",
// "merchantShellNotifications" (its badge "merchantShellNotificationsBadge"),
// "merchantShellPassword", "merchantShellLogout"; the tab screens by their own names.
class MerchantShellScreen : public Screen
{
    Q_OBJECT

public:
    enum TabIndex { dashboardTab, productsTab, ordersTab, walletTab, profileTab, tabCount };
    static std::span<const ShellTab> tabs();

    explicit MerchantShellScreen(QWidget *parent = nullptr);

    int selectedIndex() const { return _selected; }
    void select(int index);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The page of tab `index`: made on its first visit, a new visit of the kept one after.
    QWidget *_visit(int index);
    void _placeBadge();

    AdaptiveShellScaffold *_scaffold = nullptr;
    std::array<QPointer<QWidget>, tabCount> _pages;
    QToolButton *_browse = nullptr;
    QToolButton *_notifications = nullptr;
    CountBadge *_unread = nullptr;
    QToolButton *_password = nullptr;
    QToolButton *_logoutButton = nullptr;
    int _selected = 0;
    QString _builtLanguage;
    int _builtDark = -1;
};
