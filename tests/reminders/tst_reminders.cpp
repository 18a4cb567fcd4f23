// The payment reminders: the horizon in the request, the server's counters,
// the cards' texts, the reminder text and its WhatsApp link, and the screen
// against the fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api_fixture.h"
#include "drawn_texts.h"
#include "qml_harness.h"
#include "reminders_state.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "url_launcher.h"
#include "user_input.h"
#include "waits.h"

namespace {

// Drives RemindersState, first on its own and then through the QML screen that shows it, against a
// fake server answering one GET path. A test sets the answer before it makes the state, because
// making it is enough to start the first load, then waits for the phase to leave Loading before it
// reads counters or cards. Cards are read either from the model by role name or as items found
// below the list. Links end up in `opened` and toasts in the shared ToastQueue, so both are
// emptied before each test.
const QString path = QStringLiteral("/api/v1/reminders");

// Only the first row is overdue, so a counter of 7 can come from nowhere but the server's own
// count, and 2.9 tells truncation (2) from rounding (3). The second row has a phone of blanks
// only, and the third has a text id, no customer and a fraction of an overdue day.
const char *threeRows = R"({"data":[
  {"id":11,"number":"L-2026-0101","customer":"Əliyev Rəşad","phone":"050 123 45 67","overdue_days":3,"next_due":"2026-12-12","end_date":"2027-03-12","current_debt":412.5,"penalty_amount":12.5,"remaining_debt":400},
  {"id":12,"number":"L-2026-0102","customer":"Quliyeva Leyla","phone":"  ","overdue_days":0,"next_due":"2026-12-19","current_debt":300},
  {"id":"tmp1_5","number":"L-2026-0103","overdue_days":0.5,"end_date":"2027-01-04","remaining_debt":250}
],"overdue_count":7,"due_soon_count":2.9})";

// Runs the event loop until an answer is in. Failed ends the wait as well as Shown, so callers
// compare the phase where it matters. After a reload the wait means something only if the phase is
// already Loading when the call returns.
void waitLoaded(RemindersState &s) { QTRY_VERIFY(s.phase() != RemindersState::Loading); }

// Declared ahead because madeCards() calls it before its body.
void collectCards(QQuickItem *root, QList<QQuickItem *> &out);

// A card as the view reads it: its roles by name.
QVariantMap card(RemindersState &s, int i)
{
    // Goes through roleNames() so that the tests depend on the names and not on role numbers. A
    // role that is missing leaves no entry, and reading it from the map then gives an empty string
    // or false.
    const ReminderCards *cards = s.cards();
    QVariantMap out;
    const QHash<int, QByteArray> roles = cards->roleNames();
    for (auto it = roles.begin(); it != roles.end(); ++it)
        out.insert(QString::fromLatin1(it.value()), cards->data(cards->index(i), it.key()));
    return out;
}

int cardCount(RemindersState &s) { return s.cards()->rowCount(); }

// The cards the view has made.
int madeCards(QQuickItem *list)
{
    // Counts items and not model rows. For a long list the two differ widely, which is what
    // longListMakesAScreenful() checks.
    QList<QQuickItem *> cards;
    collectCards(list, cards);
    return int(cards.size());
}

// The cards in the order shown.
void collectCards(QQuickItem *root, QList<QQuickItem *> &out)
{
    // The search stops at a card and does not look inside it. The result follows childItems(),
    // which need not match the places on screen, so rowAt() sorts by y.
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == QLatin1String("reminderCard"))
            out.append(child);
        else
            collectCards(child, out);
    }
}

// The index counts the made cards from the top, so it equals the model's row only while the view
// stands at its start. Too large an index gives null, which lets a test wait with
// QTRY_VERIFY(rowAt(list, 1)) until the card exists.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QList<QQuickItem *> cards;
    collectCards(list, cards);
    std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return index < cards.size() ? cards[index] : nullptr;
}

// The wrapping supplies the item `pages`, whose depth screenMainPath() follows when a contract
// opens and closes.
const QString screenWithPages = QmlHarness::withPages(QStringLiteral("RemindersScreen { anchors.fill: parent }"));

// The screen against the fake server, its first load of `cards` cards shown.
void openScreen(QmlHarness &h, int cards, RemindersState *&state, QQuickItem *&list)
{
    // A failing check here returns from this helper only, and `state` or `list` may still be null.
    // Callers therefore test currentTestFailed() before they use either. The server's answer must
    // be set before this call.
    QVERIFY(h.create(screenWithPages, 900, 800));
    state = qobject_cast<RemindersState *>(h.find(QStringLiteral("remindersState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), RemindersState::Shown);
    list = item(h, "reminderList");
    // `count` is the number of rows the list knows, not of items made, so it reaches 2000 for the
    // long list too. It is awaited separately from the state's phase.
    QTRY_COMPARE(list->property("count").toInt(), cards);
}

} // namespace

class RemindersTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    // Filled by the launcher that init() installs, in the order in which links are handed over.
    QList<QUrl> opened;

    // The answer stays for later requests until another replaces it: horizonInTheRequest() loads
    // three times on one call.
    void serve(const char *answer) { fx.server.reply(QStringLiteral("GET"), path, 200, Json::parse(answer)); }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        opened.clear();
        ToastQueue::instance()->resetForTesting();
        // Returning true reports the link as taken, which is the case without a toast. The end of
        // remindOpensWhatsApp() installs one that returns false to get the other case.
        UrlLauncher::setForTesting([this](const QUrl &u) {
            opened.append(u);
            return true;
        });
    }
    // The installed function holds `this`, so it is removed after every test, a failed one
    // included.
    void cleanup() { UrlLauncher::setForTesting({}); }

    void horizonInTheRequest();
    void countersAndCards();
    void cardTexts_data();
    void cardTexts();
    void message_data();
    void message();
    void remindOpensWhatsApp();
    void failedLoad_data();
    void failedLoad();
    void screenMainPath();
    void longListMakesAScreenful();
};

void RemindersTest::horizonInTheRequest()
{
    serve(threeRows);
    RemindersState s;
    waitLoaded(s);
    s.chooseDays(30);
    // The text follows the choice at once, before the answer for 30 days has been awaited.
    QCOMPARE(s.daysText(), QStringLiteral("30 gün"));
    waitLoaded(s);
    s.chooseDays(30); // the same choice loads again
    waitLoaded(s);
    s.chooseDays(5); // not on the menu
    // Gives a request wrongly sent for 5 days the time to arrive, where it would show as a fourth
    // entry in the list below.
    QVERIFY(Waits::quiet(fx.server));
    QStringList days;
    for (const RecordedRequest &r : fx.server.requests(QStringLiteral("GET"), path)) {
        // `days` must be the only parameter in the query.
        QCOMPARE(r.query.size(), 1);
        days << r.queryValue(QStringLiteral("days"));
    }
    // 7 is the horizon of the first load, made without any choice; the two 30s are the two calls
    // of chooseDays(30), and the refused 5 leaves days() at 30.
    QCOMPARE(days, (QStringList {"7", "30", "30"}));
    QCOMPARE(s.days(), 30);
}

void RemindersTest::countersAndCards()
{
    serve(threeRows);
    RemindersState s;
    waitLoaded(s);
    QCOMPARE(s.phase(), RemindersState::Shown);
    // The server's counts, truncated, whatever the rows say.
    QCOMPARE(s.overdueCount(), 7);
    QCOMPARE(s.dueSoonCount(), 2);
    QCOMPARE(cardCount(s), 3);

    // This answer has no counts at all. The counters must fall to 0 and not keep the 7 and 2 of
    // the load before, and an empty list still counts as Shown.
    fx.server.reply(QStringLiteral("GET"), path, 200, Json::parse(R"({"data":[]})"));
    s.reload();
    waitLoaded(s);
    QCOMPARE(s.phase(), RemindersState::Shown);
    QCOMPARE(cardCount(s), 0);
    QCOMPARE(s.overdueCount(), 0);
    QCOMPARE(s.dueSoonCount(), 0);
}

void RemindersTest::cardTexts_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("overdue");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("debt");
    QTest::addColumn<QString>("penalty");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opens");
    // 3.7 days are cut to 3, and the late fee has a text of its own beside the debt: 1234.5 stays
    // 1 234,50 and is not raised by the 20.
    QTest::newRow("overdue, late fee")
        << R"({"id":1,"number":"N1","customer":"Aysel","phone":"0501234567","overdue_days":3.7,"current_debt":1234.5,"penalty_amount":20})"
        << true << "Aysel"
        << "3 gün gecikib"
        << "1 234,50 ₼"
        << "cərimə 20,00 ₼"
        << "WhatsApp xatırlat" << true;
    // With both dates given, next_due wins over end_date. A late fee of 0 gives an empty text and
    // not "0,00 ₼".
    QTest::newRow("due soon, next due")
        << R"({"id":2,"number":"N2","customer":"Kamran","phone":"+994 50 000 00 00","overdue_days":0,"next_due":"2026-12-20","end_date":"2027-01-01","current_debt":10,"penalty_amount":0})"
        << false << "Kamran"
        << "ödəniş: 2026-12-20"
        << "10,00 ₼"
        << ""
        << "WhatsApp xatırlat" << true;
    // The debt comes from current_debt alone: a row with only remaining_debt 99 shows 0,00 ₼. A
    // missing overdue_days reads as not overdue.
    QTest::newRow("end date without next due, no customer, blank phone")
        << R"({"id":3,"number":"N3","phone":"   ","end_date":"2027-01-01","remaining_debt":99})" << false << "—"
        << "ödəniş: 2027-01-01"
        << "0,00 ₼"
        << ""
        << "Nömrə yoxdur" << true;
    // 0.9 of a day is cut to 0, so the card is not overdue. Null fields read like absent ones, and
    // a text id such as "tmp1_1" names no contract to open.
    QTest::newRow("neither date, text id")
        << R"({"id":"tmp1_1","number":"N4","customer":null,"overdue_days":0.9,"next_due":null})" << false << "—"
        << "ödəniş: —"
        << "0,00 ₼"
        << ""
        << "Nömrə yoxdur" << false;
}

void RemindersTest::cardTexts()
{
    QFETCH(QString, row);
    QFETCH(bool, overdue);
    QFETCH(QString, title);
    QFETCH(QString, due);
    QFETCH(QString, debt);
    QFETCH(QString, penalty);
    QFETCH(QString, button);
    QFETCH(bool, opens);
    // Each row is served as the only one in the list, so card 0 is the one under test and index 1
    // is already past the end.
    fx.server.reply(QStringLiteral("GET"), path, 200, json::object {{"data", json::array {Json::parse(row)}}});
    RemindersState s;
    waitLoaded(s);
    const QVariantMap c = card(s, 0);
    QCOMPARE(c.value("overdue").toBool(), overdue);
    QCOMPARE(c.value("title").toString(), title);
    QCOMPARE(c.value("dueText").toString(), due);
    QCOMPARE(c.value("debt").toString(), debt);
    QCOMPARE(c.value("penalty").toString(), penalty);
    QCOMPARE(c.value("remindText").toString(), button);
    // Derived from the expected button text, since the two must agree: the reminder label appears
    // exactly when there is a phone.
    QCOMPARE(c.value("hasPhone").toBool(), button == QStringLiteral("WhatsApp xatırlat"));
    QSignalSpy open(&s, &RemindersState::openContract);
    s.open(0);
    // Past the last card, so it must emit nothing. The count of 1 can then come only from open(0),
    // and for a text id it stays 0.
    s.open(1);
    QCOMPARE(open.count(), opens ? 1 : 0);
}

void RemindersTest::message_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    const QString tail = QStringLiteral(". Xahiş olunur ödənişi vaxtında həyata keçirəsiniz. Təşəkkürlər.");
    // The blanks around the name are trimmed, and the sum is current_debt as it stands: 412,50
    // with the fee of 12.5 left out.
    QTest::newRow("overdue, late fee not mentioned")
        << R"({"number":"L-1","customer":"  Aysel Məmmədova ","overdue_days":3,"current_debt":412.5,"penalty_amount":12.5})"
        << "Hörmətli Aysel Məmmədova, L-1 saylı rorozuv müqaviləniz üzrə ödəniş tarixi 3 gün gecikib. Ödəniləcək "
           "borc: 412,50 ₼"
            + tail;
    QTest::newRow("due soon with next due")
        << R"({"number":"L-2","customer":"Kamran","overdue_days":0,"next_due":"2026-12-20","current_debt":1000})"
        << "Hörmətli Kamran, L-2 saylı rorozuv müqaviləniz üzrə ödəniş tarixi yaxınlaşır (2026-12-20). Ödəniləcək "
           "borc: 1 000,00 ₼"
            + tail;
    // A name of blanks becomes "müştəri", half a day still counts as due soon, and without
    // next_due the brackets go too. As on the card, remaining_debt does not stand in for
    // current_debt.
    QTest::newRow("due soon without next due, no name, only remaining debt")
        << R"({"number":"L-3","customer":"  ","overdue_days":0.5,"remaining_debt":250})"
        << "Hörmətli müştəri, L-3 saylı rorozuv müqaviləniz üzrə ödəniş tarixi yaxınlaşır. Ödəniləcək borc: 0,00 "
           "₼"
            + tail;
}

void RemindersTest::message()
{
    QFETCH(QString, row);
    QFETCH(QString, text);
    // Called on the class with a parsed row, so the wording is checked without a load.
    QCOMPARE(RemindersState::message(Json::parse(row)), text);
}

void RemindersTest::remindOpensWhatsApp()
{
    serve(threeRows);
    RemindersState s;
    waitLoaded(s);
    s.remind(0);
    s.remind(1); // blanks only: no phone
    // The list has three rows; an index past them must be ignored.
    s.remind(7);
    QTRY_COMPARE(opened.size(), 1);
    // One link has arrived by now. Pending work is run before counting again, so that a late link
    // from rows 1 or 7 would be noticed.
    Waits::drained();
    QCOMPARE(opened.size(), 1);
    const QUrl u = opened.first();
    QCOMPARE(u.host(), QStringLiteral("wa.me"));
    // The phone "050 123 45 67" loses its spaces and its leading 0 and gets 994 in front.
    QCOMPARE(u.path(), QStringLiteral("/994501234567"));
    // Full decoding turns the percent escapes of the link back into the plain letters that
    // message() returns.
    const QString text = QUrlQuery(u).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    QCOMPARE(text, RemindersState::message(Json::parse(threeRows).at("data").at(0)));
    QVERIFY(text.contains(QStringLiteral("412,50 ₼")));
    QVERIFY(ToastQueue::instance()->posted().isEmpty());

    // A computer where nothing takes the link says so.
    UrlLauncher::setForTesting([](const QUrl &) { return false; });
    s.remind(0);
    QTRY_COMPARE(ToastQueue::instance()->posted().size(), 1);
    QCOMPARE(ToastQueue::instance()->posted().last().text, whatsAppMissingText);
    QVERIFY(ToastQueue::instance()->posted().last().error);
}

void RemindersTest::failedLoad_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("server message") << 500 << R"({"message":"Server xətası"})"
                                    << "Xəta: Exception: Server xətası";
    // The status is 200, yet a figure in quotes makes the whole load fail, and the error names the
    // field.
    QTest::newRow("a figure sent as text") << 200 << R"({"data":[{"id":1,"current_debt":"12.5"}]})"
                                           << "Xəta: Exception: Siyahı oxunmadı: current_debt";
    QTest::newRow("a count sent as text") << 200 << R"({"data":[],"overdue_count":"3"})"
                                          << "Xəta: Exception: Siyahı oxunmadı: overdue_count";
}

void RemindersTest::failedLoad()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, error);
    fx.server.reply(QStringLiteral("GET"), path, status, Json::parse(answer));
    RemindersState s;
    waitLoaded(s);
    QCOMPARE(s.phase(), RemindersState::Failed);
    // Only the beginning is compared, so the error may go on with further detail.
    QVERIFY2(s.error().startsWith(error), qPrintable(s.error()));
    QCOMPARE(cardCount(s), 0);
}

void RemindersTest::screenMainPath()
{
    serve(threeRows);
    // Answers the contract page that the "Müqavilə" button opens further down for the first row,
    // whose id is 11.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/11"), 200,
        Json::parse(R"({"data":{"id":11,"number":"L-2026-0101","status":"overdue"}})"));
    QmlHarness h;
    RemindersState *state = nullptr;
    QQuickItem *list = nullptr;
    openScreen(h, 3, state, list);
    if (QTest::currentTestFailed())
        return;
    VERIFY_NO_QML_WARNINGS(h);
    QCOMPARE(Ui::text(Ui::item(item(h, "overdueCounter"), QStringLiteral("count"))), QStringLiteral("7"));
    QCOMPARE(Ui::text(Ui::item(item(h, "dueSoonCounter"), QStringLiteral("count"))), QStringLiteral("2"));
    QCOMPARE(Ui::text(item(h, "daysText")), QStringLiteral("7 gün"));
    QVERIFY(!item(h, "noRemindersText")->isVisible());

    // Cards may be made later than the list learns its count. Once the second one exists, both can
    // be read.
    QTRY_VERIFY(rowAt(list, 1));
    QQuickItem *first = rowAt(list, 0);
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("reminderTitle"))), QStringLiteral("Əliyev Rəşad"));
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("reminderDue"))), QStringLiteral("3 gün gecikib"));
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("reminderDebt"))), QStringLiteral("412,50 ₼"));
    QVERIFY(Ui::item(first, QStringLiteral("reminderPenalty"))->isVisible());
    QQuickItem *second = rowAt(list, 1);
    QVERIFY(!Ui::item(second, QStringLiteral("reminderPenalty"))->isVisible());
    VERIFY_ROWS_DRAWN_ONCE(list);
    QQuickItem *noPhone = Ui::item(second, QStringLiteral("whatsAppButton"));
    QVERIFY(!noPhone->isEnabled());
    QCOMPARE(Ui::text(Ui::item(second, QStringLiteral("whatsAppText"))), QStringLiteral("Nömrə yoxdur"));

    // The WhatsApp button hands the link over; the disabled one does nothing.
    Ui::click(noPhone);
    // The disabled button was clicked first, so a link of its own would show in the size or in the
    // path of the first entry.
    Ui::click(Ui::item(first, QStringLiteral("whatsAppButton")));
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.first().path(), QStringLiteral("/994501234567"));

    // "Müqavilə" opens the contract; coming back leaves the list as it was.
    QQuickItem *stack = item(h, "pages");
    Ui::click(Ui::item(first, QStringLiteral("openContractButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    auto *detail = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(detail->property("contractId").toLongLong(), 11);
    // The page stack must finish its transition before the back button is clicked.
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(detail, QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QVERIFY(Waits::quiet(fx.server));
    // Still the one request of the first load: neither opening the contract nor coming back asked
    // for the list again.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), path).size(), 1);
    QCOMPARE(state->phase(), RemindersState::Shown);

    // The horizon menu asks again for 30 days.
    QTRY_VERIFY(!stack->isVisible());
    Ui::click(item(h, "daysButton"));
    auto *menu = qobject_cast<QObject *>(h.find(QStringLiteral("daysMenu")));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    // The entry is looked up below the window, and again at each try, because it may not exist
    // until the menu has opened.
    QQuickItem *thirty = nullptr;
    QTRY_VERIFY((thirty = Ui::item(h.window(), QStringLiteral("days_30"))));
    QTRY_VERIFY(thirty->isVisible());
    Ui::click(thirty);
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), path).size(), 2);
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), path).last().queryValue(QStringLiteral("days")),
        QStringLiteral("30"));
    QTRY_COMPARE(state->phase(), RemindersState::Shown);
    QCOMPARE(Ui::text(item(h, "daysText")), QStringLiteral("30 gün"));

    // No rows: the counters stay, with the text of an empty list.
    fx.server.reply(QStringLiteral("GET"), path, 200, Json::parse(R"({"data":[],"overdue_count":0})"));
    state->reload();
    QTRY_COMPARE(state->phase(), RemindersState::Shown);
    QTRY_VERIFY(item(h, "noRemindersText")->isVisible());
    VERIFY_NO_QML_WARNINGS(h);
}

// Two thousand cards: the view makes those on screen, and those it scrolls to.
void RemindersTest::longListMakesAScreenful()
{
    json::array rows;
    // i % 3 is 0 for 667 of the 2000 rows and 1 or 2 for the other 1333, which matches the two
    // counts served below.
    for (int i = 0; i < 2000; ++i)
        rows.push_back(json::object {{"id", i + 1}, {"number", "L-" + std::to_string(i + 1)},
            {"customer", "Müştəri " + std::to_string(i + 1)}, {"phone", "0501234567"}, {"overdue_days", i % 3},
            {"current_debt", 100 + i}});
    fx.server.reply(QStringLiteral("GET"), path, 200,
        json::object {{"data", std::move(rows)}, {"overdue_count", 1333}, {"due_soon_count", 667}});
    QmlHarness h;
    RemindersState *state = nullptr;
    QQuickItem *list = nullptr;
    openScreen(h, 2000, state, list);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(rowAt(list, 0));
    const int made = madeCards(list);
    // The bound is far below 2000, so a view that made every card would fail at once.
    QVERIFY2(made > 0 && made <= 20, qPrintable(QString::number(made)));
    QCOMPARE(Ui::text(Ui::item(rowAt(list, 0), QStringLiteral("reminderTitle"))), QStringLiteral("Müştəri 1"));

    // At the end: the last card, and still about a screenful made.
    QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
    QTRY_VERIFY(Ui::item(list, QStringLiteral("reminderTitle")));
    QList<QQuickItem *> cards;
    collectCards(list, cards);
    // Looser than the 20 above, which leaves room for cards still kept from before the jump.
    QVERIFY2(cards.size() <= 40, qPrintable(QString::number(cards.size())));
    QStringList titles;
    // Hidden cards may remain among the items, so only visible ones are asked for their title.
    for (QQuickItem *c : cards)
        if (c->isVisible())
            titles << Ui::text(Ui::item(c, QStringLiteral("reminderTitle")));
    QVERIFY2(titles.contains(QStringLiteral("Müştəri 2000")), qPrintable(titles.join(u',')));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(RemindersTest)
#include "tst_reminders.moc"
