// The window over a long list's rows in a page that scrolls as a whole: the
// places of short and tall rows once measured and of a row that differs from
// its kind, which rows it holds for a view, what a scroll step or a jump
// removes and inserts, the ends (no rows, a view above or below the column, a
// list that shrinks), heights given ahead (nothing moves when rows are made),
// and rows read from a list model.
#include <QSignalSpy>
#include <QStandardItemModel>
#include <numeric>
#include <QTest>

#include "row_window.h"

namespace {

// Rows whose every third one has a second line.
QVariantList rowsOf(int n)
{
    QVariantList rows;
    for (int i = 0; i < n; ++i)
        rows << QVariantMap {{QStringLiteral("customer"), QStringLiteral("Müştəri %1").arg(i)},
            {QStringLiteral("rateLine"), i % 3 == 2 ? QStringLiteral("İllik faiz: 12%") : QString()}};
    return rows;
}

// Short rows 40 high, tall ones 60, 8 apart; the view 400 high at `top`.
void prepare(RowWindow &w, int n, qreal top = 0)
{
    w.setSpacing(8);
    w.setTallWhen({QStringLiteral("rateLine"), QStringLiteral("totalLine")});
    w.setRows(rowsOf(n));
    w.measured(0, 40);
    w.measured(2, 60);
    w.setViewTop(top);
    w.setViewBottom(top + 400);
    QCoreApplication::processEvents();
}

// Every held row reports the height of its kind, as made rows do.
void madeAsAView(RowWindow &w)
{
    for (int r = 0; r < w.rowCount(); ++r) {
        const int row = w.first() + r;
        const bool tall = !w.data(w.index(r), RowWindow::ModelDataRole).toMap().value("rateLine").toString().isEmpty();
        w.measured(row, tall ? 60 : 40);
    }
}

// The positions of the whole list that the model holds, in its order.
QList<int> held(const RowWindow &w)
{
    QList<int> out;
    for (int r = 0; r < w.rowCount(); ++r)
        out << w.data(w.index(r), RowWindow::RowRole).toInt();
    return out;
}

} // namespace

class RowWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesOnceMeasured()
    {
        RowWindow w;
        prepare(w, 10);
        madeAsAView(w);
        // Three rows of 48 (40 and the spacing) make room for one of 68.
        QCOMPARE(w.rowY(0), 0.0);
        QCOMPARE(w.rowY(3), 40 + 8 + 40 + 8 + 60 + 8.0);
        QCOMPARE(w.rowHeight(2), 60.0);
        QCOMPARE(w.rowHeight(3), 40.0);
        QCOMPARE(w.contentHeight(), 7 * 48 + 3 * 68 - 8.0);
        QCOMPARE(w.data(w.index(3), RowWindow::RowYRole).toReal(), w.rowY(3));
        QCOMPARE(w.data(w.index(3), RowWindow::ModelDataRole).toMap().value("customer").toString(),
            QStringLiteral("Müştəri 3"));
        // A row that turns out higher than its kind moves the rows below
        // it only, and the model says so once the event loop runs.
        QSignalSpy moved(&w, &QAbstractItemModel::dataChanged);
        w.measured(5, 70);
        QCOMPARE(w.rowY(5), 4 * 48 + 68.0);
        QCOMPARE(w.rowY(6), 4 * 48 + 68 + 78.0);
        QCOMPARE(w.rowHeight(8), 60.0); // made rows keep their own height
        QCoreApplication::processEvents();
        QCOMPARE(moved.size(), 1);
        w.measured(4, 44); // a short row in another script's taller line
        QCOMPARE(w.rowY(5), 3 * 48 + 68 + 52.0);
        QCOMPARE(w.rowHeight(7), 40.0);
        QCOMPARE(w.contentHeight(), 6 * 48 + 52 + 2 * 68 + 78 - 8.0);
        // The same height again changes nothing.
        QCoreApplication::processEvents();
        moved.clear();
        w.measured(4, 44);
        QCoreApplication::processEvents();
        QCOMPARE(moved.size(), 0);

        // Rows not made yet count as high as most made rows of their kind:
        // a row that differs moves no other.
        RowWindow lng;
        prepare(lng, 3000);
        madeAsAView(lng);
        lng.measured(3, 44);
        QCOMPARE(lng.rowHeight(3), 44.0);
        QCOMPARE(lng.rowHeight(2997), 40.0);
        // Made rows that first report their empty layout's height count
        // with their own once they have it.
        for (int row = lng.first(); row < lng.end(); ++row)
            lng.measured(row, 16);
        QCOMPARE(lng.rowHeight(2997), 16.0);
        madeAsAView(lng);
        QCOMPARE(lng.rowHeight(2997), 40.0);
        QCOMPARE(lng.rowHeight(2999), 60.0);
        // All made short rows higher now (a larger font): the others follow.
        for (int row = lng.first(); row < lng.end(); ++row)
            if (row % 3 != 2)
                lng.measured(row, 44);
        QCOMPARE(lng.rowHeight(2997), 44.0);
        QCOMPARE(lng.rowHeight(2999), 60.0);
    }

    void holdsTheViewAndAMargin_data()
    {
        QTest::addColumn<qreal>("top");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        // 3,000 rows: every three of them take 164 pixels (the third is tall).
        QTest::newRow("top of the list") << 0.0 << 0 << 12;
        QTest::newRow("deep inside") << 164.0 * 500 << 1496 << 1512;
        QTest::newRow("at the foot") << 164.0 * 1000 - 400 << 2988 << 3000;
        QTest::newRow("above the column") << -2000.0 << 0 << 0;
        QTest::newRow("below the column") << 164.0 * 1000 + 1000 << 3000 << 3000;
    }

    void holdsTheViewAndAMargin()
    {
        QFETCH(qreal, top);
        QFETCH(int, first);
        QFETCH(int, end);
        RowWindow w;
        prepare(w, 3000, top);
        QCOMPARE(w.first(), first);
        QCOMPARE(w.end(), end);
        QCOMPARE(w.rowCount(), end - first);
        // Every held row reaches into the view with its margin; the rows
        // just outside do not.
        for (int row : held(w)) {
            QVERIFY(w.rowY(row) + w.rowHeight(row) > top - RowWindow::margin);
            QVERIFY(w.rowY(row) < top + 400 + RowWindow::margin);
        }
        if (first > 0)
            QVERIFY(w.rowY(first - 1) + w.rowHeight(first - 1) <= top - RowWindow::margin);
        if (end < 3000)
            QVERIFY(w.rowY(end) >= top + 400 + RowWindow::margin);
    }

    void scrollKeepsTheRowsThatStay()
    {
        RowWindow w;
        prepare(w, 3000, 164.0 * 100);
        const QList<int> before = held(w);
        QSignalSpy removed(&w, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&w, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&w, &QAbstractItemModel::modelReset);
        // A step down: rows leave at the head and come at the foot.
        w.setViewTop(164.0 * 100 + 100);
        w.setViewBottom(164.0 * 100 + 500);
        QCoreApplication::processEvents();
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), w.rowCount() - 1);
        const QList<int> after = held(w);
        QVERIFY(after.first() > before.first() && after.last() > before.last());
        QCOMPARE(after.last() - after.first() + 1, after.size()); // no gap
        // Back up: the other way round.
        removed.clear();
        inserted.clear();
        w.setViewTop(164.0 * 100);
        w.setViewBottom(164.0 * 100 + 400);
        QCoreApplication::processEvents();
        QCOMPARE(held(w), before);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        // A jump: all go, the new ones come, still without a reset.
        removed.clear();
        inserted.clear();
        w.setViewTop(164.0 * 900);
        w.setViewBottom(164.0 * 900 + 400);
        QCoreApplication::processEvents();
        QCOMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(reset.size(), 0);
        QVERIFY(held(w).first() > 2600);
    }

    void newRowsAndTheEnds()
    {
        RowWindow w;
        prepare(w, 0);
        QCOMPARE(w.rowCount(), 0);
        QCOMPARE(w.contentHeight(), 0.0);
        w.measured(0, 50); // no such row: nothing happens
        QCOMPARE(w.contentHeight(), 0.0);

        // Rows come: a reset with those in view.
        QSignalSpy reset(&w, &QAbstractItemModel::modelReset);
        w.setRows(rowsOf(3000));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(held(w).first(), 0);
        // Scrolled deep, the list shrinks to a few rows: the view shows the
        // column's last rows, or none when it lies below them.
        w.setViewTop(164.0 * 800);
        w.setViewBottom(164.0 * 800 + 400);
        QCoreApplication::processEvents();
        w.setRows(rowsOf(5));
        QCoreApplication::processEvents();
        QCOMPARE(w.rowCount(), 0);
        QCOMPARE(w.count(), 5);
        w.setViewTop(0);
        w.setViewBottom(400);
        QCoreApplication::processEvents();
        QCOMPARE(held(w), (QList<int> {0, 1, 2, 3, 4}));
        QCOMPARE(w.data(w.index(5), RowWindow::RowRole), QVariant());
    }

    // Heights known ahead: the rows lie at their sums from the start, a made
    // row's own report changes nothing, and new heights (a new width) place
    // them again.
    void heightsGivenAhead()
    {
        RowWindow w;
        w.setSpacing(2);
        w.setRows(rowsOf(1000));
        QList<qreal> heights;
        for (int i = 0; i < 1000; ++i)
            heights << 38 + (i % 4) * 15;
        w.setHeights(heights);
        qreal y = 0;
        for (int i = 0; i < 600; ++i)
            y += heights[i] + 2;
        w.setViewTop(y - 100);
        w.setViewBottom(y + 300);
        QCoreApplication::processEvents();
        QCOMPARE(w.rowY(600), y);
        QCOMPARE(w.contentHeight(), std::accumulate(heights.cbegin(), heights.cend(), 0.0) + 999 * 2);
        QVERIFY(w.first() > 0 && w.first() < 600 && w.end() > 600);
        QCOMPARE(w.data(w.index(600 - w.first()), RowWindow::RowHeightRole).toReal(), heights[600]);
        // A made row reporting another height, and rows of a kind measured:
        // the places stay.
        w.measured(10, 500);
        w.measured(w.first(), 20);
        QCoreApplication::processEvents();
        QCOMPARE(w.rowY(600), y);
        // Other heights: placed anew, the held rows told.
        QSignalSpy changed(&w, &QAbstractItemModel::dataChanged);
        for (qreal &h : heights)
            h += 1;
        w.setHeights(heights);
        QCoreApplication::processEvents();
        QCOMPARE(w.rowY(600), y + 600);
        QVERIFY(!changed.isEmpty());
        // No heights any more: the rows measure themselves again.
        w.setHeights({});
        w.measured(0, 40);
        QCoreApplication::processEvents();
        QCOMPARE(w.rowY(2), 84.0);
    }

    // Rows from a list model: each a map of its roles, read when made; the
    // window follows the model's resets and changes.
    void rowsOfAModel()
    {
        QStandardItemModel model;
        model.setItemRoleNames({{Qt::UserRole, "customer"}, {Qt::UserRole + 1, "amount"}});
        for (int i = 0; i < 500; ++i) {
            auto *item = new QStandardItem;
            item->setData(QStringLiteral("Müştəri %1").arg(i), Qt::UserRole);
            item->setData(i * 10, Qt::UserRole + 1);
            model.appendRow(item);
        }
        RowWindow w;
        w.setViewTop(0);
        w.setViewBottom(400);
        w.setModel(&model);
        QCOMPARE(w.count(), 500);
        QVERIFY(w.rowCount() > 0 && w.rowCount() < 50);
        const QVariantMap row = w.data(w.index(3), RowWindow::ModelDataRole).toMap();
        QCOMPARE(row.value(QStringLiteral("customer")).toString(), QStringLiteral("Müştəri 3"));
        QCOMPARE(row.value(QStringLiteral("amount")).toInt(), 30);
        QSignalSpy reset(&w, &QAbstractItemModel::modelReset);
        model.removeRows(0, 490);
        QCOMPARE(w.count(), 10);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(w.data(w.index(0), RowWindow::ModelDataRole).toMap().value(QStringLiteral("amount")).toInt(), 4900);
        w.setModel(nullptr);
        QCOMPARE(w.count(), 0);
    }
};

QTEST_GUILESS_MAIN(RowWindowTest)
#include "tst_row_window.moc"
