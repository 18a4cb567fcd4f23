// The packed rows of the report tables and lists: every kind of cell reads
// back as the cell the table shows, in every position of lines of several
// widths; tints come back exactly; the list rows give back each role's values
// as they were given (texts in any script, bools, values of other kinds); the
// wrapped lines' heights follow the lines they are given; and the columns
// share the width without becoming narrower than their titles' words.
#include <QSignalSpy>
#include <QTextLayout>
#include <QTextOption>
#include <QtTest>

#include "period_report.h"
#include "report_columns.h"
#include "report_line_heights.h"
#include "report_lines.h"
#include "report_rows.h"
#include "test_env.h"
#include "theme.h"

namespace {

// Builds the expected cell field by field, without the ReportCell helpers under test. A default
// QColor is invalid, which stands for no colour or no dot.
ReportCellValue cell(const QString &text, bool bold = false, bool muted = false, QColor color = {}, QColor dot = {})
{
    return {text, bold, muted, color, dot};
}

// A line's cells as the table's row reads them from its model.
QList<ReportCellValue> cellsOf(const ReportLines &lines, int row)
{
    // Reading through the map also checks the key the row uses. A missing entry or one of another
    // type converts to an empty list, so cellReadsBack() compares the size before it indexes.
    return lines.line(row).value(QStringLiteral("cells")).value<QList<ReportCellValue>>();
}

} // namespace

// The tests share no members: each builds its own model or calls a static function. Packing is
// checked by writing values in and reading them back by every route, while the height and column
// tests compare with measured or worked-out sizes.
class ReportLinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellReadsBack_data();
    void cellReadsBack();
    void linesOfSeveralWidths();
    void tintsComeBackExactly();
    void newLinesResetTheModel();
    void listRowsKeepTheirValues_data();
    void listRowsKeepTheirValues();
    void heightsFollowTheLines();
    void columnsKeepTheirTitlesWidth_data();
    void columnsKeepTheirTitlesWidth();
    void partsKeptWhole_data();
    void partsKeptWhole();
};

void ReportLinesTest::cellReadsBack_data()
{
    using namespace ReportCell;
    QTest::addColumn<ReportCellValue>("made");
    QTest::addColumn<ReportCellValue>("shown");
    const QColor red = QColor::fromRgba(Palette::errorRed), violet = QColor::fromRgba(Palette::reportViolet);
    QTest::newRow("plain") << plain(QStringLiteral("12 gün")) << cell(QStringLiteral("12 gün"));
    // The packed text has length zero here, and it must read back as a cell with an empty text,
    // not as a missing cell.
    QTest::newRow("empty") << plain({}) << cell(QString());
    QTest::newRow("bold") << bold(QStringLiteral("CƏMİ")) << cell(QStringLiteral("CƏMİ"), true);
    QTest::newRow("coloured") << colored(QStringLiteral("5,00"), Palette::errorRed)
                              << cell(QStringLiteral("5,00"), false, false, red);
    QTest::newRow("coloured and bold") << colored(QStringLiteral("-1,00"), Palette::errorRed, true)
                                       << cell(QStringLiteral("-1,00"), true, false, red);
    QTest::newRow("muted") << muted(QStringLiteral("—")) << cell(QStringLiteral("—"), false, true);
    QTest::newRow("dotted") << dotted(QStringLiteral("Depozit"), Palette::reportViolet)
                            << cell(QStringLiteral("Depozit"), false, false, {}, violet);
    // Bold, a text colour and a dot colour together. The two colours differ, so swapping them or
    // storing only one would show.
    QTest::newRow("a dot and a colour of its own") << cell(QStringLiteral("Faiz"), true, false, red, violet)
                                                   << cell(QStringLiteral("Faiz"), true, false, red, violet);
    // The emoji takes two UTF-16 units, so a length counted in characters instead of units would
    // cut the text or shift the cells after it.
    QTest::newRow("beyond the basic plane") << plain(QStringLiteral("Kassa 💰 ₼"))
                                            << cell(QStringLiteral("Kassa 💰 ₼"));
}

// The cell alone, and in each place of a line among cells of every other look.
void ReportLinesTest::cellReadsBack()
{
    QFETCH(ReportCellValue, made);
    QFETCH(ReportCellValue, shown);
    // Compared before any packing, so a wrong helper fails here and is not taken for a packing
    // error.
    QCOMPARE(made, shown);
    const ReportCellValue others[] = {ReportCell::bold(QStringLiteral("Əliyev")), ReportCell::plain({}),
        ReportCell::dotted(QStringLiteral("x"), Palette::grey)};
    PackedLines packed;
    for (int at = 0; at < 4; ++at) {
        QList<ReportCellValue> line(std::begin(others), std::end(others));
        line.insert(at, made);
        packed.add({line[0], line[1], line[2], line[3]});
    }
    ReportLines lines;
    lines.setLines(std::move(packed));
    QCOMPARE(lines.count(), 4);
    for (int at = 0; at < 4; ++at) {
        const QList<ReportCellValue> cells = cellsOf(lines, at);
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells[at], shown);
        // The same cell is read three ways: from the line's map, from cells(), and through the
        // single-cell accessors of the packed lines. All of them must agree.
        QCOMPARE(lines.cells(at), cells);
        QCOMPARE(lines.lines().text(at, at).toString(), shown.text);
        QCOMPARE(lines.lines().dotted(at, at), shown.dot.isValid());
        QCOMPARE(lines.lines().bold(at, at), shown.bold);
        // The second counter moves only at the other cells, so for position 1 the cells 0, 2 and 3
        // are compared with others 0, 1 and 2. The increment inside QCOMPARE is sound because that
        // macro evaluates its arguments once; the QTRY form would repeat it.
        for (int i = 0, o = 0; i < 4; ++i)
            if (i != at)
                QCOMPARE(cells[i], others[o++]);
    }
}

// Lines of no, one and many cells side by side keep their own cells.
void ReportLinesTest::linesOfSeveralWidths()
{
    using namespace ReportCell;
    // The widths are 2, 0, 1 and 4 cells. The line without cells sits between filled ones, and the
    // last line starts with two empty texts, so a wrong start offset would show up as a
    // neighbour's text.
    PackedLines packed;
    packed.add({plain(QStringLiteral("a")), plain(QStringLiteral("bc"))});
    packed.add({});
    packed.add({bold(QStringLiteral("def"))});
    packed.add({plain({}), plain({}), muted(QStringLiteral("g")), plain(QStringLiteral("hij"))});
    ReportLines lines;
    lines.setLines(std::move(packed));
    const QList<QStringList> expected {{QStringLiteral("a"), QStringLiteral("bc")}, {}, {QStringLiteral("def")},
        {QString(), QString(), QStringLiteral("g"), QStringLiteral("hij")}};
    QCOMPARE(lines.count(), int(expected.size()));
    for (int row = 0; row < lines.count(); ++row) {
        QStringList texts;
        for (const ReportCellValue &c : cellsOf(lines, row))
            texts << c.text;
        QCOMPARE(texts, expected[row]);
        QCOMPARE(lines.lines().cellCount(row), int(expected[row].size()));
    }
    QVERIFY(cellsOf(lines, 2)[0].bold);
    QVERIFY(cellsOf(lines, 3)[2].muted);
    // Beyond the lines there is nothing.
    QVERIFY(!lines.data(lines.index(4), ReportLines::CellsRole).isValid());
    // Views bind to these role names by text, so renaming one breaks them without a compile error.
    QCOMPARE(lines.roleNames().value(ReportLines::CellsRole), QByteArray("cells"));
    QCOMPARE(lines.roleNames().value(ReportLines::TintRole), QByteArray("tint"));
}

// A tint is drawn at the opacity it was made with: not rounded to 8 bits.
void ReportLinesTest::tintsComeBackExactly()
{
    // In 8 bits an opacity of 0.03 is 7.65 of 255 and would come back as 8, about 0.0314. The
    // alpha is therefore also compared as a fraction below.
    const QColor faint = ReportCell::faded(Palette::errorRed, 0.03);
    const QColor half = ReportCell::faded(Palette::reportViolet, 0.5);
    PackedLines packed;
    packed.add({ReportCell::plain(QStringLiteral("a"))}, faint);
    packed.add({ReportCell::plain(QStringLiteral("b"))});
    packed.add({ReportCell::plain(QStringLiteral("c"))}, half);
    ReportLines lines;
    lines.setLines(std::move(packed));
    QCOMPARE(lines.line(0).value(QStringLiteral("tint")).value<QColor>(), faint);
    QCOMPARE(lines.line(0).value(QStringLiteral("tint")).value<QColor>().alphaF(), faint.alphaF());
    // A line added without a tint has no entry at all, and its role gives an invalid value. It
    // does not get a transparent colour.
    QVERIFY(!lines.line(1).contains(QStringLiteral("tint")));
    QVERIFY(!lines.data(lines.index(1), ReportLines::TintRole).isValid());
    QCOMPARE(lines.line(2).value(QStringLiteral("tint")).value<QColor>(), half);
}

// New lines reset the model (the row window takes them anew); the count
// says so only when it changes.
void ReportLinesTest::newLinesResetTheModel()
{
    ReportLines lines;
    // Both spies must exist before the first setLines(), or its signals would not be counted.
    QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&lines, &ReportLines::countChanged);
    // Makes n one-cell lines whose text ends in the line's index, so "b2" below is the third line
    // of the second table.
    const auto table = [](int n, const QString &text) {
        PackedLines p;
        for (int i = 0; i < n; ++i)
            p.add({ReportCell::plain(text + QString::number(i))});
        return p;
    };
    lines.setLines(table(3, QStringLiteral("a")));
    QCOMPARE(resets.size(), 1);
    QCOMPARE(counts.size(), 1);
    // Three lines replace three, so the model resets a second time while the count signal stays at
    // one.
    lines.setLines(table(3, QStringLiteral("b")));
    QCOMPARE(resets.size(), 2);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(cellsOf(lines, 2)[0].text, QStringLiteral("b2"));
    // Going from three lines to none does change the count, so here the signal is sent again.
    lines.setLines({});
    QCOMPARE(counts.size(), 2);
    QCOMPARE(lines.rowCount(), 0);
}

void ReportLinesTest::listRowsKeepTheirValues_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("texts") << QVariantList {QStringLiteral("Aysel Məmmədova"), QString(), QStringLiteral("+25,00 ₼"),
        QStringLiteral("Ödəniş · L-1 · Qəbul: Leyla"), QStringLiteral("😀 İĞÜŞÇ"), QStringLiteral("x")};
    QTest::newRow("one text") << QVariantList {QStringLiteral("Ə")};
    QTest::newRow("bools") << QVariantList {true, false, false, true};
    // A value that was never set must come back invalid, not as an id of 0, and must not shift the
    // ids around it.
    QTest::newRow("ids and none") << QVariantList {QVariant(qint64(7)), QVariant(), QVariant(qint64(9))};
    QTest::newRow("texts and none") << QVariantList {QStringLiteral("a"), QVariant(), QStringLiteral("b")};
    // The text "true" beside a real bool: a role that holds both kinds must not turn one into the
    // other.
    QTest::newRow("bools and texts") << QVariantList {true, QStringLiteral("true")};
    QTest::newRow("colours") << QVariantList {QColor(0xFF9E9E9E), QColor(0xFF2196F3)};
    // Half of a surrogate pair is not valid Unicode, and a round trip through UTF-8 would replace
    // it. It must come back unit for unit.
    QTest::newRow("a lone surrogate") << QVariantList {QStringLiteral("a"), QString(QChar(0xD83D)) + QLatin1Char('b')};
}

// Every role of every row reads back as given, in kind and value, beside a
// text role and a bool role packed along with it.
void ReportLinesTest::listRowsKeepTheirValues()
{
    QFETCH(QVariantList, values);
    // The role order given here is the order of the values in each row. The tested value lies
    // between a text and a bool, so reading or writing it with the wrong size would damage a
    // neighbour.
    ReportRows rows({"before", "value", "after"});
    QList<QVariantList> given;
    for (int i = 0; i < values.size(); ++i)
        given << QVariantList {QStringLiteral("r%1").arg(i), values[i], i % 2 == 0};
    rows.setRows(given);
    QCOMPARE(rows.count(), int(values.size()));
    const int valueRole = rows.roleNames().key("value");
    for (int i = 0; i < values.size(); ++i) {
        const QVariant back = rows.value(i, "value");
        // The kind is compared separately because QVariant can call numbers of different types
        // equal, such as an int 7 and a qint64 7.
        QCOMPARE(back.metaType(), values[i].metaType());
        QCOMPARE(back, values[i]);
        QCOMPARE(rows.data(rows.index(i), valueRole), values[i]);
        QCOMPARE(rows.value(i, "before"), QVariant(QStringLiteral("r%1").arg(i)));
        QCOMPARE(rows.value(i, "after"), QVariant(i % 2 == 0));
    }
    // A row past the end and a role name that was not declared both give an invalid value.
    QVERIFY(!rows.value(int(values.size()), "value").isValid());
    QVERIFY(!rows.value(0, "unknown").isValid());
}

// The heights are read from the lines the table holds, again when a new
// report replaces them: a text that wraps makes its line higher, and a dot
// narrows its cell's text.
void ReportLinesTest::heightsFollowTheLines()
{
    // Declared before the heights object that is given its address, so it is destroyed after it.
    ReportLines lines;
    ReportLineHeights heights;
    QSignalSpy changed(&heights, &ReportLineHeights::heightsChanged);
    QFont font;
    font.setPixelSize(12);
    heights.setFont(font);
    heights.setShares({1, 1});
    heights.setLines(&lines);
    const QString name = QStringLiteral("Aysel Məmmədova");
    // Measures the name's width on one line with the same font. The line width of 1e9 is far
    // beyond any text, so nothing wraps; textHeight() below gets the same width to give the height
    // of a single line.
    QTextLayout probe(name, font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    probe.setTextOption(option);
    probe.beginLayout();
    QTextLine l = probe.createLine();
    l.setLineWidth(1e9);
    const qreal natural = l.naturalTextWidth();
    probe.endLayout();
    const qreal one = heights.textHeight(name, false, 1e9);
    // Each cell 7 pixels wider than the text needs: enough without a dot, too
    // little with one.
    heights.setWidth(2 * (natural + 6 + 7));
    // Font, shares and width are set, but the model has no lines yet, so there are no heights.
    QVERIFY(heights.heights().isEmpty());

    PackedLines first;
    first.add({ReportCell::plain(name), ReportCell::plain(QStringLiteral("1"))});
    first.add({ReportCell::plain(QStringLiteral("1")), ReportCell::dotted(name, Palette::grey)});
    const int before = int(changed.size());
    // Only the model is changed here. The heights must notice the new lines by themselves and
    // announce it, and the test asks for at least one signal, not an exact number.
    lines.setLines(std::move(first));
    QVERIFY(changed.size() > before);
    const QList<qreal> shown = heights.heights();
    QCOMPARE(shown.size(), 2);
    // A line is as high as its tallest cell, but at least minCell, plus the padding. The name fits
    // its cell here, so one line of text decides.
    QCOMPARE(shown[0], std::max(one, ReportLineHeights::minCell) + ReportLineHeights::linePadding);
    // Only a greater height is required, since the exact value depends on how the font at hand
    // breaks the name.
    QVERIFY2(shown[1] > shown[0], qPrintable(QStringLiteral("%1 / %2").arg(shown[1]).arg(shown[0])));

    PackedLines next;
    next.add({ReportCell::plain(QStringLiteral("1")), ReportCell::plain(QStringLiteral("2"))});
    lines.setLines(std::move(next));
    // Two short texts fall back to the least height, and the two earlier heights are replaced by
    // one.
    QCOMPARE(heights.heights(), (QList<qreal> {ReportLineHeights::minCell + ReportLineHeights::linePadding}));
    // Detaching the model empties the list instead of keeping the last heights.
    heights.setLines(nullptr);
    QVERIFY(heights.heights().isEmpty());
}

void ReportLinesTest::columnsKeepTheirTitlesWidth_data()
{
    QTest::addColumn<QList<qreal>>("shares");
    QTest::addColumn<QList<qreal>>("least");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QList<qreal>>("widths");
    // Five shares of 500 are 100 each, giving 300, 100 and 100, all above the least widths.
    QTest::newRow("every column wide enough: the shares")
        << QList<qreal> {3, 1, 1} << QList<qreal> {30, 20, 20} << qreal(500) << QList<qreal> {300, 100, 100};
    // One share of 260 is 52, below the third column's least of 60. That column is fixed at 60,
    // and the remaining 200 over four shares gives 100 and 100.
    QTest::newRow("a narrow column at its least, the others by their shares")
        << QList<qreal> {2, 2, 1} << QList<qreal> {10, 10, 60} << qreal(260) << QList<qreal> {100, 100, 60};
    // One share is 50, so the second column is raised to 60. The other 240 over five shares makes
    // 48, now too little for the third column's 49, so it is fixed too and the first gets 300 - 60
    // - 49 = 191. A single pass would miss this.
    QTest::newRow("one given way makes another too narrow")
        << QList<qreal> {4, 1, 1} << QList<qreal> {10, 60, 49} << qreal(300) << QList<qreal> {191, 60, 49};
    // Together the least widths need 160 of 100, which cannot be met, so they are dropped and the
    // shares alone decide.
    QTest::newRow("the least widths exceed the width: the shares")
        << QList<qreal> {1, 1} << QList<qreal> {80, 80} << qreal(100) << QList<qreal> {50, 50};
    QTest::newRow("no width") << QList<qreal> {1, 1} << QList<qreal> {0, 0} << qreal(0) << QList<qreal> {0, 0};
}

void ReportLinesTest::columnsKeepTheirTitlesWidth()
{
    QFETCH(QList<qreal>, shares);
    QFETCH(QList<qreal>, least);
    QFETCH(qreal, width);
    QFETCH(QList<qreal>, widths);
    QCOMPARE(ReportColumns::share(shares, least, width), widths);
}

void ReportLinesTest::partsKeptWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    // A sign after a blank stays with the word before it, so a column cannot be so narrow that the
    // sign lands on a line of its own.
    QTest::newRow("a title with its sign") << "Günlük %" << QStringList {"Günlük %"};
    QTest::newRow("a title with the number sign") << "Müqavilə №" << QStringList {"Müqavilə №"};
    QTest::newRow("a contract number") << "L-20260108" << QStringList {"L-20260108"};
    // The blanks between digit groups and before the currency sign do not split an amount.
    QTest::newRow("an amount") << "1 234 567,89 ₼" << QStringList {"1 234 567,89 ₼"};
    QTest::newRow("a negative amount") << "-1 234,00 ₼" << QStringList {"-1 234,00 ₼"};
    QTest::newRow("a rate") << "0.5%" << QStringList {"0.5%"};
    QTest::newRow("a name, word by word")
        << "Rüstəmov Fərid Samir oğlu" << QStringList {"Rüstəmov", "Fərid", "Samir", "oğlu"};
    // A word after a number does split, unlike a sign such as ₼.
    QTest::newRow("days and their word") << "8 gün" << QStringList {"8", "gün"};
    // Digits continue a part only when a number comes before them, so the 3 stands alone between
    // the two names.
    QTest::newRow("a number after a word is no group of it")
        << "Müştəri 3 Əliyeva" << QStringList {"Müştəri", "3", "Əliyeva"};
    // Leading, trailing and doubled blanks must not produce empty parts.
    QTest::newRow("blanks around") << "  İlkin  qalıq " << QStringList {"İlkin", "qalıq"};
}

void ReportLinesTest::partsKeptWhole()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(ReportColumns::wholeParts(text), parts);
}

VARNEL_TEST_MAIN(ReportLinesTest)
#include "tst_report_lines.moc"
