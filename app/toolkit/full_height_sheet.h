#pragma once

#include "toolkit/bottom_sheet.h"

// A sheet that may grow to the whole page (a form, a record's details), under the object
// name `objectName`; the other options as given. The answer is the sheet's own, none when
// it was dismissed.
//
//   const auto saved = co_await presentFullHeight(this, new CouponSheet(coupon), u"couponBottomSheet"_s);
template<class T = bool>
QCoro::Task<std::optional<T>> presentFullHeight(QWidget *context, QWidget *content, QString objectName,
                                                BottomSheet::Options options = {})
{
    options.fullHeight = true;
    options.objectName = std::move(objectName);
    return BottomSheet::present<T>(context, content, std::move(options));
}
