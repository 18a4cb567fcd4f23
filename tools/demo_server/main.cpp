// varnel-demo-server --port N: the local demo server on 127.0.0.1.
// Prints its base URL on the first line of its output.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "demo_server.h"

// Reads the options, builds the server, hands it the signing key if one was asked for, starts
// listening and then runs the event loop until the application quits. Exit code 2 stands for an
// unusable port argument, 1 for a key file or a listen that failed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Varnel Rorozuv demo server (sample data, loopback only)"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    QCommandLineOption keyOption(QStringLiteral("session-key-file"),
        QStringLiteral("Keeps the key that signs the session tokens in FILE (made when missing), so that a server "
                       "started again with it still accepts the tokens it issued."),
        QStringLiteral("FILE"));
    parser.addOption(keyOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // toUInt also accepts numbers beyond 16 bits, and the cast to quint16 below would wrap them:
    // 70000 would become port 4464.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "--port takes a number from 0 to 65535\n");
        return 2;
    }
    DemoServer server;
    if (parser.isSet(keyOption)) {
        QByteArray key = DemoServer::sessionKeyFile(parser.value(keyOption));
        if (key.isEmpty()) {
            std::fprintf(stderr, "cannot read or make the session key file %s\n", qPrintable(parser.value(keyOption)));
            return 1;
        }
        // Set before start(), so that no request is answered ahead of the key.
        server.setSessionKey(std::move(key));
    }
    if (!server.start(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("%s\n", qPrintable(server.http().baseUrl()));
    // Output to a pipe is buffered, so without the flush a program waiting for the URL could wait
    // as long as the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
