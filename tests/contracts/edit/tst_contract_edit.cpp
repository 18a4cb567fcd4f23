// The contract edit form: the fields filled from the stored record, the
// read-only cards, the status entry, the amount synchronisation with the
// amount handed out driving at first, the checks, the PUT body, the save and
// its failure, the recalculation card's figures, and the screen against the
// fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "offline.h"
#include "contract_create_state.h"
#include "contract_detail_state.h"
#include "contract_edit_state.h"
#include "qml_harness.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"
#include "json_compare.h"
#include "outcomes.h"

namespace {

// These are the paths as the server sees them. The form's own path() and the offline queue leave
// out the /api/v1 prefix, as in "/contracts/7".
const QString appraisersPath = QStringLiteral("/api/v1/appraisers");
const QString contractPath = QStringLiteral("/api/v1/contracts/7");
// A fixed day in December, so that the defaults derived from it cross into the next year: the next
// month begins on 2027-01-01.
const QDate today(2026, 12, 16);

// The selection has an entry for no choice at index 0, so these two people stand at 1 and 2.
const char *appraisers = R"({"data":[{"id":5,"name":"Səbinə Rzayeva"},{"id":6,"name":"Həsən Usta"}]})";

// A stored contract with every key the form reads.
const char *fullRecord = R"({"id":7,"number":"L-20260012","credit_amount":1500,"term_months":6,
  "annual_rate":36.5,"real_amount":1400,"commission":80,"appraiser_fee":20,"appraiser_name":"həsən usta",
  "daily_penalty_rate":0.2,"grace_months":1,"act_number":"AKT-3","notes":"qeyd","status":"active",
  "start_date":"2026-10-01","first_payment_date":"2026-11-01","total_paid":0,
  "customer":{"full_name":"Kərimov Murad","fin":"7ABC123","phone":"+994501112233"},
  "branch":{"name":"Mərkəz","address":"Nizami 5","phone":""},
  "pledges":[{"type_label":"Üzük","karat_label":"585 əyar","total_weight":5.5,"net_weight":5,"liquid_price":416.5},
             {"type":"laptop","total_weight":0,"liquid_price":300}],
  "payments":[]})";

json::value record(const char *text) { return Json::parse(QString::fromUtf8(text)); }

// Gives a variant of a stored record. The text is parsed afresh on each call, so changes never
// leak into another test; a key already there gets the new value and a new key is added.
json::value withKeys(const char *text, const json::object &changes)
{
    json::value r = record(text);
    for (const auto &kv : changes)
        r.as_object()[kv.key()] = kv.value();
    return r;
}

// Flattens a card into "label=value" texts, so one comparison covers the order, the labels, the
// values and the number of rows.
QStringList lines(const QList<ContractInfoRow> &rows)
{
    QStringList out;
    for (const ContractInfoRow &r : rows)
        out << r.label + QStringLiteral("=") + r.value;
    return out;
}

// Typed key by key into the window, as a keyboard does (ASCII only).
void keys(QWindow *window, const char *text)
{
    // The keys go to the window, which passes them to the item with the focus, so the caller has
    // to focus the field first.
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

} // namespace

// The first group of tests drives ContractEditState directly, and the last ones drive the QML
// screen by mouse and keyboard. The fixture with its fake server is shared, so init() puts it back
// to a known state before each test function and each data row. A test that needs other answers
// sets them after that.
class ContractEditTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // A form over the full record whose every check passes.
    void open(ContractEditState &s, const json::value &r = record(fullRecord))
    {
        // Giving the record is what starts the load of the appraisers.
        s.setRecord(r);
        // The stored appraiser name can be matched to an entry only once the list is there.
        // Waiting for exactly two records means this helper fits only tests in which the server
        // answers with the list above.
        QTRY_COMPARE(s.appraisers()->records().size(), size_t(2));
    }

private Q_SLOTS:
    // The date is set through the create form's state but holds for the edit form too: its default
    // dates and its late days are counted from it. Once is enough, since no test changes it.
    void initTestCase() { ContractCreateState::setTodayForTesting(today); }
    void init()
    {
        fx.reset(std::chrono::seconds(5));
        fx.signIn(ApiFixture::user(true));
        // Emptied so that checks on the last toast, or on there being none, speak of the current
        // test alone.
        ToastQueue::instance()->resetForTesting();
        // A default answer for the list that a form asks for when it gets its record. A later
        // reply for the same path replaces it.
        fx.server.reply(QStringLiteral("GET"), appraisersPath, 200, Json::parse(appraisers));
    }

    // Qt Test pairs the slots by name: a function ending in _data supplies the rows for the
    // function without that ending, so the two have to be renamed together.
    void fill_data();
    void fill();
    void dates_data();
    void dates();
    void cards();
    void status_data();
    void status();
    void appraiserMatch();
    void syncFromStored();
    void modeSwitchKeepsTheCredit_data();
    void modeSwitchKeepsTheCredit();
    void percentOfHundredShowsNoOldFigure();
    void checks_data();
    void checks();
    void body();
    void saveAndFailure();
    void recalc_data();
    void recalc();
    void recalcExamples();
    void detailFetchesAgain();
    void screenMainPath();
    void screenOpenedFromTheContractPage();
    void focusPassingRewritesNoAmount();
};

// ---- filling

void ContractEditTest::fill_data()
{
    // The record goes in as JSON text, and the twelve resulting fields come back as one text
    // joined with "|".
    QTest::addColumn<QString>("json");
    // credit|term|rate|real|commission|fee|penalty|grace|act|notes|status|appraiser
    QTest::addColumn<QString>("expected");
    QTest::newRow("numbers as sent") << QString::fromUtf8(fullRecord)
                                     << "1500|6|36.5|1400|80|20|0.2|1|AKT-3|qeyd|active|həsən usta";
    // The four main terms stay empty when their keys are absent, while commission, fee, penalty
    // and grace become 0 and the status becomes active.
    QTest::newRow("absent keys") << R"({"id":1})"
                                 << "||||0|0|0|0|||active|";
    QTest::newRow("nulls count as absent")
        << R"({"id":1,"credit_amount":null,"commission":null,"status":null,"grace_months":null})"
        << "||||0|0|0|0|||active|";
    // A key present with an empty text is not the same as an absent one: the commission stays
    // blank here, while the fee, whose key is missing, is 0.
    QTest::newRow("blank texts stay blank")
        << R"({"credit_amount":"","term_months":"","commission":"","act_number":"","status":"overdue"})"
        << "|||||0|0|0|||overdue|";
    // Texts are taken over as they are, so "1200.50" keeps its last zero, whereas the number 12.0
    // is shown as 12. A status outside the known ones is kept too.
    QTest::newRow("texts and doubles")
        << R"({"credit_amount":"1200.50","term_months":12.0,"annual_rate":45,"real_amount":999.99,
              "daily_penalty_rate":0.25,"status":"pending"})"
        << "1200.50|12|45|999.99|0|0|0.25|0|||pending|";
}

void ContractEditTest::fill()
{
    QFETCH(QString, json);
    QFETCH(QString, expected);
    ContractEditState s;
    // There is no wait for the appraisers here: the name comes from the record and is readable
    // before the list has arrived.
    s.setRecord(Json::parse(json));
    const ContractTerms *t = s.terms();
    // The order has to match the column list in fill_data, because the joined text is compared by
    // position.
    const QStringList got {t->credit(), t->term(), t->rate(), t->real(), t->commission(), t->appraiserFee(),
        t->penalty(), t->grace(), s.act(), s.notes(), s.status(), s.appraisers()->name()};
    QCOMPARE(got.join(QLatin1Char('|')), expected);
    // Whatever the record holds, the commission opens as an amount of money rather than a
    // percentage.
    QCOMPARE(t->commissionType(), QStringLiteral("fixed"));
    QVERIFY(!t->realDriven()); // the stored credit stays until an amount is typed
}

void ContractEditTest::dates_data()
{
    // In the first two columns a null QString() leaves the key out of the record, while "" sends
    // the key with an empty text. An empty pick means that no date is chosen.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("expected"); // start|first after the pick
    // With today at 2026-12-16 the start is that day, and the first payment falls on the first day
    // of the month after it.
    QTest::newRow("absent: today and the next month") << QString() << QString() << QString() << "2026-12-16|2027-01-01";
    // The day is not guessed from another notation: a text that is not in year-month-day order is
    // dropped and the default applies. The empty first payment gets its default as well.
    QTest::newRow("unreadable start counts as absent") << "03/05/2024"
                                                       << ""
                                                       << ""
                                                       << "2026-12-16|2027-01-01";
    // Blanks around the text and the time of day are dropped, leaving 2024-03-05.
    QTest::newRow("date-time by its day") << " 2024-03-05T10:30:00 "
                                          << "2024-04-05"
                                          << ""
                                          << "2024-03-05|2024-04-05";
    // The stored first payment, 2024-03-01, would lie before the new start, 2024-03-15, so it
    // moves to the first of the following month, 2024-04-01.
    QTest::newRow("later start moves the first payment") << "2024-03-01"
                                                         << "2024-03-01"
                                                         << "2024-03-15"
                                                         << "2024-03-15|2024-04-01";
    // The same move from December has to raise the year: 2024-12-20 gives 2025-01-01.
    QTest::newRow("across the year") << "2024-03-01"
                                     << "2024-03-01"
                                     << "2024-12-20"
                                     << "2024-12-20|2025-01-01";
    // 2024-04-10 is still later than the new start of 2024-02-01, so there is no reason to touch
    // it.
    QTest::newRow("earlier start keeps it") << "2024-03-01"
                                            << "2024-04-10"
                                            << "2024-02-01"
                                            << "2024-02-01|2024-04-10";
}

void ContractEditTest::dates()
{
    QFETCH(QString, start);
    QFETCH(QString, first);
    QFETCH(QString, pick);
    QFETCH(QString, expected);
    json::object r {{"id", 1}};
    // isNull, not isEmpty, decides: an empty text still has to reach the record.
    if (!start.isNull())
        r["start_date"] = start.toStdString();
    if (!first.isNull())
        r["first_payment_date"] = first.toStdString();
    ContractEditState s;
    s.setRecord(r);
    if (!pick.isEmpty())
        s.pickStartDate(pick);
    // Both dates are compared together, since picking the start can move the first payment.
    QCOMPARE(s.startDateText() + QStringLiteral("|") + s.firstPaymentDateText(), expected);
}

void ContractEditTest::cards()
{
    ContractEditState s;
    s.setRecord(record(fullRecord));
    QCOMPARE(s.title(), QStringLiteral("Düzəliş · L-20260012"));
    // The stored total_paid is 0, so there is nothing to warn about.
    QVERIFY(!s.hasPayments());
    QCOMPARE(lines(s.customerRows()), QStringList({"A.S.A=Kərimov Murad", "FİN=7ABC123", "Telefon=+994501112233"}));
    QVERIFY(s.showBranch());
    // An empty phone takes no line.
    QCOMPARE(lines(s.branchRows()), QStringList({"Ad=Mərkəz", "Ünvan=Nizami 5"}));
    const QList<EditPledgeRow> pledges = s.pledgeRows();
    QCOMPARE(pledges.size(), 2);
    QCOMPARE(pledges[0].title, QStringLiteral("Üzük · 585 əyar"));
    // The total and net weight share one line when they are known. The second pledge has a total
    // of 0 and no net weight, and its line is empty rather than showing zeros.
    QCOMPARE(pledges[0].weights, QStringLiteral("Ümumi: 5.5 q · Xalis: 5 q"));
    QCOMPARE(pledges[0].price, money(416.5));
    // Without a type_label the raw type is shown, and without a karat the separator is left out
    // too.
    QCOMPARE(pledges[1].title, QStringLiteral("laptop"));
    QCOMPARE(pledges[1].weights, QString());

    // Any payment shows the warning; no customer shows dashes; an empty branch no card.
    ContractEditState t;
    // The total is sent as text here, and 0.01 is already enough to count as a payment. The null
    // number leaves the title with nothing after its dot.
    t.setRecord(record(R"({"number":null,"total_paid":"0.01","branch":{},"pledges":[{}]})"));
    QCOMPARE(t.title(), QStringLiteral("Düzəliş · "));
    QVERIFY(t.hasPayments());
    QCOMPARE(lines(t.customerRows()), QStringList({"A.S.A=—", "FİN=—", "Telefon=—"}));
    QVERIFY(!t.showBranch());
    // A pledge without any keys still takes a row: a dash for its title and a price of zero.
    QCOMPARE(t.pledgeRows()[0].title, QStringLiteral("—"));
    QCOMPARE(t.pledgeRows()[0].price, money(0.0));
    // A second record given to the same state replaces what the first one showed: the payment
    // warning goes and the branch card appears, with the name alone.
    t.setRecord(record(R"({"branch":{"name":"Gəncə"},"total_paid":0})"));
    QVERIFY(!t.hasPayments());
    QCOMPARE(lines(t.branchRows()), QStringList({"Ad=Gəncə"}));
}

void ContractEditTest::status_data()
{
    QTest::addColumn<QString>("stored");
    // The number of entries is five for a known status. An unknown one is appended as a sixth, so
    // its index is 5 and its label is the raw text.
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::newRow("known") << "closed" << 5 << 3 << "Bağlı";
    QTest::newRow("absent") << QString() << 5 << 0 << "Aktiv";
    QTest::newRow("unknown as an entry of its own") << "pending" << 6 << 5 << "pending";
}

void ContractEditTest::status()
{
    QFETCH(QString, stored);
    QFETCH(int, entries);
    QFETCH(int, index);
    QFETCH(QString, label);
    // The record carries little more than the id, so the status is the only thing that varies
    // between the rows.
    json::object r {{"id", 1}};
    if (!stored.isNull())
        r["status"] = stored.toStdString();
    ContractEditState s;
    s.setRecord(r);
    QCOMPARE(s.statusOptions().size(), entries);
    QCOMPARE(s.statusIndex(), index);
    QCOMPARE(s.statusOptions().at(index).text, label);
    // What is shown is what is sent, until another entry is chosen.
    QCOMPARE(Json::text(s.body(), "status"), stored.isNull() ? QStringLiteral("active") : stored);
    // Choosing a known entry also drops the extra one: the "pending" row goes from six entries
    // back to five, so the unknown status can't be chosen again.
    s.chooseStatus(1);
    QCOMPARE(s.status(), QStringLiteral("overdue"));
    QCOMPARE(s.statusOptions().size(), 5);
    s.chooseStatus(9); // out of range: nothing
    QCOMPARE(s.status(), QStringLiteral("overdue"));
}

// The request counts further down run over the whole test, since the server keeps them: s, t and u
// ask once each, and v asks twice, which makes five.
void ContractEditTest::appraiserMatch()
{
    ContractEditState s;
    open(s);
    // Matched in spite of the letter case; the stored name is sent as stored.
    QCOMPARE(s.appraisers()->currentIndex(), 2);
    QCOMPARE(s.appraisers()->name(), QStringLiteral("həsən usta"));

    ContractEditState t;
    open(t, withKeys(fullRecord, {{"appraiser_name", "Başqa Usta"}}));
    // −1 says that the stored name is not in the list. This differs from index 0, where the user
    // has chosen nobody: the stored name is still sent with −1, but choosing 0 clears it and the
    // check refuses.
    QCOMPARE(t.appraisers()->currentIndex(), -1);
    QCOMPARE(Json::text(t.body(), "appraiser_name"), QStringLiteral("Başqa Usta"));
    t.appraisers()->choose(0);
    // value_or keeps a missing refusal from being dereferenced: the comparison then fails on an
    // empty text instead. The next line may use -> because this one has passed.
    QCOMPARE(t.check().value_or(FieldRefusal()).text, QStringLiteral("Zərgər seçin (məcburi)"));
    QCOMPARE(t.check()->field, QStringLiteral("appraiserField"));

    // A failed load offers nothing and keeps the name.
    fx.server.reply(QStringLiteral("GET"), appraisersPath, 500, Json::parse(R"({"message":"x"})"));
    ContractEditState u;
    // The mark is taken before the record is given, so the answer to this form's own request is
    // among those waited for.
    const Waits::Mark failed = Waits::mark(fx.server);
    u.setRecord(record(fullRecord));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), appraisersPath).size(), 3);
    // A request seen by the server doesn't yet mean that its answer was read. Without this wait
    // the checks below could pass merely because nothing had happened yet.
    QVERIFY(Waits::everyAnswerRead(fx.server, failed));
    // Only the entry for no choice remains.
    QCOMPARE(u.appraisers()->options().size(), 1);
    QCOMPARE(u.appraisers()->name(), QStringLiteral("həsən usta"));
    QVERIFY(Toasts::lines().isEmpty());

    // A record given again while the first list loads: only the newer load counts.
    fx.server.reply(QStringLiteral("GET"), appraisersPath, 200, Json::parse(appraisers));
    // The gate holds back one answer until it is opened. replyOnce gives that answer to the first
    // request only, so the second one gets the ordinary list and finishes earlier.
    const auto older = std::make_shared<ReplyGate>();
    fx.server.replyOnce(QStringLiteral("GET"), appraisersPath,
        Reply::json(200, Json::parse(R"({"data":[{"id":9,"name":"Köhnə Usta"}]})")).heldBy(older));
    ContractEditState v;
    // The two calls in a row start two loads, the first of which is held.
    v.setRecord(record(fullRecord));
    v.setRecord(record(fullRecord));
    QTRY_COMPARE(v.appraisers()->records().size(), size_t(2));
    // Counted before the gate opens, so that the wait below ends with the late answer and not with
    // an earlier one.
    const quint64 answers = Offline::answerCount();
    older->open(); // the older list comes last, and is dropped
    QVERIFY(Waits::answered(answers));
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), appraisersPath).size(), 5);
    // Two records, not the single one of the late list: a newer load is not overwritten by an
    // older answer.
    QCOMPARE(v.appraisers()->records().size(), size_t(2));
}

void ContractEditTest::syncFromStored()
{
    // The amounts agree with each other: 900 handed out + 10 commission + 0 fee = 910 credit.
    const json::value r = record(R"({"credit_amount":910,"real_amount":900,"commission":10,"appraiser_fee":0})");
    // Nothing moves on opening: the stored amounts are shown as stored.
    ContractEditState s;
    s.setRecord(r);
    QCOMPARE(s.terms()->credit(), QStringLiteral("910"));
    // The caption tells which way the sum runs. While the credit drives it is a subtraction; once
    // the amount handed out drives, it becomes an addition.
    QCOMPARE(s.terms()->realCaption(),
        QStringLiteral("Kredit − komissiya (") + money(10.0) + QStringLiteral(") − zərgər (") + money(0.0)
            + QStringLiteral(")"));
    // The stored credit stays: a new commission moves the amount handed out.
    s.terms()->setCommission(QStringLiteral("20"));
    QCOMPARE(s.terms()->credit(), QStringLiteral("910"));
    // 910 − 20 − 0 = 890.
    QCOMPARE(s.terms()->real(), QStringLiteral("890"));
    // Typed in, the amount handed out drives the credit.
    s.terms()->setReal(QStringLiteral("900"));
    // 900 + 20 + 0 = 920, now worked out in the other direction.
    QCOMPARE(s.terms()->credit(), QStringLiteral("920"));
    QCOMPARE(s.terms()->realCaption(),
        QStringLiteral("Kredit avtomatik yenilənir · komissiya (") + money(20.0) + QStringLiteral(") + zərgər (")
            + money(0.0) + QStringLiteral(")"));
    // After the credit was typed in the credit drives again.
    s.terms()->setCredit(QStringLiteral("921"));
    // 921 − 20 = 901. The commission set next has to leave the 921 alone and give 921 − 30 = 891.
    QCOMPARE(s.terms()->real(), QStringLiteral("901"));
    s.terms()->setCommission(QStringLiteral("30"));
    QCOMPARE(s.terms()->credit(), QStringLiteral("921"));
    QCOMPARE(s.terms()->real(), QStringLiteral("891"));
}

void ContractEditTest::modeSwitchKeepsTheCredit_data()
{
    // The presses are mode names separated by semicolons, applied from left to right.
    QTest::addColumn<QString>("presses"); // the mode buttons pressed, in order
    QTest::addColumn<QString>("real");    // the amount handed out after them
    // 2 000 lent, 19,80 ₼ commission, 20,20 ₼ fee, 1 960 handed out.
    QTest::newRow("%") << "percent"
                       << "1583.80";
    // In percent the commission is 19,8 % of 2 000 = 396, so 2 000 − 396 − 20,20 = 1 583,80. Back
    // in money it is 2 000 − 19,80 − 20,20 = 1 960, the stored amount again, with no rounding left
    // behind by the detour.
    QTest::newRow("% and back to ₼") << "percent;fixed"
                                     << "1960";
    // Pressing the mode already in force must not apply the percentage a second time.
    QTest::newRow("% twice") << "percent;percent"
                             << "1583.80";
}

void ContractEditTest::modeSwitchKeepsTheCredit()
{
    // Pressing a mode button alone never rewrites the stored credit: the
    // amount handed out follows the new meaning of the commission at once.
    QFETCH(QString, presses);
    ContractEditState s;
    s.setRecord(record(
        R"({"credit_amount":2000,"real_amount":1960,"commission":19.8,"appraiser_fee":20.2,"term_months":3})"));
    // No amount is typed here, so the credit is still the driving side through all presses.
    for (const QString &mode : presses.split(QLatin1Char(';')))
        s.terms()->setCommissionType(mode);
    QCOMPARE(s.terms()->credit(), QStringLiteral("2000"));
    QTEST(s.terms()->real(), "real");
    // The commission field keeps its digits; only their meaning changes with the mode.
    QCOMPARE(s.terms()->commission(), QStringLiteral("19.8"));
    QCOMPARE(Json::number(s.body(), "credit_amount"), std::optional<double>(2000));
}

void ContractEditTest::percentOfHundredShowsNoOldFigure()
{
    const json::value r = record(R"({"credit_amount":1000,"real_amount":900,"commission":100,"appraiser_fee":0,
        "term_months":10,"annual_rate":0})");
    ContractEditState s;
    s.setRecord(r);
    ContractTerms &t = *s.terms();
    QCOMPARE(t.commissionMessage(), QString());
    // Without interest 1 000 over 10 months is 100 a month, which gives a figure that must
    // disappear below.
    QCOMPARE(s.recalc()->monthlyText(), money(100.0));
    // The stored 100 ₼ read as a percent: nothing is worked out from it. The
    // stored credit and the amount handed out stay in their fields, and the
    // recalculation says "—" rather than a figure.
    t.setCommissionType(QStringLiteral("percent"));
    // A percentage is taken from the credit, so at 100 % nothing would be left to hand out, and
    // working back from the amount handed out would divide by zero.
    QVERIFY(t.commissionInvalid());
    QCOMPARE(t.commissionMessage(), QStringLiteral("Komissiya faizi 100-dən az olmalıdır"));
    QCOMPARE(t.credit(), QStringLiteral("1000"));
    QCOMPARE(t.real(), QStringLiteral("900"));
    QCOMPARE(s.recalc()->monthlyText(), QStringLiteral("—"));
    QCOMPARE(s.recalc()->totalText(), QStringLiteral("—"));
    QCOMPARE(s.recalc()->effectiveText(), QStringLiteral("—"));
    // The caption is empty as well, since it would otherwise quote a commission that can't be
    // worked out.
    QCOMPARE(t.realCaption(), QString());
    QCOMPARE(t.check().value_or(FieldRefusal()).text, QStringLiteral("Komissiya faizi 100-dən az olmalıdır"));
    // Typed on to 150, and with the amount handed out typed in: still no
    // field emptied.
    t.setCommission(QStringLiteral("150"));
    QCOMPARE(t.credit(), QStringLiteral("1000"));
    // Typing this amount makes it the driving side even while the commission is invalid, which
    // decides what is recomputed once the percentage becomes usable.
    t.setReal(QStringLiteral("800"));
    QCOMPARE(t.credit(), QStringLiteral("1000"));
    QCOMPARE(s.recalc()->monthlyText(), QStringLiteral("—"));
    // Typed down to 10 %: the credit is worked out again from what is handed out.
    t.setCommission(QStringLiteral("10"));
    // 800 / (1 − 0.10) = 888.89, with a fee of 0. The monthly figure returns with it: 888.89 / 10
    // = 88.89.
    QCOMPARE(t.credit(), QStringLiteral("888.89"));
    QCOMPARE(t.commissionMessage(), QString());
    QCOMPARE(s.recalc()->monthlyText(), money(88.89));
}

void ContractEditTest::checks_data()
{
    // A change is a small script of key=value steps separated by semicolons, applied to a form
    // that passes its checks. The message is the first refusal expected, and an empty one means
    // that the form is sent.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    // Spaces alone count as blank.
    QTest::newRow("act blank") << "act=  "
                               << "Akt nömrəsi boş ola bilməz";
    // Three faults at once, to fix the order of the checks: the act number is reported before the
    // appraiser and the dates.
    QTest::newRow("act first of all") << "act=;appraiser=0;first=2026-09-01"
                                      << "Akt nömrəsi boş ola bilməz";
    QTest::newRow("appraiser none") << "appraiser=0"
                                    << "Zərgər seçin (məcburi)";
    // One day before the stored start of 2026-10-01.
    QTest::newRow("first payment before the contract") << "first=2026-09-30"
                                                       << "İlk ödəniş tarixi müqavilə tarixindən əvvəl ola bilməz";
    QTest::newRow("credit unreadable") << "credit=abc"
                                       << "Kredit məbləğini daxil edin";
    QTest::newRow("credit zero") << "credit=0"
                                 << "Kredit məbləğini daxil edin";
    QTest::newRow("term blank") << "term="
                                << "Müddəti düzgün daxil edin";
    // A readable number can be refused too: the term has an upper limit below 601.
    QTest::newRow("term 601") << "term=601"
                              << "Müddəti düzgün daxil edin";
    // The mode comes first in the script, so that the 100 is read as a percentage.
    QTest::newRow("percent of 100") << "mode=percent;commission=100"
                                    << "Komissiya faizi 100-dən az olmalıdır";
    QTest::newRow("negative fee") << "fee=-1"
                                  << "Mənfi məbləğ olmaz";
    QTest::newRow("negative real") << "real=-50"
                                   << "Mənfi məbləğ olmaz";
    // The control row: with no change the stored record has to pass, or the other rows would prove
    // nothing.
    QTest::newRow("all good") << ""
                              << "";
}

void ContractEditTest::checks()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    ContractEditState s;
    open(s);
    // SkipEmptyParts matters for the row without changes: splitting an empty text would otherwise
    // give one empty step.
    for (const QString &step : change.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The value is what follows the first "=", so "act=" yields an empty text and clears the
        // field.
        const QString key = step.section(QLatin1Char('='), 0, 0), value = step.section(QLatin1Char('='), 1);
        if (key == QLatin1String("act"))
            s.setAct(value);
        else if (key == QLatin1String("appraiser"))
            s.appraisers()->choose(value.toInt());
        else if (key == QLatin1String("first"))
            s.pickFirstPaymentDate(value);
        else if (key == QLatin1String("credit"))
            s.terms()->setCredit(value);
        else if (key == QLatin1String("term"))
            s.terms()->setTerm(value);
        else if (key == QLatin1String("mode"))
            s.terms()->setCommissionType(value);
        else if (key == QLatin1String("commission"))
            s.terms()->setCommission(value);
        else if (key == QLatin1String("fee"))
            s.terms()->setAppraiserFee(value);
        else if (key == QLatin1String("real"))
            s.terms()->setReal(value);
    }
    // check() only reports, so it can be asked before saving. save() is then expected to refuse
    // with the same words.
    QCOMPARE(s.check().value_or(FieldRefusal()).text, message);
    // Attached before save(), because a refusal is announced within that call.
    Outcomes outcomes(&s);
    s.save();
    if (message.isEmpty()) {
        QTRY_COMPARE(fx.server.requests(QStringLiteral("PUT"), contractPath).size(), 1);
    } else {
        QCOMPARE(outcomes.lines(), QStringList {QStringLiteral("refused: ") + message});
        QVERIFY(!s.busy());
        // A request sent in spite of the refusal might still be on its way, so the server has to
        // be quiet before the absence of a PUT means anything.
        QVERIFY(Waits::quiet(fx.server));
        QVERIFY(fx.server.requests(QStringLiteral("PUT"), contractPath).isEmpty());
    }
}

void ContractEditTest::body()
{
    ContractEditState s;
    open(s);
    // The blanks around both texts are there to be trimmed: the body holds "AKT-4" and "düzəliş".
    s.setAct(QStringLiteral(" AKT-4 "));
    s.setNotes(QStringLiteral(" düzəliş "));
    // The body is read without sending anything, so the test can look at it repeatedly as the
    // fields change.
    json::object b = s.body();
    QStringList keys;
    for (const auto &kv : b)
        keys << QString::fromUtf8(kv.key().data(), int(kv.key().size()));
    // The order of the keys is compared as well as their names, so a key added to the body has to
    // be added here at its place.
    QCOMPARE(keys,
        QStringList({"credit_amount", "real_amount", "term_months", "annual_rate", "daily_penalty_rate", "commission",
            "appraiser_fee", "appraiser_name", "grace_months", "act_number", "start_date", "first_payment_date",
            "notes", "status"}));
    // Boost.JSON writes a double in exponent form, 1500 as 1.5E3, and an integer plainly. The text
    // therefore also shows that amounts and rates are sent as doubles, while the months are
    // integers.
    COMPARE_JSON(b,
        QStringLiteral(R"({"credit_amount":1.5E3,"real_amount":1.4E3,"term_months":6,"annual_rate":3.65E1,)"
                       R"("daily_penalty_rate":2E-1,"commission":8E1,"appraiser_fee":2E1,)"
                       R"("appraiser_name":"həsən usta","grace_months":1,"act_number":"AKT-4",)"
                       R"("start_date":"2026-10-01","first_payment_date":"2026-11-01","notes":"düzəliş",)"
                       R"("status":"active"})"));

    // Blanks: the rate as the whole number 45, no amount handed out as null,
    // an unreadable term as 1, an unreadable grace as 0; a percent commission
    // in money.
    s.terms()->setRate(QStringLiteral(" "));
    s.terms()->setTerm(QStringLiteral("x"));
    s.terms()->setGrace(QStringLiteral("1,5"));
    s.terms()->setCredit(QStringLiteral("1000"));
    s.terms()->setCommissionType(QStringLiteral("percent"));
    s.terms()->setCommission(QStringLiteral("10"));
    b = s.body();
    // The type is checked apart from the value, as 45 and 45.0 would be equal as numbers.
    QVERIFY(b.at("annual_rate").is_int64());
    QCOMPARE(b.at("annual_rate").as_int64(), 45);
    // 1 000 less 10 % commission, which is 100, less the stored fee of 20 gives 880.
    QCOMPARE(Json::number(b, "real_amount"), std::optional<double>(880));
    QCOMPARE(b.at("term_months").as_int64(), 1);
    QCOMPARE(b.at("grace_months").as_int64(), 0);
    // The server gets the 100 ₼ that the percentage amounts to, not the 10 in the field. Switched
    // back to money below, the same 10 is sent as it stands.
    QCOMPARE(Json::number(b, "commission"), std::optional<double>(100));
    s.terms()->setCommissionType(QStringLiteral("fixed"));
    QCOMPARE(Json::number(s.body(), "commission"), std::optional<double>(10));
    // A record without an amount handed out sends null while nobody types one.
    ContractEditState u;
    u.setRecord(record(R"({"credit_amount":1000,"commission":10})"));
    // 1 000 − 10 could be worked out as 990, but an amount that the record never had is not made
    // up on saving.
    QVERIFY(u.body().at("real_amount").is_null());
    // A record with a text id goes to its own path, encoded.
    ContractEditState t;
    t.setRecord(record(R"({"id":"tmp 1/2"})"));
    // The space becomes %20 and the slash %2F; a bare slash would split the id into two path
    // segments.
    QCOMPARE(t.path(), QStringLiteral("/contracts/tmp%201%2F2"));
}

void ContractEditTest::saveAndFailure()
{
    fx.server.reply(QStringLiteral("PUT"), contractPath, 422, Json::parse(R"({"message":"Akt nömrəsi artıq var"})"));
    // Declared before the form that gets its address, so it is destroyed after that form.
    ContractDetailState opener;
    ContractEditState s;
    s.setOpener(&opener);
    open(s);
    // A value that differs from the stored 6, to show that a failed save leaves the typed text in
    // place and that the second attempt sends it.
    s.terms()->setTerm(QStringLiteral("9"));
    QSignalSpy closing(&s, &SendState::closeRequested);
    Outcomes outcomes(&s);
    s.save();
    // The state is busy as soon as save() returns, without waiting for the event loop. This is
    // what turns the second call below into no request at all.
    QVERIFY(s.busy());
    s.save(); // one press, one request
    QTRY_VERIFY(!s.busy());
    QCOMPARE(fx.server.requests(QStringLiteral("PUT"), contractPath).size(), 1);
    // After a failure the form stays open, and being no longer busy it can be saved again.
    QCOMPARE(closing.count(), 0);
    QCOMPARE(outcomes.lines(), QStringList {QStringLiteral("failed: Exception: Akt nömrəsi artıq var")});
    QCOMPARE(s.terms()->term(), QStringLiteral("9"));

    // Replaces the refusal for the same path, so the retry succeeds without a new form.
    fx.server.reply(QStringLiteral("PUT"), contractPath, 200, Json::parse(R"({"data":{"id":7}})"));
    s.save();
    QTRY_COMPARE(closing.count(), 1);
    QVERIFY(s.busy()); // stays while the page closes
    QCOMPARE(outcomes.last(), QStringLiteral("taken: Müqavilə yeniləndi"));
    QCOMPARE(Toasts::last(), QStringLiteral("Müqavilə yeniləndi")); // and the page's user sees it
    const auto sent = fx.server.requests(QStringLiteral("PUT"), contractPath);
    // The refused request and the accepted one; the ignored press has added none.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(Json::integer(sent.last().json(), "term_months"), std::optional<qint64>(9));

    // Offline the change is queued and says that it waits.
    ToastQueue::instance()->resetForTesting();
    ContractEditState q;
    q.setOpener(&opener);
    open(q);
    // Stopped only after open(), which needs the server for the list of appraisers.
    fx.server.stop();
    QSignalSpy qClosing(&q, &SendState::closeRequested);
    q.save();
    // A queued change closes the form just as a saved one does, so the user isn't held until the
    // connection returns.
    QTRY_COMPARE(qClosing.count(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    // The queue holds the method and the path without the API prefix.
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("PUT /contracts/7")});
    // The fixture is shared, so the tests that follow need the server running again.
    fx.server.restart();
}

// ---- the recalculation card

void ContractEditTest::recalc_data()
{
    // In the first column stands the stored first payment date, in the second the number of
    // payments already made. Together they decide the next due date, and the credit and penalty
    // rate decide the charge.
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("paid");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("penalty");
    QTest::addColumn<QString>("nextDue");
    QTest::addColumn<int>("lateDays");
    QTest::addColumn<QString>("detail"); // empty: no box
    // Today is 2026-12-16.
    QTest::newRow("two paid months on") << "2026-10-01" << 2 << "1000"
                                        << "0.2"
                                        << "01.12.2026" << 15
                                        << QString("Dəbbə pulu: %1 (0.2%/gün × 15 gün)").arg(money(30.0));
    // A first payment on the 15th is due on the 1st of its month, so the delay is 15 days rather
    // than 1.
    QTest::newRow("the day plays no part")
        << "2026-12-15" << 0 << "1000"
        << "0.2"
        << "01.12.2026" << 15 << QString("Dəbbə pulu: %1 (0.2%/gün × 15 gün)").arg(money(30.0));
    // The due date of 01.01.2027 is still ahead, which counts as 0 days late and not as a negative
    // number.
    QTest::newRow("not yet due") << "2027-01-05" << 0 << "1000"
                                 << "0.2"
                                 << "01.01.2027" << 0 << "";
    // 500 × 1 % × 15 = 75. The rate typed as "1" is written out as 1.0 in the box.
    QTest::newRow("whole rate with a decimal")
        << "2026-12-01" << 0 << "500"
        << "1"
        << "01.12.2026" << 15 << QString("Dəbbə pulu: %1 (1.0%/gün × 15 gün)").arg(money(75.0));
    // The decimal comma is understood on input but shown as a point: 1 000 × 0.25 % × 15 = 37.50.
    QTest::newRow("comma rate") << "2026-12-01" << 0 << "1000"
                                << "0,25"
                                << "01.12.2026" << 15
                                << QString("Dəbbə pulu: %1 (0.25%/gün × 15 gün)").arg(money(37.5));
}

void ContractEditTest::recalc()
{
    QFETCH(QString, first);
    QFETCH(int, paid);
    QFETCH(QString, credit);
    QFETCH(QString, penalty);
    QFETCH(QString, nextDue);
    QFETCH(int, lateDays);
    QFETCH(QString, detail);
    json::array payments;
    // The payments carry nothing but an id, so the due date can depend only on how many there are.
    for (int i = 0; i < paid; ++i)
        payments.push_back(json::object {{"id", i}});
    ContractEditState s;
    s.setRecord(json::object {{"first_payment_date", first.toStdString()}, {"start_date", "2026-01-01"},
        {"payments", payments}, {"term_months", 6}, {"credit_amount", 1}});
    // The record is opened with a credit of 1 and then typed over, so the figures also have to
    // follow the fields rather than the stored values.
    s.terms()->setCredit(credit);
    s.terms()->setPenalty(penalty);
    const EditRecalc *r = s.recalc();
    QCOMPARE(r->figures().lateDays, lateDays);
    QCOMPARE(r->nextDueText(), QStringLiteral("Növbəti ödəniş tarixi: ") + nextDue);
    // An empty detail in the row stands for no box at all, so its texts are looked at only when
    // there is a delay.
    QCOMPARE(r->late(), !detail.isEmpty());
    if (!detail.isEmpty()) {
        QCOMPARE(r->delayTitle(), QStringLiteral("Gecikmə: %1 gün").arg(lateDays));
        QCOMPARE(r->delayDetail(), detail);
    }
}

void ContractEditTest::recalcExamples()
{
    // The figures of the examples, independent of today.
    QCOMPARE(EditRecalc::nextDue(QDate(2024, 1, 1), 2), QDate(2024, 3, 1));
    // The day is set back to the first even when nothing has been paid yet.
    QCOMPARE(EditRecalc::nextDue(QDate(2024, 3, 15), 0), QDate(2024, 3, 1));
    // November plus three months runs over the end of the year into February 2025.
    QCOMPARE(EditRecalc::nextDue(QDate(2024, 11, 20), 3), QDate(2025, 2, 1));
    // The terms stand alone here, without a record or a form. No term is set at first, as the late
    // days and the charge don't need one.
    ContractTerms terms;
    terms.setCredit(QStringLiteral("1000"));
    terms.setPenalty(QStringLiteral("0,2"));
    // The due date is 2024-03-01, and the argument is how many days after it the calculation is
    // made. The terms are captured by reference, so calls made after the changes below see the new
    // term and rate.
    auto at = [&](int behind) {
        return EditRecalc::compute(terms, QDate(2024, 3, 1), 0, QDate(2024, 3, 1).addDays(behind));
    };
    QCOMPARE(at(9).lateDays, 9);
    QCOMPARE(at(0).lateDays, 0);
    // Before the due date the delay is held at 0.
    QCOMPARE(at(-2).lateDays, 0);
    // Three days late is still within the grace period: the delay is shown, yet no day is charged.
    QCOMPARE(at(3).chargedDays, 0);
    QCOMPARE(at(3).fee, 0.0);
    // From the fourth day on the grace is lost as a whole: 4 days are charged and not 1, which
    // makes 1 000 × 0.2 % × 4 = 8.
    QCOMPARE(at(4).chargedDays, 4);
    QCOMPARE(at(4).fee, 8.0);
    EditRecalc panel;
    // The panel only shows figures computed elsewhere, so it can be fed with any day without
    // touching the clock.
    panel.update(at(3));
    QVERIFY(panel.withinBonus());
    QCOMPARE(panel.delayTitle(), QStringLiteral("Gecikmə: 3 gün (bonus müddəti)"));
    QCOMPARE(panel.delayDetail(), QStringLiteral("3 gün güzəşt — dəbbə hesablanmır"));
    panel.update(at(4));
    QCOMPARE(panel.delayDetail(), QStringLiteral("Dəbbə pulu: ") + money(8.0) + QStringLiteral(" (0.2%/gün × 4 gün)"));
    QCOMPARE(panel.nextDueText(), QStringLiteral("Növbəti ödəniş tarixi: 01.03.2024"));
    // A blank term: the empty result; a blank rate computes with 45.
    terms.setTerm(QString());
    // A blank term is not invalid input for the panel: it shows zeros, unlike the dash used for an
    // impossible percentage.
    panel.update(at(0));
    QCOMPARE(panel.monthlyText(), money(0.0));
    QCOMPARE(panel.totalText(), money(0.0));
    QCOMPARE(panel.effectiveText(), QStringLiteral("0.00%"));
    terms.setTerm(QStringLiteral("6"));
    terms.setRate(QString());
    const LoanResult withBlank = at(0).loan;
    // Compared with a direct calculation at 45, the rate that body() also sends for a blank field.
    QCOMPARE(withBlank.monthlyPayment, LoanMath::compute(6, 1000, 45).monthlyPayment);
    // Guards against both sides being zero, in which case the equality above would say nothing.
    QVERIFY(withBlank.monthlyPayment > 0);
}

void ContractEditTest::detailFetchesAgain()
{
    // The contract page fetches the record again before the form opens.
    fx.server.reply(QStringLiteral("GET"), contractPath, 200,
        Json::parse(QStringLiteral(R"({"data":%1})").arg(QString::fromUtf8(fullRecord))));
    ContractDetailState d;
    d.setContractId(7);
    QTRY_COMPARE(d.phase(), ContractDetailState::Shown);
    // The page has already fetched the record for itself, so only the difference to this count
    // belongs to the edit action.
    const int before = fx.server.requests(QStringLiteral("GET"), contractPath).size();
    // Connected before edit(), since the signal carries the record and is read from the spy
    // afterwards.
    QSignalSpy ready(&d, &ContractDetailState::editReady);
    d.edit();
    d.edit(); // one press, one request
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), contractPath).size(), before + 1);
    // The record as the server answered it: keys in order, integers as integers.
    const PageRecord handed = PageRecord::from(ready.first().first());
    // Comparing the written texts is stricter than comparing values: a changed key order or an
    // integer turned into a double would show.
    QCOMPARE(Json::write(handed.value()), Json::write(Json::parse(fullRecord)));
    QCOMPARE(handed.savedId(), std::optional<qint64>(7));
    ContractEditState s;
    // The record is handed on in the wrapper that the signal carried, which is how a page passes
    // it to the form.
    s.setContract(handed);
    QCOMPARE(s.path(), QStringLiteral("/contracts/7"));
    QCOMPARE(s.terms()->credit(), QStringLiteral("1500"));
    QCOMPARE(s.terms()->penalty(), QStringLiteral("0.2"));
}

// ---- the screen

void ContractEditTest::screenMainPath()
{
    fx.server.reply(QStringLiteral("PUT"), contractPath, 200, Json::parse(R"({"data":{"id":7}})"));
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("ContractEditScreen { anchors.fill: parent }"), 900, 900);
    QVERIFY2(root, qPrintable(h.warnings().join(QLatin1Char('\n'))));
    // The total paid is raised to 50, because the warning about payments would otherwise stay
    // hidden.
    QVERIFY(root->setProperty(
        "contract", QVariant::fromValue(PageRecord(withKeys(fullRecord, {{"total_paid", 50}})))));
    QSignalSpy closed(root, SIGNAL(closed(bool)));
    // The state is looked up by its object name inside the screen, so the test can compare what is
    // shown with what is held.
    auto *s = qobject_cast<ContractEditState *>(h.find(QStringLiteral("contractEditState")));
    QVERIFY(s);
    // Items are looked up anew on each use, because the appraiser dialog's input may be absent
    // before it opens and after it closes.
    auto item = [&](const char *name) { return Ui::item(h.window(), QLatin1String(name)); };
    QTRY_COMPARE(Ui::text(item("editTitle")), QStringLiteral("Düzəliş · L-20260012"));
    QVERIFY(item("paymentsWarning")->isVisible());
    QVERIFY(item("branchCard")->isVisible());
    QVERIFY(!item("currencyField")->isVisible());
    QCOMPARE(Ui::text(item("creditFieldInput")), QStringLiteral("1500"));
    QCOMPARE(Ui::text(item("realFieldInput")), QStringLiteral("1400"));
    QCOMPARE(Ui::text(item("actFieldInput")), QStringLiteral("AKT-3"));
    // The box shows the name as the list spells it, although the record has it in small letters.
    // The body checked at the end still carries the stored spelling.
    QTRY_COMPARE(item("appraiserFieldBox")->property("displayText").toString(), QStringLiteral("Həsən Usta"));
    QCOMPARE(item("statusFieldBox")->property("displayText").toString(), QStringLiteral("Aktiv"));
    QVERIFY(item("recalcCard")->isVisible());

    // The term typed shows in the recalculation at once.
    const QString monthly = s->recalc()->monthlyText();
    // The stored 6 has to be selected first, so that typing replaces it instead of adding to it.
    QMetaObject::invokeMethod(item("termFieldInput"), "selectAll");
    Ui::type(item("termFieldInput"), QStringLiteral("12"));
    QCOMPARE(s->terms()->term(), QStringLiteral("12"));
    QVERIFY(s->recalc()->monthlyText() != monthly);

    // The quick add refuses a blank name with its own words.
    Ui::click(item("addAppraiserButton"));
    // The input is tested for existence first: until the dialog is up the lookup may give null.
    QTRY_VERIFY(item("appraiserNameInput") && item("appraiserNameInput")->isVisible());
    QObject *dialog = h.find(QStringLiteral("appraiserDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->property("dialogWidth").toInt(), 360);
    Ui::click(item("appraiserAdd"));
    QCOMPARE(Toasts::last(), QStringLiteral("Ad boş ola bilməz"));
    Ui::click(item("appraiserCancel"));
    // Gone or merely hidden, either way the dialog no longer covers the form when it is saved.
    QTRY_VERIFY(!item("appraiserNameInput") || !item("appraiserNameInput")->isVisible());

    // The signal is raised directly, so saving doesn't depend on the button being within the
    // visible part of the page.
    QMetaObject::invokeMethod(item("saveButton"), "clicked");
    QTRY_COMPARE(closed.count(), 1);
    // The argument true tells the opening page that something was saved.
    QCOMPARE(closed.first().first().toBool(), true);
    const json::value sent = fx.server.requests(QStringLiteral("PUT"), contractPath).first().json();
    QCOMPARE(Json::integer(sent, "term_months"), std::optional<qint64>(12));
    QCOMPARE(Json::text(sent, "appraiser_name"), QStringLiteral("həsən usta"));
    // Checked last, so that warnings raised while typing, in the dialog and on closing are caught
    // as well.
    VERIFY_NO_QML_WARNINGS(h);
}

// The contract page's edit action opens the form on the record fetched
// again, handed over untouched: its keys in their order, its integers.
void ContractEditTest::screenOpenedFromTheContractPage()
{
    fx.server.reply(QStringLiteral("GET"), contractPath, 200,
        Json::parse(QStringLiteral(R"({"data":%1})").arg(QString::fromUtf8(fullRecord))));
    // An empty list of attachments, so that this request has an answer too while the contract page
    // is shown.
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
    QmlHarness h;
    // The page is wrapped with page navigation, because its edit action has to open a second
    // screen.
    QVERIFY(
        h.create(QmlHarness::withPages(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }")),
            900, 900));
    auto *d = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QVERIFY(d);
    QTRY_COMPARE(d->phase(), ContractDetailState::Shown);
    QQuickItem *edit = nullptr;
    // The assignment is part of the condition and is repeated until the action exists and is
    // visible; the pointer is then ready for the click.
    QTRY_VERIFY((edit = Ui::item(h.window(), QStringLiteral("editAction"))) && edit->isVisible());
    Ui::click(edit);
    ContractEditState *s = nullptr;
    QTRY_VERIFY((s = qobject_cast<ContractEditState *>(h.find(QStringLiteral("contractEditState")))));
    // The written texts are compared again, this time after the record has passed through the real
    // page change.
    QCOMPARE(Json::write(s->record()), Json::write(record(fullRecord)));
    QCOMPARE(s->path(), QStringLiteral("/contracts/7"));
    QTRY_COMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("editTitle"))), QStringLiteral("Düzəliş · L-20260012"));
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("creditFieldInput"))), QStringLiteral("1500"));
    VERIFY_NO_QML_WARNINGS(h);
}

// The stored credit stays until an amount is typed in: the focus passing
// through the fields changes nothing, and a new commission moves the amount
// handed out. Typed in, the amount handed out drives; then the credit again.
void ContractEditTest::focusPassingRewritesNoAmount()
{
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("ContractEditScreen { anchors.fill: parent }"), 900, 900);
    QVERIFY2(root, qPrintable(h.warnings().join(QLatin1Char('\n'))));
    QVERIFY(root->setProperty("contract", QVariant::fromValue(PageRecord(record(fullRecord)))));
    auto *s = qobject_cast<ContractEditState *>(h.find(QStringLiteral("contractEditState")));
    QVERIFY(s);
    auto item = [&](const char *name) { return Ui::item(h.window(), QLatin1String(name)); };
    QTRY_COMPARE(Ui::text(item("creditFieldInput")), QStringLiteral("1500"));
    // The focus goes into the amount handed out and back to the credit without a key being typed,
    // the very case in which a field must not be taken as edited.
    Ui::click(item("realFieldInput"));
    QTRY_VERIFY(item("realFieldInput")->hasActiveFocus());
    Ui::click(item("creditFieldInput"));
    QTRY_VERIFY(item("creditFieldInput")->hasActiveFocus());
    // Tab is pressed until the commission has the focus, so the number of fields in between may
    // change. The limit of 16 ends the search if it is never reached, and the check after the loop
    // then fails.
    for (int i = 0; i < 16 && !item("commissionFieldInput")->hasActiveFocus(); ++i) {
        QTest::keyClick(h.window(), Qt::Key_Tab);
        // The focus change is allowed to finish before the loop looks at it again.
        Waits::drained();
    }
    QVERIFY(item("commissionFieldInput")->hasActiveFocus());
    // Ctrl+A selects the stored 80, so the typed digits replace it.
    QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
    keys(h.window(), "100");
    // Credit 1 500, fee 20, commission 100: the amount handed out follows.
    QVERIFY(!s->terms()->realDriven());
    QCOMPARE(Ui::text(item("creditFieldInput")), QStringLiteral("1500"));
    QCOMPARE(Ui::text(item("realFieldInput")), QStringLiteral("1380"));
    // Typed in, the amount handed out drives.
    Ui::click(item("realFieldInput"));
    QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
    keys(h.window(), "1400");
    QVERIFY(s->terms()->realDriven());
    // 1 400 + 100 + 20 = 1 520.
    QCOMPARE(Ui::text(item("creditFieldInput")), QStringLiteral("1520"));
    // Typed in, the credit drives.
    Ui::click(item("creditFieldInput"));
    QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
    keys(h.window(), "1600");
    QVERIFY(!s->terms()->realDriven());
    // 1 600 − 100 − 20 = 1 480: the last field typed in decides the direction, however often it
    // changes.
    QCOMPARE(Ui::text(item("realFieldInput")), QStringLiteral("1480"));
    VERIFY_NO_QML_WARNINGS(h);
}

// The .moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header.
VARNEL_TEST_MAIN(ContractEditTest)
#include "tst_contract_edit.moc"
