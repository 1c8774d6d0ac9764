#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class PageStates;
class QPushButton;
class RecordList;
struct AdminCouponModel;

// The coupons section of the administration console: the platform's discount codes as
// the server lists them (new ones on top), each with its discount, minimum order, time
// and whether it is in force now, and the coupon form to add one or edit one. A first
// load that failed shows the error with a retry, never an empty list.
// Parts: "adminCouponsLoading", "adminCouponsError", "adminCouponsEmpty", "adminCouponsAdd",
// "adminCouponsList" (rows "adminCouponCard" with "adminCouponCardCode", "...State",
// "...Discount", "...MinOrder", "...Created", "...Edit").
class AdminCouponsScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminCouponsScreen(QWidget *parent = nullptr);

    // The discount as the card writes it: an IQD amount, or basis points as a percentage
    // with two decimals ("12.50%").
    static QString discountText(const AdminCouponModel &coupon, const QString &language);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _openSheet(std::optional<QString> couponId);

    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    QPushButton *_add = nullptr;
};
