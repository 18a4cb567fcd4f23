// A record handed from one page to the next through QML: it arrives as it
// left (its keys in the server's order, its integers integers), and the view
// reads whether it holds one and its id.
#include <QtTest>

#include "json_util.h"
#include "page_record.h"
#include "qml_harness.h"

class TestPageRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void travelsThroughQmlUntouched();
    void idAsTheViewReadsIt_data();
    void idAsTheViewReadsIt();
};

void TestPageRecord::travelsThroughQmlUntouched()
{
    QmlHarness h;
    // The page that opens another hands it the record as Pages.push does: in
    // a map of initial properties; the opened page keeps it as it came.
    QObject *root = h.create(QStringLiteral(R"(Item {
        id: host
        property var given
        property Component page: Component { Item { property var customer } }
        function open() { return page.createObject(host, { customer: given }) }
    })"));
    QVERIFY2(root, qPrintable(h.warnings().join(QLatin1Char(10))));
    const QString sent = QStringLiteral(R"({"zeta":1,"amount":1200.5,"id":9007199254740993,"name":"Əli","alpha":[2,3]})");
    root->setProperty("given", QVariant::fromValue(PageRecord::of(Json::parse(sent))));
    QVariant made;
    QMetaObject::invokeMethod(root, "open", Q_RETURN_ARG(QVariant, made));
    QObject *opened = made.value<QObject *>();
    QVERIFY(opened);
    const PageRecord arrived = PageRecord::from(opened->property("customer"));
    QVERIFY(arrived.valid());
    QCOMPARE(Json::write(arrived.value()), Json::write(Json::parse(sent)));
    QCOMPARE(arrived.savedId(), std::optional<qint64>(9007199254740993LL));
    VERIFY_NO_QML_WARNINGS(h);
}

void TestPageRecord::idAsTheViewReadsIt_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("shown"); // what QML's String(record.id) gives
    QTest::addColumn<bool>("valid");
    QTest::newRow("saved") << R"({"id":42})" << "42" << true;
    QTest::newRow("made offline") << R"({"id":"tmp-7"})" << "tmp-7" << true;
    QTest::newRow("whole real") << R"({"id":42.0})" << "42" << true;
    QTest::newRow("no id") << R"({"name":"x"})" << "undefined" << true;
    QTest::newRow("id of another kind") << R"({"id":[1]})" << "undefined" << true;
    QTest::newRow("not a record") << R"([1,2])" << "undefined" << false;
}

void TestPageRecord::idAsTheViewReadsIt()
{
    QFETCH(QString, record);
    QFETCH(QString, shown);
    QFETCH(bool, valid);
    QmlHarness h;
    QObject *root = h.create(QStringLiteral(R"(Item {
        property var given
        readonly property string idText: given === undefined ? "" : String(given.id)
        readonly property bool holds: given !== undefined && given.valid
    })"));
    QVERIFY2(root, qPrintable(h.warnings().join(QLatin1Char(10))));
    root->setProperty("given", QVariant::fromValue(PageRecord::of(Json::parse(record))));
    QCOMPARE(root->property("idText").toString(), shown);
    QCOMPARE(root->property("holds").toBool(), valid);
    VERIFY_NO_QML_WARNINGS(h);
}

QTEST_MAIN(TestPageRecord)
#include "tst_page_record.moc"
