#pragma once

#include "classes/models/delivery/driver_application_summary.h"
#include "utils/localization/app_localizations.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class Pill;
class QBoxLayout;
class QLabel;
class QPushButton;

// One driver application in the administrator's review: the applicant and the
// application's status, phone and vehicle, city and service area, the store's and the
// administration's decisions and the approval path as chips (green approved, red
// rejected, amber waiting), the preferred store and its phone, the experience, when it
// was sent, the administration's note, and, while the administration may still decide,
// Reject and Approve.
// Parts: "adminDriverApplicationCard" + "Name", "Status", "Contact", "Place",
// "MerchantDecision", "AdminDecision", "Path", "Merchant", "MerchantPhone", "Experience",
// "Submitted", "Notes", "Reject", "Approve".
class AdminDriverApplicationCard : public QWidget
{
public:
    // What the card shows beyond the application itself, and what its buttons do.
    struct Context
    {
        AppLocalizations texts;
        QString locale;
        std::function<void(QString, QString)> onReview; // application id, decision
    };

    // "Not available" for none, else the local time as "MMM d, yyyy • h:mm AM".
    static QString formatDate(const std::optional<QDateTime> &time, const QString &locale);

    AdminDriverApplicationCard();

    void setApplication(const DriverApplicationSummary &application, const Context &context);

private:
    void _buildHead(QBoxLayout *column, QWidget *content);
    void _buildButtons(QBoxLayout *column, QWidget *content);

    QString _id;
    std::function<void(QString, QString)> _onReview;
    QLabel *_name = nullptr;
    Pill *_status = nullptr;
    QLabel *_contact = nullptr;
    QLabel *_place = nullptr;
    QList<Pill *> _chips;
    QLabel *_merchant = nullptr;
    QLabel *_merchantPhone = nullptr;
    QLabel *_experience = nullptr;
    QLabel *_submitted = nullptr;
    QLabel *_notes = nullptr;
    QWidget *_buttons = nullptr;
    QPushButton *_reject = nullptr;
    QPushButton *_approve = nullptr;
};
