// What a customer's FİN, document series and number and phones may hold:
// a text that is not one is refused with words; an empty one never is.
#include <QtTest>

#include "customer_rules.h"

// One table drives four rules. A row names the rule, the text and the expected refusal, and
// texts() picks the function to call.
class CustomerRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data();
    void texts();
};

void CustomerRulesTest::texts_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: taken
    const QString fin = QStringLiteral("FİN 7 simvoldur: latın hərfləri və rəqəmlər");
    const QString series = QStringLiteral("Ş/V seriyası yalnız latın hərflərindən ibarətdir");
    const QString number = QStringLiteral("Ş/V nömrəsi yalnız rəqəmlərdən ibarətdir");
    const QString phone = QStringLiteral(
        "Telefon nömrəsi yalnız rəqəmlərdən ibarətdir (əvvəldə +, boşluq, mötərizə və defis ola bilər)");

    // Takes plain literals and decodes them as UTF-8, since names and texts contain letters such
    // as Ə and Ş.
    const auto row = [](const char *name, const char *rule, const char *text, const QString &refusal) {
        QTest::newRow(name) << QString::fromUtf8(rule) << QString::fromUtf8(text) << refusal;
    };
    row("FİN, none", "fin", "", {});
    row("FİN, blanks", "fin", "   ", {});
    row("FİN, letters and digits", "fin", "53K0P9Q", {});
    // Nine characters with the outer blanks, seven without: the blanks are dropped before the
    // length is judged, and small letters are accepted.
    row("FİN, small letters read in capitals", "fin", " 5ab12c7 ", {});
    row("FİN, all digits", "fin", "1234567", {});
    row("FİN, too short", "fin", "x1", fin);
    row("FİN, too long", "fin", "53K0P9QA", fin);
    // This text and the two below are seven characters long, so it is the character and not the
    // length that must be refused.
    row("FİN, a letter not Latin", "fin", "53Ə0P9Q", fin);
    row("FİN, a blank inside", "fin", "53K 0P9", fin);
    row("FİN, a sign", "fin", "53K-P9Q", fin);

    row("series, none", "series", "", {});
    row("series, capitals", "series", "AZE", {});
    row("series, small letters", "series", "aa", {});
    row("series, a digit", "series", "x1", series);
    row("series, a letter not Latin", "series", "ŞV", series);

    row("number, none", "number", "", {});
    row("number, digits", "number", " 12345678 ", {});
    row("number, letters", "number", "abc", number);
    row("number, digits and a letter", "number", "1234567A", number);
    // Blanks are dropped at the ends only; inside a number they are refused, unlike in a phone.
    row("number, a blank inside", "number", "1234 5678", number);

    row("phone, none", "phone", "", {});
    row("phone, digits", "phone", "0503004560", {});
    row("phone, blanks", "phone", " 050 300 45 60 ", {});
    row("phone, plus, brackets and hyphens", "phone", "+994 (50) 300-45-60", {});
    row("phone, a word", "phone", "telefon", phone);
    // The last character is the letter O, not a zero.
    row("phone, a letter among digits", "phone", "050 300 45 6O", phone);
    // One plus is allowed, and only in front.
    row("phone, a plus inside", "phone", "994+50", phone);
    row("phone, two pluses", "phone", "++994 50", phone);
    // Each sign is permitted by itself, but a phone needs at least one digit.
    row("phone, no digit", "phone", "+ ( ) -", phone);
    row("phone, a dot", "phone", "050.300.45.60", phone);
}

// Any rule name other than the three tested falls through to the phone check, so a new rule needs
// its own branch.
void CustomerRulesTest::texts()
{
    QFETCH(QString, rule);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    std::optional<QString> answer;
    if (rule == QLatin1String("fin"))
        answer = CustomerRules::finRefusal(text);
    else if (rule == QLatin1String("series"))
        answer = CustomerRules::seriesRefusal(text);
    else if (rule == QLatin1String("number"))
        answer = CustomerRules::documentNumberRefusal(text);
    else
        answer = CustomerRules::phoneRefusal(text);
    // No refusal and an empty string count as the same here, which lets rows write {} for a text
    // that is taken.
    QCOMPARE(answer.value_or(QString()), refusal);
}

QTEST_APPLESS_MAIN(CustomerRulesTest)
#include "tst_customer_rules.moc"
