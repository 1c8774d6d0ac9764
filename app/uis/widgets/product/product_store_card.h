#pragma once

#include "uis/widgets/common/app_card.h"

#include <functional>

class AppLocalizations;
class NetworkImage;
class QLabel;
class ToneIcon;
struct MerchantSummary;

// The store that sells a product, on its page: the logo (a store icon without one),
// the name and a line for the store's profile; with `onOpen`, the card opens the store
// and says so at its end ("visit the store" and a chevron), without it it is no link.
// Parts: the card "productStore", "productStoreName", "productStoreProfile",
// "productVisitStore".
class ProductStoreCard : public AppCard
{
    Q_OBJECT

public:
    explicit ProductStoreCard(QWidget *parent = nullptr);

    void setMerchant(const MerchantSummary &merchant, const AppLocalizations &texts,
                     std::function<void()> onOpen);

private:
    NetworkImage *_logo = nullptr;
    ToneIcon *_icon = nullptr;
    QLabel *_name = nullptr;
    QLabel *_profile = nullptr;
    QLabel *_visit = nullptr;
    ToneIcon *_chevron = nullptr;
};
