#pragma once

#include "classes/models/admin/admin_coupon_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppTextField;
class DropDown;
class GuardedAction;
class PrimaryButton;
class QLabel;
class SwitchRow;

// The coupon form, for a new coupon or one to edit: the code, the discount type, the
// amount (fixed) or the percentage in basis points (percentage), the minimum order and
// the active switch. The numbers are whole numbers: an amount above 0, a percentage from
// 0 to 10000 basis points (0 to 100 %), a minimum order of 0 or more (empty means 0); a
// number typed wrong is marked on its field and nothing is sent. An empty discount is
// left to the server. An edit resets the other type's discount to 0; a coupon of a type
// the form does not know, saved without choosing a type, keeps its stored discounts.
// Save closes the sheet with true once the server took it; the button waits meanwhile.
// Parts: "adminCouponSheetTitle", "adminCouponSheetCode", "adminCouponSheetType",
// "adminCouponSheetAmount", "adminCouponSheetPercentage", "adminCouponSheetMinOrder",
// "adminCouponSheetActive", "adminCouponSheetSave".
class AdminCouponSheet : public Screen
{
    Q_OBJECT

public:
    // `coupon`: none for a new coupon.
    AdminCouponSheet(std::optional<AdminCouponModel> coupon, QString locale, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();
    QString _type() const;

    std::optional<AdminCouponModel> _coupon;
    QString _locale;
    QLabel *_title = nullptr;
    AppTextField *_code = nullptr;
    DropDown *_kind = nullptr;
    AppTextField *_amount = nullptr;
    AppTextField *_percentage = nullptr;
    AppTextField *_minOrder = nullptr;
    SwitchRow *_active = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
