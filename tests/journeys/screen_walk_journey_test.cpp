// Every screen of every role, as a screen reader's view of the application and the
// keyboard see it, on the demo backend's data, in Arabic and in English: each workspace's
// sections (found in its shell's switcher) and every page of the route table (a route
// without a way to reach it here fails the walk, so a new screen cannot be left out).
// On each, every control has a role, a name and an action and is reached with Tab, and
// Tab never goes back against the reading direction.
#include "classes/models/catalog/product_detail.h"
#include "classes/models/merchant/merchant_summary.h"
#include "classes/models/order/order_model.h"
#include "journey_harness.h"
#include "support/test_registry.h"
#include "support_app/accessibility_helpers.h"
#include "support_app/accessibility_walk.h"
#include "walk_order_checks.h"
#include "toolkit/navigator.h"
#include "toolkit/not_found_page.h"
#include "utils/constants/route_names.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <functional>

using namespace journeys;
using namespace Qt::StringLiterals;
using testsupport::waitUntil;

namespace screen_walk_journey {

// The first record of a list answer: an array, or an object holding one.
QJsonObject firstRecord(const QJsonValue &answer)
{
    if (answer.isArray())
        return answer.toArray().first().toObject();
    const QJsonObject object = answer.toObject();
    for (const char *key : { "results", "items", "data", "orders", "rooms", "tickets" }) {
        if (object.value(QLatin1String(key)).isArray())
            return object.value(QLatin1String(key)).toArray().first().toObject();
    }
    return {};
}

QString idOf(const QJsonObject &record)
{
    const QJsonValue id = record.value(u"id"_s);
    return id.isString() ? id.toString() : id.isDouble() ? QString::number(qint64(id.toDouble())) : QString();
}

// What a route needs to be walked: the account that reaches it and its argument, read from
// what the demo backend holds. `skip` says why a route is walked elsewhere.
struct RouteWalk
{
    const demoaccounts::Account *account = nullptr;
    std::function<QVariant(const QUrl &base, const QString &token)> argument;
    const char *skip = nullptr;
};

QHash<QString, RouteWalk> routeWalks()
{
    using namespace demoaccounts;
    namespace r = routenames;
    const auto none = [](const QUrl &, const QString &) { return QVariant(); };
    const auto firstProductSlug = [](const QUrl &base, const QString &token) {
        return firstRecord(backendCall(base, "GET", u"products/"_s, token)).value(u"slug"_s).toString();
    };
    const auto product = [firstProductSlug](const QUrl &base, const QString &token) {
        const QString slug = firstProductSlug(base, token);
        return backendCall(base, "GET", u"products/%1/"_s.arg(slug), token).toObject();
    };
    const auto customerOrders = [](const QUrl &base, const QString &token) {
        return backendCall(base, "GET", u"orders/"_s, token);
    };
    QHash<QString, RouteWalk> walks;
    walks[r::product] = { &customer, [firstProductSlug](const QUrl &b, const QString &t) {
                             return QVariant(firstProductSlug(b, t));
                         } };
    walks[r::productReviews]
        = { &customer, [product](const QUrl &b, const QString &t) {
               const QJsonObject p = product(b, t);
               return QVariant(QVariantMap { { u"slug"_s, p.value(u"slug"_s).toString() },
                                             { u"title"_s, p.value(u"title"_s).toString() } });
           } };
    walks[r::submitOrderRequest] = { &customer, [product](const QUrl &b, const QString &t) {
                                        return QVariant::fromValue(ProductDetail::fromJson(product(b, t)));
                                    } };
    walks[r::merchantStore] = { &customer, [product](const QUrl &b, const QString &t) {
                                   const QJsonObject p = product(b, t);
                                   const QJsonObject merchant = p.value(u"merchant"_s).toObject();
                                   return QVariant::fromValue(MerchantSummary::fromJson(merchant));
                               } };
    walks[r::orderDetail] = { &customer, [customerOrders](const QUrl &b, const QString &t) {
                                 return QVariant(idOf(firstRecord(customerOrders(b, t))));
                             } };
    walks[r::returnRequest] = walks[r::orderDetail];
    walks[r::ordersPlaced] = { &customer, [customerOrders](const QUrl &b, const QString &t) {
                                  return QVariant::fromValue(QList<OrderModel> {
                                      OrderModel::fromJson(firstRecord(customerOrders(b, t))) });
                              } };
    walks[r::paymentHandoff]
        = { &customer, [customerOrders](const QUrl &b, const QString &t) {
               return QVariant(QVariantMap { { u"orderId"_s, idOf(firstRecord(customerOrders(b, t))) },
                                             { u"gateway"_s, u"fib"_s } });
           } };
    walks[r::supportTicketDetail]
        = { &customer, [](const QUrl &b, const QString &t) {
               return QVariant(idOf(firstRecord(backendCall(b, "GET", u"support/tickets/"_s, t))));
           } };
    walks[r::chatRoom] = { &customer, [](const QUrl &b, const QString &t) {
                              return QVariant(idOf(firstRecord(backendCall(b, "GET", u"chat/rooms/"_s, t))));
                          } };
    for (const QString &route :
         { r::cart, r::checkout, r::notifications, r::supportTickets, r::chat, r::editProfile, r::wishlist,
           r::aiChat, r::allCategories, r::myOrderRequests, r::changePassword, r::driverApplication })
        walks[route] = { &customer, none };
    walks[r::merchantOrderDetail]
        = { &merchant, [](const QUrl &b, const QString &t) {
               return QVariant(idOf(firstRecord(backendCall(b, "GET", u"merchant/orders/"_s, t))));
           } };
    for (const QString &route :
         { r::merchantRegistration, r::merchantKyc, r::merchantPayoutSettings, r::merchantCategories,
           r::merchantDrivers, r::merchantAds, r::merchantOrderRequests })
        walks[route] = { &merchant, none };
    walks[r::adminCustomerDetail]
        = { &demoaccounts::admin, [](const QUrl &b, const QString &t) {
               return QVariant(idOf(firstRecord(backendCall(b, "GET", u"admin/customers/"_s, t))));
           } };
    walks[r::adminMerchantDetail]
        = { &demoaccounts::admin, [](const QUrl &b, const QString &t) {
               return QVariant(idOf(firstRecord(backendCall(b, "GET", u"admin/merchants/"_s, t))));
           } };
    walks[r::adminAdCampaigns] = { &demoaccounts::admin, none };
    walks[r::adminBroadcastNotifications] = { &demoaccounts::admin, none };
    // The workspaces: walked section by section as each role's first page.
    for (const QString &route : { r::customer, r::merchant, r::driver, r::orderCompany, r::admin })
        walks[route] = { nullptr, none, "a workspace" };
    return walks;
}

// The walk of what the window shows now.
QStringList walkShown(JourneyApp &app, const QString &where, const QString &locale)
{
    testsupport::AppHarness &h = app.harness();
    h.settle();
    QTest::qWait(250);
    h.settle();
    QWidget *page = h.navigator().currentPage();
    QStringList problems = testsupport::walk::problemsUnder(page ? page : h.window());
    problems += walkorder::focusOrderProblems(page ? page : h.window(), locale != u"en"_s);
    for (QString &line : problems)
        line.prepend(where + u": "_s);
    return problems;
}

} // namespace screen_walk_journey

using namespace screen_walk_journey;

class ScreenWalkJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each route of the table has its walk here, and each walk names a route of the table.
    void everyRouteIsWalked()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        const QStringList names = app.harness().navigator().routes().names();
        const QHash<QString, RouteWalk> walks = routeWalks();
        QStringList missing;
        for (const QString &name : names) {
            if (!walks.contains(name))
                missing.append(name);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(u"routes without a walk: "_s + missing.join(u", "_s)));
        for (auto it = walks.cbegin(); it != walks.cend(); ++it)
            QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
    }

    void everyScreenOfEveryRole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("role");
        const char *roles[] = { "customer", "merchant", "order company", "driver", "admin" };
        for (const QString &locale : { u"ar"_s, u"en"_s }) {
            for (int role = 0; role < 5; ++role)
                QTest::addRow("%s %s", roles[role], qPrintable(locale)) << locale << role;
        }
    }

    void everyScreenOfEveryRole()
    {
        QFETCH(QString, locale);
        QFETCH(int, role);
        const demoaccounts::Account *accounts[]
            = { &demoaccounts::customer, &demoaccounts::merchant, &demoaccounts::orderCompany,
                &demoaccounts::driver, &demoaccounts::admin };
        const demoaccounts::Account &account = *accounts[role];
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(locale);
        QVERIFY(app.signIn(account));
        testsupport::AppHarness &h = app.harness();
        QWidget *window = h.window();
        QVERIFY(waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"shellDestination0"_s); },
                          std::chrono::seconds(15)));

        QStringList problems;
        // The workspace, section by section, as its switcher lists them.
        for (int i = 0;; ++i) {
            const QString name = u"shellDestination%1"_s.arg(i);
            QWidget *destination = nullptr;
            const auto all = window->findChildren<QWidget *>(name);
            for (QWidget *candidate : all) {
                if (candidate->isVisible())
                    destination = candidate;
            }
            if (!destination)
                break;
            QVERIFY(testsupport::accessibleAction(destination));
            problems += walkShown(app, u"section %1"_s.arg(i), locale);
        }

        // The pages this role reaches.
        const QUrl base = app.backend().baseUrl();
        const QString token = backendToken(base, account);
        const QHash<QString, RouteWalk> walks = routeWalks();
        for (const QString &route : h.navigator().routes().names()) {
            const RouteWalk walk = walks.value(route);
            if (walk.skip || walk.account != &account)
                continue;
            const QVariant argument = walk.argument(base, token);
            h.navigator().pushNamed(route, argument);
            QVERIFY2(!qobject_cast<NotFoundPage *>(h.navigator().currentPage()), qPrintable(route));
            problems += walkShown(app, route, locale);
            h.navigator().popUntilFirst();
            h.settle();
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

KESTOVA_TEST(ScreenWalkJourneyTest)
#include "screen_walk_journey_test.moc"
