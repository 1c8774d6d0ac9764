/*
 * Sample JSON and an application wrapper for tests of the customer screens. The builders derive
 * ids from a slug, so a test can tell items apart by the slug it passed, and page() wraps a list
 * the way a paged request is answered. CustomerApp prepares a signed-in user or a guest, scripts
 * empty answers in its constructor and runs the application in start(). A test that wants other
 * answers for the first loads scripts them between construction and start().
 */
#pragma once

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "support/run_sync.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/role_app.h"
#include "support_app/screenshot_helpers.h"
#include "utils/helpers/debouncer.h"
#include "utils/localization/app_localizations.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QWidget>
#include <chrono>

namespace customertest {

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

using testsupport::merged;

// A store as the server sends it.
inline QJsonObject store(const QString &slug = u"baghdad-silk"_s, const QJsonObject &extra = {})
{
    // The id and slug follow the argument while the names, phone and flags stay the same, so two
    // stores with different slugs still read alike on screen unless `extra` changes them.
    return merged(QJsonObject { { "id", "s-" + slug },
                                { "slug", slug },
                                { "store_name_ar", "حرير بغداد" },
                                { "store_name_ku", "ئاوریشمی بەغدا" },
                                { "store_name_en", "Baghdad Silk" },
                                { "support_phone", "+9647701234567" },
                                { "delivery_enabled", true },
                                { "pickup_enabled", true },
                                { "can_chat_with_customer", true },
                                { "can_sell_on_debt", false },
                                { "description_ar", "أقمشة حريرية من بغداد" },
                                { "description_ku", "" },
                                { "description_en", "Silk fabrics from Baghdad" },
                                { "logo", "" },
                                { "banner", "" } },
                  extra);
}

// A product as the lists send it; `extra` overrides or adds keys.
inline QJsonObject product(const QString &slug, const QJsonObject &extra = {})
{
    // The current price is below the base price, 7500 against 9000 minor units, so a product is
    // discounted unless `extra` says otherwise. Its merchant is the default store whatever the
    // slug.
    return merged(QJsonObject { { "id", "p-" + slug },
                                { "slug", slug },
                                { "title_ar", "قماش " + slug },
                                { "title_ku", "قوماش " + slug },
                                { "title_en", "Fabric " + slug },
                                { "base_price_minor", 9000 },
                                { "current_price_minor", 7500 },
                                { "currency", "IQD" },
                                { "cover_image", "" },
                                { "rating_avg", 4.5 },
                                { "rating_count", 3 },
                                { "product_type", "standard" },
                                { "merchant", store() } },
                  extra);
}

inline QJsonArray products(const QString &prefix, int count, int from = 1)
{
    // Numbering starts at `from`: a count of 2 from 3 with the prefix "silk" gives silk-3 and
    // silk-4, so a second page can go on where the first stopped. A count of zero gives an empty
    // list.
    QJsonArray list;
    for (int i = from; i < from + count; ++i)
        list.append(product(u"%1-%2"_s.arg(prefix).arg(i)));
    return list;
}

// One page of a paged list: the items and, when `more`, a next page's address.
inline Reply page(const QJsonArray &items, bool more)
{
    // The "next" key is present either way; an explicit null marks the last page.
    return Reply::json(QJsonObject {
        { "data", items },
        { "meta",
          QJsonObject { { "next", more ? QJsonValue(u"next"_s) : QJsonValue(QJsonValue::Null) } } } });
}

inline QJsonObject category(const QString &slug, const QString &en)
{
    return QJsonObject { { "id", "c-" + slug },      { "slug", slug },  { "name_ar", "فئة " + en },
                         { "name_ku", "پۆل " + en }, { "name_en", en }, { "is_active", true } };
}

// The application as a guest or signed in as `role`, in `locale`, with the debounce
// shortened and the home page's requests answered (empty unless the test scripts more).
struct CustomerApp : testsupport::RoleApp
{
    bool guest = false;

    // A guest is handed on as an empty user object, and the flag tells start() to enter guest
    // mode.
    explicit CustomerApp(const QString &role = u"customer"_s, const QString &locale = u"en"_s)
        : RoleApp(locale, role == u"guest"_s ? QJsonObject {} : AppHarness::user(role))
        , guest(role == u"guest"_s)
    {
        // The interval is shared by the whole process, so it is set before any screen is made and
        // put back by the destructor.
        Debouncer::setDefaultInterval(std::chrono::milliseconds(60));
        harness.markOnboardingSeen();
        // A later on() for the same method and path takes the place of one of these answers, which
        // is how a test scripts its own cart.
        backend().on(u"GET"_s, u"categories/"_s, Reply::json(QJsonArray {}));
        backend().on(u"GET"_s, u"ads/active/"_s, Reply::json(QJsonArray {}));
        backend().on(u"GET"_s, u"products/"_s, page({}, false));
        backend().on(u"GET"_s, u"notifications/"_s, Reply::json(QJsonArray {}));
        backend().on(u"GET"_s, u"cart/"_s, Reply::json(QJsonObject { { "items", QJsonArray {} } }));
    }
    // Puts back a fixed 350 ms, not a value remembered by the constructor.
    ~CustomerApp() { Debouncer::setDefaultInterval(std::chrono::milliseconds(350)); }

    void start()
    {
        harness.start();
        // Guest mode is entered on the running application and before settling, so the caller
        // finds the guest's page already in place.
        if (guest)
            harness.read<AuthProvider>().enterGuestMode();
        harness.settle();
    }

    using RoleApp::find;
    // A find declared here hides the inherited ones; the using declaration keeps both forms
    // callable.
    template<class T = QWidget> T *find(QWidget *root, const QString &name)
    {
        return root->findChild<T *>(name);
    }
};

inline bool shown(QWidget *widget)
{
    // Null counts as not shown, so a lookup's result can be passed straight in. A widget inside a
    // hidden parent is not shown either.
    return widget && widget->isVisible();
}

} // namespace customertest
