#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class AppBar;
class MerchantDriverApplicationsTab;
class PageStates;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RefreshableScrollPage;
class TabBar;

// The store's own drivers, who then appear among the drivers an order can be assigned
// to, and as second tab the driver applications addressed to the store. The "add
// driver" button opens a short form (name, phone, vehicle, service area); the phone
// goes through the Iraqi number rule ("+964..."), and a text the rule does not take is
// sent as typed, trimmed. Loads the drivers after its first frame, then the applications.
// Parts: "merchantDriversScreenLoading", "merchantDriversTabs", "merchantDriversEmpty",
// "merchantDriversPage", cards "merchantDriverCard" (parts "driverName", "driverLine",
// "driverSource", "driverArea"), "merchantDriversAdd"; the sheet "merchantDriverSheet"
// with "merchantDriverSheetName", "...Phone", "...Vehicle", "...Area", "...Save".
class MerchantDriversScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantDriversScreen(QWidget *parent = nullptr);

    // "merchant_added", "self_delivery" or "admin_added".
    static QString sourceKey(const QString &source);
    void selectTab(int index);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _loadAll();
    QCoro::Task<> _reloadDrivers();
    QCoro::Task<> _showCreateDriverSheet();

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    TabBar *_tabs = nullptr;
    QStackedWidget *_pages = nullptr;
    PageStates *_driverStates = nullptr;
    RefreshableScrollPage *_driverPage = nullptr;
    QVBoxLayout *_cards = nullptr;
    MerchantDriverApplicationsTab *_applications = nullptr;
    QPushButton *_add = nullptr;
    QString _shownKey;
    QString _tabsLanguage;
    int _tab = 0;
    bool _sheetOpen = false;
};
