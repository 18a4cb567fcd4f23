// The add sheet of the operating expenses refuses what it cannot send, each
// on its field, without a server.
#include <QSignalSpy>
#include <QtTest>

#include "expenses_state.h"
#include "form_fixture.h"
#include "outcomes.h"
#include "test_env.h"
#include "toasts.h"

class ExpenseFormTest : public QObject
{
    Q_OBJECT
    FormFixture fx;

private Q_SLOTS:
    void init() { fx.reset(); }

    void addRefusals_data();
    void addRefusals();
};

void ExpenseFormTest::addRefusals_data()
{
    QTest::addColumn<bool>("across");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("toast");
    for (const char *amount : {"", "  ", "0", "0,00", "-3", "abc", "1 25,00", "inf", "nan", "1e300"})
        QTest::addRow("amount '%s'", amount) << false << amount << "Məbləği daxil edin";
    QTest::newRow("amount first, then the branch") << true << "0"
                                                   << "Məbləği daxil edin";
    QTest::newRow("across branches, none chosen") << true << "10"
                                                  << "Filial seçin";
}

void ExpenseFormTest::addRefusals()
{
    QFETCH(bool, across);
    QFETCH(QString, amount);
    QFETCH(QString, toast);
    fx.reset(ApiFixture::user(false, across));
    ExpenseForm f;
    f.setProperty("amount", amount);
    QSignalSpy saved(&f, &ExpenseForm::saved);
    Outcomes outcomes(&f);
    f.submit();
    // Refused at the press, and nothing sent: a request would keep the
    // sheet sending until it ended (and fail: no server answers).
    QCOMPARE(outcomes.lines(), QStringList {QStringLiteral("refused: ") + toast});
    QVERIFY(!f.sending());
    QCOMPARE(saved.count(), 0);
    QCOMPARE(Toasts::last(), toast);
    QVERIFY(Toasts::lastIsError());
}

VARNEL_TEST_MAIN(ExpenseFormTest)
#include "tst_expense_form.moc"
