#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace demo {

class DemoServer;
class DemoStore;
struct DemoRequest;

// The records as the app reads them, built from the store's collections:
// "users", "stores", "categories", "products", "addresses", "notifications".
namespace views {

QString text(const QJsonObject &record, const char *key);

// UserProfile: the user without the password hash and the account flags.
QJsonObject user(const QJsonObject &record);
// MerchantSummary of a "stores" record.
QJsonObject storeSummary(const QJsonObject &store);
QJsonObject category(const QJsonObject &record);
// ProductSummary with its store as "merchant" (looked up by "merchant_id").
QJsonObject productSummary(const DemoStore &store, const QJsonObject &product);
// ProductDetail: the summary plus descriptions, category, variants, images, related
// products of the category and the store's other products.
QJsonObject productDetail(const DemoStore &store, const QJsonObject &product);
// Whether customers may see and buy the product (it and its store are active and approved).
bool isProductVisible(const DemoStore &store, const QJsonObject &product);
QJsonObject address(const QJsonObject &record);
// The price of one unit of a variant (its sale price when set), or of the product.
qint64 unitPrice(const QJsonObject &product, const QJsonObject &variant);
std::optional<QJsonObject> variantOf(const QJsonObject &product, const QString &variantId);

// An order as sent to the app: the store logo, which the app shows exactly as sent,
// made an absolute address.
QJsonObject orderForClient(const DemoRequest &request, QJsonObject order);

// Adds an in-app notification for a user ("notifications" collection).
QJsonObject notifyUser(DemoServer &server, const QString &userId, const QString &type, const QString &title,
                       const QString &body, const QJsonObject &payload = {});

// Every kind notifyKind has texts for.
QStringList notificationKinds();
// Adds a notification of one of the kinds the app names, its title and body in the
// reader's preferred language (Arabic when none). Nothing for an empty user id.
void notifyKind(DemoServer &server, const QString &userId, const QString &kind, const QJsonObject &payload);
// The same for every administrator.
void notifyAdmins(DemoServer &server, const QString &kind, const QJsonObject &payload);

} // namespace views
} // namespace demo
