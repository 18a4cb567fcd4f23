// A contract's status: what each status the server sends (and any other)
// means for the chip, the program's own names, the closed-contract report
// and the two rules of an open contract.
#include <QtTest>

#include "contract_status.h"

using Kind = ContractStatus::Kind;
Q_DECLARE_METATYPE(ContractStatus::Kind)

class ContractStatusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statuses_data();
    void statuses();
    void readFromARecord_data();
    void readFromARecord();
    void choicesInTheirOrder();
};

void ContractStatusTest::statuses_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("serverLabel");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("closed");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("warns");

    // Every status the server sends.
    QTest::newRow("active, with the server's label")
        << "active" << "Aktiv" << Kind::Active << "Aktiv" << "Aktiv" << "Bağlı" << true << true;
    QTest::newRow("overdue, no label: the chip shows the key")
        << "overdue" << "" << Kind::Overdue << "overdue" << "Gecikmiş" << "Bağlı" << true << true;
    // Open for its actions and the finance panel, yet not named by the
    // new-contract form's warning.
    QTest::newRow("extended: the two open rules part")
        << "extended" << "Uzadılıb" << Kind::Extended << "Uzadılıb" << "Uzadılmış" << "Bağlı" << true << false;
    QTest::newRow("closed") << "closed" << "Bağlı" << Kind::Closed << "Bağlı" << "Bağlı" << "Bağlı" << false << false;
    QTest::newRow("auctioned") << "auctioned" << "" << Kind::Auctioned << "auctioned" << "Hərrac" << "Hərrac" << false
                               << false;
    // Pending: no kind of its own, not open, yet named as the server labels it
    // (the list filters on it by that name).
    QTest::newRow("pending, with a label")
        << "pending" << "Gözləyən" << Kind::Other << "Gözləyən" << "Gözləyən" << "Bağlı" << false << false;
    QTest::newRow("pending, no label")
        << "pending" << "" << Kind::Other << "pending" << "Gözləyən" << "Bağlı" << false << false;
    // Any other status: the program has no name for it and it is not open.
    QTest::newRow("unknown, no label")
        << "archived" << "" << Kind::Other << "archived" << "archived" << "Bağlı" << false << false;
    QTest::newRow("a key in other letters is another key")
        << "Active" << "" << Kind::Other << "Active" << "Active" << "Bağlı" << false << false;
    QTest::newRow("absent") << "" << "" << Kind::Other << "" << "" << "Bağlı" << false << false;
}

void ContractStatusTest::statuses()
{
    QFETCH(QString, key);
    QFETCH(QString, serverLabel);
    QFETCH(Kind, kind);
    const ContractStatus s(key, serverLabel);
    QCOMPARE(s.key(), key);
    QCOMPARE(s.kind(), kind);
    QTEST(s.chipText(), "chip");
    QTEST(s.ownLabel(), "own");
    QTEST(s.closedLabel(), "closed");
    QTEST(s.isOpen(), "open");
    QTEST(ContractStatus::isOpen(kind), "open");
    QTEST(s.warnsOnNewContract(), "warns");
    // The finance panel reads the key from the answer's bytes.
    QCOMPARE(ContractStatus::kindOf(std::string_view(key.toStdString())), kind);
    // The key and the name of a known kind are those above.
    if (kind != Kind::Other) {
        QCOMPARE(ContractStatus::keyOf(kind), key);
        QTEST(ContractStatus::labelOf(kind), "own");
    }
}

void ContractStatusTest::readFromARecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("chip");
    QTest::newRow("both") << QByteArray(R"({"status": "overdue", "status_label": "Gecikmiş"})") << "overdue"
                          << Kind::Overdue << "Gecikmiş";
    QTest::newRow("label null") << QByteArray(R"({"status": "extended", "status_label": null})") << "extended"
                                << Kind::Extended << "extended";
    QTest::newRow("status not a text counts as absent")
        << QByteArray(R"({"status": 1, "status_label": "Aktiv"})") << "" << Kind::Other << "Aktiv";
    QTest::newRow("neither") << QByteArray(R"({"id": 7})") << "" << Kind::Other << "";
    QTest::newRow("no record") << QByteArray("null") << "" << Kind::Other << "";
}

void ContractStatusTest::readFromARecord()
{
    QFETCH(QByteArray, record);
    const ContractStatus s = ContractStatus::of(json::parse(std::string_view(record.constData(), record.size())));
    QTEST(s.key(), "key");
    QTEST(s.kind(), "kind");
    QTEST(s.chipText(), "chip");
}

void ContractStatusTest::choicesInTheirOrder()
{
    const auto pairs = [](const QList<ContractStatus::Choice> &choices) {
        QStringList out;
        for (const ContractStatus::Choice &c : choices)
            out << c.key + QLatin1Char('=') + c.label;
        return out;
    };
    QCOMPARE(pairs(ContractStatus::formChoices()),
        (QStringList {QStringLiteral("active=Aktiv"), QStringLiteral("overdue=Gecikmiş"),
            QStringLiteral("extended=Uzadılmış"), QStringLiteral("closed=Bağlı"), QStringLiteral("auctioned=Hərrac")}));
    QCOMPARE(pairs(ContractStatus::listFilters()),
        (QStringList {QStringLiteral("active=Aktiv"), QStringLiteral("overdue=Gecikmiş"),
            QStringLiteral("pending=Gözləyən"), QStringLiteral("closed=Bağlı")}));
}

QTEST_APPLESS_MAIN(ContractStatusTest)
#include "tst_contract_status.moc"
