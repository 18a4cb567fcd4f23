// The operating expenses: the period's load and its lines, the quick
// periods, the add sheet's checks and body, deletion, the branch list, and
// the screen against the fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "offline.h"
#include "api_fixture.h"
#include "sent_moment.h"
#include "qml_harness.h"
#include "expenses_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "session.h"
#include "toasts.h"
#include "waits.h"
#include "json_compare.h"

namespace {

// Full paths as the fake server sees them. The offline queue lists the same address without the
// /api/v1 part, as addOutcome shows.
const QString listPath = QStringLiteral("/api/v1/expenses");
const QString branchesPath = QStringLiteral("/api/v1/branches");

// The total is the sum of both amounts, 1800 + 38.9. The second record lacks a category label and
// has blank texts, so the screen test meets both kinds of row. Tests rely on the order: index 1 is
// the expense with id 8.
const char *twoExpenses = R"({"total":1838.9,"data":[
  {"id":7,"category":"rent","category_label":"İcarə","amount":1800,"note":"Aylıq icarə","spent_at":"2024-03-01",
   "payee":"Nizami Plaza","code":"ICR-01","created_by":"Elvin"},
  {"id":8,"category":"supplies","amount":38.9,"note":"  ","spent_at":"2024-03-04","payee":" ","code":""}
]})";

const char *twoBranches
    = R"({"data":[{"id":1,"name":"Mərkəz filialı","is_active":true},{"id":2,"name":"Gəncə filialı","is_active":true}]})";

// When the wait runs out, QTRY_VERIFY by default returns from this helper alone, and the calling
// test goes on with its next line.
void waitLoaded(ExpensesState &s) { QTRY_VERIFY(!s.loading()); }

} // namespace

class ExpensesTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Sets the answer for the loads that follow. Calling it again changes what the next load gets,
    // which screenMainPath uses to empty the list.
    void serve(const char *answer) { fx.server.reply(QStringLiteral("GET"), listPath, 200, Json::parse(answer)); }
    // Counts the list requests the server has recorded, the first one made by a new ExpensesState
    // included.
    int loads() const { return int(fx.server.requests(QStringLiteral("GET"), listPath).size()); }
    void signInAcrossBranches() { fx.signIn(ApiFixture::user(false, true)); }

private Q_SLOTS:
    void init()
    {
        // Runs before each test and each data row. The toast queue is a single shared instance, so
        // messages left from an earlier row would break the checks that nothing was posted.
        fx.reset();
        ToastQueue::instance()->resetForTesting();
    }

    void loadsTheMonthAndItsTotal();
    void rowTexts_data();
    void rowTexts();
    void quickRange_data();
    void quickRange();
    void quickChipLoadsAgain();
    void failedLoadKeepsTheResult_data();
    void failedLoadKeepsTheResult();
    void branchList_data();
    void branchList();
    void addBody_data();
    void addBody();
    void addOutcome();
    void addReportsToTheScreen_data();
    void addReportsToTheScreen();
    void deletion();
    void screenMainPath();
};

void ExpensesTest::loadsTheMonthAndItsTotal()
{
    fx.signIn(ApiFixture::user());
    // The answer has to be in place before the state is built, because building it already starts
    // the first load, as the Loading phase right after shows.
    serve(twoExpenses);
    ExpensesState s;
    QCOMPARE(s.phase(), ExpensesState::Loading);
    const QDate today = QDate::currentDate();
    // The first range runs from the first of the current month to today, not to the month's end.
    QCOMPARE(s.rangeStart(), QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
    QCOMPARE(s.rangeEnd(), today.toString(Qt::ISODate));
    waitLoaded(s);
    QCOMPARE(s.phase(), ExpensesState::Shown);
    QCOMPARE(s.totalText(), QStringLiteral("1 838,90 ₼"));
    QCOMPARE(s.rows()->count(), 2);
    const auto sent = fx.server.requests(QStringLiteral("GET"), listPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].queryValue(QStringLiteral("from")), s.rangeStart());
    QCOMPARE(sent[0].queryValue(QStringLiteral("to")), s.rangeEnd());
    // A user of one branch asks for no branch list.
    QVERIFY(Waits::quiet(fx.server));
    // Looked at after the server has gone quiet; right after the load, a request still on its way
    // would be missed.
    QVERIFY(fx.server.requests(QStringLiteral("GET"), branchesPath).isEmpty());

    QStringList labels;
    for (const Choice &c : s.quickPeriods())
        labels << c.value.toString() + QLatin1Char('=') + c.text;
    QCOMPARE(labels, (QStringList {"month=Bu ay", "week=Həftə", "year=İl"}));
}

void ExpensesTest::rowTexts_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("deletable");
    // All parts present: the title is label, arrow, payee and the code in brackets, and the detail
    // joins date, note and author with dots.
    QTest::newRow("everything") << R"({"id":7,"category":"rent","category_label":"İcarə","amount":1800,
        "note":"Aylıq","spent_at":"2024-03-01","payee":"Nizami Plaza","code":"ICR-01","created_by":"Elvin"})"
                                << "İcarə → Nizami Plaza  [ICR-01]"
                                << "2024-03-01 · Aylıq · Elvin"
                                << "1 800,00 ₼"
                                << "İcarə · 1 800,00 ₼ silinsin?" << true;
    // Without a label the category key "supplies" stands in the title and in the question. Texts
    // of blanks count as missing, so no arrow, empty brackets or stray dots remain.
    QTest::newRow("no label: the code; blank payee, code and note left out")
        << R"({"id":8,"category":"supplies","amount":38.9,"note":"  ","spent_at":"2024-03-04","payee":" ","code":"  ","created_by":""})"
        << "supplies"
        << "2024-03-04"
        << "38,90 ₼"
        << "supplies · 38,90 ₼ silinsin?" << true;
    // A null date drops out of the detail, and a missing amount reads as 0,00 ₼ instead of failing
    // the row.
    QTest::newRow("only a code and who recorded it")
        << R"({"id":9,"category":"other","category_label":"Digər","code":"X1","created_by":"Nigar","spent_at":null})"
        << "Digər  [X1]"
        << "Nigar"
        << "0,00 ₼"
        << "Digər · 0,00 ₼ silinsin?" << true;
    // The id is a text here, so the row is shown but its id stays empty and there is nothing to
    // delete by.
    QTest::newRow("no integer id cannot be deleted") << R"({"id":"tmp1_5","category":"tax","amount":5})"
                                                     << "tax"
                                                     << ""
                                                     << "5,00 ₼"
                                                     << "tax · 5,00 ₼ silinsin?" << false;
}

void ExpensesTest::rowTexts()
{
    QFETCH(QString, record);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, amount);
    QFETCH(QString, confirm);
    QFETCH(bool, deletable);
    const ExpenseRow row = ExpenseRow::fromRecord(Json::parse(record));
    QCOMPARE(row.title, title);
    QCOMPARE(row.detail, detail);
    QCOMPARE(row.amountText, amount);
    QCOMPARE(row.confirmText, confirm);
    QCOMPARE(row.id.has_value(), deletable);
}

void ExpensesTest::quickRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The moment is handed in, so the expected dates stay fixed whatever day the tests run.
    const QDateTime march5(QDate(2024, 3, 5), QTime(14, 7));
    QTest::newRow("Bu ay") << "month" << march5 << "2024-03-01"
                           << "2024-03-05";
    // Seven days back from 5 March: 2024 is a leap year with a 29 February, so the start is 27
    // February. Both ends belong to the range, which makes eight calendar days.
    QTest::newRow("Həftə") << "week" << march5 << "2024-02-27"
                           << "2024-03-05";
    QTest::newRow("İl") << "year" << march5 << "2024-01-01"
                        << "2024-03-05";
    // Shortly after midnight on 3 January, seven days back lands in the old year, so the year of
    // the start must not be taken from today.
    QTest::newRow("Həftə over the new year") << "week" << QDateTime(QDate(2024, 1, 3), QTime(0, 30)) << "2023-12-27"
                                             << "2024-01-03";
}

void ExpensesTest::quickRange()
{
    QFETCH(QString, key);
    QFETCH(QDateTime, now);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const auto range = ExpensesState::quickRange(key, now);
    // The result may be empty, so it is checked before the dates are read through it.
    QVERIFY(range);
    QCOMPARE(range->first.toString(Qt::ISODate), from);
    QCOMPARE(range->second.toString(Qt::ISODate), to);
}

void ExpensesTest::quickChipLoadsAgain()
{
    fx.signIn(ApiFixture::user());
    serve(twoExpenses);
    ExpensesState s;
    waitLoaded(s);
    // Created after the first load, so it counts just the changes made by the chips.
    QSignalSpy range(&s, &ExpensesState::rangeChanged);
    s.quick(QStringLiteral("week"));
    QCOMPARE(range.count(), 1);
    waitLoaded(s);
    QCOMPARE(loads(), 2);
    const auto sent = fx.server.requests(QStringLiteral("GET"), listPath).last();
    // 604800 seconds are seven days of 24 hours, the same span as in the "week" rows of
    // quickRange.
    QCOMPARE(sent.queryValue(QStringLiteral("from")),
        QDateTime::currentDateTime().addSecs(-604800).date().toString(Qt::ISODate));
    QCOMPARE(sent.queryValue(QStringLiteral("to")), QDate::currentDate().toString(Qt::ISODate));
    s.quick(QStringLiteral("year"));
    waitLoaded(s);
    QCOMPARE(s.rangeStart(), QDate(QDate::currentDate().year(), 1, 1).toString(Qt::ISODate));
    // An unknown key changes nothing: the range has changed twice, for week and year, and the
    // loads stay at three with the first one counted.
    s.quick(QStringLiteral("decade")); // no such chip
    QCOMPARE(range.count(), 2);
    QCOMPARE(loads(), 3);
}

void ExpensesTest::failedLoadKeepsTheResult_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("toast");
    QTest::newRow("server error") << 500 << R"({"message":"Daxili xəta"})"
                                  << "Exception: Daxili xəta";
    // These answers arrive with status 200 and are still failures, since their shape is wrong. The
    // toast names the field when a single value has the wrong type.
    QTest::newRow("not a map") << 200 << R"([1,2])"
                               << "Exception: Xərclərin siyahısı oxunmadı";
    QTest::newRow("data not a list") << 200 << R"({"data":{"id":1},"total":0})"
                                     << "Exception: Xərclərin siyahısı oxunmadı";
    // Amounts have to be JSON numbers; the text "12" is refused and not converted, and the whole
    // list is refused with it.
    QTest::newRow("amount as text") << 200 << R"({"data":[{"id":1,"amount":"12"}],"total":12})"
                                    << "Exception: Xərclərin siyahısı oxunmadı: amount";
    QTest::newRow("total as text") << 200 << R"({"data":[],"total":"12"})"
                                   << "Exception: Xərclərin siyahısı oxunmadı: total";
}

void ExpensesTest::failedLoadKeepsTheResult()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, toast);
    fx.signIn(ApiFixture::user());
    serve(twoExpenses);
    ExpensesState s;
    waitLoaded(s);
    // A good load comes first, so there is a result to keep; the bad answer is set afterwards and
    // reached by changing the period.
    fx.server.reply(QStringLiteral("GET"), listPath, status, Json::parse(answer));
    s.quick(QStringLiteral("year"));
    QCOMPARE(s.phase(), ExpensesState::Loading);
    waitLoaded(s);
    // A failed load goes back to Shown, as there is still an earlier result on the screen.
    QCOMPARE(s.phase(), ExpensesState::Shown);
    QCOMPARE(Toasts::last(), toast);
    QVERIFY(Toasts::lastIsError());
    // The last good result stays; the range already shows the new period.
    QCOMPARE(s.totalText(), QStringLiteral("1 838,90 ₼"));
    QCOMPARE(s.rows()->count(), 2);
    QCOMPARE(s.rangeStart(), QDate(QDate::currentDate().year(), 1, 1).toString(Qt::ISODate));
}

void ExpensesTest::branchList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("listed") << 200 << twoBranches << QStringList {"Mərkəz filialı", "Gəncə filialı"};
    // A branch is listed when is_active is true. Sumqayıt has false and Quba has no such field at
    // all, and both are left out.
    QTest::newRow("a paused branch takes no new expense")
        << 200
        << R"({"data":[{"id":1,"name":"Mərkəz filialı","is_active":true},{"id":3,"name":"Sumqayıt","is_active":false},
            {"id":4,"name":"Quba"},{"id":2,"name":"Gəncə filialı","is_active":true}]})"
        << QStringList {"Mərkəz filialı", "Gəncə filialı"};
    QTest::newRow("no data") << 200 << R"({})" << QStringList {};
    QTest::newRow("failure is silent") << 500 << R"({"message":"x"})" << QStringList {};
}

void ExpensesTest::branchList()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QStringList, names);
    signInAcrossBranches();
    // The expenses themselves load without error, so a toast found below could come just from the
    // branch list.
    serve(R"({"data":[],"total":0})");
    fx.server.reply(QStringLiteral("GET"), branchesPath, status, Json::parse(answer));
    // Taken before the state is built, so that the answers to its first requests fall after the
    // mark.
    const Waits::Mark sent = Waits::mark(fx.server);
    ExpensesState s;
    waitLoaded(s);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), branchesPath).size(), 1);
    // A recorded request does not mean its answer was handled. Without this wait the rows that
    // expect no names would pass before the list was read.
    QVERIFY(Waits::everyAnswerRead(fx.server, sent)); // the branch list read, or its failure
    QStringList got;
    for (const Choice &b : s.branches())
        got << b.text;
    QCOMPARE(got, names);
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
    ExpenseForm f;
    f.setBranches(s.branches());
    // The form offers the branch field exactly when it was given branches, so a failed list hides
    // the field.
    QCOMPARE(f.showBranch(), !names.isEmpty());
}

void ExpensesTest::addBody_data()
{
    QTest::addColumn<bool>("across");
    // This is a branch id, while pickBranch is a position in the list: frameBranch 1 means the
    // branch with id 1, but pickBranch 1 means the second entry, whose id is 2.
    QTest::addColumn<int>("frameBranch");    // 0: none chosen in the frame
    QTest::addColumn<int>("pickBranch");     // -1: the dropdown untouched
    QTest::addColumn<QStringList>("fields"); // category index, amount, payee, code, note, date
    QTest::addColumn<QString>("body");
    // Index 0 is rent. The %1 is filled with today's date when comparing, and 150 is written as
    // 1.5E2, the form numbers have in these expected bodies.
    QTest::newRow("the least: rent, today, no branch")
        << false << 0 << -1 << QStringList {"0", "150", "", "", "", ""}
        << QStringLiteral(R"({"category":"rent","amount":1.5E2,"note":"","spent_at":"%1","occurred_at":"<made>"})");
    // The comma is read as the decimal sign: " 46,30 " is trimmed and sent as the number 46.3. The
    // frame's branch goes along although this user does not work across branches.
    QTest::newRow("everything, decimal comma, trimmed")
        << false << 2 << -1 << QStringList {"2", " 46,30 ", " Azərişıq ", " EL-1 ", "  mart  ", "2024-03-04"}
        << QStringLiteral(
               R"({"category":"utilities","amount":4.63E1,"note":"mart","spent_at":"2024-03-04","payee":"Azərişıq","code":"EL-1","branch_id":2,"occurred_at":"<made>"})");
    // Blank payee and code lose their keys in the body, but note keeps its key with an empty text.
    QTest::newRow("blank payee and code left out, blank note sent empty")
        << false << 0 << -1 << QStringList {"9", "5", "   ", " ", "   ", "2024-02-29"}
        << QStringLiteral(
               R"({"category":"other","amount":5E0,"note":"","spent_at":"2024-02-29","occurred_at":"<made>"})");
    QTest::newRow("across branches: the frame's branch")
        << true << 1 << -1 << QStringList {"1", "3200", "", "", "", ""}
        << QStringLiteral(
               R"({"category":"salary","amount":3.2E3,"note":"","spent_at":"%1","branch_id":1,"occurred_at":"<made>"})");
    QTest::newRow("across branches: chosen in the sheet")
        << true << 0 << 1 << QStringList {"8", "12.5", "Taksi", "", "", ""}
        << QStringLiteral(
               R"({"category":"transport","amount":1.25E1,"note":"","spent_at":"%1","payee":"Taksi","branch_id":2,"occurred_at":"<made>"})");
}

void ExpensesTest::addBody()
{
    QFETCH(bool, across);
    QFETCH(int, frameBranch);
    QFETCH(int, pickBranch);
    QFETCH(QStringList, fields);
    QFETCH(QString, body);
    fx.signIn(ApiFixture::user(false, across));
    // The frame's branch is set before the form exists, so the form can take it as its choice once
    // the branches are given.
    if (frameBranch)
        Session::setBranchId(frameBranch);
    fx.server.reply(QStringLiteral("POST"), listPath, 200, json::object {{"data", json::object {{"id", 9}}}});
    ExpenseForm f;
    f.setBranches({{qint64(1), QStringLiteral("Mərkəz")}, {qint64(2), QStringLiteral("Gənclik")}});
    QCOMPARE(f.categoryIndex(), 0);
    QCOMPARE(f.date(), QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(f.dateText(), QStringLiteral("Tarix: ") + f.date());
    // Works because the ids 1 and 2 stand in order: id 2 is found at index 1, and with no frame
    // branch the index is -1.
    QCOMPARE(f.branchIndex(), frameBranch ? frameBranch - 1 : -1);
    f.setCategoryIndex(fields[0].toInt());
    // setProperty goes by name: a misspelt name would not stop the test here, it would just add a
    // dynamic property and leave the form's field empty.
    f.setProperty("amount", fields[1]);
    f.setProperty("payee", fields[2]);
    f.setProperty("code", fields[3]);
    f.setProperty("note", fields[4]);
    // An empty date leaves the form on today, the default checked above.
    if (!fields[5].isEmpty())
        f.setDate(fields[5]);
    if (pickBranch >= 0)
        f.setBranchIndex(pickBranch);
    QSignalSpy saved(&f, &ExpenseForm::saved);
    // Read before the press, so the moment in the body cannot lie before it.
    const QDateTime pressed = QDateTime::currentDateTime();
    f.submit();
    // The request runs in the background, so sending is already on when submit() returns; saved
    // comes later, from the event loop.
    QVERIFY(f.sending());
    QTRY_COMPARE(saved.count(), 1);
    QVERIFY(!f.sending());
    const auto sent = fx.server.requests(QStringLiteral("POST"), listPath);
    QCOMPARE(sent.size(), 1);
    // Dated by the press: an expense kept offline keeps its moment.
    COMPARE_JSON(SentMoment::checked(sent[0].json(), pressed),
        QString(body).replace(QStringLiteral("%1"), QDate::currentDate().toString(Qt::ISODate)));
    QCOMPARE(Toasts::last(), QStringLiteral("Xərc əlavə edildi"));
    QVERIFY(!Toasts::lastIsError());
}

// The first three parts use one form and one spy, so the saved count runs on: 0 after the refusal,
// 1 after the double press, 2 after the offline press. The typed amount also stays in the form
// from part to part.
void ExpensesTest::addOutcome()
{
    fx.signIn(ApiFixture::user());
    // A failure: the sheet stays, sending goes off, the server's message.
    fx.server.reply(QStringLiteral("POST"), listPath, 422, json::object {{"message", "Kateqoriya düzgün deyil."}});
    ExpenseForm f;
    f.setProperty("amount", QStringLiteral("10"));
    QSignalSpy saved(&f, &ExpenseForm::saved);
    f.submit();
    QTRY_VERIFY(!f.sending());
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Kateqoriya düzgün deyil."));
    QVERIFY(Toasts::lastIsError());
    QCOMPARE(saved.count(), 0);

    // One press, one request while it runs.
    fx.server.clearRequests();
    // The 200 ms delay keeps the first request running while the second submit() comes; that one
    // has to be dropped.
    fx.server.reply(QStringLiteral("POST"), listPath, Reply::json(200, json::object {}).after(200));
    f.submit();
    f.submit();
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), listPath).size(), 1);

    // Offline: queued, and the message says so.
    fx.server.stop();
    // With the server stopped the form still reports saved: a queued expense counts as taken, and
    // the sheet can close.
    f.submit();
    QTRY_COMPARE(saved.count(), 2);
    QCOMPARE(Toasts::last(), QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    QCOMPARE(ApiFixture::queueLines(), QStringList {"POST /expenses"});

    // A sheet that goes while its request runs shows nothing (the server
    // back, as its check finds it).
    fx.server.restart();
    Offline::mark(true);
    fx.server.reply(QStringLiteral("POST"), listPath, Reply::json(200, json::object {}).after(150));
    ToastQueue::instance()->resetForTesting();
    // Made on the heap so it can be destroyed while its request is still waiting for the delayed
    // answer.
    auto *gone = new ExpenseForm;
    gone->setProperty("amount", QStringLiteral("10"));
    const Waits::Mark sent = Waits::mark(fx.server);
    gone->submit();
    delete gone;
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), listPath).size(), 2);
    // The toast check below proves something just after the late answer was handled; before that
    // the queue would be empty anyway.
    QVERIFY(Waits::everyAnswerRead(fx.server, sent));
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
}

void ExpensesTest::addReportsToTheScreen_data()
{
    // Toast, saved signal and reload are told apart here. A dismissed sheet emits no saved, but
    // the screen still loads again. Without the screen there is no toast and no reload, while the
    // form still emits saved.
    QTest::addColumn<QString>("meanwhile"); // "", "dismiss" or "screen gone"
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("reloads");
    QTest::newRow("open sheet") << ""
                                << "Xərc əlavə edildi" << 1 << 1;
    QTest::newRow("sheet closed while sending") << "dismiss"
                                                << "Xərc əlavə edildi" << 0 << 1;
    QTest::newRow("screen gone while sending") << "screen gone"
                                               << "" << 1 << 0;
}

void ExpensesTest::addReportsToTheScreen()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, toast);
    QFETCH(int, saved);
    QFETCH(int, reloads);
    fx.signIn(ApiFixture::user());
    serve(twoExpenses);
    fx.server.reply(QStringLiteral("POST"), listPath, Reply::json(200, json::object {}).after(150));
    auto *screen = new ExpensesState;
    waitLoaded(*screen);
    // The screen's own first load is already counted, so the reloads are measured as a difference.
    const int before = loads();
    ExpenseForm f;
    // Ties the form to the screen that opened it. The form outlives that screen in the "screen
    // gone" row and has to cope with its loss.
    f.setOpener(screen);
    f.setProperty("amount", QStringLiteral("10"));
    QSignalSpy savedSpy(&f, &ExpenseForm::saved);
    f.submit();
    QVERIFY(f.sending());
    // Both events fall within the 150 ms before the answer. Deleting the screen also sets the
    // pointer to null, so the lines at the end do not touch or delete it again.
    if (meanwhile == QLatin1String("dismiss"))
        f.dismissed();
    else if (meanwhile == QLatin1String("screen gone"))
        delete std::exchange(screen, nullptr);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), listPath).size(), 1);
    // A missing toast cannot be waited for, so the test waits for the saved signal and a quiet
    // server, then looks at the queue.
    if (toast.isEmpty()) {
        QTRY_COMPARE(savedSpy.size(), saved);
        QVERIFY(Waits::quiet(fx.server));
        QVERIFY(ToastQueue::instance()->posted().isEmpty());
    } else {
        QTRY_COMPARE(Toasts::last(), toast);
    }
    QTRY_COMPARE(loads() - before, reloads);
    QCOMPARE(savedSpy.size(), saved);
    // Lets the reload finish before the screen is destroyed.
    if (screen)
        waitLoaded(*screen);
    delete screen;
}

void ExpensesTest::deletion()
{
    fx.signIn(ApiFixture::user());
    serve(twoExpenses);
    const QString path = QStringLiteral("/api/v1/expenses/7");
    // The first DELETE gets the 404, later ones the delayed 200, so a failure and a success can be
    // tried on the same row.
    fx.server.replyOnce(
        QStringLiteral("DELETE"), path, Reply::json(404, json::object {{"message", "Xərc tapılmadı."}}));
    fx.server.reply(QStringLiteral("DELETE"), path, Reply::json(200, json::object {{"message", "ok"}}).after(150));
    ExpensesState s;
    waitLoaded(s);

    // A failure: the red message, nothing loads again.
    s.remove(7);
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Exception: Xərc tapılmadı."));
    // Busy has to go off after a failure too, or the next remove() would be ignored.
    QVERIFY(!s.busy());
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(loads(), 1);

    // Success: one request however often pressed, "Silindi", a new load.
    s.remove(7);
    QVERIFY(s.busy());
    // Pressed again while the delayed answer is pending, and ignored. The two requests counted
    // below are the failed one and this success.
    s.remove(7);
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Silindi"));
    QVERIFY(!Toasts::lastIsError());
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), path).size(), 2);
    QTRY_COMPARE(loads(), 2);
    waitLoaded(s);
}

namespace {

// The list view makes its rows when needed, so itemAtIndex can return null. Callers wait for the
// row first and ask again for each use, because a reload may replace the items.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

} // namespace

// One run through the whole screen with a running count of list loads: 1 at the start, 2 after the
// year chip, 3 after adding, 4 after deleting, 5 after the week chip. A step put in between that
// loads the list shifts all later counts.
void ExpensesTest::screenMainPath()
{
    signInAcrossBranches();
    Session::setBranchId(2);
    // All answers are set before the screen is created, since its state starts loading at once.
    serve(twoExpenses);
    fx.server.reply(QStringLiteral("GET"), branchesPath, 200, Json::parse(twoBranches));
    fx.server.reply(QStringLiteral("POST"), listPath, 200, json::object {});
    fx.server.reply(QStringLiteral("DELETE"), QStringLiteral("/api/v1/expenses/8"), 200, json::object {});
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ExpensesScreen { anchors.fill: parent }"), 1000, 800));
    // The test reads the state the screen itself created, so what is shown can be compared with it
    // directly.
    auto *s = qobject_cast<ExpensesState *>(h.find(QStringLiteral("expensesState")));
    QVERIFY(s);
    QVERIFY(item(h, "newExpenseButton")->isVisible()); // also while loading
    QTRY_COMPARE(s->phase(), ExpensesState::Shown);
    QQuickItem *list = item(h, "expenseList");
    QTRY_COMPARE(list->property("count").toInt(), 2);
    QTRY_VERIFY(item(h, "totalText"));
    QCOMPARE(Ui::text(item(h, "totalText")), QStringLiteral("1 838,90 ₼"));
    QCOMPARE(Ui::text(item(h, "rangeStartText")), s->rangeStart());
    QTRY_VERIFY(rowAt(list, 1));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 0), QStringLiteral("expenseTitle"))),
        QStringLiteral("İcarə → Nizami Plaza  [ICR-01]"));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 1), QStringLiteral("expenseAmount"))), QStringLiteral("38,90 ₼"));
    QVERIFY(!item(h, "noExpensesText")->isVisible());

    // A chip asks for its period.
    Ui::click(item(h, "chip_year"));
    QTRY_COMPARE(loads(), 2);
    QTRY_COMPARE(s->phase(), ExpensesState::Shown);
    // The branches come by a request of their own. They have to be there before the sheet opens,
    // as the branch field is checked next.
    QTRY_VERIFY(s->branches().size() == 2);

    // The add sheet: the frame's branch is chosen, a refused amount keeps it open.
    Ui::click(item(h, "newExpenseButton"));
    QTRY_VERIFY(h.find(QStringLiteral("expenseSheet")));
    QObject *sheet = h.find(QStringLiteral("expenseSheet"));
    // The sheet exists before it is fully open; clicks wait until its opening has ended.
    QTRY_VERIFY(sheet->property("opened").toBool());
    QVERIFY(item(h, "branchField")->isVisible());
    QCOMPARE(item(h, "branchField")->property("currentText").toString(), QStringLiteral("Gəncə filialı"));
    QCOMPARE(Ui::text(item(h, "dateText")), QStringLiteral("Tarix: ") + QDate::currentDate().toString(Qt::ISODate));
    // The amount is still empty, so the press is refused at once and the toast can be checked
    // without waiting.
    Ui::click(item(h, "addButton"));
    QCOMPARE(Toasts::last(), QStringLiteral("Məbləği daxil edin"));
    QVERIFY(sheet->property("visible").toBool());
    Ui::type(item(h, "amountField"), QStringLiteral("25,5"));
    Ui::type(item(h, "payeeField"), QStringLiteral("Azercell"));
    // The date picker offers 2020-01-01 to 2100-01-01 and puts the chosen day on the button.
    Ui::click(item(h, "dateButton"));
    QObject *picker = h.find(QStringLiteral("datePicker"));
    QTRY_VERIFY(picker->property("opened").toBool());
    QCOMPARE(picker->property("firstDate").toString(), QStringLiteral("2020-01-01"));
    QCOMPARE(picker->property("lastDate").toString(), QStringLiteral("2100-01-01"));
    // Picks the day through the picker's data object, which spares paging through the months to
    // March 2024. The date takes effect with the confirm button.
    QMetaObject::invokeMethod(
        picker->property("dates").value<QObject *>(), "pick", Q_ARG(QString, QStringLiteral("2024-03-04")));
    Ui::click(item(h, "datePickerConfirm"));
    QTRY_COMPARE(Ui::text(item(h, "dateText")), QStringLiteral("Tarix: 2024-03-04"));
    QTRY_VERIFY(!picker->property("visible").toBool());
    const QDateTime pressed = QDateTime::currentDateTime();
    Ui::click(item(h, "addButton"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), listPath).size(), 1);
    // Ties the steps together: rent is the untouched default, 25,5 became 2.55E1, the date is the
    // picked one and branch 2 is the frame's. The code was not filled in and has no key.
    COMPARE_JSON(SentMoment::checked(fx.server.requests(QStringLiteral("POST"), listPath)[0].json(), pressed),
        QStringLiteral(
            R"({"category":"rent","amount":2.55E1,"note":"","spent_at":"2024-03-04","payee":"Azercell","branch_id":2,"occurred_at":"<made>"})"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Xərc əlavə edildi"));
    QTRY_VERIFY(!h.find(QStringLiteral("expenseSheet"))); // closed and gone
    QTRY_COMPARE(loads(), 3);

    // Deleting after the confirmation; "İmtina" sends nothing.
    QTRY_COMPARE(s->phase(), ExpensesState::Shown);
    // The reload after adding may have rebuilt the rows, so the second one is waited for again
    // before its button is used.
    QTRY_VERIFY(rowAt(list, 1));
    QObject *dialog = h.find(QStringLiteral("deleteDialog"));
    Ui::click(Ui::item(rowAt(list, 1), QStringLiteral("expenseDelete")));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(Ui::text(item(h, "deleteQuestion")), QStringLiteral("supplies · 38,90 ₼ silinsin?"));
    // That cancelling sent nothing shows in the count further down: after both rounds there is
    // exactly one DELETE.
    Ui::click(item(h, "deleteCancel"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    Ui::click(Ui::item(rowAt(list, 1), QStringLiteral("expenseDelete")));
    QTRY_VERIFY(dialog->property("opened").toBool());
    Ui::click(item(h, "deleteConfirm"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("DELETE"), QStringLiteral("/api/v1/expenses/8")).size(), 1);
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Silindi"));
    // The server still answers with both expenses, so the row does not vanish here; the new load
    // is what shows that the screen reacted.
    QTRY_COMPARE(loads(), 4);
    QTRY_VERIFY(!dialog->property("visible").toBool());

    // An empty period: the total card and the line.
    serve(R"({"data":[],"total":0})");
    Ui::click(item(h, "chip_week"));
    QTRY_COMPARE(loads(), 5);
    QTRY_COMPARE(list->property("count").toInt(), 0);
    // The item is looked up on each try and tested for null before its visibility is asked.
    QTRY_VERIFY(item(h, "noExpensesText") && item(h, "noExpensesText")->isVisible());
    QCOMPARE(Ui::text(item(h, "totalText")), QStringLiteral("0,00 ₼"));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ExpensesTest)
#include "tst_expenses.moc"
