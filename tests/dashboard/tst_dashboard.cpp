// The home page: its figures as tables (badges, donut shares, paid shares,
// gold and audit labels), the five reads with their failures, each block for
// a table of answers, the links, and the page itself with its first frame.
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "transport.h"
#include "api_fixture.h"
#include "drawn_texts.h"
#include "qml_harness.h"
#include "dashboard_figures.h"
#include "dashboard_state.h"
#include "db.h"
#include "offline.h"
#include "search_prefs.h"
#include "test_env.h"
#include "user_input.h"
#include "waits.h"

using namespace DashboardFigures;

namespace {

// These paths are both the routes the answers are laid on and the keys by which the tests count
// the requests that came in. readsInOrderWithoutQuery also fixes the order in which the page asks
// for them: summary, contracts, gold, audit, reminders.
const QString dashboardPath = QStringLiteral("/api/v1/dashboard");
const QString contractsPath = QStringLiteral("/api/v1/contracts");
const QString goldPath = QStringLiteral("/api/v1/gold-prices");
const QString auditPath = QStringLiteral("/api/v1/audit");
const QString remindersPath = QStringLiteral("/api/v1/reminders");

// The figures are chosen for their edges. 1500 against 1000 is a rise of 50 %, 3 customers against
// 4 a fall of 25 %. The fractions 42.9 and 7.5 must show as 42 and 7, cut and not rounded, and the
// label 2026.7 as 2026. The months add up to 350.5. The status values 2 and 1 give a share that is
// cut in the ring's centre (66 %) but rounded in the legend (67 %). Changing a number here changes
// what loadsEverySection, links and screenMainPath expect.
const char *fullSummary = R"({"data":{
  "payments_month":1500,"payments_prev_month":1000,"customers_month":3,"customers_prev_month":4,
  "contracts_active":42.9,"overdue_count":5,"due_soon_count":2,"active_count":40,"passive_count":7.5,
  "monthly":[{"label":"Iyl","payments":100},{"label":2026.7,"payments":250.5},{"label":"Sen","payments":0}],
  "by_status":[{"label":"Aktiv","value":2},{"label":"Gecikmiş","value":1}],
  "by_type_month":[{"label":"Faiz","sum":58},{"label":"Əsas","sum":42}]}})";
// The first contract is paid to 125 of 1000, an eighth, which shows as 13%. The second has no
// customer, so its title falls back to the number, and it is paid 900 of 600, which must stop at
// 100%.
const char *someContracts = R"({"data":[
  {"id":1,"number":"L-0042","customer":{"id":3,"full_name":"Əliyeva Nərgiz"},"credit_amount":1250.5,
   "total_paid":125,"total_payable":1000,"status":"active"},
  {"id":2,"number":"LL-7","credit_amount":300,"total_paid":900,"total_payable":600,"status":"overdue"}]})";
// One whole row, one without a price (shown as a dash) and one without a currency (the unit stays
// "/q" after a blank). The fineness comes as text in two rows and as a number in the other.
const char *someGold = R"({"data":[{"karat":"k916","price_per_gram":120.5,"currency":"AZN"},
  {"karat":585,"currency":"AZN"},{"karat":"silver_925","price_per_gram":2}]})";
// The second entry has an action without a label of its own and neither user nor time, so its chip
// is the raw word and its subtitle only the separator.
const char *someAudit = R"({"data":[
  {"action":"extend","entity":"Contract","user":"Nigar","created_at":"2026-03-05T14:07:00","data":{"number":"L-1"}},
  {"action":"purge","entity":"Expense","data":{"name":"İcarə"}}]})";
// The split between overdue and upcoming goes by overdue_days. L-2 has 0 days and yet a penalty of
// 9: it must land among the upcoming rows with the penalty left out. L-3 is overdue with a penalty
// of 0, which shows no penalty text at all.
const char *someReminders = R"({"data":[
  {"number":"L-1","customer":"Aysel","overdue_days":12,"current_debt":500,"penalty_amount":25.5},
  {"number":"L-2","overdue_days":0,"current_debt":100,"penalty_amount":9},
  {"number":"L-3","customer":"Rauf","overdue_days":3,"current_debt":80,"penalty_amount":0}]})";

// One text field of every row.
template<typename Row>
QStringList texts(const QList<Row> &rows, QString Row::*field)
{
    // The column is gathered in row order, so one comparison against the expected list also
    // catches a missing, extra or swapped row.
    QStringList out;
    for (const Row &r : rows)
        out << r.*field;
    return out;
}

} // namespace

// The tests come in three layers. The first calls the functions of DashboardFigures directly with
// small JSON values. The second makes a DashboardState, which starts its load by itself when
// constructed, and compares its lists once loading() has ended. The third puts the QML page in a
// window and finds its items by objectName. Routes must therefore be laid before the state or the
// page is created, since the reads begin at once.
class DashboardTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Lays a good answer on all five paths. Tests that need one bad answer call this first and
    // then reply again on that path, the later reply taking the place of the earlier. The two
    // parameters exist because the layout tests need other summaries and contracts, while gold,
    // audit and reminders stay the same.
    void serveAll(const char *summary = fullSummary, const char *contracts = someContracts)
    {
        fx.server.reply(QStringLiteral("GET"), dashboardPath, 200, Json::parse(summary));
        fx.server.reply(QStringLiteral("GET"), contractsPath, 200, Json::parse(contracts));
        fx.server.reply(QStringLiteral("GET"), goldPath, 200, Json::parse(someGold));
        fx.server.reply(QStringLiteral("GET"), auditPath, 200, Json::parse(someAudit));
        fx.server.reply(QStringLiteral("GET"), remindersPath, 200, Json::parse(someReminders));
    }
    // Waits for the end of the load, good or bad, so the caller still has to check phase(). Ten
    // seconds outlast a single read's time-out of 5 s, which keeps a slow machine from failing the
    // wait.
    static void waitDone(DashboardState &s) { QTRY_VERIFY_WITH_TIMEOUT(!s.loading(), 10000); }

private Q_SLOTS:
    // QtTest runs this before each data row too, so no route, request or search preference passes
    // from one row to the next. The user is signed in as owner because the audit log is asked for
    // only with the right to it; without that, the tests expecting five reads would see four.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true));
        SearchPrefs::resetForTesting();
    }

    void badges_data();
    void badges();
    void donuts_data();
    void donuts();
    void paidShares_data();
    void paidShares();
    void goldRows_data();
    void goldRows();
    void auditRows_data();
    void auditRows();
    void loadsEverySection();
    void readsInOrderWithoutQuery();
    void emptyAndAbsent_data();
    void emptyAndAbsent();
    void failedLoads_data();
    void failedLoads();
    void cachedFiguresWhenTheServerIsSilent();
    void optionalReadsFailSilently_data();
    void optionalReadsFailSilently();
    void auditOnlyWithRight_data();
    void auditOnlyWithRight();
    void reminderSplit_data();
    void reminderSplit();
    void links_data();
    void links();
    void search_data();
    void search();
    void newerLoadWins();
    void screenMainPath();
    void screenShowsFailure();
    void donutLegendsKeepTheirWords_data();
    void donutLegendsKeepTheirWords();
    void tileCountsClearOfIcons_data();
    void tileCountsClearOfIcons();
    void recentColumnsAndChartTotal_data();
    void recentColumnsAndChartTotal();
    void failedLoadIsRetriedByPulling_data();
    void failedLoadIsRetriedByPulling();
    void shownPageIsReloadedByPulling_data();
    void shownPageIsReloadedByPulling();
};

// The sign of the change decides the arrow and the text gives only its size. From 100 to 87.66 the
// change is -12.34 %, shown as "12.3%" and not up. In the two rows with no badge the last column
// is not compared, so its value there has no meaning.
void DashboardTest::badges_data()
{
    QTest::addColumn<double>("month");
    QTest::addColumn<double>("previous");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("up");
    QTest::newRow("rise") << 150.0 << 100.0 << true << "50.0%" << true;
    QTest::newRow("fall") << 50.0 << 100.0 << true << "50.0%" << false;
    QTest::newRow("no change is up") << 100.0 << 100.0 << true << "0.0%" << true;
    QTest::newRow("one decimal, size only") << 87.66 << 100.0 << true << "12.3%" << false;
    // A change is measured against the month before, so with 0 there is nothing to divide by, and
    // with a negative month the ratio would turn its sign. Both give no change at all, not a
    // change of zero, which would draw a badge of "0.0%".
    QTest::newRow("zero previous month") << 150.0 << 0.0 << false << "" << true;
    QTest::newRow("negative previous month") << 150.0 << -5.0 << false << "" << true;
}

void DashboardTest::badges()
{
    QFETCH(double, month);
    QFETCH(double, previous);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    QFETCH(bool, up);
    // The optional carries the choice whether a badge is drawn. It is read only in the branch
    // where a value is expected, as an empty one must not be dereferenced.
    const std::optional<double> change = paymentsChange(month, previous);
    QCOMPARE(change.has_value(), shown);
    if (shown) {
        QCOMPARE(badgeText(*change), text);
        QCOMPARE(badgeUp(*change), up);
    }
    // The customers' change follows the same rule in whole numbers: none
    // without at least one customer the month before.
    QVERIFY(!customersChange(3, 0));
    // (3 - 4) / 4 is -25 %: the size goes into the text, the fall into badgeUp. Four against four
    // is a change of zero and still has a badge, unlike the missing change after a month of 0.
    QCOMPARE(badgeText(*customersChange(3, 4)), QStringLiteral("25.0%"));
    QVERIFY(!badgeUp(*customersChange(3, 4)));
    QCOMPARE(badgeText(*customersChange(4, 4)), QStringLiteral("0.0%"));
}

// The centre names the largest item with its share, and the legend gives the share of each item.
// The two use different roundings, so a test of one says nothing about the other.
void DashboardTest::donuts_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("centreLabel");
    QTest::addColumn<QStringList>("shares");
    // With a tie the centre has to pick one of the equals, and it takes the last: "c" of three
    // ones. A search that replaces its find only on a strictly larger value would name "a" and
    // fail here.
    QTest::newRow("equal values: the later wins")
        << R"([{"label":"a","value":1},{"label":"b","value":1},{"label":"c","value":1}])" << false << "33%"
        << "c" << QStringList {"33%", "33%", "33%"};
    // 2 of 3 is 66.67 %. The centre cuts it to 66 while the legend rounds it to 67, so the same
    // item shows two different numbers on the page; that is the expected result.
    QTest::newRow("two of three cut toward zero")
        << R"([{"label":"a","value":2},{"label":"b","value":1}])" << false << "66%"
        << "a" << QStringList {"67%", "33%"};
    // This row guards the cut against the error of doubles: 58 / 100 * 100 comes out just below
    // 58, and cutting that would show 57%.
    QTest::newRow("whole share shows as itself")
        << R"([{"label":"a","value":58},{"label":"b","value":42}])" << false << "58%"
        << "a" << QStringList {"58%", "42%"};
    // The item without a value stays in the legend with "0%" instead of being dropped, so the
    // shares keep the same count and order as the items.
    QTest::newRow("missing value counts as 0") << R"([{"label":"a","value":3},{"label":"b"}])" << false << "100%"
                                               << "a" << QStringList {"100%", "0%"};
    QTest::newRow("numbers as labels") << R"([{"label":7,"value":1}])" << false << "100%"
                                       << "7" << QStringList {"100%"};
    // A sum of 0 leaves nothing to take a share of. The donut is then marked empty and has neither
    // centre text nor shares, the same result as for an empty list.
    QTest::newRow("all zero") << R"([{"label":"a","value":0},{"label":"b","value":0}])" << true << ""
                              << "" << QStringList {};
    QTest::newRow("empty list") << "[]" << true << ""
                                << "" << QStringList {};
}

void DashboardTest::donuts()
{
    QFETCH(QString, items);
    QFETCH(bool, empty);
    QFETCH(QString, centre);
    QFETCH(QString, centreLabel);
    QFETCH(QStringList, shares);
    // The key of the figure is an argument because the two lists of the summary name it
    // differently: "value" in by_status, "sum" in by_type_month.
    const Donut d = donut(Json::parse(items).as_array(), "value");
    QCOMPARE(d.empty, empty);
    QCOMPARE(d.centreText, centre);
    QCOMPARE(d.centreLabel, centreLabel);
    QCOMPARE(d.shareTexts, shares);
}

// The share is kept as a fraction from 0 to 1 for the bar, and the percent text is made from it.
// The limits belong to the share itself: 900 of 600 would be 1.5 and is held at 1.0, and a payable
// of 0 gives 0 without a division.
void DashboardTest::paidShares_data()
{
    QTest::addColumn<QString>("contract");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<double>("share");
    QTest::newRow("nothing payable") << R"({"total_paid":50,"total_payable":0})"
                                     << "0%" << 0.0;
    QTest::newRow("overpaid is full") << R"({"total_paid":900,"total_payable":600})"
                                      << "100%" << 1.0;
    // 12.5 % lies exactly between two whole numbers and goes up to 13. Rounding half to even would
    // give 12, so this row fixes which rule is in use.
    QTest::newRow("an eighth rounds half up") << R"({"total_paid":125,"total_payable":1000})"
                                              << "13%" << 0.125;
    QTest::newRow("absent figures") << "{}"
                                    << "0%" << 0.0;
}

void DashboardTest::paidShares()
{
    QFETCH(QString, contract);
    QFETCH(QString, percent);
    QFETCH(double, share);
    const json::value c = Json::parse(contract);
    // QCOMPARE compares doubles by a relative tolerance, which is no tolerance at all beside 0.
    // The rows expecting 0.0 are met only by an exact zero.
    QCOMPARE(paidShare(c), share);
    QCOMPARE(percentText(paidShare(c)), percent);
    // The avatar drops the capital L at the front of a number, one or two of them, and keeps what
    // follows: "L-0042" becomes "-0042". The small l at the end of "LL-7l" has to stay, so the
    // removal minds the case.
    QCOMPARE(avatarText(QStringLiteral("L-0042")), QStringLiteral("-0042"));
    QCOMPARE(avatarText(QStringLiteral("LL-7l")), QStringLiteral("-7l"));
}

// A known key loses its letter (k916 shows as 916) and metals get a name, while an unknown key
// such as k21 is shown whole, so that a new kind from the server is still visible. Prices have two
// decimals with a point: 1.999 becomes "2.00".
void DashboardTest::goldRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("price");
    QTest::newRow("text key") << R"({"karat":"k916","price_per_gram":120.5,"currency":"AZN"})"
                              << "916"
                              << "120.50 AZN/q";
    QTest::newRow("whole number") << R"({"karat":585,"price_per_gram":95,"currency":"AZN"})"
                                  << "585"
                                  << "95.00 AZN/q";
    QTest::newRow("silver") << R"({"karat":"silver_925","price_per_gram":1.999,"currency":"USD"})"
                            << "Gümüş 925"
                            << "2.00 USD/q";
    // A missing price must not read as 0.00, which would look like a real price. It becomes a dash
    // and the unit stays.
    QTest::newRow("platinum, no price") << R"({"karat":"platinum","currency":"AZN"})"
                                        << "Platin"
                                        << "— AZN/q";
    QTest::newRow("unknown key, no currency") << R"({"karat":"k21","price_per_gram":3})"
                                              << "k21"
                                              << "3.00 /q";
}

void DashboardTest::goldRows()
{
    QFETCH(QString, row);
    QFETCH(QString, label);
    QFETCH(QString, price);
    const json::value g = Json::parse(row);
    QCOMPARE(finenessLabel(g), label);
    QCOMPARE(priceText(g), price);
}

// Words the page has no label for pass through unchanged, for the action as well as the entity, so
// the row never turns blank because the server knows a newer word.
void DashboardTest::auditRows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("name");
    QTest::newRow("create") << R"({"action":"create","entity":"Customer","data":{"name":"Aysel"}})"
                            << "Yaratdı" << QColor(0xDC, 0xFC, 0xE7) << "Müştəri"
                            << "Aysel";
    // When the entry has both a number and a name, the number is shown: "L-1" and not "x". The
    // action has its own label but shares the grey fill of unknown actions, so the colour alone
    // does not tell the two apart.
    QTest::newRow("extend on grey") << R"({"action":"extend","entity":"Contract","data":{"number":"L-1","name":"x"}})"
                                    << "Uzatdı" << QColor(0xE2, 0xE8, 0xF0) << "Müqavilə"
                                    << "L-1";
    // The number comes as a JSON number here and must still end up as the text "17".
    QTest::newRow("delete") << R"({"action":"delete","entity":"Payment","data":{"number":17}})"
                            << "Sildi" << QColor(0xFE, 0xE2, 0xE2) << "Ödəniş"
                            << "17";
    // The kinds as the audit log names them.
    QTest::newRow("unknown action as itself") << R"({"action":"purge","entity":"Expense"})"
                                              << "purge" << QColor(0xE2, 0xE8, 0xF0) << "Xərc"
                                              << "";
    QTest::newRow("a cash movement") << R"({"action":"create","entity":"CashMovement"})"
                                     << "Yaratdı" << QColor(0xDC, 0xFC, 0xE7) << "Kassa hərəkəti"
                                     << "";
    QTest::newRow("a kind no table knows") << R"({"action":"update","entity":"Widget"})"
                                           << "Düzəliş etdi" << QColor(0xFE, 0xF3, 0xC7) << "Widget"
                                           << "";
    // An entry without any field gives empty texts on the grey fill and no error, so one poor
    // entry cannot spoil the list.
    QTest::newRow("nothing at all") << "{}"
                                    << "" << QColor(0xE2, 0xE8, 0xF0) << ""
                                    << "";
}

void DashboardTest::auditRows()
{
    QFETCH(QString, entry);
    QFETCH(QString, chip);
    QFETCH(QColor, fill);
    QFETCH(QString, entity);
    QFETCH(QString, name);
    const json::value e = Json::parse(entry);
    // The label and the colour are both looked up from the raw action word, not from each other.
    // An absent action reads as empty text, which is what the row with nothing in it expects.
    const QString action = Json::text(e, "action");
    QCOMPARE(actionLabel(action), chip);
    QCOMPARE(actionFillColor(action), fill);
    QCOMPARE(entityLabel(Json::text(e, "entity")), entity);
    QCOMPARE(entryName(e), name);
}

// The one test that follows the full answers through the load into each block of the state. The
// expected texts below are the fixtures at the top worked out by hand, so the two have to be
// changed together.
void DashboardTest::loadsEverySection()
{
    serveAll();
    DashboardState s;
    waitDone(s);
    QCOMPARE(s.phase(), LoadState::Shown);

    // The order of the tiles is part of the contract: openTile takes an index, and links expects 1
    // to be the payments due and 3 the passive credits.
    QCOMPARE(texts(s.tiles(), &DashboardTile::label),
        (QStringList {"Gecikənlər", "Ödəniş vaxtı çatanlar", "Aktiv kreditlər", "Passiv kreditlər"}));
    QCOMPARE(texts(s.tiles(), &DashboardTile::count), (QStringList {"5", "2", "40", "7"}));

    // Money is written with a comma and the currency sign, counts as whole numbers; 42.9 is cut to
    // 42. The third metric has no figure for the month before, hence no badge and an empty badge
    // text.
    QCOMPARE(texts(s.metrics(), &DashboardMetric::value), (QStringList {"1 500,00 ₼", "3", "42"}));
    QCOMPARE(texts(s.metrics(), &DashboardMetric::badgeText), (QStringList {"50.0%", "25.0%", ""}));
    QCOMPARE(s.metrics().value(0).badgeUp, true);
    QCOMPARE(s.metrics().value(1).badgeUp, false);
    QCOMPARE(s.metrics().value(2).hasBadge, false);

    // The total is added up from the months: 100 + 250.5 + 0. The month of 0 keeps its place among
    // the three values, otherwise the line would skip a label.
    QCOMPARE(s.monthly().totalText, QStringLiteral("350,50 ₼"));
    QCOMPARE(s.monthly().labels, (QStringList {"Iyl", "2026", "Sen"}));
    QCOMPARE(s.monthly().values.size(), 3);

    QCOMPARE(s.statusDonut().centreText, QStringLiteral("66%"));
    QCOMPARE(texts(s.statusDonut().legend, &DashboardLegendEntry::share), (QStringList {"67%", "33%"}));
    QCOMPARE(s.typeDonut().centreText, QStringLiteral("58%"));
    QCOMPARE(s.typeDonut().centreLabel, QStringLiteral("Faiz"));

    QCOMPARE(texts(s.recent(), &DashboardRecent::avatar), (QStringList {"-0042", "-7"}));
    // The first contract is titled by its customer; the second has none and takes its own number,
    // which its subtitle then repeats.
    QCOMPARE(texts(s.recent(), &DashboardRecent::title), (QStringList {"Əliyeva Nərgiz", "LL-7"}));
    QCOMPARE(texts(s.recent(), &DashboardRecent::subtitle), (QStringList {"L-0042 · 1 250,50 ₼", "LL-7 · 300,00 ₼"}));
    QCOMPARE(texts(s.recent(), &DashboardRecent::percent), (QStringList {"13%", "100%"}));

    QCOMPARE(texts(s.gold(), &DashboardGold::label), (QStringList {"916", "585", "Gümüş 925"}));
    QCOMPARE(texts(s.gold(), &DashboardGold::price), (QStringList {"120.50 AZN/q", "— AZN/q", "2.00 /q"}));

    QCOMPARE(texts(s.actions(), &DashboardAction::chip), (QStringList {"Uzatdı", "purge"}));
    QCOMPARE(texts(s.actions(), &DashboardAction::title), (QStringList {"Müqavilə · L-1", "Xərc · İcarə"}));
    // With neither user nor time only the separator is left. The title of the same entry is
    // complete, as its name comes from the data and not from those two fields.
    QCOMPARE(texts(s.actions(), &DashboardAction::subtitle), (QStringList {"Nigar · 05.03 14:07", " · "}));

    QVERIFY(s.hasReminders());
    // L-1 and L-3 have overdue days and keep the server's order; L-2 with 0 days goes to the other
    // list. It has no customer, so its title is a dash, unlike a recent contract, which would fall
    // back to its number.
    QCOMPARE(texts(s.overdueRows(), &DashboardDueRow::title), (QStringList {"Aysel", "Rauf"}));
    QCOMPARE(texts(s.overdueRows(), &DashboardDueRow::subtitle), (QStringList {"L-1 · 12 gün gecikir", "L-3 · 3 gün gecikir"}));
    // The penalty of 0 gives an empty text, so nothing is written beside an overdue row that costs
    // nothing extra yet.
    QCOMPARE(texts(s.overdueRows(), &DashboardDueRow::penalty), (QStringList {"cərimə: 25,50 ₼", ""}));
    QCOMPARE(texts(s.upcomingRows(), &DashboardDueRow::title), (QStringList {"—"}));
    QCOMPARE(texts(s.upcomingRows(), &DashboardDueRow::subtitle), (QStringList {"L-2"}));
    QCOMPARE(texts(s.upcomingRows(), &DashboardDueRow::penalty), (QStringList {""})); // never on an upcoming row
    QCOMPARE(texts(s.upcomingRows(), &DashboardDueRow::debt), (QStringList {"100,00 ₼"}));
}

// The answers would look the same whatever the order of the reads, so only the server's record of
// requests can show it. The kept copies are found by path as well, and a query would make the same
// page a different request.
void DashboardTest::readsInOrderWithoutQuery()
{
    serveAll();
    DashboardState s;
    waitDone(s);
    // Requests outside these five are passed over, as the program may send others of its own. A
    // query is marked by a suffix on the path, so that it breaks the comparison and shows up in
    // the failure text.
    const QStringList five {dashboardPath, contractsPath, goldPath, auditPath, remindersPath};
    QStringList paths;
    for (const RecordedRequest &r : fx.server.requests())
        if (r.method == QLatin1String("GET") && five.contains(r.path))
            paths << r.path + (r.query.isEmpty() ? QString() : QStringLiteral("?…"));
    QCOMPARE(paths, five);
}

// Absent, null and zero must look the same on the page: zeros, no badges, no rows, and no failure.
// Compare failedLoads_data, where a value of the wrong type does end the load.
void DashboardTest::emptyAndAbsent_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("listAnswer"); // gold, audit and reminders
    QTest::newRow("zeros and empty lists")
        << R"({"data":{"payments_month":0,"payments_prev_month":0,"customers_month":0,"customers_prev_month":0,
              "contracts_active":0,"overdue_count":0,"due_soon_count":0,"active_count":0,"passive_count":0,
              "monthly":[],"by_status":[],"by_type_month":[]}})"
        << R"({"data":[]})";
    QTest::newRow("everything absent") << R"({"data":{}})"
                                       << "{}";
    QTest::newRow("nulls") << R"({"data":{"payments_month":null,"monthly":null}})"
                           << R"({"data":null})";
}

void DashboardTest::emptyAndAbsent()
{
    QFETCH(QString, summary);
    QFETCH(QString, listAnswer);
    fx.server.reply(QStringLiteral("GET"), dashboardPath, 200, Json::parse(summary));
    // The contracts keep a proper empty list in all three rows. Their list is a required one, and
    // an answer of another shape there fails the whole load.
    fx.server.reply(QStringLiteral("GET"), contractsPath, 200, Json::parse(R"({"data":[]})"));
    for (const QString &p : {goldPath, auditPath, remindersPath})
        fx.server.reply(QStringLiteral("GET"), p, 200, Json::parse(listAnswer));
    DashboardState s;
    waitDone(s);
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(texts(s.tiles(), &DashboardTile::count), (QStringList {"0", "0", "0", "0"}));
    QCOMPARE(texts(s.metrics(), &DashboardMetric::value), (QStringList {"0,00 ₼", "0", "0"}));
    QCOMPARE(texts(s.metrics(), &DashboardMetric::badgeText), (QStringList {"", "", ""}));
    QVERIFY(!s.hasReminders());
    QVERIFY(s.recent().isEmpty());
    QVERIFY(s.gold().isEmpty());
    QVERIFY(s.actions().isEmpty());
    QVERIFY(s.monthly().values.isEmpty());
    // The total of no months is still written as money, while the chart has no values and both
    // donuts are empty.
    QCOMPARE(s.monthly().totalText, QStringLiteral("0,00 ₼"));
    QVERIFY(s.statusDonut().empty);
    QVERIFY(s.typeDonut().empty);
}

// The summary and the contracts are required, so anything unreadable in them fails the page. The
// error names the key that could not be read, the innermost one: "payments" for a bad month inside
// "monthly". With a failed status the server's own message is shown instead.
void DashboardTest::failedLoads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("contracts");
    QTest::addColumn<QString>("error");
    const QString ok = QString::fromUtf8(fullSummary);
    const QString list = QString::fromUtf8(someContracts);
    QTest::newRow("server error") << 500 << R"({"message":"Serverdə xəta"})" << list
                                  << "Xəta: Exception: Serverdə xəta";
    QTest::newRow("no summary map") << 200 << R"({"data":[1,2]})" << list << "Xəta: Exception: Panel oxunmadı: data";
    QTest::newRow("contracts not a list") << 200 << ok << R"({"data":{"id":1}})"
                                          << "Xəta: Exception: Siyahı oxunmadı: data";
    // A number sent as text is refused, even though "1500" could be converted. A silent
    // conversion, or a zero in its place, would put a figure on the page that the server did not
    // send.
    QTest::newRow("figure sent as text") << 200 << R"({"data":{"payments_month":"1500"}})" << list
                                         << "Xəta: Exception: Panel oxunmadı: payments_month";
    QTest::newRow("count sent as text") << 200 << R"({"data":{"overdue_count":"5"}})" << list
                                        << "Xəta: Exception: Panel oxunmadı: overdue_count";
    QTest::newRow("chart figure sent as text") << 200 << R"({"data":{"monthly":[{"label":"Yan","payments":"10"}]}})"
                                               << list << "Xəta: Exception: Panel oxunmadı: payments";
    QTest::newRow("donut figure sent as text") << 200 << R"({"data":{"by_type_month":[{"label":"a","sum":"1"}]}})"
                                               << list << "Xəta: Exception: Panel oxunmadı: sum";
}

void DashboardTest::failedLoads()
{
    QFETCH(int, status);
    QFETCH(QString, summary);
    QFETCH(QString, contracts);
    QFETCH(QString, error);
    // The good answers go in first, so that the one laid over them is the only reason left for the
    // load to fail.
    serveAll();
    fx.server.reply(QStringLiteral("GET"), dashboardPath, status, Json::parse(summary));
    fx.server.reply(QStringLiteral("GET"), contractsPath, 200, Json::parse(contracts));
    DashboardState s;
    waitDone(s);
    QCOMPARE(s.phase(), LoadState::Failed);
    QCOMPARE(s.error(), error);
}

// A server that takes connections and answers nothing: the page shows the
// figures it had within a few seconds, not after each of its five reads has
// waited for its own time-out one after another.
void DashboardTest::cachedFiguresWhenTheServerIsSilent()
{
    using namespace std::chrono_literals;
    // The first load runs against a working server so that its answers are kept. Its state lives
    // in a block of its own and is gone before the second is made, so the figures found later
    // cannot come from it.
    serveAll();
    {
        DashboardState first;
        waitDone(first);
        QCOMPARE(first.phase(), LoadState::Shown);
    }
    Db::finishPending();
    Offline::setSyncHook([] { return Api::sync(); });
    Transport::setCheckTimesForTesting(100ms, 300ms);
    // The old routes have to go before the hanging one is laid, so that no path still answers. The
    // recorded requests are cleared as well, because the count at the end is meant for the second
    // load alone.
    fx.server.clearRoutes();
    fx.server.clearRequests();
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), Reply::hang());
    QElapsedTimer t;
    t.start();
    DashboardState s;
    waitDone(s);
    // Five reads waiting one after another would take 25 s, and even a single time-out of 5 s
    // breaks this bound. So the page may not wait for a time-out at all: it has to learn from the
    // short check that the server is silent and turn to what it kept.
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed()))); // each read's time-out is 5 s
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(texts(s.tiles(), &DashboardTile::count), (QStringList {"5", "2", "40", "7"}));
    QCOMPARE(texts(s.gold(), &DashboardGold::label), (QStringList {"916", "585", "Gümüş 925"}));
    QVERIFY(!Offline::online());
    // Only the first read and the check met the server.
    QCOMPARE(fx.server.requests().size(), 2);
}

// Gold, audit and reminders are extras: a bad status or a wrong shape leaves their block empty and
// the page shown. The rows cover both ways to fail, since an answer of 200 that holds no list
// takes another path than a refused one.
void DashboardTest::optionalReadsFailSilently_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::newRow("gold fails") << goldPath << 500 << R"({"message":"x"})";
    QTest::newRow("gold not a list") << goldPath << 200 << R"({"data":{"karat":"k585"}})";
    QTest::newRow("audit fails") << auditPath << 403 << R"({"message":"x"})";
    QTest::newRow("reminders not a list") << remindersPath << 200 << R"({"data":"none"})";
}

void DashboardTest::optionalReadsFailSilently()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, body);
    serveAll();
    fx.server.reply(QStringLiteral("GET"), path, status, Json::parse(body));
    DashboardState s;
    waitDone(s);
    QCOMPARE(s.phase(), LoadState::Shown);
    // Each block is empty exactly when its own path is the broken one, which also shows that a
    // failure does not spread to its neighbours.
    QCOMPARE(s.gold().isEmpty(), path == goldPath);
    QCOMPARE(s.actions().isEmpty(), path == auditPath);
    QCOMPARE(s.hasReminders(), path != remindersPath);
    QCOMPARE(s.recent().size(), 2);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), remindersPath).size(), 1); // the load went on
}

// The owner is asked for the log even with the permission set to false, so ownership outweighs the
// single right. The last row has another right set to true, so that having some permission is not
// mistaken for having this one.
void DashboardTest::auditOnlyWithRight_data()
{
    QTest::addColumn<bool>("owner");
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<bool>("asked");
    QTest::newRow("owner") << true << R"({"audit.view":false})" << true;
    QTest::newRow("with audit.view") << false << R"({"audit.view":true})" << true;
    QTest::newRow("without it") << false << R"({"audit.view":false,"reports.view":true})" << false;
}

void DashboardTest::auditOnlyWithRight()
{
    QFETCH(bool, owner);
    QFETCH(QString, permissions);
    QFETCH(bool, asked);
    // init() has already signed in an owner. The fixture is reset and signed in again, so the
    // permissions of this row are the ones in force when the state is made.
    fx.reset();
    json::object user = ApiFixture::user(owner);
    user["permissions"] = Json::parse(permissions);
    fx.signIn(user);
    serveAll();
    DashboardState s;
    waitDone(s);
    // The request itself must be missing, not just its result: a read without the right would only
    // bring a refusal. The reminders are read after the audit log, so their one request shows that
    // leaving the log out does not end the chain.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), auditPath).size(), asked ? 1 : 0);
    QCOMPARE(s.actions().isEmpty(), !asked);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), remindersPath).size(), 1);
}

// At most five overdue and three upcoming rows are shown, and one kind does not take the free
// places of the other: with no overdue rows, four upcoming ones still give three.
void DashboardTest::reminderSplit_data()
{
    QTest::addColumn<int>("overdue");
    QTest::addColumn<int>("upcoming");
    QTest::addColumn<int>("overdueShown");
    QTest::addColumn<int>("upcomingShown");
    QTest::newRow("seven and five") << 7 << 5 << 5 << 3;
    QTest::newRow("only upcoming") << 0 << 4 << 0 << 3;
    QTest::newRow("only overdue") << 2 << 0 << 2 << 0;
    QTest::newRow("none") << 0 << 0 << 0 << 0;
}

void DashboardTest::reminderSplit()
{
    QFETCH(int, overdue);
    QFETCH(int, upcoming);
    QFETCH(int, overdueShown);
    QFETCH(int, upcomingShown);
    // Mixed in the server's order; upcoming rows have 0 or no overdue days.
    json::array rows;
    // For 7 and 5 the list runs U0, D0, U1, D1 and so on, until only D5 and D6 are left. Odd
    // upcoming rows have no overdue_days and even ones have 0, so both forms have to be taken as
    // not overdue.
    for (int i = 0; i < std::max(overdue, upcoming); ++i) {
        if (i < upcoming)
            rows.push_back(i % 2 ? json::object {{"number", "U" + std::to_string(i)}}
                                 : json::object {{"number", "U" + std::to_string(i)}, {"overdue_days", 0}});
        if (i < overdue)
            rows.push_back(json::object {{"number", "D" + std::to_string(i)}, {"overdue_days", 1 + i}});
    }
    DashboardState s;
    waitDone(s); // fails: no routes; the blocks below are applied by hand
    // The arguments follow the order of the reads, with the reminders last. The state's own load
    // must be over by now, or its result could still replace the rows given here.
    s.apply(Json::parse(R"({})"), {}, {}, {}, rows);
    QCOMPARE(s.overdueRows().size(), overdueShown);
    QCOMPARE(s.upcomingRows().size(), upcomingShown);
    QCOMPARE(s.hasReminders(), overdueShown + upcomingShown > 0);
    // The first rows of each kind are kept as they came. The overdue days grow with the index, so
    // D0 to D4 are the least overdue of the seven: sorting by the longest delay would show D6
    // first and fail.
    for (int i = 0; i < overdueShown; ++i)
        QCOMPARE(s.overdueRows().value(i).avatar, QStringLiteral("D") + QString::number(i));
    for (int i = 0; i < upcomingShown; ++i)
        QCOMPARE(s.upcomingRows().value(i).avatar, QStringLiteral("U") + QString::number(i));
}

// "call" is a small notation read by links(): the kind before the colon, its argument after it. A
// row fills either the label, for a jump to another section, or the filter with its title, for a
// list of contracts; the signal whose column is empty must not be sent.
void DashboardTest::links_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("title");
    QTest::newRow("recent contracts") << "follow:contracts"
                                      << "Müqavilələr"
                                      << ""
                                      << "";
    QTest::newRow("recent actions") << "follow:actions"
                                    << "Nəzarət"
                                    << ""
                                    << "";
    QTest::newRow("gold card") << "follow:gold"
                               << "Tənzimləmələr"
                               << ""
                               << "";
    QTest::newRow("line chart") << "follow:chart"
                                << "Hesabatlar"
                                << ""
                                << "";
    QTest::newRow("status donut") << "follow:statusDonut"
                                  << "Müqavilələr"
                                  << ""
                                  << "";
    QTest::newRow("type donut") << "follow:typeDonut"
                                << "Hesabatlar"
                                << ""
                                << "";
    QTest::newRow("payments metric") << "metric:0"
                                     << "Hesabatlar"
                                     << ""
                                     << "";
    QTest::newRow("customers metric") << "metric:1"
                                      << "Müştərilər"
                                      << ""
                                      << "";
    QTest::newRow("active metric") << "metric:2"
                                   << ""
                                   << "active"
                                   << "Aktiv kreditlər";
    QTest::newRow("due payments") << "overdue:"
                                  << ""
                                  << "overdue"
                                  << "Gecikənlər";
    QTest::newRow("tile 1") << "tile:1"
                            << ""
                            << "due_soon"
                            << "Ödəniş vaxtı çatanlar";
    QTest::newRow("tile 3") << "tile:3"
                            << ""
                            << "passive"
                            << "Passiv kreditlər";
    // The tiles have the indexes 0 to 3. One past the end has to do nothing, so both signals stay
    // silent.
    QTest::newRow("no such tile") << "tile:4"
                                  << ""
                                  << ""
                                  << "";
}

void DashboardTest::links()
{
    QFETCH(QString, call);
    QFETCH(QString, label);
    QFETCH(QString, filter);
    QFETCH(QString, title);
    serveAll();
    DashboardState s;
    waitDone(s);
    // The spies are set after the load, so what they count comes from the call below. Both are
    // watched in each row, which also catches a link that sends the wrong signal in addition to
    // the right one.
    QSignalSpy navigated(&s, &DashboardState::navigate);
    QSignalSpy filtered(&s, &DashboardState::openFilter);
    // "tile:3" gives "tile" and "3"; "overdue:" gives "overdue" and an empty argument, and falls
    // to the last branch, which needs none.
    const QString kind = call.section(QLatin1Char(':'), 0, 0);
    const QString arg = call.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("follow"))
        s.follow(arg);
    else if (kind == QLatin1String("metric"))
        s.openMetric(arg.toInt());
    else if (kind == QLatin1String("tile"))
        s.openTile(arg.toInt());
    else
        s.openOverdue();
    QCOMPARE(navigated.size(), label.isEmpty() ? 0 : 1);
    if (!label.isEmpty())
        QCOMPARE(navigated[0][0].toString(), label);
    QCOMPARE(filtered.size(), filter.isEmpty() ? 0 : 1);
    if (!filter.isEmpty()) {
        QCOMPARE(filtered[0][0].toString(), filter);
        QCOMPARE(filtered[0][1].toString(), title);
        // The figure of what was pressed goes with it: the list can tell
        // when it holds only the first of them.
        const QHash<QString, int> counted {{"metric:2", 42}, {"overdue:", 5}, {"tile:1", 2}, {"tile:3", 7}};
        // The counts are those of the full summary after cutting: 42 from 42.9 and 7 from 7.5. The
        // default of -2 is no possible count, so a new row forgotten in this table fails instead
        // of matching a zero.
        QCOMPARE(filtered[0][2].toInt(), counted.value(call, -2));
    }
}

// Blanks count as nothing typed: no signal is sent. Around a word they are trimmed from what is
// opened but not from the field.
void DashboardTest::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::newRow("blanks only") << "   "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks around a word") << "  Əliyeva "
                                          << "Əliyeva";
}

void DashboardTest::search()
{
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    serveAll();
    DashboardState s;
    // There is no wait for the load here on purpose: the search has to work while the page is
    // still reading. The reload afterwards checks that new figures do not wipe what the user
    // typed.
    QSignalSpy spy(&s, &DashboardState::openSearch);
    s.setSearchText(typed);
    s.search();
    QCOMPARE(spy.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(spy[0][0].toString(), opened);
    QCOMPARE(s.searchText(), typed); // the field keeps its text
    waitDone(s);
    s.reload();
    waitDone(s);
    QCOMPARE(s.searchText(), typed);
}

void DashboardTest::newerLoadWins()
{
    serveAll();
    // The gate is shared between this test and the reply that waits on it, hence the shared
    // pointer. The held answer says 1 overdue and the standing route 5, so the tile tells which
    // load won.
    const auto late = std::make_shared<ReplyGate>(); // the first answer comes after the second
    fx.server.replyOnce(QStringLiteral("GET"), dashboardPath,
        Reply::json(200, Json::parse(R"({"data":{"overdue_count":1}})")).heldBy(late));
    DashboardState s;
    // The first request must have reached the server before the reload. The held answer is given
    // out once, to whoever asks first, and otherwise the second load could take it and never
    // finish.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), dashboardPath).size(), 1);
    s.reload();
    waitDone(s);
    // The slow first answer goes out now: the older load gave up its request
    // when the newer began, and whatever reached the program is dropped.
    late->open();
    // Checking right after opening the gate would prove nothing, as the late answer might still be
    // on its way. Only once the server has gone quiet does the tile's 5 show that the old answer
    // was dropped.
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(s.tiles().value(0).count, QStringLiteral("5"));
}

namespace {

// Goes depth first, a parent before its children, and returns the items in that order; the tests
// rely on it when they take [0] for the first tile or [1] for the second donut. Visibility in Qt
// Quick includes that of the parents, so items of a hidden block are not counted. A null root
// gives an empty list.
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    if (!root)
        return out;
    if (root->objectName() == name && root->isVisible())
        out << root;
    for (QQuickItem *child : root->childItems())
        out << named(child, name);
    return out;
}

// Positions are compared in window coordinates because the items have different parents, and their
// own x and y would not be comparable.
QRectF sceneRect(QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }

// Where a label left- and bottom-aligned draws its text, in the window.
QRectF paintedRect(QQuickItem *label)
{
    // A label's item can be larger than its text, so its own rectangle could overlap an icon that
    // the text does not touch. With the text at the bottom, a label 40 high with 28 of content is
    // drawn from 12 to 40. Another alignment would need another offset here.
    const qreal w = label->property("contentWidth").toReal();
    const qreal h = label->property("contentHeight").toReal();
    return label->mapRectToScene(QRectF(0, label->height() - h, w, h));
}

} // namespace

void DashboardTest::screenMainPath()
{
    serveAll();
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers"), 200, Json::parse(R"({"data":[]})"));
    QmlHarness h;
    // As the first page of a stack, the screen can push the filter and search pages that are
    // opened further down; the stack's depth, 1 here and 2 after a push, is how the test follows
    // them.
    QVERIFY2(h.create(QmlHarness::asFirstPage(QStringLiteral("DashboardScreen { }")), 1200, 2400),
        qPrintable(h.warnings().join(QLatin1Char('\n'))));
    auto *state = qobject_cast<DashboardState *>(h.find(QStringLiteral("dashboardState")));
    QVERIFY(state);

    // From the last answer to the first frame that shows the page.
    QElapsedTimer timer;
    // The phase turns to Shown before anything is on the screen. The timer starts at that change,
    // and a frame counts only when the timer is running and the content is visible, so frames of
    // the loading page are left out.
    bool drawn = false;
    QObject::connect(state, &LoadState::phaseChanged, state, [&] {
        if (state->phase() == LoadState::Shown)
            timer.start();
    });
    QObject::connect(h.window(), &QQuickWindow::frameSwapped, state, [&] {
        auto *content = Ui::item(h.window(), QStringLiteral("dashboardContent"));
        if (timer.isValid() && !drawn && content && content->isVisible())
            drawn = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(drawn, 10000);
    // The time is only reported, not limited, as it depends on the machine. It is read after the
    // wait above has noticed the frame, so it can be somewhat longer than the frame itself took.
    qInfo("dashboard: first frame %lld ms after the five answers", qint64(timer.elapsed()));

    QQuickItem *root = h.window()->contentItem();
    QCOMPARE(named(root, QStringLiteral("tileCount")).size(), 4);
    QCOMPARE(Ui::text(named(root, QStringLiteral("tileCount"))[0]), QStringLiteral("5"));
    QCOMPARE(named(root, QStringLiteral("overdueRow")).size(), 2);
    QCOMPARE(named(root, QStringLiteral("upcomingRow")).size(), 1);
    QVERIFY(Ui::item(h.window(), QStringLiteral("dueDivider"))->isVisible());
    QCOMPARE(Ui::text(named(root, QStringLiteral("badgeText"))[0]), QStringLiteral("50.0%"));
    QCOMPARE(Ui::text(named(root, QStringLiteral("donutCentre"))[1]), QStringLiteral("58%"));
    // The charts draw the state's figures in its colours, as they are.
    const QList<QQuickItem *> rings = named(root, QStringLiteral("donutRing"));
    // The rings come in the order of the page, status first and type second. Their values are
    // compared with the state's lists and not with numbers, which shows that the drawing takes
    // them over without a conversion.
    QCOMPARE(rings.size(), 2);
    QCOMPARE(qvariant_cast<QList<qreal>>(rings[0]->property("values")), state->statusDonut().values);
    QCOMPARE(qvariant_cast<QList<QColor>>(rings[0]->property("colors")), state->statusDonut().colors);
    QCOMPARE(qvariant_cast<QList<QColor>>(rings[1]->property("colors")), state->typeDonut().colors);
    // Without this check the comparison of colours above would also hold for two empty lists.
    QVERIFY(!state->typeDonut().colors.isEmpty());
    QCOMPARE(qvariant_cast<QList<qreal>>(Ui::item(h.window(), QStringLiteral("lineChart"))->property("values")),
        state->monthly().values);
    const DashboardLook look = DashboardState::look();
    QCOMPARE(qvariant_cast<QList<QColor>>(named(root, QStringLiteral("metricGradient")).value(0)->property("colors")),
        (QList<QColor> {look.gradientStart, look.gradientMiddle, look.gradientEnd}));
    QCOMPARE(named(root, QStringLiteral("recentRow")).size(), 2);
    QCOMPARE(named(root, QStringLiteral("goldRow")).size(), 3);
    QCOMPARE(named(root, QStringLiteral("actionRow")).size(), 2);
    QVERIFY(!Ui::item(h.window(), QStringLiteral("recentEmpty"))->isVisible());

    // The links reach the frame by label.
    QSignalSpy navigated(h.find(QStringLiteral("DashboardScreen")), SIGNAL(navigate(QString)));
    Ui::click(Ui::item(h.window(), QStringLiteral("actionsAllLink")));
    QTRY_COMPARE(navigated.size(), 1);
    QCOMPARE(navigated[0][0].toString(), QStringLiteral("Nəzarət"));

    // A tile opens its filtered list under its label.
    QQuickItem *stack = Ui::item(h.window(), QStringLiteral("pages"));
    Ui::click(Ui::item(h.window(), QStringLiteral("alertTile0")));
    // The tile is followed by its effects on the stack: a second page, its filter key, its title
    // and the tile's count of 5. That is the same set that links() checks on the signal.
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QQuickItem *filter = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(filter->objectName(), QStringLiteral("ContractFilterScreen"));
    QCOMPARE(filter->property("filterKey").toString(), QStringLiteral("overdue"));
    QCOMPARE(filter->property("title").toString(), QStringLiteral("Gecikənlər"));
    QCOMPARE(filter->property("openerCount").toInt(), 5); // the tile's figure goes with it
    // The stack is busy while it slides pages. A press during the slide may not reach the back
    // button, so the test waits for rest before the click and again after the return.
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(filter, QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QTRY_VERIFY(!stack->property("busy").toBool());

    // The search field opens the global search with the trimmed text.
    QQuickItem *field = Ui::item(h.window(), QStringLiteral("searchField"));
    Ui::type(field, QStringLiteral("  Aysel "));
    // The state keeps the blanks as typed, and only the query handed to the search page is
    // trimmed.
    QCOMPARE(state->searchText(), QStringLiteral("  Aysel "));
    Ui::click(Ui::item(h.window(), QStringLiteral("searchButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QQuickItem *search = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(search->objectName(), QStringLiteral("GlobalSearchScreen"));
    QCOMPARE(search->property("initialQuery").toString(), QStringLiteral("Aysel"));
    QTRY_VERIFY(!stack->property("busy").toBool());
    // Still one read of the summary after leaving the page twice and coming back once: returning
    // shows the page as it was, and only a pull loads again.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), dashboardPath).size(), 1); // no reload meanwhile
    VERIFY_NO_QML_WARNINGS(h);
}

// Only the summary has a route here, as its failure is enough to end the load. The error takes the
// place of both the content and the loading sign, so neither may stay visible beside it.
void DashboardTest::screenShowsFailure()
{
    fx.server.reply(QStringLiteral("GET"), dashboardPath, 500, Json::parse(R"({"message":"Bağlantı yoxdur"})"));
    QmlHarness h;
    QVERIFY2(
        h.create(QStringLiteral("DashboardScreen { }"), 700, 900), qPrintable(h.warnings().join(QLatin1Char('\n'))));
    QQuickItem *error = Ui::item(h.window(), QStringLiteral("errorText"));
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(Ui::text(error), QStringLiteral("Xəta: Exception: Bağlantı yoxdur"));
    QVERIFY(!Ui::item(h.window(), QStringLiteral("dashboardContent"))->isVisible());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("loadingIndicator"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

// The ways to pull differ in what Qt delivers: a pressed mouse moving, whole wheel notches, or
// fine touchpad steps. A single notch has a row of its own, since it is the smallest turn that
// must be enough.
void DashboardTest::failedLoadIsRetriedByPulling_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("drag") << "drag";
    QTest::newRow("wheel") << "wheel";
    QTest::newRow("wheel, one notch") << "notch";
    QTest::newRow("touchpad") << "touchpad";
}

// After a failed load (offline with nothing kept) the page is not stuck on
// its error: pulling it down loads again, and what arrives is shown.
void DashboardTest::failedLoadIsRetriedByPulling()
{
    QFETCH(QString, gesture);
    fx.server.reply(QStringLiteral("GET"), dashboardPath, 500, Json::parse(R"({"message":"Bağlantı yoxdur"})"));
    QmlHarness h;
    QVERIFY2(
        h.create(QStringLiteral("DashboardScreen { }"), 700, 900), qPrintable(h.warnings().join(QLatin1Char('\n'))));
    QQuickItem *error = Ui::item(h.window(), QStringLiteral("errorText"));
    QTRY_VERIFY(error->isVisible());
    // Exactly one request before the pull makes the second one below the pull's own. The good
    // answers are laid only after this, otherwise the first load could already meet them and there
    // would be no error to recover from.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), dashboardPath).size(), 1);
    serveAll();
    const QPoint from(350, 300);
    if (gesture == QLatin1String("drag")) {
        QTest::mousePress(h.window(), Qt::LeftButton, {}, from);
        // Twenty steps of 15 pixels, 16 ms apart, make a slow pull of 300 pixels. A single jump
        // would not look like a drag to the list, which follows the movement between press and
        // release.
        for (int i = 1; i <= 20; ++i)
            QTest::mouseMove(h.window(), from + QPoint(0, 15 * i), 16);
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, from + QPoint(0, 300), 16);
    } else if (gesture == QLatin1String("wheel")) {
        // In one go: on a loaded machine a gap of the test's own between
        // notches can outlast the wheel's rest, which makes the rest a second
        // turn (and a second load of the page then shown).
        Ui::wheel(h.window(), from, 4, 0);
    } else if (gesture == QLatin1String("notch")) {
        Ui::wheel(h.window(), from, 1);
    } else {
        Ui::swipe(h.window(), from, 10, 10);
    }
    QTRY_COMPARE_WITH_TIMEOUT(fx.server.requests(QStringLiteral("GET"), dashboardPath).size(), 2, 10000);
    // The second request only proves that a load began. The content becoming visible and the error
    // gone prove that its answer replaced the failure.
    QTRY_VERIFY_WITH_TIMEOUT(Ui::item(h.window(), QStringLiteral("dashboardContent"))->isVisible(), 10000);
    QVERIFY(!error->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

// A drag has no row here, as the wheel and the touchpad are what this test is about. Scrolling
// down and back is added because the list's state after a scroll differs from that of a page never
// moved.
void DashboardTest::shownPageIsReloadedByPulling_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("wheel") << "wheel";
    QTest::newRow("wheel, one notch") << "notch";
    QTest::newRow("wheel after scrolling back") << "wheel back";
    QTest::newRow("touchpad") << "touchpad";
}

// The page shown at its top: turning the wheel upwards (whole notches, no
// pixel delta, as an X server reports a wheel) or sliding down a touchpad
// loads it again, also once the list was scrolled down and back to its top;
// the page shows what arrives.
void DashboardTest::shownPageIsReloadedByPulling()
{
    QFETCH(QString, gesture);
    serveAll();
    QmlHarness h;
    QVERIFY2(
        h.create(QStringLiteral("DashboardScreen { }"), 700, 900), qPrintable(h.warnings().join(QLatin1Char('\n'))));
    QQuickItem *content = Ui::item(h.window(), QStringLiteral("dashboardContent"));
    QTRY_VERIFY_WITH_TIMEOUT(content->isVisible(), 10000);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), dashboardPath).size(), 1);
    QQuickItem *list = Ui::item(h.window(), QStringLiteral("dashboardList"));
    QVERIFY(list);
    const QPoint at(350, 300);
    if (gesture == QLatin1String("wheel back")) {
        Ui::wheel(h.window(), at, -2);
        // The list has to have left its top and come to rest first. Otherwise the loop below could
        // find it still at the beginning and the case would be the same as the plain wheel.
        QTRY_VERIFY(list->property("contentY").toReal() > 0);
        QTRY_VERIFY(!list->property("moving").toBool());
        // One notch at a time, with a rest after each, so that the list stops as soon as it
        // reaches the top and no notch is left over that would already count as a pull. The limit
        // of 40 ends the loop if the top is never reached, and the check after it then fails.
        for (int i = 0; i < 40 && !list->property("atYBeginning").toBool(); ++i) {
            Ui::wheel(h.window(), at, 1);
            QTRY_VERIFY(!list->property("moving").toBool());
        }
        QVERIFY(list->property("atYBeginning").toBool());
        // Arriving at the top is not a pull: there is still only the first read. The four notches
        // after it are the ones that must load again.
        QCOMPARE(fx.server.requests(QStringLiteral("GET"), dashboardPath).size(), 1);
        Ui::wheel(h.window(), at, 4);
    } else if (gesture == QLatin1String("wheel")) {
        Ui::wheel(h.window(), at, 4);
    } else if (gesture == QLatin1String("notch")) {
        Ui::wheel(h.window(), at, 1);
    } else {
        Ui::swipe(h.window(), at, 10, 10);
    }
    QTRY_COMPARE_WITH_TIMEOUT(fx.server.requests(QStringLiteral("GET"), dashboardPath).size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(content->isVisible(), 10000);
    VERIFY_NO_QML_WARNINGS(h);
}

// The window and the page have separate widths because the layout is chosen by the window while
// the space is the page's.
void DashboardTest::tileCountsClearOfIcons_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // The page's widths in the wide layout: its narrowest, a 1024 window
    // beside the side panel, and wider.
    QTest::newRow("820") << 820 << 820 << 4;
    QTest::newRow("904") << 904 << 904 << 4;
    QTest::newRow("1000") << 1000 << 1000 << 4;
    QTest::newRow("1160") << 1160 << 1160 << 4;
    QTest::newRow("1800") << 1800 << 1800 << 4;
    // The window decides, as it decides the shell's side panel: the page
    // beside the side panel of a window of 820 (the narrowest wide one) and
    // of 850, and the narrow layout's page just below.
    QTest::newRow("820 window, beside the side panel") << 820 << 676 << 4;
    // 676 and 706 are the windows of 820 and 850 less the 144 of the side panel. Such a page still
    // has four tiles in a row, while one of 819 in a window of 819 has two although it is wider: a
    // choice by the page's own width would get these rows wrong.
    QTest::newRow("850 window, beside the side panel") << 850 << 706 << 4;
    QTest::newRow("819 window, narrow") << 819 << 819 << 2;
}

// Each tile's count lies under its icon and above its label, never over
// either, however short the tile; four tiles in a row in the wide layout.
void DashboardTest::tileCountsClearOfIcons()
{
    QFETCH(int, window);
    QFETCH(int, width);
    QFETCH(int, columns);
    // The count of five digits tests the width, and the shorter ones beside it show that the tiles
    // stay level whatever their figures.
    serveAll(R"({"data":{"overdue_count":34,"due_soon_count":100,"active_count":12345,"passive_count":7}})");
    QmlHarness h;
    // The plain item around the screen lets the page be narrower than the window; as the root it
    // would be sized with the window.
    QVERIFY2(h.create(QStringLiteral("Item { DashboardScreen { width: %1; height: 1200 } }").arg(width), window, 1200),
        qPrintable(h.warnings().join(QLatin1Char('\n'))));
    QQuickItem *content = Ui::item(h.window(), QStringLiteral("dashboardContent"));
    QTRY_VERIFY_WITH_TIMEOUT(content && content->isVisible(), 10000);
    QQuickItem *root = h.window()->contentItem();
    QTRY_COMPARE(Ui::text(named(root, QStringLiteral("tileCount")).value(2)), QStringLiteral("12345"));
    const QList<QQuickItem *> counts = named(root, QStringLiteral("tileCount"));
    const QList<QQuickItem *> icons = named(root, QStringLiteral("tileIcon"));
    const QList<QQuickItem *> labels = named(root, QStringLiteral("tileLabel"));
    QCOMPARE(counts.size(), 4);
    QCOMPARE(icons.size(), 4);
    QCOMPARE(labels.size(), 4);
    // (Checked once the layout has settled.)
    const auto clear = [&]() -> QString {
        // Returns the first thing out of place as text, or an empty text when the tiles are in
        // order. The wait below can so repeat it until the layout is at rest, and a failure names
        // the tile and its numbers.
        for (int i = 0; i < 4; ++i) {
            // The tiles in rows of `columns`.
            const bool rowOfFirst = sceneRect(icons[i]).top() == sceneRect(icons[0]).top();
            // With two columns, tiles 0 and 1 must share the top of the first icon and tiles 2 and
            // 3 must not. The test fails in both directions: a tile that wrapped too early and one
            // that did not wrap.
            if (rowOfFirst != (i < columns))
                return QStringLiteral("tile %1 %2 the first row").arg(i).arg(rowOfFirst ? "on" : "off");
            const QRectF count = paintedRect(counts[i]);
            // A count without height would pass the checks of position that follow, as an empty
            // rectangle touches nothing. At least 20 pixels make sure that there is text to check.
            if (count.height() < 20)
                return QStringLiteral("tile %1: count %2 high").arg(i).arg(count.height());
            if (count.top() < sceneRect(icons[i]).bottom())
                return QStringLiteral("tile %1: count from %2, icon to %3").arg(i).arg(count.top()).arg(sceneRect(icons[i]).bottom());
            if (count.bottom() > sceneRect(labels[i]).top())
                return QStringLiteral("tile %1: count to %2, label from %3").arg(i).arg(count.bottom()).arg(sceneRect(labels[i]).top());
            // The label spans the tile's inner width, so its right edge is the limit for the
            // count. Half a pixel is left for rounding.
            if (count.right() > sceneRect(labels[i]).right() + 0.5)
                return QStringLiteral("tile %1: count past the tile").arg(i);
            if (labels[i]->property("truncated").toBool())
                return QStringLiteral("tile %1: label cut").arg(i);
        }
        return {};
    };
    QTRY_COMPARE(clear(), QString());
    VERIFY_NO_QML_WARNINGS(h);
}

void DashboardTest::donutLegendsKeepTheirWords_data()
{
    // The first three pages are their windows less the 144 of the side panel: 820 gives 676, 1024
    // gives 880, 1280 gives 1136. The last has no panel and fills its window.
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("width");
    QTest::newRow("820 window, beside the side panel") << 820 << 676;
    QTest::newRow("1024 window, beside the side panel") << 1024 << 880;
    QTest::newRow("1280 window, beside the side panel") << 1280 << 1136;
    QTest::newRow("narrow") << 600 << 600;
}

// The donuts' legends beside their rings where there is room, else under
// them: no name broken inside a word, no share cut, each dot beside its name.
void DashboardTest::donutLegendsKeepTheirWords()
{
    QFETCH(int, window);
    QFETCH(int, width);
    // Four names and one make the five legend labels waited for below. "Aylıq ödəniş" has two
    // words and may wrap between them; the single words may not wrap at all.
    serveAll(R"({"data":{"by_status":[{"label":"Aktiv","value":55},{"label":"Gecikmiş","value":11},
        {"label":"Uzadılmış","value":17},{"label":"Bağlanmış","value":17}],
        "by_type_month":[{"label":"Aylıq ödəniş","sum":100}]}})");
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("Item { DashboardScreen { width: %1; height: 2400 } }").arg(width), window, 2400));
    QQuickItem *content = Ui::item(h.window(), QStringLiteral("dashboardContent"));
    QTRY_VERIFY_WITH_TIMEOUT(content && content->isVisible(), 10000);
    QQuickItem *root = h.window()->contentItem();
    QTRY_COMPARE(named(root, QStringLiteral("legendLabel")).size(), 5);
    const auto whole = [&]() -> QString {
        for (QQuickItem *label : named(root, QStringLiteral("legendLabel"))) {
            const QString name = Ui::text(label);
            // A label with more lines than words must have been broken inside a word: "Gecikmiş"
            // may take one line, "Aylıq ödəniş" two. Fewer lines are fine.
            if (label->property("lineCount").toInt() > int(name.split(QLatin1Char(' ')).size())
                || label->property("truncated").toBool())
                return QStringLiteral("%1 on %2 lines, %3 wide").arg(name).arg(label->property("lineCount").toInt())
                    .arg(label->width());
        }
        // The lines of the names say nothing about the shares and dots beside them, so both cards
        // are also checked for faults in their rows as drawn.
        for (const char *card : {"statusDonutCard", "typeDonutCard"})
            if (const QStringList faults = Drawn::rowFaults(Ui::item(h.window(), QLatin1String(card))); !faults.isEmpty())
                return faults.join(QStringLiteral(", "));
        return {};
    };
    QTRY_COMPARE(whole(), QString());
    VERIFY_NO_QML_WARNINGS(h);
}

void DashboardTest::recentColumnsAndChartTotal_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide, 904") << 904;
    QTest::newRow("wide, 1800") << 1800;
    QTest::newRow("narrow") << 600;
}

// The paid shares of the recent contracts lie in one column 120 wide at the
// card's right, whatever the names' lengths; the chart's total at its card's
// right edge.
void DashboardTest::recentColumnsAndChartTotal()
{
    QFETCH(int, width);
    // The rows are as unlike as they can be: a name of one letter, one far too long together with
    // a large amount, and a contract with nothing payable. If the bars' place depended on the text
    // beside them, they would not line up.
    serveAll(fullSummary, R"({"data":[
      {"number":"L-1","customer":{"full_name":"Ə"},"credit_amount":100,"total_paid":10,"total_payable":100,"status":"active"},
      {"number":"L-2","customer":{"full_name":"Məmmədova Gülnarə Əliheydər qızı Şahbazova-Qasımlı Məmmədova Gülnarə Əliheydər qızı"},
       "credit_amount":123456789.5,"total_paid":90,"total_payable":100,"status":"overdue"},
      {"number":"L-20260001","customer":{"full_name":"Rauf Həsənov"},"credit_amount":5,"total_paid":0,"total_payable":0,"status":"closed"}]})");
    QmlHarness h;
    QVERIFY2(h.create(QStringLiteral("DashboardScreen { }"), width, 2400), qPrintable(h.warnings().join(QLatin1Char('\n'))));
    QQuickItem *content = Ui::item(h.window(), QStringLiteral("dashboardContent"));
    QTRY_VERIFY_WITH_TIMEOUT(content && content->isVisible(), 10000);
    QQuickItem *root = h.window()->contentItem();
    QTRY_COMPARE(named(root, QStringLiteral("recentTrack")).size(), 3);
    const QList<QQuickItem *> tracks = named(root, QStringLiteral("recentTrack"));
    const QList<QQuickItem *> percents = named(root, QStringLiteral("recentPercent"));
    QQuickItem *card = Ui::item(h.window(), QStringLiteral("recentCard"));
    // Once the layout has settled (its items lie on whole pixels).
    const auto inColumn = [&]() -> QString {
        // The content lies 16 pixels inside the card's edge, so that is where the bars and the
        // percents have to end.
        const qreal cardRight = sceneRect(card).right() - 16;
        for (int i = 0; i < 3; ++i) {
            // The left edges must be equal and the width exactly 120, because a shift between rows
            // is what the eye sees. The distance to the card's edge may be off by one pixel, as
            // items are placed on whole pixels.
            if (sceneRect(tracks[i]).left() != sceneRect(tracks[0]).left() || tracks[i]->width() != 120
                || qAbs(sceneRect(tracks[i]).right() - cardRight) > 1 || qAbs(sceneRect(percents[i]).right() - cardRight) > 1)
                return QStringLiteral("row %1: bar %2–%3, percent to %4, card's inside to %5").arg(i)
                    .arg(sceneRect(tracks[i]).left()).arg(sceneRect(tracks[i]).right())
                    .arg(sceneRect(percents[i]).right()).arg(cardRight);
        }
        return {};
    };
    QTRY_COMPARE(inColumn(), QString());
    // The long name gives way.
    const QList<QQuickItem *> titles = named(root, QStringLiteral("recentTitle"));
    // The bar keeps its place and the title is the part that shrinks: even the longest name ends
    // before its bar begins.
    QVERIFY(sceneRect(titles[1]).right() <= sceneRect(tracks[1]).left());

    QQuickItem *chart = Ui::item(h.window(), QStringLiteral("lineChartCard"));
    QQuickItem *total = Ui::item(h.window(), QStringLiteral("chartTotal"));
    // The same 16 pixels inside and the same tolerance of one pixel as for the bars. The message
    // carries both positions, so a failure can be read without running the page.
    QTRY_VERIFY2(qAbs(sceneRect(total).right() - (sceneRect(chart).right() - 16)) <= 1,
        qPrintable(QStringLiteral("%1, %2").arg(sceneRect(total).right()).arg(sceneRect(chart).right() - 16)));
    VERIFY_NO_QML_WARNINGS(h);
}

// The class is declared in a .cpp file, so the code moc makes for its Q_OBJECT has to be included
// here at the end, after the declaration; without it the slots could not be found and the program
// would not link.
VARNEL_TEST_MAIN(DashboardTest)
#include "tst_dashboard.moc"
