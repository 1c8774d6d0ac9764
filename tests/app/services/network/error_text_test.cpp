#include "engine/method_channel.h"
#include "services/network/api_exception.h"
#include "services/network/error_text.h"
#include "services/network/http_error.h"
#include "support/test_registry.h"

#include <QTest>

class ErrorTextTest : public QObject
{
    Q_OBJECT

private slots:
    void textAScreenShows()
    {
        QCOMPARE(errorText(ApiException(QStringLiteral("Out of stock"), 409)),
                 QStringLiteral("Out of stock"));

        const HttpError transport(HttpError::Kind::connectionError, "POST",
                                  QUrl(QStringLiteral("http://u:p@127.0.0.1:9/api/v1/upload/?token=abc")));
        QCOMPARE(
            errorText(transport),
            QStringLiteral("Could not connect to the server for POST http://127.0.0.1:9/api/v1/upload/"));

        // Other failures may carry details that mean nothing to the user.
        const engine::ChannelError channel(QStringLiteral("unavailable"),
                                           QStringLiteral("dbus: no such object"));
        QCOMPARE(errorText(channel), genericErrorText());
        QCOMPARE(errorText(std::make_exception_ptr(ApiException(QStringLiteral("m")))), QStringLiteral("m"));
        QCOMPARE(errorText(std::make_exception_ptr(42)), genericErrorText());
        QCOMPARE(errorText(std::exception_ptr()), genericErrorText());
    }
};

KESTOVA_TEST(ErrorTextTest)
#include "error_text_test.moc"
