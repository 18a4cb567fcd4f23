// The demo pawnshop tells one story: every figure that two screens share is
// the same on both, to the cent, for one branch and for all of them, as the
// owner and as a branch's staff; a branch's staff see and change nothing of
// another branch; and one contract's way from its making to its close moves
// its record, its payment page, the drawer, the dashboard and the reports
// together.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>
#include <ctime>

#include "contract_detail_state.h"
#include "contract_status.h"
#include "demo_server.h"
#include "loan_calc.h"
#include "payment_accept_state.h"
#include "finance_figures.h"
#include "test_env.h"
#include "theme.h"

namespace {

struct Answer
{
    int status = 0;
    json::value body;
};

Answer call(const QString &method, const QString &url, const QByteArray &token, const json::value &body = nullptr,
    const QByteArray &branchId = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req {QUrl(url)};
    req.setRawHeader("Accept", "application/json");
    req.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token);
    if (!branchId.isEmpty())
        req.setRawHeader("X-Branch-Id", branchId);
    QNetworkReply *reply
        = nam.sendCustomRequest(req, method.toLatin1(), body.is_null() ? QByteArray() : Json::writeUtf8(body));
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

// Signs in to a demo server of the test's own with the demo password; the
// session token, or nothing when the sign-in was refused.
QByteArray signIn(const QString &base, const char *email)
{
    return Json::text(call(QStringLiteral("POST"), base + QStringLiteral("/login"), {},
                          json::object {{"email", email}, {"password", "demo1234"}})
                          .body,
        "token")
        .toUtf8();
}

double num(const json::value &v, std::string_view key) { return Json::number(v, key).value_or(0); }
const json::value &at(const json::value &v, std::string_view key)
{
    static const json::value none;
    const json::value *p = Json::get(v, key);
    return p ? *p : none;
}
const json::array &rowsOf(const json::value &v)
{
    static const json::array none;
    return v.is_array() ? v.as_array() : none;
}
double cents(double v) { return LoanMath::r2(v); }

QString isoDay(const QDate &d) { return d.toString(Qt::ISODate); }

// What a contract's shown schedule adds up to.
struct ScheduleSums
{
    double principal = 0, amount = 0, paidAmount = 0, paidInterest = 0, owedInterest = 0, owedPrincipal = 0;
};
ScheduleSums sumsOf(const json::value &contract)
{
    ScheduleSums s;
    for (const auto &r : rowsOf(at(contract, "schedules"))) {
        s.principal += num(r, "principal");
        s.amount += num(r, "amount");
        if (Json::isTrue(r, "is_paid")) {
            s.paidAmount += num(r, "amount");
            s.paidInterest += num(r, "interest_amount");
        } else {
            s.owedInterest += num(r, "interest_amount");
            s.owedPrincipal += num(r, "principal");
        }
    }
    for (double *v : {&s.principal, &s.amount, &s.paidAmount, &s.paidInterest, &s.owedInterest, &s.owedPrincipal})
        *v = cents(*v);
    return s;
}

// The `in` or `out` of the cash report's line of that label (0 without one).
double lineOf(const json::value &cashSummary, const char *label, const char *side)
{
    for (const auto &r : rowsOf(at(cashSummary, "rows")))
        if (Json::text(r, "label") == QString::fromUtf8(label))
            return num(r, side);
    return 0;
}

// Every screen's figures of one user and one branch choice, read as the screens read them.
struct Screens
{
    QString base;
    QByteArray token, branch;

    Answer get(const QString &path) const { return call(QStringLiteral("GET"), base + path, token, nullptr, branch); }
    json::value data(const QString &path) const
    {
        const Answer a = get(path);
        if (a.status != 200)
            qWarning() << path << a.status << Json::write(a.body);
        return a.body.is_object() && a.body.as_object().contains("data") ? a.body.as_object().at("data") : a.body;
    }
    json::value whole(const QString &path) const { return get(path).body; }
    // The finance panel's answers, its period given as a query.
    FinanceAnswers panelAnswers(const QString &range) const
    {
        FinanceAnswers a;
        a.balance = whole(QStringLiteral("/balance"));
        a.dashboard = whole(QStringLiteral("/dashboard"));
        a.contracts = whole(QStringLiteral("/contracts"));
        a.goldPrices = whole(QStringLiteral("/gold-prices"));
        a.expenses = whole(QStringLiteral("/expenses?") + range);
        a.deposits = whole(QStringLiteral("/deposits"));
        a.cashSummary = whole(QStringLiteral("/cash/summary?") + range);
        a.report = whole(QStringLiteral("/reports?") + range);
        return a;
    }
};

} // namespace

class DemoFiguresTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sharedFiguresKeepToTheirBranches_data();
    void sharedFiguresKeepToTheirBranches();
    void sharedFiguresAgree_data();
    void sharedFiguresAgree();
    void sharedCountsAgree_data();
    void sharedCountsAgree();
    void sharedCollateralExpensesAndFeesAgree_data();
    void sharedCollateralExpensesAndFeesAgree();
    void allBranchesSumEveryBranch();
    void branchStaffReachOnlyTheirBranch_data();
    void branchStaffReachOnlyTheirBranch();
    void contractThroughItsLife();
    void auctionedContractOwesNothing();
    void paymentsSettleAsThePagePreviews_data();
    void paymentsSettleAsThePagePreviews();
    void paidInterestOutlivesAnExtension();
    void expensesPassThroughTheDrawer();
    void monthsPaymentsAgreeAcrossScreens_data();
    void monthsPaymentsAgreeAcrossScreens();
    void panelPaymentsAreContractPaymentsOnly();
    void cashRowsDatedByWhatTheyHold();
    void creditsOwedAreWhatThePanelExpects();
    void depositInterestAccruesDayByDay();
    void journalsNewestFirstByTheirDay();
    void payoutsBeyondTheDrawerRefused();
    void pausedBranchTakesNoNewRecord();
    void shiftExpectsTheDrawer();
    void closedShiftLeavesTheCount_data();
    void closedShiftLeavesTheCount();
    void customerDebtIsThePortfolioDebtWithLateFees();
    void changesBookedWhenMade_data();
    void changesBookedWhenMade();

private:
    // What every screen of one user and branch choice shows, read once.
    struct SharedFigures
    {
        Screens screens;
        json::value contractList, balance, dashboard, reminders, cashSummary, expenses, report, pledges,
            overdueInterest, feesThisMonth, feesSinceLongAgo;
        json::array contracts;
        FinanceAnswers answers;
        FinanceFigures panel;
        double outstanding = 0, fees = 0, overdueFees = 0;
        int running = 0, overdue = 0, passive = 0;
        QHash<QString, double> principalOf;
    };
    static void byUserAndBranch();
    // Read once for the tests of shared figures, which run before any test
    // changes the server's records.
    const SharedFigures &sharedFigures(const QString &email, const QByteArray &header);
    QHash<QString, SharedFigures> m_shared;

    QByteArray login(const char *email)
    {
        const Answer a = call(QStringLiteral("POST"), m_base + QStringLiteral("/login"), {},
            json::object {{"email", email}, {"password", "demo1234"}});
        return Json::text(a.body, "token").toUtf8();
    }
    Screens screens(const char *email, const QByteArray &branch) { return Screens {m_base, login(email), branch}; }
    // A new contract of Gəncə, made by its manager: 1 300 ₼ for `months` months from today.
    qint64 newContract(const QByteArray &token, int months = 3)
    {
        const Answer made = call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts"), token,
            json::object {{"customer_id", someOf("customers", 2)}, {"credit_amount", 1300}, {"real_amount", 1300},
                {"term_months", months}, {"annual_rate", 45}, {"daily_penalty_rate", 0.5}, {"act_number", "AKT-9002"},
                {"start_date", isoDay(m_today).toStdString()},
                {"first_payment_date", isoDay(m_today.addMonths(1)).toStdString()},
                {"pledges",
                    json::array {json::object {{"category", "gold"}, {"type", "ring"}, {"karat", "k585"},
                        {"price_per_gram", 83.3}, {"quantity", 1}, {"total_weight", 20}, {"stone_weight", 0}}}}});
        return Json::integer(at(made.body, "data"), "id").value_or(0);
    }
    Answer pay(const QByteArray &token, qint64 id, double amount, bool waive = false)
    {
        json::object body {{"type", "interest"}, {"amount", amount}, {"notes", ""}};
        if (waive)
            body["waive_penalty"] = true;
        return call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts/%1/payments").arg(id), token, body);
    }
    // A contract or customer id of a branch, in a status when one is named.
    qint64 someOf(const char *collection, qint64 branch, const char *status = nullptr)
    {
        return someOfIn(m_server, collection, branch, status);
    }
    static qint64 someOfIn(DemoServer &server, const char *collection, qint64 branch, const char *status = nullptr)
    {
        for (const auto &r : server.collection(collection))
            if (Json::integer(r, "branch_id") == branch && (!status || Json::text(r, "status") == QLatin1String(status)))
                return *Json::integer(r, "id");
        return 0;
    }

    DemoServer m_server;
    QString m_base;
    QDate m_today, m_monthStart;
};

void DemoFiguresTest::initTestCase()
{
    // It starts quickly: the seeding takes well under a second of work
    // (processor time, so that a busy machine does not count). The
    // sanitizers' build does the same work several times slower.
#ifdef VARNEL_SANITIZE
    constexpr double limit = 3.0;
#else
    constexpr double limit = 1.0;
#endif
    const std::clock_t started = std::clock();
    DemoServer fresh; // as ./run starts it
    const double seconds = double(std::clock() - started) / CLOCKS_PER_SEC;
    QVERIFY2(seconds < limit, qPrintable(QString::number(seconds)));
    QVERIFY(m_server.start());
    m_base = m_server.http().baseUrl();
    m_today = DemoServer::today();
    m_monthStart = QDate(m_today.year(), m_today.month(), 1);
}

// Each user and branch choice the shared figures are read with.
void DemoFiguresTest::byUserAndBranch()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QList<qint64>>("branches"); // the branches whose records the user gets
    QTest::newRow("owner, all branches") << "owner@varnel.az" << QByteArray() << QList<qint64> {1, 2};
    QTest::newRow("owner, Mərkəz") << "owner@varnel.az" << QByteArray("1") << QList<qint64> {1};
    QTest::newRow("owner, Gəncə") << "owner@varnel.az" << QByteArray("2") << QList<qint64> {2};
    QTest::newRow("admin, all branches") << "admin@varnel.az" << QByteArray() << QList<qint64> {1, 2};
    QTest::newRow("Gəncə's manager") << "manager@varnel.az" << QByteArray() << QList<qint64> {2};
    QTest::newRow("Gəncə's manager asking for Mərkəz") << "manager@varnel.az" << QByteArray("1") << QList<qint64> {2};
    QTest::newRow("Mərkəz's cashier") << "cashier@varnel.az" << QByteArray() << QList<qint64> {1};
    QTest::newRow("Mərkəz's cashier asking for Gəncə") << "cashier@varnel.az" << QByteArray("2") << QList<qint64> {1};
}

const DemoFiguresTest::SharedFigures &DemoFiguresTest::sharedFigures(const QString &email, const QByteArray &header)
{
    const QString key = email + QLatin1Char('\n') + QString::fromLatin1(header);
    if (const auto it = m_shared.constFind(key); it != m_shared.cend())
        return *it;
    SharedFigures &f = m_shared[key];
    const Screens s = screens(email.toUtf8().constData(), header);
    f.screens = s;
    const QString month = QStringLiteral("from=%1&to=%2").arg(isoDay(m_monthStart), isoDay(m_today));
    const QString today = QStringLiteral("from=%1&to=%1").arg(isoDay(m_today));
    f.contractList = s.whole(QStringLiteral("/contracts"));
    f.contracts = rowsOf(at(f.contractList, "data"));
    f.balance = s.data(QStringLiteral("/balance"));
    f.dashboard = s.data(QStringLiteral("/dashboard"));
    f.reminders = s.whole(QStringLiteral("/reminders?days=30"));
    f.cashSummary = s.data(QStringLiteral("/cash/summary?") + today);
    f.expenses = s.whole(QStringLiteral("/expenses?") + month);
    f.report = s.whole(QStringLiteral("/reports?") + month);
    f.pledges = s.whole(QStringLiteral("/reports/rorozuv?type=pledges"));
    f.overdueInterest = s.whole(QStringLiteral("/reports/rorozuv?type=overdue_interest"));
    f.feesThisMonth = s.data(QStringLiteral("/reports/penalty?") + month);
    f.feesSinceLongAgo = s.data(QStringLiteral("/reports/penalty?from=2020-01-01&to=") + isoDay(m_today));
    // The contract list's sums: remaining_debt the principal still owed, the
    // late fees, and the contracts by what they are.
    for (const auto &c : f.contracts) {
        const QString status = Json::text(c, "status");
        f.fees += num(c, "penalty_amount");
        if (DemoServer::isOpenStatus(status)) {
            ++f.running;
            f.outstanding += num(c, "remaining_debt");
            f.principalOf.insert(Json::text(c, "number"), num(c, "remaining_debt"));
        }
        if (status == QLatin1String("overdue")) {
            ++f.overdue;
            f.overdueFees += num(c, "penalty_amount");
        }
        f.passive += status == QLatin1String("closed") || status == QLatin1String("auctioned");
    }
    f.outstanding = cents(f.outstanding);
    // The finance panel, computed by the panel's own arithmetic from its answers.
    f.answers.balance = s.whole(QStringLiteral("/balance"));
    f.answers.dashboard = s.whole(QStringLiteral("/dashboard"));
    f.answers.contracts = f.contractList;
    f.answers.goldPrices = s.whole(QStringLiteral("/gold-prices"));
    f.answers.expenses = f.expenses;
    f.answers.deposits = s.whole(QStringLiteral("/deposits"));
    f.answers.cashSummary = s.whole(QStringLiteral("/cash/summary?") + month);
    f.answers.report = f.report;
    f.panel = FinanceMath::compute(f.answers);
    return f;
}

void DemoFiguresTest::sharedFiguresKeepToTheirBranches_data() { byUserAndBranch(); }

void DemoFiguresTest::sharedFiguresKeepToTheirBranches()
{
    QFETCH(QString, email);
    QFETCH(QByteArray, header);
    QFETCH(QList<qint64>, branches);
    const SharedFigures &f = sharedFigures(email, header);
    const Screens &s = f.screens;
    const json::array &contracts = f.contracts;
    const json::value &expenses = f.expenses;
    QVERIFY(contracts.size() > 30);

    // Nothing of another branch.
    const QSet<qint64> allowed(branches.begin(), branches.end());
    const auto onlyAllowed = [&](const json::array &rows, const char *what) {
        for (const auto &r : rows)
            QVERIFY2(allowed.contains(Json::integer(r, "branch_id").value_or(-1)), what);
    };
    onlyAllowed(contracts, "contracts");
    onlyAllowed(rowsOf(at(expenses, "data")), "expenses");
    onlyAllowed(rowsOf(s.data(QStringLiteral("/customers"))), "customers");
    onlyAllowed(rowsOf(s.data(QStringLiteral("/cash/movements?from=2020-01-01&to=") + isoDay(m_today))), "movements");
    onlyAllowed(rowsOf(at(s.whole(QStringLiteral("/cash/shifts")), "data")), "shifts");
    onlyAllowed(rowsOf(s.data(QStringLiteral("/deposits/journal"))), "deposit journal");
    QSet<qint64> seen;
    for (const auto &c : contracts)
        seen.insert(*Json::integer(c, "branch_id"));
    QCOMPARE(seen, allowed);
}

void DemoFiguresTest::sharedFiguresAgree_data() { byUserAndBranch(); }

// The money: the contract list's own figures, the payments, the cash, the
// deposits and the principal still owed, on every screen that shows them.
void DemoFiguresTest::sharedFiguresAgree()
{
    QFETCH(QString, email);
    QFETCH(QByteArray, header);
    const SharedFigures &f = sharedFigures(email, header);
    const json::value &balance = f.balance, &dashboard = f.dashboard, &cashSummary = f.cashSummary, &report = f.report;
    const FinanceAnswers &answers = f.answers;
    const FinanceFigures &panel = f.panel;
    const double outstanding = f.outstanding;
    QVERIFY(f.contracts.size() > 30);

    // The contract list's own figures: remaining_debt the principal still owed, current_debt with the fee.
    for (const auto &c : f.contracts) {
        QCOMPARE(num(c, "current_debt"), cents(num(c, "remaining_debt") + num(c, "penalty_amount")));
        QVERIFY(num(c, "remaining_debt") <= num(c, "credit_amount") + 0.001);
        QVERIFY(at(c, "pledges").is_array());
        if (Json::text(c, "status") == QLatin1String("overdue"))
            QVERIFY(num(c, "overdue_days") >= 1);
    }

    // The month's payments: the financial report's, the dashboard's and the panel's.
    QCOMPARE(panel.payments, num(at(report, "summary"), "payments_total"));
    QCOMPARE(panel.payments, num(dashboard, "payments_month"));

    // Cash: the balance report, the cash report's close of today and the finance panel.
    const double cash = num(at(balance, "cash"), "balance");
    QCOMPARE(num(cashSummary, "closing"), cash);
    QCOMPARE(panel.cashBalance, cash);
    QCOMPARE(num(at(answers.cashSummary, "data"), "closing"), cash);
    QVERIFY(cash > 1000 && cash < 100000);

    // Deposits: the balance report's balances and interest are the deposits screen's.
    double depositBalance = 0, depositInterest = 0;
    for (const auto &row : rowsOf(at(answers.deposits, "data"))) {
        depositBalance += num(row, "balance");
        depositInterest += num(row, "interest_due");
    }
    QCOMPARE(num(at(balance, "deposits"), "total_balance"), cents(depositBalance));
    QCOMPARE(num(at(balance, "deposits"), "total_interest"), cents(depositInterest));

    // Remaining principal: the contract list, the balance report and the finance panel.
    QCOMPARE(num(at(balance, "credits"), "total_principal"), outstanding);
    QCOMPARE(cents(panel.outstanding), outstanding);
    for (const auto &row : rowsOf(at(at(balance, "credits"), "rows")))
        QCOMPARE(num(row, "principal"), f.principalOf.value(Json::text(row, "number"), -1));
    QCOMPARE(qint64(rowsOf(at(at(balance, "credits"), "rows")).size()), qint64(f.running));
}

void DemoFiguresTest::sharedCountsAgree_data() { byUserAndBranch(); }

// The counts: the dashboard's tiles and the lists they open, and the
// contracts by status on the charts and in the list.
void DemoFiguresTest::sharedCountsAgree()
{
    QFETCH(QString, email);
    QFETCH(QByteArray, header);
    const SharedFigures &f = sharedFigures(email, header);
    const Screens &s = f.screens;
    const json::value &dashboard = f.dashboard, &reminders = f.reminders, &report = f.report,
                      &contractList = f.contractList, &balance = f.balance;
    const FinanceFigures &panel = f.panel;
    const int running = f.running, overdue = f.overdue, passive = f.passive;

    // The dashboard's tiles and the lists they open.
    int remindedLate = 0, remindedSoon = 0;
    for (const auto &r : rowsOf(at(reminders, "data")))
        (int(num(r, "overdue_days")) > 0 ? remindedLate : remindedSoon)++;
    QCOMPARE(Json::integer(dashboard, "overdue_count").value_or(-1), qint64(remindedLate));
    QCOMPARE(Json::integer(dashboard, "overdue_count").value_or(-1), qint64(overdue));
    QCOMPARE(Json::integer(dashboard, "due_soon_count").value_or(-1), qint64(remindedSoon));
    QCOMPARE(Json::integer(dashboard, "active_count").value_or(-1),
        Json::integer(s.whole(QStringLiteral("/contracts?filter=active")), "total").value_or(-2));
    QCOMPARE(Json::integer(dashboard, "active_count").value_or(-1), qint64(running));
    QCOMPARE(Json::integer(dashboard, "passive_count").value_or(-1),
        Json::integer(s.whole(QStringLiteral("/contracts?filter=passive")), "total").value_or(-2));
    QCOMPARE(Json::integer(dashboard, "passive_count").value_or(-1), qint64(passive));
    QCOMPARE(Json::integer(dashboard, "contracts_active").value_or(-1), qint64(running));
    QCOMPARE(panel.activeCount, running);
    QCOMPARE(Json::integer(at(balance, "credits"), "count").value_or(-1), qint64(running));
    QVERIFY(overdue > 0 && overdue * 3 < running); // a pawnshop where most pay on time
    // Contracts by status: the dashboard's chart, the financial report's chart and the contract list.
    const json::value &statusCounts = at(contractList, "counts");
    QHash<QString, qint64> charted;
    for (const auto &item : rowsOf(at(dashboard, "by_status")))
        charted.insert(Json::text(item, "label"), Json::integer(item, "value").value_or(-1));
    for (const auto &[label, key, status] : {std::tuple {"Aktiv", "active", "active"},
             std::tuple {"Gecikmiş", "overdue", "overdue"}, std::tuple {"Bağlanmış", "closed", "closed"}}) {
        QCOMPARE(charted.value(QString::fromUtf8(label), -1), Json::integer(at(report, "summary"), key).value_or(-2));
        QCOMPARE(charted.value(QString::fromUtf8(label), -1), Json::integer(statusCounts, status).value_or(0));
    }
    QCOMPARE(charted.value(QStringLiteral("Uzadılmış"), -1), Json::integer(statusCounts, "extended").value_or(0));
    QCOMPARE(Json::integer(at(report, "summary"), "contracts_count").value_or(-1),
        Json::integer(contractList, "total").value_or(-2));
}

void DemoFiguresTest::sharedCollateralExpensesAndFeesAgree_data() { byUserAndBranch(); }

// The pledges' value, the expenses and the late fees, on every screen that
// shows them; a contract sold at auction accrues nothing after its sale.
void DemoFiguresTest::sharedCollateralExpensesAndFeesAgree()
{
    QFETCH(QString, email);
    QFETCH(QByteArray, header);
    const SharedFigures &f = sharedFigures(email, header);
    const Screens &s = f.screens;
    const json::value &report = f.report, &pledges = f.pledges, &expenses = f.expenses,
                      &feesThisMonth = f.feesThisMonth, &feesSinceLongAgo = f.feesSinceLongAgo,
                      &overdueInterest = f.overdueInterest;
    const json::array &contracts = f.contracts;
    const FinanceFigures &panel = f.panel;
    const double outstanding = f.outstanding, fees = f.fees, overdueFees = f.overdueFees;

    // Collateral: the financial report, the pledge report and the finance panel.
    const double collateral = num(at(report, "summary"), "pledge_value");
    QVERIFY(collateral > outstanding);
    QCOMPARE(num(at(pledges, "totals"), "value"), collateral);
    QCOMPARE(cents(panel.collateralValue), collateral);

    // Expenses: the expenses screen, the financial report and the finance panel.
    const double spent = num(expenses, "total");
    QVERIFY(spent > 0);
    QCOMPARE(num(at(report, "finance"), "expenses"), spent);
    QCOMPARE(panel.expenseTotal, spent);
    double listed = 0;
    for (const auto &e : rowsOf(at(expenses, "data")))
        listed += num(e, "amount");
    QCOMPARE(cents(listed), spent);

    // Late fees: the contracts, the late-fee report's close (whatever its start) and the overdue report.
    QVERIFY(fees > 0);
    QCOMPARE(num(at(feesThisMonth, "totals"), "closing"), cents(fees));
    QCOMPARE(num(at(feesSinceLongAgo, "totals"), "closing"), cents(fees));
    QCOMPARE(num(at(overdueInterest, "totals"), "penalty"), cents(overdueFees));
    const double opening = num(at(feesThisMonth, "totals"), "opening");
    QCOMPARE(cents(opening + num(at(feesThisMonth, "totals"), "accrued") - num(at(feesThisMonth, "totals"), "collected")
                 - num(at(feesThisMonth, "totals"), "written_off")),
        cents(fees));
    // Auctioned contracts accrue nothing after their sale.
    QHash<QString, QDate> soldOn;
    for (const auto &c : contracts)
        if (Json::text(c, "status") == QLatin1String("auctioned"))
            soldOn.insert(Json::text(c, "number"),
                QDate::fromString(Json::text(json::value(*m_server.find("contracts", *Json::integer(c, "id"))),
                                      "auctioned_at")
                                      .left(10),
                    Qt::ISODate));
    int sold = 0;
    for (const auto &row : rowsOf(at(feesSinceLongAgo, "rows")))
        if (const QDate day = soldOn.value(Json::text(row, "number")); day.isValid()) {
            ++sold;
            QVERIFY(day < m_today);
            QVERIFY(num(row, "closing") >= 0);
        }
    QVERIFY(sold > 0);
    const json::value sinceSale = s.data(QStringLiteral("/reports/penalty?from=%1&to=%1").arg(isoDay(m_today)));
    for (const auto &row : rowsOf(at(sinceSale, "rows")))
        if (soldOn.contains(Json::text(row, "number")))
            QCOMPARE(num(row, "accrued"), 0.0);
}

void DemoFiguresTest::allBranchesSumEveryBranch()
{
    const QString today = QStringLiteral("?from=%1&to=%1").arg(isoDay(m_today));
    const QString month = QStringLiteral("?from=%1&to=%2").arg(isoDay(m_monthStart), isoDay(m_today));
    const Screens all = screens("owner@varnel.az", {});
    const Screens one = screens("owner@varnel.az", "1");
    const Screens two = screens("owner@varnel.az", "2");
    for (const auto &[path, section, key] : {std::tuple {QStringLiteral("/balance"), "cash", "balance"},
             std::tuple {QStringLiteral("/balance"), "credits", "total_principal"},
             std::tuple {QStringLiteral("/cash/summary") + today, "", "closing"},
             std::tuple {QStringLiteral("/cash/summary") + today, "", "total_in"},
             std::tuple {QStringLiteral("/reports") + month, "finance", "expenses"},
             std::tuple {QStringLiteral("/reports/penalty") + month, "totals", "closing"}}) {
        const auto figure = [&](const Screens &s) {
            const json::value d = s.data(path);
            return num(*section ? at(d, section) : d, key);
        };
        QCOMPARE(figure(all), cents(figure(one) + figure(two)));
    }
    QCOMPARE(num(all.whole(QStringLiteral("/expenses") + month), "total"),
        cents(num(one.whole(QStringLiteral("/expenses") + month), "total")
            + num(two.whole(QStringLiteral("/expenses") + month), "total")));
    for (const char *key : {"overdue_count", "due_soon_count", "active_count", "passive_count"})
        QCOMPARE(Json::integer(all.data(QStringLiteral("/dashboard")), key).value_or(0),
            Json::integer(one.data(QStringLiteral("/dashboard")), key).value_or(0)
                + Json::integer(two.data(QStringLiteral("/dashboard")), key).value_or(0));
    // Two branches' expenses are told apart.
    QVERIFY(num(one.whole(QStringLiteral("/expenses") + month), "total")
        != num(two.whole(QStringLiteral("/expenses") + month), "total"));

    // With every branch chosen, the desk reads every branch but changes none.
    const Answer open = call(QStringLiteral("POST"), m_base + QStringLiteral("/cash/shifts/open"), all.token,
        json::object {{"opening_balance", 100}});
    QCOMPARE(open.status, 422);
    QVERIFY(Json::text(open.body, "message").contains(QStringLiteral("filial seçin")));
    const Answer move = call(QStringLiteral("POST"), m_base + QStringLiteral("/cash/movements"), all.token,
        json::object {{"direction", "in"}, {"source", "other_income"}, {"amount", 5}});
    QCOMPARE(move.status, 422);
    const json::value shifts = all.whole(QStringLiteral("/cash/shifts"));
    QVERIFY(Json::get(shifts, "current")->is_null());
}

void DemoFiguresTest::branchStaffReachOnlyTheirBranch_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<qint64>("other"); // the branch they must not reach
    QTest::newRow("Gəncə's manager") << "manager@varnel.az" << qint64(1);
    QTest::newRow("Mərkəz's cashier") << "cashier@varnel.az" << qint64(2);
}

void DemoFiguresTest::branchStaffReachOnlyTheirBranch()
{
    QFETCH(QString, email);
    QFETCH(qint64, other);
    const QByteArray token = login(email.toUtf8().constData());
    const QByteArray header = QByteArray::number(other); // whatever header they send
    const qint64 contract = someOf("contracts", other, "active");
    const qint64 customer = someOf("customers", other);
    const qint64 expense = someOf("expenses", other);
    QVERIFY(contract && customer && expense);
    const QString c = m_base + QStringLiteral("/contracts/%1").arg(contract);
    const json::value before = m_server.find("contracts", contract) ? json::value(*m_server.find("contracts", contract)) : json::value();

    struct Try
    {
        QString method, url;
        json::value body;
    };
    const QList<Try> tries {{QStringLiteral("GET"), c, nullptr},
        {QStringLiteral("POST"), c + QStringLiteral("/payments"), json::object {{"type", "interest"}, {"amount", 10}}},
        {QStringLiteral("POST"), c + QStringLiteral("/extend"), json::object {{"months", 1}, {"fee", 0}}},
        {QStringLiteral("POST"), c + QStringLiteral("/auction"), json::object {{"sale_amount", 0}}},
        {QStringLiteral("PUT"), c, json::object {{"credit_amount", 10}}},
        {QStringLiteral("DELETE"), c, nullptr}, {QStringLiteral("GET"), c + QStringLiteral("/pdf"), nullptr},
        {QStringLiteral("GET"), m_base + QStringLiteral("/customers/%1").arg(customer), nullptr},
        {QStringLiteral("PUT"), m_base + QStringLiteral("/customers/%1").arg(customer),
            json::object {{"first_name", "X"}, {"last_name", "Y"}}},
        {QStringLiteral("DELETE"), m_base + QStringLiteral("/expenses/%1").arg(expense), nullptr}};
    for (const Try &t : tries) {
        const Answer a = call(t.method, t.url, token, t.body, header);
        QVERIFY2(a.status == 404, qPrintable(t.method + QLatin1Char(' ') + t.url + QLatin1Char(' ') + QString::number(a.status)));
        QVERIFY(!Json::text(a.body, "message").isEmpty());
    }
    const Answer deposit = call(QStringLiteral("POST"), m_base + QStringLiteral("/deposits"), token,
        json::object {{"customer_id", customer}, {"direction", "in"}, {"amount", 50}}, header);
    QCOMPARE(deposit.status, 422);
    QCOMPARE(Json::write(json::value(*m_server.find("contracts", contract))), Json::write(before));
    QVERIFY(m_server.find("customers", customer));
    QVERIFY(m_server.find("expenses", expense));
}

void DemoFiguresTest::contractThroughItsLife()
{
    // Gəncə's manager makes, pays, extends and closes a contract; the owner
    // reads the same figures with Gəncə chosen.
    const QByteArray token = login("manager@varnel.az");
    const Screens owner = screens("owner@varnel.az", "2");
    const QString month = QStringLiteral("from=%1&to=%2").arg(isoDay(m_monthStart), isoDay(m_today));
    const auto cash = [&]() { return num(at(owner.data(QStringLiteral("/balance")), "cash"), "balance"); };
    const auto principal = [&]() { return num(at(owner.data(QStringLiteral("/balance")), "credits"), "total_principal"); };
    const auto dashboard = [&](const char *key) { return Json::integer(owner.data(QStringLiteral("/dashboard")), key).value_or(-1); };
    const auto collected = [&]() { return num(at(owner.whole(QStringLiteral("/reports?") + month), "summary"), "payments_total"); };
    const auto record = [&](qint64 id) { return owner.data(QStringLiteral("/contracts/%1").arg(id)); };
    const auto movement = [&](const QString &reference, const char *source) {
        json::value found;
        const json::value listed = owner.data(QStringLiteral("/cash/movements?from=%1&to=%1").arg(isoDay(m_today)));
        for (const auto &m : rowsOf(listed))
            if (Json::text(m, "reference") == reference && Json::text(m, "source") == QLatin1String(source))
                found = m;
        return found;
    };

    const double cash0 = cash(), principal0 = principal(), collected0 = collected();
    const qint64 active0 = dashboard("active_count"), passive0 = dashboard("passive_count");

    // Made: 1 300 ₼ for 3 months against a 585 ring.
    const qint64 customer = someOf("customers", 2);
    const Answer made = call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts"), token,
        json::object {{"customer_id", customer}, {"credit_amount", 1300}, {"real_amount", 1300}, {"term_months", 3},
            {"annual_rate", 45}, {"daily_penalty_rate", 0.5}, {"act_number", "AKT-9001"},
            {"start_date", isoDay(m_today).toStdString()},
            {"first_payment_date", isoDay(m_today.addMonths(1)).toStdString()},
            {"pledges",
                json::array {json::object {{"category", "gold"}, {"type", "ring"}, {"karat", "k585"},
                    {"price_per_gram", 83.3}, {"quantity", 1}, {"total_weight", 20}, {"stone_weight", 0}}}}});
    QCOMPARE(made.status, 200);
    const json::value &created = at(made.body, "data");
    const qint64 id = *Json::integer(created, "id");
    const QString number = Json::text(created, "number");
    QVERIFY2(QRegularExpression(QStringLiteral("^L-%1\\d{4}$").arg(m_today.year())).match(number).hasMatch(),
        qPrintable(number));
    json::value c = record(id);
    QCOMPARE(Json::integer(c, "branch_id"), std::optional<qint64>(2));
    QCOMPARE(num(c, "remaining_debt"), 1300.0);
    QCOMPARE(num(c, "current_debt"), 1300.0);
    QCOMPARE(rowsOf(at(c, "schedules")).size(), size_t(3));
    QCOMPARE(Json::text(movement(number, "loan"), "direction"), QStringLiteral("out"));
    QCOMPARE(num(movement(number, "loan"), "amount"), 1300.0);
    QCOMPARE(cash(), cents(cash0 - 1300));
    QCOMPARE(principal(), cents(principal0 + 1300));
    QCOMPARE(dashboard("active_count"), active0 + 1);

    // Paid: the payment page's proposal, split as the page previews it.
    PaymentAcceptState page;
    page.setContract(c);
    page.setContractId(id);
    const double proposed = page.amount().toDouble();
    const PaymentStart start = PaymentStart::from(c);
    QCOMPARE(start.remainingDebt, 1300.0);
    QCOMPARE(proposed, num(c, "monthly_payment"));
    const QString principalLeft = page.split().principalLeft;
    const Answer tooMuch = call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts/%1/payments").arg(id),
        token, json::object {{"type", "interest"}, {"amount", 99999999999999.0}, {"notes", ""}});
    QCOMPARE(tooMuch.status, 422);
    QVERIFY2(Json::text(tooMuch.body, "message").contains(QStringLiteral("çox ola bilməz")),
        qPrintable(Json::text(tooMuch.body, "message")));
    const Answer paid = call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts/%1/payments").arg(id), token,
        json::object {{"type", "interest"}, {"amount", proposed}, {"notes", ""}});
    QCOMPARE(paid.status, 200);
    c = record(id);
    QCOMPARE(money(num(c, "remaining_debt")), principalLeft);
    QCOMPARE(num(c, "remaining_debt"), cents(1300 - start.nextPrincipal));
    QVERIFY(Json::isTrue(rowsOf(at(c, "schedules")).front(), "is_paid"));
    QCOMPARE(num(c, "total_paid"), proposed);
    QCOMPARE(num(movement(number, "payment"), "amount"), proposed);
    QCOMPARE(cash(), cents(cash0 - 1300 + proposed));
    QCOMPARE(principal(), cents(principal0 + num(c, "remaining_debt")));
    QCOMPARE(collected(), cents(collected0 + proposed));

    // Extended by 2 months with a fee: the schedule has the new term's rows.
    const double before = num(c, "remaining_debt");
    const Answer extended = call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts/%1/extend").arg(id),
        token, json::object {{"months", 2}, {"fee", 20}, {"notes", ""}});
    QCOMPARE(extended.status, 200);
    c = record(id);
    const json::array &rows = rowsOf(at(c, "schedules"));
    QCOMPARE(Json::text(c, "status"), QStringLiteral("extended"));
    QCOMPARE(Json::integer(c, "term_months"), std::optional<qint64>(5));
    QCOMPARE(rows.size(), size_t(5));
    QCOMPARE(Json::text(rows.back(), "due_date"), Json::text(c, "end_date"));
    QCOMPARE(Json::text(c, "end_date"), isoDay(m_today.addMonths(5)));
    double rowsPrincipal = 0;
    for (const auto &r : rows)
        if (!Json::isTrue(r, "is_paid"))
            rowsPrincipal += num(r, "principal");
    QCOMPARE(cents(rowsPrincipal), before);
    QCOMPARE(num(c, "remaining_debt"), before);
    QCOMPARE(cash(), cents(cash0 - 1300 + proposed + 20));

    // Closed in full: the close's total is the remaining principal and the fee (no day has passed).
    const double closing = cents(num(c, "remaining_debt") + num(c, "penalty_amount"));
    const Answer tooLittle = call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts/%1/payments").arg(id),
        token, json::object {{"type", "full"}, {"amount", closing - 1}, {"notes", ""}});
    QCOMPARE(tooLittle.status, 422);
    const Answer closed = call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts/%1/payments").arg(id),
        token, json::object {{"type", "full"}, {"amount", closing}, {"notes", "Bağlanma qaydası: Girov qaytarılmaqla"}});
    QCOMPARE(closed.status, 200);
    c = record(id);
    QCOMPARE(Json::text(c, "status"), QStringLiteral("closed"));
    QCOMPARE(num(c, "remaining_debt"), 0.0);
    QCOMPARE(num(c, "current_debt"), 0.0);
    QCOMPARE(num(c, "total_paid"), cents(proposed + 20 + closing));
    QCOMPARE(cash(), cents(cash0 - 1300 + proposed + 20 + closing));
    QCOMPARE(principal(), principal0);
    QCOMPARE(dashboard("active_count"), active0);
    QCOMPARE(dashboard("passive_count"), passive0 + 1);
    QCOMPARE(collected(), cents(collected0 + proposed + 20 + closing));
    // The manager's own desk shows the same drawer as the owner's Gəncə.
    const json::value desk = call(QStringLiteral("GET"),
        m_base + QStringLiteral("/cash/summary?from=%1&to=%1").arg(isoDay(m_today)), token).body;
    QCOMPARE(num(at(desk, "data"), "closing"), cash());
}

void DemoFiguresTest::auctionedContractOwesNothing()
{
    // A contract of Gəncə behind with its payments and a late fee, sold at
    // auction by its manager: the sale settles it. Its page, the contract
    // list and the late-fee report then say it owes nothing, as the balance
    // report and the finance panel count it.
    const QByteArray token = login("manager@varnel.az");
    const Screens owner = screens("owner@varnel.az", "2");
    qint64 id = 0;
    for (const auto &c : m_server.collection("contracts"))
        if (Json::integer(c, "branch_id") == 2 && Json::text(c, "status") == QLatin1String("overdue")
            && num(c, "penalty_amount") > 0) {
            id = *Json::integer(c, "id");
            break;
        }
    QVERIFY(id);
    const auto record = [&]() { return owner.data(QStringLiteral("/contracts/%1").arg(id)); };
    const json::value before = record();
    QVERIFY(num(before, "remaining_debt") > 0);
    const QString number = Json::text(before, "number");
    const double principal0 = num(at(owner.data(QStringLiteral("/balance")), "credits"), "total_principal");

    const Answer sold = call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts/%1/auction").arg(id), token,
        json::object {{"sale_amount", 2500}, {"notes", ""}});
    QCOMPARE(sold.status, 200);
    const json::value c = record();
    QCOMPARE(Json::text(c, "status"), QStringLiteral("auctioned"));
    QCOMPARE(Json::text(c, "status_label"), QStringLiteral("Hərrac"));
    for (const char *key : {"remaining_debt", "penalty_amount", "current_debt", "overdue_days"})
        QVERIFY2(num(c, key) == 0, key);
    for (const auto &r : rowsOf(at(c, "schedules")))
        QVERIFY2(num(r, "penalty_days") == 0 && num(r, "penalty_amount") == 0, qPrintable(Json::write(r)));
    // The page: no late fee, no current debt in red, no late-fee breakdown;
    // the schedule's last line owes 0.
    for (const ContractInfoRow &row : ContractDetailState::figureRowsOf(c)) {
        QVERIFY2(!row.alert, qPrintable(row.label));
        if (row.label == QLatin1String("Qalıq borc"))
            QCOMPARE(row.value, money(0));
    }
    QVERIFY(!PenaltyBreakdown::from(c));
    QCOMPARE(ScheduleTable::from(at(c, "schedules"), c).remaining, 0.0);
    // The balance report counted its principal out.
    QCOMPARE(num(at(owner.data(QStringLiteral("/balance")), "credits"), "total_principal"),
        cents(principal0 - num(before, "remaining_debt")));

    // Every auctioned contract in the list owes nothing, the seeded ones too.
    int auctioned = 0;
    const json::value everyContract = screens("owner@varnel.az", {}).data(QStringLiteral("/contracts"));
    for (const auto &listed : rowsOf(everyContract)) {
        if (Json::text(listed, "status") != QLatin1String("auctioned"))
            continue;
        ++auctioned;
        for (const char *key : {"remaining_debt", "penalty_amount", "current_debt"})
            QVERIFY2(num(listed, key) == 0, qPrintable(Json::text(listed, "number") + QLatin1Char(' ') + key));
    }
    QVERIFY(auctioned > 1);

    // The late-fee report: what it owed is written off at the sale, and no
    // auctioned contract owes a fee at the end of any period.
    const QString range = QStringLiteral("from=2024-01-01&to=%1").arg(isoDay(m_today));
    const json::value report = screens("owner@varnel.az", {}).data(QStringLiteral("/reports/penalty?") + range);
    bool seen = false;
    QSet<QString> soldNumbers;
    for (const auto &listed : rowsOf(everyContract))
        if (Json::text(listed, "status") == QLatin1String("auctioned"))
            soldNumbers.insert(Json::text(listed, "number"));
    for (const auto &r : rowsOf(at(report, "rows"))) {
        if (!soldNumbers.contains(Json::text(r, "number")))
            continue;
        QVERIFY2(num(r, "closing") == 0, qPrintable(Json::write(r)));
        if (Json::text(r, "number") == number) {
            seen = true;
            QVERIFY(num(r, "written_off") >= num(before, "penalty_amount"));
        }
    }
    QVERIFY(seen);
    const QString today = QStringLiteral("from=%1&to=%1").arg(isoDay(m_today));
    const json::value todays = owner.data(QStringLiteral("/reports/penalty?") + today);
    for (const auto &r : rowsOf(at(todays, "rows")))
        if (Json::text(r, "number") == number) {
            QCOMPARE(num(r, "closing"), 0.0);
            QCOMPARE(num(r, "written_off"), cents(num(r, "opening") + num(r, "accrued") - num(r, "collected")));
        }
}

void DemoFiguresTest::paymentsSettleAsThePagePreviews_data()
{
    // Each payment as a share of the monthly payment; a share below 0 is
    // that many ₼ (the minus dropped). `late`: a seeded contract of Gəncə
    // that is behind with a late fee (the n-th of them), else a new one.
    QTest::addColumn<int>("late");
    QTest::addColumn<bool>("waive");
    QTest::addColumn<QList<double>>("payments");
    QTest::newRow("one instalment") << -1 << false << QList<double> {1.0};
    QTest::newRow("one and a half instalments") << -1 << false << QList<double> {1.5};
    QTest::newRow("two instalments at once") << -1 << false << QList<double> {2.0};
    QTest::newRow("below the interest, then above one instalment") << -1 << false << QList<double> {-10, 1.3};
    QTest::newRow("part of one, then two above one") << -1 << false << QList<double> {0.4, 1.5, 1.05};
    QTest::newRow("all principal and a part of the later interest") << -1 << false << QList<double> {2.9};
    QTest::newRow("late, fee paid, above one instalment") << 0 << false << QList<double> {1.4};
    QTest::newRow("late, fee written off, above one instalment") << 1 << true << QList<double> {1.4};
    QTest::newRow("late, less than the interest and the fee") << 2 << false << QList<double> {0.1};
}

void DemoFiguresTest::paymentsSettleAsThePagePreviews()
{
    // Whatever is paid, the contract then owes the principal the payment
    // page previewed as left, the late fee it previewed as left, and the
    // interest the payment did not take stays owed on its instalments.
    QFETCH(int, late);
    QFETCH(bool, waive);
    QFETCH(QList<double>, payments);
    const QByteArray token = login("manager@varnel.az");
    const Screens owner = screens("owner@varnel.az", "2");
    qint64 id = 0;
    if (late < 0) {
        id = newContract(token);
    } else {
        int seen = 0;
        for (const auto &c : m_server.collection("contracts"))
            if (Json::integer(c, "branch_id") == 2 && Json::text(c, "status") == QLatin1String("overdue")
                && Json::number(c, "penalty_amount").value_or(0) > 1 && seen++ == late)
                id = *Json::integer(c, "id");
    }
    QVERIFY(id > 0);
    const auto record = [&]() { return owner.data(QStringLiteral("/contracts/%1").arg(id)); };
    const json::value first = record();
    const double monthly = num(first, "monthly_payment"), credit = num(first, "credit_amount");
    const double interestAtStart = cents(sumsOf(first).paidInterest + sumsOf(first).owedInterest);
    json::value before;

    for (const double share : payments) {
        before = record();
        PaymentAcceptState page;
        page.setContract(before);
        page.setContractId(id);
        if (waive)
            page.setWaive(true);
        const double amount = share < 0 ? -share : cents(share * monthly);
        page.setAmount(QString::number(amount, 'f', 2));
        const PaymentSplit preview = page.currentSplit();
        const ScheduleSums was = sumsOf(before);

        const Answer paid = pay(token, id, amount, waive);
        QVERIFY2(paid.status == 200, qPrintable(Json::write(paid.body)));
        const json::value c = record();
        // The schedule reads in order: no line ticked paid after one still
        // open, and the payment page opened now names its first open line.
        QString firstOpen;
        double firstOpenInterest = 0;
        for (const auto &r : rowsOf(at(c, "schedules"))) {
            const bool ticked = Json::isTrue(r, "is_paid");
            QVERIFY2(!ticked || firstOpen.isEmpty(), qPrintable(Json::write(at(c, "schedules"))));
            if (!ticked && firstOpen.isEmpty()) {
                firstOpen = Json::text(r, "due_date");
                firstOpenInterest = num(r, "interest_amount");
            }
        }
        PaymentAcceptState nextPage;
        nextPage.setContract(c);
        nextPage.setContractId(id);
        QCOMPARE(nextPage.nextDueDate(), firstOpen.isEmpty() ? QStringLiteral("—") : firstOpen);
        if (!firstOpen.isEmpty())
            QCOMPARE(nextPage.nextInterestText(), money(firstOpenInterest));
        QCOMPARE(num(c, "remaining_debt"), preview.principalLeft);
        QCOMPARE(money(num(c, "remaining_debt")), page.split().principalLeft);
        QCOMPARE(num(c, "penalty_amount"), preview.penaltyLeft);
        // The interest not taken is owed still, on its instalments; what the
        // page calls overpaid, once every instalment's principal is paid,
        // goes to the later instalments' interest.
        const ScheduleSums sums = sumsOf(c);
        QCOMPARE(sums.owedInterest, cents(was.owedInterest - preview.toInterest - preview.overflow));
        QCOMPARE(sums.paidInterest, cents(was.paidInterest + preview.toInterest + preview.overflow));
        QCOMPARE(sums.owedPrincipal, num(c, "remaining_debt"));
        // The schedule still adds up to the loan: what is paid and what is owed.
        QCOMPARE(sums.principal, credit);
        QCOMPARE(sums.amount, num(c, "total_payable"));
        QCOMPARE(cents(sums.paidInterest + sums.owedInterest), interestAtStart);
        QCOMPARE(sums.paidAmount, cents(was.paidAmount + amount - preview.toPenalty));
        QCOMPARE(num(c, "total_paid"), cents(num(before, "total_paid") + amount));
        // The balance report's credit line owes the same.
        bool listed = false;
        const json::value balance = owner.data(QStringLiteral("/balance"));
        for (const auto &row : rowsOf(at(at(balance, "credits"), "rows")))
            if (Json::text(row, "number") == Json::text(c, "number")) {
                listed = true;
                QCOMPARE(num(row, "principal"), num(c, "remaining_debt"));
                QCOMPARE(num(row, "interest"), sums.owedInterest);
            }
        QVERIFY(listed);
    }

    // An amount above what is owed is refused; cancelling the last payment
    // takes back exactly what it covered.
    const json::value last = record();
    const Answer tooMuch = pay(token, id,
        cents(num(last, "remaining_debt") + sumsOf(last).owedInterest + num(last, "penalty_amount") + 0.01));
    QCOMPARE(tooMuch.status, 422);
    QVERIFY(Json::text(tooMuch.body, "message").contains(QStringLiteral("çox ola bilməz")));
    const qint64 lastPayment = *Json::integer(rowsOf(at(last, "payments")).back(), "id");
    const Answer cancelled = call(QStringLiteral("DELETE"),
        m_base + QStringLiteral("/contracts/%1/payments/%2").arg(id).arg(lastPayment), token);
    QCOMPARE(cancelled.status, 200);
    const json::value undone = record();
    for (const char *key : {"remaining_debt", "penalty_amount", "current_debt", "total_paid"})
        QCOMPARE(num(undone, key), num(before, key));
    QCOMPARE(Json::write(at(undone, "schedules")), Json::write(at(before, "schedules")));
}

void DemoFiguresTest::paidInterestOutlivesAnExtension()
{
    // One instalment paid, then the next one's interest and a part of its
    // principal; the extension folds that instalment. What was paid on it
    // stays on the schedule as paid, and a payment of before the extension
    // can still be corrected and cancelled.
    const QByteArray token = login("manager@varnel.az");
    const Screens owner = screens("owner@varnel.az", "2");
    const QString month = QStringLiteral("from=%1&to=%2").arg(isoDay(m_monthStart), isoDay(m_today));
    const auto income = [&]() { return num(at(owner.whole(QStringLiteral("/reports?") + month), "finance"), "income"); };
    const qint64 id = newContract(token);
    const auto record = [&]() { return owner.data(QStringLiteral("/contracts/%1").arg(id)); };
    const json::value made = record();
    const json::array &plan = rowsOf(at(made, "schedules"));
    const double monthly = num(made, "monthly_payment"), credit = num(made, "credit_amount");
    const double secondInterest = num(plan[1], "interest_amount");
    const double income0 = income();

    QCOMPARE(pay(token, id, monthly).status, 200);
    const double part = cents(secondInterest + 100);
    QCOMPARE(pay(token, id, part).status, 200);
    const json::value paid = record();
    const double principalBefore = num(paid, "remaining_debt");
    QCOMPARE(principalBefore, cents(credit - (monthly - num(plan[0], "interest_amount")) - 100));
    const ScheduleSums sumsBefore = sumsOf(paid);
    QCOMPARE(sumsBefore.paidInterest, cents(num(plan[0], "interest_amount") + secondInterest));
    QCOMPARE(income(), cents(income0 + sumsBefore.paidInterest));

    const Answer extended = call(QStringLiteral("POST"), m_base + QStringLiteral("/contracts/%1/extend").arg(id),
        token, json::object {{"months", 2}, {"fee", 20}, {"notes", ""}});
    QCOMPARE(extended.status, 200);
    const json::value c = record();
    const ScheduleSums sums = sumsOf(c);
    QCOMPARE(Json::text(c, "status"), QStringLiteral("extended"));
    QCOMPARE(Json::integer(c, "term_months"), std::optional<qint64>(5));
    QCOMPARE(num(c, "remaining_debt"), principalBefore);
    QCOMPARE(sums.owedPrincipal, principalBefore);
    // Nothing paid has gone: the interest paid before, the schedule's principal, the report's income.
    QCOMPARE(sums.paidInterest, sumsBefore.paidInterest);
    QCOMPARE(sums.paidAmount, cents(monthly + part));
    QCOMPARE(sums.principal, credit);
    QCOMPARE(sums.amount, num(c, "total_payable"));
    QCOMPARE(num(c, "total_paid"), cents(monthly + part + 20));
    QCOMPARE(income(), cents(income0 + sumsBefore.paidInterest + 20));
    QCOMPARE(Json::text(rowsOf(at(c, "schedules")).back(), "due_date"), Json::text(c, "end_date"));

    // The payment of before the extension, corrected to its interest alone and then cancelled.
    const qint64 partial = *Json::integer(rowsOf(at(paid, "payments")).back(), "id");
    const QString path = m_base + QStringLiteral("/contracts/%1/payments/%2").arg(id).arg(partial);
    const Answer corrected
        = call(QStringLiteral("PATCH"), path, token, json::object {{"amount", secondInterest}, {"notes", "düzəliş"}});
    QVERIFY2(corrected.status == 200, qPrintable(Json::write(corrected.body)));
    json::value now = record();
    QCOMPARE(num(now, "remaining_debt"), cents(principalBefore + 100));
    QCOMPARE(sumsOf(now).paidInterest, sumsBefore.paidInterest);
    QCOMPARE(sumsOf(now).principal, credit);
    QCOMPARE(num(now, "total_paid"), cents(monthly + secondInterest + 20));
    const Answer refused = call(QStringLiteral("PATCH"), path, token, json::object {{"amount", 1e9}, {"notes", ""}});
    QCOMPARE(refused.status, 422);
    QCOMPARE(Json::write(record()), Json::write(now));
    QCOMPARE(call(QStringLiteral("DELETE"), path, token).status, 200);
    now = record();
    QCOMPARE(num(now, "remaining_debt"), cents(principalBefore + 100));
    QCOMPARE(sumsOf(now).owedInterest, cents(sums.owedInterest + secondInterest));
    QCOMPARE(sumsOf(now).paidInterest, num(plan[0], "interest_amount"));
    QCOMPARE(num(now, "total_paid"), cents(monthly + 20));
    QCOMPARE(income(), cents(income0 + num(plan[0], "interest_amount") + 20));
}

void DemoFiguresTest::expensesPassThroughTheDrawer()
{
    // Gəncə's manager pays an expense today and one dated yesterday from the
    // drawer: the cash desk, its report, the balance report and the finance
    // panel move by them, for Gəncə and for every branch; deleting them
    // takes them back.
    const QByteArray token = login("manager@varnel.az");
    const Screens gence = screens("owner@varnel.az", "2"), all = screens("owner@varnel.az", {});
    const QString today = QStringLiteral("from=%1&to=%1").arg(isoDay(m_today));
    const QString month = QStringLiteral("from=%1&to=%2").arg(isoDay(m_monthStart), isoDay(m_today));
    struct Cash
    {
        double balance, opening, closing, out, expenseLine, panelCash, panelOut, panelExpenses, reportExpenses,
            shiftTotal;
    };
    const auto read = [&](const Screens &s) {
        const FinanceAnswers a = s.panelAnswers(month);
        const FinanceFigures panel = FinanceMath::compute(a);
        const json::value desk = s.data(QStringLiteral("/cash/summary?") + today);
        const json::value shift = at(call(QStringLiteral("GET"), m_base + QStringLiteral("/cash/shifts"), token).body,
            "current");
        return Cash {num(at(at(a.balance, "data"), "cash"), "balance"), num(desk, "opening"), num(desk, "closing"),
            num(desk, "total_out"), lineOf(desk, "Əməliyyat xərci", "out"), panel.cashBalance,
            num(at(a.cashSummary, "data"), "total_out"), panel.expenseTotal,
            num(at(s.whole(QStringLiteral("/reports?") + month), "finance"), "expenses"), num(shift, "system_total")};
    };
    const Cash gence0 = read(gence), all0 = read(all);
    QVERIFY(gence0.expenseLine > 0); // the seeded expense of today
    QCOMPARE(call(QStringLiteral("POST"), m_base + QStringLiteral("/cash/shifts/open"), token,
                 json::object {{"opening_balance", gence0.balance}})
                 .status,
        200);
    const double shift0 = read(gence).shiftTotal;

    const auto add = [&](const QDate &day, double amount) {
        const Answer a = call(QStringLiteral("POST"), m_base + QStringLiteral("/expenses"), token,
            json::object {{"category", "supplies"}, {"amount", amount}, {"note", "Printer kartrici"},
                {"spent_at", isoDay(day).toStdString()}});
        return Json::integer(at(a.body, "data"), "id").value_or(0);
    };
    const double now = 123.45, before = 60;
    const qint64 today1 = add(m_today, now);
    const qint64 yesterday1 = m_today.day() > 1 ? add(m_today.addDays(-1), before) : 0;
    const double spent = cents(now + (yesterday1 ? before : 0));
    QVERIFY(today1 > 0);
    const json::value listed = gence.data(QStringLiteral("/cash/movements?") + today);
    QVERIFY(std::any_of(rowsOf(listed).begin(), rowsOf(listed).end(), [&](const json::value &m) {
        return Json::text(m, "source_label") == QStringLiteral("Əməliyyat xərci") && num(m, "amount") == now
            && Json::text(m, "direction") == QLatin1String("out") && Json::integer(m, "branch_id") == 2;
    }));
    for (const auto &[s, was] : {std::pair {&gence, gence0}, std::pair {&all, all0}}) {
        const Cash is = read(*s);
        QCOMPARE(is.balance, cents(was.balance - spent));
        QCOMPARE(is.closing, is.balance);
        QCOMPARE(is.panelCash, is.balance);
        QCOMPARE(is.opening, cents(was.opening - spent + now));
        QCOMPARE(is.out, cents(was.out + now));
        QCOMPARE(is.expenseLine, cents(was.expenseLine + now));
        QCOMPARE(is.panelOut, cents(was.panelOut + spent));
        QCOMPARE(is.panelExpenses, cents(was.panelExpenses + spent));
        QCOMPARE(is.reportExpenses, is.panelExpenses);
    }
    // The open shift expects what the drawer holds now, yesterday's expense included.
    QCOMPARE(read(gence).shiftTotal, cents(shift0 - spent));
    QCOMPARE(read(gence).shiftTotal, read(gence).balance);

    // Mərkəz's drawer does not move.
    const Screens merkez = screens("owner@varnel.az", "1");
    QCOMPARE(read(merkez).balance, cents(all0.balance - gence0.balance));

    for (const qint64 e : {today1, yesterday1})
        if (e)
            QCOMPARE(call(QStringLiteral("DELETE"), m_base + QStringLiteral("/expenses/%1").arg(e), token).status, 200);
    for (const auto &[s, was] : {std::pair {&gence, gence0}, std::pair {&all, all0}}) {
        const Cash is = read(*s);
        QCOMPARE(is.balance, was.balance);
        QCOMPARE(is.opening, was.opening);
        QCOMPARE(is.closing, was.closing);
        QCOMPARE(is.panelOut, was.panelOut);
        QCOMPARE(is.panelExpenses, was.panelExpenses);
    }
    QCOMPARE(read(gence).shiftTotal, shift0);
    QCOMPARE(call(QStringLiteral("POST"), m_base + QStringLiteral("/cash/shifts/close"), token,
                 json::object {{"actual_closing", shift0}, {"notes", ""}})
                 .status,
        200);
}

void DemoFiguresTest::monthsPaymentsAgreeAcrossScreens_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("lastMonth");
    QTest::newRow("all branches, this month") << QByteArray() << false;
    QTest::newRow("Mərkəz, this month") << QByteArray("1") << false;
    QTest::newRow("Gəncə, this month") << QByteArray("2") << false;
    QTest::newRow("all branches, last month") << QByteArray() << true;
    QTest::newRow("Gəncə, last month") << QByteArray("2") << true;
}

void DemoFiguresTest::monthsPaymentsAgreeAcrossScreens()
{
    // The drawer's records reach as far back as the reports: a month's
    // payments, loans, expenses and other income are the same in the cash
    // report (the desk's and the finance panel's) as in the financial
    // report, the dashboard and the other-income report.
    QFETCH(QByteArray, header);
    QFETCH(bool, lastMonth);
    const Screens s = screens("owner@varnel.az", header);
    const QDate from = lastMonth ? m_monthStart.addMonths(-1) : m_monthStart;
    const QDate to = lastMonth ? m_monthStart.addDays(-1) : m_today;
    const QString range = QStringLiteral("from=%1&to=%2").arg(isoDay(from), isoDay(to));
    const json::value drawer = s.data(QStringLiteral("/cash/summary?") + range);
    const json::value report = s.whole(QStringLiteral("/reports?") + range);
    const json::value dashboard = s.data(QStringLiteral("/dashboard"));
    const json::value otherIncome = s.data(QStringLiteral("/reports/income?") + range);

    const double payments = num(at(report, "summary"), "payments_total");
    QVERIFY(payments > 1000);
    QCOMPARE(lineOf(drawer, "Müqavilə ödənişi", "in"), payments);
    QCOMPARE(num(dashboard, lastMonth ? "payments_prev_month" : "payments_month"), payments);
    QCOMPARE(lineOf(drawer, "Kredit verilişi", "out"), num(at(report, "summary"), "credit_issued"));
    QCOMPARE(lineOf(drawer, "Əməliyyat xərci", "out"), num(at(report, "finance"), "expenses"));
    QCOMPARE(lineOf(drawer, "Sair gəlir", "in"), num(otherIncome, "total"));
    // The report's lines are the whole of what came in and went out.
    double in = 0, out = 0;
    for (const auto &r : rowsOf(at(drawer, "rows"))) {
        in += num(r, "in");
        out += num(r, "out");
    }
    QCOMPARE(num(drawer, "total_in"), cents(in));
    QCOMPARE(num(drawer, "total_out"), cents(out));
    QCOMPARE(num(drawer, "closing"), cents(num(drawer, "opening") + in - out));
    QCOMPARE(num(drawer, "opening"), num(s.data(QStringLiteral("/cash/summary?from=2020-01-01&to=") + isoDay(from.addDays(-1))), "closing"));
    // The finance panel's "Ödənişlər" is the month's contract payments, and
    // its net those less the expenses.
    const FinanceAnswers a = s.panelAnswers(range);
    const FinanceFigures panel = FinanceMath::compute(a);
    QCOMPARE(panel.payments, payments);
    QCOMPARE(cents(panel.periodNet + panel.expenseTotal), payments);
    QCOMPARE(panel.expenseTotal, num(at(report, "finance"), "expenses"));
}

void DemoFiguresTest::panelPaymentsAreContractPaymentsOnly()
{
    // Mərkəz today: a deposit, an advance and an auction sale put money in the
    // drawer, and none of it is a contract payment. The finance panel's
    // payments for today and for the month stay those of the financial
    // report and of the dashboard, and only a contract payment moves them.
    DemoServer own;
    QVERIFY(own.start());
    const QString base = own.http().baseUrl();
    const QByteArray token = signIn(base, "owner@varnel.az");
    const Screens s {base, token, "1"};
    const QString today = QStringLiteral("from=%1&to=%1").arg(isoDay(m_today));
    const QString month = QStringLiteral("from=%1&to=%2").arg(isoDay(m_monthStart), isoDay(m_today));
    const auto post = [&](const QString &path, const json::object &body) {
        return call(QStringLiteral("POST"), base + path, token, body, "1").status;
    };
    const auto panelOf = [&](const QString &range) { return FinanceMath::compute(s.panelAnswers(range)); };
    const auto reportOf = [&](const QString &range) {
        return num(at(s.whole(QStringLiteral("/reports?") + range), "summary"), "payments_total");
    };
    const double drawerIn0 = num(s.data(QStringLiteral("/cash/summary?") + today), "total_in");
    const double month0 = panelOf(month).payments;

    const qint64 customer = someOfIn(own, "customers", 1);
    qint64 sold = 0;
    for (const auto &c : own.collection("contracts"))
        if (Json::integer(c, "branch_id") == 1 && DemoServer::isOpenStatus(Json::text(c, "status")))
            sold = *Json::integer(c, "id");
    QVERIFY(customer && sold);
    QCOMPARE(post(QStringLiteral("/deposits"),
                 json::object {{"customer_id", customer}, {"direction", "in"}, {"amount", 500}}),
        200);
    QCOMPARE(post(QStringLiteral("/personal"),
                 json::object {{"customer_id", customer}, {"direction", "in"}, {"amount", 150}}),
        200);
    QCOMPARE(post(QStringLiteral("/contracts/%1/auction").arg(sold), json::object {{"sale_amount", 2400}}), 200);
    // The drawer took all three in.
    QCOMPARE(num(s.data(QStringLiteral("/cash/summary?") + today), "total_in"), cents(drawerIn0 + 3050));

    for (const QString &range : {today, month}) {
        const FinanceFigures panel = panelOf(range);
        QCOMPARE(panel.payments, reportOf(range));
        QCOMPARE(cents(panel.periodNet), cents(panel.payments - panel.expenseTotal));
    }
    QCOMPARE(panelOf(month).payments, month0);
    QCOMPARE(panelOf(month).payments, num(s.data(QStringLiteral("/dashboard")), "payments_month"));

    // A contract payment is one.
    qint64 paid = 0;
    for (const auto &c : own.collection("contracts"))
        if (Json::integer(c, "branch_id") == 1 && Json::text(c, "status") == QLatin1String("active"))
            paid = *Json::integer(c, "id");
    QVERIFY(paid);
    QCOMPARE(post(QStringLiteral("/contracts/%1/payments").arg(paid),
                 json::object {{"type", "interest"}, {"amount", 40}, {"notes", ""}}),
        200);
    QCOMPARE(panelOf(month).payments, cents(month0 + 40));
    QCOMPARE(panelOf(month).payments, num(s.data(QStringLiteral("/dashboard")), "payments_month"));
    QCOMPARE(panelOf(today).payments, reportOf(today));
}

void DemoFiguresTest::cashRowsDatedByWhatTheyHold()
{
    // A line of the cash report sums one kind of movement: it carries the day
    // its movements fell on, or the period when they fell on several days,
    // each day written with its year.
    const Screens s = screens("owner@varnel.az", {});
    const QDate from = m_monthStart.addMonths(-1), to = m_monthStart.addDays(-1);
    const QString range = QStringLiteral("from=%1&to=%2").arg(isoDay(from), isoDay(to));
    QHash<QString, QSet<QDate>> daysOf;
    const json::value movements = s.data(QStringLiteral("/cash/movements?") + range);
    for (const auto &m : rowsOf(movements))
        daysOf[Json::text(m, "source_label")].insert(
            QDateTime::fromString(Json::text(m, "occurred_at"), Qt::ISODate).toLocalTime().date());
    const json::value summary = s.data(QStringLiteral("/cash/summary?") + range);
    const json::array &rows = rowsOf(at(summary, "rows"));
    QVERIFY(rows.size() >= 3);
    int severalDays = 0;
    for (const auto &r : rows) {
        const QSet<QDate> days = daysOf.value(Json::text(r, "label"));
        QVERIFY(!days.isEmpty());
        const QString expected = days.size() == 1
            ? days.begin()->toString(QStringLiteral("dd.MM.yyyy"))
            : from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" — ")
                + to.toString(QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(Json::text(r, "date"), expected);
        severalDays += days.size() > 1;
    }
    QVERIFY(severalDays > 0); // the month's payments at least
    // A day's report dates every line by that day.
    const QString yesterday = QStringLiteral("from=%1&to=%1").arg(isoDay(m_today.addDays(-1)));
    const json::value dayReport = s.data(QStringLiteral("/cash/summary?") + yesterday);
    for (const auto &r : rowsOf(at(dayReport, "rows")))
        QCOMPARE(Json::text(r, "date"), m_today.addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
}

void DemoFiguresTest::creditsOwedAreWhatThePanelExpects()
{
    // What the running contracts still owe: the balance report's "Kreditlər"
    // and the finance panel's expected return, to the cent, per branch and
    // for all of them, as the demo starts.
    DemoServer own;
    QVERIFY(own.start());
    const QString base = own.http().baseUrl();
    const QByteArray token = signIn(base, "owner@varnel.az");
    // Each instalment asks for what its parts add up to.
    for (const auto &c : own.collection("contracts"))
        for (const auto &r : rowsOf(at(c, "schedules")))
            QVERIFY2(num(r, "amount") == cents(num(r, "principal") + num(r, "interest_amount")),
                qPrintable(Json::text(c, "number") + QLatin1Char(' ') + Json::text(r, "due_date")));
    for (const QByteArray &branch : {QByteArray(), QByteArray("1"), QByteArray("2")}) {
        const Screens s {base, token, branch};
        const FinanceFigures panel
            = FinanceMath::compute(s.panelAnswers(QStringLiteral("from=%1&to=%1").arg(isoDay(m_today))));
        const json::value credits = at(s.data(QStringLiteral("/balance")), "credits");
        QVERIFY(num(credits, "grand_total") > 1000);
        QCOMPARE(num(credits, "grand_total"), cents(panel.expectedReturn));
        QCOMPARE(num(credits, "grand_total"), cents(num(credits, "total_principal") + num(credits, "total_interest")));
    }
}

void DemoFiguresTest::depositInterestAccruesDayByDay()
{
    // Each day's balance earns that day's interest: money received today
    // earns nothing yet, and a pay-out lowers only the days after it.
    DemoServer own;
    QVERIFY(own.start());
    const QString base = own.http().baseUrl();
    const Screens owner {base, signIn(base, "owner@varnel.az"), {}};
    // Worked out here per receipt: its amount times the days it has been held.
    const auto expected = [&](qint64 customer) {
        double amountDays = 0;
        for (const auto &e : own.collection("deposit_entries"))
            if (Json::integer(e, "customer_id") == customer) {
                const QDate day = QDateTime::fromString(Json::text(e, "occurred_at"), Qt::ISODate).toLocalTime().date();
                amountDays += (Json::text(e, "direction") == QLatin1String("in") ? 1 : -1) * num(e, "amount")
                    * double(day.daysTo(m_today));
            }
        return cents(amountDays * DemoServer::depositRates().at(customer) / 100 / 365);
    };
    const auto interestDue = [&](qint64 customer) {
        const json::value listed = owner.data(QStringLiteral("/deposits"));
        for (const auto &row : rowsOf(listed))
            if (Json::integer(row, "customer_id") == customer)
                return num(row, "interest_due");
        return -1.0;
    };
    // Əhmədova: 5 000 held from 60 days ago, 1 200 of it paid back 20 days ago.
    QCOMPARE(interestDue(1), cents((5000.0 * 60 - 1200.0 * 20) * 0.12 / 365));
    for (const auto &[customer, rate] : DemoServer::depositRates())
        if (interestDue(customer) >= 0)
            QCOMPARE(interestDue(customer), expected(customer));

    // Nəsirov's receipt and pay-out of today add nothing.
    const double before = interestDue(4);
    QVERIFY(before > 0);
    const QByteArray cashier = signIn(base, "cashier@varnel.az");
    for (const auto &[direction, amount] : {std::pair {"in", 150.75}, std::pair {"out", 50.25}})
        QCOMPARE(call(QStringLiteral("POST"), base + QStringLiteral("/deposits"), cashier,
                     json::object {{"customer_id", 4}, {"direction", direction}, {"amount", amount}})
                     .status,
            200);
    QCOMPARE(interestDue(4), before);

    // The balance report and the finance panel read the same figure.
    for (const QByteArray &branch : {QByteArray(), QByteArray("1"), QByteArray("2")}) {
        const Screens s {base, owner.token, branch};
        const json::value deposits = at(s.data(QStringLiteral("/balance")), "deposits"); // copied
        const FinanceFigures panel
            = FinanceMath::compute(s.panelAnswers(QStringLiteral("from=%1&to=%1").arg(isoDay(m_today))));
        double listed = 0;
        const json::value screen = s.whole(QStringLiteral("/deposits"));
        for (const auto &row : rowsOf(at(screen, "data")))
            listed += num(row, "interest_due");
        QCOMPARE(num(deposits, "total_interest"), cents(listed));
        QCOMPARE(cents(panel.depositInterestOwed), cents(listed));
        QCOMPARE(num(deposits, "grand_total"), cents(num(deposits, "total_balance") + num(deposits, "total_interest")));
        for (const auto &row : rowsOf(at(deposits, "rows")))
            QCOMPARE(num(row, "total"), cents(num(row, "balance") + num(row, "interest")));
    }
}

void DemoFiguresTest::journalsNewestFirstByTheirDay()
{
    // A receipt written today for an earlier day stands among that day's
    // entries, not above today's: both journals list by the day an entry
    // is dated, the newest first.
    DemoServer own;
    QVERIFY(own.start());
    const QString base = own.http().baseUrl();
    const QByteArray cashier = signIn(base, "cashier@varnel.az");
    for (const char *path : {"/deposits", "/personal"}) {
        const QString url = base + QLatin1String(path);
        for (int back : {0, 6}) {
            json::object body {{"customer_id", 4}, {"direction", "in"}, {"amount", 10}};
            if (back > 0)
                body["occurred_at"] = QDateTime(m_today.addDays(-back), QTime(0, 0)).toString(Qt::ISODate).toStdString();
            QCOMPARE(call(QStringLiteral("POST"), url, cashier, body).status, 200);
        }
        const Answer journal = call(QStringLiteral("GET"), url + QStringLiteral("/journal"), cashier);
        QCOMPARE(journal.status, 200);
        const json::array &rows = rowsOf(at(journal.body, "data"));
        QVERIFY(rows.size() >= 2);
        QDateTime previous;
        for (const auto &row : rows) {
            const QDateTime when = QDateTime::fromString(Json::text(row, "occurred_at"), Qt::ISODate);
            QVERIFY2(when.isValid(), path);
            if (previous.isValid())
                QVERIFY2(when <= previous, qPrintable(QLatin1String(path) + QLatin1Char(' ') + when.toString(Qt::ISODate)));
            previous = when;
        }
    }
}

void DemoFiguresTest::payoutsBeyondTheDrawerRefused()
{
    // Nothing takes more cash out of a branch's drawer than it holds: the
    // desk's movements, expenses (also of an earlier day), a loan, a deposit
    // or an advance paid back, a payment taken back. Gəncə's drawer is
    // brought down to 100 ₼ to try each.
    DemoServer own;
    QVERIFY(own.start());
    const QString base = own.http().baseUrl();
    const QByteArray manager = signIn(base, "manager@varnel.az");
    const Screens gence {base, signIn(base, "owner@varnel.az"), "2"};
    const QString today = QStringLiteral("/cash/summary?from=%1&to=%1").arg(isoDay(m_today));
    const auto drawer = [&]() { return num(at(gence.data(QStringLiteral("/balance")), "cash"), "balance"); };
    const auto post = [&](const char *path, const json::value &body) {
        return call(QStringLiteral("POST"), base + QString::fromLatin1(path), manager, body);
    };
    const auto movement = [&](const char *source, double amount) {
        return post("/cash/movements",
            json::object {{"direction", "out"}, {"source", source}, {"amount", amount}, {"notes", ""}});
    };
    const auto refused = [&](const Answer &a, double held) {
        QCOMPARE(a.status, 422);
        const QString text = Json::text(a.body, "message");
        QVERIFY2(text.contains(QStringLiteral("Kassada")) && text.contains(DemoServer::moneyText(held)),
            qPrintable(text + QLatin1Char(' ') + DemoServer::moneyText(held)));
    };

    const double held = drawer();
    QVERIFY(held > 10000);
    QCOMPARE(num(gence.data(today), "closing"), held);
    refused(movement("other_expense", 999999), held);
    refused(movement("adjustment", cents(held + 0.01)), held);
    QCOMPARE(drawer(), held);

    // A payment of 300 comes in; the drawer is then taken down to 100.
    const qint64 contract = someOfIn(own, "contracts", 2, "active");
    const Answer paid = call(QStringLiteral("POST"), base + QStringLiteral("/contracts/%1/payments").arg(contract),
        manager, json::object {{"type", "interest"}, {"amount", 300}, {"notes", ""}});
    QCOMPARE(paid.status, 200);
    const qint64 payment = Json::integer(at(paid.body, "data"), "id").value_or(0);
    QCOMPARE(movement("other_expense", cents(held + 300 - 100)).status, 200);
    QCOMPARE(drawer(), 100.0);

    const auto expense = [&](const QDate &day, double amount) {
        return post("/expenses",
            json::object {
                {"category", "supplies"}, {"amount", amount}, {"note", ""}, {"spent_at", isoDay(day).toStdString()}});
    };
    refused(expense(m_today, 100.01), 100);
    refused(expense(m_today.addDays(-1), 150), 100);
    refused(post("/contracts",
                json::object {{"customer_id", someOfIn(own, "customers", 2)}, {"credit_amount", 1300},
                    {"real_amount", 1300}, {"term_months", 3}, {"annual_rate", 45}, {"daily_penalty_rate", 0.5},
                    {"act_number", "AKT-9100"}, {"start_date", isoDay(m_today).toStdString()},
                    {"first_payment_date", isoDay(m_today.addMonths(1)).toStdString()}, {"pledges", json::array()}}),
        100);
    refused(post("/deposits", json::object {{"customer_id", 9}, {"direction", "out"}, {"amount", 800}}), 100);
    refused(post("/personal", json::object {{"customer_id", 10}, {"direction", "out"}, {"amount", 420}}), 100);
    const QString paymentPath = QStringLiteral("/contracts/%1/payments/%2").arg(contract).arg(payment);
    refused(call(QStringLiteral("DELETE"), base + paymentPath, gence.token, nullptr, "2"), 100);
    refused(call(QStringLiteral("PATCH"), base + paymentPath, gence.token,
                json::object {{"amount", 150}, {"notes", ""}}, "2"),
        100);
    // A loan raised after it was handed out.
    const json::value terms = gence.data(QStringLiteral("/contracts/%1").arg(contract));
    json::object raised;
    for (const char *key : {"term_months", "annual_rate", "daily_penalty_rate", "act_number", "start_date",
             "first_payment_date", "status"})
        raised[key] = at(terms, key);
    raised["credit_amount"] = num(terms, "credit_amount") + 500;
    refused(call(QStringLiteral("PUT"), base + QStringLiteral("/contracts/%1").arg(contract), gence.token, raised, "2"),
        100);
    QCOMPARE(drawer(), 100.0);
    QCOMPARE(num(gence.data(today), "closing"), 100.0);

    // What the drawer holds may all go.
    QCOMPARE(post("/deposits", json::object {{"customer_id", 9}, {"direction", "out"}, {"amount", 60}}).status, 200);
    QCOMPARE(expense(m_today, 40).status, 200);
    QCOMPARE(drawer(), 0.0);
    refused(movement("other_expense", 0.01), 0);
}

void DemoFiguresTest::pausedBranchTakesNoNewRecord()
{
    // Gəncə paused on "Filiallar": no new customer, contract, deposit or
    // advance receipt, expense or cash movement is written to it, each refused
    // with a message in words; what it holds of a customer's is still paid
    // back, and Mərkəz takes its records as before.
    DemoServer own;
    QVERIFY(own.start());
    const QString base = own.http().baseUrl();
    const QByteArray token = signIn(base, "owner@varnel.az");
    const auto send = [&](const QString &method, const QString &path, const json::value &body, const QByteArray &branch) {
        return call(method, base + path, token, body, branch);
    };
    const Screens gence {base, token, "2"};
    const auto drawer = [&]() { return num(at(gence.data(QStringLiteral("/balance")), "cash"), "balance"); };
    const auto pause = [&](bool paused) {
        QCOMPARE(send(QStringLiteral("PATCH"), QStringLiteral("/branches/2"), json::object {{"is_active", !paused}}, {})
                     .status,
            200);
    };
    struct NewRecord
    {
        const char *what;
        QString path;
        json::object body;
    };
    const auto records = [&](qint64 branch) {
        const qint64 customer = someOfIn(own, "customers", branch);
        const std::string day = isoDay(m_today).toStdString();
        return QList<NewRecord> {
            {"customer", QStringLiteral("/customers"),
                {{"first_name", "Rəna"}, {"last_name", "Quliyeva"}, {"branch_id", branch}}},
            {"contract", QStringLiteral("/contracts"),
                {{"customer_id", customer}, {"credit_amount", 300}, {"real_amount", 300}, {"term_months", 3},
                    {"annual_rate", 45}, {"daily_penalty_rate", 0.5}, {"act_number", "AKT-%1"},
                    {"start_date", day}, {"first_payment_date", isoDay(m_today.addMonths(1)).toStdString()},
                    {"pledges", json::array()}, {"branch_id", branch}}},
            {"deposit", QStringLiteral("/deposits"), {{"customer_id", customer}, {"direction", "in"}, {"amount", 50}}},
            {"advance", QStringLiteral("/personal"), {{"customer_id", customer}, {"direction", "in"}, {"amount", 40}}},
            {"expense", QStringLiteral("/expenses"),
                {{"category", "supplies"}, {"amount", 10}, {"note", ""}, {"spent_at", day}, {"branch_id", branch}}},
            {"cash movement", QStringLiteral("/cash/movements"),
                {{"direction", "in"}, {"source", "adjustment"}, {"amount", 20}, {"notes", ""}}},
        };
    };

    pause(true);
    for (const NewRecord &r : records(2)) {
        json::object body = r.body;
        if (r.path == QLatin1String("/contracts"))
            body["act_number"] = "AKT-9201";
        const double held = drawer();
        const size_t customers = own.collection("customers").size(), contracts = own.collection("contracts").size();
        const Answer a = send(QStringLiteral("POST"), r.path, body, "2");
        QVERIFY2(a.status == 422, r.what);
        QCOMPARE(Json::text(a.body, "message"),
            QStringLiteral("\"Gəncə filialı\" fəaliyyətini dayandırıb: bu filiala yeni qeyd yazılmır."));
        QCOMPARE(drawer(), held);
        QCOMPARE(own.collection("customers").size(), customers);
        QCOMPARE(own.collection("contracts").size(), contracts);
    }
    QCOMPARE(send(QStringLiteral("POST"), QStringLiteral("/deposits"),
                 json::object {{"customer_id", 9}, {"direction", "out"}, {"amount", 80}}, "2")
                 .status,
        200);
    QCOMPARE(send(QStringLiteral("POST"), QStringLiteral("/personal"),
                 json::object {{"customer_id", 10}, {"direction", "out"}, {"amount", 42}}, "2")
                 .status,
        200);
    int act = 9202;
    for (const NewRecord &r : records(1)) {
        json::object body = r.body;
        if (r.path == QLatin1String("/contracts"))
            body["act_number"] = QStringLiteral("AKT-%1").arg(act++).toStdString();
        QVERIFY2(send(QStringLiteral("POST"), r.path, body, "1").status < 300, r.what);
    }

    // Active again, it takes them.
    pause(false);
    for (const NewRecord &r : records(2)) {
        json::object body = r.body;
        if (r.path == QLatin1String("/contracts"))
            body["act_number"] = QStringLiteral("AKT-%1").arg(act++).toStdString();
        QVERIFY2(send(QStringLiteral("POST"), r.path, body, "2").status < 300, r.what);
    }
}

void DemoFiguresTest::shiftExpectsTheDrawer()
{
    // A shift expects the cash the records put in the drawer, whatever was
    // declared at its opening, and its close records the count against
    // that same figure. An expense dated ahead is refused.
    DemoServer own;
    QVERIFY(own.start());
    const QString base = own.http().baseUrl();
    const QByteArray manager = signIn(base, "manager@varnel.az");
    const auto current = [&]() {
        return at(call(QStringLiteral("GET"), base + QStringLiteral("/cash/shifts"), manager).body, "current");
    };
    const auto drawer = [&]() {
        return num(at(call(QStringLiteral("GET"),
                          base + QStringLiteral("/cash/summary?from=%1&to=%1").arg(isoDay(m_today)), manager)
                           .body,
                       "data"),
            "closing");
    };
    const double held = drawer();
    QVERIFY(held > 1000);
    QCOMPARE(call(QStringLiteral("POST"), base + QStringLiteral("/cash/shifts/open"), manager,
                 json::object {{"opening_balance", 100}})
                 .status,
        200);
    QCOMPARE(num(current(), "opening_balance"), 100.0);
    QCOMPARE(num(current(), "system_total"), held);

    const Answer ahead = call(QStringLiteral("POST"), base + QStringLiteral("/expenses"), manager,
        json::object {{"category", "supplies"}, {"amount", 5}, {"note", ""},
            {"spent_at", isoDay(m_today.addDays(7)).toStdString()}});
    QCOMPARE(ahead.status, 422);
    QVERIFY(Json::text(ahead.body, "message").startsWith(QStringLiteral("Gələcək tarixlə")));
    QVERIFY(Json::get(at(ahead.body, "errors"), "spent_at"));
    // An expense of yesterday and one of today are both in the drawer now.
    for (const QDate &day : {m_today.addDays(-1), m_today})
        QCOMPARE(call(QStringLiteral("POST"), base + QStringLiteral("/expenses"), manager,
                     json::object {{"category", "supplies"}, {"amount", 5}, {"note", ""},
                         {"spent_at", isoDay(day).toStdString()}})
                     .status,
            200);
    const double expected = num(current(), "system_total");
    QCOMPARE(expected, cents(held - 10));
    QCOMPARE(expected, drawer());

    // Counted as declared at the opening: the shortage shows.
    const Answer closed = call(QStringLiteral("POST"), base + QStringLiteral("/cash/shifts/close"), manager,
        json::object {{"actual_closing", 100}, {"notes", ""}});
    QCOMPARE(closed.status, 200);
    const auto shifts = [&]() {
        return json::value(
            rowsOf(at(call(QStringLiteral("GET"), base + QStringLiteral("/cash/shifts"), manager).body, "data")));
    };
    const json::value shift = shifts().as_array().at(0);
    QCOMPARE(Json::text(shift, "status"), QStringLiteral("closed"));
    QCOMPARE(num(shift, "system_total"), expected);
    QCOMPARE(num(shift, "difference"), cents(100 - expected));
    QCOMPARE(num(shift, "opening_balance"), 100.0);

    // Counted exactly what was expected: no difference.
    QCOMPARE(call(QStringLiteral("POST"), base + QStringLiteral("/cash/shifts/open"), manager,
                 json::object {{"opening_balance", expected}})
                 .status,
        200);
    QCOMPARE(call(QStringLiteral("POST"), base + QStringLiteral("/cash/shifts/close"), manager,
                 json::object {{"actual_closing", num(current(), "system_total")}, {"notes", ""}})
                 .status,
        200);
    json::value again; // the newest: opened in the same second as the one before, perhaps
    const json::value listed = shifts();
    for (const auto &s : listed.as_array())
        if (again.is_null() || Json::integer(s, "id") > Json::integer(again, "id"))
            again = s;
    QCOMPARE(num(again, "difference"), 0.0);
    // The seeded shifts closed as their drawers held.
    const json::value all = shifts();
    for (const auto &s : all.as_array())
        QCOMPARE(num(s, "difference"), cents(num(s, "actual_closing") - num(s, "system_total")));
}

void DemoFiguresTest::closedShiftLeavesTheCount_data()
{
    QTest::addColumn<double>("difference");
    QTest::newRow("short") << -82.30;
    QTest::newRow("over") << 15.50;
    QTest::newRow("as expected") << 0.0;
}

void DemoFiguresTest::closedShiftLeavesTheCount()
{
    // A shift closed with a difference leaves the drawer at what was counted:
    // the difference is a correction of its own among the day's movements,
    // "Son qalıq" and the drawer read the count, and the next shift expects it.
    QFETCH(double, difference);
    DemoServer own;
    QVERIFY(own.start());
    const QString base = own.http().baseUrl();
    const QByteArray manager = signIn(base, "manager@varnel.az");
    const auto get = [&](const QString &path) { return call(QStringLiteral("GET"), base + path, manager).body; };
    const QString today = QStringLiteral("from=%1&to=%1").arg(isoDay(m_today));
    const auto lastShift = [&]() { return at(get(QStringLiteral("/cash/shifts")), "current"); };
    const auto corrections = [&]() {
        json::array found;
        const json::value movements = get(QStringLiteral("/cash/movements?") + today);
        for (const auto &m : rowsOf(at(movements, "data")))
            if (Json::text(m, "source") == QLatin1String("adjustment"))
                found.push_back(m);
        return found;
    };
    const size_t correctionsBefore = corrections().size();
    const auto open = [&]() {
        QCOMPARE(call(QStringLiteral("POST"), base + QStringLiteral("/cash/shifts/open"), manager,
                     json::object {{"opening_balance", 0}})
                     .status,
            200);
    };

    open();
    const double expected = num(lastShift(), "system_total");
    QVERIFY(expected > 1000);
    const double counted = cents(expected + difference);
    const Answer closed = call(QStringLiteral("POST"), base + QStringLiteral("/cash/shifts/close"), manager,
        json::object {{"actual_closing", counted}, {"notes", ""}});
    QCOMPARE(closed.status, 200);
    QCOMPARE(num(at(closed.body, "data"), "difference"), difference);

    QCOMPARE(num(at(get(QStringLiteral("/cash/summary?") + today), "data"), "closing"), counted);
    QCOMPARE(num(at(at(get(QStringLiteral("/balance")), "data"), "cash"), "balance"), counted);
    const json::array now = corrections();
    QCOMPARE(now.size(), correctionsBefore + (difference != 0 ? 1 : 0));
    if (difference != 0) {
        const json::value &booked = now.front(); // newest first
        QCOMPARE(Json::text(booked, "direction"), difference > 0 ? QStringLiteral("in") : QStringLiteral("out"));
        QCOMPARE(num(booked, "amount"), std::abs(difference));
        QCOMPARE(Json::text(booked, "source_label"), QStringLiteral("Korreksiya"));
        QCOMPARE(Json::text(booked, "user"), QStringLiteral("Leyla Həsənova"));
    }

    // The next shift expects the count, and closing on it finds no difference.
    open();
    QCOMPARE(num(lastShift(), "system_total"), counted);
    const Answer again = call(QStringLiteral("POST"), base + QStringLiteral("/cash/shifts/close"), manager,
        json::object {{"actual_closing", counted}, {"notes", ""}});
    QCOMPARE(num(at(again.body, "data"), "difference"), 0.0);
    QCOMPARE(corrections().size(), now.size());
}

void DemoFiguresTest::customerDebtIsThePortfolioDebtWithLateFees()
{
    // A customer's card counts the late fees of his open contracts in "Aktiv
    // borc (+cərimə)"; the finance panel's portfolio line shows what is left
    // of them without the fees ("Qalıq borc"). The two part by those fees and
    // by nothing else, for every customer with a late fee and for the others.
    const Screens s = screens("owner@varnel.az", {});
    const json::value contracts = s.whole(QStringLiteral("/contracts"));
    const std::vector<PortfolioRow> portfolio = FinanceMath::customerPortfolio(rowsOf(at(contracts, "data")));
    QVERIFY(portfolio.size() >= 5);
    int withFees = 0;
    const json::value customers = s.data(QStringLiteral("/customers"));
    for (const auto &c : rowsOf(customers)) {
        const qint64 id = Json::integer(c, "id").value_or(0);
        const QString name = Json::text(c, "full_name");
        double fees = 0;
        for (const auto &k : rowsOf(at(contracts, "data")))
            if (Json::integer(k, "customer_id") == id && ContractStatus::of(k).isOpen())
                fees += num(k, "penalty_amount");
        double remaining = 0;
        for (const PortfolioRow &row : portfolio)
            if (row.name == name)
                remaining = row.remaining;
        const json::value card = s.data(QStringLiteral("/customers/%1").arg(id));
        QVERIFY2(qFuzzyCompare(1 + num(card, "active_debt"), 1 + cents(remaining + fees)), qPrintable(name));
        withFees += fees > 0 ? 1 : 0;
    }
    QVERIFY(withFees >= 1);
}

void DemoFiguresTest::changesBookedWhenMade_data()
{
    QTest::addColumn<QString>("kind");   // payment, movement, expense
    QTest::addColumn<QString>("moment"); // what `occurred_at` holds
    QTest::addColumn<bool>("kept");      // booked at that moment; otherwise now
    for (const char *kind : {"payment", "movement", "expense"}) {
        QTest::addRow("%s, made a while ago", kind) << kind << "earlier" << true;
        QTest::addRow("%s, no moment", kind) << kind << "" << false;
        QTest::addRow("%s, unreadable", kind) << kind << "dünən axşam" << false;
        QTest::addRow("%s, ahead of now", kind) << kind << "ahead" << false;
    }
}

// A payment, a cash movement and an expense are booked at the moment they
// carry (a change kept offline and sent later keeps its time), or now when
// they carry none that reads, or one still to come; none is refused for it.
void DemoFiguresTest::changesBookedWhenMade()
{
    QFETCH(QString, kind);
    QFETCH(QString, moment);
    QFETCH(bool, kept);
    DemoServer own;
    QVERIFY(own.start());
    const QString base = own.http().baseUrl();
    const QByteArray manager = signIn(base, "manager@varnel.az");
    const QDateTime now = QDateTime::currentDateTime();
    // Earlier today, to the second, as a form writes it.
    const QDateTime earlier
        = std::max(QDateTime(now.date(), QTime(0, 0)), now.addSecs(-95)).toOffsetFromUtc(now.offsetFromUtc());
    json::object body;
    QString path, stampKey;
    if (kind == QLatin1String("payment")) {
        qint64 contract = 0;
        for (const auto &c : own.collection("contracts"))
            if (Json::text(c, "status") == QLatin1String("active") && Json::integer(c, "branch_id") == 2)
                contract = *Json::integer(c, "id");
        QVERIFY(contract > 0);
        path = QStringLiteral("/contracts/%1/payments").arg(contract);
        body = json::object {{"type", "partial"}, {"amount", 5.0}, {"notes", ""}};
        stampKey = QStringLiteral("paid_at");
    } else if (kind == QLatin1String("movement")) {
        path = QStringLiteral("/cash/movements");
        body = json::object {{"direction", "in"}, {"source", "other_income"}, {"amount", 5.0}, {"notes", ""}};
        stampKey = QStringLiteral("occurred_at");
    } else {
        path = QStringLiteral("/expenses");
        body = json::object {{"category", "supplies"}, {"amount", 5.0}, {"note", ""},
            {"spent_at", isoDay(earlier.date()).toStdString()}};
        stampKey = QStringLiteral("paid_at");
    }
    if (moment == QLatin1String("earlier"))
        body["occurred_at"] = earlier.toString(Qt::ISODate).toStdString();
    else if (moment == QLatin1String("ahead"))
        body["occurred_at"] = now.addDays(1).toString(Qt::ISODate).toStdString();
    else if (!moment.isEmpty())
        body["occurred_at"] = moment.toStdString();
    const QDateTime before = QDateTime::currentDateTime();
    const Answer a = call(QStringLiteral("POST"), base + path, manager, body);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(a.status, 200);
    const QString stamp = Json::text(at(a.body, "data"), stampKey.toStdString());
    // Local "yyyy-MM-dd HH:mm:ss", or a UTC moment in ISO 8601.
    QDateTime booked = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!booked.isValid())
        booked = QDateTime::fromString(stamp, Qt::ISODate);
    QVERIFY2(booked.isValid(), qPrintable(stamp));
    if (kept) {
        QCOMPARE(booked.toSecsSinceEpoch(), earlier.toSecsSinceEpoch());
    } else {
        QVERIFY2(booked.toSecsSinceEpoch() >= before.toSecsSinceEpoch() && booked <= after, qPrintable(stamp));
    }
}

VARNEL_TEST_MAIN(DemoFiguresTest)

#include "tst_demo_figures.moc"
