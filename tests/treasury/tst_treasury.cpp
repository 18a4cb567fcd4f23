// The finance panel's state against the fake server (its eight reads, the
// periods, a failing or misshapen load), its cards for tables of figures,
// and the screen itself.
#include <QElapsedTimer>
#include <QQuickItem>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "app_facade.h"
#include "json_util.h"
#include "qml_harness.h"
#include "treasury_state.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"

// The module's type registration, kept in this program (nothing else here
// refers to it, so the linker would leave it out of the static library).
extern void qml_register_types_Varnel();

namespace {

// The fake server records full paths, so replies and lookups put this in front; Api::post takes
// the path without it.
const QString prefix = QStringLiteral("/api/v1");
// The order is a contract: serveAll() pairs each path with the body at the same index, and the
// "failing" column of failureKeepsEveryFigure_data() is an index into this list (2 contracts, 4
// expenses, 6 cash summary).
const QStringList paths {QStringLiteral("/balance"), QStringLiteral("/dashboard"), QStringLiteral("/contracts"),
    QStringLiteral("/gold-prices"), QStringLiteral("/expenses"), QStringLiteral("/deposits"),
    QStringLiteral("/cash/summary"), QStringLiteral("/reports")};

// The panel's cash balance is this 5000 and its interest income this 900. The contracts below
// would give a different interest, 300 + 300 = 600, so the two sources can be told apart.
const char *balance = R"({"data":{"cash":{"balance":5000},"credits":{"total_principal":2500,"total_interest":900}}})";
const char *dashboard = R"({"data":{"monthly":[{"label":"Yan","payments":100},{"label":"Fev","payments":250}]}})";
// Both contracts count as active, the overdue one too. Rauf's debt of 1200 is above Aysel's 1000,
// so he takes row 0 of the portfolio, and his 600 paid of 1800 gives the 33 percent in his ring.
const char *contracts = R"({"data":[
  {"status":"active","credit_amount":1000,"total_payable":1300,"total_paid":300,"remaining_debt":1000,
   "monthly_payment":300,"customer":{"id":1,"full_name":"Aysel Məmmədova"},"pledges":[{"market_value":2000}]},
  {"status":"overdue","credit_amount":1500,"total_payable":1800,"total_paid":600,"remaining_debt":1200,
   "monthly_payment":150,"customer":{"id":2,"full_name":"Rauf Əliyev"},"pledges":[]}]})";
const char *gold = R"({"data":[{"karat":585,"price_per_gram":120}]})";
const char *expenses = R"({"total":400,"data":[]})";
const char *deposits = R"({"total_balance":10000,"data":[{"customer":"Nicat","balance":6000,"interest_due":50,
  "deposit_rate":12}]})";
// The second row is the one the screen test reads as cashRow1Amount: −120 of type "out" must show
// one minus sign before 120.
const char *cash = R"({"data":{"total_in":3000,"total_out":1200,"opening":100,"closing":1900,"rows":[
  {"date":"2025-03-05","description":"Ödəniş","amount":120,"type":"in"},
  {"date":"2025-03-06","note":"Kredit","amount":-120,"type":"out"}]}})";
// Of the 3000 the drawer took in, 2200 were contract payments.
const char *report = R"({"summary":{"payments_total":2200},"finance":{},"operations":[]})";

// Palette colours are plain QRgb numbers while the cards hold QColor, and QCOMPARE needs both
// sides of one type. fromRgba() keeps the alpha byte, which the QColor(QRgb) constructor would
// drop.
QColor rgb(QRgb c) { return QColor::fromRgba(c); }

} // namespace

// Each test builds its own TreasuryState, or a screen that holds one, against the shared fixture.
// The card tests skip the server and call TreasuryState::buildView() with figures and items filled
// in by hand.
class TreasuryTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    // The panel's "today". Tests move it and init() does not put it back. Qt Test runs the slots
    // in the order they are declared, so the first two tests, which count on 15 January, must stay
    // ahead of those that leave a later date behind.
    QDate m_today {2025, 1, 15};

    // Call this before a TreasuryState is made, because the state starts its first load by itself
    // on construction. A test that wants other answers replaces single replies afterwards.
    void serveAll()
    {
        // Must follow the order of paths, entry by entry; a swapped pair would serve one
        // endpoint's body under another's address.
        const char *bodies[] = {balance, dashboard, contracts, gold, expenses, deposits, cash, report};
        for (int i = 0; i < 8; ++i)
            fx.server.reply(QStringLiteral("GET"), prefix + paths[i], 200, Json::parse(bodies[i]));
    }
    // Tests wait for this count to rise before they wait for loading() to end. Waiting for
    // loading() alone could be satisfied by the load before, and the checks would then read old
    // figures.
    qsizetype loads(const QString &path) const
    {
        return fx.server.requests(QStringLiteral("GET"), prefix + path).size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Initialising a volatile variable may not be optimised away, so the reference to the
        // function survives into the object file and the linker has to bring in the registration
        // code.
        volatile auto keep = &qml_register_types_Varnel;
        (void)keep;
    }
    // Runs before each test and before each row of a data table, so that requests, toasts and the
    // signed-in user do not carry over.
    void init()
    {
        fx.reset();
        ToastQueue::instance()->resetForTesting();
        // The lambda reads m_today at every call, so a test moves the clock by assigning the
        // member, without setting the hook again.
        TreasuryState::setTodayForTesting([this] { return m_today; });
        fx.signIn(ApiFixture::user(true));
    }
    // The clock hook points into this test object, so it is taken out after each test. Qt Test
    // calls cleanup() after a failed test as well.
    void cleanup() { TreasuryState::setTodayForTesting(nullptr); }

    void readsEightAnswersForThePeriod();
    void presetsFollowTheClockAtEveryLoad();
    void customRange();
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the
    // table, and the test then runs once per row.
    void failureKeepsEveryFigure_data();
    void failureKeepsEveryFigure();
    void capitalCards_data();
    void capitalCards();
    void flowCards();
    void cashRowShapes_data();
    void cashRowShapes();
    void portfolioCards();
    void screenMainPath();
    void screenLinesUp_data();
    void screenLinesUp();
    void followsAChangeTheServerTook();
};

// Nothing is chosen here, so this also fixes the defaults: the period is the current month up to
// today, not to the month's end, and each endpoint is asked exactly once.
void TreasuryTest::readsEightAnswersForThePeriod()
{
    serveAll();
    TreasuryState s;
    QTRY_VERIFY(!s.loading());
    for (const QString &path : paths)
        QCOMPARE(loads(path), 1);
    // Taking element 0 is in order because the loop above has found exactly one request for every
    // path.
    const RecordedRequest sent = fx.server.requests(QStringLiteral("GET"), prefix + QStringLiteral("/expenses"))[0];
    QCOMPARE(sent.queryValue(QStringLiteral("from")), QStringLiteral("2025-01-01"));
    QCOMPARE(sent.queryValue(QStringLiteral("to")), QStringLiteral("2025-01-15"));
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), prefix + QStringLiteral("/cash/summary"))[0].queryValue(
                 QStringLiteral("to")),
        QStringLiteral("2025-01-15"));
    // The financial report of the same period.
    const RecordedRequest asked = fx.server.requests(QStringLiteral("GET"), prefix + QStringLiteral("/reports"))[0];
    QCOMPARE(asked.queryValue(QStringLiteral("from")), QStringLiteral("2025-01-01"));
    QCOMPARE(asked.queryValue(QStringLiteral("to")), QStringLiteral("2025-01-15"));
    // Contracts are asked for without a period, since the portfolio covers all of them whatever
    // range is chosen.
    QVERIFY(fx.server.requests(QStringLiteral("GET"), prefix + QStringLiteral("/contracts"))[0].query.isEmpty());
    // The overdue contract counts as active too; counting only the status "active" would give 1.
    QCOMPARE(s.figures().activeCount, 2);
    QCOMPARE(s.figures().interestIncome, 900.0);
    // The payments are the report's, not the drawer's 3000 in.
    QCOMPARE(s.figures().payments, 2200.0);
    // The served bodies give 1800 both as payments less expenses (2200 − 400) and as the drawer's
    // in less out (3000 − 1200). Keep that in mind when one of the bodies is changed.
    QCOMPARE(s.figures().periodNet, 1800.0);
    QCOMPARE(s.periodLabel(), QStringLiteral("Bu ay"));
}

// A preset is kept as a choice, not as two dates: its range is worked out from the clock again at
// each load, so a panel left open overnight does not go on asking for yesterday's range.
void TreasuryTest::presetsFollowTheClockAtEveryLoad()
{
    serveAll();
    TreasuryState s;
    QTRY_VERIFY(!s.loading());
    // Preset 3 is last month. From 15 January it also has to step back over the year, to December
    // 2024.
    s.choosePreset(3);
    QTRY_COMPARE(loads(QStringLiteral("/expenses")), 2);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.rangeFrom(), QStringLiteral("2024-12-01"));
    QCOMPARE(s.rangeTo(), QStringLiteral("2024-12-31"));
    QCOMPARE(s.periodLabel(), QStringLiteral("Keçən ay"));

    // Past midnight into February, a reload asks for the month its label names.
    m_today = QDate(2025, 2, 1);
    // No preset is chosen again here. The same "last month" must now mean January, 2025-01-01 to
    // 2025-01-31, only because the clock moved.
    s.reload();
    QTRY_COMPARE(loads(QStringLiteral("/expenses")), 3);
    QTRY_VERIFY(!s.loading());
    const auto sent = fx.server.requests(QStringLiteral("GET"), prefix + QStringLiteral("/expenses"));
    QCOMPARE(sent.last().queryValue(QStringLiteral("from")), QStringLiteral("2025-01-01"));
    QCOMPARE(sent.last().queryValue(QStringLiteral("to")), QStringLiteral("2025-01-31"));

    // Preset 0 is today alone, so both ends are 1 February. The fourth load follows the first one,
    // preset 3 and the reload.
    s.choosePreset(0);
    QTRY_COMPARE(loads(QStringLiteral("/cash/summary")), 4);
    const auto today = fx.server.requests(QStringLiteral("GET"), prefix + QStringLiteral("/cash/summary")).last();
    QCOMPARE(today.queryValue(QStringLiteral("from")), QStringLiteral("2025-02-01"));
    QCOMPARE(today.queryValue(QStringLiteral("to")), QStringLiteral("2025-02-01"));
}

// Unlike a preset, a picked range is kept as dates. A range that runs backwards or has an
// unreadable end changes neither the preset nor the number of loads.
void TreasuryTest::customRange()
{
    serveAll();
    TreasuryState s;
    QTRY_VERIFY(!s.loading());
    s.pickRange(QStringLiteral("2025-01-12"), QStringLiteral("2025-01-05")); // backwards: nothing
    s.pickRange(QStringLiteral("x"), QStringLiteral("2025-01-05"));
    // Still 2, this month, which is the preset a new state starts with.
    QCOMPARE(s.preset(), 2);
    QCOMPARE(loads(QStringLiteral("/balance")), 1);
    s.pickRange(QStringLiteral("2025-01-05"), QStringLiteral("2025-01-12"));
    // Preset 4 stands for a picked range, and the label is then built from the two dates as day
    // and month. Both are in place at once, before the answers arrive.
    QCOMPARE(s.preset(), 4);
    QCOMPARE(s.periodLabel(), QStringLiteral("05.01 — 12.01"));
    QTRY_COMPARE(loads(QStringLiteral("/balance")), 2);
    QTRY_VERIFY(!s.loading());
    // Had the range followed the clock, the reload would ask from some date in another month; it
    // must still ask from 5 January.
    m_today = QDate(2025, 3, 1);
    s.reload(); // a chosen range stays as chosen
    QTRY_COMPARE(loads(QStringLiteral("/expenses")), 3);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), prefix + QStringLiteral("/expenses"))
                 .last()
                 .queryValue(QStringLiteral("from")),
        QStringLiteral("2025-01-05"));
    // The flow tab's captions carry the period's label, so a picked range shows there as well.
    QCOMPARE(s.flow().metrics.value(0).caption, QStringLiteral("Ödənişlər (05.01 — 12.01)"));
}

void TreasuryTest::failureKeepsEveryFigure_data()
{
    // An index into paths, naming the one endpoint whose answer goes bad in the second load.
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("toast");
    // An answer of the wrong shape is an error even with status 200, and the toast names the path:
    // here "data" is absent, in the next row it is a list where an object is needed. A refusal
    // shows the server's own message instead.
    QTest::newRow("contracts without data") << 2 << 200 << R"({"items":[]})"
                                            << "Exception: Maliyyə məlumatları oxunmadı: /contracts";
    QTest::newRow("cash summary a list") << 6 << 200 << R"({"data":[]})"
                                         << "Exception: Maliyyə məlumatları oxunmadı: /cash/summary";
    QTest::newRow("expenses refused") << 4 << 500 << R"({"message":"Server xətası"})"
                                      << "Exception: Server xətası";
}

// A load is taken whole or not at all. After a good first load, a second one with a single bad
// answer must leave all the old figures and the screen in place and only raise an error toast.
void TreasuryTest::failureKeepsEveryFigure()
{
    QFETCH(int, failing);
    QFETCH(int, status);
    QFETCH(QString, body);
    serveAll();
    TreasuryState s;
    QTRY_VERIFY(!s.loading());
    // Copies taken after the good load, to compare with once the second load has failed.
    const FinanceFigures before = s.figures();
    const FinanceView view = s.view();

    // The next load's balance and expenses differ, and one answer is bad.
    fx.server.reply(QStringLiteral("GET"), prefix + paths[0], 200, Json::parse(R"({"data":{"cash":{"balance":1}}})"));
    fx.server.reply(QStringLiteral("GET"), prefix + paths[4], 200, Json::parse(R"({"total":1})"));
    // This has to come after the two replies above: in the "expenses refused" row it replaces the
    // good expenses answer just set for the same path.
    fx.server.reply(QStringLiteral("GET"), prefix + paths[failing], status, Json::parse(body));
    // Used only to start a second load; any preset would do.
    s.choosePreset(3);
    QTRY_COMPARE(loads(QStringLiteral("/balance")), 2);
    QTRY_VERIFY(!s.loading());
    QTEST(Toasts::last(), "toast");
    QVERIFY(Toasts::lastIsError());
    // The phase stays Shown: once there are figures, a failed load does not swap them for an error
    // page.
    QCOMPARE(s.phase(), LoadState::Shown);
    // Still 5000 and not the 1 of the new balance answer, although that answer itself was good.
    QCOMPARE(s.figures().cashBalance, before.cashBalance);
    QCOMPARE(s.figures().expenseTotal, before.expenseTotal);
    QCOMPARE(s.figures().activeCount, before.activeCount);
    QCOMPARE(s.view().capital, view.capital);
}

// The rows sit on both sides of each limit: up to 60 is green, above 60 and up to 85 amber, above
// 85 red. The bar's fraction is the percentage over 100, held at 1, so 112.5 fills the bar while
// its text still says 112.5.
void TreasuryTest::capitalCards_data()
{
    QTest::addColumn<double>("utilization");
    QTest::addColumn<QString>("useText");
    QTest::addColumn<QRgb>("barColor");
    QTest::addColumn<double>("fraction");
    QTest::newRow("85.0 amber") << 85.0 << "85.0" << Palette::warningAmber << 0.85;
    QTest::newRow("85.1 red") << 85.1 << "85.1" << Palette::alertRed << 0.851;
    QTest::newRow("60.0 green") << 60.0 << "60.0" << Palette::financeGreen << 0.6;
    QTest::newRow("60.1 amber") << 60.1 << "60.1" << Palette::warningAmber << 0.601;
    QTest::newRow("112.5 full red") << 112.5 << "112.5" << Palette::alertRed << 1.0;
    // Only the text is rounded, 33.35 to "33.4"; the bar keeps the exact 0.3335.
    QTest::newRow("rounds half away") << 33.35 << "33.4" << Palette::financeGreen << 0.3335;
}

void TreasuryTest::capitalCards()
{
    QFETCH(double, utilization);
    FinanceFigures f;
    f.utilization = utilization;
    // Picked so that the rounded text reads 100% while the true value is under the limit, which
    // shows that the colour is decided before rounding.
    f.coverageRatio = 99.6;
    f.collateralValue = 1500;
    f.periodNet = 0;
    f.roi = 23.333;
    // With a total of nought the shares cannot be divided out, so each must read "0%".
    f.depositTotal = 0;
    FinanceItems items;
    // Balances run from 100 to 124 in rising order, so the sorted table starts with "Ad 24" and
    // its 20 rows end at "Ad 5". Only "Ad 20" has a rate; the others carry null, which must give
    // an empty text.
    for (int i = 0; i < 25; ++i)
        items.deposits.push_back(json::object {{"customer", "Ad " + std::to_string(i)}, {"balance", 100 + i},
            {"interest_due", i == 0 ? 0 : 5}, {"deposit_rate", i == 20 ? json::value(12) : json::value()}});
    // Agrees with the rows, 24 depositors owed 5 each, and is set by hand since no figures are
    // computed in this test.
    f.depositInterestOwed = 120;
    const FinanceCapitalTab capital = TreasuryState::buildView(f, items, QStringLiteral("Bu ay")).capital;

    const FinanceCard use = capital.utilization;
    QTEST(use.value, "useText");
    QFETCH(QRgb, barColor);
    QCOMPARE(use.color, rgb(barColor));
    QTEST(double(use.fraction), "fraction");

    // 99.6 shows 100% and is still red; the collateral shows its amount.
    const FinanceCollateral cover = capital.collateral;
    QCOMPARE(cover.coverage, QStringLiteral("100%"));
    QCOMPARE(cover.coverageColor, rgb(Palette::alertRed));
    QCOMPARE(cover.value, money(1500.0));
    QCOMPARE(capital.profit.value(0).value, QStringLiteral("23.3%"));
    QCOMPARE(capital.profit.value(2).color, rgb(Palette::financeGreen)); // a net of 0

    // 25 depositors: all counted, 20 shown, largest first, shares 0 without a total.
    const FinanceSources sources = capital.sources;
    QCOMPARE(sources.subtitle, QStringLiteral("25 depozitçi"));
    QCOMPARE(sources.interest, money(120.0));
    const QList<FinanceDepositor> rows = sources.rows;
    QCOMPARE(rows.size(), 20);
    QCOMPARE(rows[0].name, QStringLiteral("Ad 24"));
    QCOMPARE(rows[0].share, QStringLiteral("0%"));
    QCOMPARE(rows[0].rate, QString());
    // 124 down to 120 puts "Ad 20" in the fifth row, the one with a rate to show.
    QCOMPARE(rows[4].name, QStringLiteral("Ad 20"));
    QCOMPARE(rows[4].rate, QStringLiteral("12.0% illik"));

    // A coverage of exactly 100 is green.
    f.coverageRatio = 100;
    // The smallest step below zero must turn the net red, where exactly 0 was green above.
    f.periodNet = -0.01;
    const FinanceCapitalTab again = TreasuryState::buildView(f, items, QStringLiteral("Bu ay")).capital;
    QCOMPARE(again.collateral.coverageColor, rgb(Palette::financeGreen));
    QCOMPARE(again.profit.value(2).color, rgb(Palette::alertRed));
}

// The figures and the cash summary disagree on purpose, 700 in payments against 5000 into the
// drawer, so a card that reads the wrong source shows at once.
void TreasuryTest::flowCards()
{
    FinanceFigures f;
    f.payments = 700;
    f.periodNet = -50;
    f.expenseTotal = 50;
    FinanceItems items;
    json::array rows;
    // 45 rows against a table that shows 30, in the order given; the first three are then replaced
    // by the special cases.
    for (int i = 0; i < 45; ++i)
        rows.push_back(json::object {{"date", "2025-03-05"}, {"amount", 10}});
    // Amount and type both say money out. The text must carry a single minus, in front of the
    // absolute 120.
    rows[0] = json::object {{"amount", -120}, {"type", "out"}, {"description", "Kredit"}};
    // Type and sign disagree, and the type wins: −120 with "in" shows as +120 in green.
    rows[1] = json::object {{"amount", -120}, {"type", "in"}, {"note", "Qeyd"}};
    // A nought shows with a plus even when its type is "out".
    rows[2] = json::object {{"amount", 0}, {"type", "out"}};
    items.cashSummary = json::object {{"total_in", 5000}, {"opening", 500}, {"closing", 500}, {"rows", rows}};
    const FinanceFlowTab flow = TreasuryState::buildView(f, items, QStringLiteral("Keçən ay")).flow;

    QCOMPARE(flow.metrics.value(0).caption, QStringLiteral("Ödənişlər (Keçən ay)"));
    // The payments card and the banner's money in are the contract payments,
    // not everything the drawer took in.
    QCOMPARE(flow.metrics.value(0).value, money(700.0));
    // The interest among the period's cards is the whole portfolio's to come.
    QCOMPARE(flow.metrics.value(3).caption, QStringLiteral("Gözlənilən faiz gəliri (bütün portfel)"));
    const FinanceNet net = flow.net;
    QCOMPARE(net.in, QStringLiteral("Daxil olan: ") + money(700.0));
    QVERIFY(!net.gain);
    QCOMPARE(net.value, money(-50.0));
    QCOMPARE(net.out, QStringLiteral("Xərclər: −") + money(50.0));
    QVERIFY(net.info.startsWith(QStringLiteral("Seçilmiş dövrdə (Keçən ay) kassaya")));

    const FinanceCashCard cashCard = flow.cash;
    QCOMPARE(cashCard.closingColor, rgb(Palette::financeGreen)); // closing equal to opening
    const QList<FinanceCashRow> shown = cashCard.rows;
    QCOMPARE(shown.size(), 30);
    QCOMPARE(shown[0].amount, QStringLiteral("−") + money(120.0));
    QCOMPARE(shown[0].color, rgb(Palette::alertRed));
    QCOMPARE(shown[0].text, QStringLiteral("Kredit"));
    QCOMPARE(shown[1].amount, QStringLiteral("+") + money(120.0));
    QCOMPARE(shown[1].color, rgb(Palette::financeGreen));
    QCOMPARE(shown[1].text, QStringLiteral("Qeyd"));
    QCOMPARE(shown[2].amount, QStringLiteral("+") + money(0.0));
    QVERIFY(flow.chartLabels.isEmpty()); // no monthly list

    // Breaking even counts as a gain.
    f.periodNet = 0;
    QVERIFY(TreasuryState::buildView(f, items, QStringLiteral("Bu ay")).flow.net.gain);

    // No expenses: no sign before their nought.
    f.expenseTotal = 0;
    QCOMPARE(TreasuryState::buildView(f, items, QStringLiteral("Bu ay")).flow.net.out,
        QStringLiteral("Xərclər: ") + money(0.0));
}

// Each row is one cash entry and what it must show. The text comes from the description, else the
// note, else the label; the amount comes from "amount", else from in less out.
void TreasuryTest::cashRowShapes_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("shown"); // date, text, amount
    QTest::addColumn<bool>("incoming");
    const QString minus = QStringLiteral("−");
    // The movement shape.
    QTest::newRow("description and amount")
        << R"({"date":"2025-03-05","description":"Ödəniş","note":"n","label":"l","amount":120})"
        << QStringList {"2025-03-05", "Ödəniş", "+" + money(120.0)} << true;
    QTest::newRow("note without description")
        << R"({"date":"2025-03-06","note":"Kredit","label":"l","amount":-80,"type":"out"})"
        << QStringList {"2025-03-06", "Kredit", minus + money(80.0)} << false;
    // A null counts as missing, so the note is used, and a row without a date shows an empty one.
    QTest::newRow("null description falls to the note")
        << R"({"description":null,"note":"Qeyd","amount":5})" << QStringList {"", "Qeyd", "+" + money(5.0)} << true;
    // The shape the cash desk's report sends: label, in and out, no date.
    QTest::newRow("label with money in") << R"({"label":"Sair gəlir","in":200,"out":0})"
                                         << QStringList {"", "Sair gəlir", "+" + money(200.0)} << true;
    // A missing "in" counts as 0, so the amount is 0 − 50 and the row is money out.
    QTest::newRow("label with money out") << R"({"label":"Sair xərc","out":50})"
                                          << QStringList {"", "Sair xərc", minus + money(50.0)} << false;
    // One row with both sides shows their difference: 300 − 450 gives −150, printed as a minus and
    // 150.
    QTest::newRow("label, in and out") << R"({"label":"Ödənişlər","in":300,"out":450})"
                                       << QStringList {"", "Ödənişlər", minus + money(150.0)} << false;
    // In less out would be −150 here; the "amount" of 10 must be used instead.
    QTest::newRow("amount wins over in and out") << R"({"label":"L","amount":10,"in":300,"out":450})"
                                                 << QStringList {"", "L", "+" + money(10.0)} << true;
    // An empty object still makes a row, with empty texts and a nought that counts as incoming.
    QTest::newRow("nothing at all") << R"({})" << QStringList {"", "", "+" + money(0.0)} << true;
}

void TreasuryTest::cashRowShapes()
{
    QFETCH(QString, row);
    QFETCH(QStringList, shown);
    QFETCH(bool, incoming);
    FinanceItems items;
    items.cashSummary = json::object {{"rows", json::array {Json::parse(row)}}};
    const FinanceFlowTab flow = TreasuryState::buildView(FinanceFigures {}, items, QStringLiteral("Bu ay")).flow;
    // Checked first, because value(0) below returns a default row from an empty list instead of
    // failing.
    QCOMPARE(flow.cash.rows.size(), 1);
    const FinanceCashRow r = flow.cash.rows.value(0);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList {r.date, r.text, r.amount}), shown);
    QCOMPARE(r.color, rgb(incoming ? Palette::financeGreen : Palette::alertRed));
}

// Contracts are grouped by customer id. 60 customers have one contract each with a debt equal to
// their id, and number 58 has a second one that is overdue, which makes 61 contracts but still 60
// customers.
void TreasuryTest::portfolioCards()
{
    FinanceItems items;
    for (int i = 0; i < 60; ++i)
        items.contracts.push_back(json::object {{"status", "active"}, {"customer", json::object {{"id", i}}},
            {"remaining_debt", i}, {"total_payable", 1000}, {"total_paid", i == 59 ? 1250 : 0}});
    // It adds no debt, so customer 58 stays second with 58, and its payable of 0 leaves the paid
    // share at 0 of 1000.
    items.contracts.push_back(json::object {
        {"status", "overdue"}, {"customer", json::object {{"id", 58}}}, {"remaining_debt", 0}, {"total_payable", 0}});
    // The totals come from the same code the panel uses, so this test covers the step from
    // contracts to figures as well as the cards.
    FinanceFigures f = FinanceMath::compute(items);
    const FinancePortfolioTab portfolio = TreasuryState::buildView(f, items, QStringLiteral("Bu ay")).portfolio;
    QCOMPARE(portfolio.title, QStringLiteral("Müştəri portfeli (60 müştəri)"));
    QCOMPARE(portfolio.tiles.value(0).value, QStringLiteral("60"));
    QCOMPARE(portfolio.tiles.value(1).value, QStringLiteral("61"));
    const QList<FinanceCustomer> rows = portfolio.rows;
    // The table stops at 50 rows, while the title and tiles above count everyone.
    QCOMPARE(rows.size(), 50);
    const FinanceCustomer paidOver = rows[0]; // the largest debt: 59, who paid 1250 of 1000
    // 1250 paid of 1000 would be 1.25; the ring and its percentage stop at full.
    QCOMPARE(double(paidOver.fraction), 1.0);
    QCOMPARE(paidOver.percent, QStringLiteral("100"));
    const FinanceCustomer overdue = rows[1]; // 58, with an overdue contract
    // One overdue contract is enough to mark the customer, whatever the state of the other.
    QVERIFY(overdue.overdue);
    QCOMPARE(overdue.count, QStringLiteral("2 müqavilə"));
    QCOMPARE(overdue.ringColor, rgb(Palette::alertRed));
    QCOMPARE(overdue.percent, QStringLiteral("0"));

    // With no active contract: zeros and an empty table.
    const FinancePortfolioTab none = TreasuryState::buildView({}, {}, QStringLiteral("Bu ay")).portfolio;
    QCOMPARE(none.tiles.value(0).value, QStringLiteral("0"));
    QCOMPARE(none.tiles.value(2).value, QStringLiteral("0,00 ₼"));
    QVERIFY(none.rows.isEmpty());
}

// Walks the real QML screen the way a user does: the capital tab and its explanation, the flow
// tab, another period, the portfolio tab. The state is the one the screen made, found by its
// object name.
void TreasuryTest::screenMainPath()
{
    serveAll();
    QmlHarness h;
    QVERIFY2(h.create(QStringLiteral("TreasuryScreen { anchors.fill: parent }"), 1280, 900),
        qPrintable(h.warnings().join(QLatin1Char('\n'))));
    auto *s = qobject_cast<TreasuryState *>(h.find(QStringLiteral("treasuryState")));
    QVERIFY(s);
    // How long the first frame with the figures takes after the answers (shown, not checked).
    QElapsedTimer sinceAnswers;
    // −1 means that no frame with figures has been seen yet.
    qint64 firstFrameMs = -1;
    // Connected before the wait below, as a Shown reached earlier would leave the timer unstarted
    // and the frame wait would time out. The isValid() check keeps the first Shown only; the later
    // preset load reaches that phase again.
    connect(s, &LoadState::phaseChanged, this, [&] {
        if (s->phase() == LoadState::Shown && !sinceAnswers.isValid())
            sinceAnswers.start();
    });
    // The window may emit frameSwapped from its render thread. Giving this as the context has the
    // lambda run in the test's thread, where the timer and the result are read.
    connect(h.window(), &QQuickWindow::frameSwapped, this, [&] {
        if (sinceAnswers.isValid() && firstFrameMs < 0)
            firstFrameMs = sinceAnswers.elapsed();
    });
    QTRY_COMPARE(s->phase(), LoadState::Shown);
    QTRY_VERIFY(firstFrameMs >= 0);
    qInfo("first frame after the answers: %lld ms", firstFrameMs);
    QQuickWindow *w = h.window();
    QTRY_VERIFY(Ui::item(w, QStringLiteral("cashCardValue")));
    QCOMPARE(Ui::text(Ui::item(w, QStringLiteral("cashCardValue"))), money(5000.0));
    QCOMPARE(Ui::text(Ui::item(w, QStringLiteral("periodLabel"))), QStringLiteral("Bu ay"));
    QCOMPARE(Ui::text(Ui::item(w, QStringLiteral("activeCount"))), QStringLiteral("2"));

    // The explanation of the period card.
    Ui::click(Ui::item(w, QStringLiteral("periodInfo")));
    // A dialog is a popup object and not an item of the scene, so it is looked up by find() and
    // not by Ui::item().
    QObject *info = h.find(QStringLiteral("infoDialog"));
    QTRY_VERIFY(info->property("opened").toBool());
    QVERIFY(info->property("text").toString().startsWith(QStringLiteral("Seçilmiş dövr xərclər")));
    // It is one of the program's dialogs: the rounded card ground, and the
    // barrier that dims the page behind it.
    auto *ground = info->property("background").value<QQuickItem *>();
    QVERIFY(ground);
    QCOMPARE(ground->property("radius").toReal(), 24.0);
    // Compared with the theme's current value and not with a fixed colour, so the test holds
    // whichever theme is on.
    QCOMPARE(ground->property("color").value<QColor>(), AppFacade::instance()->property("cardColor").value<QColor>());
    const QColor barrier = AppFacade::instance()->property("barrier").value<QColor>();
    // Looks among the children of the dialog's parent for a visible item in the barrier colour. It
    // is polled, since the barrier may come a little after the dialog, and it gives false when
    // there is no parent.
    const auto dims = [info, barrier] {
        auto *overlay = info->property("parent").value<QQuickItem *>();
        for (QQuickItem *child : overlay ? overlay->childItems() : QList<QQuickItem *>())
            if (child->isVisible() && child->property("color").value<QColor>() == barrier)
                return true;
        return false;
    };
    QTRY_VERIFY(dims());
    Ui::click(Ui::item(w, QStringLiteral("infoClose")));
    QTRY_VERIFY(!info->property("visible").toBool());

    // The cash-flow tab shows without a load; a preset loads again.
    Ui::click(Ui::item(w, QStringLiteral("tab1")));
    QTRY_VERIFY(Ui::item(w, QStringLiteral("flowTab"))->isVisible());
    // The count is still that of the first load: changing tabs only shows another part of the view
    // already built.
    QCOMPARE(loads(QStringLiteral("/balance")), 1);
    QTRY_VERIFY(Ui::item(w, QStringLiteral("cashRow1Amount")));
    QCOMPARE(Ui::text(Ui::item(w, QStringLiteral("cashRow1Amount"))), QStringLiteral("−") + money(120.0));
    QCOMPARE(Ui::text(Ui::item(w, QStringLiteral("netIncomeValue"))), money(1800.0));
    QCOMPARE(Ui::text(Ui::item(w, QStringLiteral("paymentsMetricValue"))), money(2200.0));
    QCOMPARE(Ui::item(w, QStringLiteral("monthlyLine"))->property("labels").toStringList().size(), 2);
    Ui::click(Ui::item(w, QStringLiteral("preset3")));
    QTRY_COMPARE(loads(QStringLiteral("/balance")), 2);
    QTRY_COMPARE(s->phase(), LoadState::Shown);
    QTRY_COMPARE(Ui::text(Ui::item(w, QStringLiteral("periodLabel"))), QStringLiteral("Keçən ay"));
    // Loading another period must not send the user back to the first tab.
    QCOMPARE(s->tab(), 1);

    // The portfolio tab.
    Ui::click(Ui::item(w, QStringLiteral("tab2")));
    QTRY_VERIFY(Ui::item(w, QStringLiteral("portfolioTab"))->isVisible());
    QTRY_VERIFY(Ui::item(w, QStringLiteral("customerRow1Dot")));
    QVERIFY(Ui::item(w, QStringLiteral("customerRow0Dot"))->isVisible()); // Rauf owes most and is overdue
    // 600 paid of 1800 is 33.3 percent, shown without decimals.
    QCOMPARE(Ui::text(Ui::item(w, QStringLiteral("customerRow0RingText"))), QStringLiteral("33"));
    // What is left without the late fees: the contract page's name of it, not
    // the customer card's debt with them.
    QCOMPARE(Ui::text(Ui::item(w, QStringLiteral("remainingHead"))), QStringLiteral("Qalıq borc"));
    // Left to the end so that warnings from every tab and the dialog are caught.
    VERIFY_NO_QML_WARNINGS(h);
}

// The first three widths are a window less 120 for the side panel, such as 1024 − 120 = 904. The
// last is narrower than any of them.
void TreasuryTest::screenLinesUp_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("beside the side panel of a 1024 window") << 904;
    QTest::newRow("1280 window") << 1160;
    QTest::newRow("1920 window") << 1800;
    QTest::newRow("narrow") << 700;
}

// The cards of a row are of one height; the chart's first and last dots lie
// whole inside it, and a month under the pointer shows its amount; the
// customers' names start at one x, with or without the overdue dot.
void TreasuryTest::screenLinesUp()
{
    QFETCH(int, width);
    serveAll();
    QmlHarness h;
    QVERIFY2(h.create(QStringLiteral("TreasuryScreen { anchors.fill: parent }"), width, 900),
        qPrintable(h.warnings().join(QLatin1Char('\n'))));
    auto *s = qobject_cast<TreasuryState *>(h.find(QStringLiteral("treasuryState")));
    QTRY_COMPARE(s->phase(), LoadState::Shown);
    QQuickWindow *w = h.window();
    // Maps an item's own rectangle into scene coordinates, so that items under different parents
    // can be compared.
    const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };

    QTRY_VERIFY(Ui::item(w, QStringLiteral("utilizationCard")));
    QList<QQuickItem *> cards;
    for (const char *name : {"cashCard", "outstandingCard", "portfolioCard", "utilizationCard"})
        cards << Ui::item(w, QLatin1String(name));
    // Cards side by side (their spans overlap) share their top and their
    // foot, once the layout has settled.
    const auto evenRows = [&]() -> QString {
        for (QQuickItem *card : cards)
            for (QQuickItem *other : cards) {
                const QRectF a = sceneRect(card), b = sceneRect(other);
                // Cards that do not overlap in height stand in different rows and need not match.
                // At a narrow width the cards may wrap, and this lets them.
                if (a.bottom() <= b.top() || b.bottom() <= a.top())
                    continue;
                // Half a pixel is allowed for fractions in the layout. A card compared with itself
                // differs by 0 and passes.
                if (qAbs(a.top() - b.top()) >= 0.5 || qAbs(a.bottom() - b.bottom()) >= 0.5)
                    return QStringLiteral("%1 %2–%3, %4 %5–%6").arg(card->objectName()).arg(a.top()).arg(a.bottom())
                        .arg(other->objectName()).arg(b.top()).arg(b.bottom());
            }
        return {};
    };
    QTRY_COMPARE(evenRows(), QString());

    Ui::click(Ui::item(w, QStringLiteral("tab1")));
    QTRY_VERIFY(Ui::item(w, QStringLiteral("monthlyLine")));
    QQuickItem *line = Ui::item(w, QStringLiteral("monthlyLine"));
    // The points depend on the chart's size, so the layout has to give it a real width first.
    QTRY_VERIFY(line->isVisible() && line->width() > 100);
    const int last = 1; // two months
    // Asks the chart itself where a month's dot lies, in the chart's own coordinates. If the call
    // fails the point stays at 0,0, and the check of the left edge below then fails.
    const auto dotAt = [&](int index) {
        QPointF at;
        QMetaObject::invokeMethod(line, "pointAt", Q_RETURN_ARG(QPointF, at), Q_ARG(int, index));
        return at;
    };
    // A dot of radius 3.5 in a ring 1.5 wide lies whole inside the chart.
    QTRY_VERIFY2(dotAt(0).x() >= 4.9, qPrintable(QString::number(dotAt(0).x())));
    // The same room on the right-hand side: 3.5 + 1.5 = 5, less 0.1 for rounding.
    QVERIFY2(line->width() - dotAt(last).x() >= 4.9, qPrintable(QString::number(line->width() - dotAt(last).x())));
    QCOMPARE(line->property("labels").toStringList(), (QStringList {QStringLiteral("Yan"), QStringLiteral("Fev")}));
    // The pointer over a month shows its amount, as on the dashboard's chart.
    QQuickItem *tip = Ui::item(w, QStringLiteral("monthlyTip"));
    QVERIFY(!tip->isVisible());
    for (int i = 0; i <= last; ++i) {
        // The pointer goes 2 to the right of the dot, so being near a month is enough. The mouse
        // event needs window coordinates, hence the mapping from the chart.
        QTest::mouseMove(w, line->mapToScene(dotAt(i) + QPointF(2, 0)).toPoint());
        QTRY_VERIFY(tip->isVisible());
        // The text is waited for because on the second pass the tip is already visible and may
        // still show the first month's 100.
        QTRY_COMPARE(Ui::text(Ui::item(w, QStringLiteral("monthlyTipText"))), money(i == 0 ? 100.0 : 250.0));
    }

    Ui::click(Ui::item(w, QStringLiteral("tab2")));
    QTRY_VERIFY(Ui::item(w, QStringLiteral("customerRow1Name")) && Ui::item(w, QStringLiteral("customerRow1Name"))->isVisible());
    QVERIFY(Ui::item(w, QStringLiteral("customerRow0Dot"))->isVisible());
    // Aysel has nothing overdue. Her dot exists but is hidden, which is the case that could shift
    // her name to the left.
    QVERIFY(!Ui::item(w, QStringLiteral("customerRow1Dot"))->isVisible());
    QTRY_COMPARE(sceneRect(Ui::item(w, QStringLiteral("customerRow1Name"))).left(),
        sceneRect(Ui::item(w, QStringLiteral("customerRow0Name"))).left());
    VERIFY_NO_QML_WARNINGS(h);
}

// A deposit receipt taken at the desk moves the drawer: the panel reads its
// figures again, so that "Kassa balansı" agrees with the cash desk.
void TreasuryTest::followsAChangeTheServerTook()
{
    serveAll();
    TreasuryState s;
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.figures().cashBalance, 5000.0);
    // The balance the server would hold afterwards: 5000 plus the receipt of 1000.5.
    fx.server.reply(QStringLiteral("GET"), prefix + QStringLiteral("/balance"), 200,
        Json::parse(R"({"data":{"cash":{"balance":6000.5},"credits":{"total_principal":2500,"total_interest":900}}})"));
    fx.server.reply(QStringLiteral("POST"), prefix + QStringLiteral("/deposits"), 200, json::object {});
    // The receipt goes through the Api directly and nothing is called on the state, so the new
    // figure can only come from the panel noticing the change by itself.
    await(Api::post(QStringLiteral("/deposits"), json::object {{"customer_id", 4}, {"amount", 1000.5}}));
    QTRY_COMPARE(s.figures().cashBalance, 6000.5);
    QTRY_VERIFY(!s.loading());
    // One change gives exactly one further load.
    QCOMPARE(loads(QStringLiteral("/balance")), 2);
}

VARNEL_TEST_MAIN(TreasuryTest)
#include "tst_treasury.moc"
