#pragma once

#include "classes/models/order/order_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class AppTextField;
class GuardedAction;
class PrimaryButton;
class QLabel;
class StarRow;

// The sheet on which the customer rates the driver of a delivered order, or changes an
// earlier rating: five stars (the earlier rating's, else five) and an optional comment.
// A save sends the rating through the orders provider and closes the sheet with true;
// a refusal leaves it open with the stars and the comment and shows the server's
// message. Parts: "driverRatingTitle", "driverRatingStars", "driverRatingComment",
// "driverRatingSubmit".
class DriverRatingSheet : public Screen
{
    Q_OBJECT

public:
    explicit DriverRatingSheet(OrderModel order, QWidget *parent = nullptr);

    int rating() const { return _rating; }

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _submit();

    OrderModel _order;
    int _rating = 5;
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    StarRow *_stars = nullptr;
    AppTextField *_comment = nullptr;
    PrimaryButton *_submitButton = nullptr;
    GuardedAction *_submitting = nullptr;
};
