// How the contract page looks, where a Part leaves it to the layout: the two
// tables fill their cards in a wide window and scroll inside them in a
// narrow one, the delete button is white on red, and the busy ring of the
// document action shows on the tool bar of either theme.
#include <QQuickItem>
#include <QtTest>

#include "api_fixture.h"
#include "app_facade.h"
#include "qml_harness.h"
#include "contract_detail_state.h"
#include "test_env.h"
#include "theme.h"
#include "user_input.h"

namespace {

const QString detailPath = QStringLiteral("/api/v1/contracts/7");

// Overdue with a late schedule and a late fee: both tables and every summary row.
const char *lateContract = R"({"data":{
  "id":7,"number":"L-0007","status":"overdue","customer":{"full_name":"Əliyeva Günay"},
  "credit_amount":12000,"total_paid":2100,"remaining_debt":10645.5,"current_debt":10780.25,"penalty_amount":134.75,
  "daily_penalty_rate":0.5,"term_months":6,"annual_rate":45,
  "schedules":[
    {"due_date":"2026-07-15","amount":2100.5,"principal":1950,"interest_amount":150.5,"remaining_balance":10050,"is_paid":true},
    {"due_date":"2026-08-15","amount":2100.5,"principal":1960,"interest_amount":140.5,"remaining_balance":8090,"is_paid":false,"penalty_days":2,"penalty_amount":4.5},
    {"due_date":"2026-09-15","amount":2100.5,"principal":1970,"interest_amount":130.5,"remaining_balance":6120,"is_paid":false,"penalty_days":34,"penalty_amount":130.25}
  ]}})";

qreal sumOf(const QVariant &list)
{
    qreal sum = 0;
    for (const QVariant &v : list.toList())
        sum += v.toReal();
    return sum;
}

} // namespace

class ContractPageLookTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // The page in a window of this width, loaded.
    void open(QmlHarness &h, int width)
    {
        QVERIFY(h.create(QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 7 }"), width, 900));
        auto *s = qobject_cast<ContractDetailState *>(h.find(QStringLiteral("contractDetailState")));
        QVERIFY(s);
        QTRY_COMPARE(s->phase(), ContractDetailState::Shown);
        QTRY_VERIFY(item(h, "scheduleTable")->width() > 0);
    }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true));
        fx.server.reply(QStringLiteral("GET"), detailPath, 200, Json::parse(lateContract));
        fx.server.reply(
            QStringLiteral("GET"), QStringLiteral("/api/v1/attachments"), 200, json::object {{"data", json::array {}}});
        appTheme().setMode(AppThemeNotifier::Mode::Light);
    }

    void tablesFitTheirCards_data();
    void tablesFitTheirCards();
    void payCardCornersAreSmooth_data();
    void payCardCornersAreSmooth();
    void deleteButtonIsWhiteOnRed();
    void busyRingShowsOnTheToolBar_data();
    void busyRingShowsOnTheToolBar();
};

void ContractPageLookTest::tablesFitTheirCards_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("wide") << 1280 << false;
    QTest::newRow("narrow") << 380 << true;
}

void ContractPageLookTest::tablesFitTheirCards()
{
    QFETCH(int, width);
    QFETCH(bool, scrolls);
    QmlHarness h;
    open(h, width);
    struct Table
    {
        const char *table, *card, *bar;
    };
    for (const Table &t : {Table {"scheduleTable", "scheduleCard", "scheduleScrollBar"},
             Table {"breakdownTable", "breakdownCard", "breakdownScrollBar"}}) {
        QQuickItem *table = item(h, t.table);
        QQuickItem *card = item(h, t.card);
        QQuickItem *bar = item(h, t.bar);
        QVERIFY2(table && card && bar, t.table);
        // Never wider than the card's inside.
        const QPointF left = table->mapToItem(card, QPointF(0, 0));
        QVERIFY2(left.x() + table->width() <= card->width() - card->property("rightPadding").toReal() + 0.5, t.table);
        const qreal content = table->property("contentWidth").toReal();
        // The bar follows the table's visible part, which is worked out a frame later.
        QTRY_COMPARE(bar->isVisible(), scrolls);
        if (!scrolls) {
            // The columns share the whole width out.
            QCOMPARE(content, table->width());
            // The column widths: of the table, or of the breakdown around it.
            QObject *owner = table;
            while (owner && !owner->property("widths").isValid())
                owner = owner->parent();
            QVERIFY2(owner, t.table);
            QVERIFY2(qAbs(sumOf(owner->property("widths")) - table->width()) < 0.5, t.table);
        } else {
            QVERIFY2(content > table->width(), t.table);
            // The scroll bar lies under the last row, over none of them.
            const qreal rows = table->property("contentHeight").toReal();
            QVERIFY2(bar->y() >= rows - 0.5, t.table);
            QVERIFY2(bar->y() + bar->height() <= table->height() + 0.5, t.table);
        }
    }
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractPageLookTest::deleteButtonIsWhiteOnRed()
{
    QmlHarness h;
    open(h, 1000);
    Ui::click(item(h, "deleteAction"));
    QQuickItem *yes = item(h, "deleteYesButton");
    QTRY_VERIFY(yes && yes->isVisible());
    QQuickItem *text = yes->property("contentItem").value<QQuickItem *>();
    QQuickItem *face = yes->property("background").value<QQuickItem *>();
    QVERIFY(text && face);
    QCOMPARE(text->property("color").value<QColor>(), QColor(Qt::white));
    QCOMPARE(face->property("color").value<QColor>().rgba(), 0xFFDC2626u);
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractPageLookTest::busyRingShowsOnTheToolBar_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The ring takes the tool bar's own text colour: dark on the light bar,
// light on the dark one.
void ContractPageLookTest::busyRingShowsOnTheToolBar()
{
    QFETCH(bool, dark);
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    QmlHarness h;
    open(h, 1000);
    QQuickItem *ring = item(h, "documentBusy");
    QVERIFY(ring);
    QQuickItem *drawn = ring->property("contentItem").value<QQuickItem *>();
    QVERIFY(drawn);
    const QColor colour = drawn->property("color").value<QColor>();
    QCOMPARE(colour, AppFacade::instance()->appBarForeground());
    QVERIFY(colour != AppFacade::instance()->appBarBackground());
    VERIFY_NO_QML_WARNINGS(h);
    appTheme().setMode(AppThemeNotifier::Mode::Light);
}

void ContractPageLookTest::payCardCornersAreSmooth_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The green pay card's rounded corners are smoothed as a plain card's are,
// under the renderer the tests draw with (the software one, whose
// Rectangle draws a gradient's corners jagged): where the corner's curve
// crosses a pixel, the pixel takes a colour between the card's and the
// page's.
void ContractPageLookTest::payCardCornersAreSmooth()
{
    QFETCH(bool, dark);
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    QmlHarness h;
    open(h, 1000);
    QQuickItem *card = item(h, "paymentButton");
    QTRY_VERIFY(card->isVisible() && card->height() > 0);
    QTRY_VERIFY(item(h, "paymentButtonText")->width() > 0);
    const QImage shot = h.window()->grabWindow();
    const QRect box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).toRect();
    const int r = qRound(card->property("radius").toReal());
    QVERIFY(r >= 8);
    const auto apart = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    const QRgb page = shot.pixel(box.left() + r, box.top() - 3);
    for (const bool right : {false, true}) {
        const int x0 = right ? box.right() - r + 1 : box.left();
        const QRgb fill = shot.pixel(right ? box.right() - r : box.left() + r, box.top() + r);
        QVERIFY2(apart(fill, page) > 120, "the card is not drawn");
        int between = 0;
        for (int y = box.top(); y < box.top() + r; ++y)
            for (int x = x0; x < x0 + r; ++x) {
                const QRgb p = shot.pixel(x, y);
                between += apart(p, page) > 30 && apart(p, fill) > 30;
            }
        QVERIFY2(between >= r / 2, qPrintable(QStringLiteral("%1 corner: %2 smoothed pixels")
                                                  .arg(right ? "right" : "left")
                                                  .arg(between)));
    }
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ContractPageLookTest)
#include "tst_contract_page_look.moc"
