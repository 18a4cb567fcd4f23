// The new-contract form: the amount arithmetic and its two-way
// synchronisation as a user types, the load, the customer, branch and
// appraiser choice, the checks in their order, the body sent, the photo
// upload after the save, and the screen against the fake server.
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "amount_sync.h"
#include "api.h"
#include "api_fixture.h"
#include "contract_create_state.h"
#include "drawn_texts.h"
#include "palette.h"
#include "qml_harness.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"
#include "user_input.h"
#include "session.h"
#include "toasts.h"
#include "offline.h"
#include "waits.h"
#include "json_compare.h"

namespace {

// Routes as the fake server records them. The offline queue writes the contract route without the
// prefix, as "POST /contracts" (offlineSaveUploadsNothing), so the two forms can't be compared
// with each other.
const QString customersPath = QStringLiteral("/api/v1/customers");
const QString branchesPath = QStringLiteral("/api/v1/branches");
const QString goldPath = QStringLiteral("/api/v1/gold-prices");
const QString appraisersPath = QStringLiteral("/api/v1/appraisers");
const QString contractsPath = QStringLiteral("/api/v1/contracts");

// Three records carry numeric ids. The fourth has a text id, "tmp1_5", and is left out of the
// options: loadSteps expects 3 of the 4. With nothing typed, option index 0 is customer 1, index 1
// is customer 2 and index 2 is customer 3. Customer 2 has no FİN, so its chosen text is the name
// alone.
const char *customers = R"({"data":[
  {"id":1,"full_name":"Əhmədova Aysel","fin":"53K0P9Q"},
  {"id":2,"full_name":"Kərimov Murad"},
  {"id":3,"full_name":"İSMAYILOV Tural","fin":"7ABC123"},
  {"id":"tmp1_5","full_name":"Təzə Müştəri"}
]})";
// In the form's list the entry "— seçin —" stands before these, so choose(1) takes id 5 and
// choose(2) takes id 6.
const char *appraisers = R"({"data":[{"id":5,"name":"Səbinə Rzayeva"},{"id":6,"name":"Həsən Usta"}]})";
// Branches 1 and 2 say they are active, 3 says it is not, and 4 has no is_active at all. Two of
// the four are therefore offered (branchChoice).
const char *branches = R"({"data":[{"id":1,"name":"Mərkəz","is_active":true},{"id":2,"name":"Gəncə","is_active":true},
    {"id":3,"name":"Sumqayıt","is_active":false},{"id":4,"name":"Şəki"}]})";

// Scrolls the form so that the item is in view.
void scrollTo(QQuickItem *target)
{
    // Climbs the parents until the scrolling body is met. An item outside it runs the loop to
    // null, which the check below reports before anything is read from the pointer.
    QQuickItem *body = target;
    while (body && body->objectName() != QLatin1String("createBody"))
        body = body->parentItem();
    // A failed check here returns from this helper alone. The test is marked as failed, but the
    // calling function goes on to its next line.
    QVERIFY(body);
    auto *content = body->property("contentItem").value<QQuickItem *>();
    // Measured against the content and not the body, so the result does not depend on how far the
    // form is scrolled already.
    const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
    // The furthest the content can scroll. A content of 600 in a body of 900 gives -300, raised to
    // 0, because std::clamp below needs its lower bound not to exceed the upper one.
    const qreal most = std::max<qreal>(0, body->property("contentHeight").toReal() - body->height());
    body->setProperty("contentY", std::clamp<qreal>(y - 40, 0, most));
    QVERIFY(Waits::polished(body)); // laid out where it was scrolled to
}

// The constructor starts the load and returns at once. Options and appraisers are chosen by index,
// so a test that chooses before this wait would choose from lists not yet filled.
void waitLoaded(ContractCreateState &s) { QTRY_VERIFY(!s.loading()); }

// Applies a script of steps to the terms, as a user types: "credit=1000",
// "real=900", "commission=10", "fee=5", "term=6", "rate=", "grace=1",
// "mode=percent".
void play(ContractTerms &t, const QString &script)
{
    // Steps run strictly from left to right, and the order matters: "credit=1000;real=900" leaves
    // the amount handed out driving, while "real=900;credit=1000" leaves the credit driving.
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = step.section(QLatin1Char('='), 0, 0).trimmed();
        // Everything after the first "=", untrimmed. "rate=  " hands two blanks to setRate, and
        // "credit=" hands over an empty text, which is how a script clears a field.
        const QString value = step.section(QLatin1Char('='), 1);
        // A key not listed here fails the test instead of being passed over. "penalty" is one of
        // those, which is why body() takes such steps out before it calls play().
        if (key == QLatin1String("credit"))
            t.setCredit(value);
        else if (key == QLatin1String("real"))
            t.setReal(value);
        else if (key == QLatin1String("commission"))
            t.setCommission(value);
        else if (key == QLatin1String("fee"))
            t.setAppraiserFee(value);
        else if (key == QLatin1String("term"))
            t.setTerm(value);
        else if (key == QLatin1String("rate"))
            t.setRate(value);
        else if (key == QLatin1String("grace"))
            t.setGrace(value);
        else if (key == QLatin1String("mode"))
            t.setCommissionType(value);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Typed key by key into the window, as a keyboard does (ASCII only).
void keys(QWindow *window, const char *text)
{
    // The characters go to whatever item has the focus, so the caller focuses the field first.
    // Each character is a change of its own: "1500,00" passes through "1", "15", "150" and so on
    // before the final text.
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

} // namespace

// Qt Test calls init() before each test function and before each row of its _data function, so
// rows do not build on one another. The form states and windows are locals of the tests. What
// outlives a test, such as the session, the toast queue and the theme, has to be put back by
// init() or by the test itself.
class ContractCreateTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Sets standing answers, to be called before a form state is created, because the load starts
    // in the constructor. Branches are served on request of the test; a tied user's form asks for
    // none even when they are served.
    void serveLists(bool withBranches = false)
    {
        fx.server.reply(QStringLiteral("GET"), customersPath, 200, Json::parse(customers));
        // One karat is a number and one is a text. Both are kept, so a complete load holds two
        // prices.
        fx.server.reply(QStringLiteral("GET"), goldPath, 200,
            Json::parse(R"({"data":[{"karat":585,"price_per_gram":83.3},{"karat":"k750","price_per_gram":120}]})"));
        fx.server.reply(QStringLiteral("GET"), appraisersPath, 200, Json::parse(appraisers));
        if (withBranches)
            fx.server.reply(QStringLiteral("GET"), branchesPath, 200, Json::parse(branches));
    }

    // A loaded form with every check passing: customer 1, act, appraiser 5, credit 1000.
    void fillValid(ContractCreateState &s)
    {
        // Besides making the choice, this sends a request for the customer's contracts whose
        // answer arrives later. Tests that count requests or stop the server have to wait for it.
        // The form must be loaded before this helper is called, as the index is looked up in the
        // loaded options.
        s.chooseCustomer(0);
        // The blanks round the number are deliberate input: the body carries "AKT-1", while the
        // field keeps the text as typed (saveFailureKeepsForm).
        s.setAct(QStringLiteral(" AKT-1 "));
        s.appraisers()->choose(1);
        s.terms()->setCredit(QStringLiteral("1000"));
    }

private Q_SLOTS:
    // Set once for the whole run. It decides the default start date, the first payment date and
    // the selectable range, so the dates expected in dates() and body_data() hold on whatever day
    // the tests run. An earlyFirst step of 2026-12-15 is one day before it.
    void initTestCase() { ContractCreateState::setTodayForTesting(QDate(2026, 12, 16)); }
    void init()
    {
        // Generous: a load that times out on a busy machine fails silently.
        fx.reset(std::chrono::seconds(5));
        // This default user is tied to one branch. Tests about the branch choice reset the fixture
        // and sign in again with another user.
        fx.signIn(ApiFixture::user());
        // The queue is one shared object. With a message left from the previous test,
        // Toasts::last() could match without the code under test having said anything, and the
        // checks for an empty list would fail.
        ToastQueue::instance()->resetForTesting();
        // Choosing a customer asks this route, so it needs an answer in tests that are not about
        // open contracts. An empty list means no warning.
        fx.server.reply(QStringLiteral("GET"), contractsPath, 200, Json::parse(R"({"data":[]})"));
        // focusSeenWholeThroughTheForm switches to the dark theme in one of its rows, and the
        // theme is shared by the whole process.
        appTheme().setMode(AppThemeNotifier::Mode::Light);
    }

    void readers_data();
    void readers();
    void conversions_data();
    void conversions();
    void syncAsTyped_data();
    void syncAsTyped();
    void modeSwitch();
    void percentOfHundredShowsNoOldFigure();
    void termsChecks_data();
    void termsChecks();

    void loadSteps_data();
    void loadSteps();
    void goldPrices_data();
    void goldPrices();
    void customerSearch_data();
    void customerSearch();
    void openContractsNewestChoiceWins();
    void branchChoice();
    void appraiserChoiceAndQuickAdd();
    void quickAddDialog();
    void quickAddOpensOverItsForm();
    void dates();

    void checksInOrder_data();
    void checksInOrder();
    void body_data();
    void body();
    void saveAndUpload();
    void saveFailureKeepsForm();
    void offlineSaveUploadsNothing();

    void screenMainPath();
    void screenBranchChoice();
    void commissionModeShowsKeyboardFocus();
    void focusPassingRewritesNoAmount();
    void screenByKeyboard();
    void focusSeenWholeThroughTheForm_data();
    void focusSeenWholeThroughTheForm();
};

// ---- the arithmetic

void ContractCreateTest::readers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("whole"); // "" when none
    // The comma is the decimal sign. 10.5 is readable as an amount but has a fraction, so the
    // reader of whole numbers gives nothing.
    QTest::newRow("comma") << "10,5" << 10.5 << "";
    QTest::newRow("blanks") << " 3 " << 3.0 << "3";
    // What counts is the value and not the way it is written: a fraction of zero still makes 3 a
    // whole number.
    QTest::newRow("whole with zero decimals") << "3,0" << 3.0 << "3";
    // From here to "1e300" the two readers part ways: an unreadable text is 0 as an amount, but no
    // value at all as a whole number. That lets a term of blank be told from a term of 0.
    QTest::newRow("empty") << "" << 0.0 << "";
    QTest::newRow("words") << "abc" << 0.0 << "";
    // QString's own number reading accepts "nan" and "inf". Let through, they would spread into
    // whatever is worked out from them, so the reader turns them into 0.
    QTest::newRow("nan") << "nan" << 0.0 << "";
    QTest::newRow("inf") << "-inf" << 0.0 << "";
    QTest::newRow("1e300") << "1e300" << 0.0 << "";
    // Text in the form that money() shows can be read back: the group mark is dropped and the zero
    // decimals leave a whole 1250.
    QTest::newRow("grouped as money writes it") << "1 250,00" << 1250.0 << "1250";
    // A blank counts as a group mark just where three digits follow. "12 50" is therefore refused
    // and not read as 1250.
    QTest::newRow("a blank that splits no group") << "12 50" << 0.0 << "";
    // The readers let a negative amount through with its sign. Refusing it is left to the terms'
    // check (termsChecks).
    QTest::newRow("negative") << "-50" << -50.0 << "-50";
}

void ContractCreateTest::readers()
{
    QFETCH(QString, text);
    QFETCH(double, amount);
    QFETCH(QString, whole);
    // QCOMPARE on doubles allows a tiny relative difference, which for an expected 0 shrinks to
    // nothing: the refused texts must give exactly 0.
    QCOMPARE(AmountSync::readAmount(text), amount);
    const auto w = AmountSync::readWhole(text);
    // No value is turned into an empty text, which is how the rows write it.
    QCOMPARE(w ? QString::number(*w) : QString(), whole);
}

void ContractCreateTest::conversions_data()
{
    // Each row feeds three separate calculations, so its credit and its amount handed out need not
    // belong together. A row may leave one blank, and the calculation that starts from it then
    // works from 0.
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("real");
    QTest::addColumn<QString>("commission");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<double>("commissionMoney");
    QTest::addColumn<QString>("realFromCredit");
    QTest::addColumn<QString>("creditFromReal"); // "none" when left as it is
    // Down: 1000 - 5 - 20 = 975. Back: 975 + 5 + 20 = 1000.
    QTest::newRow("fixed") << "1000"
                           << "975"
                           << "5"
                           << "fixed"
                           << "20" << 5.0 << "975"
                           << "1000";
    // The percent is taken of the credit in both directions. Down: 1000 - 100 = 900. Back: 900 /
    // (1 - 0.10) = 1000, where adding 10 % to 900 would give a wrong 990.
    QTest::newRow("percent") << "1000"
                             << "900"
                             << "10"
                             << "percent"
                             << "0" << 100.0 << "900"
                             << "1000";
    // Back: 900 + 10 + 5 = 915. Down from the blank credit: 0 - 10 - 5 = -15, which is held at 0.
    QTest::newRow("fixed, fee") << ""
                                << "900"
                                << "10"
                                << "fixed"
                                << "5" << 10.0 << "0"
                                << "915";
    // 500 / 0.97 = 515.4639..., rounded to cents. The commission in money is 0 because it is taken
    // of the credit, which is blank here.
    QTest::newRow("percent gross-up to cents") << ""
                                               << "500"
                                               << "3"
                                               << "percent"
                                               << "0" << 0.0 << "0"
                                               << "515.46";
    // The divisor 1 - 1.00 is 0, so there is no credit to work out and the function returns no
    // value.
    QTest::newRow("percent of 100 cannot gross up") << ""
                                                    << "500"
                                                    << "100"
                                                    << "percent"
                                                    << "0" << 0.0 << "0"
                                                    << "none";
    // The divisor would be -0.5 and the credit -1000. It is refused like 100, so the limit is not
    // a test for zero alone.
    QTest::newRow("percent above 100") << ""
                                       << "500"
                                       << "150"
                                       << "percent"
                                       << "0" << 0.0 << "0"
                                       << "none";
    // A percent of 0 is a valid one: just the fee comes on top, 500 + 7 = 507.
    QTest::newRow("percent 0 adds nothing") << ""
                                            << "500"
                                            << "0"
                                            << "percent"
                                            << "7" << 0.0 << "0"
                                            << "507";
    // Down: 100 - 200 = -100, held at 0. Back from the blank amount: 0 + 200 = 200. The commission
    // itself is not cut down to the credit.
    QTest::newRow("commission above credit") << "100"
                                             << ""
                                             << "200"
                                             << "fixed"
                                             << "0" << 200.0 << "0"
                                             << "200";
    // Read with a comma and written back with a point, rounded to two decimals.
    QTest::newRow("cents") << "333,333"
                           << ""
                           << "0"
                           << "fixed"
                           << "0" << 0.0 << "333.33"
                           << "0";
    // 1 % of 0.50 is 0.005, rounded to 0.01 before it is subtracted: 0.50 - 0.01 = 0.49. The
    // commission and the amount handed out then add up to the credit; with the unrounded 0.005 the
    // remainder would be 0.495.
    QTest::newRow("percent of cents rounds half away") << "0,5"
                                                       << ""
                                                       << "1"
                                                       << "percent"
                                                       << "0" << 0.01 << "0.49"
                                                       << "0";
    // Four unreadable texts at once: each counts as 0, and the results are plain zeros and not
    // "nan" or "inf".
    QTest::newRow("unreadable amounts are 0") << "1e300"
                                              << "nan"
                                              << "inf"
                                              << "fixed"
                                              << "x" << 0.0 << "0"
                                              << "0";
}

void ContractCreateTest::conversions()
{
    QFETCH(QString, credit);
    QFETCH(QString, real);
    QFETCH(QString, commission);
    QFETCH(QString, mode);
    QFETCH(QString, fee);
    QFETCH(double, commissionMoney);
    QFETCH(QString, realFromCredit);
    QFETCH(QString, creditFromReal);
    // The commission comes before the credit in this call, whereas the next one starts with the
    // credit. Both are texts, so the compiler would not notice a swap.
    QCOMPARE(AmountSync::commissionAmount(commission, credit, mode), commissionMoney);
    QCOMPARE(AmountSync::syncRealFromCredit(credit, commission, mode, fee), realFromCredit);
    const auto c = AmountSync::syncCreditFromReal(real, commission, mode, fee);
    // No value means that the credit is to be left as it is. That differs from "0", which would
    // overwrite it, so the two must stay apart.
    QCOMPARE(c.value_or(QStringLiteral("none")), creditFromReal);
    // This is the form written into the input fields: whole amounts without decimals, others with
    // two and a point, no group marks. The last case rounds to zero and must lose its minus sign
    // as well.
    QCOMPARE(AmountSync::formatPlain(1000), QStringLiteral("1000"));
    QCOMPARE(AmountSync::formatPlain(234.5), QStringLiteral("234.50"));
    QCOMPARE(AmountSync::formatPlain(-0.001), QStringLiteral("0"));
}

void ContractCreateTest::syncAsTyped_data()
{
    // The expected values are those after the last step. The steps before it matter because each
    // change of a credit, commission or fee recalculates the other side.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("real");
    // False while the credit is the field that is kept and the amount handed out follows it, true
    // when it is the other way round.
    QTest::addColumn<bool>("realDriven");
    // The commission and the fee each recalculate from the credit: 1000, then 995, then 975.
    QTest::newRow("credit drives at first") << "credit=1000;commission=5;fee=20"
                                            << "1000"
                                            << "975" << false;
    // Nothing of the earlier keystrokes remains: the amount follows 1, 10 and 100 in turn.
    QTest::newRow("typing the credit follows each keystroke") << "credit=1;credit=10;credit=100"
                                                              << "100"
                                                              << "100" << false;
    // The percent is set before there is a credit to take it of, and applies once the credit is
    // typed: 1000 - 100 = 900.
    QTest::newRow("percent from the credit") << "mode=percent;commission=10;credit=1000"
                                             << "1000"
                                             << "900" << false;
    // Typing the amount handed out turns the direction round by itself: 900 / 0.90 = 1000.
    QTest::newRow("handed out drives once typed") << "mode=percent;commission=10;real=900"
                                                  << "1000"
                                                  << "900" << true;
    // 900 + 10 + 5 = 915.
    QTest::newRow("handed out with a fee") << "commission=10;fee=5;real=900"
                                           << "915"
                                           << "900" << true;
    // The typed credit of 1000 is replaced by 900 as soon as the amount handed out is typed. The
    // fee then raises the credit, 900 + 50 = 950, and leaves the 900 alone.
    QTest::newRow("fee re-applies in the driving direction") << "credit=1000;real=900;fee=50"
                                                             << "950"
                                                             << "900" << true;
    // The direction goes with the last of the two amounts typed. The commission is therefore taken
    // off the credit, 950 - 100 = 850, and not added to the earlier 900.
    QTest::newRow("back to the credit") << "real=900;credit=950;commission=100"
                                        << "950"
                                        << "850" << false;
    // With no commission and no fee the two are equal, so the 500 typed first becomes 100.
    QTest::newRow("typing the handed out after the credit drives") << "credit=500;real=100"
                                                                   << "100"
                                                                   << "100" << true;
    // 100 - 200 = -100 is shown as 0, and the credit that drives is not changed to make up for it.
    QTest::newRow("negative real amount becomes 0") << "credit=100;commission=200"
                                                    << "100"
                                                    << "0" << false;
    // A refused percent works out nothing: a credit the user typed stays.
    QTest::newRow("percent of 100 keeps the credit typed") << "credit=700;mode=percent;commission=100;real=500"
                                                           << "700"
                                                           << "500" << true;
    // The counterpart of the row above. Here the credit was never typed: it went 500, then 500 /
    // 0.90 = 555.56. At 100 % that figure has no basis any more, so it is emptied. The terms must
    // therefore remember whether a credit was typed or worked out.
    QTest::newRow("percent of 100 after a credit worked out") << "real=500;mode=percent;commission=10;commission=100"
                                                              << ""
                                                              << "500" << true;
    // The same rule in the other direction: the typed credit stays, and the amount that followed
    // from it is emptied and not set to 0.
    QTest::newRow("percent of 100 leaves nothing handed out") << "credit=700;mode=percent;commission=100"
                                                              << "700"
                                                              << "" << false;
    // The credit is 700 from the second step on. The later fields take no part in the arithmetic,
    // so they change neither amount nor the direction.
    QTest::newRow("term, rate and grace rewrite nothing") << "credit=1000;real=700;term=12;rate=;grace=2"
                                                          << "700"
                                                          << "700" << true;
    // 500 / 0.97, rounded to cents, with the amount typed left exactly as it was.
    QTest::newRow("gross-up rounded") << "mode=percent;commission=3;real=500"
                                      << "515.46"
                                      << "500" << true;
}

void ContractCreateTest::syncAsTyped()
{
    QFETCH(QString, script);
    QFETCH(QString, credit);
    QFETCH(QString, real);
    QFETCH(bool, realDriven);
    ContractTerms t;
    play(t, script);
    QCOMPARE(t.credit(), credit);
    QCOMPARE(t.real(), real);
    // The direction is checked too, since two equal amounts would not show which of them the next
    // change is going to rewrite.
    QCOMPARE(t.realDriven(), realDriven);
}

void ContractCreateTest::modeSwitch()
{
    ContractTerms t;
    // A fixed commission: 1000 - 10 = 990. The same text "10" is read as a percent after the
    // switch below.
    play(t, QStringLiteral("credit=1000;commission=10"));
    QCOMPARE(t.real(), QStringLiteral("990"));
    QCOMPARE(t.commissionLabel(), QStringLiteral("Komissiya ₼"));
    // Captions show money with a comma, two decimals and the sign, unlike the fields, which hold
    // the plain form.
    QVERIFY(t.realCaption().contains(QStringLiteral("komissiya (10,00 ₼)")));

    // The mode and what depends on it follow at once; the fields do not.
    QSignalSpy changed(&t, &ContractTerms::changed);
    t.setCommissionType(QStringLiteral("percent"));
    // One switch gives one signal, so a bound view is refreshed a single time.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(t.commissionLabel(), QStringLiteral("Komissiya %"));
    // 10 % of 1000. The caption already says 100,00 ₼ while the field still holds 990; the two
    // agree again at the next change of an amount.
    QCOMPARE(t.commissionAmount(), 100.0);
    QCOMPARE(t.realCaption(), QStringLiteral("Kredit − komissiya (100,00 ₼) − zərgər (0,00 ₼)"));
    QCOMPARE(t.real(), QStringLiteral("990"));
    // The next change of the credit, commission or fee applies it.
    t.setAppraiserFee(QStringLiteral("0,0"));
    // The fee of "0,0" is worth nothing, but setting it is enough to recalculate: 1000 - 100 - 0 =
    // 900.
    QCOMPARE(t.real(), QStringLiteral("900"));

    // The edit form re-applies at the switch itself.
    ContractTerms edit;
    // A setting that is off by default, so the form above keeps its fields at the switch and this
    // one does not.
    edit.setReapplyOnModeSwitch(true);
    // The direction can also be set directly, with no amount typed yet.
    edit.setRealDriven(true);
    play(edit, QStringLiteral("real=900;commission=10"));
    // Still fixed: 900 + 10 = 910. After the switch the same 10 is a percent, 900 / 0.90 = 1000,
    // with no further change needed.
    QCOMPARE(edit.credit(), QStringLiteral("910"));
    edit.setCommissionType(QStringLiteral("percent"));
    QCOMPARE(edit.credit(), QStringLiteral("1000"));
    // With the amount handed out driving, the caption no longer shows the subtraction. It says
    // that the credit is renewed automatically.
    QVERIFY(edit.realCaption().startsWith(QStringLiteral("Ayırılan kredit avtomatik yenilənir · komissiya (")));

    // Red: the amount handed out not above 0, a percent of 100 or more.
    ContractTerms red;
    // True on an untouched form as well: nothing typed is not above 0.
    QVERIFY(red.realNotPositive());
    play(red, QStringLiteral("credit=100;mode=percent;commission=100"));
    QVERIFY(red.commissionInvalid());
    // At 100 % the amount handed out is empty, which counts as not above 0 too.
    QVERIFY(red.realNotPositive());
    red.setCommission(QStringLiteral("99,99"));
    // The limit is 100 itself, not included: 99,99 is still accepted.
    QVERIFY(!red.commissionInvalid());
}

void ContractCreateTest::percentOfHundredShowsNoOldFigure()
{
    serveLists();
    ContractCreateState s;
    waitLoaded(s);
    // With customer, act, appraiser and credit in place, the save further down gets past the
    // earlier checks, and its message can come from the percent alone.
    fillValid(s);
    // A reference into the form state, so changes made through it are the ones that the preview
    // and the save see.
    ContractTerms &t = *s.terms();
    // Looks a tile up by its label. A label that is not there gives an empty text, which matches
    // none of the values expected below, so a missing tile fails the test.
    const auto tile = [&s](const QString &label) {
        for (const LivePreview::Tile &x : s.preview()->tileList())
            if (x.label == label)
                return x.value;
        return QString();
    };
    play(t, QStringLiteral("mode=percent;commission=10;real=500"));
    // fillValid typed a credit of 1000, but the amount handed out is typed after it and takes
    // over: 500 / 0.90 = 555.56.
    QCOMPARE(t.credit(), QStringLiteral("555.56"));
    // 10 % of 555.56 is 55.556, shown as 55.56.
    QCOMPARE(tile(QStringLiteral("Komissiya")), money(55.56));
    QCOMPARE(t.commissionMessage(), QString());

    // Typed on to 100: the reason under the field; neither the credit nor the
    // commission shows a figure, of the 10 % that is gone or of the 100 %
    // refused; the amount typed stays.
    t.setCommission(QStringLiteral("100"));
    QVERIFY(t.commissionInvalid());
    QCOMPARE(t.commissionMessage(), QStringLiteral("Komissiya faizi 100-dən az olmalıdır"));
    // Emptied because it was worked out. A credit typed by the user would have stayed, as the next
    // part shows.
    QCOMPARE(t.credit(), QString());
    QCOMPARE(tile(QStringLiteral("Komissiya")), QStringLiteral("—"));
    // The dash is for values that depend on the refused percent. This one was typed and has a
    // meaning of its own.
    QCOMPARE(tile(QStringLiteral("Real verilən")), money(500.0));
    QCOMPARE(t.realCaption(), QString());
    // The save names the percent, not the credit it emptied.
    s.save();
    // The credit is blank at this moment, and a blank credit has its own message (termsChecks).
    // The percent has to be named first, or the user would be sent to a field that the form itself
    // emptied.
    QCOMPARE(Toasts::last(), QStringLiteral("Komissiya faizi 100-dən az olmalıdır"));
    // Waits until the server has nothing more to do, the lookup of the customer's contracts
    // included. Looked at earlier, the absence of a save request would prove nothing.
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("POST"), contractsPath).isEmpty());

    // Corrected: the credit is worked out again.
    t.setCommission(QStringLiteral("10"));
    // The typed 500 was kept throughout, so correcting the percent is enough to bring the credit
    // back.
    QCOMPARE(t.credit(), QStringLiteral("555.56"));
    QCOMPARE(t.commissionMessage(), QString());
    QCOMPARE(tile(QStringLiteral("Komissiya")), money(55.56));

    // With the credit driving, nothing is worked out from a refused percent
    // either: no commission of 1 500,00 ₼, no amount handed out of 0.
    play(t, QStringLiteral("credit=1000;commission=150"));
    QCOMPARE(t.commissionMessage(), QStringLiteral("Komissiya faizi 100-dən az olmalıdır"));
    // Typing the credit turned the direction back, which decides what is emptied next: the amount
    // handed out, not the credit.
    QVERIFY(!t.realDriven());
    QCOMPARE(t.credit(), QStringLiteral("1000"));
    QCOMPARE(t.real(), QString());
    QCOMPARE(tile(QStringLiteral("Komissiya")), QStringLiteral("—"));
    QCOMPARE(tile(QStringLiteral("Real verilən")), QStringLiteral("—"));
    QCOMPARE(t.realCaption(), QString());
    t.setCommission(QStringLiteral("15"));
    // 1000 - 150 = 850, worked out anew from the credit that stayed.
    QCOMPARE(t.real(), QStringLiteral("850"));
    QCOMPARE(tile(QStringLiteral("Komissiya")), money(150.0));
    QCOMPARE(tile(QStringLiteral("Real verilən")), money(850.0));
    QCOMPARE(t.realCaption(), QStringLiteral("Kredit − komissiya (") + money(150.0) + QStringLiteral(") − zərgər (")
            + money(0.0) + QStringLiteral(")"));
}

void ContractCreateTest::termsChecks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("problem");
    // The credit alone is enough, since the term starts out filled (3, see body_data) and
    // commission and fee may be left as they are.
    QTest::newRow("valid") << "credit=1000"
                           << "";
    QTest::newRow("no credit") << "credit="
                               << "Kredit məbləğini daxil edin";
    // A credit of 0 gets the same message as a missing one.
    QTest::newRow("credit 0") << "credit=0"
                              << "Kredit məbləğini daxil edin";
    // This text and the 1e300 below are read as 0, so they are refused as a missing credit and do
    // not reach the request.
    QTest::newRow("credit nan") << "credit=nan"
                                << "Kredit məbləğini daxil edin";
    QTest::newRow("credit 1e300") << "credit=1e300"
                                  << "Kredit məbləğini daxil edin";
    // The term has a default, so it must be cleared explicitly to be blank.
    QTest::newRow("blank term") << "credit=1000;term="
                                << "Müddəti düzgün daxil edin";
    QTest::newRow("term 0") << "credit=1000;term=0"
                            << "Müddəti düzgün daxil edin";
    // A fraction is refused, not rounded to 2 or 3.
    QTest::newRow("term 2.5") << "credit=1000;term=2.5"
                              << "Müddəti düzgün daxil edin";
    // One above the limit. The next row shows that 600 itself is accepted.
    QTest::newRow("term 601") << "credit=1000;term=601"
                              << "Müddəti düzgün daxil edin";
    QTest::newRow("term 600") << "credit=1000;term=600"
                              << "";
    QTest::newRow("percent 100") << "credit=1000;mode=percent;commission=100"
                                 << "Komissiya faizi 100-dən az olmalıdır";
    // The limit of 100 belongs to the percent mode. As money, 100 of 1000 leaves 900.
    QTest::newRow("fixed 100 is money") << "credit=1000;commission=100"
                                        << "";
    // 1000 - (-5) = 1005 is handed out, a positive amount, so nothing but a check of the sign can
    // catch it.
    QTest::newRow("negative commission") << "credit=1000;commission=-5"
                                         << "Mənfi məbləğ olmaz";
    QTest::newRow("negative fee") << "credit=1000;fee=-1"
                                  << "Mənfi məbləğ olmaz";
    // The fee makes the credit positive, -50 + 100 = 50, so the check of the credit passes. The
    // negative amount handed out has to be caught separately.
    QTest::newRow("negative real") << "fee=100;real=-50"
                                   << "Mənfi məbləğ olmaz";
}

void ContractCreateTest::termsChecks()
{
    QFETCH(QString, script);
    QFETCH(QString, problem);
    ContractTerms t;
    play(t, script);
    // No refusal is turned into an empty one, whose text is "", as the valid rows expect.
    QCOMPARE(t.check().value_or(FieldRefusal()).text, problem);
}

// ---- load and choices

void ContractCreateTest::loadSteps_data()
{
    QTest::addColumn<QString>("failing"); // the route that fails
    QTest::addColumn<int>("customers");
    QTest::addColumn<int>("prices");
    QTest::addColumn<int>("appraisers");
    QTest::addColumn<QStringList>("asked");
    // The order in which the load asks, one step after the other. A user tied to one branch asks
    // for no branches, and no contracts are asked for until a customer is chosen.
    const QStringList all {customersPath, goldPath, appraisersPath};
    // Three customers of the four served, because the one with a text id is not offered.
    QTest::newRow("all answer") << "" << 3 << 2 << 2 << all;
    // The customers come first and the rest depends on them: when they fail, the load ends without
    // asking for prices or appraisers.
    QTest::newRow("customers fail: nothing more") << customersPath << 0 << 0 << 0 << QStringList {customersPath};
    // Prices are not needed for what follows, so their failure leaves an empty set and the load
    // goes on.
    QTest::newRow("prices fail: appraisers still") << goldPath << 3 << 0 << 2 << all;
    QTest::newRow("appraisers fail") << appraisersPath << 3 << 2 << 0 << all;
}

void ContractCreateTest::loadSteps()
{
    QFETCH(QString, failing);
    // This local and the one for the appraisers hide the answer texts of the same names at the
    // top. serveLists() is not affected and still uses the texts.
    QFETCH(int, customers);
    QFETCH(int, prices);
    QFETCH(int, appraisers);
    QFETCH(QStringList, asked);
    // The normal answers are set first; the failing route, if any, then replaces its own.
    serveLists();
    if (!failing.isEmpty())
        fx.server.reply(QStringLiteral("GET"), failing, 500, Json::parse(R"({"message":"Xəta"})"));
    ContractCreateState s;
    // Already loading when the constructor returns, so a view never sees a form that looks
    // finished but is empty.
    QCOMPARE(s.phase(), LoadState::Loading);
    waitLoaded(s);
    // Shown in the failing rows as well: a failed list leaves the form usable and does not turn it
    // into an error page.
    QCOMPARE(s.phase(), LoadState::Shown);
    QCOMPARE(s.customerOptions()->count(), customers);
    QCOMPARE(s.goldPrices().size(), prices);
    QCOMPARE(s.appraisers()->records().size(), size_t(appraisers));
    QStringList paths;
    for (const RecordedRequest &r : fx.server.requests())
        paths << r.path;
    // Compares the order as well as the routes, so a step asked twice, skipped or moved fails
    // here.
    QCOMPARE(paths, asked);
    QVERIFY(Toasts::lines().isEmpty()); // a load reports nothing
}

void ContractCreateTest::goldPrices_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("prices"); // key=price, in key order
    // False when the reading broke off before the end. The prices read up to that point are kept
    // all the same.
    QTest::addColumn<bool>("complete");
    // The karat becomes a text key in either case, written as it came: "k750" keeps its letter.
    QTest::newRow("numbers and texts")
        << R"({"data":[{"karat":585,"price_per_gram":83.3},{"karat":"k750","price_per_gram":120}]})"
        << "585=83.3 k750=120" << true;
    // Four ways of having no usable price. Such rows are passed over and do not make the reading
    // incomplete.
    QTest::newRow("not above 0, absent and null skipped")
        << R"({"data":[{"karat":999,"price_per_gram":0},{"karat":375},{"karat":750,"price_per_gram":null},{"karat":585,"price_per_gram":-1}]})"
        << "" << true;
    // The number 585 and the text "585" give the same key, so the second row overwrites 80 with
    // 90.
    QTest::newRow("a later row replaces")
        << R"({"data":[{"karat":585,"price_per_gram":80},{"karat":"585","price_per_gram":90}]})"
        << "585=90" << true;
    // A price of the wrong type stops the reading where a missing one does not: 999 was read
    // before it and stays, 375 comes after it and is lost.
    QTest::newRow("a text price ends the reading")
        << R"({"data":[{"karat":999,"price_per_gram":140},{"karat":585,"price_per_gram":"83"},{"karat":375,"price_per_gram":50}]})"
        << "999=140" << false;
    // The key is "585.0", which is not the key "585" that a whole number gives.
    QTest::newRow("a real karat as written") << R"({"data":[{"karat":585.0,"price_per_gram":1}]})"
                                             << "585.0=1" << true;
    // An answer without the list counts as an empty one that was read completely.
    QTest::newRow("no data") << R"({})"
                             << "" << true;
}

void ContractCreateTest::goldPrices()
{
    QFETCH(QString, answer);
    QFETCH(QString, prices);
    QFETCH(bool, complete);
    // Starts as false, so the complete rows pass only if the function sets it.
    bool whole = false;
    const QMap<QString, double> read = ContractCreateState::readGoldPrices(Json::parse(answer), &whole);
    QStringList parts;
    // A QMap runs through its keys in order, so the joined text does not depend on the order of
    // the rows in the answer.
    for (auto it = read.begin(); it != read.end(); ++it)
        parts << it.key() + QLatin1Char('=') + QString::number(it.value());
    QCOMPARE(parts.join(QLatin1Char(' ')), prices);
    QCOMPARE(whole, complete);
}

void ContractCreateTest::customerSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    const QString a = QStringLiteral("Əhmədova Aysel"), k = QStringLiteral("Kərimov Murad"),
                  i = QStringLiteral("İSMAYILOV Tural");
    QTest::newRow("nothing typed: all") << "" << QStringList {a, k, i};
    QTest::newRow("name in lower case") << "kərimov" << QStringList {k};
    // The search covers the FİN as well as the name, and capitals make no difference in either.
    QTest::newRow("FİN in small letters") << "53k0" << QStringList {a};
    // Unicode's lower case of "İ" is an "i" followed by a combining dot, which "ismay" would not
    // match. The search has to treat the letter specially for this row to pass.
    QTest::newRow("dotted capital") << "ismay" << QStringList {i};
    // The typed text is not trimmed. The name ends in "Aysel" with no blank after it, so nothing
    // matches.
    QTest::newRow("trailing blank is kept") << "Aysel " << QStringList {};
    // Matches across the two words: the last letter of "Əhmədova", the blank and the first of
    // "Aysel".
    QTest::newRow("inner blank") << "a a" << QStringList {a};
}

void ContractCreateTest::customerSearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    serveLists();
    ContractCreateState s;
    waitLoaded(s);
    s.setCustomerText(typed);
    QStringList shown;
    // No wait is needed: the filter works on the customers already loaded, without a request.
    for (int r = 0; r < s.customerOptions()->rowCount(); ++r)
        shown << s.customerOptions()->data(s.customerOptions()->index(r), CustomerOptions::NameRole).toString();
    QCOMPARE(shown, names);
    // Typing chooses nothing.
    QVERIFY(!s.customerId());
}

void ContractCreateTest::openContractsNewestChoiceWins()
{
    serveLists();
    ContractCreateState s;
    waitLoaded(s);
    // Of the five contracts two count for customer 1: L-2 is closed, L-4 belongs to customer 2 and
    // L-5 names no customer. The form must filter for itself and not rely on the server. L-3 has
    // no amount and is shown as 0,00 ₼.
    const json::value forFirst = Json::parse(R"({"data":[
        {"number":"L-1","status":"active","credit_amount":1500,"customer":{"id":1}},
        {"number":"L-2","status":"closed","credit_amount":100,"customer":{"id":1}},
        {"number":"L-3","status":"overdue","customer":{"id":1}},
        {"number":"L-4","status":"active","credit_amount":9,"customer":{"id":2}},
        {"number":"L-5","status":"active"}]})");
    const json::value forSecond
        = Json::parse(R"({"data":[{"number":"L-9","status":"overdue","credit_amount":50,"customer":{"id":2}}]})");

    // The first choice's answer comes late, after the second one's.
    const auto late = std::make_shared<ReplyGate>();
    // One-time answers are handed out in the order they were set: the first request gets the one
    // held back by the gate, the second one is answered at once.
    fx.server.replyOnce(QStringLiteral("GET"), contractsPath, Reply::json(200, forFirst).heldBy(late));
    fx.server.replyOnce(QStringLiteral("GET"), contractsPath, Reply::json(200, forSecond));
    s.chooseCustomer(0);
    QCOMPARE(s.customerText(), QStringLiteral("Əhmədova Aysel — 53K0P9Q"));
    // Makes sure that the first request has reached the server and taken the held answer. If the
    // second choice came sooner, the answers could go to the wrong requests.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), contractsPath).size(), 1);
    // An empty text lists all customers again, so index 1 in the next line is customer 2.
    s.setCustomerText(QString());
    s.chooseCustomer(1);
    QCOMPARE(s.customerId(), std::optional<qint64>(2));
    // The warning must not go on showing another customer's contracts while the new answer is
    // awaited.
    QVERIFY(!s.hasOpenContracts()); // cleared at once
    QTRY_VERIFY(s.hasOpenContracts());
    QCOMPARE(s.openContractLines(), QStringList {QStringLiteral("L-9 · 50,00 ₼")});
    // Taken before the gate opens. Taken afterwards, the late answer might be counted already, and
    // the wait would be for one that never comes.
    const quint64 read = Offline::answerCount();
    late->open(); // the late answer arrives and is dropped
    QVERIFY(Waits::answered(read));
    // If an answer were applied without asking which choice it belongs to, L-1 and L-3 would be
    // listed here under customer 2.
    QCOMPARE(s.openContractLines(), QStringList {QStringLiteral("L-9 · 50,00 ₼")});

    // The first customer on its own: active and overdue only, in order.
    s.setCustomerText(QString());
    fx.server.replyOnce(QStringLiteral("GET"), contractsPath, Reply::json(200, forFirst));
    s.chooseCustomer(0);
    QTRY_COMPARE(s.openContractLines().size(), 2);
    // The number in the title is that of the lines left after filtering, 2, not the 5 contracts in
    // the answer.
    QCOMPARE(s.openContractsTitle(), QStringLiteral("Bu müştərinin 2 aktiv müqaviləsi var"));
    QCOMPARE(s.openContractLines(),
        (QStringList {QStringLiteral("L-1 · 1 500,00 ₼"), QStringLiteral("L-3 · 0,00 ₼")}));

    // A failed check shows no warning and no message; editing the text keeps the choice.
    s.setCustomerText(QString());
    fx.server.replyOnce(QStringLiteral("GET"), contractsPath, Reply::json(500, json::object {{"message", "x"}}));
    // Marked before the choice, so that the request it sends falls inside the wait below.
    const Waits::Mark checking = Waits::mark(fx.server);
    s.chooseCustomer(2);
    QVERIFY(!s.hasOpenContracts());
    QVERIFY(Waits::everyAnswerRead(fx.server, checking));
    // Checked a second time, now that the failed answer has been read; the check before the wait
    // covers just the time in between.
    QVERIFY(!s.hasOpenContracts());
    s.setCustomerText(QStringLiteral("başqa"));
    // The text and the choice are held apart. Typing neither chooses a customer nor takes a chosen
    // one away.
    QCOMPARE(s.customerId(), std::optional<qint64>(3));
    QVERIFY(Toasts::lines().isEmpty());
}

void ContractCreateTest::branchChoice()
{
    // A user tied to one branch: no choice, no branch asked for or sent.
    serveLists(true);
    {
        // The braces end this form's life before the fixture is reset and another user signs in.
        ContractCreateState s;
        waitLoaded(s);
        QVERIFY(!s.branchChoice());
        QVERIFY(s.branchOptions().isEmpty());
        // The branches are served here, so the missing request is the form's own decision and not
        // the result of a failed load.
        QVERIFY(fx.server.requests(QStringLiteral("GET"), branchesPath).isEmpty());
        fillValid(s);
        QCOMPARE(s.check(), std::nullopt);
        // The key is left out altogether, not sent as null.
        QVERIFY(!s.body().contains("branch_id"));
    }

    // Across branches: every active branch (a paused one, or one not said to
    // be active, takes no new contract), starting with the frame's choice.
    fx.reset(std::chrono::seconds(5));
    fx.signIn(ApiFixture::user(false, true));
    serveLists(true);
    // Set before the form is created, which takes its starting branch from the session.
    Session::setBranchId(2);
    {
        ContractCreateState s;
        waitLoaded(s);
        QVERIFY(s.branchChoice());
        // Branch 3 is paused, and branch 4 does not say whether it is active. An absent flag
        // counts as not active.
        QCOMPARE(s.branchOptions(),
            (QList<Choice> {{qint64(1), QStringLiteral("Mərkəz")}, {qint64(2), QStringLiteral("Gəncə")}}));
        // The position in the filtered list, not the id: branch 2 is the second entry.
        QCOMPARE(s.branchIndex(), 1);
        fillValid(s);
        // The form's own choice takes over from here. Choosing index 0 below changes the branch
        // that is sent from 2 to 1.
        QCOMPARE(s.body().at("branch_id").as_int64(), 2);
        s.chooseBranch(0);
        QCOMPARE(s.body().at("branch_id").as_int64(), 1);
    }
    // No frame's branch, or a paused one: none chosen, none sent.
    for (const std::optional<qint64> frame : {std::optional<qint64>(), std::optional<qint64>(3)}) {
        Session::setBranchId(frame);
        ContractCreateState s;
        waitLoaded(s);
        QCOMPARE(s.branchOptions().size(), 2);
        // Branch 3 exists but is not among the options, so it ends up like no branch at all. The
        // form does not fall back to the first one.
        QCOMPARE(s.branchIndex(), -1);
        fillValid(s);
        QCOMPARE(s.check().value_or(FieldRefusal()).text, QStringLiteral("Filial seçin"));
        // The refusal names the field along with the text, so that the screen can tell which field
        // is meant.
        QCOMPARE(s.check()->field, QStringLiteral("branchField"));
        QVERIFY(!s.body().contains("branch_id"));
    }
    // The session outlives the test, and screenBranchChoice relies on no branch being chosen.
    Session::setBranchId(std::nullopt);
}

void ContractCreateTest::appraiserChoiceAndQuickAdd()
{
    AppraiserChoice c;
    c.setRecords(Json::parse(R"([{"id":5,"name":"Səbinə"},{"id":6,"name":"Arif"},{"id":5,"name":"dup"}])").as_array());
    // A fresh list has no current entry at all, not even "— seçin —", which is entry 0.
    QCOMPARE(c.currentIndex(), -1);
    // Three records and the leading entry. The repeated id is kept in the list and not removed.
    QCOMPARE(c.options().size(), 4);
    // "— seçin —" chooses no appraiser; every other entry carries its id.
    QCOMPARE(c.options().first(), (Choice {QVariant(), QStringLiteral("— seçin —")}));
    QCOMPARE(c.options().at(2), (Choice {qint64(6), QStringLiteral("Arif")}));
    c.choose(3); // the second record with id 5: the first one's name
    QCOMPARE(c.id(), std::optional<qint64>(5));
    QCOMPARE(c.name(), QStringLiteral("Səbinə"));
    // The choice is remembered by id and not by position, so the entry chosen at 3 is found again
    // at 1, the first one with id 5.
    QCOMPARE(c.currentIndex(), 1);
    c.choose(0);
    // Choosing the leading entry takes the choice back.
    QCOMPARE(c.id(), std::nullopt);
    QCOMPARE(c.name(), QString());

    // A quick-added appraiser joins a list sorted by character codes and is chosen.
    c.add(Json::parse(R"({"id":9,"name":"Əli"})"));
    QStringList names;
    for (const Choice &o : c.options())
        names << o.text;
    // By character codes capitals come before small letters, and "Ə" comes after the whole of
    // ASCII. Hence "dup" follows "Səbinə" and "Əli" is last, where the Azerbaijani alphabet would
    // put both of them earlier.
    QCOMPARE(names, (QStringList {"— seçin —", "Arif", "Səbinə", "dup", "Əli"}));
    QCOMPARE(c.id(), std::optional<qint64>(9));
    QCOMPARE(c.name(), QStringLiteral("Əli"));
    // The list was sorted after the addition, so the position is that of the new entry in the
    // sorted list.
    QCOMPARE(c.currentIndex(), 4);
}

void ContractCreateTest::quickAddDialog()
{
    const QString path = appraisersPath;
    AppraiserChoice choice;
    AppraiserDialogState d;
    // The dialog hands a created appraiser to this object, which adds and chooses it. That is how
    // the form gets the result without listening for it.
    d.setTarget(&choice);
    QSignalSpy created(&d, &AppraiserDialogState::created);

    // A name of blanks counts as empty and is refused before a request is made.
    d.submit(QStringLiteral("  "), QString());
    QCOMPARE(Toasts::last(), QStringLiteral("Ad soyad ata adı boş ola bilməz"));
    QVERIFY(fx.server.requests(QStringLiteral("POST"), path).isEmpty());

    // The answer carries both a general message and one for the field. The field's message is the
    // one to be shown.
    fx.server.replyOnce(QStringLiteral("POST"), path,
        Reply::json(422, Json::parse(R"({"message":"x","errors":{"name":["Bu ad artıq var"]}})")));
    d.submit(QStringLiteral(" Rəşad "), QString());
    // Busy from the moment of the call, not from the arrival of the request.
    QVERIFY(d.busy());
    QTRY_VERIFY(!d.busy());
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Bu ad artıq var"));
    // A refused name must not look like a created one, since the dialog's window closes on
    // success.
    QCOMPARE(created.count(), 0);

    fx.server.reply(QStringLiteral("POST"), path, 200, Json::parse(R"({"data":{"id":12,"name":"Rəşad"}})"));
    d.submit(QStringLiteral(" Rəşad "), QStringLiteral(" 050 "));
    QTRY_COMPARE(created.count(), 1);
    // The refused attempt was recorded too, so the last request is the one to look at.
    const auto sent = fx.server.requests(QStringLiteral("POST"), path);
    // Name and phone are sent without their outer blanks, and the appraiser is created as active.
    COMPARE_JSON(sent.last().json(), QStringLiteral(R"({"name":"Rəşad","phone":"050","is_active":true})"));
    // The id comes from the server's answer, since the form had nothing but a name to send.
    QCOMPARE(choice.id(), std::optional<qint64>(12));
    QCOMPARE(choice.name(), QStringLiteral("Rəşad"));
}

// The quick-add dialog opens over the window of the form it belongs to,
// whichever window has the focus.
void ContractCreateTest::quickAddOpensOverItsForm()
{
    serveLists();
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractCreateScreen { anchors.fill: parent }"), 900, 900));
    auto *s = qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState")));
    QVERIFY(s);
    QTRY_VERIFY(!s->loading());
    // A second window with nothing in it, there to take the focus away from the form's window.
    QmlHarness other;
    QVERIFY(other.create(QStringLiteral("Item { }"), 300, 300));
    other.window()->requestActivate();
    // Waits until the focus has really moved. Without it the dialog could open over the form
    // simply because the form was still the focused window.
    QTRY_COMPARE(QGuiApplication::focusWindow(), other.window());

    s->appraisers()->quickAdd();
    // Existence first, visibility in the next line: the dialog is made on demand, so the item may
    // be null at first.
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("appraiserNameInput")));
    QTRY_VERIFY(Ui::item(h.window(), QStringLiteral("appraiserNameInput"))->isVisible());
    QVERIFY(!Ui::item(other.window(), QStringLiteral("appraiserNameInput")));
    // Held by the form (found among the page's objects), so it goes with it.
    QVERIFY(h.find(QStringLiteral("appraiserDialog")));
    Ui::click(Ui::item(h.window(), QStringLiteral("appraiserCancel")));
    // Closing destroys the dialog and does not just hide it, so repeated use does not pile up
    // objects.
    QTRY_VERIFY(!h.find(QStringLiteral("appraiserDialog")));
    VERIFY_NO_QML_WARNINGS(h);
    VERIFY_NO_QML_WARNINGS(other);
}

void ContractCreateTest::dates()
{
    serveLists();
    ContractCreateState s;
    // Read without waiting for the load: the dates are set when the form is created and depend on
    // no answer.
    QCOMPARE(s.startDate(), QDate(2026, 12, 16));
    // The first day of the month after the start date, here over the end of the year.
    QCOMPARE(s.firstPaymentDate(), QDate(2027, 1, 1));
    // Whole years round the fixed day: 1 January five years back and ten years ahead.
    QCOMPARE(s.firstSelectableDate(), QStringLiteral("2021-01-01"));
    QCOMPARE(s.lastSelectableDate(), QStringLiteral("2036-01-01"));

    // Picked while the start date is still in 2026, so for the moment it lies before it. That is
    // accepted.
    s.pickFirstPaymentDate(QStringLiteral("2024-03-01"));
    s.pickStartDate(QStringLiteral("2024-02-10"));
    // The new start date lies before the first payment, which is therefore left alone.
    QCOMPARE(s.firstPaymentDateText(), QStringLiteral("2024-03-01"));
    s.pickStartDate(QStringLiteral("2024-03-01")); // equal: stays
    QCOMPARE(s.firstPaymentDateText(), QStringLiteral("2024-03-01"));
    s.pickStartDate(QStringLiteral("2024-03-15"));
    // 15 March is past the payment date of 1 March, so that moves on to the first of the month
    // after the start.
    QCOMPARE(s.firstPaymentDateText(), QStringLiteral("2024-04-01"));
    s.pickFirstPaymentDate(QStringLiteral("2024-03-01"));
    s.pickStartDate(QStringLiteral("2024-12-20"));
    // The same move in December has to change the year as well.
    QCOMPARE(s.firstPaymentDateText(), QStringLiteral("2025-01-01"));
    // The first payment date is not checked when picked, only at the save.
    s.pickFirstPaymentDate(QStringLiteral("2024-12-19"));
    QCOMPARE(s.firstPaymentDateText(), QStringLiteral("2024-12-19"));
}

// ---- save

void ContractCreateTest::checksInOrder_data()
{
    // Words for what is wrong with the form. A row with several of them shows which check comes
    // first, because just one message is reported.
    QTest::addColumn<QString>("leaveOut"); // the steps of fillValid not done, and what else is typed
    QTest::addColumn<QString>("problem");
    // The order that the rows together prove is customer, act, appraiser, dates, credit, term.
    // Moving a check changes which message a user sees first.
    QTest::newRow("everything missing") << "customer act appraiser credit"
                                        << "Müştəri seçin";
    QTest::newRow("act before appraiser") << "act appraiser credit"
                                          << "Akt nömrəsi boş ola bilməz";
    // An act of blanks is as good as none, though the field is not empty.
    QTest::newRow("blank act") << "blankAct"
                               << "Akt nömrəsi boş ola bilməz";
    QTest::newRow("appraiser before dates") << "appraiser earlyFirst credit"
                                            << "Zərgər seçin (məcburi)";
    QTest::newRow("dates before credit") << "earlyFirst credit"
                                         << "İlk ödəniş tarixi müqavilə tarixindən əvvəl ola bilməz";
    QTest::newRow("credit before term") << "credit blankTerm"
                                        << "Kredit məbləğini daxil edin";
    QTest::newRow("term") << "blankTerm"
                          << "Müddəti düzgün daxil edin";
    // The credit was typed, so it stays at 1000 and the percent is the one thing wrong.
    QTest::newRow("percent of 100") << "percent100"
                                    << "Komissiya faizi 100-dən az olmalıdır";
    // 1000 - (-5) leaves a positive amount handed out, so the fee's sign is the one fault.
    QTest::newRow("negative") << "negativeFee"
                              << "Mənfi məbləğ olmaz";
}

void ContractCreateTest::checksInOrder()
{
    QFETCH(QString, leaveOut);
    QFETCH(QString, problem);
    const QStringList steps = leaveOut.split(QLatin1Char(' '));
    serveLists();
    ContractCreateState s;
    waitLoaded(s);
    // Taken before the customer is chosen, so that the wait further down covers the lookup of that
    // customer's contracts.
    const Waits::Mark chosen = Waits::mark(fx.server);
    // The sense is reversed here: a word in the row means that the step is not done. The words
    // further down add something wrong instead.
    if (!steps.contains(QLatin1String("customer")))
        s.chooseCustomer(0);
    if (!steps.contains(QLatin1String("act")))
        s.setAct(steps.contains(QLatin1String("blankAct")) ? QStringLiteral("   ") : QStringLiteral("A-1"));
    if (!steps.contains(QLatin1String("appraiser")))
        s.appraisers()->choose(1);
    if (!steps.contains(QLatin1String("credit")))
        s.terms()->setCredit(QStringLiteral("1000"));
    if (steps.contains(QLatin1String("earlyFirst")))
        s.pickFirstPaymentDate(QStringLiteral("2026-12-15"));
    if (steps.contains(QLatin1String("blankTerm")))
        s.terms()->setTerm(QString());
    if (steps.contains(QLatin1String("percent100"))) {
        // The mode goes first, so that the 100 is typed as a percent.
        s.terms()->setCommissionType(QStringLiteral("percent"));
        s.terms()->setCommission(QStringLiteral("100"));
    }
    if (steps.contains(QLatin1String("negativeFee")))
        s.terms()->setAppraiserFee(QStringLiteral("-5"));
    // Without a chosen customer no lookup was sent, and there is no answer to wait for.
    if (!steps.contains(QLatin1String("customer")))
        QVERIFY(Waits::everyAnswerRead(fx.server, chosen)); // the check of the chosen customer's contracts
    // After the wait, so that no late request of the preparation lands in the cleared record.
    fx.server.clearRequests();
    s.save();
    QCOMPARE(Toasts::last(), problem);
    QVERIFY(Toasts::lastIsError());
    // A refused save must leave the button usable, or the user could not try again after
    // correcting the field.
    QVERIFY(!s.saving());
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("POST"), contractsPath).isEmpty());
}

void ContractCreateTest::body_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected"); // the terms part of the body
    // The part common to the rows. The dates are the defaults that follow from the fixed day, and
    // the act has lost the blanks it was typed with.
    const QString tail = QStringLiteral(
        R"("appraiser_name":"Səbinə Rzayeva","grace_months":%1,"act_number":"AKT-1","start_date":"2026-12-16","first_payment_date":"2027-01-01")");
    // Takes the terms as text and puts them between the customer and the common part. The grace
    // months are the one value there that differs, 0 unless a row gives another.
    auto body = [&](const char *terms, int grace = 0) {
        return QStringLiteral(R"({"customer_id":1,)") + QString::fromUtf8(terms) + QLatin1Char(',') + tail.arg(grace)
            + QLatin1Char('}');
    };
    // The way the numbers are written is part of the expectation: a blank rate falls back to the
    // whole number 45, while in the rows that leave the field alone it is written 4.5E1.
    QTest::newRow("defaults, blank rate sends 45 as a whole number")
        << "credit=1000;rate=  "
        << body(
               R"("credit_amount":1E3,"real_amount":1E3,"term_months":3,"annual_rate":45,"currency":"AZN","daily_penalty_rate":2E-1,"commission":0E0,"appraiser_fee":0E0)");
    QTest::newRow("typed rate 4,5 reads 4.5")
        << "credit=1000;rate=4,5;term=12;grace=2"
        << body(
               R"("credit_amount":1E3,"real_amount":1E3,"term_months":12,"annual_rate":4.5E0,"currency":"AZN","daily_penalty_rate":2E-1,"commission":0E0,"appraiser_fee":0E0)",
               2);
    // 10 % of 1000 is sent as 100 in money, and 1000 - 100 - 20 = 880 is handed out. The body has
    // no key for the mode, so a bare 10 would be taken for 10 ₼.
    QTest::newRow("percent commission sent in money")
        << "credit=1000;mode=percent;commission=10;fee=20"
        << body(
               R"("credit_amount":1E3,"real_amount":8.8E2,"term_months":3,"annual_rate":4.5E1,"currency":"AZN","daily_penalty_rate":2E-1,"commission":1E2,"appraiser_fee":2E1)");
    // Unreadable grace and penalty texts become 0 and are not refused, unlike the term. The credit
    // is 400 and not 500.5, because the amount handed out was typed after it.
    QTest::newRow("unreadable grace and penalty")
        << "credit=500,5;grace=x;penalty=abc;real=400"
        << body(
               R"("credit_amount":4E2,"real_amount":4E2,"term_months":3,"annual_rate":4.5E1,"currency":"AZN","daily_penalty_rate":0E0,"commission":0E0,"appraiser_fee":0E0)");
}

void ContractCreateTest::body()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    serveLists();
    ContractCreateState s;
    waitLoaded(s);
    s.chooseCustomer(0);
    s.setAct(QStringLiteral(" AKT-1 "));
    s.appraisers()->choose(1);
    // The penalty steps are applied while the script is being split, so they run ahead of the
    // others whatever their place in the script. The offset 8 is the length of "penalty=".
    QStringList steps;
    for (const QString &step : script.split(QLatin1Char(';')))
        if (step.startsWith(QLatin1String("penalty=")))
            s.terms()->setPenalty(step.mid(8));
        else
            steps << step;
    play(*s.terms(), steps.join(QLatin1Char(';')));
    // body() itself does not check anything for the caller; this makes sure that the row describes
    // a form that would really be sent.
    QCOMPARE(s.check(), std::nullopt);
    // A copy, so that the pledges can be taken out for the comparison.
    json::object sent = s.body();
    QVERIFY(sent.contains("pledges")); // last; the pledges have tests of their own
    sent.erase("pledges");
    COMPARE_JSON(sent, expected);
}

void ContractCreateTest::saveAndUpload()
{
    serveLists();
    // The id 55 is what the uploads need: photos can be attached once the contract has one.
    fx.server.reply(QStringLiteral("POST"), contractsPath, 200, Json::parse(R"({"data":{"id":55,"pledges":[]}})"));
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/attachments"), 200, Json::parse(R"({"data":{}})"));
    ContractCreateState s;
    waitLoaded(s);
    fillValid(s);
    s.contractPhotos()->append(PickedImage {"JPEG1", QStringLiteral("a.jpg")});
    s.contractPhotos()->append(PickedImage {"JPEG2", QStringLiteral("b.jpg")});
    QSignalSpy saved(&s, &ContractCreateState::saved);
    s.save();
    // Set before save() returns. The second call depends on it, as it comes before any answer
    // could.
    QVERIFY(s.saving());
    s.save(); // a second press sends nothing
    QTRY_COMPARE(saved.count(), 1);
    // Letting the flag fall after a success would make the button usable again on a page about to
    // close, and a further press would create a second contract.
    QVERIFY(s.saving()); // stays while the page closes
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), contractsPath).size(), 1);
    const auto uploads = fx.server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/attachments"));
    // No wait is needed here, which shows the order: saved is emitted after the uploads have been
    // tried, not right after the contract was created.
    QCOMPARE(uploads.size(), 2);
    // The photos go up in the order they were added, each in a request of its own that names the
    // kind of owner and its id.
    QVERIFY(uploads[0].body.contains("JPEG1"));
    QVERIFY(uploads[0].body.contains("contract"));
    QVERIFY(uploads[0].body.contains("55"));
    QVERIFY(uploads[1].body.contains("JPEG2"));
    QCOMPARE(Toasts::last(), QStringLiteral("Müqavilə yaradıldı"));
    QVERIFY(!Toasts::lastIsError());

    // A failed upload is not reported; the save still counts.
    ToastQueue::instance()->resetForTesting();
    fx.server.reply(
        QStringLiteral("POST"), QStringLiteral("/api/v1/attachments"), 500, Json::parse(R"({"message":"x"})"));
    ContractCreateState t;
    waitLoaded(t);
    fillValid(t);
    t.contractPhotos()->append(PickedImage {"JPEG3", QStringLiteral("c.jpg")});
    QSignalSpy tSaved(&t, &ContractCreateState::saved);
    t.save();
    QTRY_COMPARE(tSaved.count(), 1);
    // One message in all: the success is reported, the lost photo is not mentioned.
    QCOMPARE(Toasts::count(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Müqavilə yaradıldı"));
}

void ContractCreateTest::saveFailureKeepsForm()
{
    serveLists();
    fx.server.reply(QStringLiteral("POST"), contractsPath, 422, Json::parse(R"({"message":"Akt nömrəsi artıq var"})"));
    ContractCreateState s;
    waitLoaded(s);
    fillValid(s);
    s.contractPhotos()->append(PickedImage {"JPEG1", QStringLiteral("a.jpg")});
    QSignalSpy saved(&s, &ContractCreateState::saved);
    s.save();
    // Unlike after a success, the flag falls, so the user can correct the form and press again.
    QTRY_VERIFY(!s.saving());
    QCOMPARE(saved.count(), 0);
    // This answer has no errors for single fields, so its general message is shown.
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Akt nömrəsi artıq var"));
    QVERIFY(Toasts::lastIsError());
    QCOMPARE(s.terms()->credit(), QStringLiteral("1000"));
    // Still as typed, blanks included: trimming happens in the body that is sent and does not
    // touch the field.
    QCOMPARE(s.act(), QStringLiteral(" AKT-1 "));
    QCOMPARE(s.contractPhotos()->count(), 1);
}

void ContractCreateTest::offlineSaveUploadsNothing()
{
    serveLists();
    ContractCreateState s;
    waitLoaded(s);
    fillValid(s);
    s.contractPhotos()->append(PickedImage {"JPEG1", QStringLiteral("a.jpg")});
    // Lets the lookup of the customer's contracts finish first. Stopped in the middle of it, the
    // server would cut off a request that has nothing to do with the save.
    QVERIFY(Waits::quiet(fx.server));
    fx.server.stop();
    QSignalSpy saved(&s, &ContractCreateState::saved);
    s.save();
    // A save put in the queue counts as a save: the signal is emitted although nothing has reached
    // the server.
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(Toasts::last(), QStringLiteral("Oflayn — internet gələndə sinxron olunacaq"));
    // One entry and no more, so the photo was not queued either.
    QCOMPARE(ApiFixture::queueLines(), QStringList {QStringLiteral("POST /contracts")});
    fx.server.restart();
    // After the restart, time is given for whatever might still be sent. An upload that was merely
    // late would show up now.
    QVERIFY(Waits::quiet(fx.server));
    QVERIFY(fx.server.requests(QStringLiteral("POST"), QStringLiteral("/api/v1/attachments")).isEmpty());
}

// ---- the screen

void ContractCreateTest::screenMainPath()
{
    serveLists();
    fx.server.reply(QStringLiteral("POST"), contractsPath, 200, Json::parse(R"({"data":{"id":77,"pledges":[]}})"));
    QmlHarness h;
    QObject *root = h.create(QStringLiteral("ContractCreateScreen { anchors.fill: parent }"), 900, 900);
    QVERIFY(root);
    // The screen is known here as a plain QObject, so the signal is given by its text. A wrong
    // name would make the spy invalid at run time and not fail to compile.
    QSignalSpy closed(root, SIGNAL(closed(bool)));
    auto *s = qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState")));
    QVERIFY(s);
    QTRY_VERIFY(!s->loading());
    // Looks the item up afresh at each call, which matters for popups and dialogs, whose items
    // come and go.
    auto item = [&](const char *name) { return Ui::item(h.window(), QLatin1String(name)); };
    QTRY_VERIFY(item("createBody")->isVisible());
    // The user signed in by init() is tied to one branch and has nothing to choose.
    QVERIFY(!item("branchField")->isVisible());
    QVERIFY(!item("openContractsWarning")->isVisible());

    // The customer: typing filters the options, a tap chooses one.
    Ui::type(item("customerFieldInput"), QStringLiteral("kər"));
    QCOMPARE(s->customerText(), QStringLiteral("kər"));
    // The list may not exist until it is first shown, so the pointer is tested before its
    // visibility.
    QTRY_VERIFY(item("customerOptionList") && item("customerOptionList")->isVisible());
    QTRY_VERIFY(item("customerOption"));
    QVERIFY(Waits::opened(item("customerOptionList"))); // come in: a tap lands where it is drawn
    Ui::click(item("customerOption"));
    QTRY_COMPARE(s->customerId(), std::optional<qint64>(2));
    // This customer has no FİN, so the name stands alone without a dash after it.
    QCOMPARE(Ui::text(item("customerFieldInput")), QStringLiteral("Kərimov Murad"));

    // The terms: typing the credit fills the amount handed out.
    Ui::type(item("creditFieldInput"), QStringLiteral("1000"));
    QCOMPARE(Ui::text(item("realFieldInput")), QStringLiteral("1000"));
    Ui::click(item("commissionMode-percent"));
    QCOMPARE(s->terms()->commissionType(), QStringLiteral("percent"));
    QCOMPARE(Ui::text(Ui::item(item("commissionField"), QStringLiteral("fieldLabel"))), QStringLiteral("Komissiya %"));
    // Typing the amount handed out turns the direction round; the focus alone does not.
    Ui::click(item("realFieldInput"));
    QTRY_VERIFY(item("realFieldInput")->hasActiveFocus());
    // Lets pending events run. If taking the focus did turn the direction round, it would have
    // happened by the next line.
    Waits::drained();
    QVERIFY(!s->terms()->realDriven());
    // Selects the 1000 that is there, so the typing replaces it and does not add to it.
    QMetaObject::invokeMethod(item("realFieldInput"), "selectAll");
    Ui::type(item("realFieldInput"), QStringLiteral("900"));
    QVERIFY(s->terms()->realDriven());
    // The percent is still 0, so the credit equals the amount typed: 900 replaces the 1000.
    QCOMPARE(s->terms()->credit(), QStringLiteral("900"));
    QCOMPARE(Ui::text(item("creditFieldInput")), QStringLiteral("900"));
    // A percent of 100: its reason under the field, and no credit left from
    // the percent typed before it.
    Ui::type(item("commissionFieldInput"), QStringLiteral("100"));
    QTRY_VERIFY(item("commissionMessage")->isVisible());
    QCOMPARE(Ui::text(item("commissionMessage")), QStringLiteral("Komissiya faizi 100-dən az olmalıdır"));
    // The credit of 900 followed from the amount handed out, so it is emptied. The 1000 typed at
    // the start does not come back.
    QCOMPARE(Ui::text(item("creditFieldInput")), QString());
    QMetaObject::invokeMethod(item("commissionFieldInput"), "selectAll");
    Ui::type(item("commissionFieldInput"), QStringLiteral("0"));
    QTRY_VERIFY(!item("commissionMessage")->isVisible());
    QCOMPARE(Ui::text(item("creditFieldInput")), QStringLiteral("900"));

    // A save without an act is refused.
    scrollTo(item("createButton"));
    Ui::click(item("createButton"));
    // The customer is chosen by now, so the act is the next check in the order.
    QCOMPARE(Toasts::last(), QStringLiteral("Akt nömrəsi boş ola bilməz"));
    scrollTo(item("actFieldInput"));
    Ui::type(item("actFieldInput"), QStringLiteral("AKT-9"));
    s->appraisers()->choose(2);
    // The choice was made in the state and not by a click, so this shows that the box follows the
    // state.
    QCOMPARE(item("appraiserFieldBox")->property("currentIndex").toInt(), 2);
    QCOMPARE(item("appraiserFieldBox")->property("displayText").toString(), QStringLiteral("Həsən Usta"));

    // The quick add: a refused name keeps the dialog, a created appraiser is chosen.
    fx.server.reply(
        QStringLiteral("POST"), appraisersPath, 200, Json::parse(R"({"data":{"id":30,"name":"Anar Zərgər"}})"));
    Ui::click(item("addAppraiserButton"));
    QTRY_VERIFY(item("appraiserNameInput") && item("appraiserNameInput")->isVisible());
    QTRY_VERIFY(item("appraiserNameInput")->hasActiveFocus());
    // The name is still empty. The dialog stays open after the refusal, since the next step types
    // into the same field.
    Ui::click(item("appraiserAdd"));
    QCOMPARE(Toasts::last(), QStringLiteral("Ad soyad ata adı boş ola bilməz"));
    Ui::type(item("appraiserNameInput"), QStringLiteral("Anar Zərgər"));
    Ui::click(item("appraiserAdd"));
    // Closed may mean destroyed or just hidden, and either will do here.
    QTRY_VERIFY(!item("appraiserNameInput") || !item("appraiserNameInput")->isVisible());
    QCOMPARE(s->appraisers()->name(), QStringLiteral("Anar Zərgər"));
    QCOMPARE(item("appraiserFieldBox")->property("displayText").toString(), QStringLiteral("Anar Zərgər"));

    // The date picker opens within its limits and can be left.
    scrollTo(item("startDateBox"));
    Ui::click(item("startDateBox"));
    QTRY_VERIFY(item("datePickerCancel") && item("datePickerCancel")->isVisible());
    Ui::click(item("datePickerCancel"));
    QTRY_VERIFY(!item("datePickerCancel") || !item("datePickerCancel")->isVisible());

    // Leaving the picker kept the date as it was.
    QCOMPARE(Ui::text(Ui::item(item("startDateBox"), QStringLiteral("dateText"))), QStringLiteral("2026-12-16"));
    scrollTo(item("createButton"));
    Ui::click(item("createButton"));
    QTRY_COMPARE(closed.count(), 1);
    // The argument tells the page's owner that something was saved, as opposed to a form merely
    // left.
    QCOMPARE(closed.first().first().toBool(), true);
    const json::value sent = fx.server.requests(QStringLiteral("POST"), contractsPath).first().json();
    QCOMPARE(Json::integer(sent, "customer_id"), std::optional<qint64>(2));
    // The credit as worked out from the 900 handed out, not the 1000 first typed.
    QCOMPARE(Json::number(sent, "credit_amount"), std::optional<double>(900));
    QCOMPARE(Json::text(sent, "appraiser_name"), QStringLiteral("Anar Zərgər"));
    QCOMPARE(Json::text(sent, "act_number"), QStringLiteral("AKT-9"));
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractCreateTest::screenBranchChoice()
{
    // init() has signed in a user tied to one branch, so the fixture is set up again for one who
    // works across branches. The answers have to be served after the reset.
    fx.reset(std::chrono::seconds(5));
    fx.signIn(ApiFixture::user(false, true));
    serveLists(true);
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractCreateScreen { anchors.fill: parent }"), 600, 900));
    auto *s = qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState")));
    QVERIFY(s);
    QTRY_VERIFY(!s->loading());
    QQuickItem *box = Ui::item(h.window(), QStringLiteral("branchFieldBox"));
    QVERIFY(box && box->isVisible());
    // No branch chosen in the frame: the box shows none, as the form holds none.
    QTRY_COMPARE(box->property("count").toInt(), 2);
    QCOMPARE(box->property("count").toInt(), 2);
    // A drop-down left to itself might start on its first entry. The user would then see a branch
    // that the form does not hold, and the save would still ask for one.
    QCOMPARE(box->property("currentIndex").toInt(), -1);
    s->chooseBranch(1);
    QTRY_COMPARE(box->property("displayText").toString(), QStringLiteral("Gəncə"));
    VERIFY_NO_QML_WARNINGS(h);
}

// Tab from the commission reaches the ₼ and % chips, each ringed while it
// has the focus, and Space on one switches the mode.
void ContractCreateTest::commissionModeShowsKeyboardFocus()
{
    serveLists();
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractCreateScreen { anchors.fill: parent }"), 900, 900));
    auto *s = qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState")));
    QVERIFY(s);
    QTRY_VERIFY(!s->loading());
    auto item = [&](const char *name) { return Ui::item(h.window(), QLatin1String(name)); };
    QTRY_VERIFY(item("createBody")->isVisible());
    QQuickItem *fixed = item("commissionMode-fixed");
    QQuickItem *percent = item("commissionMode-percent");
    // A chip without a ring counts as not ringed, so the lookup may come back empty.
    const auto ringOn = [](QQuickItem *chip) {
        QQuickItem *ring = Ui::item(chip, QStringLiteral("focusRing"));
        return ring && ring->isVisible();
    };
    // Neither chip is marked at the start, although "₼" is the chosen one: the ring shows the
    // focus, not the choice.
    QVERIFY(!ringOn(fixed) && !ringOn(percent));
    // A click puts the focus just before the chips, so one Tab has to reach the first of them.
    Ui::click(item("commissionFieldInput"));
    QTRY_VERIFY(item("commissionFieldInput")->hasActiveFocus());
    QTest::keyClick(h.window(), Qt::Key_Tab);
    QTRY_VERIFY(fixed->hasActiveFocus());
    QVERIFY(ringOn(fixed));
    // The other chip is looked at each time as well, so a ring that stayed behind would be
    // noticed.
    QVERIFY(!ringOn(percent));
    QTest::keyClick(h.window(), Qt::Key_Tab);
    QTRY_VERIFY(percent->hasActiveFocus());
    QVERIFY(ringOn(percent));
    QVERIFY(!ringOn(fixed));
    QTest::keyClick(h.window(), Qt::Key_Space);
    QTRY_COMPARE(s->terms()->commissionType(), QStringLiteral("percent"));
    VERIFY_NO_QML_WARNINGS(h);
}

// By keyboard: a credit typed, a percent of 100 that is refused, Tab on
// through the amount handed out without typing in it, the percent corrected:
// the credit typed stays, and the amount handed out follows it. While the
// percent is refused nothing is worked out from it.
void ContractCreateTest::focusPassingRewritesNoAmount()
{
    serveLists();
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractCreateScreen { anchors.fill: parent }"), 900, 900));
    auto *s = qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState")));
    QVERIFY(s);
    QTRY_VERIFY(!s->loading());
    auto item = [&](const char *name) { return Ui::item(h.window(), QLatin1String(name)); };
    QTRY_VERIFY(item("createBody")->isVisible());
    // Constant, so the test can read the terms but changes them through the keyboard alone.
    const ContractTerms &t = *s->terms();
    const auto tile = [&s](const QString &label) {
        for (const LivePreview::Tile &x : s->preview()->tileList())
            if (x.label == label)
                return x.value;
        return QString();
    };
    // Sixteen steps at most, so a target that cannot be reached gives false and no endless loop.
    // Pending events run after each key, before the focus is looked at. With Shift the same key
    // goes backwards.
    const auto tabUntil = [&h](QQuickItem *target, Qt::KeyboardModifiers modifiers) {
        for (int i = 0; i < 16 && !target->hasActiveFocus(); ++i) {
            QTest::keyClick(h.window(), Qt::Key_Tab, modifiers);
            Waits::drained();
        }
        return target->hasActiveFocus();
    };

    Ui::click(item("creditFieldInput"));
    QTRY_VERIFY(item("creditFieldInput")->hasActiveFocus());
    keys(h.window(), "1500,00");
    QCOMPARE(t.credit(), QStringLiteral("1500,00"));
    // The typed text keeps its comma and decimals, while the amount that follows is written in the
    // plain form.
    QCOMPARE(t.real(), QStringLiteral("1500"));
    // "%", then 100 in place of the 0.
    QVERIFY(tabUntil(item("commissionMode-percent"), Qt::NoModifier));
    QTest::keyClick(h.window(), Qt::Key_Space);
    QTRY_COMPARE(t.commissionType(), QStringLiteral("percent"));
    QVERIFY(tabUntil(item("commissionFieldInput"), Qt::ShiftModifier));
    // Selects the old content, so that "100" takes the place of the 0.
    QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
    keys(h.window(), "100");
    QCOMPARE(t.commission(), QStringLiteral("100"));
    QTRY_VERIFY(item("commissionMessage")->isVisible());
    QCOMPARE(Ui::text(item("commissionMessage")), QStringLiteral("Komissiya faizi 100-dən az olmalıdır"));
    // No figure of the refused percent.
    QCOMPARE(tile(QStringLiteral("Komissiya")), QStringLiteral("—"));
    // The credit drives, so the amount handed out is the value that depends on the percent and
    // loses its figure.
    QCOMPARE(tile(QStringLiteral("Real verilən")), QStringLiteral("—"));
    QCOMPARE(t.realCaption(), QString());
    QCOMPARE(Ui::text(item("realFieldInput")), QString());

    // On through the amount handed out, and past it, typing nothing.
    QVERIFY(tabUntil(item("realFieldInput"), Qt::NoModifier));
    QTest::keyClick(h.window(), Qt::Key_Tab);
    QTRY_VERIFY(!item("realFieldInput")->hasActiveFocus());
    // The field was empty when the focus went through it. Had that turned the direction round, the
    // next change would have rewritten the typed credit from an empty amount.
    QVERIFY(!t.realDriven());

    // Back to the commission, corrected to 2 key by key.
    QVERIFY(tabUntil(item("commissionFieldInput"), Qt::ShiftModifier));
    // End drops a selection that came with the focus, so each Backspace takes one digit. On the
    // way the field passes through "10", "1" and empty, each with a recalculation of its own.
    QTest::keyClick(h.window(), Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(h.window(), Qt::Key_Backspace);
    keys(h.window(), "2");
    QCOMPARE(t.commission(), QStringLiteral("2"));
    QVERIFY(!item("commissionMessage")->isVisible());
    // Still the typed text, comma and decimals included, so no recalculation on the way wrote to
    // this field.
    QCOMPARE(t.credit(), QStringLiteral("1500,00"));
    QCOMPARE(Ui::text(item("creditFieldInput")), QStringLiteral("1500,00"));
    // 2 % of 1500 is 30, and 1500 - 30 = 1470.
    QCOMPARE(t.real(), QStringLiteral("1470"));
    QCOMPARE(Ui::text(item("realFieldInput")), QStringLiteral("1470"));
    QCOMPARE(tile(QStringLiteral("Komissiya")), money(30.0));
    QCOMPARE(tile(QStringLiteral("Real verilən")), money(1470.0));
    VERIFY_NO_QML_WARNINGS(h);
}

// The form by its keys: the customer's suggestions follow Down, Up, Enter and
// Escape (which closes them and nothing else), a field left with a text but
// no choice says so, Return presses the focused "Yarat", and the appraiser
// drop-down takes its keys.
void ContractCreateTest::screenByKeyboard()
{
    serveLists();
    QmlHarness h;
    // The item round the form counts the Escapes that the form lets through. That is how a key
    // used up by a popup is told from one that went on to the page.
    auto *w = qobject_cast<QQuickWindow *>(h.create(QStringLiteral(R"(AppWindow {
        Item {
            objectName: "around"
            property int escapes: 0
            anchors.fill: parent
            focus: true
            Keys.onEscapePressed: escapes++
            ContractCreateScreen { anchors.fill: parent }
        }
    })"), 900, 900));
    QVERIFY(w);
    QObject *around = h.find(QStringLiteral("around"));
    QObject *screen = h.find(QStringLiteral("ContractCreateScreen"));
    QVERIFY(around && screen);
    QSignalSpy closed(screen, SIGNAL(closed(bool)));
    auto *s = qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState")));
    QVERIFY(s);
    QTRY_VERIFY(!s->loading());
    auto item = [&](const char *name) { return Ui::item(w, QLatin1String(name)); };
    QTRY_VERIFY(item("createBody")->isVisible());
    QQuickItem *field = item("customerFieldInput");
    // A popup is not an item itself, so it is found among the objects and not in the window's item
    // tree.
    QObject *popup = h.find(QStringLiteral("customerOptions"));
    QVERIFY(field && popup);
    const auto caption = [&] { return Ui::text(Ui::item(item("customerField"), QStringLiteral("fieldCaption"))); };

    // A text that matches no one: said in place of the suggestions, then,
    // left by Tab, under the field.
    Ui::type(field, QStringLiteral("yox"));
    auto *none = qobject_cast<QQuickItem *>(h.find(QStringLiteral("noMatchText")));
    QVERIFY(none);
    QTRY_VERIFY(popup->property("visible").toBool() && none->isVisible());
    QCOMPARE(Ui::text(none), QStringLiteral("Nəticə tapılmadı"));
    // While the field has the focus nothing is held against it yet; the remark comes when it is
    // left.
    QCOMPARE(caption(), QString());
    Ui::key(w, Qt::Key_Tab);
    QVERIFY(!field->hasActiveFocus());
    QTRY_VERIFY(!popup->property("visible").toBool());
    QCOMPARE(caption(), QStringLiteral("Siyahıdan seçin"));
    QVERIFY(item("customerField")->property("invalid").toBool());

    // Back in, another text: three suggestions.
    field->forceActiveFocus(Qt::BacktabFocusReason);
    QCOMPARE(caption(), QString());
    QMetaObject::invokeMethod(field, "selectAll");
    Ui::type(field, QStringLiteral("ov"));
    QTRY_VERIFY(popup->property("visible").toBool());
    QQuickItem *list = item("customerOptionList");
    // "ov" is found in "Əhmədova", in "Kərimov" and, in capitals, in "İSMAYILOV".
    QCOMPARE(list->property("count").toInt(), 3);
    // Nothing is marked at first, so typing alone does not prepare a choice.
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    // Down marks the first, then the next; Up goes back; the marked one is drawn so.
    Ui::key(w, Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    Ui::key(w, Qt::Key_Down);
    Ui::key(w, Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 2);
    Ui::key(w, Qt::Key_Down);
    // At the end Down stays on the last entry and does not go round to the first.
    QCOMPARE(list->property("currentIndex").toInt(), 2);
    Ui::key(w, Qt::Key_Up);
    QCOMPARE(list->property("currentIndex").toInt(), 1);
    auto *marked = list->property("currentItem").value<QQuickItem *>();
    QVERIFY(marked && marked->property("highlighted").toBool());
    // Escape closes the suggestions and nothing else.
    Ui::key(w, Qt::Key_Escape);
    // The popup may take a moment to go, hence the wait; the focus and the count of Escapes are
    // then checked in their settled state.
    QTRY_VERIFY(!popup->property("visible").toBool());
    QVERIFY(field->hasActiveFocus());
    QCOMPARE(around->property("escapes").toInt(), 0);
    // Marking an entry is not choosing it: the one marked before the Escape was not taken.
    QCOMPARE(s->customerId(), std::nullopt);
    // Down shows them again; the keypad's Enter takes the marked one.
    Ui::key(w, Qt::Key_Down);
    QTRY_VERIFY(popup->property("visible").toBool());
    Ui::key(w, Qt::Key_Down);
    // The keypad's Enter is another key than Return, and both have to work. The Down that showed
    // the list and the one after it end on the second entry, customer 2.
    Ui::key(w, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(s->customerId(), std::optional<qint64>(2));
    QCOMPARE(Ui::text(field), QStringLiteral("Kərimov Murad"));
    QTRY_VERIFY(!popup->property("visible").toBool());
    QVERIFY(field->hasActiveFocus()); // Tab goes on from here
    Ui::key(w, Qt::Key_Tab);
    QCOMPARE(caption(), QString());
    // Back in, the list is offered again: the first Escape closes it, the
    // next is the page's.
    field->forceActiveFocus(Qt::BacktabFocusReason);
    // Waits for fully opened and not just visible, so the Escape that follows finds the popup
    // ready to take it.
    QTRY_VERIFY(popup->property("opened").toBool());
    Ui::key(w, Qt::Key_Escape);
    QCOMPARE(around->property("escapes").toInt(), 0);
    Ui::key(w, Qt::Key_Escape);
    // With the suggestions gone the field does not hold on to the key, and it reaches the page.
    QCOMPARE(around->property("escapes").toInt(), 1);

    // The appraiser drop-down: Space opens it, Down marks, Return takes; Escape closes it alone.
    QQuickItem *appraiser = item("appraiserFieldBox");
    scrollTo(appraiser);
    appraiser->forceActiveFocus(Qt::TabFocusReason);
    // The drop-down's list is a popup of its own, reached through the property of the box.
    QObject *choices = appraiser->property("popup").value<QObject *>();
    QVERIFY(choices);
    Ui::key(w, Qt::Key_Space);
    QTRY_VERIFY(choices->property("opened").toBool());
    Ui::key(w, Qt::Key_Down);
    Ui::key(w, Qt::Key_Down);
    Ui::key(w, Qt::Key_Return);
    QTRY_VERIFY(!choices->property("visible").toBool());
    // Nothing was chosen before, so the first Down goes to "— seçin —" and the second to the first
    // appraiser.
    QCOMPARE(s->appraisers()->name(), QStringLiteral("Səbinə Rzayeva"));
    Ui::key(w, Qt::Key_Space);
    QTRY_VERIFY(choices->property("opened").toBool());
    Ui::key(w, Qt::Key_Escape);
    QTRY_VERIFY(!choices->property("visible").toBool());
    // Still 1 from before: this Escape was used up by the open list. The next line shows that
    // closing it left the choice alone.
    QCOMPARE(around->property("escapes").toInt(), 1);
    QCOMPARE(s->appraisers()->name(), QStringLiteral("Səbinə Rzayeva"));

    // Return on the focused "Yarat" presses it: the first check that fails says so.
    QQuickItem *create = item("createButton");
    scrollTo(create);
    create->forceActiveFocus(Qt::TabFocusReason);
    Ui::key(w, Qt::Key_Return);
    // The customer is chosen and the act is blank, so the act is the first check to fail.
    QCOMPARE(Toasts::last(), QStringLiteral("Akt nömrəsi boş ola bilməz"));
    QCOMPARE(closed.count(), 0);
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractCreateTest::focusSeenWholeThroughTheForm_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Tab through the whole form: wherever the focus is, one frame shows it,
// whole, crossing no label, in a colour that stands out from what it goes
// round (the filled "Yarat", the chosen "₼"); a drop-down's frame is its
// field's amber border.
void ContractCreateTest::focusSeenWholeThroughTheForm()
{
    QFETCH(bool, dark);
    // Set before the window is made. init() goes back to the light theme before the next row or
    // test.
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    serveLists();
    QmlHarness h;
    auto *w = qobject_cast<QQuickWindow *>(
        h.create(QStringLiteral("AppWindow { ContractCreateScreen { anchors.fill: parent } }"), 900, 900));
    QVERIFY(w);
    auto *s = qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState")));
    QVERIFY(s);
    QTRY_VERIFY(!s->loading());
    QTRY_VERIFY(Ui::item(w, QStringLiteral("createBody"))->isVisible());
    QQuickItem *first = Ui::item(w, QStringLiteral("customerFieldInput"));
    Ui::click(first);
    QTRY_VERIFY(first->hasActiveFocus());
    QObject *suggestions = h.find(QStringLiteral("customerOptions"));
    QVERIFY(suggestions);

    // Faults are collected and reported together at the end, so one run shows every stop that is
    // wrong and not just the first.
    QStringList faults, boxes;
    bool created = false;
    // The walk ends when the focus is back at the field it started from. The limit of 80 stops it
    // if the focus is caught somewhere and never returns.
    for (int stop = 0; stop < 80; ++stop) {
        Ui::key(w, Qt::Key_Tab);
        QQuickItem *focused = w->activeFocusItem();
        // A Tab that leaves no item with the focus is a fault in itself, and the lines below need
        // the pointer.
        QVERIFY(focused);
        if (focused == first)
            break;
        // The customer's suggestions, which the click showed, have gone.
        QTRY_VERIFY(!suggestions->property("visible").toBool());
        const QString name = focused->objectName();
        created = created || name == QLatin1String("createButton");
        for (const QString &fault : Drawn::focusFaults(w))
            faults << name + QStringLiteral(": ") + fault;
        // Asked by class name, which needs no private Qt header. Controls styled in QML still
        // inherit that class.
        if (focused->inherits("QQuickComboBox")) {
            boxes << name;
            // The field the box lies in draws the one frame.
            QQuickItem *field = focused->parentItem();
            // The border is a group of properties, handed out as an object. A parent without one
            // means that the box no longer lies directly in its field.
            const auto *border = field->property("border").value<QObject *>();
            QVERIFY2(border, qPrintable(name));
            if (border->property("color").value<QColor>() != QColor::fromRgba(Palette::brandAmber))
                faults << name + QStringLiteral(": its field's border is not amber");
        }
    }
    // Without this, a walk that returned early or got stuck before the button would pass with an
    // empty list of faults.
    QVERIFY(created);
    // These two make sure that the check of the border really ran for the drop-downs, since the
    // loop would find nothing wrong if it met none.
    QVERIFY2(boxes.contains(QStringLiteral("appraiserFieldBox")), qPrintable(boxes.join(u' ')));
    QVERIFY2(boxes.contains(QStringLiteral("pledgeCategoryBox")), qPrintable(boxes.join(u' ')));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    VERIFY_NO_QML_WARNINGS(h);
}

// The class is declared in this .cpp, so the code moc makes for it is included at the end, after
// the class. Without that include the test's meta-object would be missing when linking.
VARNEL_TEST_MAIN(ContractCreateTest)
#include "tst_contract_create.moc"
