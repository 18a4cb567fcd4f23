// The customer list: its rows' texts, the search requests it sends, its
// phases and reloads, and the screen against the fake server.
#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "drawn_texts.h"
#include "customer_fixtures.h"
#include "list_load.h"
#include "qml_harness.h"
#include "page_record.h"
#include "customer_detail_state.h"
#include "customers_state.h"
#include "test_env.h"
#include "user_input.h"
#include "waits.h"
#include "session.h"

using namespace CustomerFixtures;

namespace {

// The path as the server records it. Code that goes through Api names only the tail: the post of
// "/customers" further down is answered by the reply set up for this path.
const QString listPath = QStringLiteral("/api/v1/customers");

// Tests pick these records by position, so their order matters: index 1 is the blacklisted
// customer with id 2. The three differ on purpose-relevant points: a full record, a lower-case
// last name with a blacklisted flag and a count, and a record with a text id and no count.
const char *threeCustomers = R"({"data":[
  {"id":1,"first_name":"Aysel","last_name":"Əhmədova","full_name":"Əhmədova Aysel","fin":"53K0P9Q","phone":"+994 50 300 45 60","contracts_count":2},
  {"id":2,"last_name":"kərimov","full_name":"Kərimov Murad","is_blacklisted":true,"contracts_count":5},
  {"id":"tmp1_1765800000000000","first_name":"Orxan","last_name":"Nəsirov","full_name":"Nəsirov Orxan"}
],"total":3})";

// Reads the titles through the model's data(), in row order, so that one comparison checks the
// number of rows, their order and their texts.
QStringList titles(CustomersState &s)
{
    QStringList out;
    for (int i = 0; i < s.rows()->rowCount(); ++i)
        out << s.rows()->data(s.rows()->index(i), CustomerRows::TitleRole).toString();
    return out;
}

// The macro returns only from this helper when it times out. The caller then runs on, which is why
// tests check the phase afterwards. Leaving Loading does not mean that no request is pending: an
// older load may still be on its way, and loading() tells that.
void waitLoaded(CustomersState &s) { QTRY_VERIFY(s.phase() != CustomersState::Loading); }

// A list view creates items only for rows it currently lays out, and itemAtIndex gives null for
// the others. Callers therefore wait for a non-null result first, and ask again after a reload
// instead of keeping the pointer.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

} // namespace

// Constructing a CustomersState starts its first load, so each test sets up the server's answers
// before it makes the state or the screen. The fixture is shared by all tests, and init() puts it
// back between them.
class CustomerListTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // The answer stays in place for repeated requests: searchRequests loads twice on one call of
    // this.
    void serve(const char *answer) { fx.server.reply(QStringLiteral("GET"), listPath, 200, Json::parse(answer)); }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row. The exact request
    // counts, and the row that expects nothing in the cache, rely on that fresh start.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
    }

    void rowTexts_data();
    void rowTexts();
    void searchRequests_data();
    void searchRequests();
    void emptyOrFailedLoad_data();
    void emptyOrFailedLoad();
    void newerLoadWins();
    void opensCardAndReloadsAfterAChange();
    void opensTheRecordAsListed();
    void createButtonFollowsPermission();
    void screenMainPath();
    void screenStates();
};

// Values are streamed in the order of the columns, and rowTexts fetches them by the same names and
// types. A new column has to be added in both places and in every row.
void CustomerListTest::rowTexts_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("blacklisted");
    QTest::newRow("full")
        << R"({"id":1,"last_name":"Əhmədova","full_name":"Əhmədova Aysel","fin":"53K0P9Q","phone":"+994 50 300","contracts_count":2})"
        << "Əhmədova Aysel"
        << "FİN: 53K0P9Q · +994 50 300"
        << "Ə"
        << "2" << false;
    // A part that would read as nothing is left out, with its separator.
    QTest::newRow("empty fin: no part") << R"({"id":1,"last_name":"b","full_name":"B","fin":""})"
                                        << "B"
                                        << ""
                                        << "B"
                                        << "" << false;
    QTest::newRow("fin, empty phone: no separator")
        << R"({"id":1,"last_name":"c","full_name":"C","fin":"C7TMP03","phone":""})"
        << "C"
        << "FİN: C7TMP03"
        << "C"
        << "" << false;
    // A fin of blanks counts as empty, so neither its label nor the separator appears before the
    // phone.
    QTest::newRow("blank fin, phone: the phone alone")
        << R"({"id":1,"last_name":"d","full_name":"D","fin":"  ","phone":"050"})"
        << "D"
        << "050"
        << "D"
        << "" << false;
    // Three rules in one row: a missing full name gives a dash, the avatar letter is raised by
    // Azerbaijani rules ("i" becomes "İ", not "I"), and a count of 0 is shown as "0", while an
    // absent count gives an empty text.
    QTest::newRow("phone only, count zero") << R"({"id":1,"last_name":"i","phone":"050","contracts_count":0})"
                                            << "—"
                                            << "050"
                                            << "İ"
                                            << "0" << false;
    // The avatar is taken from last_name alone: with that empty it is a question mark, although
    // full_name would offer an "X".
    QTest::newRow("nothing: empty subtitle, question mark")
        << R"({"id":1,"full_name":"X","fin":null,"phone":null,"last_name":""})"
        << "X"
        << ""
        << "?"
        << "" << false;
    QTest::newRow("no last name") << R"({"id":1,"full_name":"X"})"
                                  << "X"
                                  << ""
                                  << "?"
                                  << "" << false;
    // The model hands out the count together with the flag. Hiding it is left to the screen, where
    // screenMainPath expects no count chip on the blacklisted row.
    QTest::newRow("blacklisted keeps its count for nobody")
        << R"({"id":1,"last_name":"Q","full_name":"Q","is_blacklisted":true,"contracts_count":5})"
        << "Q"
        << ""
        << "Q"
        << "5" << true;
    // The last name starts with "e" followed by U+0301, two code units that are read as one
    // letter. Taking just the first unit would lose the accent.
    QTest::newRow("combining mark stays with its letter")
        << QStringLiteral(R"({"id":1,"last_name":"e%1lif","full_name":"E"})").arg(QChar(0x0301)) << "E"
        << "" << QStringLiteral("E%1").arg(QChar(0x0301)) << "" << false;
    // The thumb and its skin tone are two code points, each a surrogate pair, so the avatar here
    // is four UTF-16 units long. A cut after one unit would leave half a character.
    QTest::newRow("emoji with its modifier") << R"({"id":1,"last_name":"👍🏽ok","full_name":"E"})"
                                             << "E"
                                             << ""
                                             << "👍🏽"
                                             << "" << false;
    // The phone 994501234567 does not fit in 32 bits and must come out in plain digits. The real
    // 3.0 is shown as "3", without its fraction.
    QTest::newRow("numbers shown as their text")
        << R"({"id":1,"last_name":"Z","full_name":"Z","fin":12345,"phone":994501234567,"contracts_count":3.0})"
        << "Z"
        << "FİN: 12345 · 994501234567"
        << "Z"
        << "3" << false;
}

void CustomerListTest::rowTexts()
{
    QFETCH(QString, record);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, avatar);
    QFETCH(QString, count);
    QFETCH(bool, blacklisted);
    // The record under test is wrapped as the only element of "data", so the checks below can read
    // row 0.
    fx.server.reply(QStringLiteral("GET"), listPath, 200, json::object {{"data", json::array {Json::parse(record)}}});
    CustomersState s;
    waitLoaded(s);
    QCOMPARE(s.phase(), CustomersState::Shown);
    const QModelIndex i = s.rows()->index(0);
    QCOMPARE(s.rows()->data(i, CustomerRows::TitleRole).toString(), title);
    QCOMPARE(s.rows()->data(i, CustomerRows::SubtitleRole).toString(), subtitle);
    QCOMPARE(s.rows()->data(i, CustomerRows::AvatarRole).toString(), avatar);
    QCOMPARE(s.rows()->data(i, CustomerRows::CountRole).toString(), count);
    QCOMPARE(s.rows()->data(i, CustomerRows::BlacklistedRole).toBool(), blacklisted);
}

// hasQuery keeps two cases apart that q alone could not: no parameter sent at all, and a parameter
// with an empty value.
void CustomerListTest::searchRequests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasQuery");
    QTest::addColumn<QString>("q");
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("blanks only") << "  \t " << false << "";
    QTest::newRow("blanks around") << "  Aysel " << true << "Aysel";
    // Unencoded, "&", "=", "#" and "+" would change the meaning of the query, and "%20" would
    // arrive as a blank. The server has to get the text back exactly, less the outer blanks.
    QTest::newRow("signs and inner blank") << " a&b=1 #c+d e%20 " << true << "a&b=1 #c+d e%20";
    QTest::newRow("Azerbaijani letters") << "Əhmədova İlqar" << true << "Əhmədova İlqar";
}

void CustomerListTest::searchRequests()
{
    QFETCH(QString, text);
    QFETCH(bool, hasQuery);
    QFETCH(QString, q);
    serve(threeCustomers);
    CustomersState s;
    waitLoaded(s);
    s.setSearch(text);
    // A wrongly sent request needs time to reach the server. Without this wait the count below
    // could pass too early.
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 1); // typing alone sends nothing
    s.reload();
    waitLoaded(s);
    const auto sent = fx.server.requests(QStringLiteral("GET"), listPath);
    QCOMPARE(sent.size(), 2);
    // The load begun by the constructor ran before any text was set, so it carries no parameters.
    QVERIFY(sent[0].query.isEmpty());
    if (!hasQuery) {
        QVERIFY(sent[1].query.isEmpty());
    } else {
        // Exactly one parameter: the search adds q and nothing else.
        QCOMPARE(sent[1].query.size(), 1);
        QCOMPARE(sent[1].query[0].first, QStringLiteral("q"));
        QCOMPARE(sent[1].query[0].second, q);
    }
    QCOMPARE(s.search(), text); // the field keeps its text
}

// The phase is carried as an int and compared as one in emptyOrFailedLoad. For a refused request
// the expected error is a fixed prefix followed by the message in the server's answer.
void CustomerListTest::emptyOrFailedLoad_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer"); // empty with status 0: the server is unreachable
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty list") << 200 << R"({"data":[]})" << int(CustomersState::Empty) << "";
    QTest::newRow("no data") << 200 << R"({"total":0})" << int(CustomersState::Empty) << "";
    QTest::newRow("null data") << 200 << R"({"data":null})" << int(CustomersState::Empty) << "";
    QTest::newRow("server error") << 403 << R"({"message":"İcazə yoxdur"})" << int(CustomersState::Failed)
                                  << "Xəta: Exception: İcazə yoxdur";
    QTest::newRow("data not a list") << 200 << R"({"data":{"id":1}})" << int(CustomersState::Failed)
                                     << "Xəta: Exception: Müştərilərin siyahısı oxunmadı";
    QTest::newRow("data a text") << 200 << R"({"data":"x"})" << int(CustomersState::Failed)
                                 << "Xəta: Exception: Müştərilərin siyahısı oxunmadı";
    // One bad element fails the whole load. The valid record before it is not shown either, since
    // the test expects no rows in each of these cases.
    QTest::newRow("a record that is no map") << 200 << R"({"data":[{"id":1,"full_name":"A"},7]})"
                                             << int(CustomersState::Failed)
                                             << "Xəta: Exception: Müştərilərin siyahısı oxunmadı";
    QTest::newRow("unreachable, nothing cached") << 0 << "" << int(CustomersState::Failed) << "Xəta: Exception: ";
}

void CustomerListTest::emptyOrFailedLoad()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(int, phase);
    QFETCH(QString, error);
    // The server is stopped before the state exists, so that the very first request fails. The
    // empty answer of that row is never parsed.
    if (status == 0)
        fx.server.stop();
    else
        fx.server.reply(QStringLiteral("GET"), listPath, status, Json::parse(answer));
    CustomersState s;
    waitLoaded(s);
    QCOMPARE(int(s.phase()), phase);
    // The text of a connection failure comes from below and is not fixed here, so only the prefix
    // is compared, along with the fact that something follows it.
    if (status == 0)
        QVERIFY2(s.error().startsWith(error) && s.error().size() > error.size(), qPrintable(s.error()));
    else
        QCOMPARE(s.error(), error);
    QCOMPARE(s.rows()->rowCount(), 0);
}

// Loads may finish in another order than they were started. The test holds back an older success
// and then an older failure, and expects the rows and phase of the latest load to stand both
// times.
void CustomerListTest::newerLoadWins()
{
    // The first load (no query) answers late, the search at once.
    // (Each comes once its gate opens.)
    const auto late = std::make_shared<ReplyGate>();
    // The handler shares ownership of both gates by capturing the pointers by value, so they stay
    // valid for as long as the handler does.
    const auto failing = std::make_shared<ReplyGate>();
    // The answer is chosen by the query, not by arrival order: no query gives OLD and waits,
    // "fail" gives a 500 and waits, and anything else gives NEW at once.
    fx.server.handle(QStringLiteral("GET"), listPath, [late, failing](const RecordedRequest &r) {
        if (r.query.isEmpty())
            return Reply::json(200, Json::parse(R"({"data":[{"id":1,"full_name":"OLD"}]})")).heldBy(late);
        if (r.queryValue(QStringLiteral("q")) == QLatin1String("fail"))
            return Reply::json(500, Json::parse(R"({"message":"x"})")).heldBy(failing);
        return Reply::json(200, Json::parse(R"({"data":[{"id":2,"full_name":"NEW"}]})"));
    });
    // This starts the load without a query, which stays held by the first gate while the search
    // below overtakes it.
    CustomersState s;
    s.setSearch(QStringLiteral("new"));
    s.reload();
    waitLoaded(s);
    QCOMPARE(titles(s), QStringList {"NEW"});
    late->open(); // the older answer arrives and is dropped: every load has ended
    // The phase is already Shown here, so waiting on it would prove nothing. Only loading()
    // turning false tells that the held answer has come in too.
    QTRY_VERIFY(!s.loading());
    QCOMPARE(titles(s), QStringList {"NEW"});
    QCOMPARE(s.phase(), CustomersState::Shown);

    // A failure of the older load is dropped too.
    s.setSearch(QStringLiteral("fail"));
    // The failing search is followed at once by another, so it is the older load by the time its
    // 500 is let through. Had it counted, the phase would be Failed.
    s.reload();
    s.setSearch(QStringLiteral("new"));
    s.reload();
    waitLoaded(s);
    failing->open();
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.phase(), CustomersState::Shown);
    QCOMPARE(titles(s), QStringList {"NEW"});
}

void CustomerListTest::opensCardAndReloadsAfterAChange()
{
    serve(threeCustomers);
    CustomersState s;
    waitLoaded(s);
    // The tester lives until the end of the function, so it also watches the model's signals
    // during the reload below and reports any breach as a test failure.
    QAbstractItemModelTester tester(s.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy opened(&s, &CustomersState::openCustomer);
    QSignalSpy create(&s, &CustomersState::openCreate);

    // The argument is a row index, not an id: row 1 holds the customer with id 2.
    s.open(1);
    s.open(3); // no such row
    QCOMPARE(opened.count(), 1);
    const PageRecord given = opened.at(0).at(0).value<PageRecord>();
    QVERIFY(given.valid());
    const std::optional<json::value> record = given.value();
    QCOMPARE(Json::integer(*record, "id"), 2); // the row whole, its id still an integer
    // Comparing the written JSON covers each key, the order of the keys and the form of the
    // numbers in a single check.
    QCOMPARE(Json::write(*record), Json::write(Json::parse(threeCustomers).at("data").at(1)));

    s.newCustomer();
    QCOMPARE(create.count(), 1);
    // A customer the server took has the list load again by itself, once,
    // without the indicator over its rows; the load applies the text the
    // field holds.
    QSignalSpy phases(&s, &CustomersState::phaseChanged);
    // Set before the post, because the reload that follows a change reads the field at that time.
    // The blanks around the name are trimmed from q.
    s.setSearch(QStringLiteral(" Murad "));
    fx.server.reply(QStringLiteral("POST"), listPath, 200, Json::parse(R"({"data":{"id":4}})"));
    await(Api::post(QStringLiteral("/customers"), json::object {{"first_name", "Murad"}}));
    // The request has to be waited for first. Right after the post loading() may still be false,
    // and the next line would then pass before the reload had begun.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 2);
    QTRY_VERIFY(!s.loading());
    // The phase stays Shown throughout the background reload; loading() is what reports it.
    QCOMPARE(phases.count(), 0);
    const auto sent = fx.server.requests(QStringLiteral("GET"), listPath);
    QCOMPARE(sent[1].queryValue(QStringLiteral("q")), QStringLiteral("Murad"));
}

void CustomerListTest::opensTheRecordAsListed()
{
    // A long answer (read off the interface thread), laid out by hand, with
    // escapes, nested values and reals: each row hands on its own record,
    // from the server and then from the cache.
    QByteArray body = "{ \"total\" : 3000,\n  \"data\" : [\n";
    // For i = 1 this gives id 1, a debt of 12.0, contract id 10 with number "L-1", and no
    // blacklisting; for i = 0 the debt is 0.1 and the flag is true. The name holds escaped quotes
    // and "]}", so brackets inside a text must not be taken for the end of a record.
    for (int i = 0; i < 3000; ++i) {
        body += QStringLiteral(R"(    { "id" : %1, "full_name" : "Q\u0259rib \"%1\" ]}", "last_name":"Q",)"
                               R"( "active_debt" : %2, "contracts" : [ { "id" : %3, "number" : "L-%1" } ],)"
                               R"( "fin" : null, "is_blacklisted" : %4 })")
                    .arg(i)
                    .arg(i % 2 ? QStringLiteral("12.0") : QStringLiteral("0.1"))
                    .arg(i * 10)
                    .arg(i % 7 ? QStringLiteral("false") : QStringLiteral("true"))
                    .toUtf8();
        // JSON allows no comma after the last element, so record 2999 gets only the line break.
        body += i + 1 < 3000 ? ",\n" : "\n";
    }
    body += "  ]\n}\n";
    // Guards the point of the test: were the body to shrink to the limit or below, the test could
    // pass without reading a long answer at all.
    QVERIFY(body.size() > ListLoad::inlineLimit);
    // The expected records come from parsing the same bytes here, apart from the state's own
    // loading.
    const json::array listed = Json::parse(body).at("data").as_array();
    // Sent as raw bytes, since an answer built from a parsed value would lose the hand-made
    // spacing and escapes.
    fx.server.reply(QStringLiteral("GET"), listPath, Reply::raw(200, body, "application/json"));
    // The order matters: the pass with the server running fills the cache that the second pass
    // reads once the server is stopped. Each pass makes its own state and so loads afresh.
    for (const bool fromCache : {false, true}) {
        if (fromCache)
            fx.server.stop();
        CustomersState s;
        waitLoaded(s);
        QCOMPARE(s.phase(), CustomersState::Shown);
        QCOMPARE(s.rows()->rowCount(), 3000);
        QCOMPARE(s.rows()->data(s.rows()->index(7), CustomerRows::TitleRole).toString(),
            QStringLiteral("Qərib \"7\" ]}"));
        QSignalSpy opened(&s, &CustomersState::openCustomer);
        // The first and last rows, plus both kinds of debt: rows 0 and 1500 hold 0.1, rows 1 and
        // 2999 hold 12.0.
        for (const int row : {0, 1, 1500, 2999}) {
            s.open(row);
            const PageRecord given = opened.last().at(0).value<PageRecord>();
            QVERIFY(given.valid());
            const std::optional<json::value> record = given.value();
            QCOMPARE(Json::write(*record), Json::write(listed.at(size_t(row))));
            QVERIFY(record->at("active_debt").is_double()); // 12.0 stays a real
            QVERIFY(record->at("id").is_int64());
        }
    }
}

// The permission does not hang on the load, so nothing here waits for the list.
void CustomerListTest::createButtonFollowsPermission()
{
    serve(threeCustomers);
    CustomersState s;
    QVERIFY(s.canCreate()); // no permissions map: every key passes
    QSignalSpy changed(&s, &CustomersState::canCreateChanged);
    json::object u = ApiFixture::user();
    u["permissions"] = json::object {{"customers.view", true}, {"customers.create", false}};
    // Saving the user while the state is alive must reach it by itself; no reload or new state is
    // involved.
    Session::saveUser(u);
    QVERIFY(!s.canCreate());
    // How often the signal comes is left open; only that it comes at all is required.
    QVERIFY(changed.count() >= 1);
}

void CustomerListTest::screenMainPath()
{
    serve(threeCustomers);
    // The wildcard answers the detail request of whichever card is opened; the card of customer 2
    // asks for it below.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers/*"), 200,
        Json::parse(R"({"data":{"id":2,"full_name":"Kərimov Murad","contracts":[]}})"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::array {});
    QmlHarness h;
    // withPages puts the screen together with the "pages" stack on which cards and forms open. The
    // later steps look that stack up by name.
    QVERIFY(h.create(QmlHarness::withPages(QStringLiteral("CustomersScreen { anchors.fill: parent }")), 900, 800));
    auto *state = qobject_cast<CustomersState *>(h.find(QStringLiteral("customersState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), CustomersState::Shown);
    QQuickItem *list = item(h, "customerList");
    QTRY_COMPARE(list->property("count").toInt(), 3);
    QVERIFY(item(h, "newCustomerButton")->isVisible());

    // The rows.
    QTRY_VERIFY(rowAt(list, 2));
    QQuickItem *first = rowAt(list, 0);
    QCOMPARE(childText(first, "customerTitle"), QStringLiteral("Əhmədova Aysel"));
    QCOMPARE(childText(first, "customerSubtitle"), QStringLiteral("FİN: 53K0P9Q · +994 50 300 45 60"));
    QCOMPARE(childText(first, "customerAvatar"), QStringLiteral("Ə"));
    QVERIFY(Ui::item(first, QStringLiteral("contractCountChip"))->isVisible());
    QCOMPARE(childText(first, "contractCountText"), QStringLiteral("2"));
    QVERIFY(!Ui::item(first, QStringLiteral("blacklistIcon"))->isVisible());
    QQuickItem *second = rowAt(list, 1);
    // The record has "kərimov" in lower case: the avatar raises the first letter of last_name,
    // while the title shows full_name as it stands.
    QCOMPARE(childText(second, "customerAvatar"), QStringLiteral("K"));
    VERIFY_ROWS_DRAWN_ONCE(list);
    QVERIFY(Ui::item(second, QStringLiteral("blacklistIcon"))->isVisible());
    // This row has 5 contracts but is blacklisted, which hides its chip. The third row hides its
    // chip because it has no count.
    QVERIFY(!Ui::item(second, QStringLiteral("contractCountChip"))->isVisible());
    QVERIFY(!Ui::item(rowAt(list, 2), QStringLiteral("contractCountChip"))->isVisible());

    // Typing sends nothing; Enter and the arrow send the trimmed text.
    Ui::type(item(h, "searchField"), QStringLiteral(" a&b "));
    QCOMPARE(state->search(), QStringLiteral(" a&b "));
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 1);
    // The key goes to the window, so it reaches the search field only because the typing above
    // left the focus there.
    Ui::key(h.window(), Qt::Key_Return);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 2);
    QCOMPARE(
        fx.server.requests(QStringLiteral("GET"), listPath)[1].queryValue(QStringLiteral("q")), QStringLiteral("a&b"));
    QTRY_COMPARE(state->phase(), CustomersState::Shown);
    Ui::click(item(h, "searchButton"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 3);
    QTRY_COMPARE(state->phase(), CustomersState::Shown);

    // A row opens its card with the listed record; coming back reloads nothing.
    QQuickItem *stack = item(h, "pages");
    // Two reloads have run since the rows were first looked up, so the items are fetched anew.
    QTRY_VERIFY(rowAt(list, 1));
    // The click needs the row in its final place, so the pending layout has to be done first.
    QVERIFY(Waits::polished(rowAt(list, 1)));
    Ui::click(rowAt(list, 1));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QQuickItem *card = topPage(stack);
    QCOMPARE(card->objectName(), QStringLiteral("CustomerDetailScreen"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/customers/2")).size(), 1);
    QCOMPARE(childText(card, "cardTitle"), QStringLiteral("Kərimov Murad"));
    // Through the view the record stays as listed: its keys in their order,
    // its id an integer.
    auto *cardState = card->findChild<CustomerDetailState *>();
    QVERIFY(cardState);
    QCOMPARE(Json::write(cardState->customer().value()), Json::write(Json::parse(threeCustomers).at("data").at(1)));
    QVERIFY(cardState->customer().value().at("id").is_int64());
    // The stack is busy while a page slides in. The back button is pressed only once that has
    // ended.
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(card, QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QVERIFY(Waits::quiet(fx.server));
    // Still three: the first load, Enter and the arrow.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 3);

    // A customer made offline opens his card too, from what the list holds.
    QTRY_VERIFY(!stack->isVisible());
    QTRY_VERIFY(rowAt(list, 2));
    QVERIFY(Waits::polished(rowAt(list, 2)));
    Ui::click(rowAt(list, 2));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    card = topPage(stack);
    QCOMPARE(card->objectName(), QStringLiteral("CustomerDetailScreen"));
    QCOMPARE(childText(card, "cardTitle"), QStringLiteral("Nəsirov Orxan"));
    // The temporary id stays a text all the way into the card's state.
    QCOMPARE(card->findChild<CustomerDetailState *>()->customer().idValue(),
        QVariant(QStringLiteral("tmp1_1765800000000000")));
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(card, QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QVERIFY(Waits::quiet(fx.server));
    for (const RecordedRequest &r : fx.server.requests()) // nothing is asked for by his temporary id
        QVERIFY2(!r.path.contains(QLatin1String("tmp1_")), qPrintable(r.path));

    // The new-customer form: closed without a save, then after one the
    // server took: the list follows the change once, when shown again.
    for (const bool saved : {false, true}) {
        QTRY_VERIFY(!stack->isVisible());
        QTRY_VERIFY(!stack->property("busy").toBool());
        Ui::click(item(h, "newCustomerButton"));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QQuickItem *form = topPage(stack);
        QCOMPARE(form->objectName(), QStringLiteral("CustomerCreateScreen"));
        QCOMPARE(childText(form, "formTitle"), QStringLiteral("Yeni müştəri"));
        QTRY_VERIFY(!stack->property("busy").toBool());
        // Stands in for a save by sending the notice of a taken change directly; no POST is made.
        // It comes while the form covers the list.
        if (saved)
            Q_EMIT Api::notifier()->changeTaken(QStringLiteral("POST"), QStringLiteral("/customers"));
        QMetaObject::invokeMethod(form, "closed", Q_ARG(bool, saved));
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        // Two checks are needed: this one waits for an expected reload to arrive, and the one
        // after the quiet spell shows that no further request followed. Without a save this one
        // passes at once, and only the second has force.
        QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), saved ? 4 : 3);
        QVERIFY(Waits::quiet(fx.server));
        QCOMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), saved ? 4 : 3);
    }
    QTRY_COMPARE(state->phase(), CustomersState::Shown);
    VERIFY_NO_QML_WARNINGS(h);
}

void CustomerListTest::screenStates()
{
    // Failed, then empty, then a list; the search field and the button stay.
    fx.server.replyOnce(QStringLiteral("GET"), listPath, Reply::json(500, Json::parse(R"({"message":"Daxili xəta"})")));
    fx.server.replyOnce(QStringLiteral("GET"), listPath, Reply::json(200, Json::parse(R"({"data":[]})")));
    json::object u = ApiFixture::user();
    u["permissions"] = json::object {{"customers.view", true}};
    // Saved before the screen is created, so the button is hidden from the start.
    Session::saveUser(u);
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("CustomersScreen { anchors.fill: parent }"), 400, 700));
    auto *state = qobject_cast<CustomersState *>(h.find(QStringLiteral("customersState")));
    QTRY_COMPARE(state->phase(), CustomersState::Failed);
    QVERIFY(item(h, "errorText")->isVisible());
    QCOMPARE(Ui::text(item(h, "errorText")), QStringLiteral("Xəta: Exception: Daxili xəta"));
    QVERIFY(!item(h, "newCustomerButton")->isVisible()); // no customers.create
    QVERIFY(item(h, "searchField")->isVisible());
    // The field is empty, so the button simply loads the list again, which also serves as the way
    // out of the failed phase.
    Ui::click(item(h, "searchButton"));
    QTRY_COMPARE(state->phase(), CustomersState::Empty);
    QVERIFY(item(h, "emptyText")->isVisible());
    QCOMPARE(Ui::text(item(h, "emptyText")), QStringLiteral("Müştəri yoxdur"));
    QVERIFY(!item(h, "errorText")->isVisible());
    QVERIFY(!item(h, "customerList")->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

// The class uses Q_OBJECT inside a .cpp, so its generated moc code has to be included after the
// definition.
VARNEL_TEST_MAIN(CustomerListTest)
#include "tst_customer_list.moc"
