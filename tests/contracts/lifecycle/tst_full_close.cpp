// The full close: the accrued interest and the closing total for a given
// moment, the base date (latest paid row, start date, zoned and future
// dates), the waiver, the close tag in the notes, the body sent, the pledge
// table, and the sheet opened from the contract page against the fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>
#include <ctime>

#include "api.h"
#include "api_fixture.h"
#include "form_fixtures.h"
#include "qml_harness.h"
#include "contract_detail_state.h"
#include "full_close.h"
#include "lifecycle_forms.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"
#include "waits.h"

namespace {

using FormFixtures::settled;
using FormFixtures::withData;

const QString detailPath = QStringLiteral("/api/v1/contracts/7");
const QString paymentsPath = QStringLiteral("/api/v1/contracts/7/payments");

// Closed on 10 December at 15:00 local time; last paid on 30 November.
const QDateTime closing(QDate(2026, 12, 10), QTime(15, 0));
// The figures are chosen for easy sums: 50 % of 730 over 365 days is 1.00 a day, and 30 November
// to 10 December is 10 days, so the total is 730 + 10 + 5 = 745, or 740 with the penalty waived.
// The fraction in overdue_days and the nearly empty second pledge are there to test cutting and
// defaults.
const char *example = R"({
  "id":7,"number":"L-0007","status":"overdue","customer":{"full_name":"Əliyeva Günay"},
  "credit_amount":1000,"annual_rate":50,"remaining_debt":730,"current_debt":735,"penalty_amount":5,
  "overdue_days":4.8,"start_date":"2026-06-01",
  "schedules":[{"is_paid":true,"paid_at":"2026-11-30 18:45:00"},{"is_paid":false,"paid_at":null}],
  "pledges":[{"type":"ring","type_label":"Üzük","karat":"k585","karat_label":"585","net_weight":12.4,
              "quantity":2,"liquid_price":900},{"karat":"k750"}]
})";

QString valueOf(const QList<CloseSummaryRow> &rows, int index) { return rows.at(index).value; }

} // namespace

// The tests go from the inside out: first the FullClose calculations on bare values, then
// FullCloseForm on a loaded page record, and last the QML screen with real clicks. The middle
// group passes a fixed moment to fillAt; the screen tests run on the real clock and so expect no
// fixed amounts.
class FullCloseTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Gives a page state that has loaded the record through the fake server. The caller must keep
    // it alive while a form uses it as its opener, since a successful close makes it load again.
    std::unique_ptr<ContractDetailState> loaded(const json::value &record)
    {
        // The reply has to be in place before setContractId, which starts the request.
        fx.server.reply(QStringLiteral("GET"), detailPath, 200, withData(record));
        auto s = std::make_unique<ContractDetailState>();
        s->setContractId(7);
        // On failure QTRY_COMPARE leaves its function with a bare return, which a function
        // returning a pointer cannot have. The lambda gives it a void scope; after a failure
        // loaded() still returns the state.
        [&] { QTRY_COMPARE(s->phase(), ContractDetailState::Shown); }();
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Baku's offset, written out so that no zone database is needed.
        qputenv("TZ", "<+04>-4");
        // POSIX turns the sign round: "-4" means four hours east, so local time is UTC+4. tzset()
        // makes the C library take up the changed variable. The zoned rows of baseDate_data depend
        // on this offset.
        tzset();
    }
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true));
        // The queue is a single instance for the whole process, so toasts of an earlier test would
        // otherwise still be in it.
        ToastQueue::instance()->resetForTesting();
    }

    void figures();
    void baseDate_data();
    void baseDate();
    void sheetValues();
    void waiver();
    void notesAndBody_data();
    void notesAndBody();
    void pledges();
    void screenClose();
    void sheetScrolls();
};

void FullCloseTest::figures()
{
    // 730 × 50 / 100 / 365 = 1.0; the year has 365 days.
    const double daily = FullClose::dailyInterest(50, 730);
    QCOMPARE(daily, 1.0);
    QCOMPARE(FullClose::accruedInterest(daily, 10), 10.0);
    QCOMPARE(FullClose::accruedInterest(daily, 0), 0.0);
    // A negative day count earns nothing and does not lower the total.
    QCOMPARE(FullClose::accruedInterest(daily, -3), 0.0);
    QCOMPARE(FullClose::closingTotal(730, 10, 5, false), 745.0);
    // The last argument waives the penalty: 730 + 10 without the 5.
    QCOMPARE(FullClose::closingTotal(730, 10, 5, true), 740.0);
    // Halves of a cent go away from zero.
    QCOMPARE(FullClose::accruedInterest(FullClose::dailyInterest(45, 1000), 1), 1.23);
    // 0.125 is exact in binary, so this is a true half: rounding to even would give 0.12.
    QCOMPARE(FullClose::closingTotal(0.125, 0, 0, false), 0.13);
}

void FullCloseTest::baseDate_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("base");
    QTest::addColumn<int>("days");
    // Just two rows count, 3 October and 3 December, and the later one wins though it is not the
    // first. The others drop out: an unreadable date, "true" as a string instead of a boolean, an
    // unpaid row, and a paid row without a date. The start date is not used once a paid row has a
    // date.
    QTest::newRow("latest paid row, any order") << R"({"start_date":"2026-01-01","schedules":[
               {"is_paid":true,"paid_at":"2026-10-03"},{"is_paid":true,"paid_at":"2026-12-03 09:00:00"},
               {"is_paid":true,"paid_at":"not a date"},{"is_paid":"true","paid_at":"2026-12-08"},
               {"is_paid":false,"paid_at":"2026-12-09"},{"is_paid":true}]})"
                                                << closing << QDate(2026, 12, 3) << 7;
    // Little more than six full days have passed, but the count goes by calendar dates: from the
    // 3rd to the 10th is 7.
    QTest::newRow("a time of day counts from midnight")
        << R"({"schedules":[{"is_paid":true,"paid_at":"2026-12-03T23:59:00"}]})"
        << QDateTime(QDate(2026, 12, 10), QTime(0, 30)) << QDate(2026, 12, 3) << 7;
    QTest::newRow("no paid row: the start date")
        << R"({"start_date":"2026-11-30","schedules":[]})" << closing << QDate(2026, 11, 30) << 10;
    // An unreadable start date is treated like a missing one, so the base is the closing day
    // itself and no interest accrues.
    QTest::newRow("neither: today") << R"({"start_date":"soon"})" << closing << closing.date() << 0;
    // 22:30 UTC is 02:30 on 4 December at UTC+4, so 6 days are left; taking the date straight from
    // the text would give 7.
    QTest::newRow("zoned: its local date")
        << R"({"schedules":[{"is_paid":true,"paid_at":"2026-12-03T22:30:00Z"}]})" << closing << QDate(2026, 12, 4) << 6;
    // 21:00 at offset zero is 01:00 on 2 December local time, so the start date is converted just
    // as a payment's is.
    QTest::newRow("zoned start date") << R"({"start_date":"2026-12-01T21:00:00+00:00"})" << closing
                                      << QDate(2026, 12, 2) << 8;
    // The base date itself stays in the future; it is the day count that stops at 0 instead of
    // going to -10.
    QTest::newRow("future: no negative days")
        << R"({"start_date":"2026-12-20"})" << closing << QDate(2026, 12, 20) << 0;
}

void FullCloseTest::baseDate()
{
    QFETCH(QString, record);
    QFETCH(QDateTime, now);
    QFETCH(QDate, base);
    QFETCH(int, days);
    const json::value c = Json::parse(record);
    const QDate got = FullClose::baseDate(c.as_object(), now);
    QCOMPARE(got, base);
    QCOMPARE(FullClose::dayCount(got, now), days);
    // The form's figures must agree with the bare functions on the same record. These records
    // carry no debt or rate, so figuresOf also has to cope without them.
    const FullCloseForm::Figures f = FullCloseForm::figuresOf(c, now);
    QCOMPARE(f.days, days);
    QVERIFY(f.accrued >= 0);
}

void FullCloseTest::sheetValues()
{
    auto page = loaded(Json::parse(example));
    FullCloseForm f;
    FormFixtures::openOn(f, page.get());
    // Fixing the moment keeps the day count at 10 whatever the date of the run.
    f.fillAt(closing);
    QCOMPARE(f.dayCount(), 10);
    // The input holds plain text with a point and no grouping, unlike the summary rows, which use
    // a comma and a currency sign.
    QCOMPARE(f.property("cash").toString(), QStringLiteral("745.00"));
    QCOMPARE(f.subtitle(), QStringLiteral("L-0007 · Əliyeva Günay"));
    QCOMPARE(f.interestNotice(),
        QStringLiteral("Son ödənişdən bu günə qədər keçən 10 günün faizi hesablanır (50% illik / 365 gün)."));
    const QList<CloseSummaryRow> rows = f.summaryRows();
    // The rows below are read by position, so the count is checked first: a shorter list ends the
    // test here instead of being read past its end.
    QCOMPARE(rows.size(), 7);
    // The record names no currency, so AZN is assumed.
    QCOMPARE(valueOf(rows, 0), QStringLiteral("1 000,00 ₼ · AZN"));
    QCOMPARE(rows.at(2).label, QStringLiteral("10 gün faizi (1,00 ₼/gün)"));
    QCOMPARE(valueOf(rows, 2), QStringLiteral("10,00 ₼"));
    // The 4.8 overdue days are cut to 4, not rounded to 5.
    QCOMPARE(rows.at(4).label, QStringLiteral("Dəbbə pulu (4 gün)"));
    QCOMPARE(rows.at(4).kind, QStringLiteral("penalty"));
    QCOMPARE(valueOf(rows, 6), QStringLiteral("745,00 ₼"));
    // The current debt is the record's own 735 (730 + 5); it leaves out the 10 of interest, so it
    // differs from the closing total of 745.
    QCOMPARE(f.debtNotice(),
        QStringLiteral("Cari borc: 735,00 ₼ · Bağlamadan sonra müqavilə statusu \"Bağlı\" olacaq."));
    QVERIFY(f.hasPenalty());

    // Without a rate it accrues at 45 %; 36.6 is named 37 and computes with 36.6.
    json::value c = Json::parse(example);
    c.as_object().erase("annual_rate");
    QCOMPARE(FullCloseForm::figuresOf(c, closing).rate, 45.0);
    c.as_object()["annual_rate"] = 36.6;
    c.as_object()["currency"] = "USD";
    auto other = loaded(c);
    FullCloseForm g;
    FormFixtures::openOn(g, other.get());
    g.fillAt(closing);
    // Just the text rounds the rate.
    QVERIFY(g.interestNotice().contains(QStringLiteral("(37% illik")));
    // The daily interest stays unrounded at 0.732, so ten days come to 7.32; rounding each day
    // first would give 7.30.
    QCOMPARE(FullCloseForm::figuresOf(c, closing).daily, 36.6 * 730 / 100 / 365);
    QVERIFY(valueOf(g.summaryRows(), 0).endsWith(QStringLiteral(" · USD")));
}

void FullCloseTest::waiver()
{
    auto page = loaded(Json::parse(example));
    FullCloseForm f;
    FormFixtures::openOn(f, page.get());
    f.fillAt(closing);
    // An amount typed by hand, to show that switching the waiver replaces it: the cash becomes the
    // new closing total, 745 - 5 = 740.
    f.setProperty("cash", QStringLiteral("700"));
    f.setWaived(true);
    QCOMPARE(f.property("cash").toString(), QStringLiteral("740.00"));
    QCOMPARE(valueOf(f.summaryRows(), 6), QStringLiteral("740,00 ₼"));
    // Switching back computes the total again and does not bring back the typed 700.
    f.setWaived(false);
    QCOMPARE(f.property("cash").toString(), QStringLiteral("745.00"));

    // No fee: no waiver offered, the fee not red, waive_penalty never sent.
    json::value c = Json::parse(example);
    c.as_object()["penalty_amount"] = 0;
    auto other = loaded(c);
    FullCloseForm g;
    FormFixtures::openOn(g, other.get());
    g.fillAt(closing);
    QVERIFY(!g.hasPenalty());
    QCOMPARE(g.summaryRows().at(4).kind, QStringLiteral("plain"));
    // The waiver is switched on although there is no fee, so the key is left out because of the
    // fee and not because the switch is off.
    g.setWaived(true);
    QVERIFY(!g.check().body->contains("waive_penalty"));
}

// The expected bodies are compared with their key order and number kinds, so 745.0 must not become
// 745. In these raw strings \n is JSON's escape for a line break inside the notes.
void FullCloseTest::notesAndBody_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("handed");
    QTest::addColumn<bool>("waived");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("body");
    // The note is trimmed and put on its own line above the closing mode; the tag for the handed
    // over pledge follows the mode after a dot.
    QTest::newRow("note, handed over")
        << " qeyd " << 0 << true << false << "745.00"
        << R"({"type":"full","amount":745.0,"notes":"qeyd\nBağlanma qaydası: Girov qaytarılmaqla · [Qızıllar təhvil verildi]","occurred_at":"<made>"})";
    // A note of blanks counts as none, so the notes start with the mode and no empty line. The
    // decimal comma in "234,50" is read as 234.5.
    QTest::newRow("no note, no return")
        << "  " << 1 << false << false << "234,50"
        << R"({"type":"full","amount":234.5,"notes":"Bağlanma qaydası: Girov qaytarılmadan","occurred_at":"<made>"})";
    // waive_penalty is sent just when it is set, between the notes and the moment; the other two
    // rows have no such key.
    QTest::newRow("waived")
        << "" << 0 << false << true << "740.00"
        << R"({"type":"full","amount":740.0,"notes":"Bağlanma qaydası: Girov qaytarılmaqla","waive_penalty":true,"occurred_at":"<made>"})";
}

void FullCloseTest::notesAndBody()
{
    QFETCH(QString, note);
    QFETCH(int, mode);
    QFETCH(bool, handed);
    QFETCH(bool, waived);
    QFETCH(QString, cash);
    QFETCH(QString, body);
    fx.server.reply(QStringLiteral("POST"), paymentsPath, 200, json::object {{"data", json::object {{"id", 5}}}});
    auto page = loaded(Json::parse(example));
    FullCloseForm f;
    FormFixtures::openOn(f, page.get());
    f.fillAt(closing);
    // The waiver goes before the cash, because switching it rewrites the cash field and would undo
    // an amount set earlier.
    f.setWaived(waived);
    f.setProperty("note", note);
    f.setProperty("closeModeIndex", mode);
    f.setProperty("handedOver", handed);
    f.setProperty("cash", cash);
    QSignalSpy closingSheet(&f, &SendState::closeRequested);
    f.submit();
    // Waiting for the sheet's close request makes sure the server has answered before the sent
    // body is read.
    QTRY_COMPARE(closingSheet.size(), 1);
    const auto sent = fx.server.requests(QStringLiteral("POST"), paymentsPath);
    QCOMPARE(sent.size(), 1);
    COMPARE_BODY(sent.first().json(), body);
    QCOMPARE(Toasts::last(), QStringLiteral("Müqavilə bağlandı"));
    // The first request came from loaded(); the second is the opener loading the contract again
    // after the close.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), detailPath).size(), 2);
}

void FullCloseTest::pledges()
{
    auto page = loaded(Json::parse(example));
    FullCloseForm f;
    FormFixtures::openOn(f, page.get());
    const QList<ClosePledgeRow> rows = f.pledgeRows();
    QCOMPARE(rows.size(), 2);
    const ClosePledgeRow first = rows.at(0), second = rows.at(1);
    QCOMPARE(first.n, QStringLiteral("1"));
    QCOMPARE(first.title, QStringLiteral("Üzük · 585"));
    QCOMPARE(first.detail, QStringLiteral("Xalis: 12.4 q · Sayı: 2"));
    QCOMPARE(first.value, QStringLiteral("900,00 ₼"));
    // Without a type label a dash stands in, while a missing karat label falls back to the karat
    // code itself.
    QCOMPARE(second.title, QStringLiteral("— · k750"));
    // A missing weight is shown as a dash, but a missing quantity counts as one piece.
    QCOMPARE(second.detail, QStringLiteral("Xalis: — q · Sayı: 1"));
    QCOMPARE(second.value, QStringLiteral("0,00 ₼"));

    json::value c = Json::parse(example);
    // A record without the key must give an empty table, just as an empty list would.
    c.as_object().erase("pledges");
    auto other = loaded(c);
    FullCloseForm g;
    FormFixtures::openOn(g, other.get());
    QVERIFY(g.pledgeRows().isEmpty());
}

void FullCloseTest::screenClose()
{
    json::value record = Json::parse(example);
    fx.server.reply(QStringLiteral("GET"), detailPath, 200, withData(record));
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
    fx.server.reply(QStringLiteral("POST"), paymentsPath, 200, json::object {{"data", json::object {{"id", 5}}}});
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), 900, 1700);
    QVERIFY(root);
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE_WITH_TIMEOUT(s->phase(), ContractDetailState::Shown, 20000);
    QQuickItem *button = Ui::item(h.window(), QStringLiteral("action_fullClose"));
    QTRY_VERIFY_WITH_TIMEOUT(settled(button), 20000);
    QList<LoadState::Phase> phases;
    // The watch starts after the first load has finished, so a Loading phase in the list can come
    // just from the reload after the close.
    connect(s, &LoadState::phaseChanged, s, [&] { phases.append(s->phase()); });
    Ui::click(button);
    QObject *sheet = h.find(QStringLiteral("fullCloseSheet"));
    QTRY_VERIFY_WITH_TIMEOUT(sheet && sheet->property("opened").toBool(), 20000);
    auto *form = qobject_cast<FullCloseForm *>(h.find(QStringLiteral("fullCloseForm")));
    QVERIFY(form);
    QQuickItem *cash = Ui::item(h.window(), QStringLiteral("closeCashInput"));
    // The sheet is filled by the real clock here, so the total depends on the day of the run. The
    // input is therefore compared with the form's own value and not with a fixed amount.
    QCOMPARE(cash->property("text").toString(), form->property("cash").toString());
    QQuickItem *waive = Ui::item(h.window(), QStringLiteral("waivePenalty"));
    QVERIFY(waive->isVisible());
    Ui::click(waive);
    QTRY_VERIFY_WITH_TIMEOUT(form->waived(), 20000);
    // The waiver changed the form's cash, and the visible input must have followed it.
    QCOMPARE(cash->property("text").toString(), form->property("cash").toString());
    Ui::click(Ui::item(h.window(), QStringLiteral("closeSubmit")));
    QTRY_COMPARE_WITH_TIMEOUT(Toasts::last(), QStringLiteral("Müqavilə bağlandı"), 20000);
    // The sheet has to be gone from the object tree, not merely hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!h.find(QStringLiteral("fullCloseSheet")), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(fx.server.requests(QStringLiteral("GET"), detailPath).size(), 2, 20000);
    // Once, and without the progress indicator in place of the page.
    QTRY_VERIFY(!s->loading());
    // The wait above ends as soon as the second request is seen, so a third could still be on its
    // way. The count is taken again once the server has gone quiet.
    QVERIFY(Waits::quiet(fx.server)); // a load that followed at once has come
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), detailPath).size(), 2);
    QCOMPARE(s->phase(), ContractDetailState::Shown);
    QVERIFY2(!phases.contains(LoadState::Loading), "the progress indicator replaced the page");
    const json::value sent = fx.server.requests(QStringLiteral("POST"), paymentsPath).first().json();
    QCOMPARE(Json::text(sent, "type"), QStringLiteral("full"));
    QVERIFY(Json::isTrue(sent, "waive_penalty"));
    VERIFY_NO_QML_WARNINGS(h);
}

// A sheet taller than the window scrolls.
void FullCloseTest::sheetScrolls()
{
    fx.server.reply(QStringLiteral("GET"), detailPath, 200, withData(Json::parse(example)));
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
    QmlHarness h;
    // The window is 700 high against 1700 in screenClose, so that the sheet's content cannot fit.
    QVERIFY(h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), 900, 700));
    auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
    QTRY_COMPARE_WITH_TIMEOUT(s->phase(), ContractDetailState::Shown, 20000);
    QQuickItem *button = Ui::item(h.window(), QStringLiteral("action_fullClose"));
    QTRY_VERIFY_WITH_TIMEOUT(settled(button), 20000);
    Ui::click(button);
    QObject *sheet = h.find(QStringLiteral("fullCloseSheet"));
    QTRY_VERIFY_WITH_TIMEOUT(sheet && sheet->property("opened").toBool(), 20000);
    auto *scroller = qobject_cast<QQuickItem *>(h.find(QStringLiteral("closeScroller")));
    QVERIFY(scroller);
    // The content must be taller than the visible part, or there would be nothing to scroll and
    // the wheel check would prove nothing.
    QVERIFY(scroller->height() < scroller->property("contentHeight").toReal());
    QVERIFY(scroller->height() <= h.window()->height());
    const QPointF at = scroller->mapToScene(QPointF(scroller->width() / 2, 200));
    // An angle of -120 is one notch of an ordinary wheel, turned towards the user, which scrolls
    // down. The event carries both the window and the global position, and the point lies inside
    // the scroller so that the event reaches it.
    QWheelEvent wheel(at, h.window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(h.window(), &wheel);
    // The position may take some frames to change after the event, so it is polled and not read
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(scroller->property("contentY").toReal() > 0, 20000);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(FullCloseTest)
#include "tst_full_close.moc"
