// The contract page's forms refuse what they cannot send, each on its field,
// without a server: the form is given the contract's record as the page
// gives it.
#include <QtTest>
#include <memory>

#include "form_fixture.h"
#include "form_fixtures.h"
#include "json_util.h"
#include "lifecycle_forms.h"
#include "outcomes.h"
#include "payment_accept_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "toasts.h"

namespace {

// The penalty is the gap between the two debts: 730 + 15 = 745. Each row of refused() parses this
// text anew, so what one form does to its record cannot reach the next row.
const char *contract = R"({
  "id":7,"number":"L-0007","status":"overdue","status_label":"Gecikmiş",
  "customer":{"id":3,"full_name":"Əliyeva Günay","phone":"+994501112233"},
  "credit_amount":1000,"monthly_payment":150,"remaining_debt":730,"current_debt":745,
  "penalty_amount":15,"overdue_days":5,"annual_rate":50,"end_date":"2027-04-15"
})";

// A form opened on the record, as the contract page opens it.
template<typename Form> struct Opened : Form
{
    using ContractForm::setRecord;
};

// Opened makes setRecord public, so the record goes in without a contract page behind the form.
// Opened has no Q_OBJECT of its own, so the object still answers qobject_cast as Form, which
// FormFixtures::submit needs to find the right button.
template<typename Form> std::unique_ptr<ContractForm> opened(const json::value &record)
{
    auto form = std::make_unique<Opened<Form>>();
    form->setRecord(record, Json::integer(record, "id"));
    return form;
}

// A kind that matches none of the names gives the full close form, so a misspelled name in the
// table would test that form instead of failing here.
std::unique_ptr<ContractForm> openedForm(const QString &kind, const json::value &record)
{
    if (kind == QLatin1String("quick")) {
        auto quick = std::make_unique<Opened<PaymentAcceptState>>();
        // The mode is set before the record, so the form already knows it is the quick one when
        // the record arrives.
        quick->setQuick(true);
        quick->setRecord(record, Json::integer(record, "id"));
        return quick;
    }
    if (kind == QLatin1String("extend"))
        return opened<ExtensionForm>(record);
    if (kind == QLatin1String("auction"))
        return opened<AuctionForm>(record);
    return opened<FullCloseForm>(record);
}


} // namespace

class ContractFormChecksTest : public QObject
{
    Q_OBJECT
    FormFixture fx;

private Q_SLOTS:
    // Qt Test calls init() before each data row, so a row does not start with what the row before
    // it left in the fixture.
    void init() { fx.reset(ApiFixture::user(true)); }

    void refused_data();
    void refused();
};

// Each row lists just the properties it changes; the rest stay as the record left them. The texts
// cover input that is no number, as well as numbers that parse but lie outside the range the form
// accepts.
void ContractFormChecksTest::refused_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QVariantMap>("input");
    QTest::addColumn<QString>("refusal");
    // The field the refusal names (its objectName), which the view marks.
    QTest::addColumn<QString>("field");
    const QString amount = QStringLiteral("Məbləğ daxil edin");
    QTest::newRow("quick, empty") << "quick" << QVariantMap {{"amount", ""}} << amount << "quickAmount";
    QTest::newRow("quick, abc") << "quick" << QVariantMap {{"amount", "abc"}} << amount << "quickAmount";
    QTest::newRow("quick, zero") << "quick" << QVariantMap {{"amount", "0.00"}} << amount << "quickAmount";
    QTest::newRow("quick, negative") << "quick" << QVariantMap {{"amount", "-5"}} << amount << "quickAmount";
    // Common number parsers read "inf" as a valid infinite value, so a check for "parsed and above
    // zero" would let it through.
    QTest::newRow("quick, inf") << "quick" << QVariantMap {{"amount", "inf"}} << amount << "quickAmount";
    QTest::newRow("extend, 0 months") << "extend" << QVariantMap {{"months", "0"}} << "Ay sayını daxil edin"
                                      << "extendMonths";
    QTest::newRow("extend, -2 months") << "extend" << QVariantMap {{"months", "-2"}} << "Ay sayını daxil edin"
                                       << "extendMonths";
    QTest::newRow("extend, x months") << "extend" << QVariantMap {{"months", "x"}} << "Ay sayını daxil edin"
                                      << "extendMonths";
    // The month count is valid here, so the refusal can come from the fee alone.
    QTest::newRow("extend, bad fee") << "extend" << QVariantMap {{"months", "1"}, {"fee", "abc"}} << amount
                                     << "extendFee";
    QTest::newRow("extend, negative fee")
        << "extend" << QVariantMap {{"months", "1"}, {"fee", "-1"}} << amount << "extendFee";
    // A blank may group thousands, as in "1 000", but here just two digits follow it. Dropping
    // blanks blindly would turn the text into 100.
    QTest::newRow("auction, a blank that splits no group")
        << "auction" << QVariantMap {{"saleAmount", "1 00"}} << amount << "auctionSale";
    QTest::newRow("auction, negative sale")
        << "auction" << QVariantMap {{"saleAmount", "-3"}} << amount << "auctionSale";
    QTest::newRow("close, empty") << "close" << QVariantMap {{"cash", ""}} << amount << "closeCash";
    // The comma is a decimal mark and the blank has two digits between it and the comma; "1
    // 234,50" would be grouped properly.
    QTest::newRow("close, a blank that splits no group")
        << "close" << QVariantMap {{"cash", "12 34,50"}} << amount << "closeCash";
    QTest::newRow("close, zero") << "close" << QVariantMap {{"cash", "0"}} << amount << "closeCash";
}

void ContractFormChecksTest::refused()
{
    QFETCH(QString, form);
    QFETCH(QVariantMap, input);
    QFETCH(QString, refusal);
    QFETCH(QString, field);
    auto f = openedForm(form, Json::parse(contract));
    // setProperty returns false for a name the form does not declare, so a mistyped key fails the
    // row instead of leaving the input unset.
    for (auto it = input.begin(); it != input.end(); ++it)
        QVERIFY(f->setProperty(it.key().toUtf8(), it.value()));
    // The recorder is attached after the inputs and before the press, so its lines hold the
    // outcome of the press and nothing earlier.
    Outcomes outcomes(f.get());
    FormFixtures::submit(f.get());
    // Refused at the press, and nothing sent: a request would keep the form
    // busy until it ended (and fail: no server answers).
    QCOMPARE(outcomes.lines(), QStringList {QStringLiteral("refused: ") + refusal});
    QVERIFY(!f->busy());
    // The whole map is compared, so a refusal on a second field fails the row too.
    QCOMPARE(f->refusals(), (QVariantMap {{field, refusal}}));
    // The red toast keeps the field in sight.
    QCOMPARE(Toasts::last(), refusal);
    QVERIFY(Toasts::lastIsError());
    QCOMPARE(ToastQueue::instance()->posted().last().field, field);
}

VARNEL_TEST_MAIN(ContractFormChecksTest)
#include "tst_contract_form_checks.moc"
