// The contract page: its figures, pledge cards, schedule table and late-fee
// breakdown computed in C++, its load, reload and deletion against the fake
// server, and the screen with its sections and title bar actions.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "qml_harness.h"
#include "contract_detail_state.h"
#include "contract_photo_state.h"
#include "offline.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "waits.h"

namespace {

// The path as the fake server sees it, with the /api/v1 prefix that calls such as Api::post leave
// out. Loading and deletion share this path, so requests to it are told apart by method: a GET
// fetches contract 7 and a DELETE removes it.
const QString detailPath = QStringLiteral("/api/v1/contracts/7");

// A gold contract, overdue, with a late schedule: the second entry is 2 days
// late (bonus), the third 5 days late and paid, the fourth 34 days late.
const char *goldContract = R"({
  "id":7,"number":"L-0007","status":"overdue","status_label":"Gecikmiş",
  "customer":{"id":3,"full_name":"Əliyeva Günay","fin":"5ABC12D","phone":"+994501112233"},
  "branch":{"name":"Mərkəz","address":"  ","phone":"012 555 11 22"},
  "credit_amount":1000,"real_amount":1000,"monthly_payment":210.5,"total_payable":1263,"total_paid":421,
  "remaining_debt":842,"current_debt":860.25,"penalty_amount":18.25,"overdue_days":34,
  "term_months":6,"annual_rate":45,"daily_penalty_rate":0.5,"end_date":"2027-04-15","commission":10,
  "appraiser_fee":0,"appraiser_name":"Rəşad","act_number":"AKT-7",
  "pledges":[{"id":41,"category":"gold","type":"ring","karat":"k585","net_weight":12.4,"quantity":1,
              "has_brilliant":true,"brilliant_quality":"VS1","condition":"good","liquid_price":1032.92}],
  "schedules":[
    {"due_date":"2026-07-15","amount":210.5,"principal":150,"interest_amount":60.5,"remaining_balance":850,"is_paid":true,"penalty_days":0,"penalty_amount":0},
    {"due_date":"2026-08-15","amount":210.5,"principal":160,"interest_amount":50.5,"remaining_balance":690,"is_paid":false,"penalty_days":2,"penalty_amount":4.5},
    {"due_date":"2026-09-15","amount":210.5,"principal":170,"interest_amount":40.5,"remaining_balance":520,"is_paid":true,"penalty_days":5,"penalty_amount":5.25},
    {"due_date":"2026-10-15","amount":210.5,"principal":180,"interest":30.5,"remaining_balance":340,"is_paid":false,"penalty_days":34,"penalty_amount":13}
  ],
  "payments":[{"id":1,"type":"interest","type_label":"Aylıq ödəniş","amount":210.5,"paid_at":"2026-07-15"}]
})";

// A vehicle contract, closed, with no schedule and no payments.
const char *vehicleContract = R"({
  "id":7,"number":"L-0008","status":"closed",
  "customer":{"full_name":"Məmmədov Elvin"},
  "credit_amount":5000,"real_amount":4800,"term_months":12,"annual_rate":36.0,
  "pledges":[{"id":42,"category":"vehicle","market_value":9000,
              "attributes":{"brand":"Toyota","model":" ","year":2015,"plate":"10-AB-123","vin":"JT1","color":"Ağ"}},
             {"category":"property","attributes":{}}]
})";

// Puts a bare record into the {"data": ...} envelope that the page expects from the server. Tests
// that read a record directly, without a request, parse the same text without this wrapper.
json::value withData(const char *record) { return json::object {{"data", Json::parse(record)}}; }

// Keeps the order of the rows, so comparing the result checks the order on the page as well as
// which rows are there.
QStringList labelsOf(const QList<ContractInfoRow> &rows)
{
    QStringList out;
    for (const ContractInfoRow &r : rows)
        out << r.label;
    return out;
}

// Gives the value of the first row with that label. A missing row comes back as "<absent>", so a
// failed comparison tells a row that is not there from one whose value is empty.
QString valueOf(const QList<ContractInfoRow> &rows, const QString &label)
{
    for (const ContractInfoRow &r : rows)
        if (r.label == label)
            return r.value;
    return QStringLiteral("<absent>");
}

// Ends as soon as the state leaves Loading, whether it goes to Shown or to Failed. A test that
// cares which one it was compares the phase afterwards, as failedLoad does.
void waitLoaded(ContractDetailState &s) { QTRY_VERIFY(s.phase() != ContractDetailState::Loading); }

// Starts from the fixture's user and replaces its permissions as a whole. An empty object means
// "leave the fixture's permissions as they are", not "no permissions", so a user without a right
// has to be given it as false.
json::object userWith(bool owner, const json::object &permissions)
{
    json::object u = ApiFixture::user(owner);
    if (!permissions.empty())
        u["permissions"] = permissions;
    return u;
}

// The id is a number in QML too. A text id would load nothing, as textIdLoadsNothing shows for the
// state behind this screen.
const QString screen = QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }");

} // namespace

// Tests the contract page in three layers. The static functions turn parsed JSON straight into
// rows and need no server. The state object is driven against the fake server in fx, where a test
// registers replies first and then sets the contract id, because setting the id starts the load.
// The screen tests create the QML, find the state inside it by object name and compare what is
// drawn with what that state holds. The server fixture and the toast queue are shared by all
// tests, so init puts both back before each one.
class ContractDetailTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Registers a standing reply, used for each GET of the contract until it is replaced. Calling
    // it again later in a test changes what the next reload receives.
    void serve(const char *record) { fx.server.reply(QStringLiteral("GET"), detailPath, 200, withData(record)); }

private Q_SLOTS:
    // Qt Test calls this before each test function and, for a test with data, before each of its
    // rows. No row can therefore lean on replies or requests left by the one before. The sign-in
    // follows the reset, so that the user is set on a fresh fixture.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true));
        // The queue is one object for the whole process. Without this, a toast from an earlier
        // test would break the checks that expect no toast at all.
        ToastQueue::instance()->resetForTesting();
    }

    // A slot ending in _data supplies the table for the slot of the same name, which then runs
    // once per row and reads the columns with QFETCH.
    void figureRows_data();
    void figureRows();
    void customerRows();
    void pledgeCards_data();
    void pledgeCards();
    void scheduleTable();
    void breakdown_data();
    void breakdown();
    void numbersAsSent();
    void documents();
    void loadsByIdAndReloads();
    void showsAPaymentSentByTheReplay();
    void failedLoad_data();
    void failedLoad();
    void textIdLoadsNothing();
    void deleteContract();
    void screenSections_data();
    void screenSections();
    void screenActions_data();
    void screenActions();
    void screenDeleteDialog_data();
    void screenDeleteDialog();
    void customerPhoto_data();
    void customerPhoto();
    void screenDocuments_data();
    void screenDocuments();
};

void ContractDetailTest::figureRows_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("labels");
    // Overdue by 34 days with a fee of 18.25, so the delay, the fee and the debt including the fee
    // all get a row. real_amount equals credit_amount and adds no row. The appraiser's fee is 0,
    // yet the name still gives the row "Zərgər".
    QTest::newRow("gold, late with a fee")
        << goldContract
        << QStringList {"Kredit", "Aylıq ödəniş", "Ümumi ödəniləcək", "Ödənilib", "Qalıq borc", "Gecikmə", "Cərimə",
               "Cari borc (+cərimə)", "Müddət / Faiz", "Bitmə", "Komissiya", "Zərgər", "Gecikmə %/gün", "Akt nömrəsi"};
    // A delay of 2 days with a fee of 0 gives "Gecikmə" alone, without the two fee rows. Here 90
    // was handed out against a credit of 100, which adds "Real verilən". A commission of 0 and an
    // empty appraiser name add nothing, while the appraiser's fee of 5 does.
    QTest::newRow("late without a fee, real amount differs")
        << R"({"overdue_days":2,"penalty_amount":0,"credit_amount":100,"real_amount":90,"commission":0,"appraiser_fee":5,"appraiser_name":""})"
        << QStringList {"Kredit", "Aylıq ödəniş", "Ümumi ödəniləcək", "Ödənilib", "Qalıq borc", "Gecikmə",
               "Müddət / Faiz", "Bitmə", "Real verilən", "Zərgər xidməti"};
    // These seven rows stay even when the record has none of their fields, so the page keeps its
    // basic layout for a sparse record.
    QTest::newRow("nothing but the fixed rows") << "{}"
                                                << QStringList {"Kredit", "Aylıq ödəniş", "Ümumi ödəniləcək",
                                                       "Ödənilib", "Qalıq borc", "Müddət / Faiz", "Bitmə"};
}

void ContractDetailTest::figureRows()
{
    QFETCH(QString, record);
    QFETCH(QStringList, labels);
    const QList<ContractInfoRow> rows = ContractDetailState::figureRowsOf(Json::parse(record));
    QCOMPARE(labelsOf(rows), labels);
    // Checked in both directions: the three rows about lateness must be marked as alerts, and the
    // other rows must not be.
    for (const ContractInfoRow &r : rows) {
        const bool alert = r.label == QStringLiteral("Gecikmə") || r.label == QStringLiteral("Cərimə")
            || r.label == QStringLiteral("Cari borc (+cərimə)");
        QCOMPARE(r.alert, alert);
    }
}

void ContractDetailTest::customerRows()
{
    const json::value gold = Json::parse(goldContract);
    const QList<ContractInfoRow> rows = ContractDetailState::customerRowsOf(gold);
    QCOMPARE(labelsOf(rows), (QStringList {"Müştəri", "FİN", "Telefon", "Filial"}));
    // The branch address in the record is two spaces. A blank part is left out together with its
    // separator, so name and phone stand side by side instead of around an empty middle.
    QCOMPARE(valueOf(rows, "Filial"), QStringLiteral("Mərkəz · 012 555 11 22"));
    const QList<ContractInfoRow> figures = ContractDetailState::figureRowsOf(gold);
    QCOMPARE(valueOf(figures, "Gecikmə"), QStringLiteral("34 gün"));
    // The value matches current_debt, which is the remaining 842 plus the fee of 18.25. Money is
    // written with a decimal comma and two places.
    QCOMPARE(valueOf(figures, "Cari borc (+cərimə)"), QStringLiteral("860,25 ₼"));
    QCOMPARE(valueOf(figures, "Müddət / Faiz"), QStringLiteral("6 ay · 45%"));
    // Rates keep the decimal point of the JSON number, unlike money.
    QCOMPARE(valueOf(figures, "Gecikmə %/gün"), QStringLiteral("0.5%"));
    QCOMPARE(valueOf(figures, "Bitmə"), QStringLiteral("2027-04-15"));

    // No branch at all and a customer whose only field is empty. The branch row disappears, but
    // the three customer rows stay and show a dash, so an empty text and an absent field look the
    // same.
    const QList<ContractInfoRow> bare
        = ContractDetailState::customerRowsOf(Json::parse(R"({"customer":{"fin":""}})"));
    QCOMPARE(labelsOf(bare), (QStringList {"Müştəri", "FİN", "Telefon"}));
    for (const ContractInfoRow &r : bare)
        QCOMPARE(r.value, QStringLiteral("—"));
    // The term and rate are shown with the digits the server sent: 6.0 stays "6.0" here, while the
    // gold contract's integer 6 gave "6" above.
    QCOMPARE(valueOf(ContractDetailState::figureRowsOf(Json::parse(R"({"term_months":6.0,"annual_rate":36.5})")),
                 "Müddət / Faiz"),
        QStringLiteral("6.0 ay · 36.5%"));
}

void ContractDetailTest::pledgeCards_data()
{
    QTest::addColumn<QString>("pledge");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("value");
    // Tells whether the pledge came with an id of its own. Rows below that have no "id" expect
    // false and still get a complete card.
    QTest::addColumn<bool>("hasId");
    // No category is given, yet the card is built as gold from type and karat. Both prices are
    // present, and liquid_price 1032.92 is shown rather than market_value 5.
    QTest::newRow("gold with brilliant and condition")
        << R"({"id":1,"type":"ring","karat":"k585","net_weight":12.4,"quantity":1,"has_brilliant":true,"brilliant_quality":"VS1","condition":"good","liquid_price":1032.92,"market_value":5})"
        << "Üzük · 585"
        << "12.4 q · 1 əd. · Brilyant (VS1) · Yaxşı"
        << "1 032,92 ₼" << true;
    // Only the JSON value true counts as having a brilliant, so the text "true" adds nothing. A
    // condition outside the table is dropped, whereas an unknown karat is shown as its key. With
    // no liquid_price the card falls back to market_value, 70.
    QTest::newRow("unknown karat and condition, blank quality, brilliant not true")
        << R"({"category":"gold","type":"chain","karat":"k123","net_weight":3,"quantity":2,"has_brilliant":"true","condition":"broken","market_value":70})"
        << "Zəncir · k123"
        << "3 q · 2 əd."
        << "70,00 ₼" << false;
    // A quality made of spaces must not leave empty brackets behind the word. Neither price is
    // present, and the value is then 0,00 instead of blank.
    QTest::newRow("brilliant without quality")
        << R"({"id":2,"type":"ring","karat":"k750","net_weight":1.5,"quantity":1,"has_brilliant":true,"brilliant_quality":"  "})"
        << "Üzük · 750"
        << "1.5 q · 1 əd. · Brilyant"
        << "0,00 ₼" << true;
    // The blank model is skipped before counting, so the four places go to brand, year, plate and
    // vin. The colour is the fifth non-blank value and is cut off.
    QTest::newRow("vehicle: first four non-blank values")
        << R"({"id":3,"category":"vehicle","market_value":9000,"attributes":{"brand":"Toyota","model":" ","year":2015,"plate":"10-AB","vin":"JT1","color":"Ağ"}})"
        << "Avtomobil"
        << "Toyota · 2015 · 10-AB · JT1"
        << "9 000,00 ₼" << true;
    // The only attribute is empty, so the detail line is an empty text without a stray separator.
    QTest::newRow("other kind without details") << R"({"id":4,"category":"other","attributes":{"x":""}})"
                                                << "Digər"
                                                << ""
                                                << "0,00 ₼" << true;
    QTest::newRow("unknown category shown as it is") << R"({"category":"boat"})"
                                                     << "boat"
                                                     << ""
                                                     << "0,00 ₼" << false;
    // The server's labels are used when the key is not in the app's own table. A new kind added on
    // the server is then still readable here.
    QTest::newRow("unknown type and karat: the server's labels")
        << R"({"type":"earrings","type_label":"Sırğalar","karat":"k123","karat_label":"123 əyar","net_weight":2,"quantity":2})"
        << "Sırğalar · 123 əyar"
        << "2 q · 2 əd."
        << "0,00 ₼" << false;
    // The table's wording wins for keys it knows, even though the server also sends labels.
    QTest::newRow("known keys: the table's labels, not the server's")
        << R"({"type":"ring","type_label":"Ring","karat":"k585","karat_label":"14K","net_weight":1,"quantity":1})"
        << "Üzük · 585"
        << "1 q · 1 əd."
        << "0,00 ₼" << false;
    // A label of spaces counts as no label, so the order is: the table, then a non-blank server
    // label, then the key itself.
    QTest::newRow("unknown type with a blank server label: the key")
        << R"({"type":"earrings","type_label":"  ","karat":"k585","net_weight":1,"quantity":1})"
        << "earrings · 585"
        << "1 q · 1 əd."
        << "0,00 ₼" << false;
    QTest::newRow("unknown category: the server's label") << R"({"category":"boat","category_label":"Qayıq"})"
                                                          << "Qayıq"
                                                          << ""
                                                          << "0,00 ₼" << false;
}

void ContractDetailTest::pledgeCards()
{
    QFETCH(QString, pledge);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, value);
    QFETCH(bool, hasId);
    // The card is a pure result of one pledge's JSON, so no server or state object is needed here.
    const ContractPledgeRow card = ContractDetailState::pledgeCard(Json::parse(pledge));
    QCOMPARE(card.title, title);
    QCOMPARE(card.detail, detail);
    QCOMPARE(card.value, value);
    QCOMPARE(card.hasId, hasId);
}

void ContractDetailTest::scheduleTable()
{
    const json::value gold = Json::parse(goldContract);
    // Takes the list and the whole contract. The entries come from the list, while figures that
    // belong to the contract, such as the fee, need the second argument.
    const ScheduleTable t = ScheduleTable::from(*Json::get(gold, "schedules"), gold);
    QCOMPARE(t.rows.size(), 4);
    QCOMPARE(t.rows[3].position, 4);
    QCOMPARE(t.rows[3].interest, 0.0); // `interest` is not read
    QVERIFY(t.rows[0].paid && !t.rows[1].paid);
    // Four entries of 210.5 make 842. The sum covers paid and unpaid entries alike.
    QCOMPARE(t.sumAmount, 842.0);
    QCOMPARE(t.sumPrincipal, 660.0);
    // 60.5 + 50.5 + 40.5 = 151.5. The fourth entry carries its figure under another key and adds
    // 0.
    QCOMPARE(t.sumInterest, 151.5);
    QCOMPARE(t.totalPaid, 421.0);
    // The contract's penalty_amount, not a plain sum of the entries: 4.5 + 5.25 + 13 would be
    // 22.75, which includes the fee of the bonus entry.
    QCOMPARE(t.penalty, std::optional<double>(18.25));
    // The fee is part of this figure: 842 remaining plus 18.25.
    QCOMPARE(t.remaining, 860.25);

    // A fee of 0 leaves the optional empty, and the remaining figure is then the bare 12.5. The
    // entry's is_paid is the number 1, which does not count as paid because only true does. Its
    // missing date becomes an empty text.
    const json::value plain = Json::parse(R"({"remaining_debt":12.5,"penalty_amount":0,"schedules":[{"is_paid":1}]})");
    const ScheduleTable u = ScheduleTable::from(*Json::get(plain, "schedules"), plain);
    QVERIFY(!u.penalty);
    QCOMPARE(u.remaining, 12.5);
    QVERIFY(!u.rows[0].paid);
    QCOMPARE(u.rows[0].dueDate, QString());
    // An empty schedule and an empty contract are valid input and give zero, not a failure.
    QCOMPARE(ScheduleTable::from(json::array {}, json::object {}).remaining, 0.0);

    // The rows the view shows: entries then the summary rows.
    serve(goldContract);
    // From here the same record goes through a load, to check the rows as the view receives them.
    ContractDetailState s;
    s.setContractId(7);
    waitLoaded(s);
    QStringList kinds, dates;
    for (const ContractScheduleRow &r : s.scheduleRows()) {
        kinds << r.kind;
        dates << r.date;
    }
    // The four summary rows follow the entries in this fixed order. The "penalty" row belongs to a
    // contract with a fee, so the indexes 4 and 7 used below hold for this record and not for
    // contracts in general.
    QCOMPARE(kinds, (QStringList {"entry", "entry", "entry", "entry", "sum", "paid", "penalty", "remaining"}));
    // Summary rows carry their caption in the date column, which is why dates.mid(4) gives words.
    QCOMPARE(dates.mid(4), (QStringList {"CƏMİ", "Ödənilib", "Dəbbə pulu", "Qalıq borc"}));
    const ContractScheduleRow sum = s.scheduleRows()[4];
    QCOMPARE(sum.amount, QStringLiteral("842,00 ₼"));
    QCOMPARE(sum.interest, QStringLiteral("151,50 ₼"));
    QCOMPARE(s.scheduleRows()[7].amount, QStringLiteral("860,25 ₼"));
}

void ContractDetailTest::breakdown_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("given");
    // Each late entry is packed as three numbers, with 1 for charged and 0 for bonus. "3:5:1" is
    // the third entry, 5 days late, charged.
    QTest::addColumn<QString>("positions"); // "position:days:charged"
    QTest::addColumn<double>("total");
    // The first entry has 0 late days and is left out. The second, 2 days late, is listed as
    // bonus, and its 4.5 stays out of the total. The third is charged although it is already paid,
    // so the total is 5.25 + 13 = 18.25.
    QTest::newRow("the gold contract") << goldContract << true << "2:2:0 3:5:1 4:34:1" << 18.25;
    // Without a daily rate there is no breakdown, even though an entry is 9 days late and has a
    // fee. A rate of 0 in the next row has the same effect.
    QTest::newRow("no rate") << R"({"schedules":[{"penalty_days":9,"penalty_amount":3}]})" << false << "" << 0.0;
    QTest::newRow("rate 0") << R"({"daily_penalty_rate":0,"schedules":[{"penalty_days":9}]})" << false << "" << 0.0;
    // Days are cut to whole numbers before the test for lateness, so 0.9 becomes 0 and the entry
    // is not late.
    QTest::newRow("no late entry")
        << R"({"daily_penalty_rate":1,"schedules":[{"penalty_days":0},{"penalty_days":0.9}]})" << false << "" << 0.0;
    QTest::newRow("absent schedule") << R"({"daily_penalty_rate":1})" << false << "" << 0.0;
    // A bonus entry alone is enough for a breakdown to exist. Its fee of 7 is not counted, so the
    // table is shown with a total of 0.
    QTest::newRow("only a bonus entry with a fee")
        << R"({"daily_penalty_rate":1,"schedules":[{"penalty_days":2,"penalty_amount":7,"is_paid":false}]})" << true
        << "1:2:0" << 0.0;
    // 3.7 is cut to 3 and stays within the bonus, while 4 is the first charged day count. The
    // total is 2.5 without the bonus entry's 1. The empty first entry is not listed but keeps its
    // place, so the numbering starts at 2.
    QTest::newRow("3.7 days is bonus, 4 is charged")
        << R"({"daily_penalty_rate":1,"schedules":[{},{"penalty_days":3.7,"penalty_amount":1},{"penalty_days":4,"penalty_amount":2.5}]})"
        << true << "2:3:0 3:4:1" << 2.5;
}

void ContractDetailTest::breakdown()
{
    QFETCH(QString, record);
    QFETCH(bool, given);
    QFETCH(QString, positions);
    QFETCH(double, total);
    const auto b = PenaltyBreakdown::from(Json::parse(record));
    // Whether a breakdown exists is compared first. When none is expected the test ends here,
    // because the optional holds no rows or total to read.
    QCOMPARE(b.has_value(), given);
    if (!b)
        return;
    QStringList got;
    for (const auto &r : b->rows)
        got << QStringLiteral("%1:%2:%3").arg(r.position).arg(r.days).arg(r.charged() ? 1 : 0);
    QCOMPARE(got.join(' '), positions);
    QCOMPARE(b->total, total);
}

void ContractDetailTest::numbersAsSent()
{
    // A whole value keeps one decimal place, so 1 as a real number reads "1.0".
    QCOMPARE(ContractDetailState::realText(1), QStringLiteral("1.0"));
    QCOMPARE(ContractDetailState::realText(0.5), QStringLiteral("0.5"));
    // The text has as many digits as are needed to read the same double back. 0.1 + 0.2 is not
    // exactly 0.3, and no rounding hides that.
    QCOMPARE(ContractDetailState::realText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
    // JSON keeps 45 and 45.0 apart as an integer and a real, and asSent preserves the difference.
    // A missing key reads as "0".
    const json::value v = Json::parse(R"({"i":45,"r":45.0,"s":"x"})");
    QCOMPARE(ContractDetailState::asSent(Json::get(v, "i")), QStringLiteral("45"));
    QCOMPARE(ContractDetailState::asSent(Json::get(v, "r")), QStringLiteral("45.0"));
    QCOMPARE(ContractDetailState::asSent(Json::get(v, "absent")), QStringLiteral("0"));

    // The breakdown's view rows: the rate line, bonus and charged rows, the total.
    serve(goldContract);
    ContractDetailState s;
    s.setContractId(7);
    waitLoaded(s);
    QVERIFY(s.hasBreakdown());
    QCOMPARE(s.breakdownRateText(), QStringLiteral("Gecikən aylar — 0.5%/gün"));
    const QList<ContractBreakdownRow> rows = s.breakdownRows();
    // The on-time first entry has no row, so index 0 here is the second schedule entry.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].status, QStringLiteral("Bonus"));
    // The entry has a penalty_amount of 4.5, but within the bonus days nothing is charged and a
    // dash is shown instead.
    QCOMPARE(rows[0].fee, QStringLiteral("—"));
    // A charged entry that has been paid keeps its fee in the list and differs from an unpaid one
    // by this status.
    QCOMPARE(rows[1].status, QStringLiteral("Ödənilib"));
    QCOMPARE(rows[1].fee, QStringLiteral("5,25 ₼"));
    // The position in the schedule, not the calendar month: the entry is due in September and
    // still shows 3.
    QCOMPARE(rows[1].month, QStringLiteral("3"));
    QCOMPARE(rows[2].status, QStringLiteral("Gecikir"));
    QCOMPARE(s.breakdownTotal(), QStringLiteral("18,25 ₼"));
}

void ContractDetailTest::documents()
{
    // The title, file name and path are built from the id alone, so neither a loaded contract nor
    // a request is needed. The path has no /api/v1 prefix, as with the other paths handed to the
    // client code.
    const auto receipt = ContractDetailState::receiptDocument(7);
    QCOMPARE(receipt.fileName, QStringLiteral("qebz-7.pdf"));
    QCOMPARE(receipt.title, QStringLiteral("Qəbz"));
    QCOMPARE(receipt.path, QStringLiteral("/contracts/7/receipt"));
    const auto doc = ContractDetailState::contractDocument(12);
    QCOMPARE(doc.fileName, QStringLiteral("muqavile-12.pdf"));
    QCOMPARE(doc.title, QStringLiteral("Müqavilə"));
    QCOMPARE(doc.path, QStringLiteral("/contracts/12/pdf"));
}

void ContractDetailTest::loadsByIdAndReloads()
{
    // Holds back the first answer until the test opens it. The order of the two answers is then
    // fixed by the test rather than by timing.
    const auto slower = std::make_shared<ReplyGate>();
    // The vehicle is the standing answer and the held gold contract is used once, so the first GET
    // takes gold and the reload takes the vehicle.
    fx.server.reply(QStringLiteral("GET"), detailPath, Reply::json(200, withData(vehicleContract)));
    fx.server.replyOnce(QStringLiteral("GET"), detailPath, Reply::json(200, withData(goldContract)).heldBy(slower));
    ContractDetailState s;
    s.setContractId(7);
    QCOMPARE(s.phase(), ContractDetailState::Loading);
    // The first request has to reach the server before the reload. Otherwise it would not be
    // certain which of the two requests takes the one-time answer.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), detailPath).size(), 1);
    // A reload while the first load runs: its answer (the vehicle) wins over
    // the slower first one.
    s.reload();
    QTRY_COMPARE(s.phase(), ContractDetailState::Shown);
    QCOMPARE(s.number(), QStringLiteral("L-0008"));
    // Read before the gate opens, so that the wait below is for an answer that comes after this
    // point and not for the reload's, which is already in.
    const quint64 answers = Offline::answerCount();
    slower->open(); // the first answer comes last, and is dropped
    QVERIFY(Waits::answered(answers));
    QCOMPARE(s.number(), QStringLiteral("L-0008"));
    // The reload sent a request of its own instead of waiting for the one already under way.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), detailPath).size(), 2);
    QVERIFY(!s.hasSchedule());
    QVERIFY(!s.hasBreakdown());
    // The vehicle record has no status_label, so the raw status is shown. The gold contract below
    // has one and shows that.
    QCOMPARE(s.statusText(), QStringLiteral("closed"));
    QVERIFY(!s.paymentsOffered());

    // A later reload shows the changed record.
    serve(goldContract);
    // Watches from before the reload, so the count of 1 covers the whole way from Loading to
    // Shown: one change for one new record.
    QSignalSpy changed(&s, &ContractDetailState::contractChanged);
    s.reload();
    QCOMPARE(s.phase(), ContractDetailState::Loading);
    QTRY_COMPARE(s.phase(), ContractDetailState::Shown);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(s.number(), QStringLiteral("L-0007"));
    QCOMPARE(s.statusText(), QStringLiteral("Gecikmiş"));
    QVERIFY(s.paymentsOffered());
    QCOMPARE(s.payments().size(), 1);
}

// A payment taken while the server was away: once the server answers again
// the queue goes by itself, and the open page shows the payment and the
// figures after it without a press.
void ContractDetailTest::showsAPaymentSentByTheReplay()
{
    // Tells the offline queue how to send its waiting requests. The replay below depends on it,
    // since the test never starts a sync itself.
    Offline::setSyncHook([] { return Api::sync(); });
    // Short intervals let the queue find the server again within a fraction of a second of test
    // time.
    Offline::setRetryIntervalsForTesting(std::chrono::milliseconds(50), std::chrono::milliseconds(100));
    serve(goldContract);
    ContractDetailState s;
    s.setContractId(7);
    QTRY_COMPARE(s.phase(), ContractDetailState::Shown);
    QCOMPARE(valueOf(s.figureRows(), QStringLiteral("Ödənilib")), QStringLiteral("421,00 ₼"));
    QCOMPARE(s.payments().size(), 1);

    // The payment is made only after the server is gone. The call still finishes, and the payment
    // is left as one pending item with the app marked offline.
    fx.server.stop();
    await(Api::post(QStringLiteral("/contracts/7/payments"), json::object {{"amount", 250.0}}));
    QCOMPARE(Offline::pending(), 1);
    QVERIFY(!Offline::online());

    // The record as the server would hold it after the payment: 421 + 250 = 671 paid and 842 - 250
    // = 592 remaining, with a second payment in the list.
    json::value paid = Json::parse(goldContract);
    paid.as_object()["total_paid"] = 671;
    paid.as_object()["remaining_debt"] = 592;
    paid.as_object()["payments"].as_array().push_back(
        json::object {{"id", 2}, {"type", "interest"}, {"type_label", "Aylıq ödəniş"}, {"amount", 250},
            {"paid_at", "2026-12-17"}});
    fx.server.restart();
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/7/payments"), 200, json::object {});
    fx.server.reply(QStringLiteral("GET"), detailPath, 200, json::object {{"data", paid}});
    // Nothing here calls reload or sets the id again, so the new figure can only arrive because
    // the state fetches the contract itself after the replay. The longer timeout leaves room for
    // the retries, the sending and that fetch.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(s.figureRows(), QStringLiteral("Ödənilib")), QStringLiteral("671,00 ₼"), 10000);
    QCOMPARE(valueOf(s.figureRows(), QStringLiteral("Qalıq borc")), QStringLiteral("592,00 ₼"));
    QCOMPARE(s.payments().size(), 2);
    QCOMPARE(Offline::pending(), 0);
    // The queued payment must arrive exactly once. A second POST would mean the customer's payment
    // was booked twice.
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/7/payments")).size(), 1);
    QCOMPARE(s.phase(), ContractDetailState::Shown);
}

void ContractDetailTest::failedLoad_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("error");
    // The message in the server's body becomes the error text, behind the two prefixes the page
    // puts there.
    QTest::newRow("server error") << 500 << R"({"message":"Daxili xəta"})"
                                  << "Xəta: Exception: Daxili xəta";
    // A successful status is not enough: a null record is reported as "not found" instead of being
    // shown as an empty contract.
    QTest::newRow("no record") << 200 << R"({"data":null})"
                               << "Xəta: Exception: Müqavilə tapılmadı";
    // A figure sent as text fails the load instead of counting as 0.
    QTest::newRow("a figure as text") << 200 << R"({"data":{"number":"N","status":"active","remaining_debt":"842"}})"
                                      << "Xəta: Exception: Müqavilə oxunmadı: remaining_debt";
    QTest::newRow("a rate as text") << 200 << R"({"data":{"number":"N","status":"active","annual_rate":"45"}})"
                                    << "Xəta: Exception: Müqavilə oxunmadı: annual_rate";
    // One unreadable entry fails the whole load, although the entry before it is fine. The error
    // names the list and the field, without the entry's position.
    QTest::newRow("a schedule figure as text")
        << 200 << R"({"data":{"number":"N","schedules":[{"amount":5},{"amount":"5,00"}]}})"
        << "Xəta: Exception: Müqavilə oxunmadı: schedules.amount";
    QTest::newRow("a payment amount as text") << 200 << R"({"data":{"number":"N","payments":[{"id":1,"amount":"10"}]}})"
                                              << "Xəta: Exception: Müqavilə oxunmadı: payments.amount";
    // A flag is refused in the same way as a text, so true cannot pass as a weight of 1.
    QTest::newRow("a pledge weight as a flag") << 200 << R"({"data":{"number":"N","pledges":[{"net_weight":true}]}})"
                                               << "Xəta: Exception: Müqavilə oxunmadı: pledges.net_weight";
}

void ContractDetailTest::failedLoad()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, error);
    // The body column already includes its own envelope, or has none for the 500 case, so it is
    // served as it is and not through withData.
    fx.server.reply(QStringLiteral("GET"), detailPath, status, Json::parse(body));
    ContractDetailState s;
    s.setContractId(7);
    waitLoaded(s);
    QCOMPARE(s.phase(), ContractDetailState::Failed);
    QCOMPARE(s.error(), error);
}

void ContractDetailTest::textIdLoadsNothing()
{
    ContractDetailState s;
    // A temporary text id, not a server number. Setting it, reloading and deleting must all leave
    // the server alone.
    s.setContractId(QStringLiteral("tmp1_1765800000000000"));
    s.reload();
    s.remove();
    // A request would go out later than the calls above, so the test waits for silence before it
    // reads the empty list.
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests().isEmpty());
    QVERIFY(!s.id());
    // A number with a fraction is no id either. Cutting it to 7 would open, or delete, a different
    // contract.
    s.setContractId(7.5);
    QVERIFY(!s.id());
}

void ContractDetailTest::deleteContract()
{
    serve(goldContract);
    ContractDetailState s;
    s.setContractId(7);
    waitLoaded(s);
    QSignalSpy deleted(&s, &ContractDetailState::deleted);

    // The refusal is used once, so the second attempt below can be answered differently.
    fx.server.replyOnce(
        QStringLiteral("DELETE"), detailPath, Reply::json(403, json::object {{"message", "İcazə yoxdur"}}));
    await(s.deleteContract());
    // The deleted signal is what marks success, so a refused deletion must not emit it.
    QCOMPARE(deleted.size(), 0);
    // The toast has the server's message with a single prefix, while a failed load shows the
    // longer form with "Xəta: " in front.
    QCOMPARE(ToastQueue::instance()->posted().last().text, QStringLiteral("Exception: İcazə yoxdur"));
    QVERIFY(ToastQueue::instance()->posted().last().error);

    fx.server.replyOnce(QStringLiteral("DELETE"), detailPath, Reply::json(200, json::object {{"message", "ok"}}));
    await(s.deleteContract());
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(ToastQueue::instance()->posted().last().text, QStringLiteral("Müqavilə silindi"));
    QVERIFY(!ToastQueue::instance()->posted().last().error);
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), detailPath).size(), 2);

    // A second press while the deletion runs sends nothing; a failure that
    // answers after the page went shows nothing.
    ToastQueue::instance()->resetForTesting();
    // The answer takes 200 ms. That keeps the deletion running during the second press and leaves
    // time to destroy the state before the refusal arrives.
    fx.server.reply(
        QStringLiteral("DELETE"), detailPath, Reply::json(403, json::object {{"message", "İcazə yoxdur"}}).after(200));
    // On the heap, because the test has to destroy it while its request is still open.
    auto *t = new ContractDetailState;
    t->setContractId(7);
    waitLoaded(*t);
    // Taken before the presses, so the wait further down covers the answer to this deletion.
    const Waits::Mark sent = Waits::mark(fx.server);
    t->remove();
    t->remove();
    // Two requests from the attempts above plus one from the two presses. Waiting for it here
    // makes sure the request is on its way before the state is destroyed.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("DELETE"), detailPath).size(), 3);
    delete t;
    QVERIFY(Waits::everyAnswerRead(fx.server, sent)); // the failure came after the page went
    // Gives a request from the second press time to show up before the count is compared again.
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), detailPath).size(), 3);
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
}

void ContractDetailTest::screenSections_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<int>("pledgeCards");
    // All six sections are expected, since the record has pledges, a schedule, late entries under
    // a rate, and a payment.
    QTest::newRow("gold, late") << goldContract
                                << QStringList {"pledgesCaption", "scheduleCaption", "scheduleCard", "breakdownCaption",
                                       "breakdownCard", "paymentsCaption"}
                                << QStringList {} << 1;
    // Two pledges give two cards, although the second has no attributes at all.
    QTest::newRow("vehicle") << vehicleContract << QStringList {"pledgesCaption"}
                             << QStringList {"scheduleCaption", "scheduleCard", "breakdownCaption", "breakdownCard",
                                    "paymentsCaption"}
                             << 2;
    // A daily rate alone does not bring up the breakdown: the one entry has no late days. Empty
    // lists hide their captions just as absent ones do.
    QTest::newRow("schedule without late days, empty lists")
        << R"({"number":"N","status":"active","daily_penalty_rate":1,"pledges":[],"payments":[],"schedules":[{"amount":5}]})"
        << QStringList {"scheduleCaption", "scheduleCard"}
        << QStringList {"pledgesCaption", "breakdownCaption", "breakdownCard", "paymentsCaption"} << 0;
}

void ContractDetailTest::screenSections()
{
    QFETCH(QString, record);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(int, pledgeCards);
    fx.server.reply(QStringLiteral("GET"), detailPath, 200, json::object {{"data", Json::parse(record)}});
    // The screen also asks for attachments. An empty list answers that, so the photo parts settle
    // without an error.
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
    QmlHarness h;
    QVERIFY(h.create(screen, 900, 900));
    // The state is created by the screen and belongs to the QML. The test borrows it to compare
    // what is drawn with its values.
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QVERIFY(s);
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    // The state can be Shown slightly before the items follow, so the body is waited for before
    // the sections are checked one by one.
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("detailBody"))->isVisible());
    for (const QString &name : shown)
        QVERIFY2(Ui::item(h.window(), name)->isVisible(), qPrintable(name));
    // A section without content stays in the item tree and is merely invisible, which is why it
    // can be looked up here. Cards and rows are different: those beyond the end do not exist.
    for (const QString &name : hidden)
        QVERIFY2(!Ui::item(h.window(), name)->isVisible(), qPrintable(name));
    // Looks past the largest expected count of 2, so a surplus card fails as well as a missing
    // one.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Ui::item(h.window(), QStringLiteral("pledgeCard_%1").arg(i)) != nullptr, i < pledgeCards);
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("contractNumber"))), s->number());
    // Every row the state hands over is drawn, with its texts.
    const QList<ContractInfoRow> figures = s->figureRows();
    for (qsizetype i = 0; i < figures.size(); ++i) {
        QQuickItem *row = Ui::item(h.window(), QStringLiteral("figureRow_%1").arg(i));
        QVERIFY(row);
        QCOMPARE(Ui::text(Ui::item(row, QStringLiteral("rowValue"))), figures[i].value);
    }
    const qsizetype schedule = s->scheduleRows().size();
    // Runs one index beyond the last row on purpose. The row at that index must not exist, which
    // proves that the list ends where the state's does.
    for (qsizetype i = 0; i <= schedule; ++i)
        QCOMPARE(Ui::item(h.window(), QStringLiteral("scheduleRow_%1").arg(i)) != nullptr, i < schedule);
    const QList<ContractBreakdownRow> late = s->breakdownRows();
    for (qsizetype i = 0; i <= late.size(); ++i) {
        QQuickItem *row = Ui::item(h.window(), QStringLiteral("breakdownRow_%1").arg(i));
        QCOMPARE(row != nullptr, i < late.size());
        if (row)
            QCOMPARE(Ui::text(Ui::item(row, QStringLiteral("breakdownFee"))), late[i].fee);
    }
    // The button's object name is "action_" plus the key from the state, so the two have to be
    // changed together.
    for (const ContractAction &a : s->actions())
        QVERIFY2(Ui::item(h.window(), QStringLiteral("action_") + a.key), qPrintable(a.key));
    if (pledgeCards > 0) {
        // The first pledge's photos, for its own id.
        QQuickItem *photos = Ui::item(h.window(), QStringLiteral("pledgeAttachments"));
        QVERIFY(photos->isVisible());
        QCOMPARE(photos->property("entityType").toString(), QStringLiteral("pledge"));
        // 41 is the gold contract's pledge and 42 the first of the vehicle contract's two.
        QVERIFY(photos->property("entityId").toLongLong() == 41 || photos->property("entityId").toLongLong() == 42);
        QCOMPARE(photos->property("maxCount").toInt(), 20);
    }
    // The payment button only where payments are offered; the edit action under its permission.
    QCOMPARE(Ui::item(h.window(), QStringLiteral("paymentButton"))->isVisible(), s->paymentsOffered());
    QCOMPARE(Ui::item(h.window(), QStringLiteral("editAction"))->isVisible(), s->canEdit());
    // The photo takes no room without an attachment.
    QTRY_COMPARE(Ui::item(h.window(), QStringLiteral("customerPhoto"))->implicitWidth(), 0.0);
    // Comes last so that warnings raised while loading and drawing are all included.
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractDetailTest::screenActions_data()
{
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("print");
    QTest::newRow("owner") << true << true;
    QTest::newRow("not owner, may print") << false << true;
    QTest::newRow("not owner, may not print") << false << false;
}

void ContractDetailTest::screenActions()
{
    QFETCH(bool, owner);
    QFETCH(bool, print);
    // The owner keeps the fixture's permissions. The others get an explicit set in which printing
    // is true or false, so each button can be traced to one value.
    fx.signIn(
        userWith(owner, owner ? json::object {} : json::object {{"documents.print", print}, {"contracts.view", true}}));
    // A failed load: the title bar stays with its actions.
    fx.server.reply(QStringLiteral("GET"), detailPath, 500, json::object {{"message", "Daxili xəta"}});
    QmlHarness h;
    QVERIFY(h.create(screen, 420, 800));
    QQuickItem *error = Ui::item(h.window(), QStringLiteral("errorText"));
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(Ui::text(error), QStringLiteral("Xəta: Exception: Daxili xəta"));
    // Deletion goes by ownership and printing by its permission: the user who may print but is not
    // the owner sees both document actions and no delete action.
    QCOMPARE(Ui::item(h.window(), QStringLiteral("deleteAction"))->isVisible(), owner);
    QCOMPARE(Ui::item(h.window(), QStringLiteral("receiptAction"))->isVisible(), print);
    QCOMPARE(Ui::item(h.window(), QStringLiteral("documentAction"))->isVisible(), print);
    QVERIFY(Ui::item(h.window(), QStringLiteral("backButton"))->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractDetailTest::screenDeleteDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("sent");
    QTest::newRow("Sil") << "deleteYesButton" << true;
    QTest::newRow("Xeyr") << "deleteNoButton" << false;
}

void ContractDetailTest::screenDeleteDialog()
{
    QFETCH(QString, button);
    QFETCH(bool, sent);
    serve(goldContract);
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
    // Registered for the "no" row as well, so that its count of 0 means no request was sent rather
    // than that none could be answered.
    fx.server.reply(QStringLiteral("DELETE"), detailPath, 200, json::object {{"message", "ok"}});
    QmlHarness h;
    // A small wrapper records what the closed signal carries. closedWith starts undefined, which
    // keeps "never closed" apart from "closed without a change".
    QObject *root = h.create(QStringLiteral("ContractDetailScreen { property var closedWith; anchors.fill: parent; "
                                            "contractId: 7; onClosed: (changed) => closedWith = changed }"),
        900, 800);
    QVERIFY(root);
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    QQuickItem *del = Ui::item(h.window(), QStringLiteral("deleteAction"));
    QTRY_VERIFY(del->isVisible());
    Ui::click(del);
    QObject *dialog = h.find(QStringLiteral("deleteDialog"));
    // A popup is "opened" once its opening has finished, so the click on a button does not land
    // during the transition.
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("deleteDialogTitle"))), QStringLiteral("Müqavilə silinsin?"));
    Ui::click(Ui::item(h.window(), button));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    if (sent) {
        // After a deletion the screen closes by itself and passes true, telling its caller that
        // the contract changed.
        QTRY_COMPARE(root->property("closedWith").toBool(), true);
        QCOMPARE(ToastQueue::instance()->posted().last().text, QStringLiteral("Müqavilə silindi"));
    } else {
        // Nothing is expected here, so the test first waits for quiet. An invalid value then means
        // the screen has stayed open.
        QVERIFY(Waits::quiet(fx.server));
        QVERIFY(!root->property("closedWith").isValid());
    }
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), detailPath).size(), sent ? 1 : 0);
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractDetailTest::customerPhoto_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("url");
    // Two attachments are listed and the first one's address is taken.
    QTest::newRow("first of several") << 200
                                      << R"({"data":[{"id":3,"url":"http://h/a.jpg"},{"id":4,"url":"http://h/b.jpg"}]})"
                                      << "http://h/a.jpg";
    QTest::newRow("none") << 200 << R"({"data":[]})"
                          << "";
    // A failed listing looks the same as an empty one: no address and no message to the user.
    QTest::newRow("failed listing is silent") << 500 << R"({"message":"x"})"
                                              << "";
}

void ContractDetailTest::customerPhoto()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, url);
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), status, Json::parse(answer));
    ContractPhotoState p;
    // Loading is already true before an id is set, so the wait below ends only once the listing
    // has been answered.
    QVERIFY(p.loading());
    p.setContractId(7);
    QTRY_VERIFY(!p.loading());
    QCOMPARE(p.url(), url);
    const auto sent = fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"));
    QCOMPARE(sent.size(), 1);
    // The listing is asked for by type, so the contract's own attachments come back and not those
    // of its pledges, which the screen requests as "pledge".
    QCOMPARE(sent[0].queryValue(QStringLiteral("type")), QStringLiteral("contract"));
    QVERIFY(ToastQueue::instance()->posted().isEmpty()); // never reported
}

void ContractDetailTest::screenDocuments_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("receipt") << "receiptAction"
                             << "Qəbz";
    QTest::newRow("contract") << "documentAction"
                              << "Müqavilə";
}

void ContractDetailTest::screenDocuments()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    serve(goldContract);
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
    QmlHarness h;
    // Here the screen sits inside an AppWindow instead of standing alone, and the choice sheet
    // opens within that window.
    QVERIFY(
        h.create(QStringLiteral("AppWindow { width: 900; height: 800; ") + screen + QStringLiteral(" }"), 900, 800));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
    Ui::click(Ui::item(h.window(), action));
    QObject *sheet = nullptr;
    // The lookup is part of the retried condition because the sheet may not exist right after the
    // click. The null check comes first, so its property is read only once it has been found.
    QTRY_VERIFY((sheet = h.find(QStringLiteral("pdfChoiceSheet"))) && sheet->property("opened").toBool());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("pdfChoiceTitle"))), title);
    // While the flow runs neither document action can start another.
    QVERIFY(s->busy());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("receiptAction"))->isEnabled());
    QVERIFY(!Ui::item(h.window(), QStringLiteral("documentAction"))->isEnabled());
    // Calls the action directly, past the disabled button. The state itself must also refuse a
    // second document while one is under way.
    s->printReceipt();
    // Closing the sheet without a choice ends the flow, and that has to release the busy flag or
    // both actions would stay disabled.
    QMetaObject::invokeMethod(sheet, "close");
    QTRY_VERIFY(!s->busy());
    QVERIFY(Ui::item(h.window(), QStringLiteral("documentAction"))->isEnabled());
    // The choice comes before the download: opening and closing the sheet fetched nothing, and
    // neither did the extra printReceipt call.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/7/receipt")).size(), 0);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/7/pdf")).size(), 0);
    VERIFY_NO_QML_WARNINGS(h);
}

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its full definition in view when that code is compiled.
VARNEL_TEST_MAIN(ContractDetailTest)
#include "tst_contract_detail.moc"
