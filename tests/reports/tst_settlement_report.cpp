// The customer settlement report: the query of the period and the selected
// customer, the all-customers view and one customer's ledger read from a
// table of answers, choosing a customer and going back, a newer load
// winning, a failed load keeping the report, and the page against the fake
// server.
#include <QQuickItem>
#include <QtTest>

#include "api_fixture.h"
#include "qml_harness.h"
#include "reports_state.h"
#include "customer_settlement_state.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"

namespace {

// Checks CustomerSettlementState alone and inside its page, with a fake server whose usual handler
// picks the answer by the customer_id in the query. A state sends its first load when it is built,
// and an accepted choice of period or customer sends another. The tests wait for loading to end,
// then compare the last recorded request and the cards, rows and totals made from the answer. The
// sample answers mix numbers, numeric strings, missing fields and unreadable text, so the
// fallbacks are tested along with the plain values.
const QString path = QStringLiteral("/api/v1/reports/settlement");

// Wrapped in "data", while the ledger has its fields at the top level; both shapes must be read.
// The second row's id is a string and the third has no name, which are the two kinds of line that
// cannot be chosen.
const char *summary = R"({"data":{
  "rows":[
    {"customer_id":1,"customer":"Aysel","credit_issued":1000,"payments_received":"12.5","deposit_in":0,"deposit_out":0,
     "personal_in":0,"personal_out":50,"remaining_debt":0.01,"penalty":0},
    {"customer_id":"2","customer":"Orxan","credit_issued":0,"remaining_debt":0},
    {"customer_id":3,"credit_issued":"abc"}],
  "totals":{"credit_issued":1000,"payments_received":12.5,"remaining_debt":0.01,"penalty":4}}})";

// The phone is a number too large for 32 bits and must come out as its plain digits. The last row
// has an unknown type, no date, no credit and an unreadable debit, one fallback each.
const char *ledger = R"({
  "customer":{"name":"Aysel Məmmədova","phone":994501234567},
  "rows":[
    {"date":"2026-11-15","type":"credit","label":"Kredit","debit":1000,"credit":0,"balance":1000},
    {"date":"2026-11-20","type":"payment","label":"Ödəniş","debit":0,"credit":"1000","balance":0},
    {"type":"gift","label":"Başqa","debit":"x","balance":-5}],
  "totals":{"debit":1000,"credit":1000,"net":0,"remaining_debt":0,"penalty":0.01}})";

// A cell as the table's row reads it from its model.
ReportCellValue cellOf(const ReportLines *rows, int row, int column)
{
    // value() yields a default cell when the column is out of range or the list is empty, so a
    // wrong column fails a compare instead of crashing.
    return rows->line(row)[QStringLiteral("cells")].value<QList<ReportCellValue>>().value(column);
}

QString textOf(const ReportLines *rows, int row, int column) { return cellOf(rows, row, column).text; }

QStringList values(const QList<ReportCard> &cards)
{
    QStringList out;
    for (const ReportCard &c : cards)
        out << c.value;
    return out;
}

// On a timeout the macro marks the test as failed but returns only from this helper, so the
// calling test still runs its next lines.
void waitLoaded(const LoadState &s) { QTRY_VERIFY(!s.loading()); }

} // namespace

class SettlementReportTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // The summary for all customers, the ledger for customer 1.
    void serveBoth()
    {
        // The choice is made when a request arrives, so one handler serves the way to a customer
        // and back again.
        fx.server.handle(QStringLiteral("GET"), path, [](const RecordedRequest &req) {
            return Reply::json(
                200, Json::parse(req.queryValue(QStringLiteral("customer_id")).isEmpty() ? summary : ledger));
        });
    }
    // Needs at least one recorded request, since last() may not be called on an empty list; call
    // it after a load has ended.
    RecordedRequest last() const { return fx.server.requests(QStringLiteral("GET"), path).last(); }

    // The page in a window of its own, once its first load has ended; null
    // when it does not come up.
    static CustomerSettlementState *openPage(QmlHarness &h)
    {
        if (!h.create(QStringLiteral(
                          "AppWindow { width: 1100; height: 900; CustomerSettlementScreen { anchors.fill: parent } }"),
                1100, 900))
            return nullptr;
        auto *s = qobject_cast<CustomerSettlementState *>(h.find(QStringLiteral("settlementState")));
        // qWaitFor gives back a bool, whereas the QTRY macros return without a value and cannot
        // stand in a function that returns a pointer. The state belongs to the page, so use it
        // only while h lives.
        return s && QTest::qWaitFor([s] { return !s->loading(); }) ? s : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }

    void periodQuery();
    void summaryView();
    void emptyAnswers_data();
    void emptyAnswers();
    void choosingACustomer();
    void ledgerView();
    void newerLoadWins();
    void failedLoadKeepsTheReport();
    void screenMainPath();
    void longTableMakesAScreenful();
};

void SettlementReportTest::periodQuery()
{
    serveBoth();
    CustomerSettlementState s;
    waitLoaded(s);
    const QDate today = QDate::currentDate();
    QCOMPARE(last().queryValue(QStringLiteral("from")), QDate(today.year(), 1, 1).toString(Qt::ISODate));
    QCOMPARE(last().queryValue(QStringLiteral("to")), today.toString(Qt::ISODate));
    QVERIFY(!last().hasHeader("customer_id") && last().queryValue(QStringLiteral("customer_id")).isEmpty());
    QCOMPARE(s.presets().size(), 3);
    s.quick(QStringLiteral("week"));
    waitLoaded(s);
    // The week reaches back seven days from today: on the 15th it starts on the 8th.
    QCOMPARE(last().queryValue(QStringLiteral("from")), today.addDays(-7).toString(Qt::ISODate));
    s.quick(QStringLiteral("today")); // not a preset of this page
    // The first load and the week make two requests; a third would mean that the unknown preset
    // had been sent.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), path).size(), 2);
    // A from date after the to date goes out as chosen.
    s.pickFrom(QStringLiteral("2030-05-01"));
    waitLoaded(s);
    QCOMPARE(last().queryValue(QStringLiteral("from")), QStringLiteral("2030-05-01"));
    QCOMPARE(last().queryValue(QStringLiteral("to")), today.toString(Qt::ISODate));
}

void SettlementReportTest::summaryView()
{
    serveBoth();
    CustomerSettlementState s;
    waitLoaded(s);
    QCOMPARE(s.view(), QStringLiteral("summary"));
    QCOMPARE(s.subtitle(), QStringLiteral("Bütün müştərilər"));
    // The cards follow the answer's totals and are not summed from the rows: the penalty of 4
    // stands in no row.
    QCOMPARE(values(s.cards()), (QStringList {money(1000.0), money(12.5), money(0.01), money(4.0)}));
    const ReportLines *rows = s.rows();
    QCOMPARE(rows->count(), 3);
    // This payment arrives as the string "12.5" and must read as a number.
    QCOMPARE(textOf(rows, 0, 2), money(12.5));
    // Net movements: both 0 shows "—", out only keeps its minus sign.
    QCOMPARE(textOf(rows, 0, 3), QStringLiteral("—"));
    // Each net is in less out: 0 - 50 gives -50 here, 0 - 0 the dash in the column before.
    QCOMPARE(textOf(rows, 0, 4), money(-50.0));
    // A debt above 0 tints the line and is deep red; 0 is neither.
    QVERIFY(rows->line(0).contains(QStringLiteral("tint")));
    // This customer owes only 0.01 and is still marked; the next owes 0, and its colour stays
    // unset, which shows as an invalid QColor.
    QCOMPARE(cellOf(rows, 0, 5).color, QColor::fromRgba(Palette::dangerRed));
    QVERIFY(!rows->line(1).contains(QStringLiteral("tint")));
    QVERIFY(!cellOf(rows, 1, 5).color.isValid());
    // No name: "—"; an unreadable figure: 0.
    QCOMPARE(textOf(rows, 2, 0), QStringLiteral("—"));
    QCOMPARE(textOf(rows, 2, 1), money(0.0));
    // The number in brackets counts the lines, the nameless one included.
    QCOMPARE(s.totals()[0].text, QStringLiteral("CƏMİ (3)"));
}

void SettlementReportTest::emptyAnswers_data()
{
    // Each answer is an object at the top level, so it still counts as a report and gives an empty
    // summary. An array at the top is another case, tested in failedLoadKeepsTheReport.
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("bare, nothing") << QByteArray("{}");
    QTest::newRow("under data, nothing") << QByteArray(R"({"data":{}})");
    QTest::newRow("rows and totals of the wrong kind") << QByteArray(R"({"rows":{"a":1},"totals":[1]})");
    QTest::newRow("rows that are no maps") << QByteArray(R"({"rows":[1,"x",null]})");
}

void SettlementReportTest::emptyAnswers()
{
    QFETCH(QByteArray, answer);
    fx.server.reply(QStringLiteral("GET"), path, 200, Json::parse(answer));
    CustomerSettlementState s;
    waitLoaded(s);
    QCOMPARE(s.view(), QStringLiteral("summary"));
    // Four copies of the zero amount: a card without a figure stays and shows 0.
    QCOMPARE(values(s.cards()), QStringList(4, money(0.0)));
    // Entries that are no maps are dropped, not shown as blank lines.
    QCOMPARE(s.rows()->count(), 0);
    QCOMPARE(s.emptyText(), QStringLiteral("Bu dövrdə hesablaşma yoxdur"));
}

void SettlementReportTest::choosingACustomer()
{
    serveBoth();
    CustomerSettlementState s;
    waitLoaded(s);
    const QString from = s.fromText();
    // A line whose id is no integer, or without a name, does nothing.
    s.selectCustomer(1);
    s.selectCustomer(2);
    s.selectCustomer(7);
    QVERIFY(!s.customerSelected());
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), path).size(), 1);

    s.selectCustomer(0);
    // Checked before waiting: the selection and the subtitle change at once, with the name taken
    // from the chosen summary line and not from the ledger still to come.
    QVERIFY(s.customerSelected());
    QCOMPARE(s.subtitle(), QStringLiteral("Aysel"));
    waitLoaded(s);
    QCOMPARE(last().queryValue(QStringLiteral("customer_id")), QStringLiteral("1"));
    // Choosing a customer adds to the query and leaves the period as it was.
    QCOMPARE(last().queryValue(QStringLiteral("from")), from);
    QCOMPARE(s.view(), QStringLiteral("ledger"));

    s.clearCustomer();
    QVERIFY(!s.customerSelected());
    waitLoaded(s);
    QVERIFY(last().queryValue(QStringLiteral("customer_id")).isEmpty());
    QCOMPARE(last().queryValue(QStringLiteral("from")), from);
    QCOMPARE(s.view(), QStringLiteral("summary"));
}

void SettlementReportTest::ledgerView()
{
    serveBoth();
    CustomerSettlementState s;
    waitLoaded(s);
    s.selectCustomer(0);
    waitLoaded(s);
    QCOMPARE(s.customerName(), QStringLiteral("Aysel Məmmədova"));
    QCOMPARE(s.customerPhone(), QStringLiteral("994501234567"));
    // The penalty of 0.01 is not among the four cards; in this view it goes to penaltyText.
    QCOMPARE(values(s.cards()), (QStringList {money(1000.0), money(1000.0), money(0.0), money(0.0)}));
    const ReportLines *rows = s.rows();
    QCOMPARE(rows->count(), 3);
    // The dot follows the type of the entry: red for a credit, green for a payment, grey for a
    // type that is not known, here "gift".
    QCOMPARE(cellOf(rows, 0, 1).dot, QColor::fromRgba(Palette::errorRed));
    QCOMPARE(cellOf(rows, 1, 1).dot, QColor::fromRgba(Palette::successGreen));
    QCOMPARE(cellOf(rows, 2, 1).dot, QColor::fromRgba(Palette::grey));
    // Debit 0 (or unreadable) shows "—" in the secondary colour; a balance of 0 is green.
    QCOMPARE(textOf(rows, 1, 2), QStringLiteral("—"));
    QVERIFY(cellOf(rows, 1, 2).muted);
    QCOMPARE(textOf(rows, 2, 2), QStringLiteral("—"));
    // The credit came as the string "1000".
    QCOMPARE(textOf(rows, 1, 3), money(1000.0));
    QCOMPARE(cellOf(rows, 1, 4).color, QColor::fromRgba(Palette::successGreen));
    // A balance of 1000 is red, where the settled 0 of the next row is green.
    QCOMPARE(cellOf(rows, 0, 4).color, QColor::fromRgba(Palette::errorRed));
    // A missing date leaves the cell empty; the dash is for figures.
    QCOMPARE(textOf(rows, 2, 0), QString());
    QCOMPARE(s.totals()[1].text, QStringLiteral("3 əməliyyat"));
    QCOMPARE(s.totals()[4].color, QColor::fromRgba(Palette::successGreen));
    QCOMPARE(s.penaltyText(), QStringLiteral("Gecikmə cəriməsi: ") + money(0.01));

    // No penalty, an empty phone: no banner, no phone line.
    fx.server.reply(QStringLiteral("GET"), path, 200,
        Json::parse(R"({"customer":{"name":"A","phone":""},"totals":{"penalty":0}})"));
    // The customer stays selected over the reload, so the text for an empty table is the ledger's
    // and not the summary's.
    s.reload();
    waitLoaded(s);
    QCOMPARE(s.penaltyText(), QString());
    QCOMPARE(s.customerPhone(), QString());
    QCOMPARE(s.emptyText(), QStringLiteral("Bu dövrdə əməliyyat yoxdur"));
}

void SettlementReportTest::newerLoadWins()
{
    // The first (year) answer comes late, the month's at once.
    fx.server.handle(QStringLiteral("GET"), path, [](const RecordedRequest &req) {
        // The two loads are told apart by their from date. In January the month also starts on
        // 01-01, so the answers could not be matched to the loads, and the test is skipped below.
        const bool year = req.queryValue(QStringLiteral("from")).endsWith(QLatin1String("-01-01"))
            && QDate::currentDate().month() != 1;
        const json::value body = Json::parse(year ? R"({"totals":{"penalty":1}})" : R"({"totals":{"penalty":2}})");
        return year ? Reply::json(200, body).after(600) : Reply::json(200, body);
    });
    if (QDate::currentDate().month() == 1)
        QSKIP("this month and this year start on the same day");
    CustomerSettlementState s;
    s.quick(QStringLiteral("month"));
    // Both requests must reach the server, or there would be no late answer for the newer one to
    // beat.
    QTRY_COMPARE_WITH_TIMEOUT(fx.server.requests(QStringLiteral("GET"), path).size(), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(s.loading(), false, 10000);
    // The penalty tells whose answer is shown: 1 is the year's, 2 the month's.
    QCOMPARE(values(s.cards()).last(), money(2.0));
}

void SettlementReportTest::failedLoadKeepsTheReport()
{
    serveBoth();
    CustomerSettlementState s;
    waitLoaded(s);
    // Takes the place of the handler from serveBoth, so each later load in this test fails until
    // the next reply is set.
    fx.server.reply(QStringLiteral("GET"), path, 500, Json::parse(R"({"message":"Alınmadı"})"));
    s.quick(QStringLiteral("month"));
    waitLoaded(s);
    QCOMPARE(s.view(), QStringLiteral("summary"));
    // The three lines are those of the first answer, although the month has been asked for since.
    QCOMPARE(s.rows()->count(), 3);
    QCOMPARE(ToastQueue::instance()->posted().last().text, QStringLiteral("Exception: Alınmadı"));
    QVERIFY(ToastQueue::instance()->posted().last().error);
    // A failed ledger load holds the summary: the ledger view shows nothing of it.
    s.selectCustomer(0);
    waitLoaded(s);
    QVERIFY(s.customerSelected());
    QCOMPARE(s.view(), QString());

    fx.server.reply(QStringLiteral("GET"), path, 200, Json::parse("[1]"));
    // A second state is used because it holds no report yet. The status is 200, but an array at
    // the top is no report, so the phase ends as Empty and there is no view.
    CustomerSettlementState fresh;
    waitLoaded(fresh);
    QCOMPARE(fresh.phase(), LoadState::Empty);
    QCOMPARE(fresh.view(), QString());
}

void SettlementReportTest::screenMainPath()
{
    serveBoth();
    QmlHarness h;
    CustomerSettlementState *s = openPage(h);
    QVERIFY(s);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("settlementTable"))->isVisible());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("backButton"))->isVisible());
    Ui::click(Ui::item(h.window(), QStringLiteral("tableRow_0")));
    QTRY_COMPARE(s->view(), QStringLiteral("ledger"));
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("penaltyBanner"))->isVisible());
    // The full name comes from the ledger's customer, while the subtitle keeps the shorter name of
    // the summary line that was clicked.
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("customerName"))), QStringLiteral("Aysel Məmmədova"));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("reportSubtitle"))), QStringLiteral("Aysel"));
    QQuickItem *back = Ui::item(h.window(), QStringLiteral("backButton"));
    QVERIFY(back->isVisible());
    Ui::click(back);
    QTRY_COMPARE(s->view(), QStringLiteral("summary"));
    Ui::click(Ui::item(h.window(), QStringLiteral("preset_week")));
    // Four requests in all: the first load, the ledger, the summary on the way back and the week.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), path).size(), 4);
    waitLoaded(*s);
    // By the keyboard: a row is a Tab stop that Return opens.
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("tableRow_0")));
    // Looked up only after the week's load has ended, since a new report may make its rows anew.
    // The button inside the row takes the focus, not the row itself.
    QQuickItem *row = Ui::item(Ui::item(h.window(), QStringLiteral("tableRow_0")), QStringLiteral("tableRowButton"));
    QVERIFY(row && row->activeFocusOnTab());
    row->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(h.window(), Qt::Key_Return);
    QTRY_COMPARE(s->view(), QStringLiteral("ledger"));
    Ui::click(Ui::item(h.window(), QStringLiteral("backButton")));
    QTRY_COMPARE(s->view(), QStringLiteral("summary"));
    VERIFY_NO_QML_WARNINGS(h);
}

// The lines of a table made below an item.
static int madeLines(QQuickItem *root)
{
    // A row counts as 1 and is not searched further; any other item is searched in depth, because
    // the rows need not be direct children of the list.
    int n = 0;
    for (QQuickItem *c : root->childItems())
        n += c->objectName().startsWith(QLatin1String("tableRow_")) ? 1 : madeLines(c);
    return n;
}

void SettlementReportTest::longTableMakesAScreenful()
{
    json::array rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back(json::object {{"customer_id", i + 1}, {"customer", "Müştəri " + std::to_string(i + 1)},
            {"credit_issued", 100 + i}, {"remaining_debt", i % 7}});
    // The handler is kept in fx, which outlives this function, so rows is captured by value.
    fx.server.handle(QStringLiteral("GET"), path, [rows](const RecordedRequest &req) {
        return Reply::json(200,
            req.queryValue(QStringLiteral("customer_id")).isEmpty()
                ? json::value(json::object {{"data", json::object {{"rows", rows}, {"totals", json::object {}}}}})
                : Json::parse(ledger));
    });
    QmlHarness h;
    CustomerSettlementState *s = openPage(h);
    QVERIFY(s);
    QQuickItem *page = Ui::item(h.window(), QStringLiteral("settlementList"));
    QTRY_VERIFY(Ui::item(page, QStringLiteral("tableRow_0")));
    int made = madeLines(page);
    // The bounds leave room for the heights of window and row, but not for a table that makes all
    // of its lines.
    QVERIFY2(made >= 10 && made <= 60, qPrintable(QString::number(made)));
    // All 3,000 lines take their room: the totals line lies below the last.
    QQuickItem *first = Ui::item(page, QStringLiteral("tableRow_0"));
    QQuickItem *totals = Ui::item(page, QStringLiteral("totalsLine"));
    QTRY_VERIFY(totals->mapToItem(first, QPointF()).y() >= 3000 * first->height());

    // At the foot of the page: the last line is made and opens its customer.
    page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
    // The position just set is the lowest one: content of 120000 in a list 800 high gives 119200.
    QTRY_VERIFY(Ui::item(page, QStringLiteral("tableRow_2999")));
    // Lines that leave the view are given up, which keeps the number made small at the foot as
    // well.
    QVERIFY(!Ui::item(page, QStringLiteral("tableRow_0")));
    made = madeLines(page);
    QVERIFY2(made >= 10 && made <= 60, qPrintable(QString::number(made)));
    Ui::click(Ui::item(page, QStringLiteral("tableRow_2999")));
    QTRY_COMPARE(s->view(), QStringLiteral("ledger"));
    QCOMPARE(last().queryValue(QStringLiteral("customer_id")), QStringLiteral("3000"));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(SettlementReportTest)
#include "tst_settlement_report.moc"
