// The local demo server answers like the real one where the program relies on it.
#include <QBuffer>
#include <QNetworkAccessManager>
#include <QPdfDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QtTest>

#include "api.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "test_env.h"

namespace {

struct Answer
{
    int status = 0;
    json::value body;
};

Answer call(const QString &method, const QString &url, const QByteArray &token = {}, const QByteArray &body = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply *reply = nam.sendCustomRequest(req, method.toLatin1(), body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray raw = reply->readAll();
    a.body = raw.isEmpty() ? json::value() : Json::parse(raw);
    reply->deleteLater();
    return a;
}

QByteArray login(const QString &base, const char *email, const char *password = "demo1234")
{
    const Answer a = call(QStringLiteral("POST"), base + QStringLiteral("/login"), {},
                          Json::writeUtf8(json::object{{"email", email}, {"password", password}, {"device_name", "test"}}));
    return a.status == 200 ? Json::text(a.body, "token").toUtf8() : QByteArray();
}

} // namespace

class DemoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void signInForEveryRole_data();
    void signInForEveryRole();
    void refusedSignIns_data();
    void refusedSignIns();
    void tokenGuardsEverythingElse();
    void branchesListActiveAndInactive();
    void attachmentsAndApprovalsThroughTheClient();
    void documentsArePdf_data();
    void documentsArePdf();
    void programPrintsItsBaseUrl();

private:
    DemoServer m_server;
    QString m_base;
};

void DemoTest::initTestCase()
{
    QVERIFY(m_server.start());
    m_base = m_server.http().baseUrl();
}

void DemoTest::signInForEveryRole_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("allBranches");
    QTest::newRow("owner") << "owner@varnel.az" << "owner" << true << true;
    QTest::newRow("admin") << "admin@varnel.az" << "admin" << false << true;
    QTest::newRow("branch manager") << "manager@varnel.az" << "filial_muduru" << false << false;
    QTest::newRow("cashier") << "cashier@varnel.az" << "cashier" << false << false;
    QTest::newRow("appraiser") << "appraiser@varnel.az" << "appraiser" << false << false;
}

void DemoTest::signInForEveryRole()
{
    QFETCH(QString, email);
    QFETCH(QString, role);
    QFETCH(bool, owner);
    QFETCH(bool, allBranches);
    const Answer a = call(QStringLiteral("POST"), m_base + QStringLiteral("/login"), {},
                          Json::writeUtf8(json::object{{"email", email.toStdString()}, {"password", "demo1234"}, {"device_name", "t"}}));
    QCOMPARE(a.status, 200);
    QVERIFY(Json::get(a.body, "token")->is_string());
    const json::value &user = *Json::get(a.body, "user");
    QCOMPARE(Json::text(user, "role"), role);
    QVERIFY(Json::get(user, "id")->is_int64());
    QVERIFY(Json::get(*Json::get(user, "branch"), "id")->is_int64());
    QCOMPARE(Json::isTrue(*Json::get(user, "abilities"), "is_owner"), owner);
    QCOMPARE(Json::isTrue(*Json::get(user, "abilities"), "all_branches"), allBranches);
    QVERIFY(Json::get(user, "permissions")->is_object());
    QVERIFY(!Json::get(user, "password"));
}

void DemoTest::refusedSignIns_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fieldErrors");
    QTest::newRow("wrong password") << "owner@varnel.az" << "nope" << 401 << false;
    QTest::newRow("unknown") << "nobody@varnel.az" << "demo1234" << 401 << false;
    QTest::newRow("empty e-mail") << "" << "demo1234" << 422 << true;
    QTest::newRow("empty password") << "owner@varnel.az" << "" << 422 << true;
    QTest::newRow("inactive account") << "former@varnel.az" << "demo1234" << 403 << false;
}

void DemoTest::refusedSignIns()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(bool, fieldErrors);
    const Answer a = call(QStringLiteral("POST"), m_base + QStringLiteral("/login"), {},
                          Json::writeUtf8(json::object{{"email", email.toStdString()}, {"password", password.toStdString()}}));
    QCOMPARE(a.status, status);
    QVERIFY(!Json::text(a.body, "message").isEmpty());
    QCOMPARE(Json::get(a.body, "errors") != nullptr, fieldErrors);
}

void DemoTest::tokenGuardsEverythingElse()
{
    QCOMPARE(call(QStringLiteral("GET"), m_base + QStringLiteral("/me")).status, 401);
    QCOMPARE(call(QStringLiteral("GET"), m_base + QStringLiteral("/me"), "1|forged").status, 401);
    const QByteArray token = login(m_base, "cashier@varnel.az");
    QVERIFY(!token.isEmpty());
    const Answer me = call(QStringLiteral("GET"), m_base + QStringLiteral("/me"), token);
    QCOMPARE(me.status, 200);
    QCOMPARE(Json::text(*Json::get(me.body, "data"), "email"), QStringLiteral("cashier@varnel.az"));
    QCOMPARE(call(QStringLiteral("POST"), m_base + QStringLiteral("/logout"), token).status, 200);
    QCOMPARE(call(QStringLiteral("GET"), m_base + QStringLiteral("/me"), token).status, 401);
}

void DemoTest::branchesListActiveAndInactive()
{
    const QByteArray token = login(m_base, "owner@varnel.az");
    const Answer a = call(QStringLiteral("GET"), m_base + QStringLiteral("/branches"), token);
    QCOMPARE(a.status, 200);
    const json::array &rows = Json::get(a.body, "data")->as_array();
    QVERIFY(rows.size() >= 3);
    int active = 0, inactive = 0;
    for (const auto &b : rows) {
        QVERIFY(Json::get(b, "id")->is_int64());
        QVERIFY(!Json::text(b, "name").isEmpty());
        (Json::isTrue(b, "is_active") ? active : inactive)++;
    }
    QVERIFY(active >= 2);
    QVERIFY(inactive >= 1);
    QCOMPARE(Json::integer(a.body, "total"), std::optional<qint64>(qint64(rows.size())));
}

void DemoTest::attachmentsAndApprovalsThroughTheClient()
{
    QmlHarness::useServer(m_server.http());
    Api::resetForTesting();
    await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    await(Api::uploadAttachment(QStringLiteral("contract"), 101, QByteArray("\xFF\xD8one"), QStringLiteral("a.jpg")));
    await(Api::uploadAttachment(QStringLiteral("contract"), 101, QByteArray("\xFF\xD8two"), QStringLiteral("b.jpg")));
    json::array list = await(Api::listAttachments(QStringLiteral("contract"), 101));
    QCOMPARE(list.size(), size_t(2));
    QVERIFY(await(Api::listAttachments(QStringLiteral("pledge"), 101)).empty());

    // The listed address serves the image without the session.
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(Json::text(list[1], "url"))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(reply->readAll(), QByteArray("\xFF\xD8two"));
    reply->deleteLater();

    await(Api::deleteAttachment(*Json::integer(list[0], "id")));
    QCOMPARE(await(Api::listAttachments(QStringLiteral("contract"), 101)).size(), size_t(1));

    const json::value approval = await(Api::requestApproval(101, QStringLiteral("Məbləğ artırılsın")));
    QVERIFY(!Json::text(approval, "message").isEmpty());
    QVERIFY_THROWS_EXCEPTION(ApiError, await(Api::requestApproval(99999)));
    await(Api::logout());
}

void DemoTest::documentsArePdf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("contract") << "/contracts/101/pdf" << 200;
    QTest::newRow("contract receipt") << "/contracts/103/receipt" << 200;
    QTest::newRow("payment receipt") << "/contracts/103/payments/1042/receipt" << 200;
    QTest::newRow("unknown contract") << "/contracts/999/pdf" << 404;
    QTest::newRow("payment of another contract") << "/contracts/101/payments/1042/receipt" << 404;
}

void DemoTest::documentsArePdf()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QmlHarness::useServer(m_server.http());
    Api::resetForTesting();
    await(Api::login(QStringLiteral("cashier@varnel.az"), QStringLiteral("demo1234")));
    QByteArray bytes;
    int answered = 200;
    try {
        bytes = await(Api::getBytes(path));
    } catch (const ApiError &e) {
        answered = e.status();
    }
    QCOMPARE(answered, status);
    if (status == 200) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&buffer);
        QCOMPARE(doc.status(), QPdfDocument::Status::Ready);
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(qAbs(doc.pagePointSize(0).width() - 595.28) < 0.5);
        QVERIFY(doc.getAllText(0).text().contains(QLatin1String("L-2026000")));
    }
    await(Api::logout());
}

void DemoTest::programPrintsItsBaseUrl()
{
    QProcess p;
    p.start(QStringLiteral(VARNEL_SOURCE_DIR "/build/bin/varnel-demo-server"), {QStringLiteral("--port"), QStringLiteral("0")});
    if (!p.waitForStarted())
        QSKIP("the demo server program is not built beside the tests");
    QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 10000);
    const QString base = QString::fromUtf8(p.readLine()).trimmed();
    QVERIFY2(base.startsWith(QLatin1String("http://127.0.0.1:")) && base.endsWith(QLatin1String("/api/v1")), qPrintable(base));
    QVERIFY(!login(base, "owner@varnel.az").isEmpty());
    p.kill();
    p.waitForFinished();
}

VARNEL_TEST_MAIN(DemoTest)
#include "tst_demo.moc"
