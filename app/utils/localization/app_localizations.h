#pragma once

#include <QString>
#include <Qt>

class QObject;
struct InAppNotificationModel;

// The texts of one language: lookups in the translation table and the label functions
// that turn the server's codes into display texts. A cheap value; a language change
// makes a new one.
class AppLocalizations
{
public:
    // "ar" when nothing else is asked for: the first frames of the application are Arabic.
    explicit AppLocalizations(const QString &locale = QStringLiteral("ar"));

    // The language code it serves (no country).
    const QString &locale() const { return _locale; }

    // The text of the key in this language; else the English text; else the key itself.
    // Callers that want their own fallback compare the result with the key.
    QString t(const QString &key) const;

    // The instance of the nearest localization scope among the object and its parents;
    // an Arabic one when no scope is set above it.
    static AppLocalizations of(const QObject *context);

    // Makes `scope` (usually the application window) a localization scope for `locale`:
    // every object below it then reads its texts in that language.
    static void provide(QObject *scope, const QString &locale);

    // True for the right-to-left languages of the application: "ar" and "ckb".
    static bool isRtl(const QString &code);
    // The direction its pages read in.
    Qt::LayoutDirection direction() const { return isRtl(_locale) ? Qt::RightToLeft : Qt::LeftToRight; }

    // Server codes to display texts. A code a function does not know shows as the code
    // with its underscores replaced by spaces, unless the function says otherwise.
    // The status labels (order, payment, delivery, shipment, cash collection, refund,
    // payout) come from the status vocabulary (classes/enums/status_vocabulary.h): an
    // unknown code reads "Unknown status", an empty one gives an empty text.
    QString orderStatusLabel(const QString &code) const;
    QString paymentStatusLabel(const QString &code) const;
    // Empty for an empty code; "online_payment" for any unlisted one.
    QString paymentMethodLabel(const QString &code) const;
    QString deliveryMethodLabel(const QString &code) const;
    QString deliveryStatusLabel(const QString &code) const;
    QString shipmentStatusLabel(const QString &code) const;
    QString cashCollectionStatusLabel(const QString &code) const;
    QString refundStatusLabel(const QString &code) const;
    QString payoutStatusLabel(const QString &code) const;
    QString payoutMethodLabel(const QString &code) const;
    QString merchantStatusLabel(const QString &code) const;
    QString adminDriverStatusLabel(const QString &code) const;
    QString adminBrandStatusLabel(const QString &code) const;
    QString driverApplicationStatusLabel(const QString &code) const;
    QString driverApprovalDecisionLabel(const QString &code) const;
    QString driverApprovalPathLabel(const QString &code) const;
    QString addressFieldLabel(const QString &code) const;
    // The action of an account's activity entry ("order_placed").
    QString activityActionLabel(const QString &code) const;
    // These three compare the input trimmed and lower-cased, and return an unlisted
    // input unchanged.
    QString supportSubjectLabel(const QString &input) const;
    QString actorNameLabel(const QString &input) const;
    QString refundReasonLabel(const QString &input) const;
    // Why a delivery failed: a driver's reason code ("customer_not_home",
    // "address_not_found") by its label; an unlisted code with its underscores as
    // spaces, a reason in words as it is.
    QString deliveryFailureReasonLabel(const QString &input) const;
    // An ad campaign's duration ("weekly", "monthly"); an unlisted one spaced.
    QString campaignDurationLabel(const QString &code) const;
    // The record's own title or body for kinds without a text of their own.
    QString notificationTitle(const InAppNotificationModel &notification) const;
    QString notificationBody(const InAppNotificationModel &notification) const;

private:
    QString _locale;
};
