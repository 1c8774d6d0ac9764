/*
 * Checks which words a user gets for a failure, and that the technical details stay readable in
 * the failure itself. A table pairs failures with the translation key, or the literal text, that
 * errorText must give, and repeats every pair in English, Arabic and Kurdish. The table's test
 * sets the current language before it asks for a text, and cleanup puts Arabic back, because that
 * language outlives a single row. A last test pins the technical account of two failures and the
 * wording of four English texts.
 */
#include "apis/admin_api.h"
#include "apis/merchant_api.h"
#include "engine/method_channel.h"
#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "services/network/http_error.h"
#include "support/test_registry.h"
#include "utils/localization/current_language.h"

#include <QTest>

using namespace Qt::StringLiterals;

// QTest keeps the values of a column by their metatype, so addColumn and QFETCH need this one
// declared, at global scope and ahead of the class.
Q_DECLARE_METATYPE(std::exception_ptr)

class ErrorTextTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this after each row, a failed one included, so the language of one row does not
    // leak into the next test.
    void cleanup() { setCurrentLanguage(u"ar"_s); }

    // What a user reads for a failure, in the application's language: the server's own
    // words as they came, a translated text for everything technical. A method, an
    // address or a format never reaches the screen.
    void textAScreenShows_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("key"); // empty: the text below as it stands
        QTest::addColumn<QString>("text");

        // Carries a user, a password, a port and a token on purpose, so that a text built from the
        // address would show it.
        const QUrl upload(u"http://u:p@127.0.0.1:9/api/v1/upload/?token=abc"_s);
        const auto http
            = [&](HttpError::Kind kind) { return std::make_exception_ptr(HttpError(kind, "POST", upload)); };
        // Without a key the error has only its message, which is then the text expected on screen;
        // with one, the translation is expected and the message must stay hidden.
        const auto api = [](const QString &message, std::optional<int> status, const QString &key = {}) {
            ApiException error(message, status);
            return std::make_exception_ptr(key.isEmpty() ? error : error.withTextKey(key));
        };
        // The 16 failures below are repeated for each of the 3 languages, which makes 48 rows.
        for (const QString &locale : { u"en"_s, u"ar"_s, u"ckb"_s }) {
            // Fills the first column itself, so a row streams just the failure, the key and the
            // text. The language is part of the tag, as in "no answer, ckb", which keeps the tags
            // distinct.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s, %s", name, qPrintable(locale)) << locale;
            };
            row("the server's message") << api(u"Out of stock"_s, 409) << QString() << u"Out of stock"_s;
            row("no answer") << api(u"Network request failed for http://127.0.0.1:9/api/v1/cart/"_s,
                                    std::nullopt, u"server_unreachable"_s)
                             << u"server_unreachable"_s << QString();
            row("an answer without a message")
                << api(u"Request failed with HTTP 502 for http://127.0.0.1:9/api/v1/cart/"_s, 502,
                       u"server_request_failed"_s)
                << u"server_request_failed"_s << QString();
            row("no connection") << http(HttpError::Kind::connectionError) << u"server_unreachable"_s
                                 << QString();
            // The upload's server is on this machine: the network is not what failed.
            row("a refused connection")
                << http(HttpError::Kind::connectionRefused) << u"server_not_answering"_s << QString();
            row("a receive time-out")
                << http(HttpError::Kind::receiveTimeout) << u"server_not_answering"_s << QString();
            // A 503 is told as a server that does not answer, while the 500 in the next row is a
            // request that failed.
            row("a gateway's 503") << std::make_exception_ptr(
                HttpError(HttpError::Kind::badResponse, "GET", upload, HttpResponse { .statusCode = 503 }))
                                   << u"server_not_answering"_s << QString();
            row("an error status") << std::make_exception_ptr(
                HttpError(HttpError::Kind::badResponse, "GET", upload, HttpResponse { .statusCode = 500 }))
                                   << u"server_request_failed"_s << QString();
            row("an answer too large")
                << http(HttpError::Kind::answerTooLarge) << u"server_request_failed"_s << QString();
            // The last argument is a path on the user's disk, which must not appear in the text
            // either.
            row("an unreadable upload") << std::make_exception_ptr(
                HttpError(HttpError::Kind::unknown, "POST", upload, std::nullopt, u"/home/z/id.jpg"_s))
                                        << u"something_went_wrong"_s << QString();
            row("an answer of the wrong shape") << std::make_exception_ptr(ApiException::unexpectedMap())
                                                << u"something_went_wrong"_s << QString();
            row("admin's missing endpoint") << std::make_exception_ptr(AdminApi::driverApprovalsUnavailable())
                                            << u"feature_not_available_yet"_s << QString();
            row("merchant's missing endpoint")
                << std::make_exception_ptr(MerchantApi::driverApprovalsUnavailable())
                << u"feature_not_available_yet"_s << QString();
            // Other failures may carry details that mean nothing to the user.
            row("a platform channel")
                << std::make_exception_ptr(engine::ChannelError(u"unavailable"_s, u"dbus: no such object"_s))
                << u"something_went_wrong"_s << QString();
            // Holds an int, so a handler for std::exception alone would let it through.
            row("not an exception") << std::make_exception_ptr(42) << u"something_went_wrong"_s << QString();
            // A null pointer must be recognised before any rethrow, since std::rethrow_exception
            // has no defined behaviour for it.
            row("nothing") << std::exception_ptr() << u"something_went_wrong"_s << QString();
        }
    }

    void textAScreenShows()
    {
        QFETCH(QString, locale);
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, key);
        QFETCH(QString, text);
        setCurrentLanguage(locale);
        // The row "the server's message" has no key, so "Out of stock" is expected unchanged in
        // all three languages.
        const QString expected = key.isEmpty() ? text : AppLocalizations(locale).t(key);
        // A text equal to its key counts as a missing translation. Without this check two
        // untranslated keys would match below and the row would pass.
        QVERIFY2(expected != key, qPrintable(key + u" has no text"_s));
        QCOMPARE(errorText(failure), expected);
        QVERIFY(!errorText(failure).contains(u"127.0.0.1"_s));
        QVERIFY(!errorText(failure).contains(u"POST"_s));
        if (key == u"something_went_wrong"_s)
            QCOMPARE(genericErrorText(), expected);
    }

    // The technical account stays in the failure for the log, and the English texts
    // are the ones the application has always written.
    void technicalTextStaysForTheLog()
    {
        const ApiException unavailable = AdminApi::driverApprovalsUnavailable();
        QVERIFY(
            QString::fromUtf8(unavailable.what()).startsWith(u"Admin driver approvals are not available"_s));
        QCOMPARE(unavailable.statusCode(), 501);
        const HttpError refused(HttpError::Kind::connectionError, "POST",
                                QUrl(u"http://u:p@127.0.0.1:9/api/v1/upload/?token=abc"_s));
        // The method, host, port and path stay for the log, but the user and password before the
        // host and the query with its token are dropped.
        QCOMPARE(refused.toString(),
                 u"Could not connect to the server for POST http://127.0.0.1:9/api/v1/upload/"_s);

        const AppLocalizations english(u"en"_s);
        // The wording is compared literally, so whoever changes one of these English texts must
        // change it here too.
        QCOMPARE(english.t(u"something_went_wrong"_s), u"Something went wrong. Please try again."_s);
        QCOMPARE(english.t(u"image_too_large_5mb"_s), u"Image is too large (max 5MB)"_s);
        QCOMPARE(english.t(u"ai_empty_message"_s), u"Please type or select an image"_s);
        QCOMPARE(english.t(u"ai_connection_failed"_s), u"Connection failed, try again"_s);
    }
};

KESTOVA_TEST(ErrorTextTest)
#include "error_text_test.moc"
