// The financial report: the period presets and their queries, the sections
// read from a table of answers, the donuts' shares, a newer load winning over
// an older answer, a failed load keeping the report, and the PDF export of the
// period shown, on the state and on the screen against the fake server; a
// year of operations whose cards are made only near the view.
#include <QQuickItem>
#include <QtTest>

#include "api_fixture.h"
#include "drawn_texts.h"
#include "made_rows.h"
#include "pdf_printing.h"
#include "qml_harness.h"
#include "reports_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"
#include "toasts.h"

namespace {

// The fake server keeps answers and recorded requests by method and path, so the report's loads
// and the PDF downloads are counted apart even though both carry the same from and to.
const QString reportPath = QStringLiteral("/api/v1/reports");
const QString pdfPath = QStringLiteral("/api/v1/reports/pdf");

// The figures agree with each other where the tests use shares: 3000 and 400.5 add up to
// payments_total, and 300 and 79.75 to expenses. The cash flow is the exception: 3400.5 − 12500 −
// 379.75 would be −9479.25, so the expected −9500 proves that the screen takes the server's number
// and does not work it out. The three operations differ in which fields are missing, blank or of
// another JSON type.
const char *fullReport = R"({
  "summary":{"active":5,"overdue":2,"closed":1,"credit_issued":12500,"payments_total":3400.5,"pledge_value":48000,
             "contracts_count":8,
             "by_type":[{"label":"Aylıq ödəniş","sum":3000},{"label":"Uzatma","sum":400.5}]},
  "finance":{"net_profit":820.25,"cash_flow":-9500,"income":1200,"expenses":379.75,"collected":3400.5,
             "credit_issued":12500,
             "expenses_by_category":[{"label":"İcarə","count":1,"sum":300},{"label":"Rabitə","count":2,"sum":79.75}]},
  "operations":[
    {"in":true,"type":"Aylıq ödəniş","contract":"L-1","received_by":"Leyla","date":"2024-03-05","customer":"Aysel","amount":286.9},
    {"type":"","contract":"L-2","received_by":"  ","date":"2024-03-06","amount":1500},
    {"in":"true","type":"Kredit","contract":7,"date":"2024-03-07","customer":"Orxan","amount":0}
  ]})";

// Runs the event loop until the phase leaves Loading, whether the load succeeded or failed, so
// callers check the phase themselves. The macro sits in a helper: on a timeout it marks the test
// failed and by default returns from here, not from the caller.
void waitLoaded(ReportsState &s) { QTRY_VERIFY(s.phase() != ReportsState::Loading); }

// The records' fields by the names the views read them by.
template <typename Record>
QStringList joined(const QList<Record> &list, const QStringList &keys)
{
    // Record has to be a gadget with a static meta-object. Reading by property name, as QML does,
    // also catches a field that was renamed in C++ or lost its Q_PROPERTY.
    const QMetaObject &meta = Record::staticMetaObject;
    QStringList out;
    for (const Record &r : list) {
        QStringList parts;
        for (const QString &k : keys) {
            // An unknown name gives index -1. The marker put in its place makes the comparison
            // fail with the missing name in its message, where an invalid variant would read as an
            // empty string and could pass for an empty field.
            const int at = meta.indexOfProperty(k.toLatin1().constData());
            parts << (at < 0 ? QStringLiteral("<no %1>").arg(k) : meta.property(at).readOnGadget(&r).toString());
        }
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

// Flattens the journal into "direction|customer|detail|amount" lines, reading the model by role
// name. The incoming flag becomes a word, so a wrong direction shows in the diff as plainly as a
// wrong text.
QStringList operationRows(ReportsState &s)
{
    QStringList out;
    for (int i = 0; i < s.operations()->count(); ++i)
        out << QStringList {s.operations()->value(i, "incoming").toBool() ? QStringLiteral("in")
                                                                          : QStringLiteral("out"),
            s.operations()->value(i, "customer").toString(), s.operations()->value(i, "detail").toString(),
            s.operations()->value(i, "amount").toString()}
                   .join(QLatin1Char('|'));
    return out;
}

} // namespace

// A ReportsState starts its first load, for the current month, on construction. A test therefore
// registers the server's answer before it creates the state or the screen, and counts that load
// among the recorded requests. The fixture is one member shared by the tests and is put back to a
// known state in init().
class FinancialReportTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    void serve(const QByteArray &answer)
    {
        // A later call for the same path replaces the answer, which is how tests give a state one
        // report first and another on its next load.
        fx.server.reply(QStringLiteral("GET"), reportPath, 200, Json::parse(answer));
    }
    // Needs at least one recorded GET of the report: last() must not be called on an empty list.
    RecordedRequest lastRequest() const { return fx.server.requests(QStringLiteral("GET"), reportPath).last(); }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so request
    // counts start from zero every time. The toast queue is a single instance for the process;
    // without its reset a toast from an earlier row could satisfy a check on the last one.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }
    // Runs after a failed test too. The export test installs a handler that holds a reference to
    // one of its local variables, so the handler must be gone before anything else prints.
    void cleanup() { PdfPrinting::setForTesting({}); }

    void presetStart_data();
    void presetStart();
    void presetQueries_data();
    void presetQueries();
    void pickedDatesAreSentAsChosen();
    void donut_data();
    void donut();
    void sections_data();
    void sections();
    void statusDonutKeepsCountsAboveZero();
    void newerLoadWins();
    void failedLoadKeepsTheReport_data();
    void failedLoadKeepsTheReport();
    void exportAsksForThePeriodShown();
    void legendStaysWithItsDots();
    void screenMainPath_data();
    void screenMainPath();
    void longJournalMakesAScreenful();
};

// An invalid date in the "from" column stands for a key that has no preset. Of the known keys only
// "week" keeps the time of day, 15:00 here; the others start at midnight.
void FinancialReportTest::presetStart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDateTime>("from");
    const QDateTime now(QDate(2024, 3, 10), QTime(15, 0));
    QTest::newRow("today") << "today" << QDateTime(QDate(2024, 3, 10), QTime(0, 0));
    QTest::newRow("week: exactly seven days back") << "week" << QDateTime(QDate(2024, 3, 3), QTime(15, 0));
    QTest::newRow("month") << "month" << QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    QTest::newRow("year") << "year" << QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    QTest::newRow("unknown key") << "quarter" << QDateTime();
}

void FinancialReportTest::presetStart()
{
    QFETCH(QString, key);
    QFETCH(QDateTime, from);
    const QDateTime now(QDate(2024, 3, 10), QTime(15, 0));
    const std::optional<QDateTime> got = ReportsState::presetFrom(key, now);
    // Compares presence first, so the unknown key passes by giving no value, and the optional is
    // read only when it holds one.
    QCOMPARE(got.has_value(), from.isValid());
    if (got)
        QCOMPARE(*got, from);
    // Only the date part counts, so 23:59 stays on the same day. Month and day are padded to two
    // digits, but the year is not: 987 stays three digits long.
    QCOMPARE(ReportsState::dateForm(QDateTime(QDate(2024, 3, 5), QTime(23, 59))), QStringLiteral("2024-03-05"));
    QCOMPARE(ReportsState::dateForm(QDateTime(QDate(987, 11, 25), QTime(1, 0))), QStringLiteral("987-11-25"));
}

// An empty key means that no preset is chosen at all, which checks the load made on construction;
// it must ask for the same period as "month".
void FinancialReportTest::presetQueries_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("created: this month") << "";
    QTest::newRow("today") << "today";
    QTest::newRow("week") << "week";
    QTest::newRow("month") << "month";
    QTest::newRow("year") << "year";
}

void FinancialReportTest::presetQueries()
{
    QFETCH(QString, key);
    serve(fullReport);
    ReportsState s;
    waitLoaded(s);
    if (!key.isEmpty()) {
        s.quick(key);
        // The phase has to change inside quick() itself. If it changed later, the waitLoaded()
        // below would return at once on the report already shown, and the checks would look at the
        // old request.
        QCOMPARE(s.phase(), ReportsState::Loading);
        waitLoaded(s);
    }
    // Taken after the loads, yet comparable with the moment the state used, because dateForm()
    // drops the time of day.
    const QDateTime now = QDateTime::currentDateTime();
    const QString from = ReportsState::dateForm(*ReportsState::presetFrom(key.isEmpty() ? "month" : key, now));
    const auto sent = fx.server.requests(QStringLiteral("GET"), reportPath);
    // One request comes from construction, and a second one if a preset was chosen.
    QCOMPARE(sent.size(), key.isEmpty() ? 1 : 2);
    QCOMPARE(sent.last().queryValue(QStringLiteral("from")), from);
    QCOMPARE(sent.last().queryValue(QStringLiteral("to")), ReportsState::dateForm(now));
    QCOMPARE(s.fromText(), from);
    QCOMPARE(s.toText(), ReportsState::dateForm(now));
}

void FinancialReportTest::pickedDatesAreSentAsChosen()
{
    serve(fullReport);
    ReportsState s;
    waitLoaded(s);
    // Each valid pick loads at once with the other end left as it was, so two picks make two
    // requests.
    s.pickTo(QStringLiteral("2024-03-01"));
    waitLoaded(s);
    s.pickFrom(QStringLiteral("2024-03-31"));
    waitLoaded(s);
    s.pickFrom(QStringLiteral("not a date")); // nothing chosen: nothing sent
    // Three requests: the one on construction and one for each of the two valid picks.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), reportPath).size(), 3);
    // A from after the to goes out as chosen.
    QCOMPARE(lastRequest().queryValue(QStringLiteral("from")), QStringLiteral("2024-03-31"));
    // The end picked earlier survives the later choice of a start; neither pick swaps or moves the
    // other date.
    QCOMPARE(lastRequest().queryValue(QStringLiteral("to")), QStringLiteral("2024-03-01"));
    QCOMPARE(s.fromText(), QStringLiteral("2024-03-31"));
}

// The centre and the legend round differently on purpose of these rows: 2 of 3 is 66.67%, cut to
// 66% in the centre and rounded to 67% in the legend. With 1 and 199 the shares are 0.5% and
// 99.5%, so the legend reads 1% and 100% while the centre reads 99%. Legend shares therefore need
// not add up to 100: 5, 3 and 5 give 38, 23 and 38, which is 99.
void FinancialReportTest::donut_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("center");
    QTest::addColumn<QString>("centerLabel");
    QTest::addColumn<QStringList>("legend");
    QTest::newRow("no items") << QList<double> {} << true << ""
                              << "" << QStringList {};
    QTest::newRow("all zero") << QList<double> {0, 0} << true << ""
                              << "" << QStringList {};
    QTest::newRow("2 and 1: centre cut, legend rounded") << QList<double> {2, 1} << false << "66%"
                                                         << "a" << QStringList {"67%", "33%"};
    QTest::newRow("equal largest: the later one") << QList<double> {5, 3, 5} << false << "38%"
                                                  << "c" << QStringList {"38%", "23%", "38%"};
    QTest::newRow("a zero item keeps its legend line") << QList<double> {0, 3} << false << "100%"
                                                       << "b" << QStringList {"0%", "100%"};
    QTest::newRow("half a percent rounds away from zero") << QList<double> {1, 199} << false << "99%"
                                                          << "b" << QStringList {"1%", "100%"};
    QTest::newRow("a total below zero shows nothing") << QList<double> {-5, 2} << true << ""
                                                      << "" << QStringList {};
}

void FinancialReportTest::donut()
{
    QFETCH(QList<double>, values);
    QFETCH(bool, empty);
    QFETCH(QString, center);
    QFETCH(QString, centerLabel);
    QFETCH(QStringList, legend);
    // Items are named a, b, c by position, so centerLabel tells which item was taken as the
    // largest. That matters for 5, 3, 5, where the first and the last tie.
    QList<Donut::Item> items;
    for (qsizetype i = 0; i < values.size(); ++i)
        items << Donut::Item {QString(QChar(char16_t(u'a' + i))), values[i]};
    // Two colours against up to three items make the palette wrap, the third item taking the first
    // colour again. The loop below runs for the empty donuts as well: colours are filled for the
    // items given even when the total is not above zero and no shares are made.
    const Donut d = Donut::of(items, {0xFF000001, 0xFF000002});
    QCOMPARE(d.empty, empty);
    QCOMPARE(d.centerShare, center);
    QCOMPARE(d.centerLabel, centerLabel);
    QCOMPARE(d.legendShares, legend);
    // Colours by position, the palette repeated.
    for (qsizetype i = 0; i < values.size(); ++i)
        QCOMPARE(d.colors[i].rgba(), i % 2 ? 0xFF000002u : 0xFF000001u);
}

// Each list column holds records joined with "|", in the field order that sections() asks for; an
// empty list means the section has no lines.
void FinancialReportTest::sections_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("kpis");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<bool>("finance");
    QTest::addColumn<QStringList>("financeRows");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("operations");

    QTest::newRow("full") << QByteArray(fullReport)
                          << QStringList {"Verilmiş kredit|12 500,00 ₼", "Yığılmış ödəniş|3 400,50 ₼",
                                 "Girov dəyəri|48 000,00 ₼", "Müqavilə sayı|8"}
                          << QStringList {"Aylıq ödəniş|88%", "Uzatma|12%"} << true
                          << QStringList {"Xidmət gəliri (faiz/komissiya/uzatma)|1 200,00 ₼|good",
                                 "Xərclər|379,75 ₼|bad", "Yığılan (bütün ödənişlər)|3 400,50 ₼|muted",
                                 "Verilmiş kredit|12 500,00 ₼|muted",
                                 "Nağd axını (yığılan \u2212 kredit \u2212 xərc)|-9 500,00 ₼|bad"}
                          << QStringList {"İcarə · 1|300,00 ₼", "Rabitə · 2|79,75 ₼"}
                          << "Əməliyyatlar jurnalı (3)"
                          << QStringList {"in|Aysel|Aylıq ödəniş · L-1 · Qəbul: Leyla · 2024-03-05|+286,90 ₼",
                                 // blank type and receiver left out; no customer: a dash; no "in": paid out
                                 "out|—|L-2 · 2024-03-06|\u22121 500,00 ₼",
                                 // only true itself is money received; a number shown as its text
                                 "out|Orxan|Kredit · 7 · 2024-03-07|\u22120,00 ₼"};
    // The finance card depends on the finance object being present, not on its numbers: here it is
    // missing and the card is hidden, while in the next row two fields are enough to show all five
    // lines, with zeros for what is absent.
    QTest::newRow("empty object: zeros, no card, no operations")
        << QByteArray("{}")
        << QStringList {"Verilmiş kredit|0,00 ₼", "Yığılmış ödəniş|0,00 ₼", "Girov dəyəri|0,00 ₼",
               "Müqavilə sayı|0"}
        << QStringList {} << false << QStringList {} << QStringList {} << "Əməliyyatlar jurnalı (0)" << QStringList {};
    // The contract count may come as text: "12" is read as 12. Tones of income, expenses,
    // collected and credit are fixed, so expenses of 0 are still "bad"; the cash flow's tone
    // follows its sign, and 0 counts as good.
    QTest::newRow("negative profit, cash flow of 0 is good")
        << QByteArray(R"({"summary":{"contracts_count":"12"},"finance":{"net_profit":-50.5,"cash_flow":0}})")
        << QStringList {"Verilmiş kredit|0,00 ₼", "Yığılmış ödəniş|0,00 ₼", "Girov dəyəri|0,00 ₼",
               "Müqavilə sayı|12"}
        << QStringList {} << true
        << QStringList {"Xidmət gəliri (faiz/komissiya/uzatma)|0,00 ₼|good", "Xərclər|0,00 ₼|bad",
               "Yığılan (bütün ödənişlər)|0,00 ₼|muted", "Verilmiş kredit|0,00 ₼|muted",
               "Nağd axını (yığılan \u2212 kredit \u2212 xərc)|0,00 ₼|good"}
        << QStringList {} << "Əməliyyatlar jurnalı (0)" << QStringList {};
}

void FinancialReportTest::sections()
{
    QFETCH(QByteArray, answer);
    serve(answer);
    ReportsState s;
    waitLoaded(s);
    QCOMPARE(s.phase(), ReportsState::Shown);
    // QTEST compares with the column of that name in the current data row, so the names here must
    // match those added in sections_data().
    QTEST(joined(s.kpis(), {"caption", "value"}), "kpis");
    QTEST(joined(s.typeDonut().legend, {"label", "share"}), "types");
    QCOMPARE(s.typeDonut().title, QStringLiteral("Ödəniş növü"));
    QCOMPARE(s.statusDonut().title, QStringLiteral("Müqavilə statusu"));
    QTEST(s.showsFinance(), "finance");
    QTEST(joined(s.finance().rows, {"label", "amount", "tone"}), "financeRows");
    QTEST(joined(s.finance().categories, {"label", "amount"}), "categories");
    QTEST(s.operationsHeading(), "heading");
    QTEST(operationRows(s), "operations");
    // The expected direction is worked out from the raw answer instead of a further column. at()
    // throws on a missing key, so a row whose answer has a finance object must give it a
    // net_profit. A profit of 0 counts as rising and must show no minus.
    if (s.showsFinance()) {
        const bool rising
            = Json::parse(answer).as_object().at("finance").as_object().at("net_profit").to_number<double>() >= 0;
        QCOMPARE(s.finance().rising, rising);
        QCOMPARE(s.finance().profit.startsWith(QLatin1Char('-')), !rising);
    }
}

// Counts are cut to whole numbers before the shares are made: 3.9 becomes 3, and 3 of 4 is 75%.
// Uncut, 3.9 of 4.9 would round to 80%. The active count of 0 is dropped, so the overdue item
// moves up to the first place.
void FinancialReportTest::statusDonutKeepsCountsAboveZero()
{
    serve(R"({"summary":{"active":0,"overdue":3.9,"closed":1}})");
    ReportsState s;
    waitLoaded(s);
    const QList<DonutLegendLine> legend = s.statusDonut().legend;
    QCOMPARE(joined(legend, {"label", "share"}), (QStringList {"Gecikmiş|75%", "Bağlı|25%"}));
    // Colours follow the place among the items shown: green, then light red.
    QCOMPARE(legend[0].color, QColor(0xFF16A34A));
    QCOMPARE(legend[1].color, QColor(0xFFF87171));
    QCOMPARE(s.statusDonut().center, QStringLiteral("75%"));
    QCOMPARE(s.statusDonut().centerLabel, QStringLiteral("Gecikmiş"));

    // Cutting comes before the test for zero: 0.5 becomes 0 and is dropped like the −1. With no
    // by_type list the payment donut is empty as well.
    serve(R"({"summary":{"active":0.5,"overdue":-1}})");
    s.quick(QStringLiteral("today"));
    waitLoaded(s);
    QVERIFY(s.statusDonut().empty);
    QVERIFY(s.typeDonut().empty);
    // An empty donut draws no sections and no legend.
    QVERIFY(s.statusDonut().values.isEmpty() && s.statusDonut().legend.isEmpty());
}

void FinancialReportTest::newerLoadWins()
{
    // The month's answer comes late; the year's at once.
    fx.server.handle(QStringLiteral("GET"), reportPath, [](const RecordedRequest &req) {
        // The handler tells the two loads apart by their start date alone. In January both start
        // on the first of January, hence the exception here and the skip below.
        const bool year = req.queryValue(QStringLiteral("from")).endsWith(QLatin1String("-01-01"))
            && QDate::currentDate().month() != 1;
        const json::value body
            = Json::parse(year ? R"({"summary":{"contracts_count":2024}})" : R"({"summary":{"contracts_count":1}})");
        // The delay makes the answers arrive in the opposite order of the requests.
        return year ? Reply::json(200, body) : Reply::json(200, body).after(600);
    });
    if (QDate::currentDate().month() == 1)
        QSKIP("this month and this year start on the same day");
    ReportsState s;
    // Called without waiting for the load made on construction, so that the month's request is
    // still unanswered when the year's goes out.
    s.quick(QStringLiteral("year"));
    waitLoaded(s);
    // The contract count is the fourth key figure; 2024 marks the year's answer and 1 the month's.
    QCOMPARE(s.kpis()[3].value, QStringLiteral("2024"));
    // The month's late answer arrives and is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(s.loading(), false, 10000);
    // Had the late answer been taken, the count would now read 1. The period texts are checked
    // too, since report and period must belong to the same load.
    QCOMPARE(s.kpis()[3].value, QStringLiteral("2024"));
    QCOMPARE(s.fromText(), ReportsState::dateForm(QDateTime(QDate(QDate::currentDate().year(), 1, 1), QTime(0, 0))));
}

// An empty toast means that the wording is not checked, only that an error was posted. Three of
// the rows answer with status 200 and a body of the wrong shape: one bad amount or one bad
// operation fails the whole load, it is not replaced by a zero or skipped.
void FinancialReportTest::failedLoadKeepsTheReport_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("toast");
    QTest::newRow("server error") << 500 << QByteArray(R"({"message":"Hesabat alınmadı"})")
                                  << "Exception: Hesabat alınmadı";
    QTest::newRow("not an object") << 200 << QByteArray("[1,2]") << "";
    QTest::newRow("an amount as text") << 200 << QByteArray(R"({"summary":{"credit_issued":"12,5"}})") << "";
    QTest::newRow("operations not objects") << 200 << QByteArray(R"({"operations":[1]})") << "";
}

void FinancialReportTest::failedLoadKeepsTheReport()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, toast);
    serve(fullReport);
    ReportsState s;
    waitLoaded(s);
    // Establishes that a report is held, without which the checks after the failed load would
    // prove nothing.
    QVERIFY(s.canExport());
    // Takes effect from the next load on; the report already held came from the earlier answer.
    fx.server.reply(QStringLiteral("GET"), reportPath, status, Json::parse(answer));
    s.quick(QStringLiteral("today"));
    waitLoaded(s);
    // A failed load goes back to Shown with the three old operations, not to Empty.
    QCOMPARE(s.phase(), ReportsState::Shown);
    QCOMPARE(operationRows(s).size(), 3);
    QVERIFY(ToastQueue::instance()->posted().last().error);
    if (!toast.isEmpty())
        QCOMPARE(Toasts::last(), toast);
    // The period buttons show the newly chosen period.
    QCOMPARE(s.fromText(), ReportsState::dateForm(QDateTime::currentDateTime()));

    // Without a report held before: "Məlumat yoxdur", nothing to export.
    ReportsState fresh;
    // The failing answer is still registered, so this state's very first load fails and it has
    // nothing to fall back on.
    waitLoaded(fresh);
    QCOMPARE(fresh.phase(), ReportsState::Empty);
    QVERIFY(!fresh.canExport());
}

void FinancialReportTest::exportAsksForThePeriodShown()
{
    serve(fullReport);
    QStringList printed;
    // Stands in for the real printer: it records the job name and reports success. It holds
    // printed by reference, so it may not outlive this function's run by more than the cleanup
    // that follows.
    PdfPrinting::setForTesting([&printed](const QByteArray &, const QString &job) {
        printed << job;
        return true;
    });
    fx.server.reply(
        QStringLiteral("GET"), pdfPath, Reply::raw(200, QByteArray("%PDF-1.4\n%%EOF\n"), "application/pdf"));
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("AppWindow { width: 1000; height: 800; ReportsScreen { anchors.fill: parent } }"), 1000, 800));
    auto *s = qobject_cast<ReportsState *>(h.find(QStringLiteral("reportsState")));
    QVERIFY(s);
    waitLoaded(*s);
    // Remembered before the period changes below; the request and the file name are compared with
    // these texts.
    const QString monthStart = s->fromText(), today = s->toText();
    QQuickItem *button = Ui::item(h.window(), QStringLiteral("exportButton"));
    QTRY_VERIFY(button->isEnabled());
    Ui::click(button);
    QObject *sheet = nullptr;
    // The sheet is looked up again at each try, because it may not exist yet or may exist before
    // it is open. The && keeps a null sheet from being asked for its property.
    QTRY_VERIFY((sheet = h.find(QStringLiteral("pdfChoiceSheet"))) && sheet->property("opened").toBool());
    // Exporting covers the time the user spends choosing on the sheet, and the disabled button
    // prevents a second export meanwhile.
    QVERIFY(s->exporting());
    QVERIFY(!button->isEnabled());
    // Another period chosen while the sheet is open: its load runs.
    fx.server.reply(QStringLiteral("GET"), reportPath, Reply::json(200, Json::parse("{}")).after(2000));
    // Not waited for: the answer is held back by 2000, so this load is still running while the PDF
    // is fetched and printed.
    s->quick(QStringLiteral("year"));
    Ui::click(Ui::item(h.window(), QStringLiteral("pdfChoice-print")));
    QTRY_VERIFY(!s->exporting());
    const auto sent = fx.server.requests(QStringLiteral("GET"), pdfPath);
    QCOMPARE(sent.size(), 1);
    // The period is fixed when the button is clicked. The state already stands on the year here,
    // yet the request carries the month.
    QCOMPARE(sent[0].queryValue(QStringLiteral("from")), monthStart);
    QCOMPARE(sent[0].queryValue(QStringLiteral("to")), today);
    QCOMPARE(printed, QStringList {QStringLiteral("hesabat-") + monthStart + QLatin1Char('_') + today + ".pdf"});
    // While a load runs there is nothing to export.
    QVERIFY(!s->canExport());
    // An empty object is a valid report, so once it has arrived export is possible again.
    waitLoaded(*s);
    QVERIFY(s->canExport());

    // A failed download: the red toast of the title, the page unchanged.
    fx.server.reply(QStringLiteral("GET"), pdfPath, 500, Json::parse(R"({"message":"PDF yoxdur"})"));
    Ui::click(button);
    QTRY_VERIFY((sheet = h.find(QStringLiteral("pdfChoiceSheet"))) && sheet->property("opened").toBool());
    Ui::click(Ui::item(h.window(), QStringLiteral("pdfChoice-print")));
    // A failed download must end the exporting state as well, or the button would stay disabled.
    QTRY_VERIFY(!s->exporting());
    QCOMPARE(Toasts::last(), QStringLiteral("Hesabat xətası: Exception: PDF yoxdur"));
    QCOMPARE(s->phase(), ReportsState::Shown);
    VERIFY_NO_QML_WARNINGS(h);
}

void FinancialReportTest::screenMainPath_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1200;
    QTest::newRow("narrow") << 600;
}

// "Müqavilə statusu"'s legend while the window goes narrow and wide again:
// each dot level with its label's first line and its share, each line below
// the one before, no label over another or broken inside a word.
void FinancialReportTest::legendStaysWithItsDots()
{
    // The hub is shown inside the whole shell here, so these other report paths get an empty
    // object as their answer; only the financial report has content to lay out.
    for (const char *p : {"/api/v1/reports/rorozuv", "/api/v1/balance", "/api/v1/reports/penalty",
             "/api/v1/reports/settlement", "/api/v1/reports/income"})
        fx.server.reply(QStringLiteral("GET"), QLatin1String(p), 200, Json::parse("{}"));
    serve(fullReport);
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral(R"(AppWindow {
        width: 1200; height: 900
        ListModel { id: entries; ListElement { label: "Hesabatlar"; icon: "home"; selectedIcon: "home" } }
        AppShell { anchors.fill: parent; items: entries; title: "Hesabatlar"; ReportsHubScreen { anchors.fill: parent } }
    })"), 1200, 900));
    auto *s = qobject_cast<ReportsState *>(h.find(QStringLiteral("reportsState")));
    QTRY_VERIFY(s);
    waitLoaded(*s);
    QQuickItem *status = Ui::item(h.window(), QStringLiteral("statusDonut"));
    QTRY_VERIFY(status && status->isVisible());
    // Scene coordinates, because dot, label and share may have different parents and their own y
    // values could not be compared.
    const auto centreY = [](QQuickItem *i) { return i->mapToScene(QPointF(0, i->height() / 2)).y(); };
    const auto topY = [](QQuickItem *i) { return i->mapToScene(QPointF(0, 0)).y(); };
    // Returns an empty string when the legend is right and otherwise a description of the first
    // fault, so the comparison below retries until it settles and prints the fault if it does not.
    const auto apart = [&]() -> QString {
        QList<QQuickItem *> lines;
        // A std::function because the search calls itself. It visits children in their order,
        // which the check of one line against the line before relies on.
        const std::function<void(QQuickItem *)> find = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("legendLine") && i->isVisible())
                lines << i;
            for (QQuickItem *c : i->childItems())
                find(c);
        };
        find(status);
        // The counts 5, 2 and 1 are all above zero and give three lines; another number may just
        // mean that the legend is not built yet, and the caller tries again.
        if (lines.size() != 3)
            return QStringLiteral("%1 lines").arg(lines.size());
        qreal below = -1e9;
        for (QQuickItem *line : lines) {
            QQuickItem *dot = Ui::item(line, QStringLiteral("legendDot"));
            QQuickItem *label = Ui::item(line, QStringLiteral("legendLabel"));
            QQuickItem *share = Ui::item(line, QStringLiteral("legendShare"));
            const QString name = Ui::text(label);
            if (!dot->isVisible() || dot->width() <= 0)
                return name + QStringLiteral(": no dot");
            // The label may wrap, which moves its centre but not its top. So its top is compared
            // with the share's top, while the dot is compared with the share by centres.
            if (qAbs(centreY(dot) - centreY(share)) > 1.5 || qAbs(topY(label) - topY(share)) > 0.5)
                return QStringLiteral("%1: dot at %2, label from %3, share at %4")
                    .arg(name).arg(centreY(dot)).arg(topY(label)).arg(centreY(share));
            // A label can wrap at most once per space, so more lines than words means a word was
            // split: "Gecikmiş" may take one line only.
            if (label->property("lineCount").toInt() > int(name.split(QLatin1Char(' ')).size()))
                return name + QStringLiteral(": broken inside a word");
            // The allowance of half a pixel absorbs fractional positions from the layouts.
            if (topY(line) < below - 0.5)
                return name + QStringLiteral(": over the line before");
            below = topY(line) + line->height();
        }
        return Drawn::rowFaults(status).join(QStringLiteral(", "));
    };
    // Returning to 1200 after narrow widths catches a layout that wraps when squeezed but does not
    // recover.
    for (const int width : {1200, 700, 1200, 600, 420, 1200}) {
        // Checked once the window has drawn the new width twice: its layouts
        // have then settled.
        QSignalSpy drawn(h.window(), &QQuickWindow::frameSwapped);
        // The spy is made anew for each width and before the change, so frames drawn for the
        // previous width do not count.
        h.window()->setWidth(width);
        // An idle window draws nothing, and setting the width it already has, as in the first
        // round, changes nothing. The comma expression asks for another frame and yields false, so
        // the macro keeps trying until two have been drawn.
        QTRY_VERIFY(drawn.size() >= 2 || (h.window()->update(), false));
        QTRY_COMPARE(apart(), QString());
    }
    VERIFY_NO_QML_WARNINGS(h);
}

void FinancialReportTest::screenMainPath()
{
    QFETCH(int, width);
    serve(fullReport);
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("AppWindow { width: %1; height: 900; ReportsScreen { anchors.fill: parent } }").arg(width),
        width, 900));
    auto *s = qobject_cast<ReportsState *>(h.find(QStringLiteral("reportsState")));
    waitLoaded(*s);
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("reportContent"))->isVisible());
    // The first key figure is the credit issued.
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("kpiValue"))), QStringLiteral("12 500,00 ₼"));
    QQuickItem *status = Ui::item(h.window(), QStringLiteral("statusDonut"));
    // 5 of 8 is 62.5%, cut to 62 in the centre.
    QCOMPARE(Ui::text(Ui::item(status, QStringLiteral("donutCenter"))), QStringLiteral("62%"));
    QCOMPARE(Ui::text(Ui::item(status, QStringLiteral("donutCenterLabel"))), QStringLiteral("Aktiv"));
    // The ring: one section per item with its count, in the palette's order.
    QQuickItem *ring = Ui::item(status, QStringLiteral("donutRing"));
    // The ring receives the raw counts, not percentages.
    QCOMPARE(ring->property("values").toList(), (QVariantList {5.0, 2.0, 1.0}));
    QCOMPARE(ring->property("colors").toList().value(1).value<QColor>(), QColor::fromRgba(0xFFF87171));
    QVERIFY(Ui::item(h.window(), QStringLiteral("financeCard"))->isVisible());
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("operationsHeading"))),
        QStringLiteral("Əməliyyatlar jurnalı (3)"));
    QTRY_COMPARE(Ui::item(h.window(), QStringLiteral("operationRows"))->property("count").toInt(), 3);
    // The page's scroll bar stands beside the journal, over none of its amounts.
    {
        QQuickItem *page = Ui::item(h.window(), QStringLiteral("reportList"));
        QList<QRectF> amounts;
        // Scrolled to the end again at each look: the page may still grow
        // below the journal while its last blocks lay out.
        QTRY_VERIFY((amounts.clear(), [&] {
            // The list is cleared before each look, so a retry does not add the same rectangles
            // twice and overshoot the expected three.
            page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
            for (const Drawn::Text &t : Drawn::texts(Ui::item(h.window(), QStringLiteral("operationRows"))))
                if (t.item->objectName() == QLatin1String("operationAmount"))
                    amounts << t.rect;
            return amounts.size() == 3;
        }()));
        const QList<const QQuickItem *> bars = Drawn::scrollBars(Ui::item(h.window(), QStringLiteral("ReportsScreen")));
        QVERIFY(!bars.isEmpty());
        for (const QQuickItem *bar : bars) {
            const QRectF r = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            // A bar without width would intersect nothing and let the next check pass without
            // proving anything.
            QVERIFY(r.width() > 0 && r.right() <= width);
            for (const QRectF &amount : amounts)
                QVERIFY(!r.intersects(amount));
        }
    }

    // A preset chip loads the report again.
    Ui::click(Ui::item(h.window(), QStringLiteral("preset_today")));
    // The load on construction and the one from the chip.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), reportPath).size(), 2);
    waitLoaded(*s);
    QCOMPARE(s->fromText(), ReportsState::dateForm(QDateTime::currentDateTime()));
    VERIFY_NO_QML_WARNINGS(h);
}

// A year of operations: a screenful of cards made, all of them taking their
// room, the last one reachable with its own texts.
void FinancialReportTest::longJournalMakesAScreenful()
{
    json::array operations;
    // Number, customer and amount derive from i, so a card can be recognised by its texts: the
    // last one, 4999, is not divisible by 3 and so is money received, with an amount of 10 + 4999
    // = 5009.
    for (int i = 0; i < 5000; ++i)
        operations.push_back(json::object {{"in", i % 3 != 0}, {"type", "Aylıq ödəniş"},
            {"contract", "L-" + std::to_string(i)}, {"date", "2026-03-05"},
            {"customer", "Müştəri " + std::to_string(i)}, {"amount", 10 + i}});
    fx.server.reply(QStringLiteral("GET"), reportPath, Reply::json(200, json::object {{"operations", operations}}));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AppWindow { width: 900; height: 800; ReportsScreen { anchors.fill: parent } }"),
        900, 800));
    auto *s = qobject_cast<ReportsState *>(h.find(QStringLiteral("reportsState")));
    waitLoaded(*s);
    QQuickItem *page = Ui::item(h.window(), QStringLiteral("reportList"));
    const QString prefix = QStringLiteral("operationRow_");
    QTRY_VERIFY(Ui::item(page, QStringLiteral("operationRows"))->isVisible());
    // This is the number of operations in the list, not of cards made; the cards are counted
    // separately below.
    QCOMPARE(Ui::item(page, QStringLiteral("operationRows"))->property("count").toInt(), 5000);
    // The first cards lie below the fold: scrolled to them, a screenful.
    QQuickItem *column = Ui::item(page, QStringLiteral("operationRows"));
    page->setProperty("contentY", MadeRows::yIn(page, column));
    QTRY_VERIFY(Ui::item(page, QStringLiteral("operationRow_0")));
    int made = MadeRows::count(page, prefix);
    // The range leaves room for card height and for some made beyond the edges, yet is far from
    // 5000. The lower bound catches a view that makes too few to fill the screen.
    QVERIFY2(made >= 5 && made <= 40, qPrintable(QString::number(made)));
    QQuickItem *first = Ui::item(page, QStringLiteral("operationRow_0"));
    // The column must reserve room for cards not made yet: 5000 card heights and 4999 gaps of 14
    // between them. This holds because the cards here are equally high.
    QTRY_COMPARE(column->height(), 5000 * first->height() + 4999 * 14);

    // At the foot (set again while the page's height settles).
    const auto toFoot = [page] {
        // Returns true so that it can stand before the && below and scroll again at each try; a
        // foot computed once would be wrong after the content height changed.
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        return true;
    };
    QTRY_VERIFY(toFoot() && Ui::item(page, QStringLiteral("operationRow_4999")));
    // Cards that left the view must be dropped again, otherwise scrolling through the year would
    // pile them up.
    QVERIFY(!Ui::item(page, QStringLiteral("operationRow_0")));
    made = MadeRows::count(page, prefix);
    QVERIFY2(made >= 5 && made <= 40, qPrintable(QString::number(made)));
    QQuickItem *last = Ui::item(page, QStringLiteral("operationRow_4999"));
    // The last card ends exactly where the column ends, so the reserved room matches the real
    // cards and leaves neither a gap nor an overlap at the foot.
    QCOMPARE(MadeRows::yIn(page, last) + last->height(), MadeRows::yIn(page, column) + column->height());
    QCOMPARE(Ui::text(Ui::item(last, QStringLiteral("operationCustomer"))), QStringLiteral("Müştəri 4999"));
    QCOMPARE(Ui::text(Ui::item(last, QStringLiteral("operationAmount"))), QStringLiteral("+5 009,00 ₼"));
    VERIFY_NO_QML_WARNINGS(h);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included here, after the class.
VARNEL_TEST_MAIN(FinancialReportTest)
#include "tst_financial_report.moc"
