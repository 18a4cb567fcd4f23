// The filtered contract lists: which request each key makes, the split of the
// reminders into overdue and due soon, the rows' texts, and the page against
// the fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "drawn_texts.h"
#include "qml_harness.h"
#include "contract_filter_state.h"
#include "test_env.h"
#include "user_input.h"
#include "waits.h"

namespace {

// Drives ContractFilterState on its own and then inside its screen, with one fixed reminders
// answer and one fixed contracts answer behind a fake server. The filter key decides which of the
// two paths is asked; reminder rows are then divided on the client by their overdue days, while
// contract rows are taken as the server filtered them. State tests go through start(), which
// configures the object, begins its load and waits for the result. Screen tests find the state
// inside the QML tree and compare what it holds with what the delegates draw, counting requests to
// prove when a reload happens and when it does not.
const QString remindersPath = QStringLiteral("/api/v1/reminders");
const QString contractsPath = QStringLiteral("/api/v1/contracts");

// Overdue days 12, 1, 0, 0.5 and none.
const char *reminderRows = R"({"data":[
  {"id":1,"number":"L-2026-0001","customer":"Aysel","phone":" 050 111 22 33 ","overdue_days":12,"remaining_debt":500,"penalty_amount":30,"current_debt":530},
  {"id":2,"number":"L-2026-0002","customer":"Kamran","overdue_days":1,"remaining_debt":200},
  {"id":3,"number":"L-2026-0003","customer":"Leyla","overdue_days":0,"next_due":"2026-12-20","remaining_debt":100,"penalty_amount":0,"current_debt":100},
  {"id":4,"number":"L-2026-0004","overdue_days":0.5,"next_due":"2026-12-22"},
  {"id":"tmp1_9","number":"XL-5","customer":"Orxan"}
],"overdue_count":2,"due_soon_count":3})";

const char *contractRows = R"({"data":[
  {"id":21,"number":"L-2025-0021","customer":{"full_name":"Məmmədov Elvin","phone":"055 444 55 66"},"credit_amount":1500,"total_paid":300.5,"remaining_debt":1400,"overdue_days":0,"next_due":"2027-01-05"},
  {"id":22,"number":"L-2025-0022","customer":{"full_name":""},"overdue_days":4}
],"total":2})";

// An id that is not a whole number comes out as an empty string: the reminder with id "tmp1_9" is
// expected as "" by the split test.
QStringList ids(ContractFilterState &s)
{
    QStringList out;
    for (const ContractFilterRow &r : s.rows())
        out << r.id.toString();
    return out;
}

// The pairs of a row as "label: value" lines.
QStringList pairs(const ContractFilterRow &row)
{
    QStringList out;
    for (const ContractFigure &p : row.pairs)
        out << p.label + QStringLiteral(": ") + p.value;
    return out;
}

// Does what the QML engine does for a declared object: the properties are set first, then
// componentComplete is called. The key has to be in place by then, because the request is built
// from it. It returns once the first load has ended, in whichever phase.
void start(ContractFilterState &s, const QString &key, const QString &title = QStringLiteral("Siyahı"))
{
    s.setFilterKey(key);
    s.setTitle(title);
    s.componentComplete();
    QTRY_VERIFY(s.phase() != ContractFilterState::Loading);
}

// ListView.itemAtIndex gives null while the view has no delegate for the index, so callers wait
// for a row before they read from it.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

} // namespace

class ContractFilterTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    // Both paths get their usual answer again before each test, so a test may replace either one
    // without affecting those after it.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        fx.server.reply(QStringLiteral("GET"), remindersPath, 200, Json::parse(reminderRows));
        fx.server.reply(QStringLiteral("GET"), contractsPath, 200, Json::parse(contractRows));
    }

    void requestOfEachKey_data();
    void requestOfEachKey();
    void reminderSplit_data();
    void reminderSplit();
    void rowTexts_data();
    void rowTexts();
    void emptyAndFailed();
    void cutListSaysSo_data();
    void cutListSaysSo();
    void screenMainPath();
    void screenRowsDrawnOnce_data();
    void screenRowsDrawnOnce();
};

void ContractFilterTest::requestOfEachKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("query"); // key=value in the order sent
    // Both reminder keys send the same request. The server does not separate them, so the client
    // has to.
    QTest::newRow("overdue") << "overdue" << remindersPath << QStringList {"days=30"};
    QTest::newRow("due_soon") << "due_soon" << remindersPath << QStringList {"days=30"};
    QTest::newRow("active") << "active" << contractsPath << QStringList {"filter=active", "per_page=100"};
    QTest::newRow("passive") << "passive" << contractsPath << QStringList {"filter=passive", "per_page=100"};
    // The & and = in the key must be escaped. Unescaped, the server would read filter=a and a
    // second parameter b=c d.
    QTest::newRow("a key is one query value")
        << "a&b=c d" << contractsPath << QStringList {"filter=a&b=c d", "per_page=100"};
}

void ContractFilterTest::requestOfEachKey()
{
    QFETCH(QString, key);
    QFETCH(QString, path);
    QFETCH(QStringList, query);
    ContractFilterState s;
    start(s, key);
    const QList<RecordedRequest> sent = fx.server.requests();
    // Setting the key, setting the title and completing the component must together cause one
    // request, not one each.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].path, path);
    QStringList got;
    for (const auto &[k, v] : sent[0].query)
        got << k + QLatin1Char('=') + v;
    QCOMPARE(got, query);
    // A pull-down asks the same again.
    s.reload();
    // Only the query is compared, so the second request has to repeat the key and the page size
    // exactly.
    QTRY_COMPARE(fx.server.requests().size(), 2);
    QCOMPARE(fx.server.requests().last().query, sent[0].query);
}

void ContractFilterTest::reminderSplit_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("count");
    // Of 12, 1, 0, 0.5 and none, the first two reach a whole day. The count is that of the rows
    // kept here, not a number taken from the answer.
    QTest::newRow("overdue: a whole day and more") << "overdue" << QStringList {"1", "2"} << "2 müqavilə";
    // Half a day is not yet overdue, and a reminder without overdue_days counts as due soon. The
    // last id is empty because that record has a temporary one.
    QTest::newRow("due soon: 0, 0.5 and none") << "due_soon" << QStringList {"3", "4", ""} << "3 müqavilə";
}

void ContractFilterTest::reminderSplit()
{
    QFETCH(QString, key);
    QFETCH(QStringList, ids);
    QFETCH(QString, count);
    ContractFilterState s;
    start(s, key);
    QCOMPARE(s.phase(), ContractFilterState::Shown);
    // The fetched variable hides the helper of the same name, so the helper is called through the
    // global scope.
    QCOMPARE(::ids(s), ids);
    QCOMPARE(s.countText(), count);
}

void ContractFilterTest::rowTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("nextDue");
    // The avatar is the number without its capital L, so L-2026-0001 becomes -2026-0001. The phone
    // loses its outer blanks, and the total is the record's own current_debt of 530.
    QTest::newRow("overdue reminder with a late fee")
        << "overdue" << 0 << "-2026-0001"
        << "Aysel"
        << "L-2026-0001 · 050 111 22 33" << QStringList {"Borc: 500,00 ₼", "Cərimə: 30,00 ₼", "Cəmi: 530,00 ₼"}
        << "12 gün"
        << "";
    // Without penalty_amount there is no fee pair at all. Without current_debt the total repeats
    // the remaining debt of 200.
    QTest::newRow("overdue reminder: no fee, total falls back to the debt")
        << "overdue" << 1 << "-2026-0002"
        << "Kamran"
        << "L-2026-0002" << QStringList {"Borc: 200,00 ₼", "Cəmi: 200,00 ₼"} << "1 gün"
        << "";
    // A fee of 0 is left out just like an absent one, and 0 days gives no chip. The next due date
    // keeps the form in which the server sent it.
    QTest::newRow("due-soon reminder shows its next due")
        << "due_soon" << 0 << "-2026-0003"
        << "Leyla"
        << "L-2026-0003" << QStringList {"Borc: 100,00 ₼", "Cəmi: 100,00 ₼"} << ""
        << "2026-12-20";
    // Absent amounts are shown as 0,00 and not left blank. The capital L is dropped wherever it
    // stands, so XL-5 becomes X-5.
    QTest::newRow("reminder without a name or figures")
        << "due_soon" << 2 << "X-5"
        << "Orxan"
        << "XL-5" << QStringList {"Borc: 0,00 ₼", "Cəmi: 0,00 ₼"} << ""
        << "";
    // Contracts carry the name and phone in a nested customer object, and their three figures
    // differ from those of a reminder.
    QTest::newRow("contract") << "active" << 0 << "-2025-0021"
                              << "Məmmədov Elvin"
                              << "L-2025-0021 · 055 444 55 66"
                              << QStringList {"Kredit: 1 500,00 ₼", "Ödənilib: 300,50 ₼", "Qalıq: 1 400,00 ₼"}
                              << ""
                              << "2027-01-05";
    // An empty full_name counts as no name, so the number takes its place in the title and still
    // stands in the subtitle.
    QTest::newRow("contract without a name, overdue")
        << "passive" << 1 << "-2025-0022"
        << "L-2025-0022"
        << "L-2025-0022" << QStringList {"Kredit: 0,00 ₼", "Ödənilib: 0,00 ₼", "Qalıq: 0,00 ₼"} << "4 gün"
        << "";
}

void ContractFilterTest::rowTexts()
{
    QFETCH(QString, key);
    QFETCH(int, row);
    QFETCH(QString, avatar);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QStringList, pairs);
    QFETCH(QString, chip);
    QFETCH(QString, nextDue);
    ContractFilterState s;
    start(s, key);
    // The index counts the rows left after the split: row 2 of due_soon is the fifth record of the
    // answer.
    const ContractFilterRow r = s.rows().at(row);
    QCOMPARE(r.avatar, avatar);
    QCOMPARE(r.title, title);
    QCOMPARE(r.subtitle, subtitle);
    QCOMPARE(::pairs(r), pairs);
    QCOMPARE(r.chip, chip);
    QCOMPARE(r.nextDue, nextDue);
}

void ContractFilterTest::emptyAndFailed()
{
    // Two records arrive, but neither is overdue. The phase must follow the rows kept for the key
    // and not the size of the answer.
    fx.server.reply(
        QStringLiteral("GET"), remindersPath, 200, Json::parse(R"({"data":[{"id":1,"overdue_days":0},{"id":2}]})"));
    ContractFilterState s;
    start(s, QStringLiteral("overdue"), QStringLiteral("Gecikmiş müqavilələr"));
    QCOMPARE(s.phase(), ContractFilterState::Empty);
    QCOMPARE(s.emptyText(), QStringLiteral("Gecikmiş müqavilələr: siyahı boşdur"));

    // Overdue days sent as text fail the load and name the field. Reading them as 0 would quietly
    // move the contract to the due-soon list.
    fx.server.reply(
        QStringLiteral("GET"), remindersPath, 200, Json::parse(R"({"data":[{"id":1,"overdue_days":"3"}]})"));
    s.reload();
    QTRY_VERIFY(s.phase() != ContractFilterState::Loading);
    QCOMPARE(s.phase(), ContractFilterState::Failed);
    QCOMPARE(s.error(), QStringLiteral("Xəta: Exception: Siyahı oxunmadı: overdue_days"));

    // For a refused request the server's own message is shown after the usual prefix, and no rows
    // are left.
    fx.server.reply(QStringLiteral("GET"), contractsPath, 422, Json::parse(R"({"message":"Filtr tanınmır"})"));
    ContractFilterState c;
    start(c, QStringLiteral("nonsense"));
    QCOMPARE(c.phase(), ContractFilterState::Failed);
    QCOMPARE(c.error(), QStringLiteral("Xəta: Exception: Filtr tanınmır"));
    QVERIFY(c.rows().isEmpty());
}

void ContractFilterTest::cutListSaysSo_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total"); // the answer's `total`; -1: none given
    QTest::addColumn<int>("opener"); // what the opener counted; -1: nothing
    QTest::addColumn<QString>("header");
    // The cut is announced when a page holds 100 rows and the known total is larger, here 189.
    QTest::newRow("a full page of more") << "active" << 100 << 189 << -1 << "İlk 100 müqavilə göstərilir (cəmi 189)";
    // When both totals are known, the 150 of the answer wins over the 189 of the opener.
    QTest::newRow("the answer knows best") << "active" << 100 << 150 << 189 << "İlk 100 müqavilə göstərilir (cəmi 150)";
    QTest::newRow("no total: the tile counts")
        << "passive" << 100 << -1 << 189 << "İlk 100 müqavilə göstərilir (cəmi 189)";
    // A total of 100 for 100 rows means nothing was cut, and the opener's larger number must not
    // suggest otherwise.
    QTest::newRow("exactly a hundred") << "active" << 100 << 100 << 189 << "100 müqavilə";
    QTest::newRow("a hundred, nothing more known") << "active" << 100 << -1 << -1 << "100 müqavilə";
    // With 99 rows the page was not full, so even a total of 189 does not make it a cut list.
    QTest::newRow("fewer than a page") << "active" << 99 << 189 << 189 << "99 müqavilə";
    // Reminders are asked for without per_page, so 100 of them are simply counted and the totals
    // are ignored.
    QTest::newRow("reminders are not cut") << "due_soon" << 100 << 189 << 189 << "100 müqavilə";
}

// One request of a hundred: a list cut there does not pass for the count.
void ContractFilterTest::cutListSaysSo()
{
    QFETCH(QString, key);
    QFETCH(int, rows);
    QFETCH(int, total);
    QFETCH(int, opener);
    QFETCH(QString, header);
    json::array data;
    // Zero overdue days puts each row on the due-soon side, so the same body serves the reminder
    // case without losing rows.
    for (int i = 0; i < rows; ++i)
        data.push_back(json::object {{"id", i + 1}, {"number", "L-" + std::to_string(i + 1)}, {"overdue_days", 0}});
    json::object answer {{"data", data}};
    if (total >= 0)
        answer["total"] = total;
    // Both paths get the body, because the key of the data row decides which one is asked.
    fx.server.reply(QStringLiteral("GET"), contractsPath, 200, answer);
    fx.server.reply(QStringLiteral("GET"), remindersPath, 200, answer);
    ContractFilterState s;
    // Set before the load, so the header already knows the opener's count when the rows arrive.
    s.setOpenerCount(opener);
    start(s, key);
    QCOMPARE(s.phase(), ContractFilterState::Shown);
    QCOMPARE(s.rows().size(), rows);
    QCOMPARE(s.countText(), header);
}

void ContractFilterTest::screenMainPath()
{
    // The detail page opened further down loads this contract.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/1"), 200,
        Json::parse(R"({"data":{"id":1,"number":"L-2026-0001","status":"overdue"}})"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral(R"(Item {
        StackView {
            id: pages
            objectName: "pages"
            anchors.fill: parent
            Component.onCompleted: pages.push(filterPage, { filterKey: "overdue", title: "Gecikmiş" })
            Connections {
                target: Pages
                function onPushRequested(component, properties) { pages.push(component, properties) }
                function onPopRequested() { pages.pop() }
            }
        }
        Component {
            id: filterPage
            ContractFilterScreen { }
        }
    })"),
        500, 800));
    QQuickItem *stack = item(h, "pages");
    QTRY_VERIFY(item(h, "filterList"));
    auto *state = qobject_cast<ContractFilterState *>(h.find(QStringLiteral("contractFilterState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), ContractFilterState::Shown);
    QCOMPARE(Ui::text(item(h, "pageTitle")), QStringLiteral("Gecikmiş"));
    QCOMPARE(Ui::text(item(h, "countText")), QStringLiteral("2 müqavilə"));
    QQuickItem *list = item(h, "filterList");
    QTRY_COMPARE(list->property("count").toInt(), 2);
    QTRY_VERIFY(rowAt(list, 1));
    QQuickItem *first = rowAt(list, 0);
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("filterTitle"))), QStringLiteral("Aysel"));
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("filterAvatar"))), QStringLiteral("-2026-0001"));
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("daysChipText"))), QStringLiteral("12 gün"));
    // The first record has no next_due, so its label must be hidden and not stand there empty.
    QVERIFY(!Ui::item(first, QStringLiteral("nextDue"))->isVisible());
    QCOMPARE(Ui::text(Ui::item(Ui::item(first, QStringLiteral("figure_Cərimə")), QStringLiteral("figureValue"))),
        QStringLiteral("30,00 ₼"));
    // The second reminder has no fee, so the item for that figure must not exist at all; a hidden
    // one would fail here.
    QVERIFY(!Ui::item(rowAt(list, 1), QStringLiteral("figure_Cərimə")));

    // A row opens its contract; closing it loads nothing by itself, a
    // change taken meanwhile loads the list once.
    QTRY_VERIFY(!stack->property("busy").toBool());
    // Clicks in this test wait until the stack is no longer busy, because a page still sliding is
    // not yet where the click should land.
    Ui::click(Ui::item(first, QStringLiteral("filterRowButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    auto *detail = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(detail->objectName(), QStringLiteral("ContractDetailScreen"));
    QCOMPARE(detail->property("contractId").toLongLong(), 1);
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(detail, QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    // A count of one would pass at once, even if a late request were on its way. Waiting for the
    // server to fall quiet makes the next check mean something.
    QVERIFY(Waits::quiet(fx.server)); // a load the closing started has come
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), remindersPath).size(), 1);
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(rowAt(list, 0), QStringLiteral("filterRowButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QTRY_VERIFY(!stack->property("busy").toBool());
    // The signal is emitted by hand in place of a real payment. The list is covered by the detail
    // page at this moment, so it may only remember the change.
    Q_EMIT Api::notifier()->changeTaken(QStringLiteral("POST"), QStringLiteral("/payments"));
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), remindersPath).size(), 1); // not in sight
    Ui::click(Ui::item(stack->property("currentItem").value<QQuickItem *>(), QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), remindersPath).size(), 2);
    QTRY_COMPARE(state->phase(), ContractFilterState::Shown);
    QVERIFY(Waits::quiet(fx.server)); // no second load follows the first
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), remindersPath).size(), 2);

    // The back button asks the opener to close the page.
    auto *page = stack->property("currentItem").value<QQuickItem *>();
    // The string form of the signal is needed because the page is held as a plain QQuickItem,
    // which has no C++ member named closed.
    QSignalSpy closed(page, SIGNAL(closed()));
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(page, QStringLiteral("backButton")));
    QCOMPARE(closed.count(), 1);

    // An empty list: the title and ": siyahı boşdur".
    fx.server.reply(QStringLiteral("GET"), remindersPath, 200, Json::parse(R"({"data":[]})"));
    state->reload();
    QTRY_COMPARE(state->phase(), ContractFilterState::Empty);
    QTRY_VERIFY(item(h, "emptyText")->isVisible());
    QCOMPARE(Ui::text(item(h, "emptyText")), QStringLiteral("Gecikmiş: siyahı boşdur"));
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractFilterTest::screenRowsDrawnOnce_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("rows");
    // The numbers follow from the fixed answers: two overdue and three due-soon reminders, and the
    // same two contracts for either contract key.
    QTest::newRow("overdue") << "overdue" << 2;
    QTest::newRow("due soon") << "due_soon" << 3;
    QTest::newRow("active") << "active" << 2;
    QTest::newRow("passive") << "passive" << 2;
}

// Each row draws its title once, beside its avatar and above its number: the
// row's button is named by the title without drawing it again over them.
void ContractFilterTest::screenRowsDrawnOnce()
{
    QFETCH(QString, key);
    QFETCH(int, rows);
    QmlHarness h;
    QVERIFY(h.create(QmlHarness::asFirstPage(
        QStringLiteral(R"(ContractFilterScreen { filterKey: "%1"; title: "Siyahı" })").arg(key))));
    auto *state = qobject_cast<ContractFilterState *>(h.find(QStringLiteral("contractFilterState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), ContractFilterState::Shown);
    QQuickItem *list = item(h, "filterList");
    QTRY_COMPARE(list->property("count").toInt(), rows);
    // The last row is waited for so that all delegates exist when the drawn texts are checked; a
    // missing row would go unexamined.
    QTRY_VERIFY(rowAt(list, rows - 1));
    QTRY_VERIFY(!Ui::text(Ui::item(rowAt(list, 0), QStringLiteral("filterTitle"))).isEmpty());
    VERIFY_ROWS_DRAWN_ONCE(list);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ContractFilterTest)
#include "tst_contract_filter.moc"
