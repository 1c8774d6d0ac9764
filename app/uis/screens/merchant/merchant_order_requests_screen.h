#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class AppBar;
class PageStates;
class QVBoxLayout;
class RefreshableScrollPage;
struct OrderRequestModel;

// The price-quote requests that customers sent to the store, newest as the server
// orders them: the customer, the status, the product and the measurements, and a button
// that opens the reply sheet, where the merchant sends an answer ("responded", which
// needs a text) or closes the request ("closed"). Its texts are fixed Arabic texts in
// every language. Loads after its first frame; F5 loads again.
// Parts: "merchantQuotesLoading", "merchantQuotesEmpty", "merchantQuotesPage", cards
// "merchantQuoteCard" (parts "quoteCustomer", "quoteStatus", "quotePhone", "quoteProduct",
// "quoteDetail", "quoteNotes", "quoteReply"); the sheet "merchantQuoteSheet" with
// "merchantQuoteSheetText", "merchantQuoteSheetClose", "merchantQuoteSheetSend".
class MerchantOrderRequestsScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantOrderRequestsScreen(QWidget *parent = nullptr);

    // The status's fixed label: "تم الرد", "مغلق" or "قيد الانتظار".
    static QString statusLabel(const QString &status);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _showReplySheet(OrderRequestModel request);

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RefreshableScrollPage *_page = nullptr;
    QVBoxLayout *_cards = nullptr;
    QString _shownKey;
};
