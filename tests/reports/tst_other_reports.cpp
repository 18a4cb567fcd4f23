// The other-income and late-fee reports: their presets and queries, the
// cards, bars and tables read from a table of answers (absent, text and
// malformed figures), a newer load winning, a failed load keeping the report,
// both pages against the fake server, and a long late-fee table whose wrapped
// lines are made only near the view and move nothing when made above it.
#include <QQuickItem>
#include <QQuickWindow>
#include <QJSValue>
#include <QtTest>

#include "api_fixture.h"
#include "qml_harness.h"
#include "income_report_state.h"
#include "made_rows.h"
#include "penalty_report_state.h"
#include "report_columns.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"
#include "waits.h"

namespace {

// The same constants name the path when an answer is set and when the recorded requests are looked
// up, so the two cannot drift apart.
const QString incomePath = QStringLiteral("/api/v1/reports/income");
const QString penaltyPath = QStringLiteral("/api/v1/reports/penalty");

// Gives the cards' texts in their order, so that a whole row of cards is checked by one comparison
// and a missing or extra card fails it too.
QStringList values(const QList<ReportCard> &cards)
{
    QStringList out;
    for (const ReportCard &c : cards)
        out << c.value;
    return out;
}

// A cell as the table's row reads it from its model.
ReportCellValue cellOf(const ReportLines *rows, int row, int column)
{
    // A column past the end, or a line without cells, gives a default-made cell instead of
    // stopping the run; its text then fails the comparison.
    return rows->line(row)[QStringLiteral("cells")].value<QList<ReportCellValue>>().value(column);
}

// Unlike cellOf, this indexes directly: the column must exist.
QString textOf(const QList<ReportCellValue> &cells, int column) { return cells[column].text; }

// The months' shares in the order the state holds them, each the length of a bar as a part of its
// track.
QList<double> shares(const IncomeReportState &s)
{
    QList<double> out;
    for (const IncomeMonth &m : s.months())
        out << m.share;
    return out;
}

// Waits for the end of loading whatever its outcome, so the tests of failed loads can use it too;
// the phase is checked separately. It passes at once when nothing is loading.
void waitLoaded(const LoadState &s) { QTRY_VERIFY(!s.loading()); }

} // namespace

// Each test sets the fake server's answers first and makes a state or a page after, since making
// one already sends its first request. The test then waits for loading to end and compares texts,
// colours or places. The fixture is shared, and init() resets it so that answers and recorded
// requests do not leak from one test to the next.
class OtherReportsTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // A later call for the same path replaces the answer, which is how a test gives a good report
    // first and a bad one after.
    void serve(const QString &path, const QByteArray &answer, int status = 200)
    {
        fx.server.reply(QStringLiteral("GET"), path, status, Json::parse(answer));
    }
    // Needs at least one recorded GET for the path, as the last item of an empty list may not be
    // read.
    RecordedRequest last(const QString &path) const { return fx.server.requests(QStringLiteral("GET"), path).last(); }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        // Signed in after the reset, which would otherwise come on top of the session just made.
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }

    // Qt Test runs a function ending in _data before the test of the same name and then the test
    // once for each row it added. init() runs before each of those rows.
    void presetQueries_data();
    void presetQueries();
    void incomeFigures_data();
    void incomeFigures();
    void monthlyShares_data();
    void monthlyShares();
    void incomeTable();
    void penaltyTable();
    void penaltyWithoutTotals_data();
    void penaltyWithoutTotals();
    void newerLoadWins();
    void failedLoadKeepsTheReport();
    void screensMainPath();
    void datePickerGivesTheFocusBackToItsDate();
    void longPenaltyTableInPlace_data();
    void longPenaltyTableInPlace();
    void penaltyTitlesShowWhole_data();
    void penaltyTitlesShowWhole();
    void penaltyTitlesShareTheirMiddle();
    void penaltyFiguresStayWhole_data();
    void penaltyFiguresStayWhole();
};

// An empty key stands for no preset chosen: that row checks the period a state has when it is
// made.
void OtherReportsTest::presetQueries_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDate>("from");
    const QDate today = QDate::currentDate();
    QTest::newRow("created: this month") << "" << QDate(today.year(), today.month(), 1);
    QTest::newRow("today: today twice") << "today" << today;
    // Counted back in seconds from the present moment, 604,800 of them, and not in calendar days.
    // Where the clocks change within that week, the date near midnight can differ from today's
    // date less seven days.
    QTest::newRow("week") << "week" << QDateTime::currentDateTime().addSecs(-7 * 24 * 3600).date();
    // The same day as in the first row, but reached through the preset instead of by making the
    // state.
    QTest::newRow("month") << "month" << QDate(today.year(), today.month(), 1);
    QTest::newRow("year") << "year" << QDate(today.year(), 1, 1);
}

void OtherReportsTest::presetQueries()
{
    QFETCH(QString, key);
    QFETCH(QDate, from);
    // An empty object is enough here, as the test looks at the requests and not at the figures.
    serve(incomePath, "{}");
    serve(penaltyPath, "{}");
    IncomeReportState income;
    PenaltyReportState penalty;
    waitLoaded(income);
    waitLoaded(penalty);
    // With a preset there are two loads, and the first is waited for above, so the preset's
    // request is surely the later one.
    if (!key.isEmpty()) {
        income.quick(key);
        penalty.quick(key);
        waitLoaded(income);
        waitLoaded(penalty);
    }
    for (const QString &path : {incomePath, penaltyPath}) {
        // The last request is the preset's, or the one sent on creation when the key is empty. The
        // end of the period is today in each row.
        QCOMPARE(last(path).queryValue(QStringLiteral("from")), from.toString(Qt::ISODate));
        QCOMPARE(last(path).queryValue(QStringLiteral("to")), QDate::currentDate().toString(Qt::ISODate));
    }
    QCOMPARE(income.presets().size(), 4);
}

void OtherReportsTest::incomeFigures_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("cards");
    // The cards are the total, the count and the average: 100 / 3 is shown as 33.33.
    QTest::newRow("three receipts") << QByteArray(R"({"total":100,"count":3})")
                                    << QStringList {money(100.0), "3", money(33.33)};
    // The average divides by the cut count, 10 / 2 = 5, and not by 2.7. This row also has the
    // figures wrapped in "data" and the total given as text.
    QTest::newRow("a fraction of a count is cut")
        << QByteArray(R"({"data":{"total":"10","count":2.7}})") << QStringList {money(10.0), "2", money(5.0)};
    // A count of 0 must give an average of 0 instead of a division by zero.
    QTest::newRow("no count: no average")
        << QByteArray(R"({"total":100})") << QStringList {money(100.0), "0", money(0.0)};
    // The total may come as text but the count may not: "5" is read as 0, and so the average is 0
    // as well.
    QTest::newRow("a count as text is not read")
        << QByteArray(R"({"total":"12.5","count":"5"})") << QStringList {money(12.5), "0", money(0.0)};
    // The space and the comma make the total unreadable, so it becomes 0 as a whole and not 1 or
    // 1250. The count is still read, and the average is 0 / 1.
    QTest::newRow("malformed total") << QByteArray(R"({"total":"1 250,00","count":1})")
                                     << QStringList {money(0.0), "1", money(0.0)};
}

void OtherReportsTest::incomeFigures()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, cards);
    serve(incomePath, answer);
    IncomeReportState s;
    waitLoaded(s);
    // Malformed figures do not fail the load: the report is shown with zeros in their place.
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(values(s.cards()), cards);
}

// A month's share is its total divided by the largest total, never below 0.
void OtherReportsTest::monthlyShares_data()
{
    QTest::addColumn<QByteArray>("months");
    QTest::addColumn<QList<double>>("shares");
    QTest::newRow("absent") << QByteArray("null") << QList<double> {};
    QTest::newRow("one month fills its track") << QByteArray(R"([{"month":"2026-11","total":5}])") << QList<double> {1};
    // 40 / 80 = 0.5, with one total as text and the other as a number.
    QTest::newRow("half the largest") << QByteArray(R"([{"month":"a","total":"40"},{"month":"b","total":80}])")
                                      << QList<double> {0.5, 1};
    // The largest total is 0 here, so dividing by it has to be avoided. The month without a total
    // counts as 0.
    QTest::newRow("all zero") << QByteArray(R"([{"month":"a","total":0},{"month":"b"}])") << QList<double> {0, 0};
    // -10 / 10 would be -1, a bar of negative length; it is held at 0.
    QTest::newRow("a negative month draws nothing")
        << QByteArray(R"([{"month":"a","total":-10},{"month":"b","total":10}])") << QList<double> {0, 1};
}

void OtherReportsTest::monthlyShares()
{
    QFETCH(QByteArray, months);
    QFETCH(QList<double>, shares);
    serve(incomePath, "{\"by_month\":" + months + "}");
    IncomeReportState s;
    waitLoaded(s);
    // The fetched column hides the helper of the same name, hence the leading colons.
    QCOMPARE(::shares(s), shares);
}

void OtherReportsTest::incomeTable()
{
    // The count of 9 differs from the two lines on purpose, to tell apart what is read from the
    // answer and what is counted. The second line has no date, texts or readable amount.
    serve(incomePath, R"({"total":30,"count":9,"rows":[
        {"date":"2026-12-01","amount":"12.5","reference":"Saxlama","notes":"Nağd","user":"Leyla"},
        {"amount":"abc"}]})");
    IncomeReportState s;
    waitLoaded(s);
    const ReportLines *rows = s.rows();
    QCOMPARE(rows->count(), 2);
    QCOMPARE(cellOf(rows, 0, 1).text, money(12.5));
    // Absent texts show a dash, while the unreadable amount below shows as zero money.
    for (int column : {0, 2, 3, 4})
        QCOMPARE(cellOf(rows, 1, column).text, QStringLiteral("—"));
    QCOMPARE(cellOf(rows, 1, 1).text, money(0.0));
    // The count card shows `count`, the totals line the lines received.
    QCOMPARE(values(s.cards())[1], QStringLiteral("9"));
    QCOMPARE(textOf(s.totals(), 2), QStringLiteral("2 əməliyyat"));
    // The answer's own total, 30, and not the sum of the lines, which would be 12.5 + 0.
    QCOMPARE(textOf(s.totals(), 1), money(30.0));
}

void OtherReportsTest::penaltyTable()
{
    // The first line adds up: 10 + 5 - 2 - 1 = 12. The totals' closing is 0 although the lines' is
    // 12, so a closing summed from the lines would show.
    serve(penaltyPath, R"({"data":{"rows":[
        {"customer":"Aysel","number":"L-1","daily_rate":0.5,"overdue_days":12,"opening":"10","accrued":5,
         "collected":2,"written_off":1,"closing":12},
        {"overdue_days":0,"closing":0,"accrued":"x"}],
      "totals":{"opening":10,"accrued":5,"collected":2,"written_off":1,"closing":0}}})");
    PenaltyReportState s;
    waitLoaded(s);
    const ReportLines *rows = s.rows();
    QCOMPARE(cellOf(rows, 0, 2).text, QStringLiteral("0.5%"));
    QCOMPARE(cellOf(rows, 0, 3).text, QStringLiteral("12 gün"));
    // Days overdue above 0 are red; the second line, with 0 days, sets no colour of its own.
    QCOMPARE(cellOf(rows, 0, 3).color, QColor::fromRgba(Palette::errorRed));
    QCOMPARE(cellOf(rows, 0, 4).text, money(10.0));
    QCOMPARE(cellOf(rows, 0, 8).color, QColor::fromRgba(Palette::dangerRed));
    // The tint is checked by the presence of its key: a line with nothing left to pay leaves the
    // key out altogether.
    QVERIFY(rows->line(0).contains(QStringLiteral("tint")));
    // Absent name, number and rate; 0 days in the text colour; closing 0 green and untinted.
    QCOMPARE(cellOf(rows, 1, 0).text, QStringLiteral("—"));
    QCOMPARE(cellOf(rows, 1, 1).text, QString());
    QCOMPARE(cellOf(rows, 1, 2).text, QStringLiteral("0%"));
    QCOMPARE(cellOf(rows, 1, 3).text, QStringLiteral("0 gün"));
    QVERIFY(!cellOf(rows, 1, 3).color.isValid());
    // The accrued "x" is not a number and counts as 0.
    QCOMPARE(cellOf(rows, 1, 5).text, money(0.0));
    QCOMPARE(cellOf(rows, 1, 8).color, QColor::fromRgba(Palette::successGreen));
    QVERIFY(!rows->line(1).contains(QStringLiteral("tint")));
    // The totals line's closing is deep red whatever its value.
    QCOMPARE(s.totals()[8].color, QColor::fromRgba(Palette::dangerRed));
    // The five cards follow the totals in the order opening, accrued, collected, written off,
    // closing.
    QCOMPARE(values(s.cards()), (QStringList {money(10.0), money(5.0), money(2.0), money(1.0), money(0.0)}));
}

void OtherReportsTest::penaltyWithoutTotals_data()
{
    QTest::addColumn<QByteArray>("answer");
    // The line's closing is 5, yet the cards must show 0: missing totals are not made up from the
    // lines.
    QTest::newRow("rows, no totals") << QByteArray(R"({"rows":[{"customer":"A","closing":5}]})");
    QTest::newRow("totals of the wrong kind") << QByteArray(R"({"rows":[{"closing":5}],"totals":"x"})");
    // "Infinity" has to be refused like the other texts, or it would be shown as an amount.
    QTest::newRow("totals as text") << QByteArray(R"({"totals":{"opening":"a","accrued":"","closing":"Infinity"}})");
}

void OtherReportsTest::penaltyWithoutTotals()
{
    QFETCH(QByteArray, answer);
    serve(penaltyPath, answer);
    PenaltyReportState s;
    waitLoaded(s);
    // Five cards and the five amount columns, 4 to 8, show the same totals, so both must fall back
    // to zero money.
    QCOMPARE(values(s.cards()), QStringList(5, money(0.0)));
    for (int column : {4, 5, 6, 7, 8})
        QCOMPARE(textOf(s.totals(), column), money(0.0));
}

void OtherReportsTest::newerLoadWins()
{
    // The answer depends on the period asked for: today's comes at once with a total of 2, any
    // other is held back and has a total of 1. The figure on the card thus tells which load it
    // came from.
    fx.server.handle(QStringLiteral("GET"), incomePath, [](const RecordedRequest &req) {
        const bool today = req.queryValue(QStringLiteral("from")) == QDate::currentDate().toString(Qt::ISODate);
        const json::value body = Json::parse(today ? R"({"total":2})" : R"({"total":1})");
        return today ? Reply::json(200, body) : Reply::json(200, body).after(600);
    });
    // On the first of a month both loads ask for the same start, and the handler could not tell
    // them apart.
    if (QDate::currentDate().day() == 1)
        QSKIP("today and this month start on the same day");
    IncomeReportState s;
    // Called without waiting for the load begun on creation, so that the two overlap and the older
    // one has the slower answer.
    s.quick(QStringLiteral("today"));
    QTRY_COMPARE_WITH_TIMEOUT(s.loading(), false, 10000);
    QCOMPARE(values(s.cards()).first(), money(2.0));
}

void OtherReportsTest::failedLoadKeepsTheReport()
{
    serve(penaltyPath, R"({"rows":[{"customer":"A"}]})");
    PenaltyReportState s;
    waitLoaded(s);
    // The status is still 200; what makes this load fail is "data" holding an array where an
    // object is needed.
    serve(penaltyPath, R"({"data":[1]})");
    s.quick(QStringLiteral("year"));
    waitLoaded(s);
    // The report loaded before stays: still shown, with its one line, and the failure is told by
    // an error toast.
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(s.rows()->count(), 1);
    QVERIFY(ToastQueue::instance()->posted().last().error);
    // The period does move on to the preset that failed, so the dates shown are those asked for
    // last and not those of the kept report.
    QCOMPARE(s.fromText(), QDate(QDate::currentDate().year(), 1, 1).toString(Qt::ISODate));

    // With no earlier report to fall back on, a failed load ends in the empty phase. The toast
    // carries the server's message after "Exception: ".
    serve(incomePath, R"({"message":"Yoxdur"})", 500);
    IncomeReportState fresh;
    waitLoaded(fresh);
    QCOMPARE(fresh.phase(), LoadState::Empty);
    QCOMPARE(ToastQueue::instance()->posted().last().text, QStringLiteral("Exception: Yoxdur"));
}

void OtherReportsTest::screensMainPath()
{
    // Income gets lines and a month, late fees get no lines, so one test sees both a filled page
    // and an empty one.
    serve(incomePath, R"({"total":50,"count":2,"by_month":[{"month":"2026-12","total":50}],
                          "rows":[{"date":"2026-12-01","amount":25},{"date":"2026-12-02","amount":25}]})");
    serve(penaltyPath, R"({"rows":[]})");
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 1000; height: 900; Row { anchors.fill: parent; "
                                    "IncomeReportScreen { width: 500; height: 900 } "
                                    "PenaltyReportScreen { width: 500; height: 900 } } }"),
        1000, 900));
    // The states are made by the pages themselves and looked up by object name; the test holds no
    // state of its own.
    auto *income = qobject_cast<IncomeReportState *>(h.find(QStringLiteral("incomeState")));
    auto *penalty = qobject_cast<PenaltyReportState *>(h.find(QStringLiteral("penaltyState")));
    QVERIFY(income && penalty);
    waitLoaded(*income);
    waitLoaded(*penalty);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("incomeTable"))->isVisible());
    QVERIFY(Ui::item(h.window(), QStringLiteral("monthlyCard"))->isVisible());
    // The later lookups start from this page, as the income page stands in the same window and may
    // have items of the same names.
    QQuickItem *page = Ui::item(h.window(), QStringLiteral("PenaltyReportScreen"));
    QVERIFY(!Ui::item(page, QStringLiteral("penaltyTable"))->isVisible());
    QCOMPARE(Ui::text(Ui::item(page, QStringLiteral("emptyText"))), QStringLiteral("Bu dövrdə dəbbə pulu yoxdur"));
    Ui::click(Ui::item(page, QStringLiteral("preset_year")));
    // One request was sent on creation and the preset sends the second. Waiting for it before the
    // next click ties the third request to the refresh button.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), penaltyPath).size(), 2);
    Ui::click(Ui::item(page, QStringLiteral("refreshButton")));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), penaltyPath).size(), 3);
    waitLoaded(*penalty);
    // Last, so that warnings from making the pages and from the clicks are all caught.
    VERIFY_NO_QML_WARNINGS(h);
}

// The period's date button opens the date picker by Return; "OK" takes the
// day and the focus is back on the date button, which now shows that day.
void OtherReportsTest::datePickerGivesTheFocusBackToItsDate()
{
    serve(incomePath, R"({"total":0,"count":0,"by_month":[],"rows":[]})");
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(
        h.create(QStringLiteral("AppWindow { width: 900; height: 900; IncomeReportScreen { anchors.fill: parent } }"),
            900, 900));
    QVERIFY(w);
    auto *income = qobject_cast<IncomeReportState *>(h.find(QStringLiteral("incomeState")));
    QVERIFY(income);
    waitLoaded(*income);
    QQuickItem *from = nullptr;
    // The item is looked up anew at each try, since it may not exist or be visible yet; the
    // assignment keeps the one found.
    QTRY_VERIFY((from = Ui::item(w, QStringLiteral("fromDateButton"))) && from->isVisible());
    const QString before = Ui::text(from);
    // A focus given with the Tab reason counts as keyboard focus, which the visualFocus check at
    // the end relies on.
    from->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Return);
    QObject *picker = h.find(QStringLiteral("datePicker"));
    QTRY_VERIFY(picker && picker->property("opened").toBool());
    // Another day than the one shown, then "OK".
    QObject *dates = picker->property("dates").value<QObject *>();
    QVERIFY(dates);
    const QDate shown = QDate::fromString(dates->property("selectedDate").toString(), Qt::ISODate);
    QVERIFY(shown.isValid());
    // One day back, or one day on from the first of a month, so the picked day stays in the month
    // shown: the 12th gives the 11th, the 1st gives the 2nd.
    QMetaObject::invokeMethod(
        dates, "pick", Q_ARG(QString, shown.addDays(shown.day() > 1 ? -1 : 1).toString(Qt::ISODate)));
    QQuickItem *ok = Ui::item(w, QStringLiteral("datePickerConfirm"));
    QVERIFY(ok);
    ok->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Return);
    // Waits until the picker is gone and not just closing, as the focus may come back at the end
    // of that.
    QTRY_VERIFY(!picker->property("visible").toBool());
    // Asks the window who has the focus instead of using the earlier pointer, so the check holds
    // even if the button was made again.
    QTRY_VERIFY(w->activeFocusItem() && w->activeFocusItem()->objectName() == QLatin1String("fromDateButton"));
    QTRY_VERIFY(Ui::text(w->activeFocusItem()) != before);
    QVERIFY(w->activeFocusItem()->isVisible());
    QVERIFY(w->activeFocusItem()->property("visualFocus").toBool());
    VERIFY_NO_QML_WARNINGS(h);
}

// The narrower window makes the texts wrap more, so the heights of the lines differ more from each
// other.
void OtherReportsTest::longPenaltyTableInPlace_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1200;
    QTest::newRow("narrow") << 520;
}

// 2,000 late-fee lines whose names and numbers wrap to one, two or three
// lines: a screenful is made; every made line is exactly as high as its cells'
// layout; the last line lies right above the totals; and scrolling up from the
// foot, each step's first visible line stays where it is while the lines above
// are made.
void OtherReportsTest::longPenaltyTableInPlace()
{
    QFETCH(int, width);
    json::array rows;
    for (int i = 0; i < 2000; ++i) {
        std::string name = "Müştəri " + std::to_string(i);
        for (int k = 0; k < i % 4; ++k)
            name += " Əliyeva-Qasımzadə";
        rows.push_back(json::object {{"customer", name},
            {"number", i % 5 == 0 ? "L-2026/000" + std::to_string(i) + "/ŞÖBƏ-MƏRKƏZ" : "L-" + std::to_string(i)},
            {"daily_rate", 0.5}, {"overdue_days", i % 30}, {"opening", i}, {"accrued", i % 3}, {"collected", 1},
            {"written_off", 0}, {"closing", 2}});
    }
    fx.server.reply(QStringLiteral("GET"), penaltyPath, Reply::json(200, json::object {{"rows", rows}}));
    QmlHarness h;
    QVERIFY2(h.create(
        QStringLiteral("AppWindow { width: %1; height: 800; PenaltyReportScreen { anchors.fill: parent } }").arg(width),
        width, 800), qPrintable(h.warnings().join(QLatin1Char('\n'))));
    QQuickItem *page = Ui::item(h.window(), QStringLiteral("penaltyList"));
    const QString prefix = QStringLiteral("tableRow_");
    QTRY_VERIFY(Ui::item(page, QStringLiteral("tableRow_0")));
    // Gives an empty text when all is in place, otherwise the first line found wrong with its
    // measures, so a failed comparison says what was off. Half a pixel is allowed for rounding.
    const auto inPlace = [&] {
        // Every made line as high as its cells make it, and right below the
        // line before it where that one is made.
        for (QQuickItem *r : MadeRows::all(page, prefix)) {
            if (qAbs(r->height() - r->implicitHeight()) >= 0.5)
                return QStringLiteral("%1: %2 high, its cells %3").arg(r->objectName()).arg(r->height()).arg(r->implicitHeight());
            const int n = r->objectName().mid(prefix.size()).toInt();
            if (QQuickItem *before = Ui::item(page, prefix + QString::number(n - 1))) {
                const qreal gap = MadeRows::yIn(page, r) - MadeRows::yIn(page, before) - before->height();
                if (qAbs(gap) >= 0.5)
                    return QStringLiteral("%1: %2 below the line before").arg(r->objectName()).arg(gap);
            }
        }
        return QString();
    };
    QTRY_COMPARE(inPlace(), QString());
    int made = MadeRows::count(page, prefix);
    // Of 2,000 lines a few dozen may exist at once. The upper limit catches a table that makes
    // them all, the lower one a table that makes hardly any.
    QVERIFY2(made >= 5 && made <= 80, qPrintable(QString::number(made)));
    // Measured before the scrolling starts and checked at the end, to show that the table did hold
    // wrapped lines.
    int tallest = 0;
    for (QQuickItem *r : MadeRows::all(page, prefix))
        tallest = std::max(tallest, qRound(r->height()));

    // At the foot: the last line, right above the totals (a divider between).
    qreal foot = 0;
    // The content's height can change as lines near the foot are made, so the foot is worked out
    // again at each try. It always returns true, to fit into the condition being retried.
    const auto toFoot = [page, &foot] {
        foot = page->property("contentHeight").toReal() - page->height();
        page->setProperty("contentY", foot);
        return true;
    };
    QTRY_VERIFY(toFoot() && Ui::item(page, QStringLiteral("tableRow_1999")));
    QQuickItem *last = Ui::item(page, QStringLiteral("tableRow_1999"));
    QQuickItem *totals = Ui::item(page, QStringLiteral("totalsLine"));
    QTRY_COMPARE(MadeRows::yIn(page, totals), MadeRows::yIn(page, last) + last->height() + 1);
    // The first line must have been let go by now, not just scrolled out of view.
    QVERIFY(!Ui::item(page, QStringLiteral("tableRow_0")));
    // Making the last lines must not have moved the page from where it was put.
    QCOMPARE(page->property("contentY").toReal(), foot);

    // Up in steps of a third of a screen over some 250 lines: whatever is
    // made above, the first visible line keeps its place and the page its
    // position.
    for (qreal y = foot; y > std::max<qreal>(0, foot - 12000); y -= 270) {
        page->setProperty("contentY", y);
        QCoreApplication::processEvents();
        // Noted before the new lines above are laid out, to have a place to compare with
        // afterwards.
        QQuickItem *first = MadeRows::firstVisible(page, prefix);
        QVERIFY2(first, qPrintable(QString::number(y)));
        // The name is kept and not just the pointer, as the line is looked up again after the
        // frames.
        const QString name = first->objectName();
        const qreal at = MadeRows::yIn(page, first);
        // Two frames drawn: what the move makes above is made and laid out.
        QVERIFY(Waits::nextFrame(page->window()));
        QVERIFY(Waits::nextFrame(page->window()));
        QCOMPARE(page->property("contentY").toReal(), y);
        QQuickItem *still = Ui::item(page, name);
        QVERIFY2(still, qPrintable(name));
        // Any error in the height assumed for the lines above would show here as a jump of this
        // line.
        QCOMPARE(MadeRows::yIn(page, still), at);
        made = MadeRows::count(page, prefix);
        QVERIFY2(made <= 80, qPrintable(QStringLiteral("%1 at %2").arg(made).arg(y)));
        // No retry here, unlike at the top: after two frames the lines must already be in place.
        QCOMPARE(inPlace(), QString());
    }
    QVERIFY(tallest > 40); // lines of more than one line of text were among them
    VERIFY_NO_QML_WARNINGS(h);
}

// The widths are those of the window, which the page fills.
void OtherReportsTest::penaltyTitlesShowWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("beside the side panel of a 1024 window") << 904;
    QTest::newRow("1280 window") << 1160;
    QTest::newRow("narrow") << 520;
    // The report page beside the navigation and the hub's list of reports.
    QTest::newRow("report page of a 1024 window") << 669;
    QTest::newRow("report page of a 1280 window") << 925;
}

// Each column's title shows whole, the narrowest ("Günlük %") included: on
// more lines where its column is narrow, never cut, never broken inside a
// word, and every title at the same size.
void OtherReportsTest::penaltyTitlesShowWhole()
{
    QFETCH(int, width);
    serve(penaltyPath, R"({"rows":[{"customer":"Aysel","number":"L-1","daily_rate":0.5,"overdue_days":3}]})");
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("AppWindow { width: %1; height: 800; PenaltyReportScreen { anchors.fill: parent } }").arg(width),
        width, 800));
    QQuickItem *head = nullptr;
    QTRY_VERIFY((head = Ui::item(h.window(), QStringLiteral("headLine"))) && head->isVisible());
    QStringList titles;
    // Once the table is laid out: every title within its cell.
    const auto whole = [&]() -> QString {
        // The check is retried, so the list starts empty each time; otherwise the titles of
        // several tries would add up and the count below would be wrong.
        titles.clear();
        for (QQuickItem *cell : head->childItems()) {
            for (QQuickItem *label : cell->childItems()) {
                // A cell may have other children than its text.
                if (!label->inherits("QQuickText"))
                    continue;
                titles << Ui::text(label);
                // A title fails when it is cut, wider than its own item or taller than the head
                // line.
                if (label->property("truncated").toBool() || label->property("contentWidth").toReal() > label->width() + 0.5
                    || label->property("contentHeight").toReal() > head->height() + 0.5)
                    return QStringLiteral("%1: %2×%3 in %4×%5").arg(Ui::text(label))
                        .arg(label->property("contentWidth").toReal()).arg(label->property("contentHeight").toReal())
                        .arg(label->width()).arg(head->height());
                // The font info tells the size really used for drawing, which catches a title that
                // was shrunk to fit.
                const int size = label->property("fontInfo").value<QJSValue>().property(QStringLiteral("pixelSize")).toInt();
                const int words = int(Ui::text(label).split(QLatin1Char(' ')).size());
                // A title can take at most one line per word: "Günlük %" has two parts, so a third
                // line would mean a word was broken.
                if (size != 11 || label->property("lineCount").toInt() > words)
                    return QStringLiteral("%1: %2 px on %3 lines in %4").arg(Ui::text(label)).arg(size)
                        .arg(label->property("lineCount").toInt()).arg(label->width());
            }
        }
        return {};
    };
    QTRY_COMPARE(whole(), QString());
    // The texts found must be the nine column titles, or a head line without texts would pass the
    // check above.
    QCOMPARE(titles.size(), 9);
    QVERIFY(titles.contains(QStringLiteral("Günlük %")));
    VERIFY_NO_QML_WARNINGS(h);
}

// The rows of a region of an image that hold ink: pixels far from the
// region's first one (its ground). Gives the middle of the inked rows, or -1.
static qreal inkMiddle(const QImage &shot, const QRect &region)
{
    // The region's first pixel must lie inside the image and be free of ink, as all the others are
    // measured against it.
    const QRgb ground = shot.pixel(region.topLeft());
    int top = -1;
    int bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            // The differences of the three channels are added up. On white, a grey of 215 gives 3
            // × 40 = 120 and does not count yet, so faint edges of letters are left out.
            if (qAbs(qRed(p) - qRed(ground)) + qAbs(qGreen(p) - qGreen(ground)) + qAbs(qBlue(p) - qBlue(ground)) > 120) {
                if (top < 0)
                    top = y;
                bottom = y;
                // One inked pixel is enough for a row. The first such row stays the top and the
                // latest becomes the bottom.
                break;
            }
        }
    }
    // Ink in rows 4 to 9 gives 6.5; dividing by 2.0 keeps the half.
    return top < 0 ? -1 : (top + bottom) / 2.0;
}

// A title shrunk to keep its words whole ("Günlük %") is drawn on the same
// middle as the titles beside it, not at the top of its line.
void OtherReportsTest::penaltyTitlesShareTheirMiddle()
{
    serve(penaltyPath, R"({"rows":[{"customer":"Aysel","number":"L-1","daily_rate":0.5,"overdue_days":3}]})");
    QmlHarness h;
    // As wide as the report pages leave it in a 1280 window.
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 900; height: 800; PenaltyReportScreen { anchors.fill: parent } }"),
        900, 800));
    QQuickItem *head = nullptr;
    QTRY_VERIFY((head = Ui::item(h.window(), QStringLiteral("headLine"))) && head->isVisible() && head->height() > 0);
    QQuickItem *shrunk = nullptr;
    QQuickItem *beside = nullptr;
    // Looks through the head line again at each try and is content once both titles exist and have
    // a width.
    const auto find = [&] {
        for (QQuickItem *cell : head->childItems()) {
            for (QQuickItem *label : cell->childItems()) {
                if (!label->inherits("QQuickText"))
                    continue;
                if (Ui::text(label) == QStringLiteral("Günlük %"))
                    shrunk = label;
                else if (Ui::text(label) == QStringLiteral("Gecikmə"))
                    beside = label;
            }
        }
        return shrunk && beside && shrunk->width() > 0 && beside->width() > 0;
    };
    QTRY_VERIFY(find());
    const auto middles = [&] {
        // Each call takes a new picture, so a retry sees what has been drawn since.
        const QImage shot = h.window()->grabWindow();
        // The label's rectangle in window coordinates, rounded outwards and clipped to the
        // picture. It is used as image pixels directly, which needs a device pixel ratio of 1.
        const auto region = [&](QQuickItem *label) {
            return label->mapRectToScene(QRectF(0, 0, label->width(), label->height())).toAlignedRect()
                .intersected(shot.rect());
        };
        return qMakePair(inkMiddle(shot, region(shrunk)), inkMiddle(shot, region(beside)));
    };
    // A title not drawn yet gives -1, so this waits until both show ink.
    QTRY_VERIFY(middles().first > 0 && middles().second > 0);
    const auto m = middles();
    QVERIFY2(qAbs(m.first - m.second) <= 1.0,
        qPrintable(QStringLiteral("\"Günlük %\" is drawn around y %1, \"Gecikmə\" around y %2").arg(m.first).arg(m.second)));
    VERIFY_NO_QML_WARNINGS(h);
}

// "across" tells whether the table is expected to scroll sideways at that width.
void OtherReportsTest::penaltyFiguresStayWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("across");
    QTest::newRow("too narrow for its columns") << 520 << true;
    QTest::newRow("narrower still") << 400 << true;
    QTest::newRow("a 700 window") << 700 << false;
    QTest::newRow("report page of a 1024 window") << 669 << false;
    QTest::newRow("report page of a 1280 window") << 925 << false;
}

// No title, contract number, amount or word of a late-fee table breaks
// inside ("Günlük %" stays on one line, "L-20260108" too): a cell's text
// wraps only between the parts it keeps whole, and where the columns need
// more than the width the table scrolls sideways instead.
void OtherReportsTest::penaltyFiguresStayWhole()
{
    QFETCH(int, width);
    QFETCH(bool, across);
    // Long names, a long number and an amount above ten thousand press on the column widths. The
    // totals are the sums of the two lines, such as 53.8 + 1074.67 = 1128.47 accrued.
    serve(penaltyPath, R"({"rows":[
      {"customer":"Rüstəmov Fərid Samir oğlu","number":"L-20260108","daily_rate":0.5,"overdue_days":8,
       "opening":0,"accrued":53.8,"collected":0,"written_off":0,"closing":53.8},
      {"customer":"Hüseynova Fidan Natiq qızı","number":"L-20260163","daily_rate":0.5,"overdue_days":50,
       "opening":68.44,"accrued":1074.67,"collected":12345.5,"written_off":0,"closing":143.11}],
      "totals":{"opening":68.44,"accrued":1128.47,"collected":12345.5,"written_off":0,"closing":196.91}})");
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("AppWindow { width: %1; height: 800; PenaltyReportScreen { anchors.fill: parent } }").arg(width),
        width, 800));
    QQuickItem *table = nullptr;
    QTRY_VERIFY((table = Ui::item(h.window(), QStringLiteral("penaltyTable"))) && table->isVisible());
    QTRY_VERIFY(Ui::item(table, QStringLiteral("tableRow_1")));
    QQuickItem *sideways = Ui::item(table, QStringLiteral("tableAcross"));
    QVERIFY(sideways);
    // Sideways movement is on just where the columns need more than the width. It is retried, as
    // the widths settle with the layout.
    QTRY_COMPARE(sideways->property("interactive").toBool(), across);
    // Every cell once laid out: on no more lines than the parts it keeps whole.
    const auto broken = [&]() -> QString {
        int cells = 0;
        // Goes through an item and all below it and stops at the first fault. A std::function is
        // used because the lambda has to call itself; hidden and empty texts are neither checked
        // nor counted.
        const std::function<QString(QQuickItem *)> walk = [&](QQuickItem *item) -> QString {
            if (item->inherits("QQuickText") && item->isVisible() && !Ui::text(item).isEmpty()) {
                ++cells;
                const QString text = Ui::text(item);
                const int lines = item->property("lineCount").toInt();
                // A text that is one whole part may take one line only, a text of three parts up
                // to three.
                if (lines > ReportColumns::wholeParts(text).size() || item->property("truncated").toBool())
                    return QStringLiteral("\"%1\" on %2 lines, %3 wide").arg(text).arg(lines).arg(item->width());
            }
            for (QQuickItem *child : item->childItems())
                if (const QString fault = walk(child); !fault.isEmpty())
                    return fault;
            return {};
        };
        const QString fault = walk(table);
        // 9 titles, 2 lines of 9 cells, the totals' 6.
        return fault.isEmpty() && cells < 9 + 18 + 6 ? QStringLiteral("%1 cells").arg(cells) : fault;
    };
    QTRY_COMPARE(broken(), QString());
    // Seen whole by scrolling: the last column's right edge within the content.
    if (across) {
        // The farthest position to the right is the content's width less the visible width.
        sideways->setProperty("contentX", sideways->property("contentWidth").toReal() - sideways->width());
        QQuickItem *last = Ui::item(table, QStringLiteral("tableRow_1"));
        QVERIFY(last->width() <= sideways->property("contentWidth").toReal() + 0.5);
    }
    VERIFY_NO_QML_WARNINGS(h);
}

// The class with Q_OBJECT stands in this .cpp file, so its generated moc code has to be included
// here at the end, after the class is complete.
VARNEL_TEST_MAIN(OtherReportsTest)
#include "tst_other_reports.moc"
