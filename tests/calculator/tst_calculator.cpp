// The loan calculator: the table of inputs through to its tiles and schedule,
// the two-way credit / amount-handed-out sync by focus, the input filter, the
// money/percent switch and clearing; then the screen driven by typing.
#include <QQuickItem>
#include <QtTest>

#include "qml_harness.h"
#include "calculator_state.h"
#include "test_env.h"
#include "theme.h"
#include <tuple>
#include "user_input.h"

namespace {

// The tiles as "label=value" lines, row by row.
QStringList tiles(const CalculatorState &s)
{
    // Rows are flattened left to right and top to bottom, so comparing with an expected list also
    // pins the order of the tiles. Without a result kpiRows() is empty and so is this list, which
    // is how the table of inputs expresses "no result".
    QStringList out;
    for (const CalculatorTileRow &row : s.kpiRows())
        for (const CalculatorTile &t : row.tiles)
            out << t.label + QLatin1Char('=') + t.value;
    return out;
}

QColor tileColor(const CalculatorState &s, const QString &label)
{
    // The first tile with the label wins. A label found nowhere gives the default QColor, which is
    // invalid and equals no palette colour, so a missing tile fails a colour check instead of
    // slipping through it.
    for (const CalculatorTileRow &row : s.kpiRows())
        for (const CalculatorTile &t : row.tiles)
            if (t.label == label)
                return t.color;
    return {};
}

// Types the way the view does: a field's text as it becomes.
void fill(CalculatorState &s, const QString &credit, const QString &rate, const QString &term)
{
    // Only these three fields are touched: commission, fee and mode set beforehand stay in force
    // and enter the amount handed out. With percent mode, a commission of 10 and a fee of 20
    // already set, a credit of 500 gives 430.00.
    s.setCredit(credit);
    s.setRate(rate);
    s.setTerm(term);
}

QQuickItem *input(const QmlHarness &h, const char *field)
{
    // A field and the item that takes its text have separate object names: "commissionField" is
    // the whole field, which carries properties such as invalid, and "commissionFieldInput" is
    // where text is typed and read back.
    return Ui::item(h.window(), QLatin1String(field) + QStringLiteral("Input"));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. Each test builds its own
// CalculatorState, so nothing carries over between tests or rows.
class CalculatorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsEmpty();
    void inputsToTiles_data();
    void inputsToTiles();
    void scheduleLines();
    void realAmountFollowsCreditAndBack_data();
    void realAmountFollowsCreditAndBack();
    void emptyingRealEmptiesCredit();
    void moneyChipWaitsForTheNextChange();
    void percentOfAHundredOrMore();
    void onlyDigitsAndSeparators();
    void clearEmptiesAll();
    void screenMainPath();
};

void CalculatorTest::startsEmpty()
{
    CalculatorState s;
    QVERIFY(!s.hasResult());
    QVERIFY(!s.percentMode());
    QVERIFY(!s.scheduleShown());
    QVERIFY(s.kpiRows().isEmpty());
    for (const QString &f :
        {s.credit(), s.rate(), s.term(), s.commission(), s.appraiserFee(), s.real(), s.weight(), s.pricePerGram()})
        QVERIFY(f.isEmpty());
}

void CalculatorTest::inputsToTiles_data()
{
    QTest::addColumn<QStringList>("fields"); // credit, rate, term, commission, fee, weight, price
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("real");
    QTest::addColumn<QStringList>("tiles"); // empty: no result
    // The monthly rate is 45 / 12 = 3.75 %, which gives equal payments of 322.78. Three rounded
    // payments make 968.34, so the interest is 68.34. The effective rate is that interest over the
    // credit, scaled from 3 months to a year: 68.34 / 900 × 4 = 30.37 %.
    QTest::newRow("900 at 45 % for 3 months")
        << QStringList {"900", "45", "3", "", "", "", ""} << false << "900.00"
        << QStringList {"Aylıq ödəniş=322.78 ₼", "Ümumi ödəniləcək=968.34 ₼", "Ümumi faiz=68.34 ₼",
               "Effektiv faiz=30.37%"};
    QTest::newRow("empty rate: interest free")
        << QStringList {"900", "", "3", "", "", "", ""} << false << "900.00"
        << QStringList {"Aylıq ödəniş=300.00 ₼", "Ümumi ödəniləcək=900.00 ₼", "Ümumi faiz=0.00 ₼",
               "Effektiv faiz=0.00%"};
    // In percent mode only the commission is a percentage, the fee stays an amount: 10 % of 500 is
    // 50, plus 20 makes 70 deducted and 430 handed out. The payments are still worked out on the
    // full 500. The four deduction tiles appear only when something is deducted, as the rows
    // without deductions show.
    QTest::newRow("percent commission and fee")
        << QStringList {"500", "45", "3", "10", "20", "", ""} << true << "430.00"
        << QStringList {"Aylıq ödəniş=179.32 ₼", "Ümumi ödəniləcək=537.96 ₼", "Ümumi faiz=37.96 ₼",
               "Effektiv faiz=30.37%", "Komissiya=50.00 ₼", "Zərgər xidməti=20.00 ₼", "Real verilən=430.00 ₼",
               "Tutulma cəmi=70.00 ₼"};
    // In money mode the amount handed out may go below zero: 100 − 80 − 30 = −10. Percent mode
    // with a commission of 100 or more behaves differently and stops at 0.
    QTest::newRow("deductions above the credit")
        << QStringList {"100", "0", "1", "80", "30", "", ""} << false << "-10.00"
        << QStringList {"Aylıq ödəniş=100.00 ₼", "Ümumi ödəniləcək=100.00 ₼", "Ümumi faiz=0.00 ₼",
               "Effektiv faiz=0.00%", "Komissiya=80.00 ₼", "Zərgər xidməti=30.00 ₼", "Real verilən=-10.00 ₼",
               "Tutulma cəmi=110.00 ₼"};
    // The pledge is weight times price, 5 × 180 = 900, and loan-to-value is 500 / 900 = 55.6 %.
    // These two tiles need both fields; with them empty the other rows show neither tile.
    QTest::newRow("pledge value and loan-to-value")
        << QStringList {"500", "0", "2", "", "", "5", "180"} << false << "500.00"
        << QStringList {"Aylıq ödəniş=250.00 ₼", "Ümumi ödəniləcək=500.00 ₼", "Ümumi faiz=0.00 ₼",
               "Effektiv faiz=0.00%", "Girov dəyəri=900.00 ₼", "LTV=55.6%"};
    QTest::newRow("decimal comma read as a point")
        << QStringList {"500", "0", "2", "", "", "12,5", "40"} << false << "500.00"
        << QStringList {"Aylıq ödəniş=250.00 ₼", "Ümumi ödəniləcək=500.00 ₼", "Ümumi faiz=0.00 ₼",
               "Effektiv faiz=0.00%", "Girov dəyəri=500.00 ₼", "LTV=100.0%"};
    QTest::newRow("credit and percent commission with a comma")
        << QStringList {"1000,5", "0", "1", "10,0", "0,5", "", ""} << true << "899.95"
        << QStringList {"Aylıq ödəniş=1000.50 ₼", "Ümumi ödəniləcək=1000.50 ₼", "Ümumi faiz=0.00 ₼",
               "Effektiv faiz=0.00%", "Komissiya=100.05 ₼", "Zərgər xidməti=0.50 ₼", "Real verilən=899.95 ₼",
               "Tutulma cəmi=100.55 ₼"};
    // A term has to be a whole number in writing too: "3,0" is refused although its value is 3.
    // The amount handed out does not depend on the term, so it still reads 900.00 while the tiles
    // are gone.
    QTest::newRow("fractional term with a comma: no result")
        << QStringList {"900", "45", "3,0", "", "", "", ""} << false << "900.00" << QStringList {};
    QTest::newRow("fractional term: no result")
        << QStringList {"900", "45", "3.0", "", "", "", ""} << false << "900.00" << QStringList {};
    // A credit that reads as 0 leaves the amount handed out empty rather than "0.00", and there is
    // no result to show.
    QTest::newRow("two points read as 0: no result")
        << QStringList {"9.0.0", "45", "3", "", "", "", ""} << false << "" << QStringList {};
    QTest::newRow("beyond a 64-bit count of cents reads as 0")
        << QStringList {"99999999999999999999", "45", "3", "", "", "", ""} << false << "" << QStringList {};
    QTest::newRow("term beyond the longest schedule")
        << QStringList {"900", "45", "99999999999999999999", "", "", "", ""} << false << "900.00" << QStringList {};
}

void CalculatorTest::inputsToTiles()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, percent);
    QFETCH(QString, real);
    QFETCH(QStringList, tiles);
    CalculatorState s;
    if (percent)
        s.choosePercent();
    // Mode, commission, fee and pledge go in before the credit, so the amount handed out is worked
    // out with all of them in place. A switch of mode to money made afterwards would not refresh
    // that field by itself.
    s.setCommission(fields[3]);
    s.setAppraiserFee(fields[4]);
    s.setWeight(fields[5]);
    s.setPricePerGram(fields[6]);
    fill(s, fields[0], fields[1], fields[2]);
    QCOMPARE(s.real(), real);
    QCOMPARE(s.hasResult(), !tiles.isEmpty());
    // The fetched column hides the function of the same name in this scope, so the helper has to
    // be called with the leading "::".
    QCOMPARE(::tiles(s), tiles);
    // Two tiles to a row, as the view lays them side by side.
    for (const CalculatorTileRow &row : s.kpiRows())
        QCOMPARE(row.tiles.size(), 2);
}

void CalculatorTest::scheduleLines()
{
    CalculatorState s;
    fill(s, QStringLiteral("900"), QStringLiteral("45"), QStringLiteral("3"));
    QCOMPARE(s.scheduleTitle(), QStringLiteral("Ödəniş cədvəli (3 ay)"));
    const QList<CalculatorScheduleRow> rows = s.scheduleRows();
    QCOMPARE(rows.size(), 3);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 3; ++i) {
        const CalculatorScheduleRow &r = rows[i];
        QCOMPARE(r.n, QString::number(i + 1));
        QCOMPARE(r.date, LoanMath::addMonths(now, i + 1).toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(r.payment, QStringLiteral("322.78"));
        QCOMPARE(r.settled, i == 2);
    }
    QCOMPARE(rows[2].balance, QStringLiteral("0.00"));
    // The interest by the rule of 78: 3/6, 2/6 and 1/6 of 68.34.
    QCOMPARE(rows[0].interest, QStringLiteral("34.17"));

    // Loan-to-value: red above 80 % of the pledge, green at it.
    s.setWeight(QStringLiteral("5"));
    s.setPricePerGram(QStringLiteral("180"));
    using Case = std::tuple<const char *, const char *, QRgb>;
    // The pledge is 900 throughout, so 750 gives 83.3 %, 720 exactly 80.0 % and 500 gives 55.6 %.
    // The middle case pins the border: 80 % itself still counts as green.
    const Case cases[] = {{"750", "83.3%", Palette::dangerRed}, {"720", "80.0%", Palette::successGreen},
        {"500", "55.6%", Palette::successGreen}};
    for (const auto &[credit, text, colour] : cases) {
        s.setCredit(QString::fromLatin1(credit));
        QVERIFY(tiles(s).contains(QStringLiteral("LTV=") + QString::fromLatin1(text)));
        QCOMPARE(tileColor(s, QStringLiteral("LTV")), QColor(colour));
    }
}

void CalculatorTest::realAmountFollowsCreditAndBack_data()
{
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("commission");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("real");
    QTest::addColumn<QString>("credit");
    // From 430 handed out back to the credit: (430 + 20) / (1 − 0.10) = 500.00. Adding 10 % of 430
    // instead would give 493.00, from which 430 could not be handed out.
    QTest::newRow("percent: grossed up") << true << "10"
                                         << "20"
                                         << "430"
                                         << "500.00";
    QTest::newRow("money: added") << false << "10"
                                  << "20"
                                  << "430"
                                  << "460.00";
    QTest::newRow("no deductions") << false << ""
                                   << ""
                                   << "12.5"
                                   << "12.50";
}

void CalculatorTest::realAmountFollowsCreditAndBack()
{
    QFETCH(bool, percent);
    QFETCH(QString, commission);
    QFETCH(QString, fee);
    QFETCH(QString, real);
    QFETCH(QString, credit);
    CalculatorState s;
    s.setRate(QStringLiteral("45"));
    s.setTerm(QStringLiteral("3"));
    if (percent)
        s.choosePercent();
    s.setCommission(commission);
    s.setAppraiserFee(fee);
    // The focus decides the direction of the sync, so it has to be set before the real amount is
    // typed. Without it setReal() would leave the credit alone.
    s.setRealFocused(true);
    s.setReal(real);
    QCOMPARE(s.credit(), credit);
    QCOMPARE(s.real(), real); // the focused field keeps what was typed
    QVERIFY(s.hasResult());
    // A parameter changed while the real amount has the focus moves the credit.
    s.setAppraiserFee(QStringLiteral("0"));
    // With the fee at 0 the percent row moves to 430 / 0.9 = 477.78 and the money row to 440.00.
    // The row without deductions had no fee to lose, so its credit stays at 12.50 and is excused
    // here.
    QVERIFY(s.credit() != credit || fee.isEmpty());
    QCOMPARE(s.real(), real);
    // Focus back on the credit side: the real amount follows the credit again.
    s.setRealFocused(false);
    s.setCredit(QStringLiteral("1000"));
    QVERIFY(s.real() != real);
    QCOMPARE(s.real(), QString::number(s.netDisbursed(), 'f', 2));
}

void CalculatorTest::emptyingRealEmptiesCredit()
{
    CalculatorState s;
    fill(s, QStringLiteral("900"), QStringLiteral("45"), QStringLiteral("3"));
    QVERIFY(s.hasResult());
    s.setRealFocused(true);
    // An empty amount clears the credit instead of being read as 0 plus the deductions.
    s.setReal(QString());
    QCOMPARE(s.credit(), QString());
    QVERIFY(!s.hasResult());
    // Without the focus a change of the real amount moves nothing.
    s.setRealFocused(false);
    fill(s, QStringLiteral("900"), QStringLiteral("45"), QStringLiteral("3"));
    s.setReal(QStringLiteral("10"));
    QCOMPARE(s.credit(), QStringLiteral("900"));
}

void CalculatorTest::moneyChipWaitsForTheNextChange()
{
    CalculatorState s;
    s.setCommission(QStringLiteral("10"));
    s.setAppraiserFee(QStringLiteral("20"));
    s.choosePercent();
    fill(s, QStringLiteral("500"), QStringLiteral("45"), QStringLiteral("3"));
    QCOMPARE(s.real(), QStringLiteral("430.00"));
    // Choosing money reads the same "10" as an amount, and the tiles follow at once: 500 − 10 − 20
    // = 470. The text in the field is rewritten only by the next setter, here the rate, although
    // the rate has no part in that amount.
    s.chooseMoney();
    QVERIFY(tiles(s).contains(QStringLiteral("Komissiya=10.00 ₼")));
    QVERIFY(tiles(s).contains(QStringLiteral("Real verilən=470.00 ₼")));
    QCOMPARE(s.real(), QStringLiteral("430.00"));
    s.setRate(QStringLiteral("40"));
    QCOMPARE(s.real(), QStringLiteral("470.00"));
}

void CalculatorTest::percentOfAHundredOrMore()
{
    // Handled as on the contract forms: the field marked, the credit never
    // worked out from the amount handed out, that amount never below 0.
    CalculatorState s;
    s.setRate(QStringLiteral("45"));
    s.setTerm(QStringLiteral("3"));
    s.choosePercent();
    s.setAppraiserFee(QStringLiteral("20"));
    s.setCredit(QStringLiteral("430"));
    QVERIFY(!s.commissionInvalid());
    // The border itself, a value above it and the border written with a comma. Unbounded, 150.5 %
    // of 430 plus the fee would hand out −237.15; the field, the tile and the number all stop at
    // 0.
    for (const char *c : {"100", "150.5", "100,0"}) {
        s.setCommission(QString::fromLatin1(c));
        QVERIFY(s.commissionInvalid());
        QCOMPARE(s.real(), QStringLiteral("0.00"));
        QVERIFY(tiles(s).contains(QStringLiteral("Real verilən=0.00 ₼")));
        // QCOMPARE on doubles allows a relative difference, which shrinks to nothing against 0.0,
        // so this demands an exact zero.
        QCOMPARE(s.netDisbursed(), 0.0);
    }
    // Typing the amount handed out leaves the credit as it is.
    s.setRealFocused(true);
    // Grossing up divides by 1 minus the commission, which is 0 at 100 % and negative above it, so
    // no credit could match. The loop ended on "100,0", and that still applies here.
    s.setReal(QStringLiteral("430"));
    QCOMPARE(s.credit(), QStringLiteral("430"));
    s.setAppraiserFee(QStringLiteral("10"));
    QCOMPARE(s.credit(), QStringLiteral("430"));
    QVERIFY(s.hasResult());
    // Below 100 it is grossed up again; in money mode 100 is an amount.
    s.setCommission(QStringLiteral("50"));
    QVERIFY(!s.commissionInvalid());
    // (430 + 10) / (1 − 0.50) = 880.00. Back at 100 % the credit keeps this value, and after the
    // switch to money the next setter gives 430 + 100 + 20 = 550.00.
    QCOMPARE(s.credit(), QStringLiteral("880.00"));
    s.setCommission(QStringLiteral("100"));
    s.chooseMoney();
    QVERIFY(!s.commissionInvalid());
    s.setAppraiserFee(QStringLiteral("20"));
    QCOMPARE(s.credit(), QStringLiteral("550.00"));

    // On the screen the field is marked and says why.
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("CalculatorScreen { }"), 400, 900));
    QQuickItem *why = Ui::item(h.window(), QStringLiteral("commissionInvalidText"));
    QVERIFY(!why->isVisible());
    Ui::type(input(h, "creditField"), QStringLiteral("430"));
    Ui::click(Ui::item(h.window(), QStringLiteral("mode_percent")));
    Ui::type(input(h, "commissionField"), QStringLiteral("100"));
    QTRY_VERIFY(why->isVisible());
    QCOMPARE(Ui::text(why), QStringLiteral("Komissiya faizi 100-dən az olmalıdır"));
    QCOMPARE(Ui::item(h.window(), QStringLiteral("commissionField"))->property("invalid").toBool(), true);
    QCOMPARE(Ui::text(input(h, "realField")), QStringLiteral("0.00"));
    VERIFY_NO_QML_WARNINGS(h);
}

void CalculatorTest::onlyDigitsAndSeparators()
{
    CalculatorState s;
    // Letters, blanks, the minus sign and the Arabic-Indic digit are dropped; only ASCII digits,
    // commas and points stay. Both separators survive the filter, so the text can still be
    // unreadable as a number, and creditNumber() then gives 0.
    s.setCredit(QStringLiteral(" 1,2a3.4-5e6٣"));
    QCOMPARE(s.credit(), QStringLiteral("1,23.456")); // two separators: reads as 0
    QCOMPARE(s.creditNumber(), 0.0);
    s.setCredit(QStringLiteral("12,5 ₼"));
    QCOMPARE(s.credit(), QStringLiteral("12,5"));
    QCOMPARE(s.creditNumber(), 12.5);
    s.setTerm(QStringLiteral("-3"));
    QCOMPARE(s.term(), QStringLiteral("3"));
    // "inf" is a word that number parsing may accept, so it must not get past the filter.
    QCOMPARE(CalculatorState::digitsAndSeparators(QStringLiteral("inf")), QString());
}

void CalculatorTest::clearEmptiesAll()
{
    CalculatorState s;
    // Every piece of state is moved away from its default first, the mode and the unfolded
    // schedule included; otherwise the checks after clear() would hold without it doing anything.
    s.choosePercent();
    s.setCommission(QStringLiteral("10"));
    s.setAppraiserFee(QStringLiteral("5"));
    s.setWeight(QStringLiteral("5"));
    s.setPricePerGram(QStringLiteral("100"));
    fill(s, QStringLiteral("900"), QStringLiteral("45"), QStringLiteral("3"));
    s.toggleSchedule();
    QVERIFY(s.scheduleShown());
    s.clear();
    for (const QString &f :
        {s.credit(), s.rate(), s.term(), s.commission(), s.appraiserFee(), s.real(), s.weight(), s.pricePerGram()})
        QVERIFY(f.isEmpty());
    QVERIFY(!s.percentMode());
    QVERIFY(!s.scheduleShown());
    QVERIFY(!s.hasResult());
}

void CalculatorTest::screenMainPath()
{
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("CalculatorScreen { }"), 400, 900));
    auto *s = qobject_cast<CalculatorState *>(h.find(QStringLiteral("calculatorState")));
    QVERIFY(s);
    QQuickItem *result = Ui::item(h.window(), QStringLiteral("resultCard"));
    QVERIFY(!result->isVisible());

    // The stray letter shows that the filter also works on typed keys, and the amount handed out
    // follows while the rate and the term are still empty.
    Ui::type(input(h, "creditField"), QStringLiteral("5x00"));
    QCOMPARE(Ui::text(input(h, "creditField")), QStringLiteral("500"));
    QCOMPARE(Ui::text(input(h, "realField")), QStringLiteral("500.00"));
    Ui::type(input(h, "rateField"), QStringLiteral("45"));
    Ui::type(input(h, "termField"), QStringLiteral("3"));
    Ui::click(Ui::item(h.window(), QStringLiteral("mode_percent")));
    Ui::type(input(h, "commissionField"), QStringLiteral("10"));
    Ui::type(input(h, "feeField"), QStringLiteral("20"));
    QCOMPARE(Ui::text(input(h, "realField")), QStringLiteral("430.00"));
    QVERIFY(result->isVisible());
    QCOMPARE(Ui::text(Ui::item(Ui::item(h.window(), QStringLiteral("kpi_Tutulma cəmi")), QStringLiteral("kpiValue"))),
        QStringLiteral("70.00 ₼"));

    // The schedule unfolds from its header, three lines.
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("scheduleTitle"))), QStringLiteral("Ödəniş cədvəli (3 ay)"));
    QVERIFY(!Ui::item(h.window(), QStringLiteral("scheduleTable"))->isVisible());
    Ui::click(Ui::item(h.window(), QStringLiteral("scheduleHeader")));
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("scheduleTable"))->isVisible());
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("rowBalance")));

    // Typing the amount handed out moves the credit.
    QQuickItem *real = input(h, "realField");
    real->forceActiveFocus();
    QTRY_VERIFY(s->realFocused());
    // The field still holds "430.00", so it is selected whole first and the typing replaces it.
    // 900 handed out then needs (900 + 20) / 0.9 = 1022.22 of credit.
    QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
    Ui::type(real, QStringLiteral("900"));
    QCOMPARE(Ui::text(real), QStringLiteral("900"));
    QCOMPARE(Ui::text(input(h, "creditField")), QStringLiteral("1022.22"));

    // "Təmizlə" empties every field and hides the result.
    Ui::click(Ui::item(h.window(), QStringLiteral("clearButton")));
    QTRY_VERIFY(!result->isVisible());
    for (const char *f : {"creditField", "rateField", "termField", "commissionField", "feeField", "realField",
             "weightField", "priceField"})
        QCOMPARE(Ui::text(input(h, f)), QString());
    QVERIFY(!s->percentMode());
    VERIFY_NO_QML_WARNINGS(h);
}

// The test class is declared in this source file, so its moc output has to be included at the end,
// after the class is complete.
VARNEL_TEST_MAIN(CalculatorTest)
#include "tst_calculator.moc"
