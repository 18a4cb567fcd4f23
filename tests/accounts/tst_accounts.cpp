// The deposit and personal account screens: their two reads in order, the
// balance and journal rows for a table of answers, what a failing step
// keeps, the personal journal's customer filter, and both screens against
// the fake server with the pages they open.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "drawn_texts.h"
#include "deposit_fixtures.h"
#include "qml_harness.h"
#include "account_records.h"
#include "deposits_state.h"
#include "personal_state.h"
#include "account_receipt_state.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"

using namespace DepositFixtures;

namespace {

const QString depositsPath = QStringLiteral("/api/v1/deposits");
const QString depositJournalPath = QStringLiteral("/api/v1/deposits/journal");
const QString personalPath = QStringLiteral("/api/v1/personal");
const QString personalJournalPath = QStringLiteral("/api/v1/personal/journal");

// The light theme's amount colours, as the two main path tests expect them; they hold because
// cleanup() puts the light mode back after a test that switches to dark.
const QColor journalGreen = QColor::fromRgba(0xFF15803D);
const QColor journalRed = QColor::fromRgba(0xFFDC2626);

QString localTime(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toLocalTime().toString(QStringLiteral("dd.MM HH:mm"));
}

// Entries alternate from money in (even numbers) to money out, with amounts from 1 upwards. The
// customers count from 0, so the entry at index 59 belongs to "Müştəri 59" and a test can tell by
// the name where a list was cut.
json::value journalOf(int entries)
{
    json::array list;
    for (int i = 0; i < entries; ++i)
        list.push_back(json::object {{"direction", i % 2 ? "out" : "in"}, {"customer", "Müştəri " + std::to_string(i)},
            {"amount", i + 1}, {"occurred_at", "2024-03-05T10:07:00Z"}});
    return json::object {{"data", list}};
}

// Returns at once when nothing is loading, so the load must have begun before the call. A timeout
// fails the test but leaves just this helper: QTRY_VERIFY returns from the function it stands in.
template<typename S> void waitLoaded(S &s) { QTRY_VERIFY(!s.loading()); }

// Balances of `n` customers (ids from 1); every third has a rate and
// interest, so that its row has a second line.
json::value balancesOf(int n)
{
    json::array list;
    for (int i = 0; i < n; ++i) {
        json::object b {{"customer_id", i + 1}, {"customer", "Müştəri " + std::to_string(i + 1)}, {"balance", 100 + i}};
        // Index 2 is the first to pass: customer 3 has a balance of 102, and with 5 of interest
        // the total due is 107, the same as 105 + i. Out of 3000 customers 1000 get such a row.
        if (i % 3 == 2) {
            b["deposit_rate"] = 12;
            b["interest_due"] = 5;
            b["total_due"] = 105 + i;
        }
        list.push_back(std::move(b));
    }
    // The total is a fixed figure and not the sum of the balances; the long list test, which uses
    // these rows, does not read it.
    return json::object {{"data", std::move(list)}, {"total_balance", 1000}};
}

// The items with this objectName below an item, in the visual tree's order.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    // A match is put before what lies below it, and the search goes on inside it. The theme test
    // depends on this order to tell the first entry's amount from the second's.
    QList<QQuickItem *> out;
    for (QQuickItem *c : root->childItems()) {
        if (c->objectName() == name)
            out << c;
        out << itemsNamed(c, name);
    }
    return out;
}

// The balance rows made below an item, and the one of a customer.
QList<QQuickItem *> madeBalanceRows(QQuickItem *root)
{
    // Unlike itemsNamed, this does not look inside a row it has found. It counts the rows that
    // exist at this moment, not the customers in the data, which is what the long list test
    // measures.
    QList<QQuickItem *> out;
    for (QQuickItem *c : root->childItems()) {
        if (c->objectName() == QLatin1String("balanceRow"))
            out << c;
        else
            out << madeBalanceRows(c);
    }
    return out;
}

// Null means that no row is made for this customer now. Tests use that both ways: they wait for a
// row to appear, and they check that one scrolled far away is gone. The names in a list must
// differ, as the first match wins.
QQuickItem *balanceRowOf(QQuickItem *root, const QString &customer)
{
    for (QQuickItem *row : madeBalanceRows(root))
        if (Ui::text(Ui::item(row, QStringLiteral("balanceCustomer"))) == customer)
            return row;
    return nullptr;
}

} // namespace

// Runs the account states and screens against the fake server in fx. A test first sets the
// answers, then creates a state object or a whole QML screen, which starts to load at once, and
// then compares texts, toasts and the requests the server received. Answers set after that point
// count for the next load.
class AccountsTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Answers a GET with status 200. Tests that need another status, another method or a value
    // built in code call fx.server.reply themselves.
    void serve(const QString &path, const char *answer)
    {
        fx.server.reply(QStringLiteral("GET"), path, 200, Json::parse(answer));
    }

private Q_SLOTS:
    // QtTest calls this before each test function and before each row of a data table. The tests
    // compare whole counts of requests and toasts, so these have to start from nothing.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }
    // Runs after a failed test too, so a theme test that stops while dark does not change the
    // colours the next one sees.
    void cleanup() { appTheme().setMode(AppThemeNotifier::Mode::Light); }

    void emptyAnswersReadInOrder_data();
    void emptyAnswersReadInOrder();
    void balanceRows_data();
    void balanceRows();
    void journalRows_data();
    void journalRows();
    void journalShowsTheFirstSixty();
    void journalKeepsTheTimeWhole();
    void failedStepKeepsWhatWasRead_data();
    void failedStepKeepsWhatWasRead();
    void personalFilter();
    void depositsScreenMainPath();
    void depositsFiguresWholeAt820();
    void balanceWithoutAnIdOpensNothing();
    void personalScreenMainPath();
    void journalAmountsTakeTheThemesMoneyColours_data();
    void journalAmountsTakeTheThemesMoneyColours();
    void longBalanceListsMakeAScreenful();
    void receiptButtonByReturn();
};

void AccountsTest::emptyAnswersReadInOrder_data()
{
    QTest::addColumn<bool>("personal");
    QTest::newRow("deposits") << false;
    QTest::newRow("personal") << true;
}

void AccountsTest::emptyAnswersReadInOrder()
{
    QFETCH(bool, personal);
    const QString base = personal ? personalPath : depositsPath;
    // An empty object has neither "data" nor "total_balance". Both screens must take the missing
    // keys as an empty list and a zero total, not as an error.
    serve(base, "{}");
    serve(base + QStringLiteral("/journal"), "{}");
    // Both states are used through their common base, so one body checks that the two screens load
    // alike and differ just in the path.
    std::unique_ptr<AccountsState> s;
    if (personal)
        s = std::make_unique<PersonalState>();
    else
        s = std::make_unique<DepositsState>();
    // Checked before the event loop runs: constructing the state is enough to start the load, with
    // no call to reload().
    QCOMPARE(s->phase(), LoadState::Loading);
    waitLoaded(*s);
    QCOMPARE(s->phase(), LoadState::Shown);
    const auto sent = fx.server.requests();
    // Exactly two reads, the balances before the journal. The failing step test builds on this
    // order: balances that cannot be read leave the old journal in place.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].path, base);
    QCOMPARE(sent[1].path, base + QStringLiteral("/journal"));
    // Without a filter the requests carry no query at all, not an empty customer_id.
    QVERIFY(sent[0].query.isEmpty());
    QVERIFY(sent[1].query.isEmpty());
    QCOMPARE(s->totalText(), QStringLiteral("0,00 ₼"));
    QVERIFY(s->balances().isEmpty());
    QVERIFY(s->journal().isEmpty());
    QCOMPARE(Toasts::count(), 0);
}

void AccountsTest::balanceRows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("shown"); // customer, balance, rate line, total line
    // The figures come from the answer and are not worked out here: total_due is sent as 5098.63.
    // Amounts get a space between thousands and a comma before two decimals.
    QTest::newRow("integer rate, interest due")
        << R"({"customer_id":1,"customer":"Aysel","balance":5000,"deposit_rate":12,"interest_due":98.63,"total_due":5098.63})"
        << QStringList {"Aysel", "5 000,00 ₼", "İllik faiz: 12% · Faiz borcu: 98,63 ₼", "Cəmi: 5 098,63 ₼"};
    // The rate keeps the point it was sent with, while money is written with a comma. With no
    // interest due the total line is empty.
    QTest::newRow("real rate as sent")
        << R"({"customer_id":2,"customer":"B","balance":10.5,"deposit_rate":12.5,"interest_due":0})"
        << QStringList {"B", "10,50 ₼", "İllik faiz: 12.5% · Faiz borcu: 0,00 ₼", ""};
    // 12.0 is a real number in the JSON and shows as "12.0%", where the whole number 12 in the
    // first row shows as "12%". Reading the rate into a plain double would lose this difference.
    QTest::newRow("whole real keeps a decimal")
        << R"({"customer_id":3,"customer":"C","balance":1,"deposit_rate":12.0,"interest_due":0})"
        << QStringList {"C", "1,00 ₼", "İllik faiz: 12.0% · Faiz borcu: 0,00 ₼", ""};
    // The two extra lines depend on different figures: a rate of zero drops the rate line, while
    // interest above zero still brings the total line.
    QTest::newRow("interest without a rate")
        << R"({"customer_id":4,"customer":"D","balance":100,"deposit_rate":0,"interest_due":5,"total_due":105})"
        << QStringList {"D", "100,00 ₼", "", "Cəmi: 105,00 ₼"};
    // A missing name reads as empty text and a missing balance as zero, and the row is still
    // listed.
    QTest::newRow("nothing but the id") << R"({"customer_id":5})" << QStringList {"", "0,00 ₼", "", ""};
    // A rate below zero counts as no rate, and null figures read as zero. Text in place of a
    // number is another matter: failedStepKeepsWhatWasRead expects an error for it.
    QTest::newRow("negative rate, null figures")
        << R"({"customer_id":6,"customer":"F","balance":null,"deposit_rate":-1,"interest_due":null})"
        << QStringList {"F", "0,00 ₼", "", ""};
}

void AccountsTest::balanceRows()
{
    QFETCH(QString, row);
    QFETCH(QStringList, shown);
    // The row is the single balance of the answer, and the total of 1234.5 has nothing to do with
    // it, so the check of totalText() below shows that the server's total is displayed and not a
    // sum of the rows.
    fx.server.reply(QStringLiteral("GET"), depositsPath, 200,
        json::object {{"data", json::array {Json::parse(row)}}, {"total_balance", 1234.5}});
    serve(depositJournalPath, R"({"data":[]})");
    DepositsState s;
    waitLoaded(s);
    QCOMPARE(s.balances().size(), 1);
    const AccountBalance r = s.balances().at(0);
    // The inner parentheses are needed: the preprocessor does not see braces as grouping and would
    // take the commas of the list for further arguments of QCOMPARE.
    QCOMPARE((QStringList {r.customer, r.balanceText, r.rateLine, r.totalLine}), shown);
    // The rate line's parts, each shown whole, make the line.
    QCOMPARE(r.rateParts.join(QLatin1Char(' ')), r.rateLine);
    QCOMPARE(s.totalText(), QStringLiteral("1 234,50 ₼"));
}

void AccountsTest::journalRows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("in");
    const QString at = localTime(2024, 3, 5, 10, 7);
    // Notes of nothing but spaces are dropped like an empty label, so no separator stands before
    // the time.
    QTest::newRow("in, blank notes: the time only")
        << R"({"direction":"in","customer":"A","label":"","notes":"   ","occurred_at":"2024-03-05T10:07:00Z","amount":50})"
        << at << "+50,00 ₼" << true;
    // The label loses its outer spaces, and the parts are joined by " · ". The minus is the
    // character U+2212, not the keyboard's hyphen.
    QTest::newRow("out: label, notes, time")
        << R"({"direction":"out","customer":"A","label":" Depozitdən qaytarma ","notes":"nağd","occurred_at":"2024-03-05T10:07:00Z","amount":1200.5})"
        << QStringLiteral("Depozitdən qaytarma · nağd · ") + at << "−1 200,50 ₼" << false;
    // The direction is compared letter for letter, so "IN" is not "in" and counts as money out.
    // The entry has no time; the time's place stays as an empty last part, which leaves the
    // separator at the end of the line.
    QTest::newRow("another direction is money out") << R"({"direction":"IN","customer":"A","label":"x","amount":1})"
                                                    << "x · "
                                                    << "−1,00 ₼" << false;
    // A time that cannot be read behaves like a missing one and raises no error. The missing
    // amount is shown as zero with the sign of its direction.
    QTest::newRow("unreadable time: an empty last part")
        << R"({"direction":"in","customer":"A","notes":"n","occurred_at":"dünən"})"
        << "n · "
        << "+0,00 ₼" << true;
    // A time without a zone is taken as local and shown unchanged, so this row expects a fixed
    // text where the others go through localTime().
    QTest::newRow("local time as written") << R"({"direction":"in","occurred_at":"2024-03-05 14:07","amount":2})"
                                           << "05.03 14:07"
                                           << "+2,00 ₼" << true;
}

void AccountsTest::journalRows()
{
    QFETCH(QString, entry);
    QFETCH(QString, line);
    QFETCH(QString, amount);
    QFETCH(bool, in);
    serve(depositsPath, R"({"data":[]})");
    fx.server.reply(
        QStringLiteral("GET"), depositJournalPath, 200, json::object {{"data", json::array {Json::parse(entry)}}});
    DepositsState s;
    waitLoaded(s);
    QCOMPARE(s.journal().size(), 1);
    const AccountMovement r = s.journal().at(0);
    QCOMPARE(r.line, line);
    QCOMPARE(r.amountText, amount);
    QCOMPARE(r.incoming, in);
    // The title has two values, chosen by the same direction as the sign: the "IN" row must
    // therefore be titled as money out.
    QCOMPARE(r.title, in ? QStringLiteral("Qəbul") : QStringLiteral("Qaytarma"));
    // The journal card draws the theme's money colour by the direction.
    QCOMPARE(AccountMovement::staticMetaObject.indexOfProperty("tone"), -1);
    // Checks the table against itself: amountText was already compared with amount above, so this
    // makes sure that the row's expected sign and its expected direction agree.
    QVERIFY(amount.startsWith(in ? QChar(u'+') : QChar(u'\u2212')));
}

void AccountsTest::journalShowsTheFirstSixty()
{
    serve(depositsPath, R"({"data":[]})");
    // 15 entries more than are shown. The list keeps the server's order and is cut at its end, so
    // the last one left is index 59.
    fx.server.reply(QStringLiteral("GET"), depositJournalPath, 200, journalOf(75));
    DepositsState s;
    waitLoaded(s);
    QCOMPARE(s.journal().size(), 60);
    QCOMPARE(s.journal().last().customer, QStringLiteral("Müştəri 59"));
}

// The reload of a loaded screen meets an answer that fails. newBalances tells how far it got: true
// when the balances were taken over before the journal failed, false when the balances themselves
// could not be read.
void AccountsTest::failedStepKeepsWhatWasRead_data()
{
    QTest::addColumn<QString>("balances");
    QTest::addColumn<int>("journalStatus");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<bool>("newBalances");
    QTest::addColumn<QString>("toast");
    // A value of the wrong kind is reported by this text followed by the key it was found under,
    // so the expected toast shows which check stopped the reading.
    const QString unreadable = QStringLiteral("Exception: Hesab məlumatları oxunmadı: ");
    const QString balances = QStringLiteral(R"({"data":[{"customer_id":2,"customer":"Yeni","balance":7}],"total_balance":7})");
    // For a failed request the toast carries the server's own message in place of the text about
    // unreadable data.
    QTest::newRow("journal request fails") << balances << 500 << R"({"message":"Server xətası"})" << true
                                           << "Exception: Server xətası";
    // The text "5" is refused although it could be converted: an amount has to be a JSON number.
    QTest::newRow("journal amount is text") << balances << 200 << R"({"data":[{"direction":"in","amount":"5"}]})"
                                            << true << unreadable + "amount";
    QTest::newRow("journal data is a map") << balances << 200 << R"({"data":{}})" << true << unreadable + "data";
    // 70 good entries come before the bad one, so it lies at index 70, beyond the 60 that are
    // shown. The toast expected for it means that the whole answer is checked and not just the
    // part on screen.
    QString beyondShown = QStringLiteral(R"({"data":[)");
    for (int i = 0; i < 70; ++i)
        beyondShown += QStringLiteral(R"({"direction":"in","amount":1},)");
    // The loop leaves a comma after its last entry, so one more entry has to follow before the
    // array is closed.
    beyondShown += QStringLiteral(R"({"direction":"in","notes":5}]})");
    QTest::newRow("journal notes a number, beyond the shown entries")
        << balances << 200 << beyondShown << true << unreadable + "notes";
    // The first entry has a bad amount, yet "data" is reported for the second, which is no map.
    // The kind of all entries is therefore checked before the figures of the first.
    QTest::newRow("journal entry no map after a bad one")
        << balances << 200 << R"({"data":[{"direction":"in","amount":"5"},[]]})" << true << unreadable + "data";
    // From here on the balances fail, so the journal's good but empty answer must not replace the
    // one entry on screen.
    QTest::newRow("balance is text") << R"({"data":[{"customer_id":2,"customer":"Yeni","balance":"7"}]})" << 200
                                     << R"({"data":[]})" << false << unreadable + "balance";
    QTest::newRow("total is text") << R"({"data":[],"total_balance":"7"})" << 200 << R"({"data":[]})" << false
                                   << unreadable + "total_balance";
    QTest::newRow("customer id is text") << R"({"data":[{"customer_id":"2"}]})" << 200 << R"({"data":[]})" << false
                                         << unreadable + "customer_id";
    // The total stands first in the text but the balance is reported: the order of the checks
    // counts, not the order of the keys. The missing customer_id is no error in itself.
    QTest::newRow("a balance's figure comes before the total") << R"({"total_balance":"7","data":[{"balance":"7"}]})"
                                                              << 200 << R"({"data":[]})" << false
                                                              << unreadable + "balance";
    // The balances follow the same rule as the journal: a row that is no map is found before the
    // bad figure of the row ahead of it.
    QTest::newRow("a balance no map after a bad one") << R"({"data":[{"balance":"7"},"x"]})" << 200
                                                      << R"({"data":[]})" << false << unreadable + "data";
}

void AccountsTest::failedStepKeepsWhatWasRead()
{
    QFETCH(QString, balances);
    QFETCH(int, journalStatus);
    QFETCH(QString, journal);
    QFETCH(bool, newBalances);
    QFETCH(QString, toast);
    // The first load succeeds and gives the old values, "Köhnə" and 100, that a failing reload
    // must fall back on.
    serve(depositsPath, R"({"data":[{"customer_id":1,"customer":"Köhnə","balance":100}],"total_balance":100})");
    fx.server.reply(QStringLiteral("GET"), depositJournalPath, 200, journalOf(1));
    DepositsState s;
    waitLoaded(s);
    QCOMPARE(s.journal().size(), 1);

    // The new answers take the place of the first ones on the same paths, so the reload below
    // meets them.
    fx.server.reply(QStringLiteral("GET"), depositsPath, 200, Json::parse(balances));
    fx.server.reply(QStringLiteral("GET"), depositJournalPath, journalStatus, Json::parse(journal));
    s.reload();
    // Waits for the toast first, then for the end of the load: the error may be shown while the
    // state still counts as loading. Exactly one toast is expected even where an answer holds two
    // mistakes.
    QTRY_COMPARE(Toasts::count(), 1);
    waitLoaded(s);
    QVERIFY(Toasts::lastIsError());
    // A failed reload leaves the screen shown with what it has; it does not go over to an error
    // phase.
    QCOMPARE(s.phase(), LoadState::Shown);
    // Balances that were read stay although the journal after them failed, so the page may show
    // new balances beside an older journal. The total belongs to the balances and changes together
    // with them.
    QCOMPARE(s.balances().at(0).customer,
        newBalances ? QStringLiteral("Yeni") : QStringLiteral("Köhnə"));
    QCOMPARE(s.totalText(), newBalances ? QStringLiteral("7,00 ₼") : QStringLiteral("100,00 ₼"));
    QCOMPARE(s.journal().size(), 1); // the journal of the load before
    QCOMPARE(s.journal().at(0).customer, QStringLiteral("Müştəri 0"));
    QCOMPARE(Toasts::last(), toast);
}

void AccountsTest::personalFilter()
{
    serve(personalPath, R"({"data":[{"customer_id":2,"customer":"Murad","balance":450},
        {"customer_id":5,"customer":"Fidan","balance":250}],"total_balance":700})");
    serve(personalJournalPath, R"({"data":[]})");
    PersonalState s;
    waitLoaded(s);
    QVERIFY(!s.filtered());
    // Writes the journal's requests as a short list, "-" for the whole journal and otherwise the
    // customer's id, so that a single comparison covers both the filters and their order.
    const auto journalQueries = [this] {
        QStringList out;
        for (const auto &r : fx.server.requests(QStringLiteral("GET"), personalJournalPath))
            out << (r.query.isEmpty() ? QStringLiteral("-") : r.queryValue(QStringLiteral("customer_id")));
        return out;
    };

    // Takes the row's index, not the customer's id: row 1 is customer 5. The filter is set before
    // the answer comes, which is why it can be checked ahead of the wait.
    s.toggleFilter(1);
    QVERIFY(s.filtered());
    QCOMPARE(s.filter().toLongLong(), 5);
    waitLoaded(s);
    s.toggleFilter(0); // moves in one step
    QCOMPARE(s.filter().toLongLong(), 2);
    waitLoaded(s);
    s.toggleFilter(0); // the same row again: the whole journal
    QVERIFY(!s.filtered());
    waitLoaded(s);
    s.toggleFilter(1);
    waitLoaded(s);
    s.clearFilter();
    QVERIFY(!s.filtered());
    waitLoaded(s);
    // One request for each load: the first one "-", then row 1 gives "5", row 0 "2", row 0 again
    // "-", row 1 "5" and clearFilter "-". Each step waits for its load to end, so the requests
    // cannot overlap.
    QCOMPARE(journalQueries(), (QStringList {"-", "5", "2", "-", "5", "-"}));
    // The whole page loads each time, the balances first.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), personalPath).size(), 6);
    // The filter survives a plain reload.
    s.toggleFilter(0);
    waitLoaded(s);
    s.reload();
    waitLoaded(s);
    QCOMPARE(journalQueries().last(), QStringLiteral("2"));
}

// The narrowest wide window (820, the page beside the side panel): the two
// cards side by side, and no row cuts a figure (the rate, the interest owed)
// nor a journal entry's label, which the time leaves room for on a line of
// its own.
void AccountsTest::depositsFiguresWholeAt820()
{
    serve(depositsPath, R"({"data":[{"customer_id":1,"customer":"Əhmədova Aysel Vaqif qızı","balance":3800,
        "deposit_rate":12,"interest_due":90.74,"total_due":3890.74},{"customer_id":4,"customer":"Nəsirov Orxan Tahir oğlu",
        "balance":2500,"deposit_rate":10.5,"interest_due":32.36,"total_due":2532.36}],"total_balance":6300})");
    serve(depositJournalPath, R"({"data":[{"direction":"in","customer":"Abbasov Ramil Zaur oğlu","label":"Depozitə qəbul",
        "occurred_at":"2024-12-14T09:15:00Z","amount":350},{"direction":"out","customer":"Əhmədova Aysel Vaqif qızı",
        "label":"Depozitdən qaytarma","occurred_at":"2024-11-27T06:15:00Z","amount":1200}]})");
    QmlHarness h;
    // The screen gets 676 of the window's 820 pixels; its width is set by hand here instead of
    // filling the parent.
    QVERIFY(h.create(QStringLiteral("Item { DepositsScreen { width: 676; height: 800 } }"), 820, 800));
    QTRY_VERIFY(item(h, "depositsPage")->isVisible());
    QTRY_COMPARE(textOf(h, "balanceCustomer"), QStringLiteral("Əhmədova Aysel Vaqif qızı"));
    QTRY_VERIFY(item(h, "journalLine"));
    // The same y means that the cards stand side by side. Without this check a layout that had put
    // them one under the other would have room enough and pass.
    QCOMPARE(item(h, "balancesCard")->y(), item(h, "journalCard")->y());
    QQuickItem *page = item(h, "depositsPage");
    // Returns the cut texts joined together, or nothing when all is whole, so that a failed
    // comparison prints what was cut instead of a bare false.
    const auto whole = [&]() -> QString {
        QStringList cut = Drawn::cutFigures(page);
        int lines = 0;
        // The count stands inside the condition on purpose: ++lines runs for a journal line before
        // its truncated property is asked, and is not zero, so whole lines are counted as well as
        // cut ones.
        for (const Drawn::Text &t : Drawn::texts(page))
            if (t.item->objectName() == QLatin1String("journalLine") && ++lines
                && t.item->property("truncated").toBool())
                cut << t.text;
        // Two entries were served. Before both are drawn there may be nothing to find cut, and the
        // empty result would pass too early.
        if (lines != 2)
            cut << QStringLiteral("%1 journal lines").arg(lines);
        return cut.join(QStringLiteral(", "));
    };
    QTRY_COMPARE(whole(), QString());
    VERIFY_NO_QML_WARNINGS(h);
}

// Follows one visit to the screen: an account opened, its form left unsaved, a save from there,
// then a save from the floating button. The expected counts of requests build on each other, so a
// step added in the middle shifts those after it.
void AccountsTest::depositsScreenMainPath()
{
    serve(depositsPath, R"({"data":[{"customer_id":1,"customer":"Əhmədova Aysel","balance":100,"deposit_rate":12,
        "interest_due":5.5,"total_due":105.5},{"customer_id":4,"customer":"Nəsirov Orxan","balance":2500}],
        "total_balance":2600})");
    serve(depositJournalPath, R"({"data":[{"direction":"out","customer":"Əhmədova Aysel","label":"Depozitdən qaytarma",
        "occurred_at":"2024-03-05T10:07:00Z","amount":1200}]})");
    // Contracts and customers are served for the pages opened later on: the account page reads the
    // first, the receipt form offers the second.
    serve(QStringLiteral("/api/v1/contracts"), R"({"data":[{"number":"L-1","status":"active","credit_amount":900}]})");
    serve(QStringLiteral("/api/v1/customers"), R"({"data":[{"id":1,"full_name":"Əhmədova Aysel"}]})");
    // An empty object is answer enough for a save to count as done.
    fx.server.reply(QStringLiteral("POST"), depositsPath, 200, json::object {});
    QmlHarness h;
    QVERIFY(h.create(QmlHarness::withPages(QStringLiteral("DepositsScreen { anchors.fill: parent }")), 1100, 800));
    auto *s = qobject_cast<DepositsState *>(h.find(QStringLiteral("depositsState")));
    QVERIFY(s);
    QTRY_VERIFY(item(h, "depositsPage")->isVisible());
    QCOMPARE(textOf(h, "totalText"), QStringLiteral("2 600,00 ₼"));
    QVERIFY(!item(h, "noBalancesText")->isVisible());
    QTRY_COMPARE(textOf(h, "balanceCustomer"), QStringLiteral("Əhmədova Aysel"));
    QCOMPARE(textOf(h, "balanceRate"), QStringLiteral("İllik faiz: 12% · Faiz borcu: 5,50 ₼"));
    QCOMPARE(textOf(h, "balanceTotal"), QStringLiteral("Cəmi: 105,50 ₼"));
    QCOMPARE(textOf(h, "journalAmount"), QStringLiteral("−1 200,00 ₼"));
    QCOMPARE(item(h, "journalAmount")->property("color").value<QColor>(), journalRed);
    // Wide: side by side.
    QCOMPARE(item(h, "balancesCard")->y(), item(h, "journalCard")->y());

    // A balance opens the account page with the row's figures.
    const int reads = int(fx.server.requests(QStringLiteral("GET"), depositsPath).size());
    Ui::click(item(h, "balanceRow"));
    QTRY_VERIFY(topPage(h) && topPage(h)->objectName() == QStringLiteral("DepositCustomerDetail"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts")).size(), 1);
    // The query shows which row was hit: customer 1 is the first of the two balances served.
    QCOMPARE(
        fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts"))[0].queryValue("customer_id"),
        QStringLiteral("1"));
    // 105,50 is the row's total_due, 100 plus 5.50 of interest, and not its plain balance. The
    // form opened from here shows the same figure as its balance.
    QTRY_COMPARE(Ui::text(Ui::item(topPage(h), QStringLiteral("totalFigureValue"))), QStringLiteral("105,50 ₼"));

    // "Əməliyyat": the receipt form for that customer; leaving it unsaved
    // loads nothing again.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), depositJournalPath).size(), 2); // the list's, the page's
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), depositJournalPath)[1].queryValue("customer_id"),
        QStringLiteral("1"));
    // The base for the journal's later counts: one read by the list and one by the account page.
    const int journalReads = 2;
    // The stack is busy while it changes pages. The clicks wait for it, since a button still on
    // the move may not be where the click lands.
    QTRY_VERIFY(!item(h, "pages")->property("busy").toBool());
    Ui::click(Ui::item(topPage(h), QStringLiteral("txButton")));
    QTRY_VERIFY(topPage(h) && topPage(h)->objectName() == QStringLiteral("DepositReceiptScreen"));
    QCOMPARE(Ui::text(Ui::item(topPage(h), QStringLiteral("customerValue"))), QStringLiteral("Əhmədova Aysel"));
    QCOMPARE(Ui::text(Ui::item(topPage(h), QStringLiteral("shownBalance"))), QStringLiteral("105,50 ₼"));
    QTRY_VERIFY(!item(h, "pages")->property("busy").toBool());
    Ui::click(Ui::item(topPage(h), QStringLiteral("backButton")));
    QTRY_VERIFY(topPage(h) && topPage(h)->objectName() == QStringLiteral("DepositCustomerDetail"));
    QVERIFY(Waits::quiet(fx.server)); // a load the return set off has come
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), depositJournalPath).size(), journalReads);
    // Still the count taken before the account was opened: the page got its figures from the row
    // and did not read the balances, and neither did the return from the form.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), depositsPath).size(), reads);

    // A save there: the account page follows it once (its header reads its
    // figures again from the balances), the list once it is shown again.
    QTRY_VERIFY(!item(h, "pages")->property("busy").toBool());
    Ui::click(Ui::item(topPage(h), QStringLiteral("txButton")));
    QTRY_VERIFY(topPage(h) && topPage(h)->objectName() == QStringLiteral("DepositReceiptScreen"));
    QTRY_VERIFY(!item(h, "pages")->property("busy").toBool());
    Ui::type(Ui::item(topPage(h), QStringLiteral("amountField")), QStringLiteral("25"));
    Ui::click(Ui::item(topPage(h), QStringLiteral("confirmButton")));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), depositsPath).size(), 1);
    QTRY_VERIFY(topPage(h) && topPage(h)->objectName() == QStringLiteral("DepositCustomerDetail"));
    // The list reads the journal without a customer, the account page with one. Counting the reads
    // for customer 1 alone tells the two apart on their common path; the comparison adds 1 or 0.
    const auto pageJournalReads = [&] {
        int n = 0;
        for (const auto &r : fx.server.requests(QStringLiteral("GET"), depositJournalPath))
            n += r.queryValue("customer_id") == QStringLiteral("1");
        return n;
    };
    // The first read came with the opening of the page, the second follows the save.
    QTRY_COMPARE(pageJournalReads(), 2);
    QTRY_VERIFY(!item(h, "pages")->property("busy").toBool());
    Ui::click(Ui::item(topPage(h), QStringLiteral("backButton")));
    QTRY_VERIFY(!item(h, "pages")->isVisible());
    // Two more than before the save, 4 in all: one by the account page right after it, one by the
    // list when it is shown again. The balances grow by two for the same reason.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), depositJournalPath).size(), journalReads + 2);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), depositsPath).size(), reads + 2);
    QVERIFY(Waits::quiet(fx.server)); // no load more follows
    // The counts are compared once more after the server has gone quiet. The waits above end as
    // soon as the number is reached and would not notice a further load that comes later.
    QCOMPARE(pageJournalReads(), 2);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), depositJournalPath).size(), journalReads + 2);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), depositsPath).size(), reads + 2);

    // The floating button: the form asks for the customer; a save that
    // closes loads the list again.
    QTRY_VERIFY(item(h, "receiptButton")->isVisible());
    Ui::click(item(h, "receiptButton"));
    QTRY_VERIFY(topPage(h) && topPage(h)->objectName() == QStringLiteral("DepositReceiptScreen"));
    // The customer is chosen through the form's state object instead of the picker, which keeps
    // this step free of the picker's own behaviour.
    auto *form = qobject_cast<DepositReceiptState *>(topPage(h)->property("form").value<QObject *>());
    QVERIFY(form);
    // The form reads its customers after it opens, so index 0 does not exist until this wait is
    // over.
    QTRY_COMPARE(form->customers().size(), 1);
    form->chooseCustomer(0);
    QTRY_VERIFY(!item(h, "pages")->property("busy").toBool());
    Ui::type(Ui::item(topPage(h), QStringLiteral("amountField")), QStringLiteral("40"));
    Ui::click(Ui::item(topPage(h), QStringLiteral("confirmButton")));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), depositsPath).size(), 2);
    // One read more, not two as before: no account page lies between the form and the list this
    // time, so the list alone loads again.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), depositsPath).size(), reads + 3);
    QTRY_VERIFY(!item(h, "pages")->isVisible());
    // The test chooses no direction in the form, so this text also shows that the form starts with
    // money in.
    QCOMPARE(Toasts::last(), QStringLiteral("Depozitə qəbul edildi"));
    VERIFY_NO_QML_WARNINGS(h);
}

// At 1024 px (the side panel's width taken) the journal's long label and
// notes give way to the date and time, which stay whole.
void AccountsTest::journalKeepsTheTimeWhole()
{
    serve(depositsPath, R"({"data":[{"customer_id":1,"customer":"Əhmədova Aysel","balance":100}],"total_balance":100})");
    // The first entry has far more text than its row can hold, the second has little. The first
    // must be cut in the right place, the second not at all.
    serve(depositJournalPath, R"({"data":[{"direction":"in","customer":"Əhmədova Aysel",
        "label":"Qızıl satışından qalıq","notes":"müştərinin xahişi ilə əmanət hesabına keçirildi, qəbz verildi",
        "occurred_at":"2024-12-14T10:07:00Z","amount":1200},{"direction":"in","customer":"Əhmədova Aysel",
        "label":"Depozitə qəbul","occurred_at":"2024-12-05T10:07:00Z","amount":800}]})");
    QmlHarness h;
    // 920 pixels are left for the screen.
    QVERIFY(h.create(QmlHarness::withPages(QStringLiteral("DepositsScreen { anchors.fill: parent }")), 1024 - 104, 640));
    QTRY_VERIFY(item(h, "depositsPage")->isVisible());
    QTRY_COMPARE(textOf(h, "journalAmount"), QStringLiteral("+1 200,00 ₼"));
    QQuickItem *when = item(h, "journalWhen");
    QVERIFY(when);
    QTRY_VERIFY(when->width() > 0);
    // Besides the time this proves that the item found belongs to the long entry of the 14th, not
    // to the short one of the 5th.
    QVERIFY(Ui::text(when).endsWith(localTime(2024, 12, 14, 10, 7)));
    // A text narrower than its implicit width is cut. Half a pixel is allowed for the rounding of
    // the layout.
    QVERIFY2(when->width() >= when->implicitWidth() - 0.5, qPrintable(QString::number(when->width())));
    QVERIFY(!when->property("truncated").toBool());
    // The counterpart of the checks above: the line has to be too long for its place, or a whole
    // time would prove nothing about which of the two gives way.
    QTRY_VERIFY(item(h, "journalLine")->property("truncated").toBool());
    // A short one shows whole.
    QQuickItem *shortLine = nullptr;
    // A std::function, because a lambda held in an auto variable cannot call itself by name. Both
    // entries have an item named journalLine, so the short one is looked for by its text.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (i->objectName() == QStringLiteral("journalLine") && Ui::text(i) == QStringLiteral("Depozitə qəbul"))
            shortLine = i;
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    // The comma operator runs the walk again at each try and hands shortLine to the macro as the
    // value to test. The second pair of parentheses keeps the macro from reading the comma as the
    // start of another argument.
    QTRY_VERIFY((walk(h.window()->contentItem()), shortLine));
    QVERIFY(!shortLine->property("truncated").toBool());
    // It lies within its row, left of the amount.
    QQuickItem *amount = item(h, "journalAmount");
    // The two edges are compared in scene coordinates, since an item's own x counts from its
    // parent.
    QVERIFY(when->mapToScene(QPointF(when->width(), 0)).x() <= amount->mapToScene(QPointF(0, 0)).x());
    VERIFY_NO_QML_WARNINGS(h);
}

void AccountsTest::balanceWithoutAnIdOpensNothing()
{
    // The id is missing in the first row and null in the second; both must be treated alike. The
    // third has one, to show that the screen still opens accounts.
    serve(depositsPath, R"({"data":[{"customer":"Adsız","balance":50},{"customer_id":null,"customer":"Boş","balance":7},
        {"customer_id":4,"customer":"Nəsirov Orxan","balance":2500}],"total_balance":2557})");
    serve(depositJournalPath, R"({"data":[]})");
    serve(QStringLiteral("/api/v1/contracts"), R"({"data":[]})");
    QmlHarness h;
    QVERIFY(h.create(QmlHarness::withPages(QStringLiteral("DepositsScreen { anchors.fill: parent }")), 1100, 800));
    auto *s = qobject_cast<DepositsState *>(h.find(QStringLiteral("depositsState")));
    QVERIFY(s);
    QTRY_VERIFY(item(h, "depositsPage")->isVisible());
    QCOMPARE(s->balances().size(), 3);
    // The state decides whether a row opens, and the view follows it: the rows without an id are
    // checked below to be disabled.
    QCOMPARE(s->balances().at(0).opens, false);
    QCOMPARE(s->balances().at(2).opens, true);
    for (const QString &nameless : {QStringLiteral("Adsız"), QStringLiteral("Boş")}) {
        // The row is made some time after the page is shown, so it is waited for before its
        // pointer is taken.
        QTRY_VERIFY(balanceRowOf(item(h, "depositsPage"), nameless));
        QQuickItem *row = balanceRowOf(item(h, "depositsPage"), nameless);
        Ui::click(row);
        QVERIFY(Waits::nextFrame(h.window())); // the click handled and drawn: no page came
        QVERIFY2(!item(h, "pages")->isVisible(), qPrintable(nameless));
        // topPage() is null while the stack holds no page, which is a good result here too.
        QVERIFY(!topPage(h) || topPage(h)->objectName() != QStringLiteral("DepositCustomerDetail"));
        QVERIFY(!row->isEnabled());
    }
    // The account page reads the contracts when it opens, so no such request means that no page
    // was opened behind the others either.
    QVERIFY(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts")).isEmpty());
    // The row with an id still opens its account.
    Ui::click(balanceRowOf(item(h, "depositsPage"), QStringLiteral("Nəsirov Orxan")));
    QTRY_VERIFY(topPage(h) && topPage(h)->objectName() == QStringLiteral("DepositCustomerDetail"));
    // Exactly one request: it comes from this click, as the two before it made none.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts")).size(), 1);
    VERIFY_NO_QML_WARNINGS(h);
}

// "Qəbul / Qaytarma" focused by Tab: Return opens the receipt form, as Space does.
void AccountsTest::receiptButtonByReturn()
{
    serve(depositsPath, R"({"data":[],"total_balance":0})");
    serve(depositJournalPath, R"({"data":[]})");
    serve(QStringLiteral("/api/v1/customers"), R"({"data":[]})");
    QmlHarness h;
    // The screen with its page stack, filling the program's window.
    QString screen = QmlHarness::withPages(QStringLiteral("DepositsScreen { anchors.fill: parent }"));
    // Six is the length of "Item {", so this relies on withPages() starting with just that. The
    // item needs an anchor because it is no longer the root and would otherwise have no size
    // inside the window.
    screen.replace(0, 6, QStringLiteral("Item { anchors.fill: parent;"));
    // AppWindow is made the root so that the key goes through the program's own window; the other
    // tests put their screen in a plain item.
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral("AppWindow { %1 }").arg(screen), 1100, 800));
    QVERIFY(w);
    QTRY_VERIFY(item(h, "receiptButton") && item(h, "receiptButton")->isVisible());
    QQuickItem *button = item(h, "receiptButton");
    button->forceActiveFocus(Qt::TabFocusReason);
    // The key is sent to the window, which passes it to the item in focus, so the focus has to
    // have arrived before it is pressed.
    QTRY_COMPARE(w->activeFocusItem(), button);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(item(h, "pages")->isVisible());
    // The picker shows that the form was opened without a customer, as the floating button has
    // none to give.
    QTRY_VERIFY(item(h, "customerPicker"));
    VERIFY_NO_QML_WARNINGS(h);
}

void AccountsTest::personalScreenMainPath()
{
    serve(personalPath, R"({"data":[{"customer_id":2,"customer":"Kərimov Murad","balance":450},
        {"customer_id":5,"customer":"Hüseynova Fidan","balance":250}],"total_balance":700})");
    serve(personalJournalPath, R"({"data":[{"direction":"in","customer":"Kərimov Murad","amount":600,
        "occurred_at":"2024-03-05T10:07:00Z"}]})");
    QmlHarness h;
    // 600 pixels wide is narrow enough to put the cards under each other, where the deposits test
    // at 1100 has them side by side.
    QVERIFY(h.create(QmlHarness::withPages(QStringLiteral("PersonalScreen { anchors.fill: parent }")), 600, 900));
    auto *s = qobject_cast<PersonalState *>(h.find(QStringLiteral("personalState")));
    QVERIFY(s);
    QTRY_VERIFY(item(h, "personalPage")->isVisible());
    QCOMPARE(textOf(h, "totalText"), QStringLiteral("700,00 ₼"));
    QTRY_COMPARE(textOf(h, "journalAmount"), QStringLiteral("+600,00 ₼"));
    QCOMPARE(item(h, "journalAmount")->property("color").value<QColor>(), journalGreen);
    QVERIFY(!item(h, "clearFilterButton")->isVisible());
    // Narrow: one under the other, balances first.
    QVERIFY(item(h, "balancesCard")->y() < item(h, "journalCard")->y());

    // Tapping a row filters the journal and marks the name.
    Ui::click(item(h, "balanceRow"));
    // The second read is the filtered one; the first came with the page. Its customer_id of 2 is
    // the customer of the first row.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), personalJournalPath).size(), 2);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), personalJournalPath)[1].queryValue("customer_id"),
        QStringLiteral("2"));
    QTRY_VERIFY(item(h, "clearFilterButton") && item(h, "clearFilterButton")->isVisible());
    QTRY_COMPARE(item(h, "balanceCustomer")->property("color").value<QColor>(), QColor::fromRgba(0xFFB45309));

    // The row's swap button opens the form for that customer and keeps the filter.
    Ui::click(item(h, "rowReceiptButton"));
    QTRY_VERIFY(topPage(h) && topPage(h)->objectName() == QStringLiteral("PersonalReceiptScreen"));
    QCOMPARE(Ui::text(Ui::item(topPage(h), QStringLiteral("customerValue"))), QStringLiteral("Kərimov Murad"));
    QCOMPARE(Ui::text(Ui::item(topPage(h), QStringLiteral("shownBalance"))), QStringLiteral("450,00 ₼"));
    // The button lies inside a row whose click toggles the filter. A filter still at 2 shows that
    // the click on the button did not reach the row as well, which would have cleared it.
    QCOMPARE(s->filter().toLongLong(), 2);
    QTRY_VERIFY(!item(h, "pages")->property("busy").toBool());
    Ui::click(Ui::item(topPage(h), QStringLiteral("backButton")));
    QTRY_VERIFY(!item(h, "pages")->isVisible());
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), personalJournalPath).size(), 2); // no save, no reload

    // "Filtri sıfırla": the whole journal again.
    Ui::click(item(h, "clearFilterButton"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), personalJournalPath).size(), 3);
    // Clearing the filter leaves the query out altogether, as in the first load, and the name goes
    // back to the ordinary text colour below.
    QVERIFY(fx.server.requests(QStringLiteral("GET"), personalJournalPath)[2].query.isEmpty());
    QTRY_VERIFY(item(h, "clearFilterButton") && !item(h, "clearFilterButton")->isVisible());
    QTRY_COMPARE(item(h, "balanceCustomer")->property("color").value<QColor>(), textColor());
    VERIFY_NO_QML_WARNINGS(h);
}

// The tests defined below this line run as well: QtTest finds them through the class's meta
// object, where they are declared as slots, and not by their place in the file.
VARNEL_TEST_MAIN(AccountsTest)
void AccountsTest::journalAmountsTakeTheThemesMoneyColours_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("path");
    QTest::newRow("Depozit jurnalı") << QStringLiteral("DepositsScreen") << depositJournalPath;
    QTest::newRow("Şəxsi hesab jurnalı") << QStringLiteral("PersonalScreen") << personalJournalPath;
}

// The amounts of the journal, money in and out, in the light theme's green and
// red on the light card, and in the dark theme's on the dark card at once
// when it is switched on (that they read there: the theme test's
// textReadsOnItsGround).
void AccountsTest::journalAmountsTakeTheThemesMoneyColours()
{
    QFETCH(QString, screen);
    QFETCH(QString, path);
    // The journal's path also tells which balances the screen will read, so the table needs no
    // third column.
    serve(path == depositJournalPath ? depositsPath : personalPath, R"({"data":[],"total_balance":0})");
    // Money in comes first and money out second; amounts[0] and amounts[1] below are told apart by
    // this order alone.
    serve(path, R"({"data":[{"direction":"in","customer":"A","amount":600,"occurred_at":"2024-03-05T10:07:00Z"},
        {"direction":"out","customer":"B","amount":50,"occurred_at":"2024-03-05T11:07:00Z"}]})");
    QmlHarness h;
    QVERIFY(h.create(QmlHarness::withPages(screen + QStringLiteral(" { anchors.fill: parent }")), 1100, 800));
    // Both amounts must exist before their pointers are taken, since the list is read once and
    // used for both themes.
    QTRY_COMPARE(itemsNamed(h.window()->contentItem(), QStringLiteral("journalAmount")).size(), 2);
    const QList<QQuickItem *> amounts = itemsNamed(h.window()->contentItem(), QStringLiteral("journalAmount"));
    QQuickItem *card = item(h, "journalCard");
    const auto colourOf = [](QQuickItem *i) { return i->property("color").value<QColor>(); };
    // The colours are written out here instead of being asked from the theme, so a change of the
    // theme's money colours fails this test. The card's ground, in contrast, is compared with what
    // cardColor() gives.
    const struct {
        bool dark;
        QRgb in, out;
    } themes[] = {{false, 0xFF15803D, 0xFFDC2626}, {true, 0xFF4ADE80, 0xFFF87171}};
    for (const auto &theme : themes) {
        // No wait follows the switch: the same items must have their new colours by the time
        // setMode returns.
        appTheme().setMode(theme.dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
        const QColor ground = card->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        QCOMPARE(ground, cardColor(theme.dark));
        QCOMPARE(colourOf(amounts[0]).rgba(), theme.in);
        QCOMPARE(colourOf(amounts[1]).rgba(), theme.out);
    }
    VERIFY_NO_QML_WARNINGS(h);
}

void AccountsTest::longBalanceListsMakeAScreenful()
{
    fx.server.reply(QStringLiteral("GET"), depositsPath, 200, balancesOf(3000));
    serve(depositJournalPath, R"({"data":[]})");
    serve(QStringLiteral("/api/v1/contracts"), R"({"data":[]})");
    {
        QmlHarness h;
        QVERIFY(h.create(QmlHarness::withPages(QStringLiteral("DepositsScreen { anchors.fill: parent }")), 1100, 800));
        QQuickItem *page = item(h, "depositsPage");
        QVERIFY(page);
        // Customer 1 is the first row of one line and customer 3 the first of two lines; their
        // heights are measured below.
        QTRY_VERIFY(page->isVisible() && balanceRowOf(page, QStringLiteral("Müştəri 1")));
        QTRY_VERIFY(balanceRowOf(page, QStringLiteral("Müştəri 3")));
        VERIFY_ROWS_DRAWN_ONCE(item(h, "balanceColumn"));
        int made = int(madeBalanceRows(page).size());
        // The lower limit shows that the screen is filled, the upper one that just a small part of
        // the 3000 rows is made. The range leaves room for other row heights and for rows kept
        // ready outside the view.
        QVERIFY2(made >= 10 && made <= 40, qPrintable(QString::number(made)));
        // The column is as high as all the rows and their spacing: 2,000
        // rows of one line and 1,000 of two.
        QQuickItem *column = item(h, "balanceColumn");
        const qreal shortRow = balanceRowOf(page, QStringLiteral("Müştəri 1"))->height();
        const qreal tallRow = balanceRowOf(page, QStringLiteral("Müştəri 3"))->height();
        QVERIFY(tallRow > shortRow);
        // There are 2999 gaps of 8 pixels between 3000 rows. The height has to be exact although
        // most rows do not exist, or the page would scroll to a wrong end.
        QTRY_COMPARE(column->height(), 2000 * shortRow + 1000 * tallRow + 2999 * 8);

        // At the foot of the page: the last rows are made, in their places,
        // and still only a screenful.
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        QTRY_VERIFY(balanceRowOf(page, QStringLiteral("Müştəri 3000")));
        QQuickItem *last = balanceRowOf(page, QStringLiteral("Müştəri 3000"));
        // The last row ends where the column ends, so the places worked out for the rows not made
        // add up without a gap or an overlap at the foot.
        QCOMPARE(last->y() + last->height(), column->height());
        // Mapped to the page and not to its content, so the value is the row's place in what is
        // seen: above 0 and no more than the page's height means that its lower edge is in sight.
        const qreal bottomInView = last->mapToItem(page, QPointF(0, last->height())).y();
        QVERIFY2(bottomInView > 0 && bottomInView <= page->height(), qPrintable(QString::number(bottomInView)));
        // Rows left behind are let go. Were they kept, the number made would grow with the
        // distance scrolled.
        QVERIFY(!balanceRowOf(page, QStringLiteral("Müştəri 1")));
        made = int(madeBalanceRows(page).size());
        QVERIFY2(made >= 10 && made <= 40, qPrintable(QString::number(made)));
        // The row opens its own customer's account.
        Ui::click(last);
        QTRY_VERIFY(topPage(h) && topPage(h)->objectName() == QStringLiteral("DepositCustomerDetail"));
        QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts")).size(), 1);
        // A row made late must carry its own customer: an index counted from the first row made
        // would open another account.
        QCOMPARE(fx.server.requests(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts"))[0].queryValue(
                     "customer_id"),
            QStringLiteral("3000"));
        VERIFY_NO_QML_WARNINGS(h);
    }

    // The personal accounts: a row far down filters the journal by its own
    // customer.
    fx.server.reply(QStringLiteral("GET"), personalPath, 200, balancesOf(3000));
    serve(personalJournalPath, R"({"data":[]})");
    QmlHarness h;
    QVERIFY(h.create(QmlHarness::withPages(QStringLiteral("PersonalScreen { anchors.fill: parent }")), 600, 900));
    QQuickItem *page = item(h, "personalPage");
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible() && balanceRowOf(page, QStringLiteral("Müştəri 1")));
    page->setProperty("contentY", page->property("contentHeight").toReal() / 2);
    // Waits until the top row is gone, so that the rows taken next are those of the new position
    // and not left over from the start.
    QTRY_VERIFY(!balanceRowOf(page, QStringLiteral("Müştəri 1")) && !madeBalanceRows(page).isEmpty());
    // Which customers lie at the middle depends on the row heights, so the test takes whichever
    // row is there and reads its name. It does so before the click, because the load that follows
    // may replace the row.
    QQuickItem *row = madeBalanceRows(page).at(madeBalanceRows(page).size() / 2);
    const QString customer = Ui::text(Ui::item(row, QStringLiteral("balanceCustomer")));
    Ui::click(row);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), personalJournalPath).size(), 2);
    // The names were made as "Müştəri " and the id, so putting the same word before the id asked
    // for gives the name back: an id of 1500 must belong to the row "Müştəri 1500".
    QCOMPARE(QStringLiteral("Müştəri ") + fx.server.requests(QStringLiteral("GET"), personalJournalPath)[1].queryValue(
                                                "customer_id"),
        customer);
    VERIFY_NO_QML_WARNINGS(h);
}

#include "tst_accounts.moc"
