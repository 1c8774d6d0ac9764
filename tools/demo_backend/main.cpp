// demo_backend: a local, in-memory backend for trying the app end to end.
// demo_backend [--port N] [--host 127.0.0.1] [--access-ttl SECONDS] [--seed DIR] [--size demo|large|COUNTS]
//              [--reset-from-stdin]

#include "demo_server.h"
#include "demo_store.h"
#include "routes.h"
#include "seed.h"
#include "seed_size.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QSocketNotifier>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <unistd.h>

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
        QStringLiteral("How big the marketplace is: demo (as seeded), large (the demo merchant's store "
                       "with 5,000 products and 5,300 orders, 10,000 orders in all), or counts: "
                       "products=N,orders=N[,all-orders=N] (the demo merchant's products and orders, "
                       "every store's orders together)."),
        QStringLiteral("NAME"), QStringLiteral("demo"));
    // For test programs that try many things on the seed one after another: the process
    // they started goes back to its seed when told, instead of being replaced by a new
    // one. Only the process's standard input tells it (a line "reset"), never a request:
    // without this option nothing can put a running backend back, and no client of the
    // address can.
    const QCommandLineOption resetOption(
        QStringLiteral("reset-from-stdin"),
        QStringLiteral("For tests: each line \"reset\" on standard input puts the backend back to its "
                       "seed (state, tokens, sockets, uploads), on the same address; it answers with "
                       "the line \"demo_backend reset\"."));
    parser.addOptions({ portOption, hostOption, ttlOption, seedOption, sizeOption, resetOption });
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
        std::fprintf(stderr, "demo_backend: --size needs demo, large or products=N,orders=N\n");
        return 2;
    }

    try {
        demo::DemoStore seeded;
        demo::prepareSeed(seeded, parser.value(seedOption), size, QDateTime::currentDateTime());
        // The records are implicitly shared: this copy costs nothing until a request
        // changes one, and the seed stays as loaded for a reset.
        demo::DemoStore store = seeded;
        demo::DemoOptions options;
        options.host = parser.value(hostOption);
        options.port = quint16(port);
        options.accessTtlSeconds = ttl;
        auto server = std::make_unique<demo::DemoServer>(store, options);
        demo::registerAllRoutes(*server);
        std::printf("demo_backend listening on %s\n", qPrintable(server->baseUrl().toString()));
        std::fflush(stdout);

        std::unique_ptr<QSocketNotifier> commands;
        QByteArray pending;
        if (parser.isSet(resetOption)) {
            commands = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
            QObject::connect(commands.get(), &QSocketNotifier::activated, &app, [&] {
                char buffer[256];
                const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (got <= 0) { // the test closed its end: nothing more will come
                    commands->setEnabled(false);
                    return;
                }
                pending.append(buffer, got);
                for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                    const QByteArray line = pending.left(end).trimmed();
                    pending.remove(0, end + 1);
                    if (line != "reset") {
                        std::fprintf(stderr, "demo_backend: unknown command on standard input: %s\n",
                                     line.constData());
                        continue;
                    }
                    // A new server on the same port over the seed: every token, socket,
                    // upload and counter of the old one goes with it.
                    options.port = server->port();
                    server.reset();
                    store = seeded;
                    try {
                        server = std::make_unique<demo::DemoServer>(store, options);
                    } catch (const std::exception &error) { // the port was taken meanwhile
                        std::fprintf(stderr, "demo_backend: %s\n", error.what());
                        QCoreApplication::exit(1);
                        return;
                    }
                    demo::registerAllRoutes(*server);
                    std::printf("demo_backend reset\n");
                    std::fflush(stdout);
                }
            });
        }
        return app.exec();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "demo_backend: %s\n", error.what());
        return 1;
    }
}
