#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>

class AppCard;
class AppLocalizations;
class BadgedIcon;
class GuardedAction;
class NetworkErrorWidget;
class PageStates;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RefreshableScrollPage;
class ReportLineList;
class StatTile;
struct AdminCodReport;
struct AdminDashboardModel;
struct AdminMerchantModel;
struct AdminOrderModel;
struct CmsSettings;

// The first section of the administration console: the platform's figures as the server
// computes them (key metrics, the operations and settlement reports, the cash on delivery
// still owed), the chat inbox with its unread count, the merchants waiting for review,
// the latest orders, and the content banner of the customers' home page with its editor.
// Loads everything after its first frame; a pull (F5) loads again. The page is shown as
// soon as merchants or orders are held; a failed load shows its error only while
// nothing is.
class AdminDashboardScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminDashboardScreen(QWidget *parent = nullptr);

    RefreshableScrollPage *page() const { return _page; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _refresh();
    QCoro::Task<> _editBanner();
    void _buildMetrics(QVBoxLayout *column);
    void _buildOperations(QVBoxLayout *column);
    void _buildBelow();
    void _buildSettlement(QVBoxLayout *column);
    void _buildChatTile(QVBoxLayout *column);
    void _buildBanner(QVBoxLayout *column);
    void _fillMetrics(const AdminDashboardModel &d, bool figuresReal, const AppLocalizations &texts);
    void _fillOperations(const AdminDashboardModel &d, const AppLocalizations &texts);
    void _fillSettlement(const AdminDashboardModel &d, const AppLocalizations &texts);
    void _fillCod(const AdminCodReport &c, const AppLocalizations &texts);
    void _fillReviewQueue(const QList<AdminMerchantModel> &merchants, const AppLocalizations &texts);
    void _fillRecentOrders(const QList<AdminOrderModel> &orders, const AppLocalizations &texts);
    void _fillBanner(const CmsSettings &settings, const AppLocalizations &texts);

    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;

    NetworkErrorWidget *_figuresFailure = nullptr;
    QWidget *_below = nullptr; // what lies below the first screenful, made a turn later
    bool _belowBuilt() const { return _below->layout() != nullptr; }
    QList<QWidget *> _reports; // the cards made of the figures
    QList<StatTile *> _metrics;
    QLabel *_metricsHeading = nullptr;
    QLabel *_operationsTitle = nullptr;
    QLabel *_orderStatusTitle = nullptr;
    ReportLineList *_orderStatusMix = nullptr;
    QLabel *_paymentMethodTitle = nullptr;
    ReportLineList *_paymentMethodMix = nullptr;
    QLabel *_sevenDaysTitle = nullptr;
    ReportLineList *_sevenDays = nullptr;
    QLabel *_settlementTitle = nullptr;
    QLabel *_payoutStatusTitle = nullptr;
    ReportLineList *_payoutStatusMix = nullptr;
    ReportLineList *_balances = nullptr;
    QLabel *_holdersTitle = nullptr;
    ReportLineList *_holders = nullptr;
    QLabel *_otherCurrenciesTitle = nullptr;
    ReportLineList *_otherCurrencies = nullptr;
    QLabel *_codTitle = nullptr;
    ReportLineList *_cod = nullptr;
    AppCard *_chatTile = nullptr;
    BadgedIcon *_chatIcon = nullptr;
    QLabel *_chatTitle = nullptr;
    QLabel *_chatText = nullptr;
    QLabel *_reviewTitle = nullptr;
    ReportLineList *_reviewQueue = nullptr;
    QLabel *_recentTitle = nullptr;
    ReportLineList *_recentOrders = nullptr;
    QLabel *_bannerHeading = nullptr;
    QPushButton *_editBannerButton = nullptr;
    QLabel *_bannerTag = nullptr;
    QLabel *_bannerTitle = nullptr;
    QLabel *_bannerBody = nullptr;
    QLabel *_announcement = nullptr;
};
