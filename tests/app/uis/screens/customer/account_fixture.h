#pragma once

#include "customer_fixture.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "uis/screens/customer/profile_screen.h"

#include <QAbstractButton>
#include <QLabel>

// The customer's account pages against the fake backend: the profile tab with its
// address book, the address form, the map picker and the profile form.
namespace accounttest {

using namespace customertest;
using testsupport::RecordedRequest;

// An address as the server sends it; `extra` overrides or adds keys.
inline QJsonObject address(const QString &id, const QString &label, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "label", label },
                                { "city", "Baghdad" },
                                { "district", "Karrada" },
                                { "street", "Street 62" },
                                { "building", "14" },
                                { "landmark", "" },
                                { "latitude", QJsonValue::Null },
                                { "longitude", QJsonValue::Null },
                                { "is_default", false },
                                { "delivery_notes", "" } },
                  extra);
}

// The address book on the server: GET lists it, POST adds (new ids "a-N"), PATCH
// changes and DELETE removes, as the real one does.
struct AddressBook
{
    QList<QJsonObject> addresses;
    int created = 0;

    void install(testsupport::FakeBackend &backend)
    {
        backend.on(u"GET"_s, u"addresses/"_s,
                   [this](const RecordedRequest &) { return Reply::json(list()); });
        backend.on(u"POST"_s, u"addresses/"_s, [this](const RecordedRequest &request) {
            QJsonObject made = request.json.toObject();
            made["id"] = u"a-new-%1"_s.arg(++created);
            _setDefault(made);
            addresses.append(made);
            return Reply::json(made, 201);
        });
        backend.on(u"PATCH"_s, u"addresses/*/"_s, [this](const RecordedRequest &request) {
            const QString id = request.decodedPath().section(u'/', -2, -2);
            for (QJsonObject &each : addresses) {
                if (each.value("id").toString() == id) {
                    QJsonObject changed = request.json.toObject();
                    changed["id"] = id;
                    _setDefault(changed);
                    each = changed;
                    return Reply::json(changed);
                }
            }
            return Reply::error(404, u"Address not found."_s);
        });
        backend.on(u"DELETE"_s, u"addresses/*/"_s, [this](const RecordedRequest &request) {
            const QString id = request.decodedPath().section(u'/', -2, -2);
            addresses.removeIf([&](const QJsonObject &each) { return each.value("id").toString() == id; });
            return Reply::empty();
        });
    }

    QJsonArray list() const
    {
        QJsonArray array;
        for (const QJsonObject &each : addresses)
            array.append(each);
        return array;
    }

private:
    void _setDefault(const QJsonObject &changed)
    {
        if (!changed.value("is_default").toBool())
            return;
        for (QJsonObject &each : addresses)
            each["is_default"] = false;
    }
};

// The book comes first so that it ends after the harness: the harness's end still
// answers the requests in flight, from the book's routes.
struct AddressBookHolder
{
    AddressBook book;
};

struct AccountApp : AddressBookHolder, CustomerApp
{
    explicit AccountApp(const QString &role = u"customer"_s, const QString &locale = u"en"_s,
                        const QList<QJsonObject> &addresses = {})
        : CustomerApp(role, locale)
    {
        book.addresses = addresses;
        book.install(backend());
        backend().on(u"GET"_s, u"chat/rooms/"_s, Reply::json(QJsonArray {}));
        backend().on(u"GET"_s, u"admin/chat/rooms/"_s, Reply::json(QJsonArray {}));
        backend().on(u"GET"_s, u"driver/applications/me/"_s,
                     Reply::json(QJsonObject { { "application_exists", false } }));
    }

    ProfileScreen *openProfile()
    {
        if (!harness.isStarted())
            start();
        auto *screen = new ProfileScreen;
        push(screen);
        return screen;
    }

    MessageBar &bar() { return MessageBar::of(harness.window()); }

    // The open confirmation dialog, if any.
    QWidget *dialog()
    {
        for (QWidget *each : harness.window()->findChildren<QWidget *>(u"confirmDialog"_s)) {
            if (each->isVisible())
                return each;
        }
        return nullptr;
    }

    // The open address sheet's form, if any.
    template<class T> T *sheet(const QString &name = u"addressForm"_s)
    {
        for (T *each : harness.window()->findChildren<T *>(name)) {
            const ModalOverlay *overlay = ModalOverlay::of(each);
            if (overlay && !overlay->isFinished() && each->isVisible())
                return each;
        }
        return nullptr;
    }
};

inline bool visibleIn(QWidget *root, const QString &name)
{
    auto *widget = root->findChild<QWidget *>(name);
    return widget && widget->isVisibleTo(root);
}

inline QString labelText(QWidget *root, const QString &name)
{
    return testsupport::readText(testsupport::findChild<QLabel>(root, name)->text());
}

} // namespace accounttest
