// The customer card: its sections for a table of records, the given record
// before and after the load, reloads after the edit and a contract page, the
// edit action, and the screen with its pages.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "offline.h"
#include "drawn_texts.h"
#include "customer_fixtures.h"
#include "qml_harness.h"
#include "customer_detail_state.h"
#include "page_record.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "session.h"
#include "toasts.h"
#include "waits.h"

using namespace CustomerFixtures;

namespace {

// The path as the server records it. Requests made through Api leave out the /api/v1 part, as the
// PUT to /customers/9 in editAction() shows. Records given to a card need the id 9 for its load to
// land here.
const QString cardPath = QStringLiteral("/api/v1/customers/9");

// The short record a list hands over: it has a count of 2 but no contracts, address or debt. Tests
// that compare the first identity row rely on its full_name being shorter than the loaded one.
const char *listed
    = R"({"id":9,"last_name":"Qasımov","full_name":"Qasımov Elşən","fin":"7QS1P2R","phone":"+994 55 308 45 68","contracts_count":2})";

// The full answer, with the record under data. Its full_name ends in "Rasim oğlu", which the
// listed record lacks, so the name row alone tells which of the two records is on show. The second
// contract has no status_label and a fractional overdue_days, to reach the fallbacks in the
// contract rows.
const char *loaded
    = R"({"data":{"id":9,"full_name":"Qasımov Elşən Rasim oğlu","fin":"7QS1P2R","phone":"+994 55 308 45 68",
  "address":"Gəncə, Kəpəz r.","is_blacklisted":false,"contracts_count":2,"active_debt":1234.5,
  "contracts":[
    {"id":101,"number":"L-20250001","status":"active","status_label":"Aktiv","credit_amount":1500,"current_debt":900.25,"overdue_days":0},
    {"id":102,"number":"LL-0l2","status":"overdue","credit_amount":800,"current_debt":850,"overdue_days":2.7}
  ]}})";

// Joins each row as label=value in the order shown, so one list comparison covers labels, values,
// order and rows that must be absent.
QStringList rowsText(const QList<CustomerIdentityRow> &rows)
{
    QStringList out;
    for (const CustomerIdentityRow &r : rows)
        out << r.label + QLatin1Char('=') + r.value;
    return out;
}

// Waits only for the phase to leave Loading, so it returns at once when the phase never went
// there, and it does not tell how the load ended. Tests that care compare the phase afterwards.
// For a reload that keeps the card on show, wait on loading() instead.
void waitLoaded(CustomerDetailState &s) { QTRY_VERIFY(s.phase() != CustomerDetailState::Loading); }

} // namespace

// Most tests drive a CustomerDetailState directly against the fixture's server: the state is given
// a record, starts its own load from the id, and its texts, rows and signals are compared. The
// static contractRow() is tested alone on parsed JSON. The last two tests build the QML screen and
// reach the same kind of state through it. Request counts are part of the expectations, so an
// additional load in the state breaks tests even when the card looks right.
class CustomerCardTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    // Qt Test runs this before each test function and also before each data row, so replies set
    // for one row do not serve the next.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        // Tests compare the whole of Toasts::lines(), once with an empty list, so a toast left by
        // an earlier test would fail them.
        ToastQueue::instance()->resetForTesting();
    }

    void sections_data();
    void sections();
    void contractRows_data();
    void contractRows();
    void givenThenLoaded();
    void failedLoadKeepsTheGivenRecord_data();
    void failedLoadKeepsTheGivenRecord();
    void customerMadeOffline();
    void editAction();
    void reloadsAfterContractPage();
    void screenMainPath();
    void screenNarrowBlacklistedWithoutContracts();
};

// The blacklist column holds a text even where blacklisted is false: the state gives the bare
// heading then. Each row is checked twice by sections(), once as a given record and once as a
// loaded one.
void CustomerCardTest::sections_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("identity");
    QTest::addColumn<bool>("blacklisted");
    QTest::addColumn<QString>("blacklist");
    QTest::addColumn<QString>("debt");
    QTest::addColumn<QString>("count");
    // The debt 1234.5 comes out with grouped thousands, a decimal comma and two decimals. The
    // count is 3 although no contracts list is sent.
    QTest::newRow("full")
        << R"({"full_name":"A B","fin":"F1","phone":"050","address":"Bakı","active_debt":1234.5,"contracts_count":3})"
        << QStringList {"Ad Soyad=A B", "FİN=F1", "Telefon=050", "Ünvan=Bakı"} << false << "Qara siyahı"
        << "1 234,50 ₼"
        << "3";
    // The name row stays with a dash when there is no name; the other identity rows are left out
    // when their key is absent.
    QTest::newRow("nothing") << R"({})" << QStringList {"Ad Soyad=—"} << false << "Qara siyahı"
                             << "0,00 ₼"
                             << "0";
    // Null and empty differ: phone is null and gets no row, while fin and address are empty
    // strings and keep rows with empty values. A null name still shows the dash.
    QTest::newRow("held empty, null left out") << R"({"full_name":null,"fin":"","phone":null,"address":""})"
                                               << QStringList {"Ad Soyad=—", "FİN=", "Ünvan="} << false << "Qara siyahı"
                                               << "0,00 ₼"
                                               << "0";
    // A reason of nothing but spaces adds nothing after the heading.
    QTest::newRow("blacklisted, blank reason") << R"({"full_name":"X","is_blacklisted":true,"blacklist_reason":"  "})"
                                               << QStringList {"Ad Soyad=X"} << true << "Qara siyahı"
                                               << "0,00 ₼"
                                               << "0";
    // A reason with text in it is not trimmed: its own leading space follows the one after the
    // colon, hence two spaces in the expected text.
    QTest::newRow("blacklisted, reason as sent")
        << R"({"full_name":"X","is_blacklisted":true,"blacklist_reason":" Saxta sənəd "})" << QStringList {"Ad Soyad=X"}
        << true << "Qara siyahı:  Saxta sənəd "
        << "0,00 ₼"
        << "0";
    // The flag counts only as a JSON boolean; the string "true" leaves the customer off the
    // blacklist.
    QTest::newRow("blacklist flag as text is no flag")
        << R"({"full_name":"X","is_blacklisted":"true"})" << QStringList {"Ad Soyad=X"} << false << "Qara siyahı"
        << "0,00 ₼"
        << "0";
    // Without contracts_count the length of the list is used, here 2. A negative debt keeps its
    // sign.
    QTest::newRow("count from the contracts") << R"({"full_name":"X","contracts":[{"id":1},{"id":2}],"active_debt":-5})"
                                              << QStringList {"Ad Soyad=X"} << false << "Qara siyahı"
                                              << "-5,00 ₼"
                                              << "2";
    // A sent 0 is a real count, not a missing one, so it is shown although the list holds one
    // contract.
    QTest::newRow("count sent wins over the list") << R"({"full_name":"X","contracts":[{"id":1}],"contracts_count":0})"
                                                   << QStringList {"Ad Soyad=X"} << false << "Qara siyahı"
                                                   << "0,00 ₼"
                                                   << "0";
    // Amounts are not read out of strings: "100" gives the same text as no debt at all.
    QTest::newRow("debt as text counts as none")
        << R"({"full_name":"X","active_debt":"100"})" << QStringList {"Ad Soyad=X"} << false << "Qara siyahı"
        << "0,00 ₼"
        << "0";
}

void CustomerCardTest::sections()
{
    QFETCH(QString, record);
    QFETCH(QStringList, identity);
    QFETCH(bool, blacklisted);
    QFETCH(QString, blacklist);
    QFETCH(QString, debt);
    QFETCH(QString, count);
    // The same record, given by the list and loaded by the card.
    json::object given = Json::parse(record).as_object();
    // The rows carry no id, and without the id 9 the card would not ask for cardPath.
    given["id"] = 9;
    fx.server.reply(QStringLiteral("GET"), cardPath, 200, json::object {{"data", given}});
    // The first pass compares right after setGiven(), with no events run in between, so the texts
    // can come only from the given record. The second gives nothing but the id, so they can come
    // only from the answer.
    for (const bool afterLoad : {false, true}) {
        CustomerDetailState s;
        s.setGiven(afterLoad ? Json::parse(R"({"id":9})") : json::value(given));
        if (afterLoad)
            waitLoaded(s);
        QCOMPARE(rowsText(s.identityRows()), identity);
        QCOMPARE(s.blacklisted(), blacklisted);
        QCOMPARE(s.blacklistText(), blacklist);
        QCOMPARE(s.debtText(), debt);
        QCOMPARE(s.contractCountText(), count);
    }
}

// Columns after the contract are the parts of one row. In the avatar the capital L before the dash
// is gone, L-20250001 giving -20250001, while the title keeps the whole number.
void CustomerCardTest::contractRows_data()
{
    QTest::addColumn<QString>("contract");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("late");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<bool>("opens");
    QTest::newRow("on time")
        << R"({"id":1,"number":"L-20250001","status":"active","status_label":"Aktiv","credit_amount":1500,"current_debt":900.25,"overdue_days":0})"
        << "-20250001"
        << "L-20250001 · 1 500,00 ₼"
        << "Cari borc: 900,25 ₼" << false << "Aktiv" << true;
    // 2.7 days are cut to 2, not rounded to 3. With no status_label the chip falls back to the raw
    // status. Of LL-0l2 the avatar drops both capitals but keeps the lowercase l.
    QTest::newRow("late, days cut toward zero")
        << R"({"id":2,"number":"LL-0l2","status":"overdue","credit_amount":800,"current_debt":850,"overdue_days":2.7})"
        << "-0l2"
        << "LL-0l2 · 800,00 ₼"
        << "Cari borc: 850,00 ₼ · 2 gün gecikib" << true << "overdue" << true;
    // One whole day is the smallest delay that counts as late. Amounts that are missing show as
    // zero.
    QTest::newRow("one day") << R"({"id":3,"number":"N","status":"overdue","overdue_days":1})"
                             << "N"
                             << "N · 0,00 ₼"
                             << "Cari borc: 0,00 ₼ · 1 gün gecikib" << true << "overdue" << true;
    // 0.9 is cut to 0 days, so the row is not late and the subtitle has no delay part.
    QTest::newRow("under one day") << R"({"id":3,"number":"N","overdue_days":0.9})"
                                   << "N"
                                   << "N · 0,00 ₼"
                                   << "Cari borc: 0,00 ₼" << false << "" << true;
    QTest::newRow("negative days") << R"({"id":3,"number":"N","overdue_days":-3})"
                                   << "N"
                                   << "N · 0,00 ₼"
                                   << "Cari borc: 0,00 ₼" << false << "" << true;
    // An empty status_label is treated like a missing one: the chip shows the status.
    QTest::newRow("absent days, empty label") << R"({"id":3,"number":"N","status":"closed","status_label":""})"
                                              << "N"
                                              << "N · 0,00 ₼"
                                              << "Cari borc: 0,00 ₼" << false << "closed" << true;
    // A numeric contract number is shown as text. An id that is text, as in a record not yet saved
    // on the server, leaves the row without a page to open.
    QTest::newRow("number as an integer, text id opens nothing") << R"({"id":"tmp1_5","number":2025})"
                                                                 << "2025"
                                                                 << "2025 · 0,00 ₼"
                                                                 << "Cari borc: 0,00 ₼" << false << "" << false;
}

void CustomerCardTest::contractRows()
{
    QFETCH(QString, contract);
    QFETCH(QString, avatar);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(bool, late);
    QFETCH(QString, chip);
    QFETCH(bool, opens);
    const CustomerContractRow row = CustomerDetailState::contractRow(Json::parse(contract));
    QCOMPARE(row.avatar, avatar);
    QCOMPARE(row.title, title);
    QCOMPARE(row.subtitle, subtitle);
    QCOMPARE(row.late, late);
    QCOMPARE(row.statusText, chip);
    QCOMPARE(row.opens, opens);
    // A row opens exactly when it has a valid id; the two must not drift apart, as the id is what
    // the page is opened with.
    QCOMPARE(row.id.isValid(), opens);
}

void CustomerCardTest::givenThenLoaded()
{
    // The delay keeps the answer away long enough for the checks below to see the card in its
    // Loading phase.
    fx.server.reply(QStringLiteral("GET"), cardPath, Reply::json(200, Json::parse(loaded)).after(100));
    CustomerDetailState s;
    s.setCustomer(PageRecord(Json::parse(listed)));
    // At once: the given record, the contracts area loading.
    QCOMPARE(s.phase(), CustomerDetailState::Loading);
    QCOMPARE(s.title(), QStringLiteral("Qasımov Elşən"));
    QCOMPARE(rowsText(s.identityRows()),
        (QStringList {"Ad Soyad=Qasımov Elşən", "FİN=7QS1P2R", "Telefon=+994 55 308 45 68"}));
    // The count already comes from the listed record's contracts_count, while the list itself
    // stays empty until the load brings the contracts.
    QCOMPARE(s.contractCountText(), QStringLiteral("2"));
    QVERIFY(s.contracts().isEmpty());
    QCOMPARE(s.entityId().toLongLong(), 9);
    waitLoaded(s);
    QCOMPARE(s.phase(), CustomerDetailState::Shown);
    QCOMPARE(s.title(), QStringLiteral("Qasımov Elşən")); // the title stays the given one
    QCOMPARE(rowsText(s.identityRows()).first(), QStringLiteral("Ad Soyad=Qasımov Elşən Rasim oğlu"));
    QCOMPARE(rowsText(s.identityRows()).last(), QStringLiteral("Ünvan=Gəncə, Kəpəz r."));
    QCOMPARE(s.debtText(), QStringLiteral("1 234,50 ₼"));
    QCOMPARE(s.contracts().size(), 2);
    // Giving the record starts one load, not one for the record and another for its id.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), cardPath).size(), 1);

    // A newer load wins over an older one (held until the newer has come).
    const auto late = std::make_shared<ReplyGate>();
    // The one-off reply goes to the first reload and stays held; the standing reply set next
    // serves the second. The wait for two requests between the reloads fixes which reload gets
    // which.
    fx.server.replyOnce(QStringLiteral("GET"), cardPath,
        Reply::json(200, Json::parse(R"({"data":{"id":9,"full_name":"OLD"}})")).heldBy(late));
    fx.server.reply(QStringLiteral("GET"), cardPath, 200, Json::parse(R"({"data":{"id":9,"full_name":"NEW"}})"));
    s.reload();
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), cardPath).size(), 2); // the older one is in first
    s.reload();
    waitLoaded(s);
    // Read before the gate opens, so that the wait below is for the held answer and cannot miss
    // it. Without that wait the NEW check could pass simply because OLD had not come yet.
    const quint64 read = Offline::answerCount();
    late->open(); // the older answer arrives and is dropped
    QVERIFY(Waits::answered(read));
    QCOMPARE(rowsText(s.identityRows()).first(), QStringLiteral("Ad Soyad=NEW"));

    // Unreachable, a card loaded before is shown from the response cache
    // (which keeps the answer that arrived last: load once more first).
    s.reload();
    // The dropped OLD answer was the last to arrive, so without this further load the offline
    // reload below would find OLD in the cache.
    waitLoaded(s);
    fx.server.stop();
    s.reload();
    waitLoaded(s);
    QCOMPARE(rowsText(s.identityRows()).first(), QStringLiteral("Ad Soyad=NEW"));
}

// Status 0 is this table's mark for a stopped server, not an HTTP status. Two rows answer 200:
// success alone is not enough, the record must be an object under data, and fields at the top
// level are ignored.
void CustomerCardTest::failedLoadKeepsTheGivenRecord_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::newRow("server error") << 500 << R"({"message":"Daxili xəta"})";
    QTest::newRow("no object under data") << 200 << R"({"data":[1,2]})";
    QTest::newRow("no data") << 200 << R"({"id":9,"full_name":"top level is not the record"})";
    QTest::newRow("unreachable, never loaded") << 0 << "";
}

void CustomerCardTest::failedLoadKeepsTheGivenRecord()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    // A first load that answered (in the response cache from then on), then
    // the failing one; unreachable, the card was never loaded.
    CustomerDetailState s;
    if (status == 0) {
        // Stopped before the record is given, so that even the card's first load fails and nothing
        // can be in the cache for it.
        fx.server.stop();
        s.setGiven(Json::parse(listed));
    } else {
        fx.server.replyOnce(QStringLiteral("GET"), cardPath, Reply::json(200, Json::parse(loaded)));
        s.setGiven(Json::parse(listed));
        waitLoaded(s);
        // Shows that the loaded record had replaced the given one; the checks at the end then
        // prove a return to the given record rather than a card that never changed.
        QCOMPARE(s.contracts().size(), 2);
        fx.server.reply(QStringLiteral("GET"), cardPath, status, Json::parse(answer));
        s.reload();
    }
    // Holds for both branches: setGiven() and reload() each enter Loading before they return,
    // which is also what makes waitLoaded() usable right after them.
    QCOMPARE(s.phase(), CustomerDetailState::Loading);
    waitLoaded(s);
    QCOMPARE(s.phase(), CustomerDetailState::Shown); // not reported
    // The shorter listed name is back, although the rows with a status have a good answer in the
    // cache. The cache stands in when the server is unreachable, as givenThenLoaded() shows, not
    // when it answers badly.
    QCOMPARE(rowsText(s.identityRows()).first(), QStringLiteral("Ad Soyad=Qasımov Elşən"));
    QVERIFY(s.contracts().isEmpty()); // the listed record has none: "Hələ müqavilə yoxdur"
    QCOMPARE(s.error(), QString());
    QVERIFY(Toasts::lines().isEmpty());
}

// A customer whose id is text has no record on the server to load: the card is Shown at once,
// sends nothing and offers no edit.
void CustomerCardTest::customerMadeOffline()
{
    CustomerDetailState s;
    s.setGiven(Json::parse(R"({"id":"tmp1_1765800000000000","full_name":"Yeni Müştəri","phone":"050"})"));
    QCOMPARE(s.phase(), CustomerDetailState::Shown);
    QVERIFY(!s.canEdit());
    QVERIFY(!s.entityId().isValid());
    QCOMPARE(rowsText(s.identityRows()), (QStringList {"Ad Soyad=Yeni Müştəri", "Telefon=050"}));
    // Gives a wrongly started load time to reach the server; asked at once, the request list would
    // be empty either way.
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests().isEmpty());

    // An id written as a whole real number is still a saved one.
    fx.server.reply(QStringLiteral("GET"), cardPath, 200, Json::parse(loaded));
    CustomerDetailState wholeReal;
    // 9.0 is a real number in JSON, not an integer, yet it must lead to the same path as 9 and
    // allow the edit.
    wholeReal.setCustomer(PageRecord(Json::parse(R"({"id":9.0,"full_name":"Q"})")));
    QVERIFY(wholeReal.canEdit());
    waitLoaded(wholeReal);
    QCOMPARE(wholeReal.contracts().size(), 2);
}

void CustomerCardTest::editAction()
{
    fx.server.reply(QStringLiteral("GET"), cardPath, 200, Json::parse(loaded));
    CustomerDetailState s;
    s.setGiven(Json::parse(listed));
    waitLoaded(s);
    QVERIFY(s.canEdit());
    QSignalSpy edit(&s, &CustomerDetailState::openEdit);

    // The form opens with the record loaded afresh.
    await(s.editTask());
    // One GET is the card's own load, the other the fresh one made by editTask().
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), cardPath).size(), 2);
    QCOMPARE(edit.count(), 1);
    std::optional<json::value> record = edit.at(0).at(0).value<PageRecord>().value();
    QCOMPARE(Json::text(*record, "full_name"), QStringLiteral("Qasımov Elşən Rasim oğlu"));

    // An answer without a record under data: the given record.
    fx.server.replyOnce(QStringLiteral("GET"), cardPath, Reply::json(200, Json::parse(R"({"message":"ok"})")));
    await(s.editTask());
    record = edit.at(1).at(0).value<PageRecord>().value();
    // Compared as written JSON, so the form gets the whole given record, not the loaded one the
    // card is showing.
    QCOMPARE(Json::write(*record), Json::write(Json::parse(listed)));

    // A failure: a red toast, no form, the card as it was.
    fx.server.replyOnce(QStringLiteral("GET"), cardPath, Reply::json(404, Json::parse(R"({"message":"Tapılmadı"})")));
    await(s.editTask());
    // Still the two openings from before: the failed load emitted nothing.
    QCOMPARE(edit.count(), 2);
    QCOMPARE(Toasts::lines(), QStringList {"red: Exception: Tapılmadı"});
    // Unlike a failed reload(), a failed load for the edit does not send the card back to the
    // listed record, which has no contracts.
    QCOMPARE(s.contracts().size(), 2);
    QVERIFY(!s.editBusy());

    // A save the server takes has the card load again by itself, once,
    // keeping what it shows until the answer replaces it.
    const qsizetype before = fx.server.requests(QStringLiteral("GET"), cardPath).size();
    // Made while the card is Shown, so a count of 0 at the end means the phase never left Shown
    // during the automatic reload. That is also why the wait below is on loading(): the phase
    // gives no sign of this load.
    QSignalSpy phases(&s, &CustomerDetailState::phaseChanged);
    fx.server.reply(QStringLiteral("PUT"), cardPath, 200, Json::parse(R"({"data":{}})"));
    await(Api::put(QStringLiteral("/customers/9"), json::object {{"first_name", "Elşən"}}));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), cardPath).size(), before + 1);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(phases.count(), 0);
    QCOMPARE(s.phase(), CustomerDetailState::Shown);

    // Only with customers.create.
    json::object u = ApiFixture::user();
    // The session changes under a card that is already open, and canEdit() must follow without a
    // new load.
    u["permissions"] = json::object {{"customers.view", true}};
    Session::saveUser(u);
    QVERIFY(!s.canEdit());
}

void CustomerCardTest::reloadsAfterContractPage()
{
    fx.server.reply(QStringLiteral("GET"), cardPath, 200, Json::parse(loaded));
    CustomerDetailState s;
    s.setGiven(Json::parse(listed));
    waitLoaded(s);
    QSignalSpy opened(&s, &CustomerDetailState::openContract);
    // Two contracts make the valid indexes 0 and 1. Index 1 opens id 102; 2 and -1 are out of
    // range and must emit nothing, hence the single signal.
    s.openContractAt(1);
    s.openContractAt(2);
    s.openContractAt(-1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toLongLong(), 102);
    // A change made on the contract's page has the card load again by itself.
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/102/payments"), 200, json::object {});
    await(Api::post(QStringLiteral("/contracts/102/payments"), json::object {{"amount", 10}}));
    // The first GET is the load on opening, the second follows the payment, although that was
    // posted to a contract's path and not to the customer's.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), cardPath).size(), 2);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.phase(), CustomerDetailState::Shown);
}

void CustomerCardTest::screenMainPath()
{
    fx.server.reply(QStringLiteral("GET"), cardPath, 200, Json::parse(loaded));
    // The wildcard serves whichever contract page is opened, here the one for 102.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/*"), 200,
        Json::parse(R"({"data":{"id":102,"number":"LL-0l2","status":"overdue"}})"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::array {});
    fx.server.reply(QStringLiteral("PUT"), cardPath, 200, Json::parse(R"({"data":{}})"));
    QmlHarness h;
    // The name must be in the root context before create(), since the QML below binds customer to
    // it.
    giveRecord(h, QStringLiteral("listedCustomer"),
        R"({"id":9,"last_name":"Qasımov","full_name":"Qasımov Elşən","fin":"7QS1P2R","contracts_count":2})");
    QVERIFY(h.create(QmlHarness::withPages(QStringLiteral(
                         "CustomerDetailScreen { anchors.fill: parent; customer: listedCustomer }")),
        1000, 1800));
    auto *state = qobject_cast<CustomerDetailState *>(h.find(QStringLiteral("customerDetailState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), CustomerDetailState::Shown);
    // The title keeps the given name, while the first identity row two lines on already has the
    // loaded one.
    QCOMPARE(Ui::text(item(h, "cardTitle")), QStringLiteral("Qasımov Elşən"));
    QVERIFY(item(h, "editAction")->isVisible());
    QCOMPARE(childText(item(h, "identityRow_0"), "rowValue"), QStringLiteral("Qasımov Elşən Rasim oğlu"));
    QVERIFY(!item(h, "blacklistRow")->isVisible());
    QCOMPARE(childText(item(h, "debtTile"), "tileValue"), QStringLiteral("1 234,50 ₼"));
    // The late fees are in it, as the caption says.
    QCOMPARE(item(h, "debtTile")->property("caption").toString(), QStringLiteral("Aktiv borc (+cərimə)"));
    QCOMPARE(childText(item(h, "countTile"), "tileValue"), QStringLiteral("2"));
    QVERIFY(!item(h, "noContractsText")->isVisible());
    QTRY_VERIFY(item(h, "contractRow_1"));
    QCOMPARE(childText(item(h, "contractRow_1"), "contractAvatar"), QStringLiteral("-0l2"));
    QCOMPARE(childText(item(h, "contractRow_1"), "contractSubtitle"),
        QStringLiteral("Cari borc: 850,00 ₼ · 2 gün gecikib"));
    QCOMPARE(childText(item(h, "contractRow_1"), "statusChipText"), QStringLiteral("overdue"));
    VERIFY_ROWS_DRAWN_ONCE(item(h, "contractRow_1")->parentItem());
    QVERIFY(item(h, "imagesCard")->isVisible());
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments")).size(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"))[0].queryValue(
                 QStringLiteral("type")),
        QStringLiteral("customer"));

    // A contract opens its page; its return, with nothing changed, loads nothing.
    QQuickItem *stack = item(h, "pages");
    Ui::click(Ui::item(item(h, "contractRow_1"), QStringLiteral("contractRowButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QQuickItem *contract = topPage(stack);
    QCOMPARE(contract->objectName(), QStringLiteral("ContractDetailScreen"));
    QCOMPARE(contract->property("contractId").toLongLong(), 102);
    // The stack is busy while a page slides; clicking before it settles could miss the button.
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(contract, QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QCOMPARE(state->phase(), CustomerDetailState::Shown);

    // The edit action opens the form with the record loaded afresh; a save
    // has the card load again, once, keeping what it shows meanwhile.
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(item(h, "editAction"));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    // The load on opening and the one for the edit. Had the return from the contract page loaded
    // the card again, this would be 3.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), cardPath).size(), 2);
    QList<int> phases;
    // Records phases from here on, to show later that the save's reload never passed through
    // Loading.
    connect(state, &LoadState::phaseChanged, this, [&] { phases << state->phase(); });
    QQuickItem *form = topPage(stack);
    QCOMPARE(form->objectName(), QStringLiteral("CustomerCreateScreen"));
    QCOMPARE(childText(form, "formTitle"), QStringLiteral("Müştəri düzəlişi"));
    QCOMPARE(Ui::text(Ui::item(Ui::item(form, QStringLiteral("field_fin")), QStringLiteral("input"))),
        QStringLiteral("7QS1P2R"));
    QTRY_VERIFY(!stack->property("busy").toBool());
    // The loaded record has only full_name, with no first_name or last_name, so the test types
    // both before it saves.
    Ui::type(
        Ui::item(Ui::item(form, QStringLiteral("field_first_name")), QStringLiteral("input")), QStringLiteral("Elşən"));
    Ui::type(Ui::item(Ui::item(form, QStringLiteral("field_last_name")), QStringLiteral("input")),
        QStringLiteral("Qasımov"));
    Ui::click(Ui::item(form, QStringLiteral("saveButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("PUT"), cardPath).size(), 1);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), cardPath).size(), 3);
    QTRY_VERIFY(!state->loading());
    QCOMPARE(state->phase(), CustomerDetailState::Shown);
    QVERIFY2(!phases.contains(CustomerDetailState::Loading), "the card showed the indicator over what it showed");
    // Checked again once loading has ended: the wait above is content as soon as the count reaches
    // 3 and would not notice a fourth request sent after it.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), cardPath).size(), 3);
    VERIFY_NO_QML_WARNINGS(h);
}

void CustomerCardTest::screenNarrowBlacklistedWithoutContracts()
{
    fx.server.reply(QStringLiteral("GET"), cardPath, 200,
        Json::parse(
            R"({"data":{"id":9,"full_name":"<b>Rüstəmov</b>","is_blacklisted":true,"blacklist_reason":"Saxta sənəd","contracts":[]}})"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::array {});
    json::object u = ApiFixture::user();
    // Without customers.create the edit action is hidden. The user is saved before the screen is
    // built, so it starts with these permissions.
    u["permissions"] = json::object {{"customers.view", true}};
    Session::saveUser(u);
    QmlHarness h;
    giveRecord(h, QStringLiteral("listedCustomer"), R"({"id":9})");
    // No page stack around the screen here, as this test opens no other page. The width of 420
    // brings the narrow layout that the last check looks for.
    QVERIFY(
        h.create(QStringLiteral("CustomerDetailScreen { anchors.fill: parent; customer: listedCustomer }"), 420, 800));
    auto *state = qobject_cast<CustomerDetailState *>(h.find(QStringLiteral("customerDetailState")));
    QTRY_COMPARE(state->phase(), CustomerDetailState::Shown);
    QCOMPARE(Ui::text(item(h, "cardTitle")), QStringLiteral("Müştəri")); // the given record has no name
    QVERIFY(!item(h, "editAction")->isVisible());                        // no customers.create
    // The tags in the name must arrive as plain characters, unchanged.
    QCOMPARE(childText(item(h, "identityRow_0"), "rowValue"), QStringLiteral("<b>Rüstəmov</b>"));
    QVERIFY(item(h, "blacklistRow")->isVisible());
    QCOMPARE(Ui::text(item(h, "blacklistText")), QStringLiteral("Qara siyahı: Saxta sənəd"));
    QVERIFY(item(h, "noContractsText")->isVisible());
    QVERIFY(!item(h, "contractsLoading")->isVisible());
    // The answer has no contracts_count, so the tile takes the length of the empty list.
    QCOMPARE(childText(item(h, "countTile"), "tileValue"), QStringLiteral("0"));
    // Narrow: the contracts below the figures.
    QVERIFY(item(h, "contractsHeading")->mapToScene(QPointF(0, 0)).y()
        > item(h, "debtTile")->mapToScene(QPointF(0, 0)).y());
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(CustomerCardTest)
#include "tst_customer_card.moc"
