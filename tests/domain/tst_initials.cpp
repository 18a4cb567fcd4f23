// The avatar letter every list and sheet shows: the first character of a
// name in Azerbaijani capitals, a combining mark kept with its letter.
#include <QtTest>

#include "initials.h"

class InitialsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void letters_data();
    void letters();
};

void InitialsTest::letters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::newRow("capital schwa stays") << QStringLiteral("Əhmədova") << QStringLiteral("Ə");
    QTest::newRow("small schwa") << QStringLiteral("ərtoğrul") << QStringLiteral("Ə");
    QTest::newRow("dotted i") << QStringLiteral("ilkin") << QStringLiteral("İ");
    QTest::newRow("dotless ı") << QStringLiteral("ılğım") << QStringLiteral("I");
    QTest::newRow("one letter i") << QStringLiteral("i") << QStringLiteral("İ");
    QTest::newRow("ş, ç, ö, ü, ğ") << QStringLiteral("şəki") << QStringLiteral("Ş");
    QTest::newRow("combining mark") << QStringLiteral("e\u0301lmar") << QStringLiteral("E\u0301");
    QTest::newRow("emoji with its modifier") << QStringLiteral("👍🏽ok") << QStringLiteral("👍🏽");
    QTest::newRow("empty") << QString() << QStringLiteral("?");
}

void InitialsTest::letters()
{
    QFETCH(QString, name);
    QTEST(avatarInitial(name), "initial");
}

QTEST_APPLESS_MAIN(InitialsTest)
#include "tst_initials.moc"
