// One customer's deposit account page: its two requests sent together, the
// header figures of its opener, the contract cards for a table of records,
// a failing request that changes nothing, and the page against the fake
// server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "deposit_fixtures.h"
#include "qml_harness.h"
#include "deposit_customer_detail_state.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"

using namespace DepositFixtures;

namespace {

// The bare paths, without a query: the fake server is given its answers by them and finds recorded
// requests by them, and the query is compared apart.
const QString contractsPath = QStringLiteral("/api/v1/contracts");
const QString journalPath = QStringLiteral("/api/v1/deposits/journal");

// Opens the page's state as QML would. componentComplete goes last because the load needs the id
// and the header takes the opener's figures at that point: a balance set later no longer changes
// it (headerFigures).
void open(DepositCustomerDetailState &s, qint64 id, double balance, double interest)
{
    s.classBegin();
    s.setCustomerId(id);
    s.setBalance(balance);
    s.setInterest(interest);
    s.componentComplete();
}

} // namespace

class DepositCustomerTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Sets the 200 answer for a GET of this path. A later answer for the same path takes the place
    // of the earlier one, which the reload tests use to change what the server says between two
    // loads.
    void serve(const QString &path, const char *answer)
    {
        fx.server.reply(QStringLiteral("GET"), path, 200, Json::parse(answer));
    }

private Q_SLOTS:
    // Runs before each test function and again before each data row, so requests, sign-in and
    // messages left by one row do not count in the next.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }
    // The theme is shared by the whole process and pageView switches it to dark. Put back here
    // rather than at the end of that test, it returns to light even when a check there fails and
    // leaves the function early.
    void cleanup() { appTheme().setMode(AppThemeNotifier::Mode::Light); }

    void bothRequestsGoTogether();
    void headerFigures_data();
    void headerFigures();
    void contractCards_data();
    void contractCards();
    void movementCards();
    void failedRequestChangesNothing_data();
    void failedRequestChangesNothing();
    void pageView();
    void pageWithoutACustomerSaysWhy();
    void pageNeverLoadedSaysOnlyThatItFailed();
    void headerFollowsAReceiptMadeFromThePage_data();
    void headerFollowsAReceiptMadeFromThePage();
};

void DepositCustomerTest::bothRequestsGoTogether()
{
    // The contracts answer late: the journal request is already out by then.
    fx.server.reply(QStringLiteral("GET"), contractsPath, Reply::json(200, Json::parse(R"({"data":[]})")).after(300));
    serve(journalPath, R"({"data":[]})");
    DepositCustomerDetailState s;
    open(s, 17, 0, 0);
    // The contracts are held back for 300 ms, so once the journal request has been seen the state
    // must still be loading: one answer alone does not end it.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), journalPath).size(), 1);
    QVERIFY(s.loading());
    QTRY_VERIFY(!s.loading());
    const RecordedRequest c = fx.server.requests(QStringLiteral("GET"), contractsPath).at(0);
    // Lists compare in order, so this fixes both the parameters and their sequence. The contracts
    // are asked for with a page size of 100, the journal by customer alone.
    QCOMPARE(c.query,
        (QList<QPair<QString, QString>> {{QStringLiteral("customer_id"), QStringLiteral("17")},
            {QStringLiteral("per_page"), QStringLiteral("100")}}));
    const RecordedRequest j = fx.server.requests(QStringLiteral("GET"), journalPath).at(0);
    QCOMPARE(j.query, (QList<QPair<QString, QString>> {{QStringLiteral("customer_id"), QStringLiteral("17")}}));
    QCOMPARE(s.contractsTab(), QStringLiteral("Öhdəliklər (0)"));
    QCOMPARE(s.movementsTab(), QStringLiteral("Depozitlər (0)"));
}

void DepositCustomerTest::headerFigures_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("interest");
    // Kept apart from the texts: with no interest the interest text is still "0,00 ₼", and it is
    // this flag that differs. pageView shows the figure hidden for an interest of 0.
    QTest::addColumn<bool>("hasInterest");
    QTest::addColumn<QStringList>("figures"); // balance, interest, total
    QTest::newRow("no interest") << 250.0 << 0.0 << false << QStringList {"250,00 ₼", "0,00 ₼", "250,00 ₼"};
    // The total is the sum of the two: 100 + 5.5 gives "105,50 ₼".
    QTest::newRow("with interest") << 100.0 << 5.5 << true << QStringList {"100,00 ₼", "5,50 ₼", "105,50 ₼"};
}

void DepositCustomerTest::headerFigures()
{
    QFETCH(double, balance);
    QFETCH(double, interest);
    QFETCH(bool, hasInterest);
    QFETCH(QStringList, figures);
    serve(contractsPath, R"({"data":[]})");
    serve(journalPath, R"({"data":[]})");
    DepositCustomerDetailState s;
    open(s, 1, balance, interest);
    // Read straight after opening, with no wait for the answers: the header comes from the
    // opener's figures and not from either request.
    QCOMPARE(s.hasInterest(), hasInterest);
    QCOMPARE((QStringList {s.balanceText(), s.interestText(), s.totalText()}), figures);
    // They stay those of the opening.
    s.setBalance(1);
    QCOMPARE(s.balanceText(), figures[0]);
}

void DepositCustomerTest::contractCards_data()
{
    // One contract as the server would send it. contractCards wraps it in a list of one, so the
    // fields a row leaves out test what the card shows in their absence.
    QTest::addColumn<QString>("contract");
    QTest::addColumn<QStringList>("shown"); // number, status label, credit, rate, term, monthly, dates
    QTest::addColumn<QColor>("statusColor");
    // The server's own label "Server" must not appear, as "active" has a name in the app. The rate
    // is written with a point and one decimal, 45 as "45.0%", while sums take a comma.
    QTest::newRow("active, whole rate, both dates")
        << R"({"number":"L-2024-0001","status":"active","status_label":"Server","credit_amount":1500,"annual_rate":45,
              "term_months":12,"monthly_payment":156.25,"start_date":"2024-03-05","end_date":"2025-03-05"})"
        << QStringList {"L-2024-0001", "Aktiv", "1 500,00 ₼", "45.0%", "12 ay", "156,25 ₼/ay",
               "05.03.2024 — 05.03.2025"}
        << QColor::fromRgba(0xFF16A34A);
    // Pending is named as the customer card names it.
    QTest::newRow("pending, nothing else")
        << R"({"status":"pending"})" << QStringList {"—", "Gözləyən", "0,00 ₼", "0.0%", "0 ay", "0,00 ₼/ay", ""}
        << QColor::fromRgba(0xFF607D8B);
    // A term of 6.9 months is cut to "6 ay", not rounded to 7. With only the end date known a dash
    // stands for the start, whereas with neither date the whole text is empty, as in the row
    // above.
    QTest::newRow("real rate and term, end date only")
        << R"({"number":"L-9","status":"overdue","annual_rate":36.5,"term_months":6.9,"end_date":"2024-09-01"})"
        << QStringList {"L-9", "Gecikmiş", "0,00 ₼", "36.5%", "6 ay", "0,00 ₼/ay", "— — 01.09.2024"}
        << QColor::fromRgba(0xFFF87171);
    // 23:30 at -05:00 is already 6 March in UTC, yet the card shows 05.03.2024: the day is taken
    // as written and not moved to another time zone. A text that is no date is shown unchanged.
    QTest::newRow("date-times as written, other text as it is")
        << R"({"number":"L-10","status":"closed","start_date":"2024-03-05T23:30:00-05:00","end_date":"sabah"})"
        << QStringList {"L-10", "Bağlı", "0,00 ₼", "0.0%", "0 ay", "0,00 ₼/ay", "05.03.2024 — sabah"}
        << QColor::fromRgba(0xFF9E9E9E);
    // Here the start is known and the end is not, so the dash stands in the end's place. The date
    // without hyphens reads the same as the usual form.
    QTest::newRow("extended, compact date")
        << R"({"number":"L-11","status":"extended","start_date":"20240305"})"
        << QStringList {"L-11", "Uzadılmış", "0,00 ₼", "0.0%", "0 ay", "0,00 ₼/ay", "05.03.2024 — —"}
        << QColor::fromRgba(0xFFFF9800);
    // A status without a name in the app is shown as its code, "archived", though the server sent
    // a label for it. Its colour is the grey that pending has too.
    QTest::newRow("a status of no name: as sent, not the server's label")
        << R"({"number":"L-13","status":"archived","status_label":"Arxiv"})"
        << QStringList {"L-13", "archived", "0,00 ₼", "0.0%", "0 ay", "0,00 ₼/ay", ""}
        << QColor::fromRgba(0xFF607D8B);
    QTest::newRow("auctioned, no status")
        << R"({"number":"L-12","status":"auctioned"})"
        << QStringList {"L-12", "Hərrac", "0,00 ₼", "0.0%", "0 ay", "0,00 ₼/ay", ""}
        << QColor::fromRgba(0xFF2196F3);
}

void DepositCustomerTest::contractCards()
{
    QFETCH(QString, contract);
    QFETCH(QStringList, shown);
    QFETCH(QColor, statusColor);
    fx.server.reply(
        QStringLiteral("GET"), contractsPath, 200, json::object {{"data", json::array {Json::parse(contract)}}});
    // The journal has to answer as well, though this test looks at contracts alone: loading ends
    // when both reads are in.
    serve(journalPath, R"({"data":[]})");
    DepositCustomerDetailState s;
    open(s, 1, 0, 0);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.contracts().size(), 1);
    const DepositContractRow r = s.contracts().at(0);
    // The texts are compared as one list, in the order named at the "shown" column; a new text on
    // the card has to be added in both places.
    QCOMPARE((QStringList {r.number, r.statusLabel, r.creditText, r.rateText, r.termText, r.monthlyText, r.datesText}),
        shown);
    QCOMPARE(r.statusColor, statusColor);
    QCOMPARE(s.contractsTab(), QStringLiteral("Öhdəliklər (1)"));
}

void DepositCustomerTest::movementCards()
{
    serve(contractsPath, R"({"data":[]})");
    // The first entry's notes are a single space, which counts as none, so its line falls back on
    // the label. The second has notes but neither label nor time, so its line ends after the
    // separator: "nağd · ".
    serve(journalPath, R"({"data":[{"direction":"in","label":"Depozitə qəbul","notes":" ","amount":5000,
        "occurred_at":"2024-03-05T10:07:00Z"},{"direction":"out","notes":"nağd","amount":1200}]})");
    DepositCustomerDetailState s;
    open(s, 1, 0, 0);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.movements().size(), 2);
    const AccountMovement in = s.movements().at(0);
    const AccountMovement out = s.movements().at(1);
    QCOMPARE(in.title, QStringLiteral("Qəbul"));
    // The expected time goes through the machine's own zone, as the page's does: 10:07 UTC reads
    // "05.03 14:07" at +4. A fixed text here would pass in one zone and fail in another.
    QCOMPARE(in.line,
        QStringLiteral("Depozitə qəbul · ")
            + QDateTime(QDate(2024, 3, 5), QTime(10, 7), Qt::UTC).toLocalTime().toString("dd.MM HH:mm"));
    QCOMPARE(in.amountText, QStringLiteral("+5 000,00 ₼"));
    QCOMPARE(AccountMovement::staticMetaObject.indexOfProperty("tone"), -1); // the page colours it by the theme
    QCOMPARE(out.title, QStringLiteral("Qaytarma"));
    QCOMPARE(out.line, QStringLiteral("nağd · "));
    QCOMPARE(out.amountText, QStringLiteral("−1 200,00 ₼"));
    QCOMPARE(s.movementsTab(), QStringLiteral("Depozitlər (2)"));
}

void DepositCustomerTest::failedRequestChangesNothing_data()
{
    QTest::addColumn<bool>("journalFails"); // otherwise the contracts do
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("toast");
    QTest::newRow("journal fails") << true << 500 << R"({"message":"Server xətası"})" << "Exception: Server xətası";
    QTest::newRow("contracts fail") << false << 500 << R"({"message":"Server xətası"})"
                                    << "Exception: Server xətası";
    // Answered with 200, yet a failure: the second entry's amount is a text and not a number. One
    // such entry spoils the whole answer, and the message names the field.
    QTest::newRow("journal entry unreadable") << true << 200 << R"({"data":[{"direction":"in"},{"amount":"1"}]})"
                                              << "Exception: Hesab məlumatları oxunmadı: amount";
    QTest::newRow("journal data no list") << true << 200 << R"({"data":7})"
                                          << "Exception: Hesab məlumatları oxunmadı: data";
}

void DepositCustomerTest::failedRequestChangesNothing()
{
    QFETCH(bool, journalFails);
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, toast);
    // The first load succeeds with one contract and one movement. These are what must still be
    // there after the failing reload.
    serve(contractsPath, R"({"data":[{"number":"L-1","status":"active"}]})");
    serve(journalPath, R"({"data":[{"direction":"in","amount":1}]})");
    DepositCustomerDetailState s;
    open(s, 1, 0, 0);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.contracts().size(), 1);

    // Both answers now differ from the first load, two contracts and no movements. If the good
    // half of the reload were applied without the other, one of the size checks below would show
    // it.
    serve(contractsPath, R"({"data":[{"number":"L-2"},{"number":"L-3"}]})");
    serve(journalPath, R"({"data":[]})");
    // Takes the place of one of the two answers just set, so exactly one request of the reload
    // fails.
    fx.server.reply(QStringLiteral("GET"), journalFails ? journalPath : contractsPath, status, Json::parse(answer));
    // Marked before the reload, so that the wait further down covers the answers to this reload
    // and not those of the first load.
    const Waits::Mark reloading = Waits::mark(fx.server);
    s.reload();
    QTRY_COMPARE(Toasts::count(), 1);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(Toasts::last(), toast);
    QVERIFY(Toasts::lastIsError());
    // The phase stays Shown, as there is an earlier load to show. Failed is for a page that never
    // had one (pageNeverLoadedSaysOnlyThatItFailed).
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(s.contracts().size(), 1);
    QCOMPARE(s.contracts().at(0).number, QStringLiteral("L-1"));
    QCOMPARE(s.movements().size(), 1);
    // The message may come while the other answer is still on its way. Once that is read too, the
    // count is checked again: one reload gives one message.
    QVERIFY(Waits::everyAnswerRead(fx.server, reloading)); // the other read's answer too
    QCOMPARE(Toasts::count(), 1);
}

void DepositCustomerTest::pageView()
{
    serve(contractsPath, R"({"data":[{"number":"L-2024-0001","status":"active","credit_amount":1500,"annual_rate":45,
        "term_months":12,"monthly_payment":156.25,"start_date":"2024-03-05","end_date":"2025-03-05"}]})");
    serve(journalPath, R"({"data":[{"direction":"out","notes":"nağd","amount":1200}]})");
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("DepositCustomerDetail { anchors.fill: parent; customerId: 4; "
                                            "customerName: 'Nəsirov Orxan'; balance: 100; interest: 0 }"),
        900, 760);
    QVERIFY(root);
    // The signals are reached by name through the meta-object, since the page is held here as a
    // plain QObject.
    QSignalSpy tx(root, SIGNAL(txRequested()));
    QSignalSpy closed(root, SIGNAL(closed()));
    QCOMPARE(textOf(h, "customerTitle"), QStringLiteral("Nəsirov Orxan"));
    QCOMPARE(textOf(h, "balanceFigureValue"), QStringLiteral("100,00 ₼"));
    // An interest of 0 hides its figure, and the total then equals the balance.
    QVERIFY(!item(h, "interestFigure")->isVisible());
    QCOMPARE(textOf(h, "totalFigureValue"), QStringLiteral("100,00 ₼"));
    QTRY_COMPARE(textOf(h, "contractsTabText"), QStringLiteral("Öhdəliklər (1)"));
    QCOMPARE(textOf(h, "movementsTabText"), QStringLiteral("Depozitlər (1)"));
    QTRY_COMPARE(textOf(h, "contractNumber"), QStringLiteral("L-2024-0001"));
    QCOMPARE(textOf(h, "contractStatus"), QStringLiteral("Aktiv"));
    QCOMPARE(textOf(h, "contractRate"), QStringLiteral("45.0%"));
    QCOMPARE(textOf(h, "contractDates"), QStringLiteral("05.03.2024 — 05.03.2025"));

    // The movements are behind their own tab, so their texts are read after the click and once the
    // list is visible.
    Ui::click(item(h, "movementsTab"));
    QTRY_VERIFY(item(h, "movementList")->isVisible());
    QTRY_COMPARE(textOf(h, "movementTitle"), QStringLiteral("Qaytarma"));
    QCOMPARE(textOf(h, "movementAmount"), QStringLiteral("−1 200,00 ₼"));
    // The page's red on the light card, the lighter one on the dark card
    // once the theme is switched.
    QCOMPARE(item(h, "movementAmount")->property("color").value<QColor>(), QColor::fromRgba(0xFFDC2626));
    // Switched with the page open: the amount has to follow the theme at once, without a reload.
    // cleanup sets the light theme again.
    appTheme().setMode(AppThemeNotifier::Mode::Dark);
    QCOMPARE(item(h, "movementAmount")->property("color").value<QColor>(), QColor::fromRgba(0xFFF87171));

    // The page opens no receipt form by itself. It sends txRequested and leaves the rest to its
    // opener, and the back button likewise only sends closed.
    Ui::click(item(h, "txButton"));
    QCOMPARE(tx.count(), 1);
    Ui::click(item(h, "backButton"));
    QCOMPARE(closed.count(), 1);
    VERIFY_NO_QML_WARNINGS(h);
}

// An account page given no readable customer id has nothing to load: it
// leaves its progress indicator at once with the red message.
void DepositCustomerTest::pageWithoutACustomerSaysWhy()
{
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("DepositCustomerDetail { anchors.fill: parent; customerId: null; "
                                            "customerName: 'Adsız'; balance: 50; interest: 0 }"),
        900, 760);
    QVERIFY(root);
    auto *s = qobject_cast<DepositCustomerDetailState *>(h.find(QStringLiteral("accountState")));
    QVERIFY(s);
    // No waiting here: the state must already be past loading when the page has been created,
    // because no answer will ever come to end it.
    QCOMPARE(s->phase(), LoadState::Shown);
    QVERIFY(!item(h, "loadingIndicator")->isVisible());
    // No "Exception: " in front, unlike the failures of a request: this message comes from the
    // page's own check of the id.
    QCOMPARE(Toasts::last(), QStringLiteral("Hesab məlumatları oxunmadı: customer_id"));
    QVERIFY(Toasts::lastIsError());
    // A request just sent might not be recorded yet, so the server must have gone quiet before the
    // empty lists below mean anything.
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("GET"), contractsPath).isEmpty());
    QVERIFY(fx.server.requests(QStringLiteral("GET"), journalPath).isEmpty());
    VERIFY_NO_QML_WARNINGS(h);
}

// Offline, a customer's page never opened before has nothing to show: it
// says so, and neither counts nor "none" of lists it never read.
void DepositCustomerTest::pageNeverLoadedSaysOnlyThatItFailed()
{
    // Stopped before the page exists, so its first load already fails and no earlier answer is
    // there to fall back on.
    fx.server.stop();
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("DepositCustomerDetail { anchors.fill: parent; customerId: 9; "
                                            "customerName: 'Məlikova Nərmin'; balance: 800; interest: 0 }"),
        900, 760);
    QVERIFY(root);
    auto *s = qobject_cast<DepositCustomerDetailState *>(h.find(QStringLiteral("accountState")));
    QVERIFY(s);
    // Failed, where a reload that fails after a good load stays Shown. The error then stands on
    // the page itself, and no toast repeats it.
    QTRY_COMPARE(s->phase(), LoadState::Failed);
    QCOMPARE(s->error(), QStringLiteral("Xəta: Exception: Serverə qoşulmaq mümkün olmadı"));
    QTRY_VERIFY(item(h, "errorText")->isVisible());
    QCOMPARE(textOf(h, "errorText"), s->error());
    // The tabs carry the counts, so hiding them keeps a "(0)" off a page whose lists were never
    // read.
    QVERIFY(!item(h, "accountTabs")->isVisible());
    QVERIFY(!item(h, "noContracts")->isVisible());
    QVERIFY(!item(h, "noMovements")->isVisible());
    QCOMPARE(Toasts::count(), 0);
    // The figures its opener handed over stay: they were read.
    QCOMPARE(textOf(h, "balanceFigureValue"), QStringLiteral("800,00 ₼"));
    VERIFY_NO_QML_WARNINGS(h);
}

void DepositCustomerTest::headerFollowsAReceiptMadeFromThePage_data()
{
    QTest::addColumn<QString>("row"); // the customer's balance row after the receipt, or none
    QTest::addColumn<QStringList>("figures"); // balance, total
    QTest::addColumn<bool>("hasInterest");
    // The withdrawal of 300 takes 2500 to 2200 and the interest is untouched, so the total is 2200
    // + 32.36 = 2232.36.
    QTest::newRow("a withdrawal") << R"({"customer_id":4,"customer":"Qasımova Leyla","balance":2200,"interest_due":32.36})"
                                  << QStringList {"2 200,00 ₼", "2 232,36 ₼"} << true;
    QTest::newRow("the interest paid out") << R"({"customer_id":4,"balance":3500.5,"interest_due":0})"
                                           << QStringList {"3 500,50 ₼", "3 500,50 ₼"} << false;
    // An empty row means the customer is gone from the balances list. That counts as holding
    // nothing, so the header goes to zero rather than keeping the opener's figures.
    QTest::newRow("nothing held any more") << "" << QStringList {"0,00 ₼", "0,00 ₼"} << false;
}

// The header shows the opener's figures at first and follows a receipt made
// from the page ("Əməliyyat", then the form closed): it agrees with the
// balances list, as the journal below it does.
void DepositCustomerTest::headerFollowsAReceiptMadeFromThePage()
{
    QFETCH(QString, row);
    QFETCH(QStringList, figures);
    QFETCH(bool, hasInterest);
    const QString balancesPath = QStringLiteral("/api/v1/deposits");
    serve(contractsPath, R"({"data":[]})");
    serve(journalPath, R"({"data":[{"direction":"in","amount":2500}]})");
    DepositCustomerDetailState s;
    open(s, 4, 2500, 32.36);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.balanceText(), QStringLiteral("2 500,00 ₼"));
    QCOMPARE(s.totalText(), QStringLiteral("2 532,36 ₼"));
    // The first load takes the opener's figures and asks for no balances.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), balancesPath).size(), 0);

    // The comma belongs to the row, so without a row the list is still valid JSON and holds
    // customer 5 alone. That customer's 700 and the total of 9000 must not reach the header, which
    // looks for customer 4.
    const QString rows = row.isEmpty() ? QString() : QLatin1Char(',') + row;
    fx.server.reply(QStringLiteral("GET"), balancesPath, 200,
        Json::parse(QStringLiteral(R"({"total_balance":9000,"data":[{"customer_id":5,"balance":700}%1]})").arg(rows)));
    serve(journalPath, R"({"data":[{"direction":"out","amount":300},{"direction":"in","amount":2500}]})");
    // Watches from after the first load, so it counts what the reload changes and nothing of the
    // opening.
    QSignalSpy figuresChanged(&s, &DepositCustomerDetailState::openerChanged);
    s.reload();
    QTRY_VERIFY(!s.loading());
    QTRY_COMPARE(s.movements().size(), 2);
    QCOMPARE((QStringList {s.balanceText(), s.totalText()}), figures);
    QCOMPARE(s.hasInterest(), hasInterest);
    // Balance, total and the interest flag change together under one signal, so the header is told
    // once for one receipt.
    QCOMPARE(figuresChanged.size(), 1);
}

VARNEL_TEST_MAIN(DepositCustomerTest)
#include "tst_deposit_customer.moc"
