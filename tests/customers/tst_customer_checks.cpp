// The customer form's checks and what it reads and sends, without a server:
// the names it needs, a record read for an edit and the body it makes of it,
// the extra phone fields and the issue-date picker's range.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "customer_create_state.h"
#include "form_fixture.h"
#include "outcomes.h"
#include "test_env.h"

// Drives CustomerCreateState and its phone list directly and compares what they hold with literal
// values. Qt Test calls init() before each test function and again before each row of a data
// table, so no row sees what another left in the shared fixture. A function ending in _data fills
// the table that the function of the same name then reads with QFETCH. The record test follows one
// value through the state: from JSON into the property, and from there into the body to be sent.
class CustomerChecksTest : public QObject
{
    Q_OBJECT
    FormFixture fx;

private Q_SLOTS:
    void init() { fx.reset(); }

    void refusesWithoutNames_data();
    void refusesWithoutNames();
    void editReadsTheRecord_data();
    void editReadsTheRecord();
    void phoneFields();
    void pickerDates();
};

void CustomerChecksTest::refusesWithoutNames_data()
{
    // Each name is blank alone in one row, so a check that looked at a single name would fail
    // here. Blanks and a tab count as empty, not just a missing text.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("both empty") << ""
                                << "";
    QTest::newRow("first only blanks") << "   "
                                       << "Əhmədova";
    QTest::newRow("last only blanks") << "Aysel"
                                      << " \t ";
}

void CustomerChecksTest::refusesWithoutNames()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    CustomerCreateState s;
    s.start();
    s.setField(QStringLiteral("first_name"), first);
    s.setField(QStringLiteral("last_name"), last);
    // One letter is no valid FİN either, yet the single line expected below speaks of the names:
    // the check of the names comes first.
    s.setField(QStringLiteral("fin"), QStringLiteral("X"));
    // A spy records just what is emitted after it is made, so it has to stand before the save.
    QSignalSpy saved(&s, &CustomerCreateState::saved);
    Outcomes outcomes(&s);
    await(s.saveTask());
    // Refused, and nothing sent: a request would have failed (no server
    // answers) and said so once the press had ended.
    QCOMPARE(outcomes.lines(), QStringList {"refused: Ad və soyad mütləqdir"});
    QVERIFY(!s.saving());
    QVERIFY(saved.isEmpty());
    QCOMPARE(s.field(QStringLiteral("fin")), QStringLiteral("X"));
}

void CustomerChecksTest::editReadsTheRecord_data()
{
    QTest::addColumn<QString>("extra"); // keys added to a minimal record
    QTest::addColumn<bool>("notify");
    QTest::addColumn<QString>("issueDate");
    QTest::newRow("nothing") << "" << true << "";
    // Only a JSON false turns the switch off. Null, the text "false" and the number 0 in the next
    // rows leave it on, as does a missing key.
    QTest::newRow("notify false") << R"("notify_enabled":false)" << false << "";
    QTest::newRow("notify null") << R"("notify_enabled":null)" << true << "";
    QTest::newRow("notify as text") << R"("notify_enabled":"false")" << true << "";
    QTest::newRow("notify zero") << R"("notify_enabled":0)" << true << "";
    QTest::newRow("date with blanks") << R"("passport_issue_date":" 2015-03-05 ")" << true << "2015-03-05";
    QTest::newRow("date without dashes") << R"("passport_issue_date":"20150305")" << true << "2015-03-05";
    // Without a zone the day is taken as written, even a minute before midnight.
    QTest::newRow("local date-time") << R"("passport_issue_date":"2015-03-05 23:59:00")" << true << "2015-03-05";
    // 23:30 at two hours behind UTC is 01:30 UTC on the next day, hence the 6th.
    QTest::newRow("zone taken in UTC, later day")
        << R"("passport_issue_date":"2015-03-05T23:30:00-02:00")" << true << "2015-03-06";
    // 01:00 at four hours ahead of UTC is 21:00 UTC on the day before, hence the 4th.
    QTest::newRow("zone taken in UTC, earlier day")
        << R"("passport_issue_date":"2015-03-05T01:00:00+04:00")" << true << "2015-03-04";
    QTest::newRow("Z") << R"("passport_issue_date":"2015-03-05T10:00:00Z")" << true << "2015-03-05";
    QTest::newRow("day.month.year does not parse") << R"("passport_issue_date":"05.03.2015")" << true << "";
    QTest::newRow("no such day") << R"("passport_issue_date":"2015-02-30")" << true << "";
    QTest::newRow("blank") << R"("passport_issue_date":"  ")" << true << "";
    // The picker starts at 1950, but a stored date is not moved into its range.
    QTest::newRow("before 1950 kept") << R"("passport_issue_date":"1940-06-01")" << true << "1940-06-01";
}

void CustomerChecksTest::editReadsTheRecord()
{
    QFETCH(QString, extra);
    QFETCH(bool, notify);
    QFETCH(QString, issueDate);
    CustomerCreateState s;
    // The comma goes in only with an extra key: no extra gives {"id":5}, and an extra gives
    // {"id":5,"notify_enabled":0}.
    s.setRecord(Json::parse(QStringLiteral(R"({"id":5%1%2})").arg(extra.isEmpty() ? "" : ",", extra)));
    QCOMPARE(s.notifyEnabled(), notify);
    QCOMPARE(s.issueDate(), issueDate);
    QCOMPARE(s.phones()->count(), 0);
    const json::object body = s.body();
    // A missing date leaves its key out of the body, unlike the empty texts, which stay in it.
    QCOMPARE(body.contains("passport_issue_date"), !issueDate.isEmpty());
    QCOMPARE(body.at("notify_enabled").as_bool(), notify);
    QCOMPARE(body.size(), size_t(issueDate.isEmpty() ? 14 : 15)); // 12 texts, phones, notify (and the date)
    // A chosen date replaces it; an unreadable one changes nothing.
    s.setIssueDate(QStringLiteral("2001-02-03"));
    s.setIssueDate(QStringLiteral("2001-02-30"));
    QCOMPARE(s.issueDate(), QStringLiteral("2001-02-03"));
}

void CustomerChecksTest::phoneFields()
{
    PhoneFields p;
    // Watches the model through the whole test and fails it when a change of rows and the signals
    // about it do not agree.
    QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto labels = [&] {
        QStringList out;
        for (int i = 0; i < p.rowCount(); ++i)
            out << p.data(p.index(i), PhoneFields::LabelRole).toString() + QLatin1Char('=')
                    + p.data(p.index(i), PhoneFields::TextRole).toString();
        return out;
    };
    for (int i = 0; i < 4; ++i)
        p.add();
    p.setText(0, QStringLiteral("a"));
    p.setText(1, QStringLiteral("b"));
    p.setText(2, QStringLiteral("c"));
    p.setText(3, QStringLiteral("d"));
    QSignalSpy changed(&p, &QAbstractItemModel::dataChanged);
    p.remove(1);
    // There is no tenth field: the call must change nothing and emit nothing.
    p.remove(9);
    QCOMPARE(labels(), (QStringList {"Əlavə telefon 1=a", "Əlavə telefon 2=c", "Əlavə telefon 3=d"}));
    // Two fields, c and d, get new numbers, and one signal covers both.
    QCOMPARE(changed.count(), 1); // the fields after it are numbered anew
    p.remove(0);
    // After the first removal the rows are c and d, so index 1 is now d.
    p.remove(1);
    QCOMPARE(labels(), QStringList {"Əlavə telefon 1=c"});
}

void CustomerChecksTest::pickerDates()
{
    // Today is passed in, which keeps the result fixed: 2026 gives 2027 as the end and 2026 - 20 =
    // 2006 as the start of an empty choice.
    const auto none = CustomerCreateState::pickerDates(QDate(2026, 6, 10), QDate());
    QCOMPARE(none.first, QDate(1950, 1, 1));
    QCOMPARE(none.last, QDate(2027, 1, 1));
    QCOMPARE(none.initial, QDate(2006, 1, 1));
    const auto set = CustomerCreateState::pickerDates(QDate(2026, 6, 10), QDate(2015, 3, 5));
    QCOMPARE(set.initial, QDate(2015, 3, 5));
    QCOMPARE(set.last, QDate(2027, 1, 1));

    CustomerCreateState s;
    // The properties go by the real clock, so the expected years are worked out from it too.
    const int year = QDate::currentDate().year();
    QCOMPARE(s.pickerFirstDate(), QStringLiteral("1950-01-01"));
    QCOMPARE(s.pickerLastDate(), QStringLiteral("%1-01-01").arg(year + 1));
    QCOMPARE(s.pickerInitialDate(), QStringLiteral("%1-01-01").arg(year - 20));
}

// The class with Q_OBJECT stands in this .cpp, so its moc output has to be included after it.
VARNEL_TEST_MAIN(CustomerChecksTest)
#include "tst_customer_checks.moc"
