// The pawn reports: each tab's request, its figures and rows for a table of
// answers, the pledge names, a failed tab loading again, the movement tab's
// range, and the page against the fake server: tabs load when first shown and
// rows open the contract page.
#include <QQuickItem>
#include <QtTest>

#include "api_fixture.h"
#include "drawn_texts.h"
#include "qml_harness.h"
#include "rorozuv_reports_state.h"
#include "reports_state.h"
#include "test_env.h"
#include "user_input.h"
#include "waits.h"

namespace {

// Every request this suite counts goes to this one route. The tabs differ only in the type query
// parameter, so a per-tab count has to filter on it, as sent() does.
const QString path = QStringLiteral("/api/v1/reports/rorozuv");

// Flattens each figure to caption=value, then appends [bold] and the tone when set, as in
// "Cərimə=12,50 ₼ [danger]". One list comparison thus covers order, text and style. The fit flag
// is not part of the text, so movementRange() checks it separately.
QStringList figureTexts(const PawnReportState &s)
{
    QStringList out;
    for (const PawnFigure &f : s.figures()) {
        QString line = f.caption + QLatin1Char('=') + f.value;
        if (f.bold)
            line += QStringLiteral(" [bold]");
        if (!f.tone.isEmpty())
            line += QStringLiteral(" [") + f.tone + QLatin1Char(']');
        out << line;
    }
    return out;
}

// Joins title, detail, badge, amount, chip and contract id with bars. Empty roles keep their
// place: "Aysel · L-7|…|25 gün|||7" has neither amount nor chip. The chip's colour is left out,
// and tabTexts() compares it on its own.
QStringList rowTexts(PawnReportState &s)
{
    QStringList out;
    ReportRows *rows = s.rows();
    for (int i = 0; i < rows->count(); ++i) {
        QStringList parts;
        for (const char *role : {"title", "detail", "badge", "amount", "chip"})
            parts << rows->value(i, role).toString();
        // Validity is tested rather than the value, so a row that carries no contract id reads as
        // "-" and cannot be mistaken for one whose id is 0 or an empty text.
        const QVariant id = rows->value(i, "contractId");
        parts << (id.isValid() ? id.toString() : QStringLiteral("-"));
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

// Parameters are joined in the order the recorded query yields them, so the expected strings in
// the tests fix that order as well as the names and values.
QString queryText(const RecordedRequest &r)
{
    QStringList parts;
    for (const auto &[k, v] : r.query)
        parts << k + QLatin1Char('=') + v;
    return parts.join(QLatin1Char('&'));
}

// The page with a page stack that takes what it pushes, as the root window does.
const QString pageWithStack = QStringLiteral(R"(AppWindow {
    width: %1; height: 800
    RorozuvReportsScreen { anchors.fill: parent }
    StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        visible: depth > 1
        initialItem: Item { }
        Connections {
            target: Pages
            function onPushRequested(component, properties) { pages.push(component, properties) }
            function onPopRequested() { pages.pop() }
        }
    }
})");

} // namespace

// One object of this class runs all the tests and data rows, so the fixture and both script tables
// carry over unless init() clears them. A test fills the tables for the types it needs, drives a
// state object or the page, then reads the recorded requests back.
class PawnReportsTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Every type answers its own script; unscripted types an empty object.
    QHash<QString, QByteArray> answers;
    // The HTTP status for a type, taken as 200 when there is no entry. Removing an entry is
    // therefore enough to make a failing type succeed again.
    QHash<QString, int> statuses;

    // Registers one handler that looks the tables up when a request arrives, not when it is
    // registered. Tests can change an answer between two loads without registering anything again.
    void serveAll()
    {
        fx.server.handle(QStringLiteral("GET"), path, [this](const RecordedRequest &req) {
            const QString type = req.queryValue(QStringLiteral("type"));
            return Reply::json(statuses.value(type, 200), Json::parse(answers.value(type, "{}")));
        });
    }
    // Picks one tab's requests out of all those recorded on the route, keeping their order.
    // movementRange() depends on that order when it takes last() as the newest request.
    QList<RecordedRequest> sent(const QString &type) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : fx.server.requests(QStringLiteral("GET"), path))
            if (r.queryValue(QStringLiteral("type")) == type)
                out << r;
        return out;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row. Without the
    // clearing, a 500 scripted for one row would still be served to the next, and requests() could
    // not expect an empty record at its start.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        answers.clear();
        statuses.clear();
        serveAll();
    }

    void requests_data();
    void requests();
    void tabTexts_data();
    void tabTexts();
    void pledgeNames_data();
    void pledgeNames();
    void failedTabLoadsAgain_data();
    void failedTabLoadsAgain();
    void movementRange();
    void rowsOpenTheirContract();
    void screenMainPath_data();
    void screenMainPath();
};

void PawnReportsTest::requests_data()
{
    QTest::addColumn<QString>("type");
    // The type serves both as the row's tag in the test output and as the value of its only
    // column.
    for (const char *t : {"overdue_interest", "overdue_schedule", "movement", "closed", "pledges"})
        QTest::newRow(t) << t;
}

void PawnReportsTest::requests()
{
    QFETCH(QString, type);
    // Held through the base class because the movement tab has a state class of its own, while the
    // other tabs share PawnReportState and are told apart by setType(). The checks below are the
    // same for both.
    std::unique_ptr<PawnReportState> s;
    if (type == QLatin1String("movement"))
        s = std::make_unique<MovementTabState>();
    else {
        s = std::make_unique<PawnReportState>();
        s->setType(type);
    }
    // Waiting for the server to fall quiet gives a request sent by the constructor or by setType()
    // time to arrive. Checking the empty record at once could pass before such a request was seen.
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("GET"), path).isEmpty()); // a tab loads when shown
    s->shown();
    QTRY_COMPARE(s->phase(), PawnReportState::Shown);
    s->shown(); // shown again after a success: nothing more
    QVERIFY(Waits::quiet(fx.server));
    const auto got = fx.server.requests(QStringLiteral("GET"), path);
    QCOMPARE(got.size(), 1);
    QString expected = QStringLiteral("type=") + type;
    // Only the movement tab sends a range. With nothing picked it runs from the first day of the
    // current month to today, so the expected text is built from the clock and not written out.
    if (type == QLatin1String("movement")) {
        const QDateTime now = QDateTime::currentDateTime();
        expected += QStringLiteral("&from=")
            + ReportsState::dateForm(QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)))
            + QStringLiteral("&to=") + ReportsState::dateForm(now);
    }
    QCOMPARE(queryText(got[0]), expected);
}

void PawnReportsTest::tabTexts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("emptyText");
    QTest::addColumn<QString>("heading");

    // The first figure is the number of rows, 2, while the sums come from totals. The second row
    // lacks most fields and shows each fallback: a dash for the date, 0% and 0,00 ₼ for numbers, a
    // badge with no number before its word, and no contract id.
    QTest::newRow("interest")
        << "overdue_interest" << QByteArray(R"({"data":[
        {"contract_id":7,"customer":"Aysel","number":"L-7","end_date":"2024-02-01","daily_rate":0.5,"penalty":12.5,
         "total_debt":812.5,"overdue_days":25},
        {"customer":"Orxan","number":"L-8"}],
        "totals":{"debt":800,"penalty":12.5,"total":812.5}})")
        << QStringList {"Gecikmiş müqavilə=2", "Qalıq borc=800,00 ₼", "Cərimə=12,50 ₼ [danger]",
               "Cəmi tələb=812,50 ₼ [bold]"}
        << QStringList {"Aysel · L-7|Bitmə: 2024-02-01 · Günlük: 0.5% · Cərimə: 12,50 ₼ · Cəmi: "
                        "812,50 ₼|25 gün|||7",
               "Orxan · L-8|Bitmə: — · Günlük: 0% · Cərimə: 0,00 ₼ · Cəmi: 0,00 ₼| gün|||-"}
        << "Faiz üzrə gecikmiş müqavilə yoxdur"
        << "";
    // An answer with neither data nor totals still gives all four figures, each at zero, with
    // their bold and tone marks unchanged.
    QTest::newRow("interest, empty answer") << "overdue_interest" << QByteArray("{}")
                                            << QStringList {"Gecikmiş müqavilə=0", "Qalıq borc=0,00 ₼",
                                                   "Cərimə=0,00 ₼ [danger]", "Cəmi tələb=0,00 ₼ [bold]"}
                                            << QStringList {} << "Faiz üzrə gecikmiş müqavilə yoxdur"
                                            << "";
    // Here overdue_days arrives as the text "31" and not as a number, and the badge must still
    // read "31 gün".
    QTest::newRow("schedule")
        << "overdue_schedule" << QByteArray(R"({"data":[
        {"contract_id":9,"customer":"Aysel","number":"L-9","overdue_count":2,"earliest_due":"2024-01-15",
         "principal":500,"interest":40.25,"overdue_days":"31"}],
        "totals":{"principal":500,"interest":40.25,"total":540.25}})")
        << QStringList {"Gecikmiş müqavilə=1", "Əsas borc=500,00 ₼", "Faiz borcu=40,25 ₼",
               "Cəmi tələb=540,25 ₼ [bold]"}
        << QStringList {"Aysel · L-9|2 gecikmiş ödəniş · İlk vaxtı: 2024-01-15 · Əsas: 500,00 ₼ · "
                        "Faiz: 40,25 ₼|31 gün|||9"}
        << "Cədvəl üzrə gecikmiş ödəniş yoxdur"
        << "";
    // Covers the optional parts and the chip. A phone of blanks and a missing closing date are
    // dropped together with their separators, so Orxan's detail ends at the amount. Only
    // "auctioned" gives "Hərrac"; "closed" and the unlisted "pending" both give "Bağlı". The
    // heading counts the rows, and this tab has no figures or empty text.
    QTest::newRow("closed") << "closed" << QByteArray(R"({"data":[
        {"contract_id":4,"customer":"Aysel","number":"L-4","credit_amount":600,"phone":"+994 50 1","closed_at":"2024-03-01","status":"closed"},
        {"contract_id":5,"customer":"Orxan","number":"L-5","credit_amount":1200,"phone":"   ","status":"auctioned"},
        {"customer":"Nigar","number":"L-6","status":"pending"}]})")
                            << QStringList {}
                            << QStringList {"Aysel|L-4 · 600,00 ₼ · +994 50 1 · 2024-03-01|||Bağlı|4",
                                   "Orxan|L-5 · 1 200,00 ₼|||Hərrac|5", "Nigar|L-6 · 0,00 ₼|||Bağlı|-"}
                            << ""
                            << "3 bağlı müqavilə — yenidən müraciət üçün əlaqə siyahısı";
    QTest::newRow("closed, empty answer") << "closed" << QByteArray("{}") << QStringList {} << QStringList {} << ""
                                          << "0 bağlı müqavilə — yenidən müraciət üçün əlaqə siyahısı";
    // A pledge's value goes to the amount role and the badge stays empty. The row names its
    // contract by number only, without a contract_id, so it ends in "-".
    QTest::newRow("pledges")
        << "pledges" << QByteArray(R"({"data":[
        {"type":"ring","category":"gold","karat":"k585","net_weight":12.4,"quantity":3,"condition":"good",
         "contract":"L-1","customer":"Aysel","value":1091.2}],
        "totals":{"count":1,"net_weight":12.4,"value":1091.2}})")
        << QStringList {"Girov sayı=1", "Xalis çəki=12.4 q", "Cəmi dəyər=1 091,20 ₼ [bold]"}
        << QStringList {"Üzük · 585 · 12.4 q · 3 əd|L-1 · Aysel · Yaxşı||1 091,20 ₼||-"}
        << "Aktiv girov yoxdur"
        << "";
    // A null data member counts as no rows, just like a missing one.
    QTest::newRow("pledges, empty answer")
        << "pledges" << QByteArray(R"({"data":null})")
        << QStringList {"Girov sayı=0", "Xalis çəki=0 q", "Cəmi dəyər=0,00 ₼ [bold]"} << QStringList {}
        << "Aktiv girov yoxdur"
        << "";
}

// Scripts the answer before shown() sends the request, then compares all four texts. The empty
// text and heading are compared for every row, so the state must give the empty text even while it
// has rows to show.
void PawnReportsTest::tabTexts()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, answer);
    answers.insert(type, answer);
    PawnReportState s;
    s.setType(type);
    s.shown();
    QTRY_COMPARE(s.phase(), PawnReportState::Shown);
    QTEST(figureTexts(s), "figures");
    QTEST(rowTexts(s), "rows");
    QTEST(s.emptyText(), "emptyText");
    QTEST(s.heading(), "heading");
    // The condition selects the three-row answer, because the empty one has no rows to read. Row 0
    // is closed and row 1 auctioned, so the two colours must differ.
    if (type == QLatin1String("closed") && s.rows()->count() == 3) {
        // The chip's colour is the status colour of the row's status.
        QCOMPARE(s.rows()->value(0, "chipColor").value<QColor>(), QColor(0xFF9E9E9E));
        QCOMPARE(s.rows()->value(1, "chipColor").value<QColor>(), QColor(0xFF2196F3));
    }
}

void PawnReportsTest::pledgeNames_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    // The category would give another name, but a known type decides alone. With no contract and
    // no customer the detail keeps its bare separator, since those two parts are joined even when
    // empty.
    QTest::newRow("type table wins over category") << QByteArray(R"({"type":"other","category":"vehicle"})") << "Digər"
                                                   << " · ";
    QTest::newRow("unknown type: the category")
        << QByteArray(R"({"type":"flat","category":"property","contract":"L-1","customer":"Aysel"})")
        << "Daşınmaz əmlak"
        << "L-1 · Aysel";
    QTest::newRow("neither: the type as sent") << QByteArray(R"({"type":"yacht","category":"boat"})") << "yacht"
                                               << " · ";
    // A weight of 0 and a quantity of 1 add nothing to the title, so only the type and the karat
    // remain. The condition "worn" has no display name and is left out of the detail.
    QTest::newRow("unknown karat as sent, quantity 1, weight 0")
        << QByteArray(R"({"type":"chain","karat":"k600","net_weight":0,"quantity":1,"condition":"worn",
                          "contract":"L-2","customer":"Orxan"})")
        << "Zəncir · k600"
        << "L-2 · Orxan";
    // The missing quantity is skipped like a quantity of 1, and the weight prints without
    // decimals. The detail has two separators in a row because contract and customer are both
    // empty, and the condition follows them.
    QTest::newRow("silver, no quantity, a weight")
        << QByteArray(R"({"type":"bar","karat":"silver_925","net_weight":100,"condition":"damaged"})")
        << "Külçə · Gümüş 925 · 100 q"
        << " ·  · Zədəli";
}

// Both functions are static and work on a parsed row alone, so no state object or request is
// involved.
void PawnReportsTest::pledgeNames()
{
    QFETCH(QByteArray, row);
    const json::value r = Json::parse(row);
    QTEST(PawnReportState::pledgeTitle(r), "title");
    QTEST(PawnReportState::pledgeDetail(r), "detail");
}

void PawnReportsTest::failedTabLoadsAgain_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("closed") << "closed";
    QTest::newRow("movement") << "movement";
}

// Follows one state through failure, a second failure, recovery and a reload, counting requests at
// each step: 1, 2, 3, and then 3 or 4 depending on the tab.
void PawnReportsTest::failedTabLoadsAgain()
{
    QFETCH(QString, type);
    statuses.insert(type, 500);
    answers.insert(type, R"({"message":"Hesabat hazır deyil"})");
    std::unique_ptr<PawnReportState> s;
    if (type == QLatin1String("movement"))
        s = std::make_unique<MovementTabState>();
    else {
        s = std::make_unique<PawnReportState>();
        s->setType(type);
    }
    s->shown();
    QTRY_COMPARE(s->phase(), PawnReportState::Failed);
    // The server's own message is shown behind a fixed prefix, so the body of a failed answer has
    // to be read as well as its status.
    QCOMPARE(s->error(), QStringLiteral("Xəta: Exception: Hesabat hazır deyil"));
    // Shown again: loads again, and fails again.
    s->shown();
    // The phase was already Failed before the second shown(), so it cannot prove a new attempt by
    // itself. The request count is awaited first.
    QTRY_COMPARE(sent(type).size(), 2);
    QTRY_COMPARE(s->phase(), PawnReportState::Failed);
    // Pulled down once the server answers: shown.
    statuses.remove(type);
    answers.insert(type, "{}");
    s->pullDown();
    QTRY_COMPARE(s->phase(), PawnReportState::Shown);
    QCOMPARE(sent(type).size(), 3);
    // Shown and pulled down again: the movement tab's figures have no pull-down.
    s->shown();
    // After a success shown() sends nothing, so a fourth request can only come from the pull-down.
    // The movement tab ignores it here, although the same call did load that tab while it was in
    // the failed phase.
    s->pullDown();
    QVERIFY(Waits::quiet(fx.server));
    QTRY_COMPARE(s->phase(), PawnReportState::Shown);
    QCOMPARE(sent(type).size(), type == QLatin1String("movement") ? 3 : 4);
}

void PawnReportsTest::movementRange()
{
    answers.insert(QStringLiteral("movement"), R"({"data":{"from":"2024-03-01","to":"2024-03-31","issued_count":3,
        "issued_sum":4500,"payments_count":12,"payments_sum":3400.5,"closed_count":2,
        "by_type":[{"label":"Aylıq ödəniş","count":10,"sum":3000},{"label":"Uzatma","count":2,"sum":400.5}]}})");
    MovementTabState s;
    // The limits of the dates that can be picked: a fixed first day, and tomorrow as the last,
    // computed from the clock.
    QCOMPARE(s.firstDate(), QStringLiteral("2024-01-01"));
    QCOMPARE(s.lastDate(), ReportsState::dateForm(QDateTime::currentDateTime().addDays(1)));
    s.shown();
    QTRY_COMPARE(s.phase(), PawnReportState::Shown);
    QCOMPARE(s.rangeText(), QStringLiteral("2024-03-01 → 2024-03-31"));
    QCOMPARE(figureTexts(s),
        (QStringList {"Verilən kredit=3 əd · 4 500,00 ₼",
            "Qəbul olunan ödəniş=12 əd · 3 400,50 ₼ [received]", "Bağlanan müqavilə=2"}));
    // Only the first figure's flag is read, because figureTexts() does not show it.
    QCOMPARE(s.figures()[0].fit, true);
    QStringList types;
    // The count of each payment type is folded into its label, so a count of 10 and a sum of 3000
    // read "Aylıq ödəniş (10)=3 000,00 ₼".
    for (const ReportAmount &t : s.byType())
        types << t.label + QLatin1Char('=') + t.amount;
    QCOMPARE(types, (QStringList {"Aylıq ödəniş (10)=3 000,00 ₼", "Uzatma (2)=400,50 ₼"}));

    // A chosen range is sent; the button shows what the server sent back.
    answers.insert(QStringLiteral("movement"), "{}");
    s.pickRange(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    QTRY_COMPARE(s.phase(), PawnReportState::Shown);
    QTRY_COMPARE(sent(QStringLiteral("movement")).size(), 2);
    QCOMPARE(queryText(sent(QStringLiteral("movement")).last()),
        QStringLiteral("type=movement&from=2024-02-01&to=2024-02-29"));
    // The empty answer names no dates, so only the arrow is left, even though a range was picked
    // and sent.
    QCOMPARE(s.rangeText(), QStringLiteral(" → "));
    QCOMPARE(figureTexts(s),
        (QStringList {"Verilən kredit=0 əd · 0,00 ₼", "Qəbul olunan ödəniş=0 əd · 0,00 ₼ [received]",
            "Bağlanan müqavilə=0"}));
    QVERIFY(s.byType().isEmpty());
}

void PawnReportsTest::rowsOpenTheirContract()
{
    // Three kinds of id: a number, none, and the text "8". Only the numeric one may open a
    // contract, unlike overdue_days, where a text is accepted.
    answers.insert(QStringLiteral("overdue_interest"),
        R"({"data":[{"contract_id":7,"customer":"A"},{"customer":"B"},{"contract_id":"8","customer":"C"}]})");
    PawnReportState s;
    s.setType(QStringLiteral("overdue_interest"));
    QList<qint64> opened;
    connect(&s, &PawnReportState::openContract, this, [&opened](qint64 id) { opened << id; });
    s.shown();
    QTRY_COMPARE(s.phase(), PawnReportState::Shown);
    // Row 5 lies beyond the three rows and must be ignored. The signal is delivered directly
    // within open(), so the list is complete when the loop ends.
    for (int row : {0, 1, 2, 5})
        s.open(row);
    QCOMPARE(opened, QList<qint64> {7});
}

void PawnReportsTest::screenMainPath_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("wide") << 1000 << false;
    QTest::newRow("narrow") << 360 << true;
}

void PawnReportsTest::screenMainPath()
{
    QFETCH(int, width);
    QFETCH(bool, scrolls);
    answers.insert(QStringLiteral("overdue_interest"),
        R"({"data":[{"contract_id":7,"customer":"Aysel","number":"L-7","overdue_days":3}],"totals":{}})");
    answers.insert(
        QStringLiteral("pledges"), R"({"data":[{"type":"ring","contract":"L-7","customer":"Aysel","value":5}]})");
    // A 404 is enough for the contract page, because the test only checks that the page is pushed
    // with the right id, not what it shows.
    fx.server.reply(
        QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/7"), 404, Json::parse(R"({"message":"yoxdur"})"));
    QmlHarness h;
    QVERIFY(h.create(pageWithStack.arg(width), width, 800));
    // Only the first tab loads when the page is built.
    auto *first = qobject_cast<PawnReportState *>(h.find(QStringLiteral("overdue_interestState")));
    // Each tab's state is found by an object name made of its type and "State". The check comes
    // first because the next line uses the pointer.
    QVERIFY(first);
    QTRY_COMPARE(first->phase(), PawnReportState::Shown);
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), path).size(), 1);
    QQuickItem *tabs = Ui::item(h.window(), QStringLiteral("reportTabs"));
    // The content width is 0 until the tab bar is laid out, so comparing it earlier would make the
    // narrow case look as if it did not scroll. The extra pixel below allows for rounding.
    QTRY_VERIFY(tabs->property("contentWidth").toReal() > 0);
    QCOMPARE(tabs->property("contentWidth").toReal() > tabs->width() + 1, scrolls);

    // A row with a contract opens its page.
    QQuickItem *stack = Ui::item(h.window(), QStringLiteral("pages"));
    QQuickItem *row = nullptr;
    // The assignment sits inside the macro so the lookup runs again at each try. The row only
    // exists once the answer has been shown, and the null test guards isVisible() until then.
    QTRY_VERIFY((row = Ui::item(h.window(), QStringLiteral("reportRowButton"))) && row->isVisible());
    VERIFY_ROWS_DRAWN_ONCE(Ui::item(h.window(), QStringLiteral("reportRows")));
    Ui::click(row);
    // The stack's initial empty item counts as depth 1, so a pushed page makes it 2, which also
    // makes the stack visible.
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    auto *detail = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(detail->objectName(), QStringLiteral("ContractDetailScreen"));
    QCOMPARE(detail->property("contractId").toLongLong(), 7);
    // Emitting the page's closed signal by name stands for the user leaving it, and the stack must
    // return to its initial item.
    QMetaObject::invokeMethod(detail, "closed", Q_ARG(bool, false));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);

    // Another tab loads when first shown, and keeps what it loaded.
    tabs->setProperty("currentIndex", 4); // a tap or a swipe; narrow, the tab lies beyond the edge
    auto *pledges = qobject_cast<PawnReportState *>(h.find(QStringLiteral("pledgesState")));
    QTRY_COMPARE(pledges->phase(), PawnReportState::Shown);
    QCOMPARE(sent(QStringLiteral("pledges")).size(), 1);
    Ui::click(Ui::item(h.window(), QStringLiteral("tab_overdue_interest")));
    QTRY_COMPARE(tabs->property("currentIndex").toInt(), 0);
    QVERIFY(Waits::quiet(fx.server));
    QCOMPARE(sent(QStringLiteral("overdue_interest")).size(), 1);
    // Two requests in all, one for each tab that was shown. Going back to the first tab sent
    // nothing, and the three tabs never shown did not load.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), path).size(), 2);
    VERIFY_NO_QML_WARNINGS(h);
}

// The moc file is included after this line because the class with Q_OBJECT is defined in this
// source file. Without it the class's meta-object code would be missing at link time.
VARNEL_TEST_MAIN(PawnReportsTest)
#include "tst_pawn_reports.moc"
