// The one fold of every search the program filters itself: lower case, the
// four i's of Azerbaijani one letter, on both sides of the comparison.
#include <QtTest>

#include "search_fold.h"

// folds pins the exact folded text, and finds checks the use made of it: a typed piece looked up
// inside a name.
class SearchFoldTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void folds_data();
    void folds();
    void finds_data();
    void finds();
};

void SearchFoldTest::folds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("dotted capital") << QStringLiteral("İSMAYILOVA") << QStringLiteral("ismayilova");
    QTest::newRow("dotless small") << QStringLiteral("qızı") << QStringLiteral("qizi");
    QTest::newRow("dotless capital") << QStringLiteral("Ilqar") << QStringLiteral("ilqar");
    QTest::newRow("decomposed dotted capital") << QStringLiteral("I\u0307lkin") << QStringLiteral("ilkin");
    QTest::newRow("other letters lowered as they stand")
        << QStringLiteral("ƏŞÇĞÖÜ əşçğöü") << QStringLiteral("əşçğöü əşçğöü");
    QTest::newRow("a combining mark elsewhere stays") << QStringLiteral("E\u0307") << QStringLiteral("e\u0307");
    QTest::newRow("digits and signs") << QStringLiteral("L-0042 ") << QStringLiteral("l-0042 ");
    QTest::newRow("empty") << QString() << QString();
}

void SearchFoldTest::folds()
{
    QFETCH(QString, text);
    // QTEST fetches the "folded" column itself, so just the input needs a QFETCH.
    QTEST(searchFold(text), "folded");
}

void SearchFoldTest::finds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("capitals find qızı") << "QIZI" << "Məmmədova Aysel Vaqif qızı" << true;
    QTest::newRow("dotless small finds I") << "ılqar" << "Ilqar Həsənov" << true;
    QTest::newRow("dotted capital prefix") << "İSMAY" << "İsmayılova Nərmin" << true;
    QTest::newRow("dotted small finds dotted capital") << "ismay" << "İSMAYILOV Tural" << true;
    QTest::newRow("dotless capital finds dotted small") << "KƏRIM" << "kərimov" << true;
    // Folding joins the i's alone: ə and e, or ö and o, stay different letters and do not match.
    QTest::newRow("schwa is not e") << "kerimov" << "Kərimov" << false;
    QTest::newRow("o is not ö") << "gozel" << "Gözəl" << false;
}

void SearchFoldTest::finds()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, found);
    // Both sides are folded, and the match may lie anywhere: "QIZI" becomes "qizi" and is found at
    // the end of the full name.
    QCOMPARE(searchFold(name).contains(searchFold(typed)), found);
}

// No application object is created, as the fold works on plain strings without an event loop.
QTEST_APPLESS_MAIN(SearchFoldTest)
#include "tst_search_fold.moc"
