#pragma once

#include "classes/models/catalog/product_detail.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class AppBar;
class AppTextField;
class Chip;
class GuardedAction;
class NetworkImage;
class PrimaryButton;
class QLabel;

// The form on which the customer asks the store for a price quote on a product sold by
// request (a balloon press or a sponge): the measurements, the pattern or cutting method,
// the colour, a sponge's grade, the quantity and notes. A balloon press starts with its
// pattern code, a sponge with its default length ("200cm") and its grade. Only the
// quantity is checked here: a whole number of at least 1 (Arabic-Indic digits read as
// theirs), else its error shows under the field and nothing is sent. A sent request is
// confirmed in a dialog, after which the form closes; a refusal leaves the entries and
// shows the server's message. The price-quote pages speak Arabic in every language.
// Parts: "orderRequestImage", "orderRequestTitle", "orderRequestSize",
// "orderRequestLength", "orderRequestQuantity", "orderRequestPattern",
// "orderRequestColor", "orderRequestGrades" (chips "orderRequestGrade_<value>"),
// "orderRequestNotes", "orderRequestSubmit", "orderRequestNote"; the confirmation
// "orderRequestSentDialog" with its button "orderRequestSentOk".
class SubmitOrderRequestScreen : public Screen
{
    Q_OBJECT

public:
    explicit SubmitOrderRequestScreen(ProductDetail product, QWidget *parent = nullptr);

    // The grades a sponge is offered in, in order: the value sent and the chip's label.
    struct Grade
    {
        QString value;
        QString label;
    };
    static const QList<Grade> &grades();

protected:
    void build() override;
    void rebuild() override;

private:
    bool _isSponge() const;
    bool _isBalloonPress() const;
    QCoro::Task<> _submit();
    QCoro::Task<> _confirmSent();
    QWidget *_buildProduct(QWidget *content);
    QWidget *_buildGrades(QWidget *content);
    // The fields' first values from the product, and their labels.
    void _prefill();

    ProductDetail _product;
    QString _grade;

    AppBar *_appBar = nullptr;
    NetworkImage *_image = nullptr;
    QLabel *_title = nullptr;
    AppTextField *_size = nullptr;
    AppTextField *_length = nullptr;
    AppTextField *_quantity = nullptr;
    AppTextField *_pattern = nullptr;
    AppTextField *_color = nullptr;
    QWidget *_gradeSection = nullptr;
    QList<Chip *> _gradeChips;
    AppTextField *_notes = nullptr;
    PrimaryButton *_submitButton = nullptr;
    GuardedAction *_submitting = nullptr;
};
