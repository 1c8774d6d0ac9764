#pragma once

#include "classes/models/admin/admin_merchant_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QHash>
#include <optional>

class AppBar;
class AppLocalizations;
class MerchantStatusBadge;
class PageStates;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RefreshableScrollPage;
class StatTile;

// The administrator's page of one merchant account, reached by its id: the store, its
// owner and phones, identity documents (each opens in the image viewer) and their
// review, payout settings, balances, permissions and delivery options, commission and
// creation date, and three account actions after a confirmation: ban, unban (the status
// goes back to approved) and delete (the page closes). An action's button waits while
// it runs; a failed one is shown and changes nothing. The page reloads the merchants
// list and takes the merchant by id; a failed load shows a message chosen by the
// failure's status and network flag, an id the list lacks "Merchant not found".
// Parts: "adminMerchantDetailAppBar", "adminMerchantDetailLoading", "adminMerchantDetailError",
// "adminMerchantDetailEmpty" (not found), "adminMerchantDetailPage", "adminMerchantDetailName",
// "...Slug", "...Status", "...Owner", "...Phone", "...Support", "...LegalName", "...Kyc",
// "...Notes", "...Doc_front|back|license", "...PayoutMethod", "...PayoutVerified",
// "...Available", "...Pending", "...Perm_<n>", "...Commission", "...Ban", "...Unban",
// "...Delete", "...Created".
class AdminMerchantDetailScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminMerchantDetailScreen(QString merchantId, QWidget *parent = nullptr);

    const QString &merchantId() const { return _id; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    enum class Action { ban, unban, remove };

    QCoro::Task<> _load();
    QCoro::Task<> _act(Action action);
    void _buildHeader(QVBoxLayout *page, QWidget *host);
    void _buildKyc(QVBoxLayout *page, QWidget *host);
    void _buildDocumentLinks(QVBoxLayout *column, QWidget *host);
    void _buildBalances(QVBoxLayout *page, QWidget *host);
    void _buildPermissions(QVBoxLayout *page, QWidget *host);
    void _buildActions(QVBoxLayout *page, QWidget *host);
    // The label of that part.
    QLabel *_label(const QString &name) const;
    void _fillOwner(const AdminMerchantModel &merchant, const AppLocalizations &texts);
    void _fillKyc(const AdminMerchantModel &merchant, const AppLocalizations &texts);
    void _fillPayout(const AdminMerchantModel &merchant, const AppLocalizations &texts,
                     const QString &language);
    void _fillPermissions(const AdminMerchantModel &merchant, const AppLocalizations &texts);
    void _fillCommissionAndActions(const AdminMerchantModel &merchant, const AppLocalizations &texts);

    QString _id;
    std::optional<AdminMerchantModel> _merchant;
    bool _loading = true;
    std::optional<QString> _errorKey;
    bool _acting = false;

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;
    QWidget *_body = nullptr;
    // The page's parts by name.
    QHash<QString, QWidget *> _parts;
    MerchantStatusBadge *_status = nullptr;
    StatTile *_available = nullptr;
    StatTile *_pending = nullptr;
    QPushButton *_ban = nullptr;
    QPushButton *_unban = nullptr;
    QPushButton *_delete = nullptr;
};
