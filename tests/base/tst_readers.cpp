/*
 * Checks three readers against tables of input: Readers::typed for numbers entered by hand,
 * lenientNumber for figures in JSON, and formatDateTime for JSON timestamps. QtTest feeds each
 * table row by row to the function of the same name without _data. The readers differ in how they
 * report what they cannot read: an empty optional, zero and an empty text. The tests share no
 * state, so they can run in any order or alone.
 */
#include <QtTest>
#include <cmath>

#include "json_util.h"
#include "readers.h"
#include "test_env.h"

// The shared readers of typed numbers, lenient server figures and timestamps.
class ReadersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typed_data();
    void typed();
    void lenient_data();
    void lenient();
    void dateTime_data();
    void dateTime();
};

// The value column counts only where reads is true; in the other rows its 0.0 is a filler that is
// not compared.
void ReadersTest::typed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "1250" << true << 1250.0;
    QTest::newRow("blanks around") << "  12.5 \t" << true << 12.5;
    QTest::newRow("decimal comma") << "1250,75" << true << 1250.75;
    QTest::newRow("negative") << "-3" << true << -3.0;
    // The result must be a plain zero without a sign, which typed() checks apart from the value.
    QTest::newRow("minus zero is zero") << "-0" << true << 0.0;
    QTest::newRow("point first") << ".5" << true << 0.5;
    QTest::newRow("exponent in range") << "1e3" << true << 1000.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    // Digit groups as money() writes them: a blank or a no-break space before
    // each group of three, a manat sign after it.
    QTest::newRow("groups, blank") << "1 250,00" << true << 1250.0;
    QTest::newRow("groups, cash count") << "50 072,30" << true << 50072.3;
    QTest::newRow("groups, sale amount") << "1 050,75" << true << 1050.75;
    // Together with the narrow no-break space further down, this fixes which separators are taken:
    // an ordinary blank and U+00A0, but not U+202F.
    QTest::newRow("groups, no-break space") << "1\u00A0234,50" << true << 1234.5;
    QTest::newRow("groups, three of them") << "1 234 567" << true << 1234567.0;
    QTest::newRow("groups, point") << "12 345.5" << true << 12345.5;
    QTest::newRow("groups, with the manat sign") << "1 234,50 ₼" << true << 1234.5;
    QTest::newRow("money, negative") << "-1 234 567,89 ₼" << true << -1234567.89;
    QTest::newRow("manat sign, no groups") << "12 ₼" << true << 12.0;
    QTest::newRow("manat sign close up") << "12,5₼" << true << 12.5;
    // Any other blank inside a number does not read.
    QTest::newRow("blank splitting no group") << "12 50" << false << 0.0;
    QTest::newRow("group of four") << "1 2345" << false << 0.0;
    QTest::newRow("group of two") << "1 234 56" << false << 0.0;
    // The first group has one to three digits, so four digits before a blank are an error and not
    // a number without its first separator.
    QTest::newRow("first group of four") << "1234 567" << false << 0.0;
    QTest::newRow("two blanks") << "1  234" << false << 0.0;
    QTest::newRow("tab") << "1\t234" << false << 0.0;
    QTest::newRow("narrow no-break space") << "1\u202F234" << false << 0.0;
    QTest::newRow("blank in the decimals") << "1 234,5 0" << false << 0.0;
    QTest::newRow("blank after the sign") << "- 1 234" << false << 0.0;
    // Groups and exponents each read on their own, but not together.
    QTest::newRow("groups with an exponent") << "1 234e3" << false << 0.0;
    QTest::newRow("manat sign first") << "₼12" << false << 0.0;
    QTest::newRow("manat sign alone") << "₼" << false << 0.0;
    QTest::newRow("manat sign twice") << "12 ₼ ₼" << false << 0.0;
    // A comma is a decimal sign and not a thousands separator, so two of them cannot be read.
    QTest::newRow("two commas") << "1,250,00" << false << 0.0;
    QTest::newRow("letters") << "12abc" << false << 0.0;
    QTest::newRow("dollar sign") << "12 $" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("Infinity") << "Infinity" << false << 0.0;
    // A double can hold 1e300, but as cents it would be 1e302, far above the 64-bit limit of about
    // 9.2e18. The next row, 1e400, is already too large for a double.
    QTest::newRow("beyond cents in 64 bits") << "1e300" << false << 0.0;
    QTest::newRow("beyond double") << "1e400" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
}

void ReadersTest::typed()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(double, value);
    const std::optional<double> v = Readers::typed(text);
    QCOMPARE(v.has_value(), reads);
    // Reading the value of an empty optional is undefined, so both checks wait for a result.
    if (reads) {
        QCOMPARE(*v, value);
        // Comparing -0.0 with 0.0 finds them equal, so the sign bit is checked too. For -3 the
        // second half holds and the check passes; for -0.0 both halves fail.
        QVERIFY(!std::signbit(*v) || *v != 0);
    }
}

void ReadersTest::lenient_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << QByteArray("42") << 42.0;
    QTest::newRow("real") << QByteArray("12.5") << 12.5;
    QTest::newRow("text number") << QByteArray(R"(" 12.50 ")") << 12.5;
    // The sign, the capital E and the signed exponent are all read: -1.5 times 100 is -150.
    QTest::newRow("text signed exponent") << QByteArray(R"("-1.5E+2")") << -150.0;
    QTest::newRow("text point first") << QByteArray(R"(".25")") << 0.25;
    QTest::newRow("text trailing point") << QByteArray(R"("7.")") << 7.0;
    // Unlike a typed number, a decimal comma is not understood here. The whole text then counts as
    // zero; it is not cut short to 12.
    QTest::newRow("decimal comma") << QByteArray(R"("12,5")") << 0.0;
    QTest::newRow("thousands") << QByteArray(R"("1 000")") << 0.0;
    QTest::newRow("currency") << QByteArray(R"("₼12")") << 0.0;
    QTest::newRow("empty text") << QByteArray(R"("")") << 0.0;
    QTest::newRow("NaN text") << QByteArray(R"("NaN")") << 0.0;
    QTest::newRow("Infinity text") << QByteArray(R"("-Infinity")") << 0.0;
    QTest::newRow("text beyond double") << QByteArray(R"("1e400")") << 0.0;
    QTest::newRow("null") << QByteArray("null") << 0.0;
    // A boolean is no figure, so true gives 0 and not 1. A list is likewise not searched for the
    // number in it.
    QTest::newRow("true") << QByteArray("true") << 0.0;
    QTest::newRow("list") << QByteArray("[5]") << 0.0;
    QTest::newRow("map") << QByteArray(R"({"a":1})") << 0.0;
}

void ReadersTest::lenient()
{
    QFETCH(QByteArray, json);
    QFETCH(double, value);
    // Zero stands both for a real zero and for something unreadable, so a caller cannot tell the
    // two apart by the result.
    QCOMPARE(lenientNumber(Json::parse(json)), value);
}

void ReadersTest::dateTime_data()
{
    // Local times are built through QDateTime, so the table holds whatever
    // the machine's zone is.
    const auto local = [](const QDateTime &utc) { return utc.toLocalTime().toString(QStringLiteral("dd.MM HH:mm")); };
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("shown");
    // A stamp without a zone is taken as local time, so its expected text can be written out and
    // holds on every machine.
    QTest::newRow("local date-time") << QByteArray(R"("2024-03-05 14:07:33")") << "05.03 14:07";
    QTest::newRow("T and fraction") << QByteArray(R"("2024-03-05T14:07:33.123456")") << "05.03 14:07";
    QTest::newRow("comma fraction") << QByteArray(R"("2024-03-05T14:07:33,5")") << "05.03 14:07";
    QTest::newRow("no dashes or colons") << QByteArray(R"("20240305T1407")") << "05.03 14:07";
    QTest::newRow("hour only") << QByteArray(R"("2024-03-05 09")") << "05.03 09:00";
    QTest::newRow("date alone") << QByteArray(R"("2024-03-05")") << "05.03 00:00";
    QTest::newRow("six-digit year") << QByteArray(R"("+002024-03-05")") << "05.03 00:00";
    QTest::newRow("Z") << QByteArray(R"("2024-03-05T14:07:00Z")")
                       << local(QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC));
    // The offset is subtracted to reach UTC: 14:07 at +04:00 is 10:07.
    QTest::newRow("offset hh:mm") << QByteArray(R"("2024-03-05T14:07:00+04:00")")
                                  << local(QDateTime(QDate(2024, 3, 5), QTime(10, 7), Qt::UTC));
    // A negative offset is added instead: 14:07 at -0130 is 15:37 in UTC.
    QTest::newRow("offset hhmm") << QByteArray(R"("2024-03-05T14:07:00-0130")")
                                 << local(QDateTime(QDate(2024, 3, 5), QTime(15, 37), Qt::UTC));
    QTest::newRow("offset hh") << QByteArray(R"("2024-03-05 23:30+04")")
                               << local(QDateTime(QDate(2024, 3, 5), QTime(19, 30), Qt::UTC));
    QTest::newRow("null") << QByteArray("null") << "";
    // A count of seconds is not accepted as a time, even though it could be converted to one.
    QTest::newRow("number") << QByteArray("1709647620") << "";
    QTest::newRow("empty") << QByteArray(R"("")") << "";
    QTest::newRow("words") << QByteArray(R"("dünən")") << "";
    QTest::newRow("day first") << QByteArray(R"("05.03.2024")") << "";
    // A day that does not exist voids the stamp; it does not roll over to 1 March.
    QTest::newRow("no such day") << QByteArray(R"("2024-02-30")") << "";
    QTest::newRow("no such hour") << QByteArray(R"("2024-02-03 25:00")") << "";
    // Blanks around a stamp are not dropped, in contrast to the two number readers above.
    QTest::newRow("blank around") << QByteArray(R"(" 2024-03-05")") << "";
}

void ReadersTest::dateTime()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, shown);
    QCOMPARE(formatDateTime(Json::parse(json)), shown);
}

VARNEL_TEST_MAIN(ReadersTest)
#include "tst_readers.moc"
