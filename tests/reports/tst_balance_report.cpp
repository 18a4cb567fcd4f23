// The balance report: figures read leniently from a table of answers, the
// report with or without `data`, sections without rows, the banner by the
// balance's sign, the open sections kept over a failed reload, the empty
// state and its retry, the page against the fake server, and a section of
// thousands of credits whose lines are made only near the view.
#include <QQuickItem>
#include <QtTest>

#include "api_fixture.h"
#include "qml_harness.h"
#include "balance_state.h"
#include "made_rows.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"
#include "waits.h"

namespace {

// Checks BalanceState against a fake server, then the BalanceScreen built on it. Making the state
// starts its first load, so the answer is set beforehand, and results are read once the phase has
// left Loading. The state turns one answer into four cards, a balance with its banner, and three
// sections in a fixed order: deposits, credits, debts. Each section has its own model of lines,
// which the screen shows only while that section is open. The last test measures how many lines
// exist as items and where they lie.
const QString path = QStringLiteral("/api/v1/balance");

// Mixes the forms a figure can take: the credits' total is a text, the cash balance is unreadable,
// and the second credit has neither customer nor number. The debts have a total but no rows.
const char *fullReport = R"({"data":{
  "date":"16.12.2026","balance":1250.5,
  "deposits":{"grand_total":5100,"total_balance":5000,"total_interest":100,
              "rows":[{"customer":"Aysel","balance":5000,"interest":100,"total":5100}]},
  "credits":{"grand_total":"12.50","total_principal":10,"total_interest":2.5,
             "rows":[{"customer":"Orxan","number":"L-1","principal":10,"interest":2.5,"total":12.5},
                     {"principal":1,"interest":0,"total":1}]},
  "debts":{"grand_total":300,"rows":[]},
  "cash":{"balance":"abc"}}})";

const ReportLines *linesOf(const BalanceSectionValue &section) { return section.lines; }

// A column past the end gives a default cell, so its text reads as empty.
QString cell(const BalanceSectionValue &section, int row, int column)
{
    return linesOf(section)->cells(row).value(column).text;
}

// The order is deposits, credits, debts, cash, the one in which the figures' table lists its
// expected values.
QStringList cardValues(const BalanceState &s)
{
    QStringList out;
    for (const ReportCard &c : s.cards())
        out << c.value;
    return out;
}

// Ends at Empty as well as at Shown, so a test that needs one of them compares the phase itself.
void waitLoaded(const BalanceState &s) { QTRY_VERIFY(s.phase() != LoadState::Loading); }

// The labels of a table line's cells, in order.
QList<QQuickItem *> cellLabels(QQuickItem *line)
{
    // Looks exactly two levels down, from line to cell to label. The label's class is matched by
    // name, since QQuickText is not part of Qt's public headers.
    QList<QQuickItem *> out;
    for (QQuickItem *cell : line->childItems())
        for (QQuickItem *label : cell->childItems())
            if (label->inherits("QQuickText"))
                out << label;
    return out;
}

} // namespace

class BalanceReportTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    void serve(int status, const QByteArray &answer)
    {
        fx.server.reply(QStringLiteral("GET"), path, status, Json::parse(answer));
    }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }

    void figures_data();
    void figures();
    void sectionsAndRows();
    void bannerBySign_data();
    void bannerBySign();
    void failedReloadKeepsFiguresAndOpenSections();
    void firstLoadFailingThenRetry();
    void newerLoadWins();
    void screenMainPath();
    void longSectionMakesAScreenful();
};

void BalanceReportTest::figures_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QString>("balance");
    // The report stands at the top of the answer here, without the `data` around it that the next
    // row has.
    QTest::newRow("numbers, bare report")
        << QByteArray(R"({"balance":-3,"deposits":{"grand_total":1},"credits":{"grand_total":2},
                          "debts":{"grand_total":3},"cash":{"balance":4}})")
        << QStringList {money(1.0), money(2.0), money(3.0), money(4.0)} << money(-3.0);
    // Blanks, signs and exponents are accepted: " -1e2 " is -100, ".5" is 0.5 and "+7" is 7. The
    // absent balance reads as 0.
    QTest::newRow("texts read from their literal")
        << QByteArray(R"({"data":{"deposits":{"grand_total":"12.50"},"credits":{"grand_total":" -1e2 "},
                          "debts":{"grand_total":".5"},"cash":{"balance":"+7"}}})")
        << QStringList {money(12.5), money(-100.0), money(0.5), money(7.0)} << money(0.0);
    // The top balance takes numbers only, so "99" gives 0 although totals and cash are read from
    // texts. A decimal comma, "NaN" and true are no figures either.
    QTest::newRow("unreadable, non-finite and absent figures are 0")
        << QByteArray(R"({"balance":"99","deposits":{"grand_total":"12,50"},"credits":{"grand_total":"NaN"},
                          "debts":{"grand_total":true},"cash":{}})")
        << QStringList {money(0.0), money(0.0), money(0.0), money(0.0)} << money(0.0);
    // A section that is a list, a text, null or a number counts as absent, and the load still ends
    // as Shown.
    QTest::newRow("sections of the wrong kind")
        << QByteArray(R"({"deposits":[1],"credits":"x","debts":null,"cash":5,"balance":[1]})")
        << QStringList {money(0.0), money(0.0), money(0.0), money(0.0)} << money(0.0);
}

void BalanceReportTest::figures()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, cards);
    QFETCH(QString, balance);
    serve(200, answer);
    BalanceState s;
    waitLoaded(s);
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(cardValues(s), cards);
    QCOMPARE(s.balance(), balance);
    // The report is asked for without any parameters.
    QVERIFY(fx.server.requests(QStringLiteral("GET"), path).last().query.isEmpty());
}

void BalanceReportTest::sectionsAndRows()
{
    serve(200, fullReport);
    BalanceState s;
    waitLoaded(s);
    QCOMPARE(s.date(), QStringLiteral("16.12.2026"));
    QCOMPARE(s.sections().size(), 3);
    const BalanceSectionValue deposits = s.sections()[0], credits = s.sections()[1], debts = s.sections()[2];
    QCOMPARE(deposits.chips.size(), 2);
    QCOMPARE(debts.chips.size(), 0);
    QCOMPARE(credits.total, money(12.5));
    QCOMPARE(cell(deposits, 0, 1), money(5000.0));
    // A credit without number or customer: an empty "№" and "—".
    QCOMPARE(cell(credits, 1, 0), QStringLiteral("—"));
    QCOMPARE(cell(credits, 1, 1), QString());
    QCOMPARE(cell(credits, 0, 1), QStringLiteral("L-1"));
    // The totals line carries the server's figure and is not a sum of the rows: their totals are
    // 12.5 + 1 = 13.5, while the last of the five cells shows 12.5.
    const QList<ReportCellValue> creditTotals = credits.totals;
    QCOMPARE(creditTotals[0].text, QStringLiteral("CƏMİ"));
    QCOMPARE(creditTotals[4].text, money(12.5));
    // Every totals line is bold from end to end, its empty cells too.
    for (const BalanceSectionValue &section : {deposits, credits})
        for (const ReportCellValue &total : section.totals)
            QVERIFY2(total.bold, qPrintable(section.title + QLatin1Char('/') + total.text));
    // Each section names lines of its own.
    QVERIFY(linesOf(deposits) && linesOf(credits) && linesOf(debts));
    // With a shared model, opening one section would show the rows of another.
    QVERIFY(linesOf(deposits) != linesOf(credits) && linesOf(credits) != linesOf(debts));
    // No rows: the section's own text and no totals line.
    QCOMPARE(linesOf(debts)->count(), 0);
    QVERIFY(debts.totals.isEmpty());
    QCOMPARE(debts.emptyText, QStringLiteral("Borc yoxdur"));
    // The fixture's cash balance is "abc", which reads as 0 without failing the load.
    QCOMPARE(s.cash(), money(0.0));
}

// Zero and an absent balance take the ordinary banner. One hundredth below zero is already a loss,
// so the sign is taken before any rounding to whole units.
void BalanceReportTest::bannerBySign_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("negative");
    QTest::newRow("zero") << QByteArray(R"({"balance":0})") << false;
    QTest::newRow("absent") << QByteArray(R"({})") << false;
    QTest::newRow("a cent below") << QByteArray(R"({"balance":-0.01})") << true;
}

void BalanceReportTest::bannerBySign()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, negative);
    serve(200, answer);
    BalanceState s;
    waitLoaded(s);
    QCOMPARE(s.negative(), negative);
    QCOMPARE(s.bannerFrom(), QColor::fromRgba(negative ? Palette::balanceLossFrom : Palette::balanceBannerFrom));
}

void BalanceReportTest::failedReloadKeepsFiguresAndOpenSections()
{
    serve(200, fullReport);
    BalanceState s;
    waitLoaded(s);
    s.toggle(0);
    s.toggle(2);
    // Toggled twice, so section 2 is closed again and only section 0 stays open.
    s.toggle(2);
    QCOMPARE(s.open(), (QList<bool> {true, false, false}));
    serve(500, R"({"message":"Balans alınmadı"})");
    s.reload();
    waitLoaded(s);
    // A failed reload does not lead to Empty while a report is held: the old figures stay and the
    // error goes to a toast.
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(cardValues(s).first(), money(5100.0));
    QCOMPARE(s.open(), (QList<bool> {true, false, false}));
    QVERIFY(ToastQueue::instance()->posted().last().error);
    QCOMPARE(ToastQueue::instance()->posted().last().text, QStringLiteral("Exception: Balans alınmadı"));
}

void BalanceReportTest::firstLoadFailingThenRetry()
{
    // Valid JSON with status 200, but a list and not a report, so nothing can be shown and
    // hasReport() stays false.
    serve(200, "[1]");
    BalanceState s;
    waitLoaded(s);
    QCOMPARE(s.phase(), LoadState::Empty);
    QVERIFY(!s.hasReport());
    serve(200, fullReport);
    // The same state recovers: a retry after Empty needs no new object.
    s.reload();
    waitLoaded(s);
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(s.balance(), money(1250.5));
}

void BalanceReportTest::newerLoadWins()
{
    int calls = 0;
    // Shared between the test, which opens it, and the reply, which waits on it.
    const auto late = std::make_shared<ReplyGate>(); // the first answer comes after the second
    fx.server.handle(QStringLiteral("GET"), path, [&calls, late](const RecordedRequest &) {
        ++calls;
        const json::value body = Json::parse(calls == 1 ? R"({"balance":1})" : R"({"balance":2})");
        return calls == 1 ? Reply::json(200, body).heldBy(late) : Reply::json(200, body);
    });
    BalanceState s;
    // The reload must not start before the first request has arrived, or the handler could number
    // the two the other way round and hold back the wrong answer.
    QTRY_COMPARE(calls, 1); // the first load's request is the first the server has
    s.reload();
    // The first answer is still held here, so the end of loading can only come from the second.
    QTRY_COMPARE_WITH_TIMEOUT(s.loading(), false, 10000);
    QCOMPARE(calls, 2);
    QCOMPARE(s.balance(), money(2.0));
    late->open(); // the older answer, if it is still awaited, is dropped
    QVERIFY(Waits::quiet(fx.server));
    // Checked again after the gate has opened: the late balance of 1 must not replace the 2.
    QCOMPARE(s.balance(), money(2.0));
}

void BalanceReportTest::screenMainPath()
{
    serve(200, fullReport);
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("AppWindow { width: 900; height: 900; BalanceScreen { anchors.fill: parent } }"), 900, 900));
    auto *s = qobject_cast<BalanceState *>(h.find(QStringLiteral("balanceState")));
    QVERIFY(s);
    waitLoaded(*s);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("balanceList"))->isVisible());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("balanceValue"))), money(1250.5));
    QQuickItem *deposits = Ui::item(h.window(), QStringLiteral("section_0"));
    // A closed section shows its chips and hides its table; a click on the header swaps the two.
    QVERIFY(Ui::item(deposits, QStringLiteral("sectionChips"))->isVisible());
    QVERIFY(!Ui::item(deposits, QStringLiteral("sectionTable"))->isVisible());
    Ui::click(Ui::item(deposits, QStringLiteral("sectionHeader")));
    QTRY_VERIFY(Ui::item(deposits, QStringLiteral("sectionTable"))->isVisible());
    QVERIFY(!Ui::item(deposits, QStringLiteral("sectionChips"))->isVisible());
    // The titles' line names the columns; the totals line is bold throughout.
    QStringList titles;
    for (QQuickItem *label : cellLabels(Ui::item(deposits, QStringLiteral("sectionHead"))))
        titles << Ui::text(label);
    QCOMPARE(titles, (QStringList {"Müştəri", "Balans", "Faiz", "Cəmi"}));
    // The totals line is the first child of its holder. It must have one label for each of the
    // four titles, empty ones included, or the check of the weight would miss a cell.
    const QList<QQuickItem *> totals = cellLabels(Ui::item(deposits, QStringLiteral("sectionTotals"))->childItems().value(0));
    QCOMPARE(totals.size(), 4);
    QCOMPARE(Ui::text(totals[0]), QStringLiteral("CƏMİ"));
    for (QQuickItem *label : totals)
        QCOMPARE(label->property("font").value<QFont>().weight(), QFont::ExtraBold);
    QQuickItem *debts = Ui::item(h.window(), QStringLiteral("section_2"));
    Ui::click(Ui::item(debts, QStringLiteral("sectionHeader")));
    // The debts have no rows, so the open section shows its text for an empty list.
    QTRY_VERIFY(Ui::item(debts, QStringLiteral("sectionEmpty"))->isVisible());
    // By the keyboard: a header is a Tab stop that Space and Return close and open.
    QQuickItem *header = Ui::item(deposits, QStringLiteral("sectionHeaderButton"));
    QVERIFY(header && header->activeFocusOnTab());
    // Keys go to the item with focus, so the header has to take it before Space and Return are
    // sent.
    header->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(h.window(), Qt::Key_Space);
    QTRY_VERIFY(!Ui::item(deposits, QStringLiteral("sectionTable"))->isVisible());
    Ui::key(h.window(), Qt::Key_Return);
    QTRY_VERIFY(Ui::item(deposits, QStringLiteral("sectionTable"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

// Every active credit in its section: none made while closed; open, a
// screenful; the last reachable, right above the totals, with its own cells.
void BalanceReportTest::longSectionMakesAScreenful()
{
    json::array credits;
    // The number in each row is its own index, so the last line can be told by "L-3999".
    for (int i = 0; i < 4000; ++i)
        credits.push_back(json::object {{"customer", "Müştəri " + std::to_string(i)},
            {"number", "L-" + std::to_string(i)}, {"principal", 100 + i}, {"interest", 1}, {"total", 101 + i}});
    fx.server.reply(QStringLiteral("GET"), path,
        Reply::json(200, json::object {{"data", json::object {{"balance", 1}, {"credits", json::object {{"rows", credits}}}}}}));
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("AppWindow { width: 900; height: 800; BalanceScreen { anchors.fill: parent } }"), 900, 800));
    auto *s = qobject_cast<BalanceState *>(h.find(QStringLiteral("balanceState")));
    waitLoaded(*s);
    QQuickItem *page = Ui::item(h.window(), QStringLiteral("balanceList"));
    QQuickItem *section = Ui::item(h.window(), QStringLiteral("section_1"));
    const QString prefix = QStringLiteral("sectionLine_");
    QTRY_VERIFY(section->isVisible());
    // A closed section makes no line at all, even with its 4000 rows loaded.
    QCOMPARE(MadeRows::count(section, prefix), 0);
    Ui::click(Ui::item(section, QStringLiteral("sectionHeader")));
    QTRY_VERIFY(Ui::item(section, QStringLiteral("sectionLine_0")));
    int made = MadeRows::count(section, prefix);
    // The lower bound shows that the view is filled, the upper one that lines far outside it are
    // not made.
    QVERIFY2(made >= 5 && made <= 60, qPrintable(QString::number(made)));
    QQuickItem *first = Ui::item(section, QStringLiteral("sectionLine_0"));
    QQuickItem *totals = Ui::item(section, QStringLiteral("sectionTotals"));
    // Lines not made still take up their height, so the totals lie 4000 line heights and one unit
    // below the first line. Without that space the page could not scroll to the end.
    QTRY_COMPARE(totals->mapToItem(first, QPointF()).y(), 4000 * first->height() + 1);

    // Puts the totals halfway down the view, which brings the last lines into its upper half.
    page->setProperty("contentY", MadeRows::yIn(page, totals) - page->height() / 2);
    QTRY_VERIFY(Ui::item(section, QStringLiteral("sectionLine_3999")));
    QQuickItem *last = Ui::item(section, QStringLiteral("sectionLine_3999"));
    // The lines at the start are given up after the jump, so the number made stays within the same
    // bounds.
    QVERIFY(!Ui::item(section, QStringLiteral("sectionLine_0")));
    made = MadeRows::count(section, prefix);
    QVERIFY2(made >= 5 && made <= 60, qPrintable(QString::number(made)));
    // The last line ends one unit above the totals, the same unit as in the sum above, so lines
    // made late land where their space was kept.
    QCOMPARE(MadeRows::yIn(page, totals), MadeRows::yIn(page, last) + last->height() + 1);
    const QList<ReportCellValue> cells
        = last->property("modelData").toMap().value(QStringLiteral("cells")).value<QList<ReportCellValue>>();
    QCOMPARE(cells.value(1).text, QStringLiteral("L-3999"));
    // Closed again: its lines go.
    page->setProperty("contentY", 0);
    // The page has just been scrolled back to the top, because the header must be in view to take
    // the click.
    Ui::click(Ui::item(section, QStringLiteral("sectionHeader")));
    QTRY_COMPARE(MadeRows::count(section, prefix), 0);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(BalanceReportTest)
#include "tst_balance_report.moc"
