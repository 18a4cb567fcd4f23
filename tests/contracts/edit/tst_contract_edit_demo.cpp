// The contract edit form against the local demo server: a changed term is
// saved with PUT /contracts/<id> and shows on the contract page after its
// reload; a contract with payments keeps its schedule.
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "contract_detail_state.h"
#include "contract_edit_state.h"
#include "test_env.h"
#include "toast_queue.h"

class ContractEditDemoTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

    // An open contract of the manager's branch, with or without payments.
    std::optional<qint64> contractWith(bool paid)
    {
        for (const auto &c : demo.collection("contracts"))
            if (Json::text(c, "status") == QLatin1String("active")
                && (Json::number(c, "total_paid").value_or(0) > 0) == paid)
                return Json::integer(c, "id");
        return std::nullopt;
    }

    // Opens the form from the contract page, changes the term and saves.
    void editTerm(ContractDetailState &d, qint64 id, const QString &term)
    {
        d.setContractId(id);
        QTRY_COMPARE(d.phase(), ContractDetailState::Shown);
        QSignalSpy ready(&d, &ContractDetailState::editReady);
        d.edit();
        QTRY_COMPARE(ready.count(), 1);
        ContractEditState s;
        s.setOpener(&d);
        s.setContract(PageRecord::from(ready.first().first()));
        QTRY_VERIFY(s.appraisers()->records().size() > 0);
        if (s.act().trimmed().isEmpty())
            s.setAct(QStringLiteral("AKT-1"));
        if (s.appraisers()->name().trimmed().isEmpty())
            s.appraisers()->choose(1);
        s.terms()->setTerm(term);
        QVERIFY2(!s.check(), qPrintable(s.check().value_or(FieldRefusal()).text));
        QSignalSpy closing(&s, &SendState::closeRequested);
        s.save();
        QTRY_COMPARE(closing.count(), 1);
        QCOMPARE(ToastQueue::instance()->posted().last().text, QStringLiteral("Müqavilə yeniləndi"));
        // The page closes with true: the contract page loads again.
        d.reload();
        QTRY_VERIFY(!d.loading());
        QTRY_COMPARE(Json::integer(d.record(), "term_months"), std::optional<qint64>(term.toLongLong()));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(demo.start()); }
    void init()
    {
        fx.signInTo(demo, QStringLiteral("owner@varnel.az"));
    }

    void termWithoutPayments()
    {
        const std::optional<qint64> id = contractWith(false);
        QVERIFY(id);
        ContractDetailState d;
        editTerm(d, *id, QStringLiteral("11"));
        const json::value *schedules = Json::get(d.record(), "schedules");
        QVERIFY(schedules && schedules->is_array());
        QCOMPARE(schedules->as_array().size(), size_t(11));
    }

    void termWithPaymentsKeepsSchedule()
    {
        const std::optional<qint64> id = contractWith(true);
        QVERIFY(id);
        ContractDetailState d;
        d.setContractId(*id);
        QTRY_COMPARE(d.phase(), ContractDetailState::Shown);
        const size_t rows = Json::get(d.record(), "schedules")->as_array().size();
        editTerm(d, *id, QStringLiteral("23"));
        QCOMPARE(Json::get(d.record(), "schedules")->as_array().size(), rows);
    }
};

VARNEL_TEST_MAIN(ContractEditDemoTest)
#include "tst_contract_edit_demo.moc"
