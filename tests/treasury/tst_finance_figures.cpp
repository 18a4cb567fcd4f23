// The finance panel's arithmetic: a worked example of its answers through
// every figure, lenient values, the shape of each answer, the karat look-up,
// the forecast, the portfolio, the depositors and the period presets.
#include <QElapsedTimer>
#include <QtTest>

#include "errors.h"
#include "json_util.h"
#include "finance_figures.h"
#include "list_load.h"

namespace {

// The interest sent is 0, so interestIncome has to fall back on payable minus principal: 3700 -
// 2500 = 1200. The principal differs from the 3000 lent in the active contracts, so taking one for
// the other would show.
const char *balance = R"({"data":{"cash":{"balance":5000},"credits":{"total_principal":2500,"total_interest":0}}})";
// One amount is a number and the other a text; both forms occur in the other answers too.
const char *dashboard = R"({"data":{"monthly":[{"label":"Yan","payments":100},{"label":"Fev","payments":"250.5"}]}})";
// Each contract is there for a case: a plain active one; an overdue one with some amounts and the
// customer's id as text, and pledges without a market value; a closed one whose large sums must
// stay out; an extended one whose customer map has no id and whose pledge is worth nothing. Three
// of the four count as active. workedExample(), portfolio() and interestIncomeFallsBack() hold
// sums of these numbers, so a change here changes what they expect.
const char *contracts = R"({"data":[
  {"status":"active","credit_amount":1000,"total_payable":1300,"total_paid":300,"remaining_debt":1000,
   "monthly_payment":300,"customer":{"id":1,"full_name":"Aysel Məmmədova"},"pledges":[{"market_value":2000}]},
  {"status":"overdue","credit_amount":1500,"total_payable":"1800","total_paid":600,"remaining_debt":1200,
   "monthly_payment":"150","customer":{"id":"1","full_name":"Başqa ad"},"customer_id":1,
   "pledges":[{"karat":"k585","net_weight":10},{"karat":750,"net_weight":"2"}]},
  {"status":"closed","credit_amount":9999,"total_payable":9999,"remaining_debt":50,"monthly_payment":100,
   "customer":{"id":2,"full_name":"Bağlı"},"pledges":[{"market_value":5000}]},
  {"status":"extended","credit_amount":500,"total_payable":600,"total_paid":0,"remaining_debt":600,
   "monthly_payment":0,"customer_id":7,"customer":{"full_name":"Rauf Əliyev"},
   "pledges":[{"market_value":0,"karat":"k999","net_weight":1}]}
]})";
// 585 comes twice and the later row wins (120, not 100). 750 is a key here and a number in the
// pledge, so the look-up has to match across the two forms.
const char *goldPrices = R"({"data":[{"karat":585,"price_per_gram":100},{"karat":"k750","price_per_gram":130},
  {"karat":585,"price_per_gram":120}]})";
// The list is empty, so expenseTotal can come only from `total`, here a text, and not from adding
// up rows.
const char *expenses = R"({"total":"400","data":[]})";
// The balances stand in rising order, so depositorsByBalance() has to turn them round. The
// interest owed is summed from the rows, one amount being a text: 25.5 + 50 = 75.5.
const char *deposits = R"({"total_balance":10000,"data":[
  {"customer":"Leyla","balance":4000,"interest_due":"25.5"},
  {"customer":"Nicat","balance":6000,"interest_due":50,"deposit_rate":18}]})";
// The 3000 taken in differs from the report's 2200 on purpose of the check: a net worked out from
// the drawer would be 3000 - 400 = 2600 where periodNet has to be 1800.
const char *cashSummary = R"({"data":{"total_in":3000,"total_out":1200,"opening":100,"closing":1900,"rows":[]}})";
// The financial report of the period: of the 3000 that came into the drawer,
// 2200 were contract payments (the rest deposits, advances and a sale).
const char *report = R"({"summary":{"payments_total":2200,"credit_issued":900},"finance":{},"operations":[]})";

// The answers are given by position and are all JSON values, so two of them swapped would still
// compile; answerShapes() lists the fields in this same order. They are parsed anew at each call,
// so a test may change its copy freely.
FinanceAnswers example()
{
    return {Json::parse(balance), Json::parse(dashboard), Json::parse(contracts), Json::parse(goldPrices),
        Json::parse(expenses), Json::parse(deposits), Json::parse(cashSummary), Json::parse(report)};
}

// One active contract whose key holds the given value.
FinanceAnswers oneContract(const char *key, const json::value &value)
{
    // The seven other answers stay those of the example. The contract has nothing but its status
    // and this key, so a contract sum that the key doesn't feed comes out as 0.
    FinanceAnswers a = example();
    json::object c {{"status", "active"}};
    c[key] = value;
    a.contracts = json::object {{"data", json::array {c}}};
    return a;
}

// Just enough for the forecast and the choice of active contracts. Without a customer it falls in
// no portfolio row, and without amounts or pledges it adds nothing to those sums.
json::value contract(const char *status, double monthly, double remaining)
{
    return json::object {{"status", status}, {"monthly_payment", monthly}, {"remaining_debt", remaining}};
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in `_data` fills the table
// for the test of the same name, which then runs once for each row. The class has no fields, so
// nothing is carried from one test to the next.
class FinanceFiguresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExample();
    void lenientValues_data();
    void lenientValues();
    void wholeNumbers_data();
    void wholeNumbers();
    void answerShapes_data();
    void answerShapes();
    void karatLookUp_data();
    void karatLookUp();
    void forecast_data();
    void forecast();
    void noActiveContract();
    void portfolio();
    void depositors();
    void interestIncomeFallsBack_data();
    void interestIncomeFallsBack();
    void presets_data();
    void presets();
    void periodLabels();
    void tenThousandContracts();
    void keptContractsGiveTheSameFigures();
};

void FinanceFiguresTest::workedExample()
{
    const FinanceFigures f = FinanceMath::compute(example());
    // The active, overdue and extended contracts count, the closed one doesn't: credit 1000 + 1500
    // + 500 = 3000, payable 1300 + 1800 + 600 = 3700, paid 300 + 600 + 0 = 900, debt 1000 + 1200 +
    // 600 = 2800.
    QCOMPARE(f.activeCount, 3);
    QCOMPARE(f.totalCredit, 3000.0);
    QCOMPARE(f.totalPayable, 3700.0);
    QCOMPARE(f.totalPaid, 900.0);
    QCOMPARE(f.outstanding, 2800.0);
    QCOMPARE(f.overdueSum, 1200.0);
    QCOMPARE(f.cashBalance, 5000.0);
    // The cash and the debt still out together, 5000 + 2800; utilization is the debt's share of
    // that, about 35.9 %.
    QCOMPARE(f.totalPortfolio, 7800.0);
    QCOMPARE(f.utilization, 2800.0 / 7800.0 * 100);
    // The gain is payable minus credit, 3700 - 3000 = 700. roi sets it against the credit, about
    // 23.3 %; avgYield spreads it over the three contracts, about 233.33 each.
    QCOMPARE(f.roi, 700.0 / 3000.0 * 100);
    QCOMPARE(f.avgYield, 700.0 / 3);
    QCOMPARE(f.interestIncome, 1200.0); // no interest sent: payable minus principal
    QCOMPARE(f.expectedReturn, 2800.0);
    QCOMPARE(f.expectedProfit, 700.0);
    // 2000 by market value, k585 at the later 585 row (120 × 10), 750 at the
    // "k750" row (130 × 2); k999 has no price and no market value.
    QCOMPARE(f.collateralValue, 3460.0);
    QCOMPARE(f.coverageRatio, 3460.0 / 2800.0 * 100);
    // Monthly payments of 300, 150 and 0 make 450 for each 30 days. The cap of forecast_data()
    // isn't reached here: by day 90 the first contract gives 900 against 1000 × 1.3 = 1300, the
    // second 450 against 1200 × 1.3 = 1560.
    QCOMPARE(f.forecast30, 450.0);
    QCOMPARE(f.forecast60, 900.0);
    QCOMPARE(f.forecast90, 1350.0);
    QCOMPARE(f.expenseTotal, 400.0);
    // The payments are the report's contract payments, not the drawer's cash in.
    QCOMPARE(f.payments, 2200.0);
    QCOMPARE(f.periodNet, 1800.0);
    QCOMPARE(f.depositTotal, 10000.0);
    QCOMPARE(f.depositInterestOwed, 75.5);
}

void FinanceFiguresTest::lenientValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("number") << "12.5" << 12.5;
    QTest::newRow("text") << "\"12.50\"" << 12.5;
    QTest::newRow("blanks") << "\"  12.5 \"" << 12.5;
    QTest::newRow("exponent") << "\"1e3\"" << 1000.0;
    // A text counts only if the whole of it is a number. It isn't read up to the first odd
    // character, so this gives 0 and not 1 or 1500.5, and "12 ₼" below doesn't give 12.
    QTest::newRow("grouped comma") << "\"1 500,50\"" << 0.0;
    QTest::newRow("currency") << "\"12 ₼\"" << 0.0;
    QTest::newRow("empty") << "\"\"" << 0.0;
    QTest::newRow("true") << "true" << 0.0;
    QTest::newRow("null") << "null" << 0.0;
    QTest::newRow("list") << "[1]" << 0.0;
    // Number parsers often accept these words. One NaN or infinity would spoil each sum it
    // entered, so both have to read as 0.
    QTest::newRow("NaN text") << "\"NaN\"" << 0.0;
    QTest::newRow("Infinity text") << "\"-Infinity\"" << 0.0;
}

void FinanceFiguresTest::lenientValues()
{
    QFETCH(QString, value);
    QFETCH(double, expected);
    // The row's text is raw JSON, quotes included, so that a row can hold a value of any type. It
    // is parsed as the one element of a list and copied out, as the list itself is gone after this
    // line.
    const json::value v = Json::parse(QStringLiteral("[") + value + QStringLiteral("]")).as_array()[0];
    QCOMPARE(FinanceMath::compute(oneContract("credit_amount", v)).totalCredit, expected);
    QCOMPARE(FinanceMath::compute(oneContract("total_payable", v)).totalPayable, expected);
    QCOMPARE(FinanceMath::compute(oneContract("total_paid", v)).totalPaid, expected);
    QCOMPARE(FinanceMath::compute(oneContract("remaining_debt", v)).outstanding, expected);

    FinanceAnswers a = example();
    // The same value now stands where the other answers hold their amounts. The balance has no
    // `data` round it here, a form that compute() reads as well.
    a.expenses = json::object {{"total", v}};
    a.deposits = json::object {{"total_balance", v}, {"data", json::array {json::object {{"interest_due", v}}}}};
    a.report = json::object {{"summary", json::object {{"payments_total", v}}}};
    a.balance = json::object {{"cash", json::object {{"balance", v}}}};
    const FinanceFigures f = FinanceMath::compute(a);
    QCOMPARE(f.expenseTotal, expected);
    QCOMPARE(f.depositTotal, expected);
    QCOMPARE(f.depositInterestOwed, expected);
    QCOMPARE(f.payments, expected);
    QCOMPARE(f.periodNet, 0.0); // the payments and the expense total read the same
    QCOMPARE(f.cashBalance, expected);
    // An absent key counts as 0 too.
    QCOMPARE(FinanceMath::compute(oneContract("other", v)).totalCredit, 0.0);
}

void FinanceFiguresTest::wholeNumbers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<qint64>("fineness");
    // The two readings part only on a `k` followed by digits: for "k585" wholeNumber() gives 0 and
    // fineness() 585. A real number is cut towards zero (585.9 to 585, -3.7 to -3), but the text
    // "585.5" gives 0, as it isn't written as a whole number.
    QTest::newRow("number") << "585" << qint64(585) << qint64(585);
    QTest::newRow("real cut") << "585.9" << qint64(585) << qint64(585);
    QTest::newRow("negative real") << "-3.7" << qint64(-3) << qint64(-3);
    QTest::newRow("text") << "\" 585 \"" << qint64(585) << qint64(585);
    QTest::newRow("signed text") << "\"-12\"" << qint64(-12) << qint64(-12);
    QTest::newRow("hex") << "\"0x1F\"" << qint64(31) << qint64(31);
    QTest::newRow("karat key") << "\"k585\"" << qint64(0) << qint64(585);
    QTest::newRow("karat key 999") << "\"k999\"" << qint64(0) << qint64(999);
    // The digits after another prefix are no fineness: this has to give 0, not 925.
    QTest::newRow("silver") << "\"silver_925\"" << qint64(0) << qint64(0);
    QTest::newRow("platinum") << "\"platinum\"" << qint64(0) << qint64(0);
    QTest::newRow("k alone") << "\"k\"" << qint64(0) << qint64(0);
    QTest::newRow("decimal text") << "\"585.5\"" << qint64(0) << qint64(0);
    QTest::newRow("null") << "null" << qint64(0) << qint64(0);
    QTest::newRow("true") << "true" << qint64(0) << qint64(0);
}

void FinanceFiguresTest::wholeNumbers()
{
    QFETCH(QString, value);
    QFETCH(qint64, whole);
    QFETCH(qint64, fineness);
    const json::value v = Json::parse(QStringLiteral("[") + value + QStringLiteral("]")).as_array()[0];
    QCOMPARE(FinanceMath::wholeNumber(v), whole);
    QCOMPARE(FinanceMath::fineness(v), fineness);
}

void FinanceFiguresTest::answerShapes_data()
{
    // The index into answerAt of answerShapes(). `body` replaces that one answer, and `named` is
    // the path with which the error's message has to end, so that it tells which answer was wrong.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("named");
    QTest::newRow("balance a list") << 0 << "[]"
                                    << "/balance";
    QTest::newRow("balance data a text") << 0 << R"({"data":"x"})"
                                         << "/balance";
    // A `data` that is there but null is refused; only one left out altogether lets the balance be
    // read from the top level, as the second half of answerShapes() shows.
    QTest::newRow("balance data null") << 0 << R"({"data":null})"
                                       << "/balance";
    QTest::newRow("dashboard a number") << 1 << "3"
                                        << "/dashboard";
    QTest::newRow("dashboard data a list") << 1 << R"({"data":[]})"
                                           << "/dashboard";
    QTest::newRow("contracts without data") << 2 << R"({"items":[]})"
                                            << "/contracts";
    QTest::newRow("contracts data a map") << 2 << R"({"data":{}})"
                                          << "/contracts";
    // The list itself has the right shape here, but its elements aren't maps: the records are
    // checked too.
    QTest::newRow("contracts of texts") << 2 << R"({"data":["a"]})"
                                        << "/contracts";
    QTest::newRow("gold data a map") << 3 << R"({"data":{}})"
                                     << "/gold-prices";
    QTest::newRow("expenses a list") << 4 << "[1]"
                                     << "/expenses";
    QTest::newRow("deposits a text") << 5 << "\"x\""
                                     << "/deposits";
    QTest::newRow("cash data a list") << 6 << R"({"data":[]})"
                                      << "/cash/summary";
    QTest::newRow("report a list") << 7 << "[]"
                                   << "/reports";
    QTest::newRow("report summary a list") << 7 << R"({"summary":[]})"
                                           << "/reports";
}

void FinanceFiguresTest::answerShapes()
{
    QFETCH(int, answer);
    QFETCH(QString, body);
    QFETCH(QString, named);
    FinanceAnswers a = example();
    json::value *answerAt[]
        = {&a.balance, &a.dashboard, &a.contracts, &a.goldPrices, &a.expenses, &a.deposits, &a.cashSummary, &a.report};
    *answerAt[answer] = Json::parse(body);
    // QFAIL records the failure and leaves the test, so it is reached only when compute() let the
    // shape through. Only AppError is caught: an exception of another type, such as one thrown by
    // the JSON library, doesn't count as the refusal wanted here.
    try {
        FinanceMath::compute(a);
        QFAIL("an answer of the wrong shape was read");
    } catch (const AppError &e) {
        QVERIFY2(e.message().endsWith(named), qPrintable(e.message()));
    }
    // The answers without `data` where it may be left out still read.
    FinanceAnswers b = example();
    b.goldPrices = json::object {};
    b.deposits = json::object {{"total_balance", 5}};
    b.balance = Json::parse(R"({"cash":{"balance":7}})");
    b.cashSummary = Json::parse(R"({"total_in":9})");
    b.report = json::object {}; // nothing paid in the period
    // The expenses are still the example's 400, so with nothing paid the net is 0 - 400 = -400.
    // The 9 in the cash summary must not turn up in the payments.
    const FinanceFigures f = FinanceMath::compute(b);
    QCOMPARE(f.cashBalance, 7.0);
    QCOMPARE(f.payments, 0.0);
    QCOMPARE(f.periodNet, -400.0);
    QCOMPARE(f.depositTotal, 5.0);
}

void FinanceFiguresTest::karatLookUp_data()
{
    QTest::addColumn<QString>("pledgeKarat");
    QTest::addColumn<QString>("rowKarat");
    QTest::addColumn<double>("value");
    // Pledge and price row meet by fineness, whichever way each of them writes it. A match gives
    // 10 × 120 = 1200, no match gives 0.
    QTest::newRow("number to number") << "585"
                                      << "585" << 1200.0;
    QTest::newRow("key to number") << "\"k585\""
                                   << "585" << 1200.0;
    QTest::newRow("number to key") << "585"
                                   << "\"k585\"" << 1200.0;
    QTest::newRow("key to key") << "\"k750\""
                                << "\"k750\"" << 1200.0;
    QTest::newRow("text number to key") << "\"585\""
                                        << "\"k585\"" << 1200.0;
    QTest::newRow("other fineness") << "\"k375\""
                                    << "585" << 0.0;
    // Equal texts are no match: both sides have fineness 0, which means none. If 0 were looked up
    // like the rest, "platinum" would get the price of "gold", and a pledge without a karat that
    // of a row without one.
    QTest::newRow("silver never matches") << "\"silver_925\""
                                          << "\"silver_925\"" << 0.0;
    QTest::newRow("text keys do not collapse") << "\"platinum\""
                                               << "\"gold\"" << 0.0;
    QTest::newRow("absent karat") << "null"
                                  << "null" << 0.0;
}

void FinanceFiguresTest::karatLookUp()
{
    QFETCH(QString, pledgeKarat);
    QFETCH(QString, rowKarat);
    QFETCH(double, value);
    FinanceAnswers a = example();
    // The pledge has no market value, so its worth can come only from weight and price. The `%1`
    // takes raw JSON, which is why the keys in the table carry their own quotes.
    a.contracts = Json::parse(QStringLiteral(R"({"data":[{"status":"active","remaining_debt":100,"pledges":[
        {"karat":%1,"net_weight":10}]}]})")
                                  .arg(pledgeKarat));
    a.goldPrices = Json::parse(QStringLiteral(R"({"data":[{"karat":%1,"price_per_gram":120}]})").arg(rowKarat));
    QCOMPARE(FinanceMath::compute(a).collateralValue, value);
}

void FinanceFiguresTest::forecast_data()
{
    QTest::addColumn<double>("monthly");
    QTest::addColumn<double>("remaining");
    QTest::addColumn<double>("days30");
    QTest::addColumn<double>("days60");
    QTest::addColumn<double>("days90");
    // One payment falls due for each 30 days, and the sum stops at 1.3 times the debt, 500 × 1.3 =
    // 650. Hence 300, then 600, then 650 instead of 900.
    QTest::newRow("capped at debt plus 30 %") << 300.0 << 500.0 << 300.0 << 600.0 << 650.0;
    QTest::newRow("no monthly payment") << 0.0 << 500.0 << 0.0 << 0.0 << 0.0;
    // A negative payment or debt has to give 0: a forecast below 0 would eat into that of the
    // other contracts once they are added up.
    QTest::newRow("negative monthly payment") << -10.0 << 500.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("negative debt") << 300.0 << -20.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("no debt") << 300.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void FinanceFiguresTest::forecast()
{
    QFETCH(double, monthly);
    QFETCH(double, remaining);
    FinanceAnswers a = example();
    a.contracts = json::object {{"data", json::array {contract("active", monthly, remaining)}}};
    const FinanceFigures f = FinanceMath::compute(a);
    // QTEST fetches the expected value from the named column itself, so these columns need no
    // QFETCH above.
    QTEST(f.forecast30, "days30");
    QTEST(f.forecast60, "days60");
    QTEST(f.forecast90, "days90");
}

void FinanceFiguresTest::noActiveContract()
{
    FinanceAnswers a = example();
    // The status is compared with its letter case, so "Active" isn't active. Each contract has a
    // payment and a debt of 100, which would show in the sums if one slipped through.
    a.contracts = json::object {{"data",
        json::array {contract("closed", 100, 100), contract("auctioned", 100, 100), contract("Active", 100, 100)}}};
    const FinanceFigures f = FinanceMath::compute(a);
    QCOMPARE(f.activeCount, 0);
    QCOMPARE(f.totalCredit + f.totalPayable + f.totalPaid + f.outstanding + f.overdueSum, 0.0);
    // With no active contract the credit, the count and the debt that these ratios divide by are
    // 0; they have to answer 0 and not the NaN of 0 / 0. utilization still has the cash to divide
    // by: 0 / 5000.
    QCOMPARE(f.roi, 0.0);
    QCOMPARE(f.avgYield, 0.0);
    QCOMPARE(f.coverageRatio, 0.0);
    QCOMPARE(f.forecast90, 0.0);
    QCOMPARE(f.utilization, 0.0);
    QVERIFY(FinanceMath::customerPortfolio(a.contracts.at("data").as_array()).empty());
}

void FinanceFiguresTest::portfolio()
{
    // A list of its own, since the parsed answer it is taken from lives only to the end of this
    // line.
    const json::array list = Json::parse(contracts).at("data").as_array();
    std::vector<PortfolioRow> rows = FinanceMath::customerPortfolio(list);
    QCOMPARE(rows.size(), size_t(2));
    // The two contracts of customer 1 (once an integer id, once its text).
    QCOMPARE(rows[0].name, QStringLiteral("Aysel Məmmədova"));
    // Both contracts add up: credit 1000 + 1500, payable 1300 + 1800, paid 300 + 600, debt 1000 +
    // 1200. The name is the first contract's though the second has another, and one overdue
    // contract marks the whole row.
    QCOMPARE(rows[0].count, 2);
    QCOMPARE(rows[0].credit, 2500.0);
    QCOMPARE(rows[0].payable, 3100.0);
    QCOMPARE(rows[0].paid, 900.0);
    QCOMPARE(rows[0].remaining, 2200.0);
    QVERIFY(rows[0].overdue);
    // Without an id the contract's customer_id names the customer.
    QCOMPARE(rows[1].name, QStringLiteral("Rauf Əliyev"));
    QCOMPARE(rows[1].count, 1);
    QVERIFY(!rows[1].overdue);

    // A contract without a customer map counts as active but in no row.
    json::array more = list;
    // The customer is a text here instead of a map. The contract joins the three active ones of
    // the example, which makes 4, while the rows stay 2.
    more.push_back(json::object {{"status", "active"}, {"remaining_debt", 99999}, {"customer", "Ad"}});
    QCOMPARE(FinanceMath::customerPortfolio(more).size(), size_t(2));
    QCOMPARE(FinanceMath::activeContracts(more).size(), size_t(4));
}

void FinanceFiguresTest::depositors()
{
    const json::array list = Json::parse(deposits).at("data").as_array();
    // The elements are dereferenced to reach the rows, so `list` is kept in a variable that
    // outlives the result. The larger balance comes first: 6000 before 4000.
    const auto sorted = FinanceMath::depositorsByBalance(list);
    QCOMPARE(sorted.size(), size_t(2));
    QCOMPARE(Json::text(*sorted[0], "customer"), QStringLiteral("Nicat"));
    QCOMPARE(Json::text(*sorted[1], "customer"), QStringLiteral("Leyla"));
}

void FinanceFiguresTest::interestIncomeFallsBack_data()
{
    QTest::addColumn<QString>("credits");
    QTest::addColumn<double>("expected");
    // Interest that was sent wins over the sum worked out, which would be 3700 - 1 = 3699 here.
    QTest::newRow("sent interest") << R"({"total_interest":450,"total_principal":1})" << 450.0;
    // The example's active contracts are payable at 3700 in all, so the fallback is 3700 - 3000 =
    // 700. In the next row 3700 - 5000 = -1300 is raised to 0, and without the section the
    // principal counts as 0, which leaves the whole 3700.
    QTest::newRow("payable minus principal") << R"({"total_interest":0,"total_principal":3000})" << 700.0;
    QTest::newRow("never below 0") << R"({"total_principal":5000})" << 0.0;
    QTest::newRow("no section") << "null" << 3700.0;
}

void FinanceFiguresTest::interestIncomeFallsBack()
{
    QFETCH(QString, credits);
    QFETCH(double, expected);
    FinanceAnswers a = example();
    a.balance = json::object {{"credits", Json::parse(credits)}};
    QCOMPARE(FinanceMath::compute(a).interestIncome, expected);
}

void FinanceFiguresTest::presets_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("today") << 0 << QDate(2025, 3, 12) << QDate(2025, 3, 12) << QDate(2025, 3, 12);
    // The week begins on Monday and ends today, not on the coming Sunday: on a Monday it is one
    // day long, on a Sunday the full seven. The Thursday two rows down goes back three days, into
    // the old year.
    QTest::newRow("week on a Monday") << 1 << QDate(2025, 3, 10) << QDate(2025, 3, 10) << QDate(2025, 3, 10);
    QTest::newRow("week on a Sunday") << 1 << QDate(2025, 3, 16) << QDate(2025, 3, 10) << QDate(2025, 3, 16);
    QTest::newRow("week across the year") << 1 << QDate(2025, 1, 2) << QDate(2024, 12, 30) << QDate(2025, 1, 2);
    QTest::newRow("month on the 1st") << 2 << QDate(2025, 3, 1) << QDate(2025, 3, 1) << QDate(2025, 3, 1);
    QTest::newRow("month on the 31st") << 2 << QDate(2025, 12, 31) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    // The one preset here that can end before today: it covers the whole month before. January has
    // to step back to December of the year before, and 31 March to a February whose last day
    // depends on the year.
    QTest::newRow("last month in January") << 3 << QDate(2025, 1, 15) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    QTest::newRow("last month in March, leap") << 3 << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("last month on the 1st") << 3 << QDate(2025, 5, 1) << QDate(2025, 4, 1) << QDate(2025, 4, 30);
}

void FinanceFiguresTest::presets()
{
    QFETCH(int, preset);
    QFETCH(QDate, today);
    const auto [from, to] = FinanceMath::presetRange(preset, today);
    QTEST(from, "from");
    QTEST(to, "to");
}

void FinanceFiguresTest::periodLabels()
{
    // Preset 3 has a fixed name and leaves its dates out. Preset 4 is labelled by the dates
    // themselves, as day and month without the year.
    QCOMPARE(FinanceMath::periodLabel(3, QDate(2024, 12, 1), QDate(2024, 12, 31)), QStringLiteral("Keçən ay"));
    QCOMPARE(FinanceMath::periodLabel(4, QDate(2025, 3, 5), QDate(2025, 3, 12)), QStringLiteral("05.03 — 12.03"));
}

void FinanceFiguresTest::tenThousandContracts()
{
    json::array list;
    // The remainders vary the data without chance, so each run gets the same list: one contract in
    // five is overdue, and 3000 customer ids come round again and again. The three pledges take
    // the three ways to a value: a market value, a karat key and a karat number.
    for (int i = 0; i < 10000; ++i) {
        json::array pledges {json::object {{"market_value", 100 + i % 7}},
            json::object {{"karat", "k585"}, {"net_weight", 3.5}}, json::object {{"karat", 750}, {"net_weight", 2}}};
        list.push_back(json::object {{"status", i % 5 == 0 ? "overdue" : "active"}, {"credit_amount", 1000 + i},
            {"total_payable", 1300}, {"total_paid", 100}, {"remaining_debt", 900 + i % 13}, {"monthly_payment", 150},
            {"customer", json::object {{"id", i % 3000}, {"full_name", "Ad"}}}, {"pledges", pledges}});
    }
    FinanceAnswers a = example();
    a.contracts = json::object {{"data", list}};
    // Started only once the answers are built, so that the time is that of compute() alone. It is
    // printed and not compared with a limit, so a slow machine doesn't fail the test; what is
    // checked is that no contract was lost.
    QElapsedTimer timer;
    timer.start();
    const FinanceFigures f = FinanceMath::compute(a);
    const qint64 us = timer.nsecsElapsed() / 1000;
    QCOMPARE(f.activeCount, 10000);
    qInfo("compute over 10000 contracts with 3 pledges each: %lld us", us);
}

void FinanceFiguresTest::keptContractsGiveTheSameFigures()
{
    // The panel reads the contract list record by record, keeping only the
    // fields it reads, and takes them over as they are: every figure and the
    // portfolio come out as from the whole answers.
    FinanceAnswers kept = example();
    // The raw text goes in and keptContract() picks what stays of each record. A figure that
    // begins to read a further contract field needs that field kept as well, or the two ways part
    // here.
    kept.contracts = ListLoad::keptRecords(QByteArray(contracts), FinanceMath::keptContract);
    // The answers are moved in, so `kept` isn't used after this line; `items` serves both the
    // figures and the portfolio below.
    const FinanceItems items = FinanceMath::readKept(std::move(kept));
    const FinanceFigures f = FinanceMath::compute(items), whole = FinanceMath::compute(example());
    QCOMPARE(f.activeCount, whole.activeCount);
    // Pointers to the fields let one loop compare them all. A new figure has to be added to this
    // list by hand, or a difference in it goes unnoticed.
    for (double FinanceFigures::*figure : {&FinanceFigures::totalCredit, &FinanceFigures::totalPayable,
             &FinanceFigures::totalPaid, &FinanceFigures::outstanding, &FinanceFigures::overdueSum,
             &FinanceFigures::cashBalance, &FinanceFigures::totalPortfolio, &FinanceFigures::utilization,
             &FinanceFigures::roi, &FinanceFigures::avgYield, &FinanceFigures::interestIncome,
             &FinanceFigures::expectedReturn, &FinanceFigures::expectedProfit, &FinanceFigures::collateralValue,
             &FinanceFigures::coverageRatio, &FinanceFigures::forecast30, &FinanceFigures::forecast60,
             &FinanceFigures::forecast90, &FinanceFigures::periodNet, &FinanceFigures::expenseTotal,
             &FinanceFigures::depositTotal, &FinanceFigures::depositInterestOwed, &FinanceFigures::payments})
        QCOMPARE(f.*figure, whole.*figure);
    const std::vector<PortfolioRow> rows = FinanceMath::customerPortfolio(items.contracts);
    const std::vector<PortfolioRow> wholeRows
        = FinanceMath::customerPortfolio(Json::parse(contracts).at("data").as_array());
    // The sizes are compared first: QCOMPARE leaves the test when they differ, so the loop doesn't
    // index past the end of wholeRows.
    QCOMPARE(rows.size(), wholeRows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].name, wholeRows[i].name);
        QCOMPARE(rows[i].count, wholeRows[i].count);
        QCOMPARE(rows[i].remaining, wholeRows[i].remaining);
        QCOMPARE(rows[i].overdue, wholeRows[i].overdue);
    }
}

// A main with a QCoreApplication and no windows: these tests only calculate, and need nothing of
// what TestEnv prepares. The class is declared in a .cpp file, so its moc output has to be
// included below.
QTEST_GUILESS_MAIN(FinanceFiguresTest)
#include "tst_finance_figures.moc"
