/*
 * Checks the fixed word lists of pledges by turning table entries into "key=label" strings and
 * comparing whole lists, so a changed key, label or order fails. Each slot ending in _data fills
 * rows that the slot of the same name then reads, once per row. The rows of tables and labels hold
 * results already computed while the rows are built, whereas attributeFields and karatFineness
 * carry a key and make the call in the test itself. Lookups are tested with known keys and with
 * unknown ones.
 */
#include <QtTest>

#include "pledge_vocabulary.h"
#include "test_env.h"

using namespace PledgeVocabulary;

namespace {

// "key=label" per entry, in table order.
QStringList pairs(const QList<Entry> &table)
{
    QStringList out;
    for (const Entry &e : table)
        out << e.key + u'=' + e.label;
    return out;
}

// Adds " #" after the label of a numeric field, so a changed numeric flag shows up as a text
// difference, as in "year=Buraxılış ili #".
QStringList fieldPairs(const QList<AttributeField> &fields)
{
    QStringList out;
    for (const AttributeField &f : fields)
        out << f.key + u'=' + f.label + (f.numeric ? QStringLiteral(" #") : QString());
    return out;
}

} // namespace

// Q_OBJECT in a .cpp file is why the generated .moc has to be included at the end; without it the
// slots would have no meta-object code.
class PledgeVocabularyTest : public QObject
{
    Q_OBJECT
private slots:
    void tables_data();
    void tables();
    void attributeFields_data();
    void attributeFields();
    void labels_data();
    void labels();
    void karatFineness_data();
    void karatFineness();
};

void PledgeVocabularyTest::tables_data()
{
    QTest::addColumn<QStringList>("got");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("categories") << pairs(categories())
                                << QStringList {"gold=Qızıl / Zinət", "vehicle=Avtomobil", "property=Daşınmaz əmlak",
                                       "other=Digər"};
    // The comparison covers order too: moving an entry in the table fails this row even when keys
    // and labels stay the same.
    QTest::newRow("gold item types") << pairs(goldItemTypes())
                                     << QStringList {"ring=Üzük", "earring=Sırğa", "chain=Zəncir", "bracelet=Bilərzik",
                                            "necklace=Boyunbağı", "necklace_clone=Boyunbağı klon", "kalso=Kalso",
                                            "clone=Klon", "set=Komplekt", "garniture=Qarnitur", "coin_5=Beşlik",
                                            "coin_10=Onluq", "watch=Saat", "bangle=Qolbaq", "pin=Sancaq", "bar=Külçə",
                                            "other=Digər"};
    QTest::newRow("karats") << pairs(karats())
                            << QStringList {"k375=375", "k500=500", "k585=585", "k750=750", "k916=916", "k999=999",
                                   "silver_925=Gümüş 925", "platinum=Platin"};
    QTest::newRow("conditions") << pairs(conditions())
                                << QStringList {"new=Yeni", "good=Yaxşı", "fair=Orta", "damaged=Zədəli"};
}

void PledgeVocabularyTest::tables()
{
    QFETCH(QStringList, got);
    QFETCH(QStringList, expected);
    QCOMPARE(got, expected);
}

void PledgeVocabularyTest::attributeFields_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("expected"); // " #" marks a numeric field

    QTest::newRow("vehicle") << "vehicle"
                             << QStringList {"brand=Marka / Model", "year=Buraxılış ili #", "vin=VIN kodu",
                                    "plate=Dövlət nömrəsi", "doc_series=Sənəd seriya və №", "color=Rəng"};
    QTest::newRow("property") << "property"
                              << QStringList {"ptype=Tip (həyət evi / villa / bina)", "area=Sahə (m²) #",
                                     "rooms=Otaq sayı #", "address=Ünvan", "renovation=Təmir vəziyyəti",
                                     "doc_number=Çıxarış / Sənəd №"};
    QTest::newRow("other") << "other" << QStringList {"name=Ad / təsvir", "note=Əlavə qeyd"};
    // An empty expected list means that the category offers no extra fields. The known key "gold"
    // and the unknown "boat" give the same result, so an empty answer does not tell whether a
    // category exists.
    QTest::newRow("gold has none") << "gold" << QStringList {};
    QTest::newRow("unknown has none") << "boat" << QStringList {};
    QTest::newRow("keys are exact") << "Vehicle" << QStringList {};
}

void PledgeVocabularyTest::attributeFields()
{
    QFETCH(QString, category);
    QFETCH(QStringList, expected);
    // The namespace has to be spelled out: inside the class the plain name finds this slot, which
    // takes no arguments, and hides the function of the vocabulary.
    QCOMPARE(fieldPairs(PledgeVocabulary::attributeFields(category)), expected);
}

void PledgeVocabularyTest::labels_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");

    QTest::newRow("category") << categoryLabel("property") << "Daşınmaz əmlak";
    QTest::newRow("unknown category as is") << categoryLabel("boat") << "boat";
    QTest::newRow("item type") << goldItemTypeLabel("coin_10") << "Onluq";
    QTest::newRow("unknown item type as is") << goldItemTypeLabel("tiara") << "tiara";
    QTest::newRow("karat") << karatLabel("k585") << "585";
    // The result reads the same as for "k585", but by another way: "585" is no key, so it comes
    // back unchanged. The "bare number" row of karatFineness shows the difference, with no
    // fineness for it.
    QTest::newRow("karat by fineness is unknown") << karatLabel("585") << "585";
    QTest::newRow("silver") << karatLabel("silver_925") << "Gümüş 925";
    QTest::newRow("unknown karat as is") << karatLabel("k14") << "k14";
    QTest::newRow("condition") << conditionLabel("damaged") << "Zədəli";
    QTest::newRow("unknown condition as is") << conditionLabel("broken") << "broken";
    // An empty key follows the rule of unknown keys and comes back empty; the dash of
    // noConditionLabel() is not put in for it.
    QTest::newRow("empty key") << conditionLabel("") << "";
    QTest::newRow("attribute") << attributeLabel("vehicle", "vin") << "VIN kodu";
    // Fields are looked up within their category: "vin" has a label under vehicle, but under
    // property the key itself is returned.
    QTest::newRow("attribute of another category as is") << attributeLabel("property", "vin") << "vin";
    QTest::newRow("no condition") << noConditionLabel() << "—";
    QTest::newRow("default category") << defaultCategory() << "gold";
}

void PledgeVocabularyTest::labels()
{
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QCOMPARE(got, expected);
}

void PledgeVocabularyTest::karatFineness_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("fineness"); // 0: none

    QTest::newRow("k375") << "k375" << 375;
    QTest::newRow("k500") << "k500" << 500;
    QTest::newRow("k585") << "k585" << 585;
    QTest::newRow("k750") << "k750" << 750;
    QTest::newRow("k916") << "k916" << 916;
    QTest::newRow("k999") << "k999" << 999;
    // The 925 in the key is not taken as a fineness: silver and platinum have labels but no
    // number.
    QTest::newRow("silver") << "silver_925" << 0;
    QTest::newRow("platinum") << "platinum" << 0;
    QTest::newRow("bare number") << "585" << 0;
    QTest::newRow("unknown") << "k14" << 0;
}

void PledgeVocabularyTest::karatFineness()
{
    QFETCH(QString, key);
    QFETCH(int, fineness);
    const std::optional<int> got = PledgeVocabulary::karatFineness(key);
    // Presence is compared first. For "k14" the column holds 0, so the optional has to be empty;
    // for "k750" it has to hold a value, which is then compared with 750.
    QCOMPARE(got.has_value(), fineness != 0);
    if (got)
        QCOMPARE(*got, fineness);
}

VARNEL_TEST_MAIN(PledgeVocabularyTest)
#include "tst_pledge_vocabulary.moc"
