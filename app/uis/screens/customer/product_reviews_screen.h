#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class AppBar;
class AppTextField;
class GuardedAction;
class PrimaryButton;
class StarRow;
class PageStates;
class QLabel;
class QPushButton;
class RecordList;

// The customers' reviews of one product under a gold summary card (their average and
// number), and, when the caller allows it, the customer's own review in a sheet: a new
// one, or the one already written. A rating outside 1 to 5 (from the server or the
// caller) is shown clamped and never sent as it is.
// Parts: "reviewsList" (rows "reviewCard" with "reviewName", "reviewStars",
// "reviewComment"), "reviewsAverage", "reviewsCount", "reviewsWrite" (app bar),
// "reviewsLoading", "reviewsEmpty" with "reviewsEmptyAction"; the sheet "reviewForm"
// with "reviewFormHeading", "reviewFormStars", "reviewFormComment", "reviewFormSubmit".
class ProductReviewsScreen : public Screen
{
    Q_OBJECT

public:
    struct Input
    {
        QString slug;
        QString title;
        bool canReview = false;
        std::optional<QString> orderItemId;
        std::optional<int> initialRating; // none: no review yet
        QString initialComment;
    };

    explicit ProductReviewsScreen(Input input, QWidget *parent = nullptr);

    // A rating as it can be shown and sent: 1 to 5.
    static int clampedRating(qint64 rating);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _showReviewSheet();

    Input _input;
    AppBar *_appBar = nullptr;
    QPushButton *_write = nullptr;
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    QLabel *_average = nullptr;
    QLabel *_averageLabel = nullptr;
    QLabel *_count = nullptr;
    QLabel *_countLabel = nullptr;
};

// The review form, a sheet of the reviews page: five stars, an optional comment and the
// submit button. Success closes it; a failure keeps it open with its entries.
class ReviewFormSheet : public Screen
{
    Q_OBJECT

public:
    ReviewFormSheet(ProductReviewsScreen::Input input, QWidget *parent = nullptr);

    int selectedRating() const { return _rating; }

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _submit();

    ProductReviewsScreen::Input _input;
    int _rating = 5;
    StarRow *_stars = nullptr;
    QLabel *_heading = nullptr;
    QLabel *_product = nullptr;
    AppTextField *_comment = nullptr;
    PrimaryButton *_submitButton = nullptr;
    GuardedAction *_saving = nullptr;
};
