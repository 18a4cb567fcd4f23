// The pledges of the new-contract form and its live calculation: the two
// payload shapes, the value rule, the automatic price per gram, removing a
// pledge, the photographs paired with the created pledges, the preview's
// figures and schedule, and the screen with a gold and a vehicle pledge.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "contract_create_state.h"
#include "qml_harness.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"
#include "waits.h"
#include "json_compare.h"
#include "toasts.h"

namespace {

// Paths as the fixture's server matches them, prefix included. The same constants register the
// answers and look up the recorded requests, so the two cannot drift apart.
const QString customersPath = QStringLiteral("/api/v1/customers");
const QString goldPath = QStringLiteral("/api/v1/gold-prices");
const QString appraisersPath = QStringLiteral("/api/v1/appraisers");
const QString contractsPath = QStringLiteral("/api/v1/contracts");
const QString attachmentsPath = QStringLiteral("/api/v1/attachments");

// Mixes number keys with one "k500" text key, and lists 500 and 916 beside the finenesses the form
// prices. Those two rows are here to be ignored: automaticPrice() and loadFillsBlankPrices()
// expect no price for k916, and the former none for k500.
const char *prices = R"({"data":[{"karat":999,"price_per_gram":142},{"karat":750,"price_per_gram":120.5},
  {"karat":585,"price_per_gram":83.3},{"karat":375,"price_per_gram":53.4},{"karat":"k500","price_per_gram":70},
  {"karat":916,"price_per_gram":130}]})";

// Sets fields of a form from "key=value" steps: category, type, karat, ppg,
// tw, sw, qty, mv, bq, condition, currency, brilliant (on/off), attr:<key>.
void fill(PledgeForm &f, const QString &script)
{
    // Steps run in the order written, so a script can set something and then undo it. An empty
    // script runs no step and leaves a form with its defaults. A value cannot contain a semicolon.
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = step.section(QLatin1Char('='), 0, 0);
        // Everything after the first equals sign is the value, blanks included, so a script can
        // pass " VS1 " untrimmed or an empty text, as "category=" does.
        const QString v = step.section(QLatin1Char('='), 1);
        if (key == QLatin1String("category"))
            f.setCategory(v);
        else if (key == QLatin1String("type"))
            f.setType(v);
        else if (key == QLatin1String("karat"))
            f.applyGoldPrice(v);
        else if (key == QLatin1String("ppg"))
            f.setPricePerGram(v);
        else if (key == QLatin1String("tw"))
            f.setTotalWeight(v);
        else if (key == QLatin1String("sw"))
            f.setStoneWeight(v);
        else if (key == QLatin1String("qty"))
            f.setQuantity(v);
        else if (key == QLatin1String("mv"))
            f.setMarketValue(v);
        else if (key == QLatin1String("bq"))
            f.setBrilliantQuality(v);
        else if (key == QLatin1String("condition"))
            f.setCondition(v);
        else if (key == QLatin1String("currency"))
            f.setCurrency(v);
        else if (key == QLatin1String("brilliant"))
            f.setHasBrilliant(v == QLatin1String("on"));
        else if (key.startsWith(QLatin1String("attr:")))
            f.setAttribute(key.mid(5), v);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

// Tests the pledge forms first on their own, through PledgeForms without a server, then inside
// ContractCreateState with canned answers, and last through the QML screen. The one ApiFixture is
// shared and reset by init() before each test and each data row, so a test that builds the state
// or the screen must register its answers again with serveLists() before doing so. Dates rest on
// the fixed day set in initTestCase().
class ContractPledgesTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Registers the GET answers for customers, gold prices, appraisers and contracts. Call it
    // before the state or the screen is created, because loading begins with their construction
    // and no test starts it by hand.
    void serveLists()
    {
        fx.server.reply(QStringLiteral("GET"), customersPath, 200,
            Json::parse(R"({"data":[{"id":1,"full_name":"Əhmədova Aysel","fin":"53K0P9Q"}]})"));
        fx.server.reply(QStringLiteral("GET"), goldPath, 200, Json::parse(prices));
        fx.server.reply(
            QStringLiteral("GET"), appraisersPath, 200, Json::parse(R"({"data":[{"id":5,"name":"Səbinə Rzayeva"}]})"));
        fx.server.reply(QStringLiteral("GET"), contractsPath, 200, Json::parse(R"({"data":[]})"));
    }

    // Fills what a save needs besides the pledges. It picks the customer and the appraiser by
    // position, so the lists must have finished loading first.
    void fillValid(ContractCreateState &s)
    {
        s.chooseCustomer(0);
        s.setAct(QStringLiteral("AKT-1"));
        s.appraisers()->choose(1);
        s.terms()->setCredit(QStringLiteral("1000"));
    }

private Q_SLOTS:
    // Fixed once for the whole run. On 31 January 2024 the first payment date starts as
    // 2024-02-01, which tiles() and scheduleFromTheFirstPaymentDate() both expect.
    void initTestCase() { ContractCreateState::setTodayForTesting(QDate(2024, 1, 31)); }
    void init()
    {
        // Generous: a load that times out on a busy machine fails silently.
        fx.reset(std::chrono::seconds(5));
        // Signing in comes after the reset, which would otherwise act on the fresh session's
        // fixture. The toast queue is a single shared instance, so it is emptied too, or
        // Toasts::last() could read a toast of an earlier row.
        fx.signIn(ApiFixture::user());
        ToastQueue::instance()->resetForTesting();
    }

    // Qt Test calls the slot ending in _data to fill the table for the slot of the same name, so
    // each pair has to be renamed together.
    void payload_data();
    void payload();
    void value_data();
    void value();
    void automaticPrice_data();
    void automaticPrice();
    void priceRowsKeyedEitherWay_data();
    void priceRowsKeyedEitherWay();
    void loadFillsBlankPrices();
    void removeMiddleKeepsOthers();
    void photosPairedWithCreatedPledges_data();
    void photosPairedWithCreatedPledges();
    void tiles_data();
    void tiles();
    void tileColumns_data();
    void tileColumns();
    void scheduleFromTheFirstPaymentDate();

    void screenGoldAndVehicle();
    void screenRemoveMiddleCard();
};

// ---- pledges

void ContractPledgesTest::payload_data()
{
    // Column names and types must match the QFETCH lines of payload(), which look them up by name
    // at run time.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    // The empty script pins down the defaults: blank weights and price go out as 0, the quantity
    // as 1, and neither brilliant_quality nor condition is sent.
    QTest::newRow("a new gold pledge")
        << ""
        << R"({"category":"gold","type":"ring","karat":"k585","price_per_gram":0E0,"quantity":1,"total_weight":0E0,"stone_weight":0E0,"currency":"AZN","has_brilliant":false})";
    // A decimal comma is read as a point, so 10,5 becomes 1.05E1, and the quality loses its
    // surrounding blanks. The quantity stays a whole number while weights and price are doubles.
    QTest::newRow("gold typed with commas, brilliant and condition")
        << "type=chain;karat=k750;ppg=100;tw=10,5;sw=0,5;qty=3;currency=USD;brilliant=on;bq= VS1 ;condition=good"
        << R"({"category":"gold","type":"chain","karat":"k750","price_per_gram":1E2,"quantity":3,"total_weight":1.05E1,"stone_weight":5E-1,"currency":"USD","has_brilliant":true,"brilliant_quality":"VS1","condition":"good"})";
    // A quality of blanks only leaves the key out altogether instead of sending an empty text,
    // while has_brilliant stays true.
    QTest::newRow("brilliant with a blank quality")
        << "brilliant=on;bq=   "
        << R"({"category":"gold","type":"ring","karat":"k585","price_per_gram":0E0,"quantity":1,"total_weight":0E0,"stone_weight":0E0,"currency":"AZN","has_brilliant":true})";
    // The tick decides, not the text: a quality typed earlier must not be sent once has_brilliant
    // is false.
    QTest::newRow("brilliant unticked drops the quality")
        << "brilliant=on;bq=VS1;brilliant=off"
        << R"({"category":"gold","type":"ring","karat":"k585","price_per_gram":0E0,"quantity":1,"total_weight":0E0,"stone_weight":0E0,"currency":"AZN","has_brilliant":false})";
    // Text that is no usable number counts as 0 for weights and price. That covers "nan", which
    // JSON cannot express, and the huge 1e300. A quantity that is not whole falls back to 1, not
    // to 2 or 3.
    QTest::newRow("unreadable weights, quantity 2.5")
        << "tw=abc;sw=nan;ppg=1e300;qty=2.5"
        << R"({"category":"gold","type":"ring","karat":"k585","price_per_gram":0E0,"quantity":1,"total_weight":0E0,"stone_weight":0E0,"currency":"AZN","has_brilliant":false})";
    // Without a brand the description falls back to the category's own name. The year is sent as
    // text, not as a number.
    QTest::newRow("a vehicle with its year only")
        << "category=vehicle;attr:year=2015"
        << R"({"category":"vehicle","type":"other","quantity":1,"market_value":0E0,"attributes":{"year":"2015"},"description":"Avtomobil"})";
    // A blank quantity gives 1 and the vin made of blanks is dropped. The description is the brand
    // although the plate was typed before it, so it does not simply take the first attribute.
    QTest::newRow("a vehicle in full, blanks left out, in the order typed")
        << "category=vehicle;mv=9000;qty=;attr:plate=10-AB-123;attr:brand=Toyota Camry;attr:vin=  ;condition=fair"
        << R"({"category":"vehicle","type":"other","quantity":1,"market_value":9E3,"attributes":{"plate":"10-AB-123","brand":"Toyota Camry"},"condition":"fair","description":"Toyota Camry"})";
    // The brand typed while the pledge was a vehicle must not leak into the property's attributes,
    // and the description comes from the property type instead.
    QTest::newRow("only the current category's details are sent")
        << "category=vehicle;attr:brand=BMW;category=property;attr:ptype=Villa;attr:area=120"
        << R"({"category":"property","type":"other","quantity":1,"market_value":0E0,"attributes":{"ptype":"Villa","area":"120"},"description":"Villa"})";
    // The description follows the name, not the note typed before it. 700,50 is read as 700.5 and
    // written 7.005E2.
    QTest::newRow("other goods named by their name")
        << "category=other;attr:note=qeyd;attr:name=Noutbuk;mv=700,50"
        << R"({"category":"other","type":"other","quantity":1,"market_value":7.005E2,"attributes":{"note":"qeyd","name":"Noutbuk"},"description":"Noutbuk"})";
    // An empty category counts as gold. The weight of 5 typed before the detour is still there,
    // while the market value and the brand are not sent.
    QTest::newRow("back to gold sends the gold keys only")
        << "tw=5;category=vehicle;mv=100;attr:brand=BMW;category="
        << R"({"category":"gold","type":"ring","karat":"k585","price_per_gram":0E0,"quantity":1,"total_weight":5E0,"stone_weight":0E0,"currency":"AZN","has_brilliant":false})";
}

// PledgeForms starts with one form, so at(0) exists at once. No gold prices are set here, so a
// karat step changes only the karat, and the price stays 0 unless the script types one.
void ContractPledgesTest::payload()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    PledgeForms forms;
    fill(*forms.at(0), script);
    COMPARE_JSON(forms.at(0)->payload(), expected);
}

void ContractPledgesTest::value_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // (10.5 - 0.5) x 100 = 1000: the stones are taken off before the price applies.
    QTest::newRow("net weight times price") << "tw=10,5;sw=0,5;ppg=100" << 1000.0 << "1 000,00 ₼";
    // 1 - 2 would give -1 gram and a value of -100; the value stops at 0 instead.
    QTest::newRow("stones above the total") << "tw=1;sw=2;ppg=100" << 0.0 << "0,00 ₼";
    // 2 x 50 = 100, not 300: the weight is that of the whole pledge, whatever its quantity.
    QTest::newRow("quantity takes no part") << "tw=2;ppg=50;qty=3" << 100.0 << "100,00 ₼";
    // The number keeps 0.333 and only its text is cut to two decimals, so sums are made from
    // unrounded values.
    QTest::newRow("not rounded") << "tw=0,333;ppg=1" << 0.333 << "0,33 ₼";
    // The gold figures typed first would give 25. Once the category changes they no longer count,
    // and the market value alone is taken.
    QTest::newRow("other: the market value") << "tw=5;ppg=5;category=vehicle;mv=4500" << 4500.0 << "4 500,00 ₼";
}

void ContractPledgesTest::value()
{
    QFETCH(QString, script);
    QFETCH(double, value);
    QFETCH(QString, text);
    PledgeForms forms;
    fill(*forms.at(0), script);
    // QCOMPARE compares doubles with a small relative tolerance, so binary rounding passes, while
    // 0.33 in place of 0.333 would still fail.
    QCOMPARE(forms.at(0)->value(), value);
    QCOMPARE(forms.at(0)->valueText(), text);
    // Pledges in other currencies add as plain numbers.
    fill(*forms.append(), QStringLiteral("currency=USD;tw=1;ppg=10"));
    // The added USD pledge is worth 1 x 10, so the first row expects 1000 + 10 = 1010 with no
    // conversion between currencies.
    QCOMPARE(forms.totalValue(), value + 10);
}

void ContractPledgesTest::automaticPrice_data()
{
    QTest::addColumn<QString>("karat");
    QTest::addColumn<QString>("price"); // the field after the choice over a typed 99
    QTest::addColumn<bool>("autoPrice");
    QTest::newRow("k375") << "k375"
                          << "53.40" << true;
    QTest::newRow("k585") << "k585"
                          << "83.30" << true;
    // A price with a fraction is shown with two decimals, 120.5 as 120.50, whereas the whole 142
    // of the k999 row below is shown without any.
    QTest::newRow("k750, cents") << "k750"
                                 << "120.50" << true;
    QTest::newRow("k999, whole") << "k999"
                                 << "142" << true;
    // The price list does hold 70 for this key, yet the typed 99 has to stay: having a row in the
    // list is not enough to be priced.
    QTest::newRow("k500 has no price") << "k500"
                                       << "99" << false;
    QTest::newRow("k916 has no price") << "k916"
                                       << "99" << false;
    QTest::newRow("silver") << "silver_925"
                            << "99" << false;
    QTest::newRow("platinum") << "platinum"
                              << "99" << false;
}

void ContractPledgesTest::automaticPrice()
{
    QFETCH(QString, karat);
    QFETCH(QString, price);
    QFETCH(bool, autoPrice);
    PledgeForms forms;
    // The prices arrive after the first form exists, so this also covers filling a form that is
    // already there; at(0) starts on k585 and takes 83.30.
    forms.setGoldPrices(ContractCreateState::readGoldPrices(Json::parse(prices)));
    PledgeForm *f = forms.at(0);
    QCOMPARE(f->pricePerGram(), QStringLiteral("83.30")); // filled while blank
    // A typed price shows both outcomes: choosing a karat with a known price replaces even typed
    // text, and one without leaves the 99 alone.
    f->setPricePerGram(QStringLiteral("99"));
    // Created after the typing above, so it counts only what applyGoldPrice() causes. The check
    // below asks for at least one signal because karat and price may each report their change.
    QSignalSpy changed(&forms, &PledgeForms::changed);
    f->applyGoldPrice(karat);
    QCOMPARE(f->karat(), karat);
    QCOMPARE(f->pricePerGram(), price);
    QCOMPARE(f->autoPrice(), autoPrice);
    QVERIFY(changed.count() >= 1);
    // A new form takes the price under k585 at once.
    QCOMPARE(forms.append()->pricePerGram(), QStringLiteral("83.30"));
    // The two forms of the text side by side: 12 stays 12, and 12.5 becomes 12.50.
    QCOMPARE(PledgeForms::formatPrice(12), QStringLiteral("12"));
    QCOMPARE(PledgeForms::formatPrice(12.5), QStringLiteral("12.50"));
}

void ContractPledgesTest::priceRowsKeyedEitherWay_data()
{
    QTest::addColumn<QString>("rows"); // the list under data
    QTest::addColumn<QString>("karat");
    QTest::addColumn<QString>("price"); // the field after the choice over a typed 99
    // This row and the three after it say the same thing in different spellings: a number, digits
    // as text, and a karat key, the last also with a capital K and blanks around it. All must
    // reach the karat the form uses.
    QTest::newRow("number") << R"([{"karat":585,"price_per_gram":83.3}])"
                            << "k585"
                            << "83.30";
    QTest::newRow("digits as text") << R"([{"karat":"585","price_per_gram":83.3}])"
                                    << "k585"
                                    << "83.30";
    QTest::newRow("karat key") << R"([{"karat":"k585","price_per_gram":83.3}])"
                               << "k585"
                               << "83.30";
    QTest::newRow("karat key, capital and blanks") << R"([{"karat":" K750 ","price_per_gram":120.5}])"
                                                   << "k750"
                                                   << "120.50";
    // An empty price in this table means that the typed 99 is kept and autoPrice is off. Here the
    // list knows only 585, so k750 finds nothing.
    QTest::newRow("another fineness") << R"([{"karat":"k585","price_per_gram":83.3}])"
                                      << "k750"
                                      << "";
    // The key has to fit as a whole; the trailing x makes the row unusable rather than being
    // skipped over.
    QTest::newRow("no fineness in the key") << R"([{"karat":"k585x","price_per_gram":83.3}])"
                                            << "k585"
                                            << "";
    // Both rows name 999. The price of the row with the number is taken, 142 and not 150, although
    // the row with the text key comes first in the list.
    QTest::newRow("the number before the key") << R"([{"karat":"k999","price_per_gram":150},{"karat":999,"price_per_gram":142}])"
                                               << "k999"
                                               << "142";
    QTest::newRow("only the four finenesses are priced") << R"([{"karat":"k916","price_per_gram":130}])"
                                                         << "k916"
                                                         << "";
}

void ContractPledgesTest::priceRowsKeyedEitherWay()
{
    QFETCH(QString, rows);
    QFETCH(QString, karat);
    QFETCH(QString, price);
    PledgeForms forms;
    // readGoldPrices() takes the whole answer, with the list under data, so the rows are wrapped
    // the way the server sends them.
    forms.setGoldPrices(
        ContractCreateState::readGoldPrices(Json::parse(QStringLiteral("{\"data\":") + rows + QStringLiteral("}"))));
    PledgeForm *f = forms.at(0);
    f->setPricePerGram(QStringLiteral("99"));
    f->applyGoldPrice(karat);
    QCOMPARE(f->pricePerGram(), price.isEmpty() ? QStringLiteral("99") : price);
    QCOMPARE(f->autoPrice(), !price.isEmpty());
}

void ContractPledgesTest::loadFillsBlankPrices()
{
    serveLists();
    // The prices answer late, after a second pledge was added and one price typed.
    fx.server.reply(QStringLiteral("GET"), goldPath, Reply::json(200, Json::parse(prices)).after(200));
    // The constructor starts the load, so the delayed answer must be registered before this line.
    // Until it arrives the form has no prices, which the next checks rely on.
    ContractCreateState s;
    PledgeForm *typed = s.pledges()->at(0);
    QCOMPARE(typed->pricePerGram(), QString());
    QVERIFY(!typed->autoPrice());
    typed->setPricePerGram(QStringLiteral("75"));
    PledgeForm *blank = s.pledges()->append();
    // With no prices known yet this sets only the karat. When the answer comes, the blank field
    // must be filled for k999, giving 142, and not for the k585 a new form starts with.
    blank->applyGoldPrice(QStringLiteral("k999"));
    PledgeForm *unpriced = s.pledges()->append();
    unpriced->applyGoldPrice(QStringLiteral("k916"));
    QTRY_VERIFY(!s.loading());
    QCOMPARE(typed->pricePerGram(), QStringLiteral("75"));
    QCOMPARE(blank->pricePerGram(), QStringLiteral("142"));
    QCOMPARE(unpriced->pricePerGram(), QString());
    // autoPrice says that a price is known for the chosen karat, not that the field holds it: this
    // form keeps its typed 75 and still reports true.
    QVERIFY(typed->autoPrice());
    QVERIFY(!unpriced->autoPrice());
}

void ContractPledgesTest::removeMiddleKeepsOthers()
{
    PledgeForms forms;
    // A removal has to be reported as rowsRemoved. A model reset would make a view rebuild all its
    // cards, and screenRemoveMiddleCard() expects the remaining ones to survive.
    QSignalSpy removed(&forms, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&forms, &QAbstractItemModel::modelReset);
    PledgeForm *first = forms.at(0);
    PledgeForm *middle = forms.append();
    PledgeForm *last = forms.append();
    fill(*first, QStringLiteral("tw=1"));
    fill(*middle, QStringLiteral("tw=2"));
    fill(*last, QStringLiteral("category=vehicle;attr:brand=Kia;mv=300"));
    first->photos()->append(PickedImage {"A", QStringLiteral("a.jpg")});
    last->photos()->append(PickedImage {"C1", QStringLiteral("c1.jpg")});
    last->photos()->append(PickedImage {"C2", QStringLiteral("c2.jpg")});
    // A QPointer turns null when its object is destroyed, so it can be tested after the removal,
    // when the plain pointer middle must no longer be used.
    QPointer<PledgeForm> gone = middle;

    forms.remove(1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(forms.count(), 2);
    // These compare pointers: the remaining forms are the same objects as before, moved up one
    // place, not copies with equal contents.
    QCOMPARE(forms.at(0), first);
    QCOMPARE(forms.at(1), last);
    QCOMPARE(first->totalWeight(), QStringLiteral("1"));
    QCOMPARE(first->photos()->count(), 1);
    QCOMPARE(last->attribute(QStringLiteral("brand")), QStringLiteral("Kia"));
    QCOMPARE(last->photos()->count(), 2);
    // Waits because the form may be destroyed only on a later turn of the event loop, not inside
    // remove() itself.
    QTRY_VERIFY(gone.isNull()); // its photographs went with it

    // The last form stays.
    forms.remove(1);
    // One form is left by now, so this call must change nothing; the list never drops below one
    // pledge.
    forms.remove(0);
    QCOMPARE(forms.count(), 1);
    QCOMPARE(forms.at(0), first);
}

void ContractPledgesTest::photosPairedWithCreatedPledges_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("uploads"); // "<type> <id> <file>" in order
    // The photographs of the pledges go up first, pledge by pledge in form order, and those of the
    // contract last.
    QTest::newRow("both pledges and the contract")
        << R"({"data":{"id":55,"pledges":[{"id":901},{"id":902}]}})"
        << QStringList {"pledge 901 A1", "pledge 901 A2", "pledge 902 B1", "contract 55 K1"};
    // The second pledge has no counterpart in the answer, so its B1 is not uploaded, but the
    // contract's photograph still is.
    QTest::newRow("an answer listing one pledge") << R"({"data":{"id":55,"pledges":[{"id":901}]}})"
                                                  << QStringList {"pledge 901 A1", "pledge 901 A2", "contract 55 K1"};
    // Pairing goes by position. The first pledge's unusable id costs only its own A1 and A2, and
    // 902 still receives B1 instead of the photographs of the first form.
    QTest::newRow("a pledge without an integer id")
        << R"({"data":{"id":55,"pledges":[{"id":"x"},{"id":902}]}})" << QStringList {"pledge 902 B1", "contract 55 K1"};
    // Without a data key the object itself is taken as the record.
    QTest::newRow("the record without data")
        << R"({"id":56,"pledges":[{"id":3},{"id":4}]})"
        << QStringList {"pledge 3 A1", "pledge 3 A2", "pledge 4 B1", "contract 56 K1"};
    // An array holds no record, so there is no id to attach anything to. The contract still counts
    // as saved, because the signal and the toast are checked for this row as well.
    QTest::newRow("no record") << R"([1,2])" << QStringList {};
    // The contract id has to be an integer too; with a text id not even K1 is uploaded.
    QTest::newRow("a text id") << R"({"data":{"id":"tmp1_77","pledges":[{},{}]}})" << QStringList {};
}

void ContractPledgesTest::photosPairedWithCreatedPledges()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, uploads);
    serveLists();
    fx.server.reply(QStringLiteral("POST"), contractsPath, 200, Json::parse(answer.toUtf8()));
    fx.server.reply(QStringLiteral("POST"), attachmentsPath, 200, Json::parse(R"({"data":{}})"));
    ContractCreateState s;
    QTRY_VERIFY(!s.loading());
    fillValid(s);
    // The picture bytes are short unique markers, so that each upload can be recognised in the
    // recorded bodies below.
    s.pledges()->at(0)->photos()->append(PickedImage {"A1", QStringLiteral("a1.jpg")});
    s.pledges()->at(0)->photos()->append(PickedImage {"A2", QStringLiteral("a2.jpg")});
    s.pledges()->append()->photos()->append(PickedImage {"B1", QStringLiteral("b1.jpg")});
    s.contractPhotos()->append(PickedImage {"K1", QStringLiteral("k1.jpg")});
    QSignalSpy saved(&s, &ContractCreateState::saved);
    s.save();
    // The uploads are read straight after this signal without another wait, so saved() must come
    // only when they have been sent.
    QTRY_COMPARE(saved.count(), 1);
    QStringList seen;
    for (const RecordedRequest &r : fx.server.requests(QStringLiteral("POST"), attachmentsPath)) {
        QString type, id, file;
        // In a multipart body a blank line ends the headers of a part and a line break ends its
        // value. Searching for the value between the two matches it whole, so the id 3 is not
        // found inside a longer number.
        for (const char *t : {"pledge", "contract"})
            if (r.body.contains(QByteArray("\r\n\r\n") + t + "\r\n"))
                type = QString::fromLatin1(t);
        // No closing line break is needed here, as no marker is the beginning of another.
        for (const char *f : {"A1", "A2", "B1", "K1"})
            if (r.body.contains(QByteArray("\r\n\r\n") + f))
                file = QString::fromLatin1(f);
        for (const char *i : {"901", "902", "55", "56", "3", "4"})
            if (r.body.contains(QByteArray("\r\n\r\n") + i + "\r\n"))
                id = QString::fromLatin1(i);
        seen << type + QLatin1Char(' ') + id + QLatin1Char(' ') + file;
    }
    // Compares the order as well as the contents, so uploads sent out of turn fail.
    QCOMPARE(seen, uploads);
    QCOMPARE(Toasts::last(), QStringLiteral("Müqavilə yaradıldı"));
    // The body carries the pledges in order.
    const json::value sent = fx.server.requests(QStringLiteral("POST"), contractsPath).first().json();
    QCOMPARE(Json::get(sent, "pledges")->as_array().size(), size_t(2));
}

// ---- the live calculation

void ContractPledgesTest::tiles_data()
{
    // The columns are inputs of the form first, then the expected card. In values an empty text
    // leaves that tile unchecked; tones lists all nine in tile order.
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("weight"); // of one gold pledge at 100 a gram
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("tones");
    QTest::newRow("nothing typed: no card") << ""
                                            << "3"
                                            << "" << false << QStringList {} << "";
    // 10 g at 100 gives 1000. With no credit the loan-to-value is 0.0% and there is no schedule,
    // so the first payment shows a dash.
    QTest::newRow("only a pledge") << ""
                                   << "3"
                                   << "10" << true
                                   << QStringList {"0,00 ₼", "0,00 ₼", "0,00 ₼", "0,00 ₼", "0,00 ₼", "0.00%",
                                          "1 000,00 ₼", "0.0%", "—"}
                                   << "text text amber text red amber text text text";
    // 850 / 1000 is exactly 85.0% and keeps the normal tone: the limit itself is still allowed.
    QTest::newRow("at the limit") << "850"
                                  << "3"
                                  << "10" << true
                                  << QStringList {"", "", "", "0,00 ₼", "850,00 ₼", "", "1 000,00 ₼", "85.0%",
                                         "2024-02-01"}
                                  << "text text amber text text amber text text text";
    // One more unit of credit gives 85.1%, and the tone of the loan-to-value tile turns red.
    QTest::newRow("over the limit") << "851"
                                    << "3"
                                    << "10" << true << QStringList {"", "", "", "", "851,00 ₼", "", "", "85.1%", ""}
                                    << "text text amber text text amber text red text";
    // The loan-to-value needs no term, so 1000 / 1000 still shows 100.0% in red, while the payment
    // figures stay at 0 and the date is a dash.
    QTest::newRow("blank term: no schedule")
        << "1000"
        << ""
        << "10" << true << QStringList {"0,00 ₼", "0,00 ₼", "", "", "", "0.00%", "1 000,00 ₼", "100.0%", "—"}
        << "text text amber text text amber text red text";
}

void ContractPledgesTest::tiles()
{
    QFETCH(QString, credit);
    QFETCH(QString, term);
    QFETCH(QString, weight);
    QFETCH(bool, shown);
    QFETCH(QStringList, values);
    QFETCH(QString, tones);
    serveLists();
    ContractCreateState s;
    QTRY_VERIFY(!s.loading());
    // Set after loading has ended, it replaces the 83.30 filled in from the list, so that 10 g
    // make a round 1000.
    s.pledges()->at(0)->setPricePerGram(QStringLiteral("100"));
    s.pledges()->at(0)->setTotalWeight(weight);
    s.terms()->setTerm(term);
    s.terms()->setCredit(credit);
    LivePreview *p = s.preview();
    QCOMPARE(p->shown(), shown);
    if (!shown)
        return;
    QStringList labels, got, gotTones;
    PreviewTiles *model = p->tiles();
    QCOMPARE(model->rowCount(), 9);
    for (int i = 0; i < model->rowCount(); ++i) {
        labels << model->data(model->index(i), PreviewTiles::LabelRole).toString();
        got << model->data(model->index(i), PreviewTiles::ValueRole).toString();
        gotTones << model->data(model->index(i), PreviewTiles::ToneRole).toString();
    }
    // This order is what other checks rely on when they read tileList() by position: 6 is the
    // pledge value, 7 the loan-to-value and 8 the first payment.
    QCOMPARE(labels,
        (QStringList {"Aylıq ödəniş", "Ümumi ödəniləcək", "Ümumi faiz", "Komissiya", "Real verilən",
            "Effektiv illik faiz", "Girov dəyəri", "LTV (kredit/girov)", "İlk ödəniş"}));
    for (int i = 0; i < values.size(); ++i)
        if (!values[i].isEmpty())
            QCOMPARE(got[i], values[i]);
    QCOMPARE(gotTones.join(QLatin1Char(' ')), tones);
    // A schedule needs both a term and a credit; either one blank means no table.
    QCOMPARE(p->hasSchedule(), !term.isEmpty() && !credit.isEmpty());
}

void ContractPledgesTest::tileColumns_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("tileWidth");
    // Gaps of 16 are taken off before dividing: four tiles have three gaps, so (600 - 48) / 4 =
    // 138.
    QTest::newRow("600") << 600.0 << 4 << 138.0;
    // Two tiles have one gap: (400 - 16) / 2 = 192. Three would be left with less than 123 each.
    QTest::newRow("400") << 400.0 << 2 << 192.0;
    QTest::newRow("290") << 290.0 << 2 << 137.0;
    QTest::newRow("460: three") << 460.0 << 3 << (460.0 - 32) / 3;
    // The width would hold many more tiles, but the count stops at four and the tiles grow to 488
    // instead.
    QTest::newRow("2000: at most four") << 2000.0 << 4 << (2000.0 - 48) / 4;
}

void ContractPledgesTest::tileColumns()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QFETCH(double, tileWidth);
    QCOMPARE(LivePreview::columnsFor(width), columns);
    QCOMPARE(LivePreview::tileWidthFor(width), tileWidth);
    // The bound is inclusive: 440 fills and anything just below does not.
    QCOMPARE(LivePreview::tableFills(439.5), false);
    QCOMPARE(LivePreview::tableFills(440), true);
}

void ContractPledgesTest::scheduleFromTheFirstPaymentDate()
{
    // Drawn on 31 January: the rows fall due on the first payment date the
    // form shows and sends (at first the 1st of February), and on the same
    // day of the months after it, as the saved contract's schedule.
    serveLists();
    ContractCreateState s;
    QTRY_VERIFY(!s.loading());
    // Blank on purpose; the comparison with LoanMath further down shows which rate then applies.
    s.terms()->setRate(QString());
    s.terms()->setCredit(QStringLiteral("1000"));
    LivePreview *p = s.preview();
    // Reads the rows afresh at each call, so one lambda serves after every change of date.
    const auto headings = [p] {
        QStringList out;
        for (const auto &r : p->rows()->rows())
            out << r.heading;
        return out;
    };
    QCOMPARE(s.firstPaymentDateText(), QStringLiteral("2024-02-01"));
    QCOMPARE(headings(), (QStringList {"1.  2024-02-01", "2.  2024-03-01", "3.  2024-04-01"}));
    // A date picked in the box moves the preview; each month counts from
    // it, its day clamped to the month's length.
    s.pickFirstPaymentDate(QStringLiteral("2024-03-31"));
    // April has 30 days, yet May is back on the 31st. Counting from the previous row instead of
    // the picked date would give 30 May.
    QCOMPARE(headings(), (QStringList {"1.  2024-03-31", "2.  2024-04-30", "3.  2024-05-31"}));
    QCOMPARE(p->tileList().at(8).value, QStringLiteral("2024-03-31"));
    // A contract date past it moves it to the next month's first day, and
    // the preview with it.
    s.pickStartDate(QStringLiteral("2024-04-10"));
    // The contract date of 10 April lies after the picked 31 March, so that pick is dropped for 1
    // May, the first day of the month after the contract date.
    QCOMPARE(s.firstPaymentDateText(), QStringLiteral("2024-05-01"));
    QCOMPARE(headings(), (QStringList {"1.  2024-05-01", "2.  2024-06-01", "3.  2024-07-01"}));
    s.pickFirstPaymentDate(QStringLiteral("2024-06-01"));
    QCOMPARE(p->scheduleTitle(), QStringLiteral("Ödəniş cədvəli — 3 ay"));
    QCOMPARE(p->rows()->count(), 3);
    QCOMPARE(headings(), (QStringList {"1.  2024-06-01", "2.  2024-07-01", "3.  2024-08-01"}));
    // A blank rate computes with 45, as the request sends it.
    QCOMPARE(p->result().schedule.size(), qsizetype(3));
    QCOMPARE(p->result().monthlyPayment, LoanMath::monthlyPayment(3, 1000, 45));
    // The totals row is the text of the same result the tiles use, formatted by money(), so table
    // and tiles cannot disagree.
    QCOMPARE(p->totals(),
        (PreviewTotals {
            money(p->result().totalPayment), money(p->result().totalPrincipal), money(p->result().totalInterest)}));

    // Typing in a pledge recomputes the figures but leaves the rows; a new
    // term updates them in place.
    QSignalSpy reset(p->rows(), &QAbstractItemModel::modelReset);
    // The spies are created after all the changes of date, so the counts below start from zero.
    QSignalSpy changed(p->rows(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(p->rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy tileChanges(p->tiles(), &QAbstractItemModel::dataChanged);
    s.pledges()->at(0)->setTotalWeight(QStringLiteral("5"));
    QCOMPARE(changed.count(), 0);
    // One signal for each changed tile. The credit and the terms are untouched, so the other seven
    // must stay silent, or the view would refresh them for nothing.
    QCOMPARE(tileChanges.count(), 2); // the pledge value and the loan-to-value
    s.terms()->setTerm(QStringLiteral("6"));
    QCOMPARE(reset.count(), 0);
    // Going from 3 to 6 months updates the existing rows with one signal and adds the other three
    // with one insertion, never a reset.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(p->rows()->count(), 6);
    // Five months after 2024-06-01, counted from the picked date.
    QCOMPARE(p->rows()->rows().last().heading, QStringLiteral("6.  2024-11-01"));
    s.terms()->setTerm(QString());
    QCOMPARE(p->rows()->count(), 0);
}

// ---- the screen

void ContractPledgesTest::screenGoldAndVehicle()
{
    serveLists();
    // The answer lists two pledge ids to match the two pledges sent. No photographs are added, so
    // no answer for attachments is needed.
    fx.server.reply(QStringLiteral("POST"), contractsPath, 200,
        Json::parse(R"({"data":{"id":70,"pledges":[{"id":801},{"id":802}]}})"));
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("ContractCreateScreen { anchors.fill: parent }"), 1000, 1400);
    QVERIFY(root);
    // The signal belongs to the QML root, which C++ knows only as a QObject, so it is named
    // through the SIGNAL macro.
    QSignalSpy closed(root, SIGNAL(closed(bool)));
    auto *s = qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState")));
    QVERIFY(s);
    QTRY_VERIFY(!s->loading());
    // The search is limited to the item passed in. Both cards hold children with the same object
    // names, so looking from the window would not tell them apart.
    auto item = [&](QQuickItem *in, const char *name) { return Ui::item(in, QLatin1String(name)); };
    QQuickItem *win = h.window()->contentItem();

    // One gold card with its defaults and the known price, no delete button.
    QQuickItem *card = item(win, "pledgeCard");
    QVERIFY(card);
    QCOMPARE(Ui::text(item(card, "pledgePriceInput")), QStringLiteral("83.30"));
    QCOMPARE(Ui::text(item(card, "pledgeStonesInput")), QStringLiteral("0"));
    QCOMPARE(Ui::text(item(card, "pledgeQuantityInput")), QStringLiteral("1"));
    QCOMPARE(item(card, "pledgeTypeBox")->property("displayText").toString(), QStringLiteral("Üzük"));
    QCOMPARE(item(card, "pledgeKaratBox")->property("displayText").toString(), QStringLiteral("585"));
    // Hidden while there is one pledge, in keeping with PledgeForms, which refuses to remove its
    // last form.
    QVERIFY(!item(card, "removePledgeButton")->isVisible());
    QVERIFY(item(card, "pledgeAutoPrice")->isVisible());
    QVERIFY(!item(win, "livePreview")->isVisible());

    Ui::type(item(card, "pledgeWeightInput"), QStringLiteral("10"));
    // 10 x 83.30 = 833, at the price loaded from the list, since none was typed.
    QCOMPARE(Ui::text(item(card, "pledgeValue")), QStringLiteral("Likvid dəyər: 833,00 ₼"));
    QTRY_VERIFY(item(win, "livePreview")->isVisible());

    // A second pledge, a vehicle.
    Ui::click(item(win, "addPledgeButton"));
    QTRY_COMPARE(s->pledges()->count(), 2);
    QTRY_VERIFY(item(card, "removePledgeButton")->isVisible());
    s->pledges()->at(1)->chooseCategory(1);
    QQuickItem *second = nullptr;
    // The cards are siblings of the item named pledgeCards, not its children, so they are looked
    // up through its parent. The first card is already known; the other match is the new one.
    for (QQuickItem *c : item(win, "pledgeCards")->parentItem()->childItems())
        if (c->objectName() == QLatin1String("pledgeCard") && c != card)
            second = c;
    QVERIFY(second);
    QTRY_VERIFY(item(second, "otherFields")->isVisible());
    QVERIFY(!item(second, "goldFields")->isVisible());
    Ui::type(item(second, "pledgeMarketValueInput"), QStringLiteral("9000"));
    Ui::type(item(second, "pledgeAttribute-brandInput"), QStringLiteral("Toyota"));
    QCOMPARE(s->pledges()->at(1)->attribute(QStringLiteral("brand")), QStringLiteral("Toyota"));
    QCOMPARE(s->pledges()->at(1)->attributeFields().first(),
        (PledgeDetailField {
            QStringLiteral("brand"), QStringLiteral("Marka / Model"), false, QStringLiteral("Toyota")}));
    // Another category and back: the vehicle's fields come back with the text typed.
    s->pledges()->at(1)->chooseCategory(2);
    // The fields are created and removed with the category, and that may take a turn of the event
    // loop, hence the waits for one to appear and the other to go.
    QTRY_VERIFY(item(second, "pledgeAttribute-ptypeInput"));
    QTRY_VERIFY(!item(second, "pledgeAttribute-brandInput"));
    s->pledges()->at(1)->chooseCategory(1);
    QTRY_VERIFY(item(second, "pledgeAttribute-brandInput"));
    QCOMPARE(Ui::text(item(second, "pledgeAttribute-brandInput")), QStringLiteral("Toyota"));
    QVERIFY(item(second, "pledgeAttribute-year")->property("numeric").toBool());
    QVERIFY(!item(second, "pledgeAttribute-brand")->property("numeric").toBool());

    // The preview follows: pledges 9833, credit 5000.
    Ui::type(item(win, "creditFieldInput"), QStringLiteral("5000"));
    QTRY_VERIFY(item(win, "scheduleTable")->isVisible());
    QCOMPARE(s->preview()->tileList().at(6).value, QStringLiteral("9 833,00 ₼"));
    // 5000 / 9833 = 0.5085, shown as 50.8%.
    QCOMPARE(s->preview()->tileList().at(7).value, QStringLiteral("50.8%"));
    QTRY_VERIFY(item(win, "scheduleRow"));
    Ui::click(item(win, "scheduleToggle"));
    QTRY_VERIFY(!item(win, "scheduleTable")->isVisible());

    // Saved with both pledges.
    s->setAct(QStringLiteral("AKT-2"));
    s->appraisers()->choose(1);
    s->chooseCustomer(0);
    QQuickItem *body = item(win, "createBody");
    // A click needs the button inside the visible area, so the form is scrolled to its end: the
    // content height less the height of the view.
    body->setProperty("contentY", body->property("contentHeight").toReal() - body->height());
    // Lets the layout settle after scrolling; otherwise the click could be aimed at the button's
    // old position.
    QVERIFY(Waits::polished(body));
    Ui::click(item(win, "createButton"));
    QTRY_COMPARE(closed.count(), 1);
    const json::value sent = fx.server.requests(QStringLiteral("POST"), contractsPath).first().json();
    const json::array &pledges = Json::get(sent, "pledges")->as_array();
    QCOMPARE(pledges.size(), size_t(2));
    QCOMPARE(Json::text(pledges[0], "category"), QStringLiteral("gold"));
    QCOMPARE(Json::number(pledges[0], "total_weight"), std::optional<double>(10));
    QCOMPARE(Json::text(pledges[1], "description"), QStringLiteral("Toyota"));
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractPledgesTest::screenRemoveMiddleCard()
{
    serveLists();
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractCreateScreen { anchors.fill: parent }"), 1000, 3000));
    auto *s = qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState")));
    QVERIFY(s);
    QTRY_VERIFY(!s->loading());
    s->pledges()->append();
    s->pledges()->append();
    // Collects the live cards at each call. They are sorted by their y position because the order
    // of childItems() need not be the order on the screen.
    auto cards = [&] {
        QList<QQuickItem *> out;
        QQuickItem *first = Ui::item(h.window(), QStringLiteral("pledgeCard"));
        for (QQuickItem *c : first->parentItem()->childItems())
            if (c->objectName() == QLatin1String("pledgeCard"))
                out << c;
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return out;
    };
    QTRY_COMPARE(cards().size(), 3);
    // The cards exist already, but their positions are set by the layout; without this frame the
    // sort by y could still see them all at the same place.
    QVERIFY(Waits::nextFrame(h.window()));
    const QList<QQuickItem *> before = cards();
    Ui::type(Ui::item(before[0], QStringLiteral("pledgeWeightInput")), QStringLiteral("1"));
    Ui::type(Ui::item(before[2], QStringLiteral("pledgeWeightInput")), QStringLiteral("3"));
    Ui::click(Ui::item(before[1], QStringLiteral("removePledgeButton")));
    QTRY_COMPARE(cards().size(), 2);
    QVERIFY(Waits::nextFrame(h.window()));
    const QList<QQuickItem *> after = cards();
    // Compares item pointers: the cards left over must be the very same items, not new ones filled
    // with equal data.
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[1], before[2]); // the card after it is the same, with its text
    QCOMPARE(Ui::text(Ui::item(after[1], QStringLiteral("pledgeWeightInput"))), QStringLiteral("3"));
    // The form behind the last card has moved from index 2 to 1, so card and form still belong
    // together after the removal.
    QCOMPARE(s->pledges()->at(1)->totalWeight(), QStringLiteral("3"));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ContractPledgesTest)
#include "tst_contract_pledges.moc"
