#pragma once

#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "utils/localization/app_localizations.h"

#include <QJsonObject>
#include <QString>

// What every role's screen tests share: the application in a chosen language, signed in
// or not, and the handful of things each test asks of it. A role's fixture derives from
// RoleApp and adds what its role scripts (its answers, its holder, its start).
//
//   struct DriverApp : testsupport::RoleApp
//   {
//       explicit DriverApp(const QString &locale = u"en"_s)
//           : RoleApp(locale, AppHarness::user(u"driver"_s)) {}
//   };
namespace testsupport {

// `json` with the fields of `extra` set over it (a record with a test's own fields).
inline QJsonObject merged(QJsonObject json, const QJsonObject &extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

struct RoleApp
{
    AppHarness harness;

    // The language is chosen before start(); an empty `user` starts signed out.
    explicit RoleApp(const QString &locale, const QJsonObject &user = {}, AppHarness::Options options = {})
        : harness(options)
    {
        harness.preferences().setValue(QStringLiteral("selected_locale"), locale);
        if (!user.isEmpty())
            harness.signInAs(user);
    }

    FakeBackend &backend() { return harness.backend(); }
    QWidget *window() { return harness.window(); }

    void push(QWidget *screen)
    {
        harness.navigator().push(screen);
        harness.settle();
    }

    void setLocale(const QString &locale) { setLanguage(harness, locale); }
    // Before start(): the look the application starts in; after: a switch of the running one.
    void setDark(bool dark) { testsupport::setDark(harness, dark); }

    // The texts of the language in force.
    AppLocalizations texts() { return AppLocalizations::of(window()); }
    QString t(const QString &key) { return texts().t(key); }

    // The window's descendant of that name; fails the test when there is none.
    template<class T = QWidget> T *find(const QString &name) { return findChild<T>(window(), name); }
    template<class T = QWidget> bool has(const QString &name) { return hasChild<T>(window(), name); }
    // Whether the window has a descendant of that name on screen.
    bool shows(const QString &name)
    {
        auto *widget = window()->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }
};

} // namespace testsupport
