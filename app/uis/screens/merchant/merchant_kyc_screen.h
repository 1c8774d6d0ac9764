#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QHash>
#include <QStringList>
#include <optional>

class AppBar;
class AppTextField;
class DocumentChoices;
class GuardedAction;
class PrimaryButton;
class QLabel;

// The store's identity documents for review: the account status with the reviewer's
// notes, the legal name, the national or business id and photos of the identity card's
// two sides and the business licence. A document already on record need not be sent
// again (its tile names it and says it is kept). Pictures are picked at quality 88, up
// to 5 MB. Closes itself after a successful submission.
// Parts: "merchantKycStatus", "merchantKycStatusText", "merchantKycNotes",
// "merchantKycLegalName", "merchantKycNationalId", "merchantKycDoc_<kind>" (front, back,
// license), "merchantKycSubmit".
class MerchantKycScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantKycScreen(QWidget *parent = nullptr);

    static QStringList documentKinds();

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _submit();
    QString _onRecord(const QString &kind) const;

    AppBar *_appBar = nullptr;
    QLabel *_status = nullptr;
    QLabel *_statusText = nullptr;
    QLabel *_notes = nullptr;
    AppTextField *_legalName = nullptr;
    AppTextField *_nationalId = nullptr;
    DocumentChoices *_documents = nullptr;
    PrimaryButton *_submitButton = nullptr;
    GuardedAction *_sending = nullptr;
};
