// Coming back from a contract's page keeps the contract list where it was:
// the list loads again, and the contract that was under the pointer is under
// it again, also when the reload brings new rows above it.
#include <QQuickItem>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "qml_harness.h"
#include "contracts_state.h"
#include "test_env.h"
#include "user_input.h"

namespace {

const QString listPath = QStringLiteral("/api/v1/contracts");

// Contracts with ids from `first` to `last`, newest first as the server lists them.
json::value contracts(int first, int last)
{
    json::array data;
    for (int id = last; id >= first; --id)
        data.push_back(json::object {{"id", id}, {"number", QStringLiteral("L-%1").arg(id).toStdString()},
            {"status", "active"}, {"status_label", "Aktiv"},
            {"customer", json::object {{"full_name", QStringLiteral("Müştəri %1").arg(id).toStdString()}}},
            {"credit_amount", 100 * id}, {"term_months", 6}});
    return json::object {{"data", data}};
}

// The list as the first page of the stack, hidden under the pages over it,
// as the frame shows it.
const QString screenWithPages = QmlHarness::asFirstPage(QStringLiteral("ContractsScreen { }"));

// The row at this height of the list (list coordinates), or -1.
int rowAt(QQuickItem *list, qreal y)
{
    int row = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, list->width() / 2),
        Q_ARG(qreal, list->property("contentY").toReal() + y));
    return row;
}

// The contract shown at this height of the list, or -1.
qint64 contractAt(ContractsState *state, QQuickItem *list, qreal y)
{
    const int row = rowAt(list, y);
    return row < 0 ? -1 : state->rows()->data(state->rows()->index(row), ContractRows::ContractIdRole).toLongLong();
}

} // namespace

class ContractListReturnTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true));
    }

    void placeKeptAfterTheContractPage_data();
    void placeKeptAfterTheContractPage();
};

void ContractListReturnTest::placeKeptAfterTheContractPage_data()
{
    QTest::addColumn<int>("added"); // contracts the reload brings above the others
    QTest::newRow("same rows") << 0;
    QTest::newRow("two new contracts above") << 2;
}

void ContractListReturnTest::placeKeptAfterTheContractPage()
{
    QFETCH(int, added);
    fx.server.replyOnce(QStringLiteral("GET"), listPath, Reply::json(200, contracts(1, 60)));
    fx.server.reply(QStringLiteral("GET"), listPath, 200, contracts(1, 60 + added));
    fx.server.setFallback([](const RecordedRequest &) { return Reply::json(404, json::object {{"message", "yox"}}); });

    QmlHarness h;
    QVERIFY(h.create(screenWithPages, 900, 800));
    auto *state = qobject_cast<ContractsState *>(h.find(QStringLiteral("contractsState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), ContractsState::Shown);
    QQuickItem *list = Ui::item(h.window(), QStringLiteral("contractList"));
    QTRY_COMPARE(list->property("count").toInt(), 60);

    // Scrolled well down, a row cut by the top edge.
    list->setProperty("contentY", 1500.0);
    QTRY_VERIFY(contractAt(state, list, 300) > 0);
    const qreal pointer = 300; // where the user's pointer rests, in the list
    const qint64 underPointer = contractAt(state, list, pointer);
    const qint64 atTop = contractAt(state, list, 0);
    const qreal contentY = list->property("contentY").toReal();

    // The contract under the pointer opens; a change is taken on it (the
    // list follows it once shown again); its page closes.
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, rowAt(list, pointer)));
    QVERIFY(row);
    Ui::click(Ui::item(row, QStringLiteral("contractRowButton")));
    QQuickItem *stack = Ui::item(h.window(), QStringLiteral("pages"));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QTRY_VERIFY(!stack->property("busy").toBool());
    auto *page = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(page->property("contractId").toLongLong(), underPointer);
    Q_EMIT Api::notifier()->changeTaken(QStringLiteral("POST"), QStringLiteral("/payments"));
    QMetaObject::invokeMethod(page, "closed", Q_ARG(bool, false));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);

    // The list loaded again, once, and stands where it stood.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 2);
    QTRY_COMPARE(state->phase(), ContractsState::Shown);
    QTRY_COMPARE(list->property("count").toInt(), 60 + added);
    QTRY_COMPARE(contractAt(state, list, pointer), underPointer);
    QCOMPARE(contractAt(state, list, 0), atTop);
    if (added == 0)
        QCOMPARE(list->property("contentY").toReal(), contentY);
    else
        QVERIFY(list->property("contentY").toReal() > contentY); // the new rows lie above
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ContractListReturnTest)
#include "tst_contract_list_return.moc"
