// The demo server answers the reminders by horizon and the contract list by
// filter and page size, in the shape the screens read.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include "demo_server.h"
#include "test_env.h"

namespace {

// Starts the demo server in the test's own process and talks to it over HTTP, with no screen or
// state between. The session's token is fetched once and passed to get(), which blocks in a local
// event loop until the answer is in and returns it as JSON. One test walks growing horizons and
// recounts the reminders from their rows; the other compares a filtered contract list with its
// first page.
json::value get(const QString &url, const QByteArray &token = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req {QUrl(url)};
    req.setRawHeader("Accept", "application/json");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply *reply = nam.get(req);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop must run for the request to proceed, and finished() ends it. An error answer ends
    // it too.
    loop.exec();
    const QByteArray raw = reply->readAll();
    reply->deleteLater();
    // An empty body gives a null value instead of going to the parser. The HTTP status is not
    // looked at, so a refusal comes back as its JSON message.
    return raw.isEmpty() ? json::value() : Json::parse(raw);
}

QByteArray login(const QString &base, const char *email)
{
    QNetworkAccessManager nam;
    QNetworkRequest req {QUrl(base + QStringLiteral("/login"))};
    req.setRawHeader("Content-Type", "application/json");
    QNetworkReply *reply = nam.post(req, Json::writeUtf8(json::object {{"email", email}, {"password", "demo1234"}}));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray token = Json::text(Json::parse(reply->readAll()), "token").toUtf8();
    reply->deleteLater();
    return token;
}

// The reference points into the answer, which must outlive it; an answer without `data` throws.
const json::array &rows(const json::value &answer) { return answer.at("data").as_array(); }

} // namespace

class RemindersDemoTest : public QObject
{
    Q_OBJECT
    DemoServer m_server;
    QString m_base;
    QByteArray m_token;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_base = m_server.http().baseUrl();
        m_token = login(m_base, "owner@varnel.az");
        QVERIFY(!m_token.isEmpty());
    }

    void remindersByHorizon()
    {
        const QDate today = DemoServer::today();
        // Below any size, so the first horizon always passes. The horizons must be listed in
        // rising order for the comparison at the end of the loop.
        qsizetype previous = -1;
        for (const int days : {3, 7, 30}) {
            const json::value a = get(m_base + QStringLiteral("/reminders?days=%1").arg(days), m_token);
            qint64 overdue = 0;
            for (const json::value &r : rows(a)) {
                const int d = int(Json::number(r, "overdue_days").value_or(0));
                if (d > 0) {
                    // Overdue rows are only counted; the date checks below are for rows still to
                    // come.
                    ++overdue;
                    continue;
                }
                const QDate next = QDate::fromString(Json::text(r, "next_due"), Qt::ISODate);
                QVERIFY(next.isValid());
                QVERIFY2(today.daysTo(next) <= days, qPrintable(Json::text(r, "next_due")));
                QVERIFY(Json::get(r, "customer")->is_string());
                QVERIFY(Json::number(r, "current_debt"));
            }
            // Without an overdue row the comparison of the counts would prove little.
            QVERIFY(overdue > 0);
            // A missing count becomes -1, which can never equal a number of rows.
            QCOMPARE(Json::integer(a, "overdue_count").value_or(-1), overdue);
            QCOMPARE(Json::integer(a, "due_soon_count").value_or(-1), qint64(rows(a).size()) - overdue);
            QVERIFY(qsizetype(rows(a).size()) >= previous); // a longer horizon lists no fewer
            previous = qsizetype(rows(a).size());
        }
        const json::value refused = get(m_base + QStringLiteral("/reminders?days=7"));
        QVERIFY(Json::get(refused, "message")); // needs a session
    }

    // "active" and "passive" each stand for a group of statuses, while "pending" is itself a
    // status.
    void contractsByFilterAndPage_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("statuses");
        QTest::newRow("active") << "active" << QStringList {"active", "overdue", "extended"};
        QTest::newRow("passive") << "passive" << QStringList {"closed", "auctioned"};
        QTest::newRow("a status") << "pending" << QStringList {"pending"};
    }

    void contractsByFilterAndPage()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, statuses);
        const json::value all = get(m_base + QStringLiteral("/contracts?filter=") + filter, m_token);
        // More than five, so that the page of five below is really shorter than the whole list.
        QVERIFY(rows(all).size() > 5);
        for (const json::value &c : rows(all))
            QVERIFY2(statuses.contains(Json::text(c, "status")), qPrintable(Json::text(c, "status")));
        const json::value page = get(m_base + QStringLiteral("/contracts?filter=%1&per_page=5").arg(filter), m_token);
        QCOMPARE(rows(page).size(), size_t(5));
        // The total counts all matches and not the five on the page, and the page starts with the
        // same contract as the full list.
        QCOMPARE(Json::integer(page, "total"), Json::integer(all, "total"));
        QCOMPARE(Json::integer(page.at("data").at(0), "id"), Json::integer(all.at("data").at(0), "id"));
    }
};

VARNEL_TEST_MAIN(RemindersDemoTest)
#include "tst_reminders_demo.moc"
