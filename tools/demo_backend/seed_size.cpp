#include "seed_size.h"

#include "demo_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <stdexcept>

namespace demo {

namespace {

const QString demoMerchantStore = QStringLiteral("s-01");

QString sizedCopyId(const QString &prefix, int number)
{
    return QStringLiteral("%1-L%2").arg(prefix).arg(number, 5, 10, QLatin1Char('0'));
}

// A copy of a list of sub-records ("variants", "images", "items") with ids of its own.
QJsonArray sizedCopyOfParts(const QJsonArray &parts, const QString &owner)
{
    QJsonArray copies;
    int index = 0;
    for (const QJsonValue &part : parts) {
        QJsonObject copy = part.toObject();
        if (copy.contains(QStringLiteral("id")))
            copy.insert(QStringLiteral("id"), QStringLiteral("%1-%2").arg(owner).arg(++index));
        copies.append(copy);
    }
    return copies;
}

QJsonObject sizedProductCopy(const QJsonObject &original, int number)
{
    QJsonObject copy = original;
    const QString id = sizedCopyId(QStringLiteral("p"), number);
    copy.insert(QStringLiteral("id"), id);
    copy.insert(QStringLiteral("slug"),
                QStringLiteral("%1-l%2").arg(original.value(QStringLiteral("slug")).toString()).arg(number));
    for (const char *field : { "title_ar", "title_ku", "title_en" }) {
        const QString key = QLatin1String(field);
        if (!original.value(key).toString().isEmpty())
            copy.insert(key, QStringLiteral("%1 %2").arg(original.value(key).toString()).arg(number));
    }
    copy.insert(QStringLiteral("is_featured"), false);
    copy.insert(
        QStringLiteral("variants"),
        sizedCopyOfParts(original.value(QStringLiteral("variants")).toArray(), id + QStringLiteral("-v")));
    copy.insert(
        QStringLiteral("images"),
        sizedCopyOfParts(original.value(QStringLiteral("images")).toArray(), id + QStringLiteral("-img")));
    return copy;
}

QJsonObject sizedOrderCopy(const QJsonObject &original, int number)
{
    QJsonObject copy = original;
    const QString id = sizedCopyId(QStringLiteral("o"), number);
    copy.insert(QStringLiteral("id"), id);
    copy.insert(QStringLiteral("order_group_id"), sizedCopyId(QStringLiteral("g"), number));
    copy.insert(
        QStringLiteral("items"),
        sizedCopyOfParts(original.value(QStringLiteral("items")).toArray(), id + QStringLiteral("-i")));
    // Older than the seeded orders, ten minutes apart, so the seeded ones stay the newest.
    const QDateTime firstSeeded(QDate(2026, 11, 1), QTime(8, 0), Qt::OffsetFromUTC, 3 * 3600);
    const QString created = firstSeeded.addSecs(-600LL * number).toString(Qt::ISODate);
    copy.insert(QStringLiteral("created_at"), created);
    // The copy has no refund or shipment of its own: those records name the original.
    copy.insert(QStringLiteral("refund_requests"), QJsonArray {});
    copy.remove(QStringLiteral("shipment"));
    return copy;
}

bool ofDemoMerchant(const QJsonObject &record)
{
    return record.value(QStringLiteral("merchant_id")).toString() == demoMerchantStore;
}

} // namespace

SeedSize SeedSize::named(const QString &name)
{
    if (name == QStringLiteral("demo"))
        return demoSize();
    if (name == QStringLiteral("large"))
        return large();
    const auto refuse
        = [&name]() -> SeedSize { throw std::invalid_argument("unknown seed size: " + name.toStdString()); };
    if (name.isEmpty())
        return refuse();
    SeedSize size;
    for (const QString &part : name.split(u',')) {
        const QStringList pair = part.split(u'=');
        bool number = false;
        const int count = pair.size() == 2 ? pair.at(1).trimmed().toInt(&number) : 0;
        if (!number || count < 0)
            return refuse();
        const QString key = pair.at(0).trimmed();
        if (key == QStringLiteral("products"))
            size.merchantProducts = count;
        else if (key == QStringLiteral("orders"))
            size.merchantOrders = count;
        else if (key == QStringLiteral("all-orders"))
            size.allOrders = count;
        else
            return refuse();
    }
    size.allOrders = std::max(size.allOrders, size.merchantOrders);
    return size;
}

void growSeed(DemoStore &store, const SeedSize &size)
{
    const QList<QJsonObject> products = store.where(QStringLiteral("products"), ofDemoMerchant);
    if (size.merchantProducts > 0 && products.isEmpty())
        throw std::runtime_error("the seed has no product of the demo merchant to copy");
    int number = 0;
    for (qsizetype have = products.size(); have < size.merchantProducts; ++have) {
        store.insert(QStringLiteral("products"),
                     sizedProductCopy(products.at(number % products.size()), number + 1));
        ++number;
    }

    const QList<QJsonObject> merchantOrders = store.where(QStringLiteral("orders"), ofDemoMerchant);
    const QList<QJsonObject> otherOrders = store.where(
        QStringLiteral("orders"), [](const QJsonObject &order) { return !ofDemoMerchant(order); });
    if ((size.merchantOrders > 0 && merchantOrders.isEmpty())
        || (size.allOrders > 0 && otherOrders.isEmpty()))
        throw std::runtime_error("the seed has no order to copy");
    number = 0;
    for (qsizetype have = merchantOrders.size(); have < size.merchantOrders; ++have) {
        store.insert(QStringLiteral("orders"),
                     sizedOrderCopy(merchantOrders.at(number % merchantOrders.size()), number + 1));
        ++number;
    }
    int copied = 0;
    for (int have = store.count(QStringLiteral("orders")); have < size.allOrders; ++have) {
        store.insert(QStringLiteral("orders"),
                     sizedOrderCopy(otherOrders.at(copied++ % otherOrders.size()), number + 1));
        ++number;
    }
}

} // namespace demo
