#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <optional>

class AppBar;
class AppTextField;
class DocumentChoices;
class GuardedAction;
class PrimaryButton;
class QLabel;
class SwitchRow;

// The store registration form: names and descriptions in three languages (Arabic
// required, the others fall back to it), the support phone, delivery and pickup, the
// identity documents and business licence (sent with the registration), and an
// optional logo and banner (sent afterwards as the store's profile). Filled from the
// loaded store when there is one. Pictures are picked at quality 88, up to 5 MB.
// When the registration went through but the logo or banner upload failed, pressing
// save again never registers again (the store exists): it sends the details changed
// since as an update, then the pictures not sent yet.
// Closes itself when all is sent.
// Parts: "merchantRegistrationNameAr", "...NameKu", "...NameEn", "...Phone",
// "...DescriptionAr", "...DescriptionKu", "...DescriptionEn", "...Delivery", "...Pickup",
// "merchantRegistrationDoc_<kind>" (logo, banner, front, back, license),
// "merchantRegistrationSave".
class MerchantRegistrationScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantRegistrationScreen(QWidget *parent = nullptr);

    // The document kinds in the order of the form.
    static QStringList documentKinds();

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _submit();

    AppBar *_appBar = nullptr;
    QLabel *_introTitle = nullptr;
    QLabel *_introText = nullptr;
    AppTextField *_nameAr = nullptr;
    AppTextField *_nameKu = nullptr;
    AppTextField *_nameEn = nullptr;
    AppTextField *_phone = nullptr;
    AppTextField *_descriptionAr = nullptr;
    AppTextField *_descriptionKu = nullptr;
    AppTextField *_descriptionEn = nullptr;
    SwitchRow *_delivery = nullptr;
    SwitchRow *_pickup = nullptr;
    DocumentChoices *_documents = nullptr;
    PrimaryButton *_save = nullptr;
    GuardedAction *_sending = nullptr;
    bool _deliveryOn = true;
    bool _pickupOn = true;
    bool _submitting = false;
    // The details as the server has them once the registration went through (updated
    // by each later save); the profile pictures that were sent.
    std::optional<QJsonObject> _sentDetails;
    std::optional<QStringList> _profileSent;
    // The identity documents the registration sent (front, back, licence; empty when none).
    std::optional<QStringList> _documentsSent;
};
