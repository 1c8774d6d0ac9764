#pragma once

#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "support/run_sync.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/role_app.h"
#include "support_app/screenshot_helpers.h"
#include "utils/localization/app_localizations.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>
#include <memory>

namespace chattest {

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::Reply;

// A room as the server sends it; `extra` overrides or adds keys.
inline QJsonObject room(const QString &id, const QJsonObject &extra = {})
{
    QJsonObject json {
        { "id", id },
        { "status", "open" },
        { "customer_name", "Ali Hassan" },
        { "customer_phone_number", "+9647701112222" },
        { "merchant_name", "Baghdad Fabrics" },
        { "merchant_owner_name", "Omar Saleh" },
        { "product_title", "Silk scarf" },
        { "product_cover_image", "" },
        { "conversation_title", "" },
        { "last_message_preview", "Is it still available?" },
        { "last_message_at", "2026-03-05T09:07:00Z" },
        { "unread_count", 0 },
        { "created_at", "2026-03-01T18:30:00Z" },
        { "messages", QJsonArray {} },
    };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

inline QJsonObject message(const QString &senderId, const QString &senderName, const QString &text,
                           bool seen = false, const QString &at = u"2026-03-05T09:07:00Z"_s)
{
    return QJsonObject { { "sender_id", senderId },
                         { "sender_name", senderName },
                         { "text", text },
                         { "seen_by_recipient", seen },
                         { "created_at", at } };
}

// The application signed in as `role` (user id "u-1") in `locale`, started.
struct ChatApp : testsupport::RoleApp
{
    QString role;

    explicit ChatApp(const QString &role = u"customer"_s, const QString &locale = u"en"_s)
        : RoleApp(locale, AppHarness::user(role))
        , role(role)
    { }

    // The administrator's and the merchant's dashboards read the inbox for its unread count
    // when they start; waiting for that read keeps its answer (and the provider's shared
    // failure text) out of the test. The customer's and the driver's first pages read none.
    void start()
    {
        harness.start();
        if (role == u"admin"_s || role == u"merchant"_s) {
            auto &chat = harness.read<ChatProvider>();
            if (!testsupport::waitUntil([&] {
                    return backend().requestCount(u"GET"_s, u"**chat/rooms/"_s) > 0 && !chat.isLoadingRooms();
                }))
                testsupport::failTest(u"the dashboard did not read the inbox"_s);
        }
        harness.settle();
    }
};

} // namespace chattest
