// demo_backend: a local, in-memory backend for trying the app end to end.
// demo_backend [--port N] [--host 127.0.0.1] [--access-ttl SECONDS] [--seed DIR] [--size demo|large]

#include "demo_server.h"
#include "demo_store.h"
#include "routes.h"
#include "seed.h"
#include "seed_size.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>
#include <exception>
#include <stdexcept>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demo_backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local demo backend of the Kestova app (in-memory state)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on; 0 lets the system choose."),
                                        QStringLiteral("N"), QStringLiteral("8737"));
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption ttlOption(QStringLiteral("access-ttl"),
                                       QStringLiteral("Lifetime of access tokens in seconds."),
                                       QStringLiteral("SECONDS"), QStringLiteral("900"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"), QStringLiteral("Folder of seed *.json files instead of the built-in ones."),
        QStringLiteral("DIR"));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"),
        QStringLiteral("How big the marketplace is: demo (as seeded) or large (the demo merchant's store "
                       "with 5,000 products and 5,300 orders, 10,000 orders in all)."),
        QStringLiteral("NAME"), QStringLiteral("demo"));
    parser.addOptions({ portOption, hostOption, ttlOption, seedOption, sizeOption });
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool ttlOk = false;
    const int ttl = parser.value(ttlOption).toInt(&ttlOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "demo_backend: --port needs a number from 0 to 65535\n");
        return 2;
    }
    if (!ttlOk || ttl < 1) {
        std::fprintf(stderr, "demo_backend: --access-ttl needs a positive number of seconds\n");
        return 2;
    }
    if (QHostAddress(parser.value(hostOption)).isNull()) {
        std::fprintf(stderr, "demo_backend: --host needs an IP address\n");
        return 2;
    }

    demo::SeedSize size;
    try {
        size = demo::SeedSize::named(parser.value(sizeOption));
    } catch (const std::invalid_argument &) {
        std::fprintf(stderr, "demo_backend: --size needs demo or large\n");
        return 2;
    }

    try {
        demo::DemoStore store;
        demo::loadSeeds(store, parser.value(seedOption));
        demo::growSeed(store, size);
        demo::DemoOptions options;
        options.host = parser.value(hostOption);
        options.port = quint16(port);
        options.accessTtlSeconds = ttl;
        demo::DemoServer server(store, options);
        demo::registerAllRoutes(server);
        std::printf("demo_backend listening on %s\n", qPrintable(server.baseUrl().toString()));
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "demo_backend: %s\n", error.what());
        return 1;
    }
}
