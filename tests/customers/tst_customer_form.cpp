// The customer form: its check, the bodies of a creation and of an edit, the
// fields filled from a record, the issue-date picker, the branch choice, the
// images after a creation, failures and the offline creation, and the screen.
#include <QQuickItem>
#include <QSignalSpy>
#include <QMetaProperty>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "customer_fixtures.h"
#include "qml_harness.h"
#include "customer_create_state.h"
#include "page_record.h"
#include "json_compare.h"
#include "outcomes.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "session.h"
#include "toasts.h"
#include "waits.h"

using namespace CustomerFixtures;

namespace {

// The server sees full paths. Api::get() and the lines of the offline queue name the same
// resources without the /api/v1 part.
const QString createPath = QStringLiteral("/api/v1/customers");
const QString uploadPath = QStringLiteral("/api/v1/attachments");

// A record with the awkward values a form must cope with: blanks around a name, a null, a number
// where the form holds text, and phones that are blank or not text. It has no notify_enabled, and
// it carries keys such as full_name, contracts_count and active_debt that an edit must not send
// back.
const char *storedRecord = R"({
  "id":42,"first_name":" Aysel ","last_name":"Əhmədova","middle_name":null,"full_name":"Əhmədova Aysel",
  "fin":"53K0P9Q","passport_series":"AA","passport_number":1200000,"phone":"+994 50 300 45 60",
  "phones":["  050 111 22 33 ","",7,"   "],"address":"Bakı","factual_address":"",
  "passport_issued_by":"DİN","passport_issue_date":"2015-03-05","callmebot_phone":"+994503004560",
  "callmebot_apikey":"123456","branch_id":1,"is_blacklisted":false,"contracts_count":2,"active_debt":10.5
})";

// The least a save needs. The blanks and the tab are there on purpose: the bodies compared below
// hold "Aysel" and "Əhmədova" without them.
void fillNames(CustomerCreateState &s)
{
    s.setField(QStringLiteral("first_name"), QStringLiteral("  Aysel "));
    s.setField(QStringLiteral("last_name"), QStringLiteral("Əhmədova\t"));
}

// The name is put into the bytes as well, so images made here differ in content and can be told
// apart in an upload's body.
PickedImage image(const char *name)
{
    return PickedImage {QByteArray("\xFF\xD8\xFF") + name, QString::fromLatin1(name)};
}

} // namespace

// Runs the form against the fixture's local server. A test first lays down the answers, then fills
// a CustomerCreateState or the QML screen, saves, and looks at three things: the requests the
// server got, the lines in Outcomes or Toasts, and the saved or closed signal. Awaiting saveTask()
// lets a test go on when the save has ended, while save() returns at once and needs a QTRY wait.
// The offline tests read a list or card first and stop the server afterwards, as the reads that
// follow have to be answered without it.
class CustomerFormTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    // Runs before each row too. The toast queue is one instance for the whole process, so lines of
    // an earlier test would show up in this one. Tests that need a user with other rights reset
    // and sign in again themselves.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }

    void refusesWhatACustomerCannotHave_data();
    void refusesWhatACustomerCannotHave();
    void createBody();
    void editFillsAndSends();
    void branchChoice();
    void branchListFailsSilently();
    void imagesAfterCreation_data();
    void imagesAfterCreation();
    void failureKeepsTheForm();
    void retryAfterFailedUploadCreatesNoSecondCustomer();
    void offlineCreation();
    void offlineEditShowsWhatWasTyped();
    void onePressOneRequest();
    void screenCreates();
    void screenEdits();
    void screenTabKeepsTheFieldInSight();
    void screenShowsTheRefusalOnItsField();
};

void CustomerFormTest::refusesWhatACustomerCannotHave_data()
{
    // The third column is the name under which refusals() keeps the words. The screen's items have
    // the same names, which is how a refusal finds its place.
    QTest::addColumn<QString>("key"); // a field's record key, or "extra" for the first extra phone
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field"); // the field that holds the refusal
    QTest::addColumn<QString>("refusal");
    // One text serves the main phone, the extra phones and the CallMeBot number, so the three rows
    // share it.
    const QString phone = QStringLiteral(
        "Telefon nömrəsi yalnız rəqəmlərdən ibarətdir (əvvəldə +, boşluq, mötərizə və defis ola bilər)");
    // Two signs where seven are needed.
    QTest::newRow("FİN") << "fin"
                         << "x1"
                         << "field_fin" << QStringLiteral("FİN 7 simvoldur: latın hərfləri və rəqəmlər");
    QTest::newRow("document series") << "passport_series"
                                     << "x1"
                                     << "field_passport_series"
                                     << QStringLiteral("Ş/V seriyası yalnız latın hərflərindən ibarətdir");
    QTest::newRow("document number") << "passport_number"
                                     << "abc"
                                     << "field_passport_number"
                                     << QStringLiteral("Ş/V nömrəsi yalnız rəqəmlərdən ibarətdir");
    QTest::newRow("main phone") << "phone"
                                << "telefon"
                                << "field_phone" << phone;
    QTest::newRow("extra phone") << "extra"
                                 << "telefon"
                                 << "extraPhone_0" << phone;
    // The plus is allowed at the start only, so digits with a plus among them are refused.
    QTest::newRow("CallMeBot number") << "callmebot_phone"
                                      << "994+50"
                                      << "field_callmebot_phone" << phone;
}

// A field that holds what no customer has is refused on that field, with
// the red toast of its words; nothing is sent and nothing typed is lost.
// Corrected, the field's refusal goes and the customer is sent.
void CustomerFormTest::refusesWhatACustomerCannotHave()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, refusal);
    // The answer is ready from the start although the first two presses must send nothing. The
    // last press needs it, and a request sent too early would be found in the server's list.
    fx.server.reply(QStringLiteral("POST"), createPath, 201, Json::parse(R"({"data":{"id":15}})"));
    CustomerCreateState s;
    Outcomes outcomes(&s);
    s.start();
    fillNames(s);
    s.setField(QStringLiteral("middle_name"), QStringLiteral("Vaqif qızı"));
    // Hides from the steps below where the row's value lives: an extra phone is in the phones
    // model under an index, the rest are fields under a record key.
    const auto type = [&](const QString &text) {
        if (key == QLatin1String("extra"))
            s.phones()->setText(0, text);
        else
            s.setField(key, text);
    };
    const auto shown = [&] { return key == QLatin1String("extra") ? s.phones()->texts().value(0) : s.field(key); };
    // Added for each row, not just for the extra phone's. In the others it stays empty, and the
    // single refusal expected below shows that an empty extra phone is not refused.
    s.phones()->add();
    type(typed);
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    await(s.saveTask());
    QCOMPARE(outcomes.lines(), QStringList {QStringLiteral("refused: ") + refusal});
    // The map holds the refused field and nothing else, so a refusal on a second field would fail
    // here.
    QCOMPARE(s.refusals(), (QVariantMap {{field, refusal}}));
    QVERIFY(saved.isEmpty());
    QVERIFY(!s.saving());
    QVERIFY(fx.server.requests(QStringLiteral("POST"), createPath).isEmpty());
    QCOMPARE(shown().toUpper(), typed.toUpper()); // as typed (the FİN and series in capitals)
    QCOMPARE(s.field(QStringLiteral("middle_name")), QStringLiteral("Vaqif qızı"));

    // Two refused at once: each on its field, the toast of the first.
    s.setField(QStringLiteral("fin"), key == QLatin1String("fin") ? QStringLiteral("x2") : QStringLiteral("abc"));
    await(s.saveTask());
    QCOMPARE(s.refusals().size(), key == QLatin1String("fin") ? 1 : 2);
    QCOMPARE(s.refusals().value(field).toString(), refusal);
    QCOMPARE(s.refusals().value(QStringLiteral("field_fin")).toString(),
        QStringLiteral("FİN 7 simvoldur: latın hərfləri və rəqəmlər"));
    // The row's field was refused before the FİN was, yet the toast speaks of the FİN: the order
    // of the form's checks decides, not the order in which the fields went wrong.
    QCOMPARE(outcomes.last(), QStringLiteral("refused: FİN 7 simvoldur: latın hərfləri və rəqəmlər"));

    // Corrected: the refusals go with their fields' edits; the FİN is sent in capitals.
    s.setField(QStringLiteral("fin"), QStringLiteral("53k0p9q"));
    // The edit alone takes the refusal away, before any new save.
    QVERIFY(!s.refusals().contains(QStringLiteral("field_fin")));
    // The value that passes for each kind of field. The phone has a leading plus, brackets, blanks
    // and dashes, which are the signs the refusal's text permits.
    type(key == QLatin1String("passport_series")      ? QStringLiteral("aze")
            : key == QLatin1String("passport_number") ? QStringLiteral("12345678")
            : key == QLatin1String("fin")             ? QStringLiteral("53k0p9q")
                                                      : QStringLiteral("+994 (50) 300-45-60"));
    QVERIFY(s.refusals().isEmpty());
    await(s.saveTask());
    // The spy has watched since before the first refused press, so one signal and one request
    // stand for all three presses together.
    QCOMPARE(saved.count(), 1);
    const auto sent = fx.server.requests(QStringLiteral("POST"), createPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(Json::text(sent[0].json(), "fin"), QStringLiteral("53K0P9Q"));
}

void CustomerFormTest::createBody()
{
    // The id comes under "data" here. Where else it may stand is tried in imagesAfterCreation().
    fx.server.reply(QStringLiteral("POST"), createPath, 201, Json::parse(R"({"data":{"id":15}})"));
    CustomerCreateState s;
    Outcomes outcomes(&s);
    s.start();
    QVERIFY(!s.editMode());
    QCOMPARE(s.title(), QStringLiteral("Yeni müştəri"));
    QCOMPARE(s.buttonText(), QStringLiteral("Əlavə et"));
    // A new customer starts with the notices on, so the false in the body further down comes from
    // the switch being set.
    QVERIFY(s.notifyEnabled());
    QCOMPARE(s.issueDateText(), QStringLiteral("—"));
    fillNames(s);
    s.setField(QStringLiteral("middle_name"), QStringLiteral(" Vaqif qızı "));
    s.setField(QStringLiteral("passport_series"), QStringLiteral("aze"));
    QCOMPARE(s.field(QStringLiteral("passport_series")), QStringLiteral("AZE")); // typed as capitals
    s.setField(QStringLiteral("phone"), QStringLiteral(" 050 300 45 60 "));
    // Four fields get "051 1", "052 2", blanks and "053 3". Removing index 1 leaves the first, the
    // blank one and the last. The blank one is dropped from the body, so "phones" holds two
    // entries.
    s.phones()->add();
    s.phones()->add();
    s.phones()->add();
    s.phones()->add();
    s.phones()->setText(0, QStringLiteral(" 051 1 "));
    s.phones()->setText(1, QStringLiteral("052 2"));
    s.phones()->setText(2, QStringLiteral("  "));
    s.phones()->setText(3, QStringLiteral("053 3"));
    s.phones()->remove(1); // the middle one goes with its text
    s.setField(QStringLiteral("callmebot_apikey"), QStringLiteral(" key "));
    // A key the form does not know is not kept: the body compared below would show it as one key
    // too many.
    s.setField(QStringLiteral("no_such_key"), QStringLiteral("ignored"));
    s.setIssueDate(QStringLiteral("2015-03-05"));
    QCOMPARE(s.issueDateText(), QStringLiteral("05.03.2015"));
    s.setNotifyEnabled(false);
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    await(s.saveTask());
    QCOMPARE(saved.count(), 1);
    // The flag stays on after a success, which keeps a second press from making the customer again
    // while the page closes.
    QVERIFY(s.saving()); // the page is gone after a success
    const auto sent = fx.server.requests(QStringLiteral("POST"), createPath);
    QCOMPARE(sent.size(), 1);
    // Every text key present, trimmed, in the record's order; no branch for
    // a user of one branch; no image upload without images.
    COMPARE_JSON_IN_ORDER(sent[0].json(),
        QStringLiteral(
            R"({"first_name":"Aysel","last_name":"Əhmədova","middle_name":"Vaqif qızı","fin":"",)"
            R"("passport_series":"AZE","passport_number":"","phone":"050 300 45 60","phones":["051 1","053 3"],)"
            R"("address":"","factual_address":"","passport_issued_by":"","passport_issue_date":"2015-03-05",)"
            R"("callmebot_phone":"","callmebot_apikey":"key","notify_enabled":false})"));
    // A user of one branch has nothing to choose, so the list of branches is not even asked for.
    QVERIFY(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/branches")).isEmpty());
    QVERIFY(fx.server.requests(QStringLiteral("POST"), uploadPath).isEmpty());
    QCOMPARE(outcomes.lines(), QStringList {"taken: Müştəri əlavə edildi"});
}

void CustomerFormTest::editFillsAndSends()
{
    // init() has already signed in a user of one branch. The fixture is reset so that the sign-in
    // below starts afresh.
    fx.reset();
    fx.signIn(ApiFixture::user(true, true)); // even a user of all branches sends no branch in an edit
    fx.server.reply(QStringLiteral("PUT"), QStringLiteral("/api/v1/customers/42"), 200, Json::parse(R"({"data":{}})"));
    CustomerCreateState s;
    Outcomes outcomes(&s);
    // The record is given before start(), the order also used by the offline edit.
    s.setCustomer(PageRecord(Json::parse(storedRecord)));
    s.start();
    QVERIFY(s.editMode());
    QCOMPARE(s.title(), QStringLiteral("Müştəri düzəlişi"));
    QCOMPARE(s.buttonText(), QStringLiteral("Yadda saxla"));
    QVERIFY(!s.branchChoice());
    QCOMPARE(s.field(QStringLiteral("first_name")), QStringLiteral(" Aysel ")); // shown as stored
    // A null in the record becomes an empty field, not the word "null".
    QCOMPARE(s.field(QStringLiteral("middle_name")), QString());
    // Stored as a JSON number. It has to be read as plain digits, without an exponent, and the
    // body below sends it as text.
    QCOMPARE(s.field(QStringLiteral("passport_number")), QStringLiteral("1200000"));
    // Of the four stored phones the first loses its blanks, the empty and the blank one go, and
    // the number 7 becomes the text "7". Names keep their blanks until they are sent.
    QCOMPARE(s.phones()->texts(), (QStringList {"050 111 22 33", "7"}));
    QCOMPARE(s.issueDate(), QStringLiteral("2015-03-05"));
    QVERIFY(s.notifyEnabled()); // absent: on
    // The view reads each field of the form by its record key.
    const CustomerFormFields shown = s.fields();
    // Walks the list of text keys, so a key added there without a property of the same name on
    // CustomerFormFields fails here, with the key in the message.
    for (const char *key : CustomerCreateState::textKeys()) {
        const int at = CustomerFormFields::staticMetaObject.indexOfProperty(key);
        QVERIFY2(at >= 0, key);
        // The fields are a gadget and not a QObject, so the property is read with readOnGadget()
        // from the copy taken above.
        QCOMPARE(CustomerFormFields::staticMetaObject.property(at).readOnGadget(&shown).toString(),
            s.field(QString::fromLatin1(key)));
    }

    s.setField(QStringLiteral("address"), QString()); // a cleared field is sent as ""
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    await(s.saveTask());
    QCOMPARE(saved.count(), 1);
    const auto sent = fx.server.requests(QStringLiteral("PUT"), QStringLiteral("/api/v1/customers/42"));
    QCOMPARE(sent.size(), 1);
    // The keys the server works out itself, and branch_id, are gone although the record had them.
    // notify_enabled is sent as true although the record lacked it.
    COMPARE_JSON(sent[0].json(),
        QStringLiteral(R"({"first_name":"Aysel","last_name":"Əhmədova","middle_name":"","fin":"53K0P9Q",)"
                       R"("passport_series":"AA","passport_number":"1200000","phone":"+994 50 300 45 60",)"
                       R"("phones":["050 111 22 33","7"],"address":"","factual_address":"","passport_issued_by":"DİN",)"
                       R"("passport_issue_date":"2015-03-05","callmebot_phone":"+994503004560",)"
                       R"("callmebot_apikey":"123456","notify_enabled":true})"));
    // The edit neither asks for branches nor makes a new customer.
    QVERIFY(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/branches")).isEmpty());
    QVERIFY(fx.server.requests(QStringLiteral("POST"), createPath).isEmpty());
    QCOMPARE(outcomes.lines(), QStringList {"taken: Müştəri yeniləndi"});
}

void CustomerFormTest::branchChoice()
{
    fx.reset();
    fx.signIn(ApiFixture::user(false, true));
    // The branch chosen in the frame is static state of Session. It is set before the form starts,
    // so that the form can begin with it.
    Session::setBranchId(2);
    // Five branches, of which three may be chosen. Id 4 is marked inactive and id 5 has no
    // is_active at all: only an explicit true lets a branch in.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/branches"), 200,
        Json::parse(
            R"({"data":[{"id":1,"name":"Mərkəz","is_active":true},{"id":2,"name":"<b>Gəncə</b>","is_active":true},
                {"id":4,"name":"Şəki","is_active":false},{"id":5,"name":"Quba"},{"id":3,"name":"Sumqayıt","is_active":true}]})"));
    fx.server.reply(QStringLiteral("POST"), createPath, 201, Json::parse(R"({"id":7})"));
    CustomerCreateState s;
    QSignalSpy branches(&s, &CustomerCreateState::branchesChanged);
    s.start();
    // The choice is off until the list has been read, and the next line waits for that.
    QVERIFY(!s.branchChoice());
    QTRY_VERIFY(s.branchChoice());
    QCOMPARE(s.branches().size(), 3); // a paused branch takes no new customer
    QCOMPARE(s.branches()[2].text, QStringLiteral("Sumqayıt"));
    // Id 3 stands at index 2, as the two branches left out do not leave gaps. Indexes and ids
    // differ from here on.
    QCOMPARE(s.branches()[2].value.toLongLong(), 3);
    // The tags are part of the name and come through as they are, neither removed nor escaped.
    QCOMPARE(s.branches()[1].text, QStringLiteral("<b>Gəncə</b>"));
    // Branch 2 is the second entry, hence index 1.
    QCOMPARE(s.branchIndex(), 1); // the frame's branch comes first
    QCOMPARE(s.body().at("branch_id").as_int64(), 2);
    // The argument is an index, not an id: 2 picks the third entry, whose id is 3. The 7 on the
    // next line is past the end and must leave that choice alone.
    s.chooseBranch(2);
    s.chooseBranch(7); // no such entry
    QCOMPARE(s.branchIndex(), 2);
    fillNames(s);
    await(s.saveTask());
    const json::value sent = fx.server.requests(QStringLiteral("POST"), createPath).at(0).json();
    QCOMPARE(Json::integer(sent, "branch_id"), 3);
    // Twelve texts, the phones, the switch and the branch make 15. No date was chosen, so it is
    // not among them.
    QCOMPARE(sent.as_object().size(), size_t(15)); // branch_id last, after the notify switch
    QCOMPARE(std::prev(sent.as_object().end())->key(), "branch_id");

    // All branches chosen in the frame: the dropdown shows none, and the save
    // asks for one rather than leave the customer to a branch not shown.
    Session::setBranchId(std::nullopt);
    // A new state is needed, as the first one has taken its branch from the frame and has already
    // saved.
    CustomerCreateState all;
    Outcomes refused(&all);
    all.start();
    QTRY_VERIFY(all.branchChoice());
    // No choice is index -1, and then the body has no branch_id key at all instead of a null or a
    // zero.
    QCOMPARE(all.branchIndex(), -1);
    QVERIFY(!all.body().contains("branch_id"));
    fillNames(all);
    // The task gives false for a refused save and true for one that went through, as after the
    // choice below.
    QVERIFY(!await(all.saveTask()));
    QCOMPARE(refused.lines(), QStringList {"refused: Filial seçin"});
    // The one request is the first form's. The refused press added none.
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), createPath).size(), 1);
    all.chooseBranch(0);
    QVERIFY(await(all.saveTask()));
    // The second creation, so position 1 in the list. Index 0 was chosen, which is the branch with
    // id 1.
    QCOMPARE(Json::integer(fx.server.requests(QStringLiteral("POST"), createPath).at(1).json(), "branch_id"), 1);

    // A frame's branch the list does not hold (or holds paused) is not sent
    // unseen either.
    for (const qint64 frame : {9, 4}) {
        Session::setBranchId(frame);
        CustomerCreateState unseen;
        Outcomes unseenRefused(&unseen);
        unseen.start();
        QTRY_VERIFY(unseen.branchChoice());
        QCOMPARE(unseen.branchIndex(), -1);
        QVERIFY(!unseen.body().contains("branch_id"));
        fillNames(unseen);
        QVERIFY(!await(unseen.saveTask()));
        QCOMPARE(unseenRefused.lines(), QStringList {"refused: Filial seçin"});
        // Still the two creations from above, in both rounds of the loop.
        QCOMPARE(fx.server.requests(QStringLiteral("POST"), createPath).size(), 2);
    }
    // The loop ends with branch 4 in the frame, so the choice is taken back.
    Session::setBranchId(std::nullopt);
}

void CustomerFormTest::branchListFailsSilently()
{
    fx.reset();
    fx.signIn(ApiFixture::user(true, true));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/branches"), 500, Json::parse(R"({"message":"x"})"));
    CustomerCreateState s;
    // Taken before start(), so that the answer to the request start() makes is among those waited
    // for.
    const Waits::Mark failed = Waits::mark(fx.server);
    s.start();
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/branches")).size(), 1);
    // The checks below are about things that do not happen. Made before the answer was handled,
    // they would pass whatever the form did with it.
    QVERIFY(Waits::everyAnswerRead(fx.server, failed));
    QVERIFY(!s.branchChoice());
    QVERIFY(Toasts::lines().isEmpty());
    // A list without branches shows no dropdown either.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/branches"), 200, Json::parse(R"({"total":0})"));
    // A second state makes a second request, which is why the count waited for further down is 2.
    CustomerCreateState empty;
    const Waits::Mark none = Waits::mark(fx.server);
    empty.start();
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/branches")).size(), 2);
    QVERIFY(Waits::everyAnswerRead(fx.server, none));
    QVERIFY(!empty.branchChoice());
}

void CustomerFormTest::imagesAfterCreation_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("uploads");
    // Two ids that differ: the upload must carry the 15 from the top, not the 99 under "data".
    QTest::newRow("id at the top") << R"({"id":15,"data":{"id":99}})" << true;
    QTest::newRow("id under data") << R"({"data":{"id":15}})" << true;
    // A null at the top does not count as an id, and the search goes on under "data".
    QTest::newRow("null id, then data") << R"({"id":null,"data":{"id":15}})" << true;
    // A text is no id to hang images on, so nothing is uploaded.
    QTest::newRow("text id") << R"({"data":{"id":"tmp1_1765800000000000","_offline":true}})" << false;
    // 15.0 is read as a real number and not as an integer, and the form does not round it into an
    // id.
    QTest::newRow("real id") << R"({"id":15.0})" << false;
    QTest::newRow("no id") << R"({"message":"ok"})" << false;
    QTest::newRow("not an object") << R"([15])" << false;
}

void CustomerFormTest::imagesAfterCreation()
{
    QFETCH(QString, answer);
    QFETCH(bool, uploads);
    // The creation succeeds in each row. What differs is whether its answer holds an id the images
    // can be sent to.
    fx.server.reply(QStringLiteral("POST"), createPath, 201, Json::parse(answer));
    fx.server.reply(QStringLiteral("POST"), uploadPath, 201, Json::parse(R"({"data":[]})"));
    CustomerCreateState s;
    Outcomes outcomes(&s);
    s.start();
    fillNames(s);
    s.images()->append(image("a.jpg"));
    s.images()->append(image("b.jpg"));
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    await(s.saveTask());
    // Without a usable id the images are left unsent, and the save still counts as done.
    QCOMPARE(saved.count(), 1);
    const auto sent = fx.server.requests(QStringLiteral("POST"), uploadPath);
    // One request for each image, not one for both.
    QCOMPARE(sent.size(), uploads ? 2 : 0);
    for (const auto &r : sent) {
        // The parts of the multipart body, each name followed by an empty line and its value. The
        // id is 15 in each row that uploads, which also rules out the 99.
        QVERIFY(r.body.contains("name=\"type\"\r\n\r\ncustomer\r\n"));
        QVERIFY(r.body.contains("name=\"id\"\r\n\r\n15\r\n"));
    }
    if (uploads) {
        // The images go in the order in which they were added.
        QVERIFY(sent[0].body.contains("a.jpg"));
        QVERIFY(sent[1].body.contains("b.jpg"));
    }
    // The server's answer, whatever it holds (an `_offline` key too), says
    // that it took the customer; only the offline queue says a change waits.
    QCOMPARE(outcomes.lines(), QStringList {"taken: Müştəri əlavə edildi"});
}

void CustomerFormTest::failureKeepsTheForm()
{
    // The answer given once is used up by the first press, and the standing one below it serves
    // the second.
    fx.server.replyOnce(QStringLiteral("POST"), createPath,
        Reply::json(422, Json::parse(R"({"message":"Yanlış","errors":{"fin":["FİN artıq var"]}})")));
    fx.server.reply(QStringLiteral("POST"), createPath, 201, Json::parse(R"({"data":{"id":3}})"));
    CustomerCreateState s;
    Outcomes outcomes(&s);
    s.start();
    fillNames(s);
    s.setField(QStringLiteral("fin"), QStringLiteral("53K0P9Q"));
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    QSignalSpy saving(&s, &CustomerCreateState::savingChanged);
    await(s.saveTask());
    QVERIFY(saved.isEmpty());
    QVERIFY(!s.saving());
    QCOMPARE(saving.count(), 2); // on, then off again
    // The words of the field's error are shown, not the general "Yanlış" beside it. "failed" marks
    // an answer of the server, while "refused" is the form's own check.
    QCOMPARE(outcomes.lines(), QStringList {"failed: Exception: FİN artıq var"});
    QCOMPARE(s.field(QStringLiteral("fin")), QStringLiteral("53K0P9Q"));
    await(s.saveTask()); // corrected or not, a further press sends again
    // The first press emitted nothing, so the one signal belongs to the second.
    QCOMPARE(saved.count(), 1);
    // A refused creation leaves no customer behind, so the second press is again a POST and not a
    // PUT.
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), createPath).size(), 2);
}

void CustomerFormTest::retryAfterFailedUploadCreatesNoSecondCustomer()
{
    fx.server.reply(QStringLiteral("POST"), createPath, 201, Json::parse(R"({"data":{"id":15}})"));
    fx.server.reply(QStringLiteral("PUT"), QStringLiteral("/api/v1/customers/15"), 200, Json::parse(R"({"data":{}})"));
    // The uploads are answered in turn: the first is taken, the second fails, and those after it
    // are taken.
    fx.server.replyOnce(QStringLiteral("POST"), uploadPath, Reply::json(201, Json::parse(R"({"data":[]})")));
    fx.server.replyOnce(
        QStringLiteral("POST"), uploadPath, Reply::json(500, Json::parse(R"({"message":"Disk dolub"})")));
    fx.server.reply(QStringLiteral("POST"), uploadPath, 201, Json::parse(R"({"data":[]})"));
    CustomerCreateState s;
    Outcomes outcomes(&s);
    s.start();
    fillNames(s);
    s.images()->append(image("a.jpg"));
    s.images()->append(image("b.jpg"));
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    await(s.saveTask());
    // The customer exists by now, but with an image missing the save as a whole counts as failed
    // and the form stays open.
    QVERIFY(saved.isEmpty());
    QCOMPARE(outcomes.lines(), QStringList {"failed: Exception: Disk dolub"});
    QCOMPARE(s.images()->count(), 1); // the first went, the second is left

    // Changed between the two presses, so that the second has something new to send about a
    // customer already made.
    s.setField(QStringLiteral("fin"), QStringLiteral("53K0P9Q"));
    await(s.saveTask());
    QCOMPARE(saved.count(), 1);
    // The form has kept the id 15 from the first answer. The second press therefore edits that
    // customer with a PUT, and the count of creations stays at one.
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), createPath).size(), 1);
    const auto put = fx.server.requests(QStringLiteral("PUT"), QStringLiteral("/api/v1/customers/15"));
    QCOMPARE(put.size(), 1);
    QCOMPARE(Json::text(put[0].json(), "fin"), QStringLiteral("53K0P9Q"));
    const auto uploads = fx.server.requests(QStringLiteral("POST"), uploadPath);
    // a.jpg, b.jpg that failed, and b.jpg again. An image leaves the list once it is taken, so
    // a.jpg is not sent twice.
    QCOMPARE(uploads.size(), 3);
    QVERIFY(uploads[2].body.contains("b.jpg"));
    // The last request for the customer was an edit, but for the user it is still the creation
    // that has ended well.
    QCOMPARE(outcomes.last(), QStringLiteral("taken: Müştəri əlavə edildi"));
}

void CustomerFormTest::offlineCreation()
{
    // The list was read before: the customer made offline goes on top of it.
    fx.server.reply(QStringLiteral("GET"), createPath, 200, Json::parse(R"({"data":[{"id":3,"full_name":"Əliyev Orxan"}]})"));
    // This read keeps the list for later. Without it there would be nothing for the offline read
    // at the end to put the new customer on.
    await(Api::get(QStringLiteral("/customers")));
    // From here on no request is answered.
    fx.server.stop();
    CustomerCreateState s;
    Outcomes outcomes(&s);
    s.start();
    fillNames(s);
    s.setField(QStringLiteral("middle_name"), QStringLiteral(" Vaqif qızı "));
    s.images()->append(image("a.jpg"));
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    await(s.saveTask());
    // A change put in the queue ends the form as a success does: the page may close.
    QCOMPARE(saved.count(), 1);
    // It waits, and says so as a notice: the server has not added it.
    QCOMPARE(outcomes.lines(), QStringList {"queued: Oflayn — internet gələndə sinxron olunacaq"});
    QCOMPARE(ApiFixture::queueLines(), QStringList {"POST /customers"});
    QCOMPARE(s.images()->count(), 1); // nothing uploaded for a temporary id
    // The provisional row shows the name typed, as the server makes it.
    const json::value list = await(Api::get(QStringLiteral("/customers"))).whole();
    // Last name, first name, middle name, each without its outer blanks. The new row is at 0,
    // which moves the row read earlier to 1.
    QCOMPARE(Json::text(list.at("data").as_array().at(0), "full_name"), QStringLiteral("Əhmədova Aysel Vaqif qızı"));
    QCOMPARE(Json::text(list.at("data").as_array().at(1), "full_name"), QStringLiteral("Əliyev Orxan"));
}

void CustomerFormTest::offlineEditShowsWhatWasTyped()
{
    // The card and the list were read before the server went away.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers/42"), 200,
        json::value(json::object {{"data", Json::parse(storedRecord)}}));
    // Customer 42 is the second row on purpose: the test can then see that the row is found by its
    // id and that its neighbour keeps its own phone.
    fx.server.reply(QStringLiteral("GET"), createPath, 200,
        Json::parse(R"({"data":[{"id":7,"full_name":"Başqa","phone":"1"},{"id":42,"full_name":"Əhmədova Aysel","phone":"+994 50 300 45 60"}]})"));
    await(Api::get(QStringLiteral("/customers/42")));
    await(Api::get(QStringLiteral("/customers")));
    fx.server.stop();
    CustomerCreateState s;
    Outcomes outcomes(&s);
    s.setCustomer(PageRecord(Json::parse(storedRecord)));
    s.start();
    // One field is changed. The checks on the card below make sure the others survive the edit.
    s.setField(QStringLiteral("phone"), QStringLiteral("+994 55 222 33 44"));
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    await(s.saveTask());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(outcomes.lines(), QStringList {"queued: Oflayn — internet gələndə sinxron olunacaq"});
    QCOMPARE(ApiFixture::queueLines(), QStringList {"PUT /customers/42"});
    // The card and the list, read offline, show the new phone.
    const json::value card = await(Api::get(QStringLiteral("/customers/42"))).whole();
    QCOMPARE(Json::text(card.at("data"), "phone"), QStringLiteral("+994 55 222 33 44"));
    // The first name is stored with blanks around it, and they must not get into the full name on
    // the card.
    QCOMPARE(Json::text(card.at("data"), "full_name"), QStringLiteral("Əhmədova Aysel"));
    QCOMPARE(Json::text(card.at("data"), "fin"), QStringLiteral("53K0P9Q"));
    const json::value list = await(Api::get(QStringLiteral("/customers"))).whole();
    QCOMPARE(Json::text(list.at("data").as_array().at(1), "phone"), QStringLiteral("+994 55 222 33 44"));
    // Customer 7 is not the one edited, so its phone is as it was.
    QCOMPARE(Json::text(list.at("data").as_array().at(0), "phone"), QStringLiteral("1"));
}

void CustomerFormTest::onePressOneRequest()
{
    // The answer waits 150 ms, which keeps the first request under way while the second press
    // comes.
    fx.server.reply(QStringLiteral("POST"), createPath, Reply::json(201, Json::parse(R"({"id":4})")).after(150));
    CustomerCreateState s;
    s.start();
    fillNames(s);
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    // save() returns at once with the flag already on. That flag is what makes the second call do
    // nothing.
    s.save();
    QVERIFY(s.saving());
    s.save();
    QTRY_COMPARE(saved.count(), 1);
    // A second request might come after the first one's signal, so the count is taken when the
    // server has gone quiet.
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), createPath).size(), 1);

    // A form left while its request runs does nothing when the answer comes.
    auto *gone = new CustomerCreateState;
    fillNames(*gone);
    // Marks the place before the request, so that the wait below covers its answer although the
    // form is gone.
    const Waits::Mark sent = Waits::mark(fx.server);
    gone->save();
    delete gone;
    // The request itself still goes out. Deleting the form stops what would follow the answer, not
    // the sending.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), createPath).size(), 2);
    QVERIFY(Waits::everyAnswerRead(fx.server, sent));
    QVERIFY(Waits::quiet(fx.server));
    // One toast from the first form. The deleted form adds none, and neither does the press that
    // was ignored.
    QCOMPARE(Toasts::lines(), QStringList {"green: Müştəri əlavə edildi"});
}

void CustomerFormTest::screenCreates()
{
    fx.reset();
    fx.signIn(ApiFixture::user(true, true));
    // The form needs a branch in the frame here, or it would refuse the save and ask for one.
    Session::setBranchId(1);
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/branches"), 200,
        Json::parse(R"({"data":[{"id":1,"name":"Mərkəz","is_active":true},{"id":2,"name":"Gəncə","is_active":true}]})"));
    // The delay leaves time to see the form while it saves.
    fx.server.reply(
        QStringLiteral("POST"), createPath, Reply::json(201, Json::parse(R"({"data":{"id":8}})")).after(100));
    QmlHarness h;
    QObject *page = h.create(QStringLiteral("CustomerCreateScreen { anchors.fill: parent }"), 500, 2000);
    QVERIFY(page);
    // closed is found by its text signature, as a signal declared in QML has no C++ member to
    // point to.
    QSignalSpy closed(page, SIGNAL(closed(bool)));
    QCOMPARE(Ui::text(item(h, "formTitle")), QStringLiteral("Yeni müştəri"));
    QVERIFY(item(h, "customerImages")->isVisible());
    // The box comes into view when the list of branches has been read, hence the wait.
    QTRY_VERIFY(item(h, "branchBox")->isVisible());
    QCOMPARE(item(h, "branchBox")->property("currentText").toString(), QStringLiteral("Mərkəz"));
    QCOMPARE(Ui::text(item(h, "issueDateText")), QStringLiteral("—"));

    // The check first: nothing sent.
    Ui::click(item(h, "saveButton"));
    QCOMPARE(Toasts::lines(), QStringList {"red: Ad və soyad mütləqdir"});

    Ui::type(Ui::item(item(h, "field_last_name"), QStringLiteral("input")), QStringLiteral("Əhmədova"));
    // Typed after the last name, in the order in which the form has them.
    Ui::type(Ui::item(item(h, "field_first_name"), QStringLiteral("input")), QStringLiteral("Aysel"));
    Ui::type(Ui::item(item(h, "field_passport_series"), QStringLiteral("input")), QStringLiteral("aa"));
    QCOMPARE(Ui::text(Ui::item(item(h, "field_passport_series"), QStringLiteral("input"))), QStringLiteral("AA"));
    // Two phones are added, the second is filled and the first is removed. The one left must take
    // the name extraPhone_0 and the label with number 1, and keep "055 5": the text moves with its
    // row and does not stay with the position.
    Ui::click(item(h, "addPhoneButton"));
    Ui::click(item(h, "addPhoneButton"));
    // The view makes the field for a new row in its own time, so the item is waited for.
    QTRY_VERIFY(item(h, "extraPhone_1"));
    QCOMPARE(
        Ui::text(Ui::item(item(h, "extraPhone_1"), QStringLiteral("fieldLabel"))), QStringLiteral("Əlavə telefon 2"));
    Ui::type(Ui::item(item(h, "extraPhone_1"), QStringLiteral("input")), QStringLiteral("055 5"));
    Ui::click(Ui::item(item(h, "extraPhone_0"), QStringLiteral("removePhoneButton")));
    QTRY_VERIFY(!item(h, "extraPhone_1"));
    QCOMPARE(
        Ui::text(Ui::item(item(h, "extraPhone_0"), QStringLiteral("fieldLabel"))), QStringLiteral("Əlavə telefon 1"));
    QCOMPARE(Ui::text(Ui::item(item(h, "extraPhone_0"), QStringLiteral("input"))), QStringLiteral("055 5"));

    // The date picker: opens at 1 January twenty years back; a chosen day is shown.
    Ui::click(item(h, "issueDateBox"));
    QObject *picker = h.find(QStringLiteral("datePicker"));
    QTRY_VERIFY(picker->property("opened").toBool());
    // The picker keeps its selection in an object of its own, which is read through properties
    // since the type is a QML one.
    QObject *dates = picker->property("dates").value<QObject *>();
    QCOMPARE(
        dates->property("selectedDate").toString(), QStringLiteral("%1-01-01").arg(QDate::currentDate().year() - 20));
    // Emits the picker's signal as a chosen day would, without depending on where that day is
    // drawn.
    QMetaObject::invokeMethod(picker, "picked", Q_ARG(QString, QStringLiteral("2015-03-05")));
    QMetaObject::invokeMethod(picker, "close");
    // Waits until the picker is out of sight, not just told to close, before the form is used
    // again.
    QTRY_VERIFY(!picker->property("visible").toBool());
    QCOMPARE(Ui::text(item(h, "issueDateText")), QStringLiteral("05.03.2015"));

    // The switch is on in a new form, so one click makes the false looked for in the body.
    Ui::click(item(h, "notifySwitch"));
    Ui::click(item(h, "saveButton"));
    QTRY_VERIFY(item(h, "savingIndicator")->isVisible());
    // While the request runs the button takes no press, which is the screen's side of the rule in
    // onePressOneRequest().
    QVERIFY(!item(h, "saveButton")->isEnabled());
    QTRY_COMPARE(closed.count(), 1);
    // True tells whoever opened the page that something was saved.
    QCOMPARE(closed.at(0).at(0).toBool(), true);
    const json::value sent = fx.server.requests(QStringLiteral("POST"), createPath).at(0).json();
    QCOMPARE(Json::text(sent, "last_name"), QStringLiteral("Əhmədova"));
    QCOMPARE(Json::text(sent, "passport_series"), QStringLiteral("AA"));
    QCOMPARE(Json::write(sent.at("phones")), QStringLiteral(R"(["055 5"])"));
    QCOMPARE(Json::text(sent, "passport_issue_date"), QStringLiteral("2015-03-05"));
    QCOMPARE(sent.at("notify_enabled").as_bool(), false);
    QCOMPARE(Json::integer(sent, "branch_id"), 1);
    QCOMPARE(Toasts::lines().last(), QStringLiteral("green: Müştəri əlavə edildi"));
    VERIFY_NO_QML_WARNINGS(h);
}

void CustomerFormTest::screenEdits()
{
    fx.server.reply(QStringLiteral("PUT"), QStringLiteral("/api/v1/customers/42"), 200, Json::parse(R"({"data":{}})"));
    QmlHarness h;
    // The record gets its QML name before the page is made, as the page's text below refers to
    // storedCustomer.
    giveRecord(h, QStringLiteral("storedCustomer"),
        R"({"id":42,"first_name":"Aysel","last_name":"Əhmədova","phones":["050"],"notify_enabled":false,)"
        R"("passport_issue_date":"2015-03-05"})");
    QObject *page = h.create(QStringLiteral("CustomerCreateScreen { anchors.fill: parent; customer: storedCustomer }"),
        900, 1800);
    QVERIFY(page);
    QSignalSpy closed(page, SIGNAL(closed(bool)));
    QCOMPARE(Ui::text(item(h, "formTitle")), QStringLiteral("Müştəri düzəlişi"));
    QCOMPARE(Ui::text(item(h, "saveButtonText")), QStringLiteral("Yadda saxla"));
    // Images and the branch belong to a creation, so an edit hides both.
    QVERIFY(!item(h, "customerImages")->isVisible());
    QVERIFY(!item(h, "branchBox")->isVisible());
    QCOMPARE(Ui::text(Ui::item(item(h, "field_first_name"), QStringLiteral("input"))), QStringLiteral("Aysel"));
    QCOMPARE(Ui::text(Ui::item(item(h, "extraPhone_0"), QStringLiteral("input"))), QStringLiteral("050"));
    QCOMPARE(Ui::text(item(h, "issueDateText")), QStringLiteral("05.03.2015"));
    // The record says false. With a missing key the switch would be on.
    QVERIFY(!item(h, "notifySwitch")->property("checked").toBool());
    Ui::click(item(h, "saveButton"));
    QTRY_COMPARE(closed.count(), 1);
    const auto sent = fx.server.requests(QStringLiteral("PUT"), QStringLiteral("/api/v1/customers/42"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(Json::text(sent[0].json(), "first_name"), QStringLiteral("Aysel"));
    const json::value sentBody = sent[0].json();
    // Asked of the parsed body, so the key is missing altogether and not merely empty.
    QVERIFY(!Json::get(sentBody, "branch_id"));
    QCOMPARE(Toasts::lines().last(), QStringLiteral("green: Müştəri yeniləndi"));
    VERIFY_NO_QML_WARNINGS(h);
}

// Tab from "Soyad" to the save button and back, as a user of the keyboard
// goes through the edit form in a window lower than the form: the focused
// field is seen whole after every key, and what is typed goes into it.
void CustomerFormTest::screenTabKeepsTheFieldInSight()
{
    QmlHarness h;
    giveRecord(h, QStringLiteral("storedCustomer"),
        R"({"id":42,"first_name":"Aysel","last_name":"Əhmədova","phones":["050"]})");
    auto *w = qobject_cast<QQuickWindow *>(h.create(
        QStringLiteral("AppWindow { CustomerCreateScreen { anchors.fill: parent; customer: storedCustomer } }"), 900,
        600));
    QVERIFY(w);
    QQuickItem *body = item(h, "formBody");
    // The form must be well taller than its view. Were it to fit, no scrolling would be needed and
    // the test would prove nothing.
    QVERIFY(body->property("contentHeight").toReal() > body->height() * 1.5);
    // Puts the focused item and the visible part of the form into the same scene coordinates and
    // asks whether the one lies within the other. Half a pixel of slack allows for rounding, and a
    // window without a focused item counts as not seen.
    const auto seen = [&] {
        QQuickItem *f = w->activeFocusItem();
        if (!f)
            return false;
        const QRectF r = f->mapRectToScene(QRectF(0, 0, f->width(), f->height()));
        const QRectF view = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
        return view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r);
    };
    QQuickItem *lastName = Ui::item(item(h, "field_last_name"), QStringLiteral("input"));
    lastName->forceActiveFocus();
    QVERIFY(seen());
    QQuickItem *save = item(h, "saveButton");
    int tabs = 0;
    // The limit of 40 ends the loop if the focus goes in a circle or gets stuck. The comparison
    // after the loop then fails.
    for (; tabs < 40 && w->activeFocusItem() != save; ++tabs) {
        Ui::key(w, Qt::Key_Tab);
        QVERIFY2(seen(), qPrintable(QStringLiteral("after %1 Tabs").arg(tabs + 1)));
        // Looks once, well down the form. The key has just been pressed, so tabs + 1 is the number
        // of Tabs so far.
        if (tabs + 1 == 13) {
            QVERIFY(body->property("contentY").toReal() > 0); // the page followed
            QQuickItem *field = w->activeFocusItem();
            // The thirteenth stop may be a button or a switch, and typing is tried only in a text
            // field.
            if (field->inherits("QQuickTextInput")) {
                const QString before = field->property("text").toString();
                Ui::type(field, QStringLiteral("ZZZ"));
                // Asks for a change and not for a certain text, since some fields alter what is
                // typed, as those in capitals do.
                QVERIFY(field->property("text").toString() != before);
                QVERIFY(seen());
            }
        }
    }
    QCOMPARE(w->activeFocusItem(), save);
    // Without this the look after the thirteenth Tab might never have been taken.
    QVERIFY(tabs > 13);
    // As many steps back as there were forward must end at the starting field, so both directions
    // go through the same stops.
    for (int i = 0; i < tabs; ++i) {
        Ui::key(w, Qt::Key_Backtab);
        QVERIFY2(seen(), qPrintable(QStringLiteral("after %1 Shift+Tabs").arg(i + 1)));
    }
    QCOMPARE(w->activeFocusItem(), lastName);
    VERIFY_NO_QML_WARNINGS(h);
}

// The refusal stands under its field, in the field's own place, and goes
// when the field is edited; an extra phone's under that phone.
void CustomerFormTest::screenShowsTheRefusalOnItsField()
{
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("CustomerCreateScreen { anchors.fill: parent }"), 500, 2000));
    Ui::type(Ui::item(item(h, "field_last_name"), QStringLiteral("input")), QStringLiteral("Əhmədova"));
    Ui::type(Ui::item(item(h, "field_first_name"), QStringLiteral("input")), QStringLiteral("Aysel"));
    Ui::type(Ui::item(item(h, "field_fin"), QStringLiteral("input")), QStringLiteral("x1"));
    // The capitals show in the field itself while typing, not just in the body sent.
    QCOMPARE(Ui::text(Ui::item(item(h, "field_fin"), QStringLiteral("input"))), QStringLiteral("X1"));
    Ui::click(item(h, "addPhoneButton"));
    QTRY_VERIFY(item(h, "extraPhone_0"));
    Ui::type(Ui::item(item(h, "extraPhone_0"), QStringLiteral("input")), QStringLiteral("telefon"));
    Ui::click(item(h, "saveButton"));
    QQuickItem *finError = nullptr, *phoneError = nullptr;
    // The item is looked up anew at each try, as it may not be there until there is a refusal to
    // show. The pointer is kept for the checks below.
    QTRY_VERIFY((finError = Ui::item(item(h, "field_fin"), QStringLiteral("fieldError"))) && finError->isVisible());
    QCOMPARE(Ui::text(finError), QStringLiteral("FİN 7 simvoldur: latın hərfləri və rəqəmlər"));
    QTRY_VERIFY(
        (phoneError = Ui::item(item(h, "extraPhone_0"), QStringLiteral("fieldError"))) && phoneError->isVisible());
    QCOMPARE(Ui::text(phoneError),
        QStringLiteral(
            "Telefon nömrəsi yalnız rəqəmlərdən ibarətdir (əvvəldə +, boşluq, mötərizə və defis ola bilər)"));
    // The main phone is empty and shares its words with the extra one. The refusal must not show
    // up there as well.
    QVERIFY(!Ui::item(item(h, "field_phone"), QStringLiteral("fieldError"))->isVisible());
    QVERIFY(fx.server.requests(QStringLiteral("POST"), createPath).isEmpty());
    QCOMPARE(Ui::text(Ui::item(item(h, "extraPhone_0"), QStringLiteral("input"))), QStringLiteral("telefon"));

    // One more sign still makes no valid FİN. The refusal goes because the field was edited, and
    // the value is not judged again until the next save.
    Ui::type(Ui::item(item(h, "field_fin"), QStringLiteral("input")), QStringLiteral("2"));
    QTRY_VERIFY(!finError->isVisible());
    // An edit clears its own field's refusal and leaves that of the phone.
    QVERIFY(phoneError->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

// The moc output below is needed for the class with Q_OBJECT declared in this .cpp.
VARNEL_TEST_MAIN(CustomerFormTest)
#include "tst_customer_form.moc"
