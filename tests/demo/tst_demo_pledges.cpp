// The demo pawnshop's pledges speak the program's vocabulary: every key of
// every pledge is one of the label tables, so the contract page never shows
// a raw key for them.
#include <QtTest>

#include "demo_server.h"
#include "json_util.h"
#include "pledge_vocabulary.h"
#include "contract_detail_state.h"
#include "test_env.h"

namespace {

// Linear scan with an exact, case-sensitive match on the key, so an empty table knows nothing.
bool known(const QList<PledgeVocabulary::Entry> &table, const QString &key)
{
    for (const auto &e : table)
        if (e.key == key)
            return true;
    return false;
}

} // namespace

class DemoPledgesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKeyIsInItsTable();
};

void DemoPledgesTest::everyKeyIsInItsTable()
{
    using namespace PledgeVocabulary;
    DemoServer server; // seeded as ./run starts it
    // Bad keys are gathered over the whole run and reported together at the end, so one failure
    // lists them all instead of stopping at the first.
    QStringList unknown;
    int pledges = 0;
    for (const json::value &contract : server.collection("contracts")) {
        const json::value *list = Json::get(contract, "pledges");
        // A contract without a pledges array is passed over and adds nothing to the count checked
        // at the end.
        if (!list || !list->is_array())
            continue;
        for (const json::value &p : list->as_array()) {
            ++pledges;
            const QString where = Json::text(contract, "number") + QLatin1Char(' ');
            const QString category = Json::text(p, "category", defaultCategory());
            if (!known(categories(), category))
                unknown << where + QStringLiteral("category ") + category;
            // Type and karat are held to these tables for the default category only; condition and
            // attributes are checked for every category.
            if (category == defaultCategory()) {
                if (!known(goldItemTypes(), Json::text(p, "type")))
                    unknown << where + QStringLiteral("type ") + Json::text(p, "type");
                if (!known(karats(), Json::text(p, "karat")))
                    unknown << where + QStringLiteral("karat ") + Json::text(p, "karat");
            }
            // Condition is optional: a pledge lacking it passes, but one that is present must be
            // in the table.
            if (Json::get(p, "condition") && !known(conditions(), Json::text(p, "condition")))
                unknown << where + QStringLiteral("condition ") + Json::text(p, "condition");
            if (const json::value *attrs = Json::get(p, "attributes"); attrs && attrs->is_object())
                for (const auto &kv : attrs->as_object()) {
                    const QString key = Json::str(kv.key());
                    // The allowed attributes depend on the pledge's category; if that has no
                    // fields, every attribute is reported.
                    bool field = false;
                    for (const AttributeField &f : attributeFields(category))
                        field = field || f.key == key;
                    if (!field)
                        unknown << where + QStringLiteral("attribute ") + key;
                }
            // What the page shows of it holds no key.
            const QString title = ContractDetailState::pledgeCard(p).title;
            // An empty type must be excluded because contains() is true for an empty string. The
            // match is a case-sensitive substring: for type "ring", the title "Ring 585" passes
            // and "ring 585" is reported.
            if (title.contains(Json::text(p, "type")) && !Json::text(p, "type").isEmpty())
                unknown << where + QStringLiteral("title ") + title;
        }
    }
    // Without pledges the list of unknown keys would be empty and the test would pass having
    // checked nothing; exactly 100 still fails.
    QVERIFY(pledges > 100);
    // Two pledges of one contract with the same bad key give identical lines, which collapse into
    // one.
    unknown.removeDuplicates();
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
}

VARNEL_TEST_MAIN(DemoPledgesTest)
#include "tst_demo_pledges.moc"
