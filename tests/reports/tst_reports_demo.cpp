// The demo server's reports: the financial report of the default period and
// its PDF, and every pawn report tab, each read by its page without a failure.
#include <QBuffer>
#include <QPdfDocument>
#include <QtTest>

#include "api.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "rorozuv_reports_state.h"
#include "reports_state.h"
#include "test_env.h"

// Runs the report states against one DemoServer that initTestCase starts for the whole class. The
// login made there carries the later requests, so server and login must both succeed before the
// other tests can. Each of those builds a state object, waits until its phase leaves Loading and
// then judges what was read.
class ReportsDemoTest : public QObject
{
    Q_OBJECT
    DemoServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The address is set before the login, so that the login already goes to the demo server.
        QmlHarness::useServer(m_server.http());
        TestEnv::restartRequestLayer();
        await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    }

    void financialReportAndItsPdf()
    {
        ReportsState s;
        // Waiting for any phase but Loading, not for Shown, lets a failed load end the wait early;
        // the compare below then names the phase reached.
        QTRY_VERIFY_WITH_TIMEOUT(s.phase() != ReportsState::Loading, 10000);
        QCOMPARE(s.phase(), ReportsState::Shown);
        QVERIFY(s.operations()->count() > 0);
        QCOMPARE(s.kpis().size(), 4);
        const QByteArray pdf = await(Api::getBytes(ReportsState::pdfPath(s.from(), s.to())));
        QBuffer buffer;
        buffer.setData(pdf);
        // The document reads from this open device; declared first, the buffer also outlives doc.
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&buffer);
        QCOMPARE(doc.error(), QPdfDocument::Error::None);
        QCOMPARE(doc.pageCount(), 1);
    }

    void everyPawnTab_data()
    {
        QTest::addColumn<QString>("type");
        for (const char *t : {"overdue_interest", "overdue_schedule", "movement", "closed", "pledges"})
            QTest::newRow(t) << t;
    }

    void everyPawnTab()
    {
        QFETCH(QString, type);
        std::unique_ptr<PawnReportState> s;
        if (type == QLatin1String("movement"))
            s = std::make_unique<MovementTabState>();
        else {
            s = std::make_unique<PawnReportState>();
            s->setType(type);
        }
        s->shown();
        QTRY_VERIFY_WITH_TIMEOUT(s->phase() != PawnReportState::Loading, 10000);
        // Compared before the phase, so that a failed load prints its message.
        QCOMPARE(s->error(), QString());
        QCOMPARE(s->phase(), PawnReportState::Shown);
        // The cast holds because the branch above made a MovementTabState for this same type.
        if (type == QLatin1String("movement"))
            QVERIFY(!static_cast<MovementTabState *>(s.get())->rangeText().startsWith(QLatin1String(" ")));
        else
            QVERIFY(s->rows()->count() > 0);
    }
};

VARNEL_TEST_MAIN(ReportsDemoTest)
#include "tst_reports_demo.moc"
