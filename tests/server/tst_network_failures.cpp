// A request that never reaches the server reads in Azerbaijani, not in the
// toolkit's English ("Connection refused", "Host ... not found").
#include <QNetworkReply>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "errors.h"
#include "contracts_state.h"
#include "test_env.h"

namespace {
// Checks the wording of failures that happen below HTTP, from the table of error codes up to a
// screen's state. The first test maps QNetworkReply codes to messages directly; the other two stop
// the fixture's server and let a real request fail, once awaited by hand and once through
// ContractsState. These two strings are the expected texts for all three.
const QString refused = QStringLiteral("Serverə qoşulmaq mümkün olmadı");
const QString notFound = QStringLiteral("Server tapılmadı");
} // namespace

class NetworkFailuresTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init() { fx.reset(); }

    void messageByFailure_data();
    void messageByFailure();
    void refusedRequestReadsInAzerbaijani();
    void contractListShowsTheMessage();
};

void NetworkFailuresTest::messageByFailure_data()
{
    // The codes travel as int, the type handed to networkFailureMessage. Only the two look-up
    // failures read as "not found"; the rest, even an unknown error, share the message about
    // connecting.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("name look-up") << int(QNetworkReply::HostNotFoundError) << notFound;
    QTest::newRow("proxy look-up") << int(QNetworkReply::ProxyNotFoundError) << notFound;
    QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << refused;
    QTest::newRow("closed") << int(QNetworkReply::RemoteHostClosedError) << refused;
    QTest::newRow("socket time-out") << int(QNetworkReply::TimeoutError) << refused;
    QTest::newRow("network down") << int(QNetworkReply::TemporaryNetworkFailureError) << refused;
    QTest::newRow("secure handshake") << int(QNetworkReply::SslHandshakeFailedError) << refused;
    QTest::newRow("unknown") << int(QNetworkReply::UnknownNetworkError) << refused;
}

void NetworkFailuresTest::messageByFailure()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(networkFailureMessage(code), message);
}

void NetworkFailuresTest::refusedRequestReadsInAzerbaijani()
{
    fx.server.stop(); // the port now refuses connections
    try {
        await(Api::get(QStringLiteral("/contracts/77")));
        // Reached only if the request succeeds, which would otherwise let the test pass without
        // checking anything.
        QFAIL("no failure");
    } catch (const NetworkError &e) {
        // A refused connection is not a time-out, although the table gives a socket time-out the
        // same message.
        QVERIFY(!e.timedOut());
        QCOMPARE(e.message(), refused);
        QCOMPARE(e.text(), QStringLiteral("Exception: ") + refused);
    }
}

// What a screen shows of it: the contract list's failed load.
void NetworkFailuresTest::contractListShowsTheMessage()
{
    fx.server.stop();
    ContractsState s;
    // The state starts its load when constructed, so there is no call to make it begin; the test
    // just waits for the failure.
    QTRY_COMPARE(s.phase(), ContractsState::Failed);
    QCOMPARE(s.error(), QStringLiteral("Xəta: Exception: ") + refused);
}

VARNEL_TEST_MAIN(NetworkFailuresTest)
#include "tst_network_failures.moc"
