// The cash desk: its three reads in order, what the cards show of them, the
// three changes with their checks and bodies, and the screen against the
// fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "drawn_texts.h"
#include "sent_moment.h"
#include "offline.h"
#include "qml_harness.h"
#include "cash_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"
#include "wheel_pull.h"
#include "json_compare.h"

namespace {

// These are the paths as the fake server sees them, with the "/api/v1" prefix. Calls made through
// Api and the lines of the offline queue leave the prefix out, as in "/deposits" and
// "/cash/movements".
const QString shiftsPath = QStringLiteral("/api/v1/cash/shifts");
const QString summaryPath = QStringLiteral("/api/v1/cash/summary");
// The same path serves two purposes: GET lists the movements and POST records one, so requests
// have to be counted by method as well as by path.
const QString movementsPath = QStringLiteral("/api/v1/cash/movements");
const QString openPath = QStringLiteral("/api/v1/cash/shifts/open");
const QString closePath = QStringLiteral("/api/v1/cash/shifts/close");

// The answer of a desk with an open shift, shared by many tests. As text it is parsed anew on each
// use, and its system total of 1250.5 is what the close dialog gives as the expected cash.
const char *openShift = R"({"current":{"user":"Tural İsmayılov","opening_balance":500,"system_total":1250.5,
  "opened_at":"2024-03-05T09:04:00","status":"open"},"data":[]})";

// The keys come in the order they stand in the object, so comparing them with a list pins the
// order of a sent body as well as its contents. Anything but an object gives an empty list.
QStringList keysOf(const json::value &v)
{
    QStringList out;
    if (v.is_object())
        for (const auto &kv : v.as_object())
            out << Json::str(kv.key());
    return out;
}

// Polls with the event loop running. It relies on loading() being true from the moment a state is
// created, reloaded or given a new range; if a load began only later, this would return before it.
void waitLoaded(CashState &s) { QTRY_VERIFY(!s.loading()); }

// The local date, because the range the desk starts with is the local day.
QString today() { return QDate::currentDate().toString(Qt::ISODate); }

} // namespace

// One fixture, with its fake server, serves all tests of the class, so init() has to wipe what the
// previous one left. A test first sets the server's answers, then creates a CashState or the
// screen, which starts loading by itself, and finally looks at the state, the toasts and the
// recorded requests.
class CashTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    void serve(const QString &path, const char *answer)
    {
        // The answer stands for every later GET of the path until another is set for it. Tests use
        // this to replace one answer after serveEmpty(), or to change what the next load will
        // find.
        fx.server.reply(QStringLiteral("GET"), path, 200, Json::parse(answer));
    }
    // Empty answers for the three reads.
    void serveEmpty()
    {
        serve(shiftsPath, R"({"current":null,"data":[]})");
        serve(summaryPath, R"({"data":null})");
        serve(movementsPath, R"({"data":[]})");
    }
    // Counts loads: the shifts are the first read of each one, so a load that fails at a later
    // step is counted too. fx.server.clearRequests() starts the count again from 0.
    int reads() const { return int(fx.server.requests(QStringLiteral("GET"), shiftsPath).size()); }

private Q_SLOTS:
    // Qt Test calls this before each test and before each row of a table, so requests, queued
    // changes and toasts never leak from one row into the next.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }

    void loadsThreeReadsInOrder();
    void shiftCard_data();
    void shiftCard();
    void report_data();
    void report();
    void movements_data();
    void movements();
    void closedShifts();
    void failedStepKeepsWhatWasRead_data();
    void failedStepKeepsWhatWasRead();
    void rangeQueryAndPicker();
    void dayTurnReadsTheRangeAgain_data();
    void dayTurnReadsTheRangeAgain();
    void sentBodies_data();
    void sentBodies();
    void refusedAmounts_data();
    void refusedAmounts();
    void failedSendKeepsThePage();
    void offlineSendSaysSo();
    void onePressOneRequest();
    void goneStateShowsNothing();
    void movementDirectionAndSource();
    void screenMainPath();
    void screenNarrowAndEmpty();
    void reportTitleWhole_data();
    void reportTitleWhole();
    void refusedChangeKeepsItsDialog_data();
    void refusedChangeKeepsItsDialog();
    void enterSendsTheDialog_data();
    void enterSendsTheDialog();
    void focusStaysInThePageAfterTheShiftChanges_data();
    void focusStaysInThePageAfterTheShiftChanges();
    void followsWhatTheServerTook_data();
    void followsWhatTheServerTook();
    void oneNotchOfTheWheelReloads();
};

void CashTest::loadsThreeReadsInOrder()
{
    serveEmpty();
    CashState s;
    // The constructor starts the load, so the state is in Loading before the event loop has run at
    // all.
    QCOMPARE(s.phase(), CashState::Loading);
    waitLoaded(s);
    QCOMPARE(s.phase(), CashState::Shown);
    const auto sent = fx.server.requests();
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent[0].path, shiftsPath);
    // The current shift does not depend on the chosen days, so this read carries no range; the
    // other two ask for today at both ends.
    QVERIFY(sent[0].query.isEmpty());
    QCOMPARE(sent[1].path, summaryPath);
    QCOMPARE(sent[2].path, movementsPath);
    for (const int i : {1, 2}) {
        QCOMPARE(sent[i].queryValue(QStringLiteral("from")), today());
        QCOMPARE(sent[i].queryValue(QStringLiteral("to")), today());
        QVERIFY(!sent[i].hasHeader("X-Branch-Id")); // no branch chosen: none named
    }
    QVERIFY(!s.hasShift());
    QVERIFY(!s.hasReport());
    QVERIFY(s.movements().isEmpty());
    QVERIFY(s.closedShifts().isEmpty());
    QCOMPARE(s.expectedText(), QStringLiteral("Sistem üzrə gözlənilən: 0,00 ₼"));
    // Null and empty answers are ordinary ones: the desk shows nothing for them and raises no
    // message.
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
}

void CashTest::shiftCard_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("lines"); // operator, opening, system, opened
    QTest::addColumn<QString>("expected");
    QTest::newRow("open shift") << openShift << true
                                << QStringList {"Tural İsmayılov", "500,00 ₼", "1 250,50 ₼", "05.03 09:04"}
                                << "Sistem üzrə gözlənilən: 1 250,50 ₼";
    // An open shift may lack everything but its being there: missing text becomes a dash and
    // missing amounts become 0,00. The card still shows, since a "current" record is enough for
    // that.
    QTest::newRow("no user, no times, no amounts")
        << R"({"current":{"status":"open"}})" << true << QStringList {"—", "0,00 ₼", "0,00 ₼", "—"}
        << "Sistem üzrə gözlənilən: 0,00 ₼";
    // A time that cannot be parsed is shown as a dash and an amount of null as 0,00. Neither fails
    // the read, unlike an amount sent as text.
    QTest::newRow("unreadable opening time")
        << R"({"current":{"user":"A","opened_at":"dünən","system_total":null}})" << true
        << QStringList {"A", "0,00 ₼", "0,00 ₼", "—"} << "Sistem üzrə gözlənilən: 0,00 ₼";
    QTest::newRow("null current") << R"({"current":null,"data":[]})" << false << QStringList {}
                                  << "Sistem üzrə gözlənilən: 0,00 ₼";
    QTest::newRow("absent current and data")
        << R"({})" << false << QStringList {} << "Sistem üzrə gözlənilən: 0,00 ₼";
    // A "current" of another kind, here a list, counts as no shift at all rather than as an
    // unreadable answer.
    QTest::newRow("current not a record")
        << R"({"current":[1]})" << false << QStringList {} << "Sistem üzrə gözlənilən: 0,00 ₼";
}

void CashTest::shiftCard()
{
    QFETCH(QString, answer);
    QFETCH(bool, open);
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    serveEmpty();
    // Replaces only the first of the three empty answers, so the rest of the load goes through and
    // what is checked comes from this answer alone.
    fx.server.reply(QStringLiteral("GET"), shiftsPath, 200, Json::parse(answer));
    CashState s;
    waitLoaded(s);
    QCOMPARE(s.hasShift(), open);
    if (open) {
        // Without a shift there are no card lines to compare, only the expected cash, which falls
        // back to 0,00.
        const CashShift m = s.shift();
        QCOMPARE((QStringList {m.operatorName, m.opening, m.system, m.opened}), lines);
    }
    QCOMPARE(s.expectedText(), expected);
}

void CashTest::report_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("totals"); // opening, in, out, closing
    QTest::addColumn<QStringList>("rows");   // label|in|out
    // Each expected row reads label|in|out. A side that is 0 or absent stays blank, so "out":0 and
    // a missing "out" look the same; the signs come from the column, a plus for in and a true
    // minus sign for out.
    QTest::newRow("full") << R"({"data":{"opening":1000,"total_in":2500.5,"total_out":300,"closing":3200.5,"rows":[
        {"label":"Müqavilə ödənişi","in":2500.5,"out":0},
        {"label":"Kredit verilişi","out":300},
        {"label":"Korreksiya","in":10,"out":10},
        {"label":"Boş sətir"}]}})"
                          << true << QStringList {"1 000,00 ₼", "2 500,50 ₼", "300,00 ₼", "3 200,50 ₼"}
                          << QStringList {"Müqavilə ödənişi|+2 500,50 ₼|", "Kredit verilişi||−300,00 ₼",
                                 "Korreksiya|+10,00 ₼|−10,00 ₼", "Boş sətir||"};
    // A report counts as present as soon as "data" is a record. Missing totals become 0,00, and
    // missing rows give an empty list.
    QTest::newRow("no rows, absent figures")
        << R"({"data":{"closing":5}})" << true << QStringList {"0,00 ₼", "0,00 ₼", "0,00 ₼", "5,00 ₼"}
        << QStringList {};
    // The row texts appear only for figures above zero. Otherwise −5 in the "in" column would
    // carry the column's own plus sign.
    QTest::newRow("negative figures are not shown in a row")
        << R"({"data":{"rows":[{"label":"X","in":-5,"out":-1}]}})" << true
        << QStringList {"0,00 ₼", "0,00 ₼", "0,00 ₼", "0,00 ₼"} << QStringList {"X||"};
    QTest::newRow("null data") << R"({"data":null})" << false << QStringList {} << QStringList {};
    QTest::newRow("absent data") << R"({})" << false << QStringList {} << QStringList {};
}

void CashTest::report()
{
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, rows);
    serveEmpty();
    fx.server.reply(QStringLiteral("GET"), summaryPath, 200, Json::parse(answer));
    CashState s;
    waitLoaded(s);
    QCOMPARE(s.hasReport(), shown);
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
    // A missing report has no totals to compare; that it raised no message has already been
    // checked above.
    if (!shown)
        return;
    const CashReport r = s.report();
    QCOMPARE((QStringList {r.opening, r.totalIn, r.totalOut, r.closing}), totals);
    QStringList got;
    for (const CashReportRow &m : s.reportRows())
        got << m.label + QLatin1Char('|') + m.inText + QLatin1Char('|') + m.outText;
    QCOMPARE(got, rows);
}

void CashTest::movements_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("incoming");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("amount");
    QTest::newRow("in with a reference")
        << R"({"direction":"in","source":"payment","source_label":"Müqavilə ödənişi","reference":"L-2024-0042",
              "user":"Tural","occurred_at":"2024-03-05T14:07:00","amount":186.25})"
        << true << "Müqavilə ödənişi · L-2024-0042"
        << "Tural · 05.03 14:07"
        << "+186,25 ₼";
    // A numeric reference is written as plain digits, and a date without a time reads as midnight,
    // hence "05.03 00:00".
    QTest::newRow("out, numeric reference") << R"({"direction":"out","source_label":"Sair xərc","reference":42,
              "user":"Aysel","occurred_at":"2024-03-05","amount":1250})"
                                            << false << "Sair xərc · 42"
                                            << "Aysel · 05.03 00:00"
                                            << "−1 250,00 ₼";
    // An empty reference drops the separator from the title. The subtitle keeps its separator even
    // without a user, so it starts with a blank, and the unreadable time becomes a dash.
    QTest::newRow("empty reference, no user, bad time")
        << R"({"direction":"in","source_label":"Sair gəlir","reference":"","occurred_at":"x","amount":5})" << true
        << "Sair gəlir"
        << " · —"
        << "+5,00 ₼";
    // Only the exact word "in" is incoming: the capitals make this one go out. An absent amount
    // reads as 0,00 and still gets the sign of its direction.
    QTest::newRow("another direction counts as out, null reference, absent amount")
        << R"({"direction":"IN","source_label":"Korreksiya","reference":null})" << false << "Korreksiya"
        << " · —"
        << "−0,00 ₼";
}

void CashTest::movements()
{
    QFETCH(QString, record);
    QFETCH(bool, incoming);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, amount);
    serveEmpty();
    // The record is wrapped into the list the server would send, so each row of the table has to
    // describe only one movement.
    fx.server.reply(
        QStringLiteral("GET"), movementsPath, 200, json::object {{"data", json::array {Json::parse(record)}}});
    CashState s;
    waitLoaded(s);
    QCOMPARE(s.movements().size(), 1);
    const CashMovementRow m = s.movements().first();
    QCOMPARE(m.incoming, incoming);
    QCOMPARE(m.title, title);
    QCOMPARE(m.subtitle, subtitle);
    QCOMPARE(m.amountText, amount);
}

void CashTest::closedShifts()
{
    // Open and other statuses in between; 12 closed ones, of which the first 8 show.
    json::array shifts;
    // The list starts with an open shift, which has to be filtered out before the first 8 are
    // counted. If the cut came first, this entry would use up one of the places.
    shifts.push_back(json::object {{"user", "Açıq"}, {"status", "open"}});
    // The four kinds of difference that are sent: zero, null, a surplus and a shortage. From the
    // fifth closed shift on the key is absent, which has to read the same as zero and null.
    const json::value differences[] = {json::value(0), json::value(nullptr), json::value(12.5), json::value(-7.25)};
    for (int i = 0; i < 12; ++i) {
        json::object s {{"user", QStringLiteral("N%1").arg(i).toStdString()}, {"status", "closed"},
            {"opened_at", "2024-03-05T09:00:00"}, {"closed_at", "2024-03-05T18:30:00"}, {"actual_closing", 1000 + i}};
        if (i < 4)
            s["difference"] = differences[i];
        shifts.push_back(s);
        // Another status in the middle of the closed ones: the capital letter is enough to leave
        // it out, as the comparison is exact.
        if (i == 2)
            shifts.push_back(json::object {{"user", "Başqa"}, {"status", "Closed"}});
    }
    // The open shift sits at index 0 and N0 at index 1, so index 2 is the second closed shift, N1.
    // It appears as "—" in the second place of the expected users.
    shifts[2].as_object().erase("user"); // N0 without a user
    serveEmpty();
    fx.server.reply(QStringLiteral("GET"), shiftsPath, 200, json::object {{"current", nullptr}, {"data", shifts}});
    CashState s;
    waitLoaded(s);
    QCOMPARE(s.hasShift(), false); // "open" in the list is not the current shift
    const QList<CashClosedShift> rows = s.closedShifts();
    QCOMPARE(rows.size(), 8);
    QStringList users;
    for (const CashClosedShift &r : rows)
        users << r.user;
    QCOMPARE(users, (QStringList {"N0", "—", "N2", "N3", "N4", "N5", "N6", "N7"}));
    QCOMPARE(rows[0].period, QStringLiteral("05.03 09:00 → 05.03 18:30"));
    QCOMPARE(rows[0].countText, QStringLiteral("Sayım: 1 000,00 ₼"));
    QCOMPARE(rows[0].differenceText, QStringLiteral("Fərq yoxdur")); // 0
    QCOMPARE(rows[1].differenceText, QStringLiteral("Fərq yoxdur")); // null
    QCOMPARE(rows[2].differenceText, QStringLiteral("Fərq: +12,50 ₼"));
    QCOMPARE(rows[3].differenceText, QStringLiteral("Fərq: −7,25 ₼"));
    QCOMPARE(rows[4].differenceText, QStringLiteral("Fərq yoxdur")); // absent
    // balanced goes with the text "Fərq yoxdur": zero, null and absent count as balanced, while a
    // difference in either direction does not.
    QVERIFY(rows[0].balanced && rows[1].balanced && rows[4].balanced);
    QVERIFY(!rows[2].balanced && !rows[3].balanced);

    // 60 movements: the first 50 in the server's order.
    json::array moves;
    // Each movement is named by its number, so the first and last titles show that the cut keeps 0
    // to 49 and neither reorders nor skips any.
    for (int i = 0; i < 60; ++i)
        moves.push_back(
            json::object {{"direction", "in"}, {"source_label", QString::number(i).toStdString()}, {"amount", i}});
    fx.server.reply(QStringLiteral("GET"), movementsPath, 200, json::object {{"data", moves}});
    s.reload();
    waitLoaded(s);
    QCOMPARE(s.movements().size(), 50);
    QCOMPARE(s.movements().first().title, QStringLiteral("0"));
    QCOMPARE(s.movements().last().title, QStringLiteral("49"));
}

void CashTest::failedStepKeepsWhatWasRead_data()
{
    QTest::addColumn<QString>("failing"); // the read that fails on the second load
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("readsAfter"); // requests of the second load
    // The count is the place of the failing read: 1 for the shifts, 2 for the summary, 3 for the
    // movements. A load that went on after a failure would send more.
    QTest::newRow("shifts, server error") << shiftsPath << 500 << R"({"message":"Daxili xəta"})"
                                          << "Exception: Daxili xəta" << 1;
    // When the answer lists errors by field, the first of them is shown in preference to the
    // general message, so "x" does not appear.
    QTest::newRow("summary, server error")
        << summaryPath << 422 << R"({"message":"x","errors":{"from":["Tarix səhvdir"]}})"
        << "Exception: Tarix səhvdir" << 2;
    QTest::newRow("movements, amount as text") << movementsPath << 200 << R"({"data":[{"amount":"12"}]})"
                                               << "Exception: Kassa məlumatları oxunmadı: amount" << 3;
    // 55 good movements and then a bad one: only 50 are shown, but the 56th still fails the read.
    // The figures are therefore checked over the whole list, before it is cut.
    QString beyondShown = QStringLiteral(R"({"data":[)");
    for (int i = 0; i < 55; ++i)
        beyondShown += QStringLiteral(R"({"direction":"in","amount":1},)");
    beyondShown += QStringLiteral(R"({"amount":"7"}]})");
    QTest::newRow("movements, an amount as text beyond the shown ones")
        << movementsPath << 200 << beyondShown << "Exception: Kassa məlumatları oxunmadı: amount" << 3;
    // The shape of the whole list is checked before any figure in it. The first movement has a bad
    // amount, yet the message names no key because the 3 after it is not a record.
    QTest::newRow("movements, a later one no map") << movementsPath << 200 << R"({"data":[{"amount":"12"},3]})"
                                                   << "Exception: Kassa məlumatları oxunmadı" << 3;
    QTest::newRow("movements, data not a list") << movementsPath << 200 << R"({"data":{"amount":1}})"
                                                << "Exception: Kassa məlumatları oxunmadı" << 3;
    // The order of checking is the program's own, not that of the answer: the open shift's figures
    // come before those of the listed shifts, although "data" stands first in the text.
    QTest::newRow("shifts, the open shift's figure before a listed one's")
        << shiftsPath << 200 << R"({"data":[{"difference":"x"}],"current":{"opening_balance":"1"}})"
        << "Exception: Kassa məlumatları oxunmadı: opening_balance" << 1;
    QTest::newRow("shifts, a listed figure as text, then one that is no map")
        << shiftsPath << 200 << R"({"current":null,"data":[{"difference":"x"},5]})"
        << "Exception: Kassa məlumatları oxunmadı" << 1;
    QTest::newRow("shifts, data not a list") << shiftsPath << 200 << R"({"current":null,"data":{"a":1}})"
                                             << "Exception: Kassa məlumatları oxunmadı" << 1;
    QTest::newRow("summary, a figure as text") << summaryPath << 200 << R"({"data":{"closing":"5"}})"
                                               << "Exception: Kassa məlumatları oxunmadı: closing" << 2;
    QTest::newRow("summary, a row figure as text")
        << summaryPath << 200 << R"({"data":{"rows":[{"label":"a","in":"5"}]}})"
        << "Exception: Kassa məlumatları oxunmadı: in" << 2;
}

void CashTest::failedStepKeepsWhatWasRead()
{
    QFETCH(QString, failing);
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, toast);
    QFETCH(int, readsAfter);
    serve(shiftsPath, openShift);
    serve(summaryPath, R"({"data":{"opening":1,"closing":2}})");
    serve(movementsPath, R"({"data":[{"direction":"in","source_label":"A","amount":3}]})");
    CashState s;
    waitLoaded(s);
    QVERIFY(s.hasShift() && s.hasReport());
    QCOMPARE(s.movements().size(), 1);

    // The second load: the earlier reads answer anew, the failing one fails.
    serve(shiftsPath, R"({"current":null,"data":[]})");
    serve(summaryPath, R"({"data":{"opening":10,"closing":20}})");
    // Set after the two good answers, because it has to replace one of them when the failing read
    // is the shifts or the summary.
    fx.server.reply(QStringLiteral("GET"), failing, status, Json::parse(answer));
    // From here on the request count covers only the second load.
    fx.server.clearRequests();
    s.reload();
    QCOMPARE(s.phase(), CashState::Loading);
    waitLoaded(s);
    QCOMPARE(s.phase(), CashState::Shown); // the page shows what the state holds
    QCOMPARE(Toasts::last(), toast);
    QVERIFY(Toasts::lastIsError());
    QCOMPARE(int(fx.server.requests().size()), readsAfter); // the later steps are skipped
    // Parts read before the failure are replaced; the failing one and later ones stay.
    QCOMPARE(s.hasShift(), failing == shiftsPath);
    // The opening figure goes from 1 to 10 only if the summary was read, which happens when the
    // movements fail. The movements are the last step and fail or are skipped in every row, so the
    // old one always stays.
    QCOMPARE(s.report().opening,
        failing == movementsPath ? QStringLiteral("10,00 ₼") : QStringLiteral("1,00 ₼"));
    QCOMPARE(s.movements().size(), 1);
}

void CashTest::dayTurnReadsTheRangeAgain_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<qint64>("wait");
    // From 9:30 there are 14 h 30 min left, 52 200 s, and one more second lands just inside the
    // new day: 52 201 000 ms.
    QTest::newRow("morning") << QTime(9, 30) << qint64((14 * 60 + 30) * 60 + 1) * 1000;
    QTest::newRow("a second before midnight") << QTime(23, 59, 59) << qint64(2000);
    // Half a second into the day leaves 86 399 500 ms to midnight; with the extra second that is
    // 86 400 500. The wait aims at the next midnight, not at the one just passed.
    QTest::newRow("just into the day's first second") << QTime(0, 0, 0, 500) << qint64(24 * 3600 * 1000 + 500);
}

// A desk left open past midnight reads its range's last day again a second
// into the new day, so the picker offers the new tomorrow.
void CashTest::dayTurnReadsTheRangeAgain()
{
    QFETCH(QTime, now);
    QFETCH(qint64, wait);
    // The moment is passed in, so no clock is involved, and UTC keeps a change to summer time from
    // altering the length of the day.
    QCOMPARE(CashState::msToNextDay(QDateTime(QDate(2026, 12, 17), now, Qt::UTC)), wait);
}

void CashTest::rangeQueryAndPicker()
{
    serveEmpty();
    CashState s;
    waitLoaded(s);
    QCOMPARE(s.rangeText(), today() + QStringLiteral(" → ") + today());
    QCOMPARE(s.rangeFirstDay(), QStringLiteral("2024-01-01"));
    // The picker allows tomorrow as its last day, worked out from the present moment and not from
    // the range chosen.
    QCOMPARE(s.rangeLastDay(), QDateTime::currentDateTime().addSecs(86400).date().toString(Qt::ISODate));

    QSignalSpy changed(&s, &CashState::rangeChanged);
    fx.server.clearRequests();
    // A new range runs a full load, the shifts included, although only the summary and the
    // movements carry the days. That is why reads() stands at 1 at the end of the test.
    s.setRange(QStringLiteral("2024-02-01"), QStringLiteral("2024-03-05"));
    waitLoaded(s);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(s.rangeText(), QStringLiteral("2024-02-01 → 2024-03-05"));
    for (const QString &path : {summaryPath, movementsPath}) {
        const auto sent = fx.server.requests(QStringLiteral("GET"), path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].queryValue(QStringLiteral("from")), QStringLiteral("2024-02-01"));
        QCOMPARE(sent[0].queryValue(QStringLiteral("to")), QStringLiteral("2024-03-05"));
    }
    // A range that does not read or runs backwards changes nothing.
    s.setRange(QStringLiteral("2024-03-05"), QStringLiteral("2024-02-01"));
    s.setRange(QStringLiteral("x"), QStringLiteral("2024-02-01"));
    Waits::drained(); // a change of range would be said and loaded at once
    QCOMPARE(changed.count(), 1);
    QCOMPARE(reads(), 1);
}

void CashTest::sentBodies_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("toast");
    // Zero is a valid opening balance, unlike in a movement. The values are kept as doubles
    // because the type of each decides how it is compared with the body.
    QTest::newRow("open, prefilled 0") << "open" << QStringList {"0"} << openPath << QStringList {"opening_balance"}
                                       << QVariantList {0.0} << "Növbə açıldı";
    QTest::newRow("open, decimal comma and blanks")
        << "open" << QStringList {" 1250,75 "} << openPath << QStringList {"opening_balance"} << QVariantList {1250.75}
        << "Növbə açıldı";
    // A blank before exactly three digits is a group, so amounts copied from the program's own
    // texts are accepted: "50 072,30" is sent as 50072.3.
    QTest::newRow("close, digit groups as the program writes them")
        << "close" << QStringList {"50 072,30", ""} << closePath << QStringList {"actual_closing", "notes"}
        << QVariantList {50072.3, QString()} << "Növbə bağlandı";
    // Here the blank stands before two digits, so it could be a slip for several amounts. An empty
    // list of keys marks the row as one that must send nothing.
    QTest::newRow("close, a blank that splits no group is refused")
        << "close" << QStringList {"1 25,50", ""} << closePath << QStringList {} << QVariantList {} << "";
    QTest::newRow("close, point, trimmed note")
        << "close" << QStringList {"1250.5", "  çatmadı 5 qəpik  "} << closePath
        << QStringList {"actual_closing", "notes"} << QVariantList {1250.5, QStringLiteral("çatmadı 5 qəpik")}
        << "Növbə bağlandı";
    QTest::newRow("close, an explicit 0 is a count")
        << "close" << QStringList {"0", ""} << closePath << QStringList {"actual_closing", "notes"}
        << QVariantList {0.0, QString()} << "Növbə bağlandı";
    QTest::newRow("movement in") << "movement" << QStringList {"in", "other_income", "35", " kirayə "}
                                 << QStringLiteral("/api/v1/cash/movements")
                                 << QStringList {"direction", "source", "amount", "notes", "occurred_at"}
                                 << QVariantList {QStringLiteral("in"), QStringLiteral("other_income"), 35.0,
                                        QStringLiteral("kirayə"), SentMoment::placeholder()}
                                 << "Qeyd edildi";
    // The note is sent even when it is empty, so the set of keys is the same for each movement.
    // The time of the movement is checked separately and replaced with a placeholder.
    QTest::newRow("movement out, adjustment")
        << "movement" << QStringList {"out", "adjustment", "0,5", ""} << QStringLiteral("/api/v1/cash/movements")
        << QStringList {"direction", "source", "amount", "notes", "occurred_at"}
        << QVariantList {QStringLiteral("out"), QStringLiteral("adjustment"), 0.5, QString(), SentMoment::placeholder()}
        << "Qeyd edildi";
}

void CashTest::sentBodies()
{
    QFETCH(QString, action);
    QFETCH(QStringList, args);
    QFETCH(QString, path);
    QFETCH(QStringList, keys);
    QFETCH(QVariantList, values);
    QFETCH(QString, toast);
    serve(shiftsPath, openShift);
    serve(summaryPath, R"({"data":null})");
    serve(movementsPath, R"({"data":[]})");
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {{"message", "ok"}});
    CashState s;
    waitLoaded(s);
    // Taken before the press, because the time inside a movement's body is checked against it.
    const QDateTime pressed = QDateTime::currentDateTime();
    if (action == QLatin1String("open"))
        s.openShift(args[0]);
    else if (action == QLatin1String("close"))
        s.closeShift(args[0], args[1]);
    else
        s.recordMovement(args[0], args[1], args[2], args[3]);
    if (keys.isEmpty()) { // refused: a typo in the count is no count
        QVERIFY(Waits::quiet(fx.server));
        QVERIFY(fx.server.requests(QStringLiteral("POST"), path).isEmpty());
        QCOMPARE(Toasts::last(), QStringLiteral("Məbləği düzgün daxil edin"));
        return;
    }
    // One request is waited for and its body examined before the reload, which comes only after
    // the answer.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 1);
    // A movement is dated by the press: one kept offline keeps its moment.
    const json::value body
        = SentMoment::checked(fx.server.requests(QStringLiteral("POST"), path).first().json(), pressed);
    QCOMPARE(keysOf(body), keys);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const json::value *v = Json::get(body, keys[i].toStdString());
        // A figure that is no number in the body becomes −1, which matches none of the expected
        // values, so the row fails with a readable difference.
        if (values[i].typeId() == QMetaType::Double)
            QCOMPARE(Json::asNumber(*v).value_or(-1), values[i].toDouble());
        else
            QCOMPARE(Json::str(v->as_string()), values[i].toString());
    }
    // The green message, then the page loads again.
    QTRY_COMPARE(reads(), 2);
    QCOMPARE(Toasts::last(), toast);
    QVERIFY(!Toasts::lastIsError());
    waitLoaded(s);
}

void CashTest::refusedAmounts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("amount");
    // The three actions share one way of reading amounts, so each is tried with the same ten
    // texts. They cover nothing typed, misplaced blanks, foreign signs, the words number parsing
    // may accept, a figure far too large and a negative one.
    for (const char *action : {"open", "close", "movement"})
        for (const char *amount : {"", "   ", "abc", "1 25,00", "12 50", "12,5 $", "inf", "nan", "1e300", "-5"})
            QTest::addRow("%s %s", action, amount) << action << amount;
    // A movement needs more than nothing.
    QTest::newRow("movement 0") << "movement"
                                << "0";
    QTest::newRow("movement 0,00") << "movement"
                                   << "0,00";
}

void CashTest::refusedAmounts()
{
    QFETCH(QString, action);
    QFETCH(QString, amount);
    serveEmpty();
    CashState s;
    waitLoaded(s);
    if (action == QLatin1String("open"))
        s.openShift(amount);
    else if (action == QLatin1String("close"))
        s.closeShift(amount, QStringLiteral("qeyd"));
    else
        s.recordMovement(QStringLiteral("in"), QStringLiteral("other_income"), amount, QString());
    // The refusal comes within the call itself, so the toast is checked without waiting, and
    // busy() must not have been raised.
    QCOMPARE(Toasts::last(), QStringLiteral("Məbləği düzgün daxil edin"));
    QVERIFY(Toasts::lastIsError());
    QVERIFY(!s.busy());
    QVERIFY(Waits::quiet(fx.server));
    // All three targets are added up, so a request to the wrong path would be noticed as well.
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), openPath).size()
            + fx.server.requests(QStringLiteral("POST"), closePath).size()
            + fx.server.requests(QStringLiteral("POST"), movementsPath).size(),
        0);
    QCOMPARE(reads(), 1);
}

void CashTest::failedSendKeepsThePage()
{
    serve(shiftsPath, openShift);
    serve(summaryPath, R"({"data":null})");
    serve(movementsPath, R"({"data":[]})");
    // The server's refusal of a close, as when the shift was already closed elsewhere. Its message
    // is shown with the same prefix as a failed read.
    fx.server.reply(QStringLiteral("POST"), closePath, 422, json::object {{"message", "Açıq növbə yoxdur."}});
    CashState s;
    waitLoaded(s);
    s.closeShift(QStringLiteral("100"), QString());
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Exception: Açıq növbə yoxdur."));
    QVERIFY(Toasts::lastIsError());
    QVERIFY(!s.busy());
    QVERIFY(Waits::quiet(fx.server));
    // Only a change that was taken loads the page again. After a refusal the shift and the totals
    // stay as they were.
    QCOMPARE(reads(), 1); // not loaded again
    QVERIFY(s.hasShift());
}

void CashTest::offlineSendSaysSo()
{
    serveEmpty();
    CashState s;
    waitLoaded(s);
    // Stopped only after the first load, so that there is something in the cache for the reload
    // that follows the send.
    fx.server.stop();
    s.recordMovement(QStringLiteral("out"), QStringLiteral("other_expense"), QStringLiteral("20"), QString());
    QTRY_VERIFY(!ToastQueue::instance()->posted().isEmpty());
    // Kept for later: the marker's own words, not those of a recorded movement.
    QCOMPARE(Toasts::last(), QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    QVERIFY(!Toasts::lastIsError());
    // The queue holds the movement once. As it counts as accepted, the message is not an error and
    // the page loads again just as after an answered send.
    QCOMPARE(ApiFixture::queueLines(), QStringList {"POST /cash/movements"});
    waitLoaded(s); // loads again, from the cache
    QCOMPARE(s.phase(), CashState::Shown);
}

void CashTest::onePressOneRequest()
{
    serveEmpty();
    // The delay keeps the first send open while the next two calls are made; with an immediate
    // answer the test could not tell whether they were held back.
    fx.server.reply(QStringLiteral("POST"), openPath, Reply::json(200, json::object {}).after(300));
    CashState s;
    waitLoaded(s);
    QSignalSpy busy(&s, &CashState::busyChanged);
    s.openShift(QStringLiteral("100"));
    QVERIFY(s.busy());
    // busy() covers all changes of the desk: a repeat of the same one and a different one are both
    // dropped, not queued for later.
    s.openShift(QStringLiteral("100"));
    s.recordMovement(QStringLiteral("in"), QStringLiteral("other_income"), QStringLiteral("5"), QString());
    QTRY_VERIFY(!s.busy());
    // One change up and one down. A dropped call that touched the flag would add to this count.
    QCOMPARE(busy.count(), 2);
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), openPath).size(), 1);
    QVERIFY(fx.server.requests(QStringLiteral("POST"), movementsPath).isEmpty());
    QTRY_COMPARE(reads(), 2);
}

void CashTest::goneStateShowsNothing()
{
    serveEmpty();
    fx.server.reply(QStringLiteral("POST"), openPath, Reply::json(200, json::object {}).after(150));
    // On the heap, so that it can be destroyed while its request is still under way.
    auto *s = new CashState;
    waitLoaded(*s);
    // Marks where the server stood before the press, so the wait below covers the answer to this
    // request.
    const Waits::Mark opened = Waits::mark(fx.server);
    s->openShift(QStringLiteral("100"));
    delete s;
    // Destroying the state does not take back the request: the server still gets it. Only what
    // would follow the answer, the toast and the reload, must not happen.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), openPath).size(), 1);
    QVERIFY(Waits::everyAnswerRead(fx.server, opened));
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
    QCOMPARE(reads(), 1);

    // A load that ends after its state went away is left alone.
    fx.server.reply(QStringLiteral("GET"), shiftsPath, Reply::json(200, Json::parse(openShift)).after(100));
    const Waits::Mark loading = Waits::mark(fx.server);
    // The constructor starts a load and the destructor runs before any answer can arrive, so the
    // shifts come back with nobody left to show them.
    delete new CashState;
    QVERIFY(Waits::everyAnswerRead(fx.server, loading));
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
}

void CashTest::movementDirectionAndSource()
{
    CashMovementForm f;
    // Reads the choices afresh on each call, as they depend on the direction; each is written
    // value=text so that both halves are compared.
    const auto values = [&f] {
        QStringList out;
        for (const Choice &c : f.sources())
            out << c.value.toString() + QLatin1Char('=') + c.text;
        return out;
    };
    QCOMPARE(f.direction(), QStringLiteral("in"));
    QCOMPARE(f.source(), QStringLiteral("other_income"));
    QCOMPARE(values(), (QStringList {"other_income=Sair gəlir", "adjustment=Korreksiya"}));
    QCOMPARE(f.directions().size(), 2);
    f.chooseSource(1);
    QCOMPARE(f.source(), QStringLiteral("adjustment"));
    QCOMPARE(f.sourceIndex(), 1);
    f.setDirection(QStringLiteral("out")); // the direction's own first source, even from "adjustment"
    QCOMPARE(f.source(), QStringLiteral("other_expense"));
    QCOMPARE(f.sourceIndex(), 0);
    QCOMPARE(values(), (QStringList {"other_expense=Sair xərc", "adjustment=Korreksiya"}));
    f.chooseSource(1);
    f.setDirection(QStringLiteral("out")); // the same segment again changes nothing
    QCOMPARE(f.source(), QStringLiteral("adjustment"));
    // An unknown direction and an index past the end are ignored and leave the form as it was,
    // here "out" with "adjustment".
    f.setDirection(QStringLiteral("sideways"));
    f.chooseSource(7);
    QCOMPARE(f.direction(), QStringLiteral("out"));
    QCOMPARE(f.source(), QStringLiteral("adjustment"));
    f.setDirection(QStringLiteral("in"));
    QCOMPARE(f.source(), QStringLiteral("other_income"));
    f.setDirection(QStringLiteral("out"));
    // The form is at "out" before the reset, so the return to "in" and its first source is the
    // work of reset() alone.
    f.reset();
    QCOMPARE(f.direction(), QStringLiteral("in"));
    QCOMPARE(f.source(), QStringLiteral("other_income"));
}

namespace {

QString textOf(const QmlHarness &h, const char *name) { return Ui::text(item(h, name)); }

// Items of a Repeater's delegates in order, by objectName.
QList<QQuickItem *> all(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    if (!root)
        return out;
    // isVisible() also takes the parents into account, so a delegate inside a hidden card is not
    // listed. An item comes before its children, and siblings come in the order of childItems().
    if (root->objectName() == name && root->isVisible())
        out << root;
    for (QQuickItem *child : root->childItems())
        out << all(child, name);
    return out;
}

} // namespace

void CashTest::screenMainPath()
{
    serveEmpty();
    serve(shiftsPath, R"({"current":null,"data":[{"user":"Aysel","status":"closed","opened_at":"2024-03-04T09:00:00",
        "closed_at":"2024-03-04T18:30:00","actual_closing":900,"difference":-5}]})");
    serve(summaryPath, R"({"data":{"opening":1000,"total_in":200,"total_out":50,"closing":1150,
        "rows":[{"label":"Sair gəlir","in":200,"out":0},{"label":"Sair xərc","out":50}]}})");
    serve(movementsPath, R"({"data":[{"direction":"in","source_label":"Sair gəlir","user":"Tural",
        "occurred_at":"2024-03-05T10:00:00","amount":200}]})");
    fx.server.reply(QStringLiteral("POST"), openPath, 200, json::object {});
    fx.server.reply(QStringLiteral("POST"), closePath, 200, json::object {});
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/cash/movements"), 200, json::object {});
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("CashScreen { anchors.fill: parent }"), 1100, 900));
    // The state belongs to the screen and is no visual item, so it is looked up through the
    // harness as an object. It is used here to wait on phases, while the checks read what is
    // drawn.
    auto *s = qobject_cast<CashState *>(h.find(QStringLiteral("cashState")));
    QVERIFY(s);
    QTRY_COMPARE(s->phase(), CashState::Shown);
    QTRY_VERIFY(item(h, "cashPage")->isVisible());
    QVERIFY(!item(h, "loadingIndicator")->isVisible());

    // No shift: the line and the button; the report, movement and closed shift.
    QVERIFY(item(h, "noShiftText")->isVisible());
    QVERIFY(!item(h, "shiftOpenBadge")->isVisible());
    QTRY_COMPARE(textOf(h, "rangeText"), today() + QStringLiteral(" → ") + today());
    QTRY_COMPARE(textOf(h, "reportInValue"), QStringLiteral("200,00 ₼"));
    QTRY_COMPARE(textOf(h, "reportClosingValue"), QStringLiteral("1 150,00 ₼"));
    QCOMPARE(all(h.window()->contentItem(), QStringLiteral("reportRow")).size(), 2);
    QTRY_COMPARE(textOf(h, "reportRowIn"), QStringLiteral("+200,00 ₼"));
    QTRY_COMPARE(textOf(h, "movementTitle"), QStringLiteral("Sair gəlir"));
    QTRY_COMPARE(textOf(h, "movementAmount"), QStringLiteral("+200,00 ₼"));
    QVERIFY(item(h, "closedShiftsCard")->isVisible());
    QTRY_COMPARE(textOf(h, "closedShiftDifference"), QStringLiteral("Fərq: −5,00 ₼"));
    // Wide: the shift and report cards side by side.
    QCOMPARE(item(h, "shiftCard")->y(), item(h, "reportCard")->y());

    // Open a shift: the dialog starts at 0.
    Ui::click(item(h, "openShiftButton"));
    QObject *openDialog = h.find(QStringLiteral("openDialog"));
    QTRY_VERIFY(openDialog->property("opened").toBool());
    QTRY_COMPARE(textOf(h, "openAmountField"), QStringLiteral("0"));
    QQuickItem *amount = item(h, "openAmountField");
    // The field starts with "0", and typing would otherwise be added to it.
    QMetaObject::invokeMethod(amount, "clear");
    Ui::type(amount, QStringLiteral("300,5"));
    // Changed before the button is pressed, because the reload that follows the send must already
    // find the open shift. The screen shows the shift from this answer, not from what was typed.
    serve(shiftsPath, R"({"current":{"user":"Tural","opening_balance":300.5,"system_total":300.5,
        "opened_at":"2024-03-05T09:04:00"},"data":[]})");
    Ui::click(item(h, "openDialogConfirm"));
    QTRY_VERIFY(!openDialog->property("visible").toBool());
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), openPath).size(), 1);
    const json::value opened = fx.server.requests(QStringLiteral("POST"), openPath)[0].json();
    QCOMPARE(Json::asNumber(*Json::get(opened, "opening_balance")), 300.5);
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Növbə açıldı"));
    // The pointer is tested along with its visibility, as the page is rebuilt by the reload and an
    // item may be absent at the moment of a poll.
    QTRY_VERIFY(item(h, "shiftOpenBadge") && item(h, "shiftOpenBadge")->isVisible());
    QTRY_COMPARE(textOf(h, "shiftOperatorValue"), QStringLiteral("Tural"));
    QTRY_COMPARE(textOf(h, "shiftSystemValue"), QStringLiteral("300,50 ₼"));
    QTRY_COMPARE(textOf(h, "shiftOpenedValue"), QStringLiteral("05.03 09:04"));

    // A movement out: the direction's segment, the amount, the note.
    Ui::click(item(h, "movementButton"));
    QObject *movementDialog = h.find(QStringLiteral("movementDialog"));
    QTRY_VERIFY(movementDialog->property("opened").toBool());
    QCOMPARE(item(h, "movementSource")->property("displayText").toString(), QStringLiteral("Sair gəlir"));
    // Changing the direction in the dialog also has to change the source, as the body sent below
    // carries "other_expense" although no source was picked.
    Ui::click(item(h, "segment-out"));
    // The segment's own words, and the chosen direction's first source by its name.
    QCOMPARE(item(h, "segment-out")->property("text").toString(), QStringLiteral("Məxaric"));
    QTRY_COMPARE(item(h, "movementSource")->property("displayText").toString(), QStringLiteral("Sair xərc"));
    Ui::type(item(h, "movementAmountField"), QStringLiteral("12,5"));
    Ui::type(item(h, "movementNoteField"), QStringLiteral("su"));
    const QDateTime pressed = QDateTime::currentDateTime();
    Ui::click(item(h, "movementDialogConfirm"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/cash/movements")).size(), 1);
    // The whole body is compared as text, which pins keys, order and types at once. The writer
    // puts 12.5 as 1.25E1, and the checked time is replaced by "<made>".
    QCOMPARE(
        Json::write(SentMoment::checked(
            fx.server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/cash/movements"))[0].json(), pressed)),
        QStringLiteral(
            R"({"direction":"out","source":"other_expense","amount":1.25E1,"notes":"su","occurred_at":"<made>"})"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Qeyd edildi"));
    QTRY_COMPARE(s->phase(), CashState::Shown);
    QTRY_VERIFY(!movementDialog->property("visible").toBool());

    // The movement dialog opens afresh: "in" again, the fields empty.
    Ui::click(item(h, "movementButton"));
    QTRY_VERIFY(movementDialog->property("opened").toBool());
    // The previous movement was sent with "out" and had an amount and a note, so this shows that
    // opening the dialog resets the form.
    QCOMPARE(h.find(QStringLiteral("movementForm"))->property("direction").toString(), QStringLiteral("in"));
    QTRY_COMPARE(textOf(h, "movementAmountField"), QString());
    Ui::click(item(h, "movementDialogCancel"));
    QTRY_VERIFY(!movementDialog->property("visible").toBool());

    // Close with a count; the expected cash stands in the dialog.
    QTRY_VERIFY(item(h, "closeShiftButton")->isVisible());
    Ui::click(item(h, "closeShiftButton"));
    QObject *closeDialog = h.find(QStringLiteral("closeDialog"));
    QTRY_VERIFY(closeDialog->property("opened").toBool());
    QTRY_COMPARE(textOf(h, "closeExpectedText"), QStringLiteral("Sistem üzrə gözlənilən: 300,50 ₼"));
    // The count written as the program writes amounts.
    Ui::type(item(h, "closeCountField"), QStringLiteral("50 072,30"));
    Ui::type(item(h, "closeNoteField"), QStringLiteral(" 50 qəpik az "));
    serve(shiftsPath,
        R"({"current":null,"data":[{"user":"Tural","status":"closed","actual_closing":300,"difference":-0.5}]})");
    Ui::click(item(h, "closeDialogConfirm"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), closePath).size(), 1);
    // The group blank is gone from the figure, 50072.3 written as 5.00723E4, and the note has lost
    // its outer blanks.
    COMPARE_JSON(fx.server.requests(QStringLiteral("POST"), closePath)[0].json(),
        QStringLiteral(R"({"actual_closing":5.00723E4,"notes":"50 qəpik az"})"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Növbə bağlandı"));
    QTRY_VERIFY(!closeDialog->property("visible").toBool());
    QTRY_VERIFY(item(h, "noShiftText") && item(h, "noShiftText")->isVisible());
    QTRY_COMPARE(textOf(h, "closedShiftDifference"), QStringLiteral("Fərq: −0,50 ₼"));

    // A cancelled dialog sends nothing.
    Ui::click(item(h, "openShiftButton"));
    QTRY_VERIFY(openDialog->property("opened").toBool());
    Ui::click(item(h, "openDialogCancel"));
    QTRY_VERIFY(!openDialog->property("visible").toBool());
    QVERIFY(Waits::quiet(fx.server));
    // The single request is the one from the opening earlier in this test; the cancelled dialog
    // has added none.
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), openPath).size(), 1);

    // The range picker: the current range preselected, tomorrow the last day.
    Ui::click(item(h, "rangeButton"));
    QObject *picker = h.find(QStringLiteral("dateRangePicker"));
    QTRY_VERIFY(picker->property("opened").toBool());
    QCOMPARE(picker->property("firstDate").toString(), QStringLiteral("2024-01-01"));
    QCOMPARE(picker->property("lastDate").toString(), s->rangeLastDay());
    auto *dates = picker->property("dates").value<QObject *>();
    QCOMPARE(dates->property("rangeStart").toString(), today());
    // The first pick sets the start of the range and the second its end. Nothing is loaded until
    // the confirm button is pressed.
    QMetaObject::invokeMethod(dates, "pick", Q_ARG(QString, QStringLiteral("2024-02-01")));
    QMetaObject::invokeMethod(dates, "pick", Q_ARG(QString, QStringLiteral("2024-02-10")));
    // Cleared just before confirming, so the one movements request counted below is the one for
    // the new range.
    fx.server.clearRequests();
    Ui::click(item(h, "dateRangeConfirm"));
    QTRY_COMPARE(textOf(h, "rangeText"), QStringLiteral("2024-02-01 → 2024-02-10"));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), movementsPath).size(), 1);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), movementsPath)[0].queryValue(QStringLiteral("to")),
        QStringLiteral("2024-02-10"));
    VERIFY_NO_QML_WARNINGS(h);
}

void CashTest::reportTitleWhole_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("beside");
    // In both windows with a side panel 144 is taken from the width, 820 − 144 = 676 and 1280 −
    // 144 = 1136. The middle width is the tight one, where the range has to go under the title;
    // the narrow page has room for both again.
    QTest::newRow("820 window, beside the side panel") << 820 << 676 << false;
    QTest::newRow("1280 window") << 1280 << 1136 << true;
    QTest::newRow("narrow") << 600 << 600 << true;
}

// "Kassa hesabatı" shows whole, its range beside it or, where both do not
// fit, under it; no figure of the report is cut.
void CashTest::reportTitleWhole()
{
    QFETCH(int, window);
    QFETCH(int, width);
    QFETCH(bool, beside);
    serveEmpty();
    serve(summaryPath, R"({"data":{"opening":91047.88,"total_in":1599.95,"total_out":7995,"closing":84652.83,
        "rows":[{"label":"Kredit verilişi","out":7950},{"label":"Müqavilə ödənişi","in":1599.95}]}})");
    QmlHarness h;
    // The plain Item around the screen lets it have a width of its own, smaller than the window's,
    // as it has next to a side panel.
    QVERIFY(h.create(QStringLiteral("Item { CashScreen { width: %1; height: 800 } }").arg(width), window, 800));
    auto *s = qobject_cast<CashState *>(h.find(QStringLiteral("cashState")));
    QVERIFY(s);
    QTRY_COMPARE(s->phase(), CashState::Shown);
    QQuickItem *title = item(h, "reportTitle");
    QQuickItem *range = item(h, "rangeButton");
    QTRY_VERIFY(title && title->isVisible() && title->width() > 0);
    // Gives an empty text when all is well and otherwise the reason. Polled by QTRY_COMPARE, it
    // lets the layout settle and still names what was wrong if it never does.
    const auto whole = [&]() -> QString {
        if (title->property("truncated").toBool())
            return QStringLiteral("the title cut, %1 wide").arg(title->width());
        const QRectF t = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        const QRectF r = range->mapRectToScene(QRectF(0, 0, range->width(), range->height()));
        // Both boxes are taken in scene coordinates, as the two items may have different parents.
        // The range counts as beside the title when its top lies above the title's bottom edge.
        if ((r.top() < t.bottom()) != beside)
            return QStringLiteral("the range %1 the title").arg(beside ? "under" : "beside");
        return Drawn::cutFigures(item(h, "reportCard")).join(QStringLiteral(", "));
    };
    QTRY_COMPARE(whole(), QString());
    VERIFY_NO_QML_WARNINGS(h);
}

void CashTest::screenNarrowAndEmpty()
{
    serveEmpty();
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("CashScreen { anchors.fill: parent }"), 400, 800));
    auto *s = qobject_cast<CashState *>(h.find(QStringLiteral("cashState")));
    QTRY_COMPARE(s->phase(), CashState::Shown);
    QTRY_VERIFY(item(h, "cashPage")->isVisible());
    QVERIFY(item(h, "noReportText")->isVisible());
    QVERIFY(item(h, "noMovementsText")->isVisible());
    QVERIFY(!item(h, "closedShiftsCard")->isVisible());
    QVERIFY(item(h, "movementButton")->isVisible());
    // Narrow: the report under the shift card.
    QVERIFY(item(h, "reportCard")->y() > item(h, "shiftCard")->y());

    // While a load runs only the indicator shows.
    fx.server.reply(QStringLiteral("GET"), shiftsPath, Reply::json(200, json::object {}).after(300));
    s->reload();
    QVERIFY(item(h, "loadingIndicator")->isVisible());
    QVERIFY(!item(h, "cashPage")->isVisible());
    QVERIFY(!item(h, "movementButton")->isVisible());
    QTRY_VERIFY(item(h, "cashPage")->isVisible());

    // A refused count: the red message, nothing sent.
    Ui::click(item(h, "movementButton"));
    QObject *dialog = h.find(QStringLiteral("movementDialog"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    Ui::type(item(h, "movementAmountField"), QStringLiteral("1 25,00"));
    Ui::click(item(h, "movementDialogConfirm"));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Məbləği düzgün daxil edin"));
    QVERIFY(Waits::quiet(fx.server)); // a close would have begun: nothing was sent
    QVERIFY(dialog->property("opened").toBool());
    // The refused text stays in the field so that it can be corrected instead of typed again.
    QCOMPARE(textOf(h, "movementAmountField"), QStringLiteral("1 25,00"));
    QVERIFY(fx.server.requests(QStringLiteral("POST"), movementsPath).isEmpty());
    VERIFY_NO_QML_WARNINGS(h);
}

void CashTest::refusedChangeKeepsItsDialog_data()
{
    QTest::addColumn<QString>("opener");  // the button that opens the dialog
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");   // the amount field
    QTest::addColumn<QString>("path");
    QTest::addRow("count") << "closeShiftButton" << "closeDialog" << "closeCountField" << closePath;
    QTest::addRow("opening") << "openShiftButton" << "openDialog" << "openAmountField" << openPath;
    QTest::addRow("movement") << "movementButton" << "movementDialog" << "movementAmountField" << movementsPath;
}

// A change refused, here or by the server, leaves its dialog open with what
// was typed; the same dialog then sends it and closes.
void CashTest::refusedChangeKeepsItsDialog()
{
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, path);
    // The button that opens a shift shows only without one and the button that closes it only with
    // one, so the server's answer has to suit the row. The movement row uses the open shift.
    serve(shiftsPath, opener == QLatin1String("openShiftButton") ? R"({"current":null,"data":[]})" : openShift);
    serve(summaryPath, R"({"data":null})");
    serve(movementsPath, R"({"data":[]})");
    fx.server.reply(QStringLiteral("POST"), path, 422, json::object {{"message", "Sayım qəbul edilmədi."}});
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("CashScreen { anchors.fill: parent }"), 1100, 900));
    QTRY_VERIFY(item(h, "cashPage") && item(h, "cashPage")->isVisible());
    // Kept in a variable because constData() points into it; the pointer from a temporary would
    // not outlive its statement. confirmName below is held for the same reason.
    const QByteArray openerName = opener.toUtf8();
    QTRY_VERIFY(item(h, openerName.constData()) && item(h, openerName.constData())->isVisible());
    Ui::click(item(h, openerName.constData()));
    QObject *popup = h.find(dialog);
    QTRY_VERIFY(popup->property("opened").toBool());
    QQuickItem *amount = item(h, field.toUtf8().constData());
    QMetaObject::invokeMethod(amount, "clear");
    // The blank stands before a single digit, so this is no digit group and the amount is refused
    // without a request.
    Ui::type(amount, QStringLiteral("12 5,50"));
    const QByteArray confirmName = (dialog + QStringLiteral("Confirm")).toUtf8();
    const char *confirm = confirmName.constData();

    // Refused before sending.
    Ui::click(item(h, confirm));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Məbləği düzgün daxil edin"));
    Waits::drained(); // a close would have begun by now
    QVERIFY(popup->property("opened").toBool());
    QCOMPARE(Ui::text(amount), QStringLiteral("12 5,50"));

    // Refused by the server.
    QMetaObject::invokeMethod(amount, "clear");
    Ui::type(amount, QStringLiteral("1250,5"));
    Ui::click(item(h, confirm));
    QTRY_COMPARE(Toasts::last(), QStringLiteral("Exception: Sayım qəbul edilmədi."));
    QVERIFY(Toasts::lastIsError());
    // The dialog can send again only once the first request is over, so this has to come before
    // the next press of the button.
    QTRY_VERIFY(!h.find(QStringLiteral("cashState"))->property("busy").toBool());
    Waits::drained(); // a close would have begun by now
    QVERIFY(popup->property("opened").toBool());
    QCOMPARE(Ui::text(amount), QStringLiteral("1250,5"));
    // One request for two presses: the first was refused before anything was sent.
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 1);

    // Taken: the dialog closes.
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {});
    Ui::click(item(h, confirm));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 2);
    QTRY_VERIFY(!popup->property("visible").toBool());
    const json::value taken = fx.server.requests(QStringLiteral("POST"), path)[1].json();
    // Each change names its amount differently, so the key is chosen by the path. The value must
    // be that of the corrected text, 1250,5.
    QCOMPARE(*Json::asNumber(*Json::get(
                 taken, path == openPath ? "opening_balance" : path == closePath ? "actual_closing" : "amount")),
        1250.5);
    VERIFY_NO_QML_WARNINGS(h);
}

void CashTest::enterSendsTheDialog_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");  // the amount field
    QTest::addColumn<QString>("focus");  // where Enter is pressed
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("path");
    const int ret = Qt::Key_Return;
    const int enter = Qt::Key_Enter;
    QTest::addRow("opening, Return") << "openShiftButton" << "openDialog" << "openAmountField" << "openAmountField" << ret
                                     << openPath;
    QTest::addRow("opening, keypad Enter") << "openShiftButton" << "openDialog" << "openAmountField"
                                           << "openAmountField" << enter << openPath;
    // Enter is pressed in the note here, not in the amount, so the key has to work from any field
    // the dialog's rows name and still send the amount.
    QTest::addRow("count, in the note") << "closeShiftButton" << "closeDialog" << "closeCountField" << "closeNoteField"
                                        << enter << closePath;
    QTest::addRow("movement, Return") << "movementButton" << "movementDialog" << "movementAmountField"
                                      << "movementAmountField" << ret << movementsPath;
}

// Enter (also the keypad's) in a dialog of the desk sends what was typed, once,
// and the dialog closes as after a press of its button.
void CashTest::enterSendsTheDialog()
{
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, path);
    serve(shiftsPath, opener == QLatin1String("openShiftButton") ? R"({"current":null,"data":[]})" : openShift);
    serve(summaryPath, R"({"data":null})");
    serve(movementsPath, R"({"data":[]})");
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {});
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("CashScreen { anchors.fill: parent }"), 1100, 900));
    const QByteArray openerName = opener.toUtf8();
    QTRY_VERIFY(item(h, openerName.constData()) && item(h, openerName.constData())->isVisible());
    Ui::click(item(h, openerName.constData()));
    QObject *popup = h.find(dialog);
    QTRY_VERIFY(popup->property("opened").toBool());
    QQuickItem *amount = item(h, field.toUtf8().constData());
    QMetaObject::invokeMethod(amount, "clear");
    Ui::type(amount, QStringLiteral("250"));
    // The focus is moved after the amount was typed, because typing itself puts it into the amount
    // field.
    item(h, focus.toUtf8().constData())->forceActiveFocus();
    // The keypad's Enter is a key of its own and comes with the keypad modifier, as from a real
    // keyboard.
    Ui::key(h.window(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 1);
    QTRY_VERIFY(!popup->property("visible").toBool());
    const json::value sent = fx.server.requests(QStringLiteral("POST"), path)[0].json();
    QCOMPARE(*Json::asNumber(*Json::get(
                 sent, path == openPath ? "opening_balance" : path == closePath ? "actual_closing" : "amount")),
        250.0);
    // The same key press could reach both the field and the dialog's button. Waiting until the
    // server is quiet shows that no second request follows.
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 1);
    VERIFY_NO_QML_WARNINGS(h);
}

void CashTest::focusStaysInThePageAfterTheShiftChanges_data()
{
    QTest::addColumn<bool>("opening"); // "Növbə aç", else "Növbəni bağla"
    QTest::newRow("Növbə aç") << true;
    QTest::newRow("Növbəni bağla") << false;
}

// "Növbə aç" and "Növbəni bağla" send, and the desk then shows the other
// button in place of the one that opened the dialog: the focus stays in the
// page, and Tab goes on through the page's controls.
void CashTest::focusStaysInThePageAfterTheShiftChanges()
{
    QFETCH(bool, opening);
    const char *before = opening ? R"({"current":null,"data":[]})" : openShift;
    const char *after = opening ? openShift : R"({"current":null,"data":[]})";
    // The first load gets the old state of the desk and each later one the new state, so the
    // buttons change places only through the reload after the send.
    fx.server.replyOnce(QStringLiteral("GET"), shiftsPath, Reply::json(200, Json::parse(before)));
    serve(shiftsPath, after);
    serve(summaryPath, R"({"data":null})");
    serve(movementsPath, R"({"data":[]})");
    const QString path = opening ? openPath : closePath;
    fx.server.reply(QStringLiteral("POST"), path, 200, json::object {});
    QmlHarness h;
    // The screen stands in a focus scope inside a real application window, as the focus has to be
    // followed across the page, the popup and the window. "slot" marks the limits of the page.
    auto *w = qobject_cast<QQuickWindow *>(
        h.create(QStringLiteral("AppWindow { FocusScope { objectName: \"slot\"; anchors.fill: parent; CashScreen { "
                                "anchors.fill: parent } } }"),
            1100, 900));
    QVERIFY(w);
    const char *openerName = opening ? "openShiftButton" : "closeShiftButton";
    const char *otherName = opening ? "closeShiftButton" : "openShiftButton";
    QQuickItem *opener = nullptr;
    // The item is looked up again on each poll, since it does not exist until the page has loaded;
    // the last one found is kept for the checks below.
    QTRY_VERIFY((opener = item(h, openerName)) && opener->isVisible());
    // The dialog is reached by keyboard alone. On closing, a popup gives the focus back to where
    // it was, and that is the very button that is about to vanish.
    opener->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Return);
    QObject *popup = h.find(opening ? QStringLiteral("openDialog") : QStringLiteral("closeDialog"));
    QTRY_VERIFY(popup->property("opened").toBool());
    QQuickItem *amount = item(h, opening ? "openAmountField" : "closeCountField");
    QMetaObject::invokeMethod(amount, "clear");
    Ui::type(amount, QStringLiteral("250"));
    Ui::key(w, Qt::Key_Return);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("POST"), path).size(), 1);
    QTRY_VERIFY(!popup->property("visible").toBool());
    QTRY_VERIFY(item(h, otherName) && item(h, otherName)->isVisible());
    // Checked before the focus is looked at: as long as the opener is still visible, the focus
    // could rest on it and prove nothing.
    QTRY_VERIFY(!opener->isVisible());
    QQuickItem *slot = item(h, "slot");
    // The scope itself may hold the focus at this point. After the Tab below it has to be on a
    // control inside it, one that is a tab stop.
    QTRY_VERIFY(w->activeFocusItem() && w->activeFocusItem()->isVisible()
        && (w->activeFocusItem() == slot || slot->isAncestorOf(w->activeFocusItem())));
    Ui::key(w, Qt::Key_Tab);
    QVERIFY(slot->isAncestorOf(w->activeFocusItem()));
    QVERIFY(w->activeFocusItem()->isVisible() && w->activeFocusItem()->activeFocusOnTab());
    VERIFY_NO_QML_WARNINGS(h);
}

void CashTest::followsWhatTheServerTook_data()
{
    QTest::addColumn<QString>("after");
    QTest::newRow("a deposit receipt taken") << "receipt";
    QTest::newRow("the server back after an outage") << "outage";
}

// The desk reads its drawer again once the server took a change made
// elsewhere (a deposit receipt moves the drawer), and, shown from the cache
// while the server was away, once the server answers again (here to the sync
// button's check); what it showed stays until the answer replaces it.
void CashTest::followsWhatTheServerTook()
{
    QFETCH(QString, after);
    serveEmpty();
    serve(summaryPath, R"({"data":{"opening":30000,"total_in":3856.11,"total_out":0,"closing":34569.42,"rows":[]}})");
    CashState s;
    waitLoaded(s);
    QCOMPARE(s.report().closing, QStringLiteral("34 569,42 ₼"));
    if (after == QLatin1String("outage")) {
        // Shown from the cache while the server cannot be reached.
        fx.server.stop();
        // With the server stopped this load is answered from the cache, and the same closing
        // figure remains.
        s.reload();
        waitLoaded(s);
        QVERIFY(!Offline::online());
        QCOMPARE(s.report().closing, QStringLiteral("34 569,42 ₼"));
        fx.server.restart();
    }
    // Taken after any outage, so only the reload set off by the event under test is counted.
    const int before = reads();
    serve(summaryPath, R"({"data":{"opening":30000,"total_in":3845,"total_out":0,"closing":34580.53,"rows":[]}})");
    // Spied on from here: a quiet reload must not pass through Loading, or the page would give way
    // to the indicator.
    QSignalSpy phases(&s, &LoadState::phaseChanged);
    if (after == QLatin1String("receipt")) {
        fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/deposits"), 200, json::object {});
        // The deposit is sent through Api and not through the desk, so the desk can learn of it
        // only from the client's own notice that a change was taken.
        await(Api::post(QStringLiteral("/deposits"), json::object {{"customer_id", 4}, {"amount", 1000.5}}));
    } else {
        // The check finds the server back, which alone has to start the reload; nothing calls
        // reload() here.
        await(Offline::tryServer());
        QVERIFY(Offline::online());
    }
    QTRY_COMPARE(s.report().closing, QStringLiteral("34 580,53 ₼"));
    waitLoaded(s);
    // Exactly one load: the event must not set off a second one on top of it.
    QCOMPARE(reads(), before + 1);
    QCOMPARE(phases.size(), 0); // shown all along
}

// The page at its top: one notch of the wheel upwards, as a person turns
// it, loads the desk again; a second one after a rest loads it once more.
void CashTest::oneNotchOfTheWheelReloads()
{
    serveEmpty();
    serve(summaryPath, R"({"data":{"opening":1000,"total_in":200,"total_out":50,"closing":1150,"rows":[]}})");
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("CashScreen { anchors.fill: parent }"), 1100, 900));
    auto *s = qobject_cast<CashState *>(h.find(QStringLiteral("cashState")));
    QVERIFY(s);
    QTRY_VERIFY(s->phase() == CashState::Shown && !s->loading());
    QTRY_VERIFY(item(h, "cashPage")->isVisible());
    QCOMPARE(reads(), 1);
    // Two places on the page, so the wheel works over different cards. The count is taken anew for
    // each, and one notch has to give exactly one more load.
    for (const QPointF at : {QPointF(550, 300), QPointF(300, 700)}) {
        const int before = reads();
        Ui::wheel(h.window(), at, 1);
        QTRY_COMPARE(reads(), before + 1);
        QTRY_VERIFY(!s->loading());
        QTest::qWait(WheelPull::restMs + 150); // the wheel's rest, a time of the program's own, before the next notch asks again
    }
    VERIFY_NO_QML_WARNINGS(h);
}

// As the class is declared in this file, the moc output included below is part of the same source
// and has to follow the class.
VARNEL_TEST_MAIN(CashTest)
#include "tst_cash.moc"
