/*
 * Runs the repository's session calls against a scripted backend and checks both ends: the
 * requests the server recorded and what the token and preference stores hold afterwards. A test
 * builds its own SessionFixture, sets the answers and stored values first, runs the coroutine to
 * its end, and only then reads the results. Qt Test calls a slot once per row of the matching
 * _data slot, so a row and the slot that fetches it must agree on column names and types. Push
 * registration is counted as well, because it has to follow the session: made on sign-in and
 * restore, withdrawn on an ordinary sign-out.
 */
#include "fixtures/session_fixture.h"
#include "support/test_registry.h"

// Sign-in, restore and sign-out: what reaches the server and what stays stored.
class AuthRepositoryTest : public QObject
{
    Q_OBJECT

    static QJsonObject withUser(QJsonObject data, const QJsonObject &user)
    {
        // Works on its own copy of the object, so callers can pass a temporary or reuse theirs.
        // {access_token: A} becomes {access_token: A, user: {...}}; a "user" already present would
        // be replaced.
        data.insert("user", user);
        return data;
    }

private Q_SLOTS:
    // Rows that expect a failure leave the stored columns empty. signIn() does not read them then,
    // but requires both tokens to be absent.
    void signIn_data()
    {
        QTest::addColumn<Reply>("answer");
        QTest::addColumn<QString>("failure"); // empty: the sign-in succeeds
        QTest::addColumn<QString>("storedAccess");
        QTest::addColumn<QString>("storedRefresh");
        QTest::addColumn<QString>("storedLocale"); // the account's language is not stored

        const QJsonObject user = userJson(QStringLiteral("7"));
        // A copy with value semantics: removing the key here leaves the user of the other rows as
        // it was.
        QJsonObject userWithoutLanguage = user;
        userWithoutLanguage.remove("preferred_language");

        // The session sits under "data" beside a success flag. The next row sends the same session
        // at the top level, and both must store the same tokens.
        QTest::newRow("envelope") << Reply::json(
            QJsonObject { { "success", true },
                          { "data", withUser({ { "access_token", "A" }, { "refresh_token", "R" } }, user) } })
                                  << ""
                                  << "A"
                                  << "R"
                                  << "";
        QTest::newRow("bare body") << Reply::json(
            withUser({ { "access_token", "A" }, { "refresh_token", "R" } }, user))
                                   << ""
                                   << "A"
                                   << "R"
                                   << "";
        // Only the access token is required. The missing refresh token is expected as a stored
        // empty string, which is not the same as no entry.
        QTest::newRow("no refresh token stores an empty one")
            << Reply::json(withUser({ { "access_token", "A" } }, user)) << ""
            << "A"
            << ""
            << "";
        QTest::newRow("no language") << Reply::json(
            withUser({ { "access_token", "A" }, { "refresh_token", "R" } }, userWithoutLanguage))
                                     << ""
                                     << "A"
                                     << "R"
                                     << "";
        // A success that carries no session is a failed sign-in; nothing is stored.
        QTest::newRow("no access token")
            << Reply::json(withUser({ { "refresh_token", "R" } }, user)) << "Request failed"
            << ""
            << ""
            << "";
        // An empty access token counts as none even though the answer is a success. The body's own
        // message becomes the error text; rows without one expect "Request failed".
        QTest::newRow("empty access token, server message")
            << Reply::json(withUser({ { "access_token", "" }, { "message", "Verification pending" } }, user))
            << "Verification pending"
            << ""
            << ""
            << "";
        // Tokens alone make no session: without a user the sign-in fails and the tokens must not
        // be stored.
        QTest::newRow("no user") << Reply::json(
            QJsonObject { { "access_token", "A" }, { "refresh_token", "R" } })
                                 << "Request failed"
                                 << ""
                                 << ""
                                 << "";
        // A user object is not enough either; it needs an id, here left out while a name is given.
        QTest::newRow("user without id")
            << Reply::json(withUser({ { "access_token", "A" } }, QJsonObject { { "full_name", "Ali" } }))
            << "Request failed"
            << ""
            << ""
            << "";
        QTest::newRow("refused") << Reply::error(400, QStringLiteral("Wrong password")) << "Wrong password"
                                 << ""
                                 << ""
                                 << "";
        // The refusal of the credentials reaches the caller with the server's own words, like the
        // 400 above.
        QTest::newRow("401 is no expired session")
            << Reply::error(401, QStringLiteral("Invalid credentials")) << "Invalid credentials"
            << ""
            << ""
            << "";
    }

    void signIn()
    {
        QFETCH(Reply, answer);
        QFETCH(QString, failure);
        QFETCH(QString, storedAccess);
        QFETCH(QString, storedRefresh);
        QFETCH(QString, storedLocale);
        SessionFixture f;
        f.backend.on("POST", "auth/login/", answer);

        // The outcome is held as an optional error, so rows that succeed and rows that fail share
        // one call and the checks below can branch.
        const std::optional<ApiException> error = failureOf<ApiException>(f.repository.login(
            QStringLiteral("Ali"), QStringLiteral("pw"), QStringLiteral("+9647700000000")));
        if (failure.isEmpty()) {
            QVERIFY(!error);
            // Comparing optionals keeps "stored but empty" apart from "not stored": for the row
            // without a refresh token, optional("") passes and nullopt would not.
            QCOMPARE(f.accessToken(), std::optional(storedAccess));
            QCOMPARE(f.refreshToken(), std::optional(storedRefresh));
            // A preference never written reads as an invalid QVariant, whose text is empty, so the
            // empty column matches a language that was not stored.
            QCOMPARE(f.preference("selected_locale").toString(), storedLocale);
            QCOMPARE(f.push.registrations, 1);
        } else {
            QVERIFY(error);
            QCOMPARE(error->message(), failure);
            QCOMPARE(f.accessToken(), std::nullopt);
            QCOMPARE(f.refreshToken(), std::nullopt);
            QVERIFY(!f.preferences->contains("selected_locale"));
            // A device must not be registered for push when nobody is signed in.
            QCOMPARE(f.push.registrations, 0);
        }
        // The device's identity goes with every sign-in.
        const RecordedRequest request = f.backend.requests("POST", "auth/login/").value(0);
        // Placed after both branches, so it holds for refused sign-ins too: the id sent must be
        // the one kept in the preferences.
        QCOMPARE(request.jsonObject().value("device_id").toString(), f.preference("device_id").toString());
        QCOMPARE(request.jsonObject().value("device_name").toString(),
                 runSync(f.deviceIdentity.getIdentity()).deviceName);
    }

    // The language chosen on this device wins over the account's, which is told of it.
    void signInKeepsTheDevicesLanguage_data()
    {
        QTest::addColumn<QString>("device"); // empty: never chosen here
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("profileFails");
        // The language in the session handed back, which can differ from the one in the server's
        // answer.
        QTest::addColumn<QString>("sessionLanguage");
        // True when a PATCH to profile/ must have been sent, whether or not it succeeded.
        QTest::addColumn<bool>("serverTold");
        // Device "en", account "ar": the session says "en" and the server gets one field to
        // change, preferred_language = "en".
        QTest::newRow("English here, Arabic there") << "en"
                                                    << "ar" << false << "en" << true;
        // Nothing differs, so no request is made.
        QTest::newRow("the same on both") << "ckb"
                                          << "ckb" << false << "ckb" << false;
        // The session takes the account's "ckb", but the device's own preference stays unset.
        QTest::newRow("never chosen here") << ""
                                           << "ckb" << false << "ckb" << false;
        // The 503 must not spoil the sign-in. The request still counts as told, because the
        // backend records it before the outcome matters.
        QTest::newRow("the server cannot be told") << "en"
                                                   << "ar" << true << "en" << true;
    }

    void signInKeepsTheDevicesLanguage()
    {
        QFETCH(QString, device);
        QFETCH(QString, account);
        QFETCH(bool, profileFails);
        QFETCH(QString, sessionLanguage);
        QFETCH(bool, serverTold);
        SessionFixture f;
        // An empty column leaves the preference unset instead of storing an empty string, which is
        // the state of a device where no language was chosen.
        if (!device.isEmpty())
            f.preferences->setValue(QStringLiteral("selected_locale"), device);
        QJsonObject user = userJson(QStringLiteral("7"));
        user.insert("preferred_language", account);
        f.backend.on("POST", "auth/login/",
                     Reply::json(withUser({ { "access_token", "A" }, { "refresh_token", "R" } }, user)));
        // The answer to the update is the same user with the device's language. It is scripted for
        // each row, also where no update is expected.
        QJsonObject updated = user;
        updated.insert("preferred_language", device);
        f.backend.on("PATCH", "profile/",
                     profileFails ? Reply::error(503, QStringLiteral("Busy")) : Reply::json(updated));

        // An exception from the sign-in would escape here and fail the test, so reaching the next
        // line already shows that a failed profile update was absorbed.
        const AuthSession session = runSync(f.repository.login(QStringLiteral("Ali"), QStringLiteral("pw"),
                                                               QStringLiteral("+9647700000000")));
        QCOMPARE(session.user.preferredLanguage, sessionLanguage);
        // Holds for an empty device column as well: signing in must not write the account's
        // language into the preference.
        QCOMPARE(f.preference("selected_locale").toString(), device);
        const QList<RecordedRequest> told = f.backend.requests("PATCH", "profile/");
        QCOMPARE(!told.isEmpty(), serverTold);
        // The comparison above has already left the slot if the list did not match, so first() is
        // reached only with a request in the list. The language is read as a named part of the
        // body, not as a JSON member.
        if (serverTold)
            QCOMPARE(told.first().part(QStringLiteral("preferred_language"))->text(), device);
    }

    // Registration is attempted once and fails, yet the session is returned and the access token
    // stays stored.
    void signInIgnoresAFailingPushRegistration()
    {
        SessionFixture f;
        f.push.failRegistration = true;
        f.serveLogin(userJson(QStringLiteral("7")));
        const AuthSession session = runSync(
            f.repository.login(QStringLiteral("Ali"), QStringLiteral("pw"), QStringLiteral("+964")), 10s);
        QCOMPARE(session.user.id, QStringLiteral("7"));
        QCOMPARE(f.push.registrations, 1);
        QCOMPARE(f.accessToken(), std::optional(QStringLiteral("access-1")));
    }

    // The refresh token is present in each row, so the rows without an access token also show that
    // a refresh token alone starts no request.
    void restore_data()
    {
        QTest::addColumn<std::optional<QString>>("storedAccess");
        QTest::addColumn<Reply>("meAnswer");
        QTest::addColumn<Reply>("refreshAnswer");
        // "none" means that the call ends normally but gives no user; "error" means that it
        // throws.
        QTest::addColumn<QString>("outcome"); // "user", "none" or "error"
        QTest::addColumn<bool>("tokensKept");
        // Total requests of any kind; -1 leaves the number unchecked.
        QTest::addColumn<int>("requests");

        const Reply me = Reply::json(QJsonObject { { "data", userJson(QStringLiteral("7")) } });
        // Fills the refresh column where no refresh is expected. A request count of 1 in those
        // rows leaves room for auth/me/ only.
        const Reply unused = Reply::error(500, QStringLiteral("unused"));
        // tokensKept is true although there is no access token: restore() then expects the access
        // token to be absent still and the refresh token to be untouched.
        QTest::newRow("no token: no request")
            << std::optional<QString>() << me << unused << "none" << true << 0;
        // The entry exists but holds an empty string. It is treated like a missing token, and the
        // entry is left in place.
        QTest::newRow("empty token: no request")
            << std::optional<QString>(QString()) << me << unused << "none" << true << 0;
        QTest::newRow("restored") << std::optional<QString>("A") << me << unused << "user" << true << 1;
        // A lost connection says nothing about the session, so it must not sign the user out.
        QTest::newRow("no connection keeps the tokens")
            << std::optional<QString>("A") << Reply::drop() << unused << "error" << true << -1;
        QTest::newRow("server fault keeps the tokens")
            << std::optional<QString>("A") << Reply::error(503, QStringLiteral("Maintenance")) << unused
            << "error" << true << 1;
        // Valid JSON, but an array where the profile object belongs. It is reported as an error
        // and not taken as a signed-out state.
        QTest::newRow("wrong shape keeps the tokens")
            << std::optional<QString>("A") << Reply::json(QJsonArray { 1 }) << unused << "error" << true << 1;
        // As strict as the sign-in: a profile without an id restores nobody.
        QJsonObject nobody = userJson(QStringLiteral("7"));
        nobody.remove("id");
        QTest::newRow("profile without id keeps the tokens")
            << std::optional<QString>("A") << Reply::json(QJsonObject { { "data", nobody } }) << unused
            << "error" << true << 1;
        // Reuses the object from the row above, which already holds its own copy. An id of two
        // blanks must be refused just like a missing one.
        nobody.insert("id", "  ");
        QTest::newRow("profile with a blank id keeps the tokens")
            << std::optional<QString>("A") << Reply::json(QJsonObject { { "data", nobody } }) << unused
            << "error" << true << 1;
        // The one row that ends the session: auth/me/ answers 401, the refresh answers 401, which
        // makes two requests. Both tokens go, and the caller gets no user instead of an error.
        QTest::newRow("401 the refresh cannot cure") << std::optional<QString>("A") << unauthorizedReply()
                                                     << unauthorizedReply() << "none" << false << 2;
    }

    void restore()
    {
        QFETCH(std::optional<QString>, storedAccess);
        QFETCH(Reply, meAnswer);
        QFETCH(Reply, refreshAnswer);
        QFETCH(QString, outcome);
        QFETCH(bool, tokensKept);
        QFETCH(int, requests);
        SessionFixture f;
        if (storedAccess)
            f.secrets->setValue(QStringLiteral("access_token"), *storedAccess);
        // Stored even when the access token is not, so that the last checks can tell kept from
        // removed.
        f.secrets->setValue(QStringLiteral("refresh_token"), QStringLiteral("R"));
        f.backend.on("GET", "auth/me/", meAnswer);
        f.backend.on("POST", "auth/refresh/", refreshAnswer);

        std::optional<UserProfile> user;
        std::optional<ApiException> error;
        // Only ApiException stands for the "error" outcome; an exception of another type escapes
        // and fails the test.
        try {
            user = runSync(f.repository.restoreSession(), 20s);
        } catch (const ApiException &failure) {
            error = failure;
        }
        // The two checks together cover "none", where there must be neither an error nor a user.
        QCOMPARE(bool(error), outcome == QLatin1String("error"));
        QCOMPARE(user.has_value(), outcome == QLatin1String("user"));
        if (outcome == QLatin1String("user"))
            QCOMPARE(f.push.registrations, 1);
        else
            QCOMPARE(f.push.registrations, 0);
        // The caller must be able to tell a lost connection from an answer the server gave.
        if (error && meAnswer.dropConnection)
            QVERIFY(error->isNetworkError());
        // Kept means exactly as stored before, including an absent or an empty access token.
        QCOMPARE(f.accessToken(), tokensKept ? storedAccess : std::nullopt);
        QCOMPARE(f.refreshToken(), tokensKept ? std::optional(QStringLiteral("R")) : std::nullopt);
        if (requests >= 0)
            QCOMPARE(f.backend.requestCount(), requests);
    }

    void keyringThatCannotStore_data()
    {
        // The keys whose writes the secret store refuses.
        QTest::addColumn<QStringList>("failingWrites");
        QTest::addColumn<bool>("accessTokenKept");
        QTest::newRow("no token stored") << QStringList { "access_token", "refresh_token" } << false;
        // The write of the access token succeeds and nothing takes it back, so it is still there
        // afterwards.
        QTest::newRow("access token stored, refresh token not") << QStringList { "refresh_token" } << true;
    }

    // The server has issued a session the keyring cannot keep: it is signed out on the
    // server with its own tokens, and the keyring's failure reaches the caller, which
    // tells the user what failed. The keyring that failed is asked nothing more (each
    // call would wait for its time-out again); a token it did keep is already ended.
    void keyringThatCannotStore()
    {
        QFETCH(QStringList, failingWrites);
        QFETCH(bool, accessTokenKept);
        SessionFixture f;
        // The issued tokens get names of their own, so the checks on the sign-out request can
        // recognise them.
        f.serveLogin(userJson(QStringLiteral("7")), QStringLiteral("issued-access"),
                     QStringLiteral("issued-refresh"));
        f.backend.on("POST", "auth/logout/", Reply::json(QJsonObject { { "success", true } }));
        f.secrets->failingWrites = QSet<QString>(failingWrites.cbegin(), failingWrites.cend());

        try {
            runSync(f.repository.login(QStringLiteral("Ali"), QStringLiteral("pw"), QStringLiteral("+964")),
                    10s);
            // Reached only when the sign-in returns normally. The catch below takes the keyring's
            // own error type, so a different error would not pass for it.
            QFAIL("the sign-in must fail when its tokens cannot be kept");
        } catch (const SecretStoreError &error) {
            QCOMPARE(error.code(), QStringLiteral("unavailable"));
        }
        const QList<RecordedRequest> logouts = f.backend.requests("POST", "auth/logout/");
        QCOMPARE(logouts.size(), 1);
        // In the first row the keyring holds no token at all, so this header can only come from
        // the tokens in the sign-in answer.
        QCOMPARE(logouts.first().header("Authorization"), QByteArray("Bearer issued-access"));
        QCOMPARE(logouts.first().jsonObject().value("refresh_token").toString(),
                 QStringLiteral("issued-refresh"));
        // Counts the removals asked of the secret store; zero shows that no cleanup was tried on
        // it.
        QCOMPARE(f.secrets->removals, 0);
        QCOMPARE(f.accessToken(),
                 accessTokenKept ? std::optional<QString>(QStringLiteral("issued-access")) : std::nullopt);
        QCOMPARE(f.refreshToken(), std::nullopt);
        QVERIFY(!f.preference(QStringLiteral("selected_locale")).isValid());
        QCOMPARE(f.push.registrations, 0);
    }

    void logout_data()
    {
        // Handed to logout() as it is: true leaves out the server and the push service, while the
        // local cleanup still runs.
        QTest::addColumn<bool>("skip");
        QTest::addColumn<std::optional<QString>>("storedRefresh");
        QTest::addColumn<Reply>("logoutAnswer");
        QTest::addColumn<bool>("serverCalled");

        const Reply ok = Reply::json(QJsonObject { { "success", true } });
        QTest::newRow("ordinary") << false << std::optional<QString>("R") << ok << true;
        // The server's failure must not reach the caller or stop the cleanup; the same goes for
        // the dropped connection below.
        QTest::newRow("server fails")
            << false << std::optional<QString>("R") << Reply::error(500, QStringLiteral("boom")) << true;
        QTest::newRow("server unreachable") << false << std::optional<QString>("R") << Reply::drop() << true;
        // Without a refresh token there is nothing to send, so the server is not called, but push
        // is still unregistered. An empty token is treated the same way.
        QTest::newRow("no refresh token") << false << std::optional<QString>() << ok << false;
        QTest::newRow("empty refresh token") << false << std::optional<QString>("") << ok << false;
        QTest::newRow("expired session skips server and push")
            << true << std::optional<QString>("R") << ok << false;
    }

    void logout()
    {
        QFETCH(bool, skip);
        QFETCH(std::optional<QString>, storedRefresh);
        QFETCH(Reply, logoutAnswer);
        QFETCH(bool, serverCalled);
        SessionFixture f;
        f.secrets->setValue(QStringLiteral("access_token"), QStringLiteral("A"));
        if (storedRefresh)
            f.secrets->setValue(QStringLiteral("refresh_token"), *storedRefresh);
        // Values that belong to the signed-in person, to be cleared, next to the language, which
        // must survive.
        f.preferences->setValue(QStringLiteral("wishlist_product_slugs"), QStringList { "rug", "lamp" });
        f.preferences->setValue(QStringLiteral("driver_is_online"), true);
        f.preferences->setValue(QStringLiteral("selected_locale"), QStringLiteral("ckb"));
        // Gives the push service a current token, so that the check below can see whether signing
        // out took it away.
        f.push.giveToken(QStringLiteral("push-token"));
        f.backend.on("POST", "auth/logout/", logoutAnswer);

        // Any exception would surface here, so rows with a failing server also prove that logout()
        // completes normally.
        runSync(f.repository.logout(skip), 20s);

        const QList<RecordedRequest> calls = f.backend.requests("POST", "auth/logout/");
        QCOMPARE(!calls.isEmpty(), serverCalled);
        if (serverCalled) {
            // Compares the whole body, so an extra member would fail too. Reading storedRefresh is
            // valid here because serverCalled is true only in rows that have a token.
            QCOMPARE(calls[0].jsonObject(), (QJsonObject { { "refresh_token", *storedRefresh } }));
            // The request still carries the access token, so it has to be sent before the tokens
            // are removed.
            QCOMPARE(calls[0].header("Authorization"), QByteArray("Bearer A"));
        }
        QCOMPARE(f.push.unregistrations, skip ? 0 : 1);
        // When push is skipped the token stays with the service; otherwise it must be gone.
        QCOMPARE(f.push.currentToken(), skip ? std::optional(QStringLiteral("push-token")) : std::nullopt);
        QCOMPARE(f.preference("wishlist_product_slugs").toStringList(), QStringList());
        QCOMPARE(f.preference("driver_is_online"), QVariant(false));
        QCOMPARE(f.preference("selected_locale"), QVariant(QStringLiteral("ckb"))); // the device's
        QCOMPARE(f.accessToken(), std::nullopt);
        QCOMPARE(f.refreshToken(), std::nullopt);
    }

    // One cleanup step that fails leaves none of the others undone; the failure comes last.
    void logoutCleansUpAroundAFailingStore()
    {
        {
            // First case: writing preferences fails, yet both tokens must be gone. Signing out
            // with true keeps the server and push out of the picture.
            SessionFixture f;
            f.storeTokens(QStringLiteral("A"), QStringLiteral("R"));
            f.preferences->failWrites = true;
            QVERIFY(failureOf<StorageError>(f.repository.logout(true)));
            QCOMPARE(f.accessToken(), std::nullopt);
            QCOMPARE(f.refreshToken(), std::nullopt);
        }
        {
            // Second case, on a new fixture so that the first failure does not carry over: one
            // token cannot be removed, yet the other token and the driver flag are still cleaned
            // up.
            SessionFixture f;
            f.storeTokens(QStringLiteral("A"), QStringLiteral("R"));
            f.preferences->setValue(QStringLiteral("driver_is_online"), true);
            f.secrets->failingRemovals = { QStringLiteral("refresh_token") };
            QVERIFY(failureOf<StorageError>(f.repository.logout(true)));
            QCOMPARE(f.preference("driver_is_online"), QVariant(false));
            QCOMPARE(f.accessToken(), std::nullopt);
        }
    }

    void saveAddressCreatesOrChanges_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // An empty id means an address not saved yet: it is posted to the collection. With id "14"
        // the same call patches /api/v1/addresses/14/.
        QTest::newRow("new") << ""
                             << "POST"
                             << "/api/v1/addresses/";
        QTest::newRow("saved") << "14"
                               << "PATCH"
                               << "/api/v1/addresses/14/";
    }

    void saveAddressCreatesOrChanges()
    {
        QFETCH(QString, id);
        QFETCH(QString, method);
        QFETCH(QString, path);
        SessionFixture f;
        // Accepts any method and any path below addresses/, so a wrong choice is still answered
        // and shows up in the checks on the last request.
        f.backend.on("*", "addresses/**", [](const RecordedRequest &request) {
            QJsonObject saved = request.jsonObject();
            // The rest of the body is echoed, so the label "Home" in the result shows that it was
            // sent and read back. The id is set to "14" for new and saved addresses alike.
            saved.insert("id", "14");
            return Reply::json(QJsonObject { { "data", saved } });
        });
        AddressModel address;
        address.id = id;
        address.label = QStringLiteral("Home");
        const AddressModel saved = runSync(f.repository.saveAddress(address), 10s);
        QCOMPARE(saved.id, QStringLiteral("14"));
        QCOMPARE(saved.label, QStringLiteral("Home"));
        QCOMPARE(f.backend.lastRequest().method, method);
        QCOMPARE(f.backend.lastRequest().path, path);
    }

    void updateProfileStoresTheLanguage()
    {
        SessionFixture f;
        f.backend.on("PATCH", "profile/",
                     Reply::json(QJsonObject {
                         { "data", QJsonObject { { "id", "7" }, { "preferred_language", "en" } } } }));
        const UserProfile user = runSync(
            f.repository.updateProfile(std::nullopt, QString(), QStringLiteral("Ali"), QStringLiteral("en")),
            10s);
        QCOMPARE(user.preferredLanguage, QStringLiteral("en"));
        // Unlike a sign-in, changing the language in the profile also changes this device's
        // preference.
        QCOMPARE(f.preference("selected_locale"), QVariant(QStringLiteral("en")));
    }

    void onboardingFlag()
    {
        SessionFixture f;
        // With nothing stored the answer is false, so onboarding counts as unseen on a new device.
        QVERIFY(!runSync(f.repository.getHasSeenOnboarding()));
        runSync(f.repository.markOnboardingSeen());
        QVERIFY(runSync(f.repository.getHasSeenOnboarding()));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included after it, or
// its meta-object code is missing from the build.
KESTOVA_TEST(AuthRepositoryTest)
#include "auth_repository_test.moc"
