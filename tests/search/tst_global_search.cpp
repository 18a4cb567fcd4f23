// The global search: the two requests for each setting of the search
// switches and each text, the hits' texts, answers arriving out of order,
// failures, and the page opening the customer card and the contract page.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "drawn_texts.h"
#include "page_record.h"
#include "qml_harness.h"
#include "customer_detail_state.h"
#include "global_search_state.h"
#include "search_prefs.h"
#include "test_env.h"
#include "user_input.h"
#include "offline.h"
#include "waits.h"

namespace {

// Exercises the global search at three depths: the static path and row builders, a bare
// GlobalSearchState, and the whole QML screen in a harness. The state and screen tests first put
// replies on the fixture's server, then give the search a text, wait for the outcome and compare
// the recorded requests, the model's rows or the drawn texts. One search sends two requests, one
// for customers and one for contracts, and shows hits only when both have answered. The switches
// in SearchPrefs are shared through static calls, so they are reset together with the server
// before a test runs.
const QString customersPath = QStringLiteral("/api/v1/customers");
const QString contractsPath = QStringLiteral("/api/v1/contracts");

// Served together with contractHits, these give five rows: 0 the customers' header, 1 and 2 the
// customers, 3 the contracts' header, 4 the contract. Several tests address rows by these indexes,
// so another hit here shifts them. The second customer has no last_name and an empty fin, which
// the tile must cope with.
const char *customerHits = R"({"data":[
  {"id":4,"last_name":"Əliyeva","full_name":"Əliyeva Nərgiz","fin":"5XK2L9P","phone":"+994 50 111 22 33"},
  {"id":5,"full_name":"Rəhimov Tural","fin":"","phone":"055 444"}
]})";
const char *contractHits = R"({"data":[
  {"id":31,"number":"LL-0031","customer":{"id":4,"full_name":"Əliyeva Nərgiz"},"act_number":"A-77",
   "credit_amount":1250.5,"status":"overdue","status_label":"Gecikmiş"}
]})";

// Returns null while the view has no delegate for the index, since a list view creates items only
// for the rows it lays out. Callers therefore poll with QTRY_VERIFY before they read a row that
// may not be there yet.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

// Flattens the model to one "kind:title" string per row, such as "header:Müştərilər" or
// "contract:new", so that one comparison checks the order, the headers and the titles together.
QStringList kinds(GlobalSearchState &s)
{
    QStringList out;
    for (int i = 0; i < s.rows()->rowCount(); ++i)
        out << s.rows()->data(s.rows()->index(i), SearchHitRows::KindRole).toString() + QLatin1Char(':')
                + s.rows()->data(s.rows()->index(i), SearchHitRows::TitleRole).toString();
    return out;
}

// Runs the event loop until the load ends. The search must already be started: loading() is also
// false before a first run, and the wait would then pass at once.
void waitDone(GlobalSearchState &s) { QTRY_VERIFY(!s.loading()); }

} // namespace

class GlobalSearchTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    void serve(const char *customers, const char *contracts)
    {
        fx.server.reply(QStringLiteral("GET"), customersPath, 200, Json::parse(customers));
        fx.server.reply(QStringLiteral("GET"), contractsPath, 200, Json::parse(contracts));
    }
    // Counts the two list paths only. A detail request such as /api/v1/customers/5 is not
    // included, which lets the screen test prove that coming back from a card searches no more.
    int sent() const
    {
        return int(fx.server.requests(QStringLiteral("GET"), customersPath).size()
            + fx.server.requests(QStringLiteral("GET"), contractsPath).size());
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and, where there is a _data function, before
    // each row. The request counts thus start from zero and a row's switches do not leak into the
    // next.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        SearchPrefs::resetForTesting();
    }

    void requests_data();
    void requests();
    void fieldsGoUnencoded();
    void customerTile_data();
    void customerTile();
    void contractTile_data();
    void contractTile();
    void blankTextSendsNothing();
    void outOfOrderAnswers();
    void emptyAndFailed_data();
    void emptyAndFailed();
    void opensCardAndContract();
    void screenMainPath();
    void screenBlankStart();
    void contractAvatarFitsItsDisc_data();
    void contractAvatarFitsItsDisc();
};

// "on" holds the keys of the switches left on, "q" the text expected at the server after trimming,
// and "fields" the expected comma-joined keys, in the table's order.
void GlobalSearchTest::requests_data()
{
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("fields");
    const QStringList all {"name", "fin", "phone", "number", "act"};
    QTest::newRow("all on") << all << "Aysel"
                            << "Aysel"
                            << "name,fin,phone,number,act";
    QTest::newRow("some on, blanks trimmed") << QStringList {"fin", "act"} << "  5XK  "
                                             << "5XK"
                                             << "fin,act";
    QTest::newRow("phone only") << QStringList {"phone"} << "050 111"
                                << "050 111"
                                << "phone";
    // With no switch on, the search is still sent, and the fields parameter goes along with an
    // empty value instead of being left out.
    QTest::newRow("all off still searches") << QStringList {} << "x"
                                            << "x"
                                            << "";
    // The text holds a literal "%20", which must arrive as those three characters. That works only
    // if the percent sign is itself encoded on the way out; otherwise the server would read a
    // blank.
    QTest::newRow("signs reach the server intact") << all << "a&b+c=d #e%20"
                                                   << "a&b+c=d #e%20"
                                                   << "name,fin,phone,number,act";
    QTest::newRow("Azerbaijani letters") << QStringList {"name"} << "Əliyeva İlqar"
                                         << "Əliyeva İlqar"
                                         << "name";
}

void GlobalSearchTest::requests()
{
    QFETCH(QStringList, on);
    QFETCH(QString, text);
    QFETCH(QString, q);
    QFETCH(QString, fields);
    // Sets each switch explicitly, on or off, because after the reset in init() all of them are
    // on.
    for (const auto &s : SearchPrefs::services())
        SearchPrefs::setEnabled(s.key, on.contains(s.key));
    serve(customerHits, contractHits);
    GlobalSearchState s;
    s.setQuery(text);
    s.run();
    waitDone(s);
    const auto customers = fx.server.requests(QStringLiteral("GET"), customersPath);
    const auto contracts = fx.server.requests(QStringLiteral("GET"), contractsPath);
    QCOMPARE(customers.size(), 1);
    QCOMPARE(contracts.size(), 1);
    using Query = QList<QPair<QString, QString>>;
    // The query is compared as an ordered list of pairs, so a reordered, doubled or additional
    // parameter fails the test too.
    QCOMPARE(customers[0].query, (Query {{"q", q}, {"fields", fields}})); // no page size
    QCOMPARE(contracts[0].query, (Query {{"q", q}, {"fields", fields}, {"per_page", "50"}}));
}

// Checks the paths before they are sent, since the server records decoded values and could not
// show how a sign was written. The text is percent-encoded, while the commas between the field
// keys stay as they are.
void GlobalSearchTest::fieldsGoUnencoded()
{
    QCOMPARE(GlobalSearchState::customersPath(QStringLiteral("a&b=c+d"), QStringLiteral("name,fin")),
        QStringLiteral("/customers?q=a%26b%3Dc%2Bd&fields=name,fin"));
    // "Ə" is U+018F, the bytes C6 8F in UTF-8, and the blank becomes %20 and not a plus sign. A
    // null list of fields still yields "fields=".
    QCOMPARE(GlobalSearchState::contractsPath(QStringLiteral("Ə 1"), QString()),
        QStringLiteral("/contracts?q=%C6%8F%201&fields=&per_page=50"));
}

void GlobalSearchTest::customerTile_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("avatar");
    // The avatar is the first character of last_name in upper case, here "ə" to "Ə", while the
    // title takes full_name unchanged.
    QTest::newRow("fin and phone") << R"({"last_name":"əliyeva","full_name":"Ə N","fin":"5XK","phone":"050"})"
                                   << "Ə N"
                                   << "FİN: 5XK · 050"
                                   << "Ə";
    // Without a last_name key the avatar falls back to full_name, "Tural" to "T". An empty fin
    // drops its label and the dot as well, so the subtitle is the bare phone.
    QTest::newRow("empty fin: phone alone") << R"({"full_name":"Tural","fin":"","phone":"055"})"
                                            << "Tural"
                                            << "055"
                                            << "T";
    QTest::newRow("no names at all") << R"({"fin":"X1"})"
                                     << "—"
                                     << "FİN: X1"
                                     << "?";
    // An empty last_name differs from a missing one: it does not fall back to full_name, so the
    // avatar is "?" although the title has a name.
    QTest::newRow("empty last name") << R"({"last_name":"","full_name":"Tural"})"
                                     << "Tural"
                                     << ""
                                     << "?";
    // The thumb and its skin tone are two code points, four UTF-16 units, yet one visible
    // character. Taking the first QChar would leave half a surrogate pair, so the avatar must be
    // cut by grapheme.
    QTest::newRow("emoji as one character") << R"({"last_name":"👍🏽a","full_name":"E","phone":""})"
                                            << "E"
                                            << ""
                                            << "👍🏽";
}

// Builds the row straight from the record, with no server or state involved, so a failure here
// points at SearchHitRow::customer itself.
void GlobalSearchTest::customerTile()
{
    QFETCH(QString, record);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, avatar);
    const SearchHitRow r = SearchHitRow::customer(Json::parse(record));
    QCOMPARE(r.title, title);
    QCOMPARE(r.subtitle, subtitle);
    QCOMPARE(r.avatar, avatar);
}

void GlobalSearchTest::contractTile_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("chip");
    // The avatar is the number without its capital L's, "LL-0031" to "-0031". The chip prefers
    // status_label to the raw status.
    QTest::newRow("full") << R"({"id":1,"number":"LL-0031","customer":{"full_name":"Ə N"},"act_number":"A-7",
                              "credit_amount":1250.5,"status":"overdue","status_label":"Gecikmiş"})"
                          << "Ə N"
                          << "LL-0031 · Akt: A-7 · 1 250,50 ₼"
                          << "-0031"
                          << "Gecikmiş";
    // Each missing part has its own fallback: the number becomes the title, the act is left out of
    // the subtitle, the amount reads as zero and the raw status fills the chip. The small "l" at
    // the end of "L-9l" stays, so only capitals are dropped.
    QTest::newRow("no act, no customer name, no amount") << R"({"id":2,"number":"L-9l","status":"active"})"
                                                         << "L-9l"
                                                         << "L-9l · 0,00 ₼"
                                                         << "-9l"
                                                         << "active";
    // An empty act_number counts as none, and an empty customer map as no name. A number without
    // an L is its own avatar, and with neither status nor label the chip is empty.
    QTest::newRow("empty act") << R"({"id":3,"number":"7","act_number":"","customer":{},"credit_amount":10})"
                               << "7"
                               << "7 · 10,00 ₼"
                               << "7"
                               << "";
}

void GlobalSearchTest::contractTile()
{
    QFETCH(QString, record);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, avatar);
    QFETCH(QString, chip);
    const SearchHitRow r = SearchHitRow::contract(Json::parse(record));
    QCOMPARE(r.title, title);
    QCOMPARE(r.subtitle, subtitle);
    QCOMPARE(r.avatar, avatar);
    QCOMPARE(r.statusText, chip);
}

void GlobalSearchTest::blankTextSendsNothing()
{
    serve(customerHits, contractHits);
    GlobalSearchState s;
    // Blanks alone count as no text: the state asks for focus in the field and does not start.
    s.setInitialQuery(QStringLiteral("  "));
    QVERIFY(s.focusField());
    QVERIFY(!s.started());
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(sent(), 0);

    s.setQuery(QStringLiteral("Əli"));
    s.run();
    waitDone(s);
    QCOMPARE(s.phase(), GlobalSearchState::Shown);
    const QStringList shown = kinds(s);
    // Two headers, two customers and one contract.
    QCOMPARE(shown.size(), 5);

    // An empty field after a search leaves the hits on the page.
    s.setQuery(QStringLiteral(" \t"));
    s.run();
    QVERIFY(Waits::quiet(fx.server));
    // Still the two requests of the "Əli" search; the blank run added none.
    QCOMPARE(sent(), 2);
    QCOMPARE(s.phase(), GlobalSearchState::Shown);
    QCOMPARE(kinds(s), shown);
}

void GlobalSearchTest::outOfOrderAnswers()
{
    // The first search's answers come late (its contracts last of all); the
    // second one's at once. Only the second is shown, whatever arrives after.
    // The answers to "old" wait for their gates, opened when they are to come.
    auto customersLate = std::make_shared<ReplyGate>();
    auto contractsLate = std::make_shared<ReplyGate>();
    // Both paths share this answer. The searched text goes into the number and the name, so a
    // row's title tells which search it came from: "new customer" for a customer, and "new" for a
    // contract, whose record has no customer and so shows its number.
    auto answer = [](const RecordedRequest &r, const char *who, const std::shared_ptr<ReplyGate> &late) {
        const QString q = r.queryValue(QStringLiteral("q"));
        const QString body = QStringLiteral(R"({"data":[{"id":1,"number":"%1","full_name":"%1 %2"}]})").arg(q, who);
        Reply reply = Reply::json(200, Json::parse(body));
        if (q == QLatin1String("old"))
            reply.heldBy(late);
        return reply;
    };
    // The handlers capture the gate pointers by reference and read them at each request. Assigning
    // new gates further down therefore affects later requests, with no need to install the
    // handlers again.
    fx.server.handle(QStringLiteral("GET"), customersPath,
        [&](const RecordedRequest &r) { return answer(r, "customer", customersLate); });
    fx.server.handle(QStringLiteral("GET"), contractsPath,
        [&](const RecordedRequest &r) { return answer(r, "contract", contractsLate); });
    GlobalSearchState s;
    s.setInitialQuery(QStringLiteral("old"));
    // The load begins inside setInitialQuery, before any event is processed, so the second search
    // below starts while the first is surely unanswered.
    QCOMPARE(s.phase(), GlobalSearchState::Loading);
    s.setQuery(QStringLiteral("new"));
    s.run();
    // Polls the rows instead of calling waitDone, because the answers to "old" are still held
    // behind their gates at this point.
    QTRY_COMPARE(
        kinds(s), (QStringList {"header:Müştərilər", "customer:new customer", "header:Müqavilələr", "contract:new"}));
    // The first search's answers come now; they end its load, dropped.
    customersLate->open();
    contractsLate->open();
    waitDone(s);
    // The same rows as before the gates opened: the late answers to "old" must not replace those
    // of the newer search.
    QCOMPARE(
        kinds(s), (QStringList {"header:Müştərilər", "customer:new customer", "header:Müqavilələr", "contract:new"}));
    QCOMPARE(s.phase(), GlobalSearchState::Shown);

    // The result waits for both answers of the current search.
    customersLate = std::make_shared<ReplyGate>();
    contractsLate = std::make_shared<ReplyGate>();
    s.setQuery(QStringLiteral("old"));
    s.run();
    // The third request on each path, after "old" and "new". Waiting for both makes sure that they
    // reached the server before a gate opens.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), customersPath).size(), 3);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), contractsPath).size(), 3);
    customersLate->open();
    QVERIFY(Waits::quiet(fx.server)); // the customers answered, the contracts not yet
    // One answer out of two does not end the load, so the customers that have already come are
    // held back.
    QCOMPARE(s.phase(), GlobalSearchState::Loading);
    contractsLate->open();
    waitDone(s);
    QCOMPARE(s.customerCount(), 1);
    QCOMPARE(s.contractCount(), 1);
    QCOMPARE(kinds(s).at(1), QStringLiteral("customer:old customer"));
}

// The meaning of "text" depends on the phase: for Failed it is the error shown, otherwise the rows
// of kinds() joined with commas, which is an empty string when nothing was found.
void GlobalSearchTest::emptyAndFailed_data()
{
    QTest::addColumn<int>("customerStatus");
    QTest::addColumn<QString>("customers");
    QTest::addColumn<int>("contractStatus");
    QTest::addColumn<QString>("contracts");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("text");
    // A reply without a "data" key counts as an empty list, and so does a null one in the next
    // row. A section without hits gets no header either, hence no rows at all.
    QTest::newRow("both empty") << 200 << R"({"data":[]})" << 200 << R"({})" << int(GlobalSearchState::Empty) << "";
    QTest::newRow("only contracts") << 200 << R"({"data":null})" << 200 << contractHits << int(GlobalSearchState::Shown)
                                    << "header:Müqavilələr,contract:Əliyeva Nərgiz";
    QTest::newRow("only customers") << 200 << customerHits << 200 << R"({"data":[]})" << int(GlobalSearchState::Shown)
                                    << "header:Müştərilər,customer:Əliyeva Nərgiz,customer:Rəhimov Tural";
    // One failed request fails the whole search; the contracts that did arrive are not shown.
    QTest::newRow("customers fail") << 500 << R"({"message":"Daxili xəta"})" << 200 << contractHits
                                    << int(GlobalSearchState::Failed) << "Xəta: Exception: Daxili xəta";
    // For a validation failure the field's own message wins over the general one, so "Mətn
    // qısadır" is shown and not "x".
    QTest::newRow("contracts fail") << 200 << customerHits << 422
                                    << R"({"message":"x","errors":{"q":["Mətn qısadır"]}})"
                                    << int(GlobalSearchState::Failed) << "Xəta: Exception: Mətn qısadır";
    // "data" that is present but neither a list nor null is an unreadable answer, not an empty
    // result.
    QTest::newRow("customers not a list") << 200 << R"({"data":{"id":4}})" << 200 << contractHits
                                          << int(GlobalSearchState::Failed)
                                          << "Xəta: Exception: Axtarışın cavabı oxunmadı";
    QTest::newRow("contracts not a list") << 200 << customerHits << 200 << R"({"data":"x"})"
                                          << int(GlobalSearchState::Failed)
                                          << "Xəta: Exception: Axtarışın cavabı oxunmadı";
    // The number 7 is no record, yet it keeps its place with a "—" title. Skipping it would make
    // the rows disagree with the positions in the reply.
    QTest::newRow("a customer hit that is no map still has its row")
        << 200 << R"({"data":[7,{"full_name":"B"}]})" << 200 << R"({"data":[]})" << int(GlobalSearchState::Shown)
        << "header:Müştərilər,customer:—,customer:B";
}

void GlobalSearchTest::emptyAndFailed()
{
    QFETCH(int, customerStatus);
    QFETCH(QString, customers);
    QFETCH(int, contractStatus);
    QFETCH(QString, contracts);
    QFETCH(int, phase);
    QFETCH(QString, text);
    fx.server.reply(QStringLiteral("GET"), customersPath, customerStatus, Json::parse(customers));
    fx.server.reply(QStringLiteral("GET"), contractsPath, contractStatus, Json::parse(contracts));
    GlobalSearchState s;
    s.setInitialQuery(QStringLiteral("Əli"));
    waitDone(s);
    QCOMPARE(int(s.phase()), phase);
    if (phase == GlobalSearchState::Failed)
        QCOMPARE(s.error(), text);
    else
        QCOMPARE(kinds(s).join(QLatin1Char(',')), text);
}

void GlobalSearchTest::opensCardAndContract()
{
    serve(customerHits, contractHits);
    GlobalSearchState s;
    s.setInitialQuery(QStringLiteral("Əli"));
    waitDone(s);
    QSignalSpy customers(&s, &GlobalSearchState::openCustomer);
    QSignalSpy contracts(&s, &GlobalSearchState::openContract);
    s.open(0); // a header opens nothing
    // Row 2 is the second customer, since the header takes row 0; its record is item 1 of the
    // reply's data.
    s.open(2);
    s.open(4);
    // Past the last row, 4, so it must emit nothing; the counts of one signal each below cover
    // this and the header.
    s.open(9);
    QCOMPARE(customers.size(), 1);
    const PageRecord opened = customers.at(0).at(0).value<PageRecord>();
    QVERIFY(opened.valid());
    const std::optional<json::value> record = opened.value();
    // Both sides are written out as JSON, which compares the whole record handed to the card and
    // not just its id.
    QCOMPARE(Json::write(*record), Json::write(Json::parse(customerHits).at("data").at(1)));
    QCOMPARE(contracts.size(), 1);
    QCOMPARE(contracts.at(0).at(0).toLongLong(), 31);
}

void GlobalSearchTest::screenMainPath()
{
    serve(customerHits, contractHits);
    // The pages opened below load their own data, so their paths need replies too, or the screens
    // would show failures in place of the records.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers/*"), 200,
        Json::parse(R"({"data":{"id":5,"full_name":"Rəhimov Tural","contracts":[]}})"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/*"), 200,
        Json::parse(R"({"data":{"id":31,"number":"LL-0031","status":"overdue"}})"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::array {});
    // The screen sits in a page stack, found below as "pages", because opening a hit pushes a page
    // onto it.
    QmlHarness h;
    QVERIFY(
        h.create(QmlHarness::asFirstPage(QStringLiteral("GlobalSearchScreen { initialQuery: ' Əli ' }")), 900, 800));
    auto *state = qobject_cast<GlobalSearchState *>(h.find(QStringLiteral("globalSearchState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), GlobalSearchState::Shown);
    QCOMPARE(sent(), 2);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), customersPath)[0].queryValue(QStringLiteral("q")),
        QStringLiteral("Əli"));
    QCOMPARE(Ui::text(item(h, "pageTitle")), QStringLiteral("Axtarış"));
    QCOMPARE(item(h, "searchField")->property("placeholderText").toString(),
        QStringLiteral("Ad Soyad / FİN / Telefon nömrəsi / Müqavilə nömrəsi / Akt nömrəsi ilə axtar"));
    // With a text to search for at the start, the field is not focused; screenBlankStart checks
    // the opposite case.
    QVERIFY(!item(h, "searchField")->hasActiveFocus());
    QVERIFY(!item(h, "idleText")->isVisible());

    QQuickItem *list = item(h, "hitList");
    QTRY_COMPARE(list->property("count").toInt(), 5);
    // The count comes from the model, but the delegates are made later, so the last row's item is
    // awaited before any row is read.
    QTRY_VERIFY(rowAt(list, 4));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 0), QStringLiteral("sectionTitle"))), QStringLiteral("Müştərilər"));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 0), QStringLiteral("sectionCount"))), QStringLiteral("2"));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 1), QStringLiteral("hitAvatar"))), QStringLiteral("Ə"));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 1), QStringLiteral("hitSubtitle"))),
        QStringLiteral("FİN: 5XK2L9P · +994 50 111 22 33"));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 3), QStringLiteral("sectionTitle"))), QStringLiteral("Müqavilələr"));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 3), QStringLiteral("sectionCount"))), QStringLiteral("1"));
    QQuickItem *contract = rowAt(list, 4);
    QCOMPARE(Ui::text(Ui::item(contract, QStringLiteral("hitTitle"))), QStringLiteral("Əliyeva Nərgiz"));
    QCOMPARE(Ui::text(Ui::item(contract, QStringLiteral("hitSubtitle"))),
        QStringLiteral("LL-0031 · Akt: A-77 · 1 250,50 ₼"));
    VERIFY_ROWS_DRAWN_ONCE(list);
    QCOMPARE(Ui::text(Ui::item(contract, QStringLiteral("statusChipText"))), QStringLiteral("Gecikmiş"));

    // A customer hit opens the card with its record; coming back reloads nothing.
    QQuickItem *stack = item(h, "pages");
    Ui::click(Ui::item(rowAt(list, 2), QStringLiteral("hitButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QQuickItem *card = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(card->objectName(), QStringLiteral("CustomerDetailScreen"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/customers/5")).size(), 1);
    auto *cardState = card->findChild<CustomerDetailState *>();
    QVERIFY(cardState);
    // The card holds the hit's own record, with its phone and empty fin, passed along by the click
    // and not looked up again by id.
    QCOMPARE(Json::write(cardState->customer().value()), Json::write(Json::parse(customerHits).at("data").at(1)));
    // The stack is busy while its transition runs. Waiting for it to settle keeps the next click
    // from landing on a page that is still moving.
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(card, QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QTRY_VERIFY(!stack->property("busy").toBool());

    // A contract hit opens its page with its id.
    QTRY_VERIFY(rowAt(list, 4));
    Ui::click(Ui::item(rowAt(list, 4), QStringLiteral("hitButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QQuickItem *detail = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(detail->objectName(), QStringLiteral("ContractDetailScreen"));
    QCOMPARE(detail->property("contractId").toLongLong(), 31);
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(detail, QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QVERIFY(Waits::quiet(fx.server));
    // Two pages were opened and closed, and the list paths still have just the first search's
    // requests.
    QCOMPARE(sent(), 2);

    // Enter runs a new search with the typed text.
    QTRY_VERIFY(!stack->property("busy").toBool());
    // The field still holds the starting text with its blanks, so "x" typed at the end makes " Əli
    // x", and the request carries "Əli x" once trimmed.
    Ui::type(item(h, "searchField"), QStringLiteral("x"));
    Ui::key(h.window(), Qt::Key_Return);
    QTRY_COMPARE(sent(), 4);
    // Index 1 is the second search's contracts request; index 0 belongs to the first.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), contractsPath)[1].queryValue(QStringLiteral("q")),
        QStringLiteral("Əli x"));
    QTRY_COMPARE(state->phase(), GlobalSearchState::Shown);
    VERIFY_NO_QML_WARNINGS(h);
}

void GlobalSearchTest::screenBlankStart()
{
    for (const auto &s : SearchPrefs::services())
        SearchPrefs::setEnabled(s.key, false);
    fx.server.reply(QStringLiteral("GET"), customersPath, 200, Json::parse(R"({"data":[]})"));
    fx.server.reply(QStringLiteral("GET"), contractsPath, 200, Json::parse(R"({"data":[]})"));
    // Applies to the first contracts request only. The next one gets the empty list set above,
    // which lets the second run succeed.
    fx.server.replyOnce(
        QStringLiteral("GET"), contractsPath, Reply::json(500, Json::parse(R"({"message":"Daxili xəta"})")));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("GlobalSearchScreen { anchors.fill: parent; initialQuery: '  ' }"), 400, 700));
    auto *state = qobject_cast<GlobalSearchState *>(h.find(QStringLiteral("globalSearchState")));
    // With all switches off the hint says so instead of naming fields, but the field stays usable
    // and a search can still be run.
    QCOMPARE(item(h, "searchField")->property("placeholderText").toString(),
        QStringLiteral("Axtarış servisləri söndürülüb (Tənzimləmələr)"));
    QTRY_VERIFY(item(h, "searchField")->hasActiveFocus());
    QVERIFY(item(h, "idleText")->isVisible());
    QCOMPARE(Ui::text(item(h, "idleText")), QStringLiteral("Axtarış üçün söz daxil edin"));
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(sent(), 0);

    Ui::click(item(h, "runButton")); // still blank: nothing
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(sent(), 0);

    Ui::type(item(h, "searchField"), QStringLiteral("Q"));
    Ui::click(item(h, "runButton"));
    // The customers were answered with an empty list, yet the single failed contracts request
    // decides the outcome.
    QTRY_COMPARE(state->phase(), GlobalSearchState::Failed);
    QCOMPARE(
        fx.server.requests(QStringLiteral("GET"), contractsPath)[0].queryValue(QStringLiteral("fields")), QString());
    QVERIFY(item(h, "errorText")->isVisible());
    QCOMPARE(Ui::text(item(h, "errorText")), QStringLiteral("Xəta: Exception: Daxili xəta"));
    QVERIFY(!item(h, "hitList")->isVisible());
    QVERIFY(!item(h, "idleText")->isVisible());

    Ui::click(item(h, "runButton")); // a new run tries again
    // The second run replaces the failure: both lists are now empty, so the phase is Empty and the
    // error gives way to the "nothing found" text.
    QTRY_COMPARE(state->phase(), GlobalSearchState::Empty);
    QVERIFY(item(h, "noHitsText")->isVisible());
    QCOMPARE(Ui::text(item(h, "noHitsText")), QStringLiteral("Nəticə tapılmadı"));
    VERIFY_NO_QML_WARNINGS(h);
}

void GlobalSearchTest::contractAvatarFitsItsDisc_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("avatar");
    QTest::newRow("short") << "L-7" << "-7";
    // Nine characters once the L is gone, the longest case here and the one that must shrink to
    // fit.
    QTest::newRow("a year's serial") << "L-20260101" << "-20260101";
    QTest::newRow("two letters") << "LL-0031" << "-0031";
}

// A contract's number without its L shows whole in its disc: a long one
// shrinks rather than lose its end, as on the dashboard.
void GlobalSearchTest::contractAvatarFitsItsDisc()
{
    QFETCH(QString, number);
    QFETCH(QString, avatar);
    // Only the number varies between rows; it is put into the JSON text before parsing.
    const QString contracts = QStringLiteral(R"({"data":[{"id":31,"number":"%1","customer":{"id":4,"full_name":"Əliyeva Nərgiz"},
        "credit_amount":100,"status":"active","status_label":"Aktiv"}]})").arg(number);
    fx.server.reply(QStringLiteral("GET"), customersPath, 200, Json::parse(R"({"data":[]})"));
    fx.server.reply(QStringLiteral("GET"), contractsPath, 200, Json::parse(contracts.toUtf8()));
    QmlHarness h;
    QVERIFY(h.create(QmlHarness::asFirstPage(QStringLiteral("GlobalSearchScreen { initialQuery: '2026' }")), 900, 800));
    QQuickItem *list = item(h, "hitList");
    QTRY_VERIFY(list->property("count").toInt() >= 1);
    // No customers are served, so the contract is the last row, after its header. Taking the last
    // index avoids counting headers.
    const int last = list->property("count").toInt() - 1;
    QTRY_VERIFY(rowAt(list, last));
    QQuickItem *label = Ui::item(rowAt(list, last), QStringLiteral("hitAvatar"));
    QVERIFY(label);
    QCOMPARE(Ui::text(label), avatar);
    // The text property keeps the full string even when it is elided, so comparing it is not
    // enough; the label must also report that nothing was cut.
    QVERIFY(!label->property("truncated").toBool());
    // Checks the drawn width against the label's own, and prints both figures when it fails.
    QVERIFY2(label->property("contentWidth").toReal() <= label->width(),
        qPrintable(QStringLiteral("%1 > %2").arg(label->property("contentWidth").toReal()).arg(label->width())));
    QQuickItem *disc = label->parentItem();
    // The label's box is mapped into the disc's coordinates: it must not begin left of the disc,
    // and it must be narrower than the disc.
    QVERIFY(label->mapRectToItem(disc, QRectF(0, 0, label->width(), label->height())).left() >= 0);
    QVERIFY(label->width() < disc->width());
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(GlobalSearchTest)
#include "tst_global_search.moc"
