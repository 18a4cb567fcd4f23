// The new-contract form against the local demo server: its lists load, a
// quick-added appraiser, a contract with a gold and a vehicle pledge and
// their photographs saved, then found first in the list and opened in full;
// and a refusal of the server shown while the form stays.
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "contract_create_state.h"
#include "contract_detail_state.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "test_env.h"
#include "toast_queue.h"
#include "session.h"
#include "toasts.h"

class ContractCreateDemoTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

private Q_SLOTS:
    void initTestCase() { QVERIFY(demo.start()); }
    void goldAndVehicleSavedAndListed();
    void branchUserAndRefusal();
};

void ContractCreateDemoTest::goldAndVehicleSavedAndListed()
{
    fx.signInTo(demo, QStringLiteral("owner@varnel.az"));
    Session::setBranchId(1);
    ContractCreateState s;
    QTRY_VERIFY(!s.loading());
    QVERIFY(s.customerOptions()->count() > 0);
    QCOMPARE(s.branchIndex(), 0);
    QVERIFY(!s.goldPrices().isEmpty());
    // The demo prices are keyed by fineness; the new gold pledge takes 585's.
    QCOMPARE(s.pledges()->at(0)->pricePerGram(), QStringLiteral("83.30"));
    QVERIFY(s.appraisers()->records().size() >= 2);

    s.setCustomerText(QStringLiteral("aysel"));
    s.chooseCustomer(0);
    QTRY_VERIFY(s.hasOpenContracts());

    AppraiserDialogState dialog;
    dialog.setTarget(s.appraisers());
    QSignalSpy created(&dialog, &AppraiserDialogState::created);
    dialog.submit(QStringLiteral("Anar Zeynalov"), QStringLiteral("+994 50 111 22 33"));
    QTRY_COMPARE(created.count(), 1);
    QCOMPARE(s.appraisers()->name(), QStringLiteral("Anar Zeynalov"));

    s.setAct(QStringLiteral("AKT-DEMO-1"));
    s.terms()->setCredit(QStringLiteral("1500"));
    s.terms()->setCommission(QStringLiteral("15"));
    PledgeForm *gold = s.pledges()->at(0);
    gold->setTotalWeight(QStringLiteral("12,5"));
    gold->photos()->append(PickedImage {"GOLDJPEG", QStringLiteral("ring.jpg")});
    PledgeForm *car = s.pledges()->append();
    car->chooseCategory(1);
    car->setMarketValue(QStringLiteral("9000"));
    car->setAttribute(QStringLiteral("brand"), QStringLiteral("Toyota Camry"));
    car->photos()->append(PickedImage {"CARJPEG", QStringLiteral("car.jpg")});
    QCOMPARE(s.preview()->tileList().at(6).value, QStringLiteral("10 041,25 ₼"));
    // A first payment date of the user's: the preview lists the dates the
    // saved contract will have.
    s.pickFirstPaymentDate(ContractCreateState::dateText(DemoServer::today().addDays(40)));
    QStringList previewed;
    for (const auto &r : s.preview()->rows()->rows())
        previewed << r.heading.section(QLatin1Char(' '), -1);
    QCOMPARE(previewed.size(), 3);
    QCOMPARE(previewed.first(), s.firstPaymentDateText());
    QCOMPARE(s.preview()->tileList().at(8).value, s.firstPaymentDateText());

    QSignalSpy saved(&s, &ContractCreateState::saved);
    s.save();
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Müqavilə yaradıldı"));

    // First in the list (newest first), and in full on its page.
    const json::value listed = await(Api::get(QStringLiteral("/contracts"))).whole();
    const json::value &first = Json::get(listed, "data")->as_array().at(0);
    QVERIFY(Json::text(*Json::get(first, "customer"), "full_name").startsWith(QStringLiteral("Əhmədova Aysel")));
    QCOMPARE(Json::number(first, "credit_amount"), std::optional<double>(1500));
    QCOMPARE(Json::text(first, "act_number"), QStringLiteral("AKT-DEMO-1"));
    ContractDetailState detail;
    detail.setContractId(QVariant(*Json::integer(first, "id")));
    QTRY_COMPARE(detail.phase(), LoadState::Shown);
    const QList<ContractPledgeRow> pledges = detail.pledges();
    QCOMPARE(pledges.size(), 2);
    QCOMPARE(pledges[0].title, QStringLiteral("Üzük · 585"));
    QCOMPARE(pledges[0].value, QStringLiteral("1 041,25 ₼"));
    QCOMPARE(pledges[1].title, QStringLiteral("Avtomobil"));
    QCOMPARE(pledges[1].detail, QStringLiteral("Toyota Camry"));
    QStringList saved3;
    for (const auto &r : Json::get(detail.record(), "schedules")->as_array())
        saved3 << Json::text(r, "due_date");
    QCOMPARE(saved3, previewed);

    // Each pledge's photograph hangs on its own pledge.
    for (int i = 0; i < 2; ++i) {
        const qint64 pledgeId = pledges[i].id.toLongLong();
        const json::array files = await(Api::listAttachments(QStringLiteral("pledge"), pledgeId));
        QCOMPARE(files.size(), size_t(1));
    }
    Session::setBranchId(std::nullopt);
}

void ContractCreateDemoTest::branchUserAndRefusal()
{
    fx.signInTo(demo, QStringLiteral("cashier@varnel.az"));
    ContractCreateState s;
    QTRY_VERIFY(!s.loading());
    QVERIFY(!s.branchChoice());
    s.chooseCustomer(0);
    s.appraisers()->choose(1);
    s.setAct(QStringLiteral("AKT-DEMO-2"));
    s.terms()->setCredit(QStringLiteral("500"));
    QVERIFY(!s.body().contains("branch_id"));
    // A customer the server does not know: refused, and the form stays as typed.
    s.chooseCustomerId(999999, QStringLiteral("Yoxdur"));
    QSignalSpy saved(&s, &ContractCreateState::saved);
    s.save();
    QTRY_VERIFY(!ToastQueue::instance()->posted().isEmpty());
    QTRY_VERIFY(!s.saving());
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Müştəri tapılmadı."));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(s.terms()->credit(), QStringLiteral("500"));
}

VARNEL_TEST_MAIN(ContractCreateDemoTest)
#include "tst_contract_create_demo.moc"
