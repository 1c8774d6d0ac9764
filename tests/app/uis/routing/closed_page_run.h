#pragma once

// The application signed in as one role against a server that answers every request
// alike, for the tests that close a page while its answer is held: how a page of the
// route table or a tab of the role's shell is opened, and how it is closed.
#include "page_routes.h"
#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "support/run_sync.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTest>

namespace closedpages {

using namespace Qt::StringLiterals;

// How the page goes while its answer is held: back (or another tab), signing out, or a
// language switch that keeps the page and builds it again.
enum class Closing { back, signOut, language };

// The answers a held request is released with: a status, or 0 for a connection that drops.
inline const QList<int> heldAnswers { 200, 400, 404, 503, 0 };

inline testsupport::Reply answerWith(int status)
{
    if (status == 0)
        return testsupport::Reply::drop();
    if (status != 200)
        return testsupport::Reply::error(status, u"The server says no."_s);
    QJsonObject data = pageroutes::pageLoadsRecord();
    data.insert(u"results"_s, QJsonArray { pageroutes::pageLoadsRecord() });
    data.insert(u"count"_s, 1);
    return testsupport::Reply::json(QJsonObject { { u"data"_s, data } });
}

// The application signed in as `role`; every request is answered with `status`, chosen
// when the request arrives (the harness's own session answers stay).
struct ClosedPageRun
{
    testsupport::AppHarness harness;
    int status = 200;
    QJsonObject user;

    explicit ClosedPageRun(const QString &role)
        : user(testsupport::AppHarness::user(role, true, u"r1"_s))
    {
        harness.backend().on(u"*"_s, u"**"_s,
                             [this](const testsupport::RecordedRequest &) { return answerWith(status); });
        harness.backend().on(u"POST"_s, u"auth/login/"_s,
                             testsupport::Reply::json(QJsonObject { { u"access_token"_s, u"A"_s },
                                                                    { u"refresh_token"_s, u"R"_s },
                                                                    { u"user"_s, user } }));
        // The account's addresses come as a bare list.
        harness.backend().on(u"GET"_s, u"addresses/"_s, [this](const testsupport::RecordedRequest &) {
            return status == 200 ? testsupport::Reply::json(QJsonArray { pageroutes::pageLoadsRecord() })
                                 : answerWith(status);
        });
        harness.signInAs(user);
        harness.start();
    }

    // Back in the workspace after a sign-out, as the user signs in again.
    void signInAgain()
    {
        testsupport::runSync(harness.read<AuthProvider>().login(
            user.value(u"full_name"_s).toString(), u"secret1"_s, user.value(u"phone_number"_s).toString()));
        harness.settle();
    }

    QWidget *shellTab(int tab)
    {
        QWidget *root = harness.rootContent();
        return root ? root->findChild<QWidget *>(u"shellDestination%1"_s.arg(tab)) : nullptr;
    }

    MessageBar &bar() { return MessageBar::of(harness.window()); }

    // Opens the page of `route` (or the shell's tab `tab` when it is not negative), with
    // every answer held when `held` says so; the page (the root's content for a tab), or
    // none when the shell has no such tab, or, held, when the page asks the server nothing
    // (a form, a list kept on the device). Not held, the page has its records on return.
    QWidget *open(const QString &route, int tab, bool held)
    {
        if (tab >= 0) {
            QWidget *destination = shellTab(tab);
            if (!destination)
                return nullptr;
            // The tab's page is made when it is chosen: from another tab, so that the first
            // one loads again too.
            if (tab == 0 && shellTab(1)) {
                testsupport::click(shellTab(1));
                if (!harness.drain())
                    return nullptr;
            }
            if (held)
                harness.backend().hold(u"*"_s, u"**"_s);
            testsupport::click(shellTab(tab));
        } else {
            if (held)
                harness.backend().hold(u"*"_s, u"**"_s);
            harness.navigator().pushNamed(route, pageroutes::pageRouteUses().value(route).argument);
        }
        harness.settle();
        if (held) {
            // A page loads after its first frame, a few turns of the event loop.
            if (!testsupport::waitUntil([&] { return harness.backend().heldCount() > 0; },
                                        std::chrono::milliseconds(500)))
                return nullptr;
        } else if (!harness.drain()) {
            return nullptr;
        } else {
            harness.settle();
        }
        return tab >= 0 ? harness.rootContent() : harness.navigator().currentPage();
    }

    // Closes the page as `closing` says; for a tab, "back" is choosing another tab.
    void close(Closing closing, int tab)
    {
        switch (closing) {
        case Closing::back:
            if (tab >= 0)
                testsupport::click(shellTab(tab == 0 ? 1 : 0));
            else
                harness.navigator().pop();
            break;
        case Closing::signOut:
            // The server's part of the sign-out is not what these tests hold.
            testsupport::runSync(harness.read<AuthProvider>().logout(false, true));
            break;
        case Closing::language: {
            const bool english = harness.read<LocaleProvider>().locale() == u"en"_s;
            testsupport::setLanguage(harness, english ? u"ar"_s : u"en"_s);
            break;
        }
        }
        harness.settle();
    }
};

// The rows of a test over every route the table lists and every tab of each role's
// shell: "route", "role" and "tab" (-1 for a route).
inline void addPageRows()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("tab");
    const QHash<QString, pageroutes::PageRouteUse> uses = pageroutes::pageRouteUses();
    for (const QString &route : pageroutes::pageTableRoutes()) {
        const pageroutes::PageRouteUse use = uses.value(route);
        if (!use.role.isEmpty())
            QTest::addRow("%s", qPrintable(route)) << route << use.role << -1;
    }
    // Each role's shell, as the root shows it after signing in, tab by tab.
    for (const auto &[role, tabs] : pageroutes::roleShells()) {
        for (int tab = 0; tab < int(tabs.size()); ++tab)
            QTest::addRow("%s shell %s", qPrintable(role), qPrintable(QString::fromUtf16(tabs[tab].key)))
                << u"shell"_s << role << tab;
    }
}

} // namespace closedpages
