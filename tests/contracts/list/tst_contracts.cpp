// The contract list: its load, the rows' texts, the search and the chips
// over the loaded rows, reloads, and the screen against the fake server.
#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "drawn_texts.h"
#include "list_load.h"
#include "qml_harness.h"
#include "contracts_state.h"
#include "test_env.h"
#include "theme.h"
#include "user_input.h"
#include "waits.h"
#include "session.h"

namespace {

// Checks ContractsState and its ContractRows model first as plain objects and then through the
// contracts screen, with a fake server answering the list request. A state begins loading when it
// is constructed; the search text and the status chip then narrow the loaded rows without asking
// again, and only a load resets the model. A change reported by Api makes a loaded list read
// again, at once for a bare state and on being shown again for a covered screen. Tests therefore
// set the server's answer before creating a state, wait for the load, and count requests as well
// as rows.
const QString listPath = QStringLiteral("/api/v1/contracts");

// Five contracts: names without the letter l, so that a search for "l"
// finds numbers only.
const char *fiveContracts = R"({"data":[
  {"id":1,"number":"L-0042","status":"active","status_label":"Aktiv","customer":{"id":7,"full_name":"Əhmədova Aynur"},"credit_amount":1500,"term_months":6},
  {"id":2,"number":"l-0043x","status":"pending","status_label":"Gözləyən","customer":{"full_name":"KƏRİMOV Murad"},"credit_amount":800.5,"term_months":3},
  {"id":"tmp1_1765800000000000","number":"AB-7","status":"overdue","customer":{"full_name":"Nəsirov Orxan"},"term_months":12},
  {"id":4,"number":"L-0044","status":"closed","status_label":"Bağlı","credit_amount":2400,"term_months":12},
  {"id":5,"number":"XL-9","status":"Pending","status_label":"?","customer":{"full_name":"Pendinqova Sara"},"credit_amount":100,"term_months":1}
],"total":5})";

// Reads through the model's own index and role, so it sees the filtered rows in the order a view
// would get them.
QStringList shownNumbers(ContractsState &s)
{
    QStringList out;
    for (int i = 0; i < s.rows()->rowCount(); ++i)
        out << s.rows()->data(s.rows()->index(i), ContractRows::NumberRole).toString();
    return out;
}

// Fits the first load only. A later reload leaves the phase at Shown while it runs, so tests wait
// for loading() to become false there.
void waitLoaded(ContractsState &s) { QTRY_VERIFY(s.phase() != ContractsState::Loading); }

QString childText(QQuickItem *parent, const char *name) { return Ui::text(Ui::item(parent, QLatin1String(name))); }

// The screen with a page stack that takes what it pushes, as the root window does.
const QString screenWithPages = QmlHarness::withPages(QStringLiteral("ContractsScreen { anchors.fill: parent }"));

// Null until the view has made the delegate, which happens only for rows in or near the visible
// part. Callers wait for the row where it may not exist yet.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

} // namespace

class ContractsTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    // Replaces the standing answer for the list, so calling it again halfway through a test
    // changes what the next load brings.
    void serve(const char *answer) { fx.server.reply(QStringLiteral("GET"), listPath, 200, Json::parse(answer)); }

private Q_SLOTS:
    // The theme outlives a single test and one of them switches it to dark, so it is put back here
    // along with the server and the user.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        appTheme().setMode(AppThemeNotifier::Mode::Light);
    }

    void rowTexts_data();
    void rowTexts();
    void loadsOnceWithoutQuery();
    void emptyOrFailedLoad_data();
    void emptyOrFailedLoad();
    void filters_data();
    void filters();
    void foldedSearch_data();
    void foldedSearch();
    void chipsToggle();
    void modelMovesRows();
    void reloadsOnceAfterAChange();
    void newerLoadWins();
    void createButtonFollowsPermission();
    void screenMainPath();
    void screenClearKeepsTheFocus();
    void screenChipsShowTheirFocusWhole_data();
    void screenChipsShowTheirFocusWhole();
    void screenStates_data();
    void screenStates();
    void screenWithALongList();
    void contractMadeOfflineShowsFirst();
    void listUnderTheCtrlNFormHoldsTheNewContract();
    void newContractInSightAfterItsSave();
};

void ContractsTest::rowTexts_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<bool>("opens");
    // The amount gets a blank between thousands and two decimals, so 1234.5 reads 1 234,50. The
    // chip takes status_label when there is one.
    QTest::newRow("full")
        << R"({"id":3,"number":"L-7","status":"active","status_label":"Aktiv","customer":{"full_name":"Aysel"},"credit_amount":1234.5,"term_months":6})"
        << "Aysel"
        << "L-7 · 1 234,50 ₼ · 6 ay"
        << "-7"
        << "Aktiv" << true;
    // The number stands in for the missing name and the raw status for the missing label. Only
    // capital L is dropped for the avatar, each time it occurs: Ll-L1 becomes l-1.
    QTest::newRow("no customer, no label, no amount")
        << R"({"id":3,"number":"Ll-L1","status":"overdue","term_months":12})"
        << "Ll-L1"
        << "Ll-L1 · 0,00 ₼ · 12 ay"
        << "l-1"
        << "overdue" << true;
    // A null amount is shown as 0,00, and empty strings take the same fallbacks as absent fields.
    QTest::newRow("empty name and label count as none")
        << R"({"id":3,"number":"N1","status":"closed","status_label":"","customer":{"full_name":""},"credit_amount":null,"term_months":3})"
        << "N1"
        << "N1 · 0,00 ₼ · 3 ay"
        << "N1"
        << "closed" << true;
    // A term of 6.0 is accepted and written as 6, and a null customer is treated as an absent one.
    QTest::newRow("term as a real number, no term text for an absent term")
        << R"({"id":3,"number":"N2","status":"x","customer":null,"credit_amount":5,"term_months":6.0})"
        << "N2"
        << "N2 · 5,00 ₼ · 6 ay"
        << "N2"
        << "x" << true;
    // The subtitle ends after the amount, with no separator left hanging, and without a status the
    // chip text is empty.
    QTest::newRow("absent term") << R"({"id":3,"number":"N3","credit_amount":5})"
                                 << "N3"
                                 << "N3 · 5,00 ₼"
                                 << "N3"
                                 << "" << true;
    // The row is listed like the others, but an id in text form leads to no contract page.
    QTest::newRow("temporary id opens nothing")
        << R"({"id":"tmp1_5","number":"L-9","status":"pending","customer":{"full_name":"Kamran"}})"
        << "Kamran"
        << "L-9 · 0,00 ₼"
        << "-9"
        << "pending" << false;
    // Unlike the term above, an id has to be a whole number in the JSON itself: 3.0 is shown but
    // does not open.
    QTest::newRow("real id opens nothing") << R"({"id":3.0,"number":"N4"})"
                                           << "N4"
                                           << "N4 · 0,00 ₼"
                                           << "N4"
                                           << "" << false;
}

void ContractsTest::rowTexts()
{
    QFETCH(QString, record);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, avatar);
    QFETCH(QString, chip);
    QFETCH(bool, opens);
    // The single record is wrapped as a list, so it takes the same path through loading and
    // decoding as a full answer.
    fx.server.reply(QStringLiteral("GET"), listPath, 200, json::object {{"data", json::array {Json::parse(record)}}});
    ContractsState s;
    waitLoaded(s);
    QCOMPARE(s.phase(), ContractsState::Shown);
    const QModelIndex i = s.rows()->index(0);
    QCOMPARE(s.rows()->data(i, ContractRows::TitleRole).toString(), title);
    QCOMPARE(s.rows()->data(i, ContractRows::SubtitleRole).toString(), subtitle);
    QCOMPARE(s.rows()->data(i, ContractRows::AvatarRole).toString(), avatar);
    QCOMPARE(s.rows()->data(i, ContractRows::StatusTextRole).toString(), chip);
    QCOMPARE(s.rows()->data(i, ContractRows::OpensRole).toBool(), opens);
    QSignalSpy opened(&s, &ContractsState::openContract);
    s.open(0);
    s.open(1); // no such row
    // One signal at most: the second call asks for a row past the end and must be ignored.
    QCOMPARE(opened.count(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(opened.at(0).at(0).toLongLong(), 3);
}

void ContractsTest::loadsOnceWithoutQuery()
{
    serve(fiveContracts);
    ContractsState s;
    // The load starts in the constructor, so the phase is Loading before the event loop has run.
    QCOMPARE(s.phase(), ContractsState::Loading);
    waitLoaded(s);
    QCOMPARE(s.phase(), ContractsState::Shown);
    // The rows keep the server's order; nothing is sorted on the client.
    QCOMPARE(shownNumbers(s), (QStringList {"L-0042", "l-0043x", "AB-7", "L-0044", "XL-9"}));
    s.setSearch(QStringLiteral("aynur"));
    s.tapChip(QStringLiteral("active"));
    const auto sent = fx.server.requests(QStringLiteral("GET"), listPath);
    QCOMPARE(sent.size(), 1); // the filters never ask the server
    // No paging or filter parameter may be sent, because search and chips work on the loaded rows
    // and need the whole list.
    QVERIFY(sent[0].query.isEmpty());
}

void ContractsTest::emptyOrFailedLoad_data()
{
    QTest::addColumn<int>("status");
    // For an unreachable server the status column holds 0, which is a mark for the test and not a
    // reply code.
    QTest::addColumn<QString>("answer"); // empty: the server is unreachable
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty list") << 200 << R"({"data":[],"total":0})" << int(ContractsState::Empty) << "";
    // An answer without data is an empty list, while data of the wrong type further down is a
    // failure.
    QTest::newRow("no data") << 200 << R"({"total":0})" << int(ContractsState::Empty) << "";
    QTest::newRow("server error") << 500 << R"({"message":"Daxili xəta"})" << int(ContractsState::Failed)
                                  << "Xəta: Exception: Daxili xəta";
    QTest::newRow("unreachable, nothing cached")
        << 0 << "" << int(ContractsState::Failed) << "Xəta: Exception: "; // and the transport's message
    // Numbers sent as text are refused and the field is named in the message, so a wrong amount is
    // never shown as if it were 0,00.
    QTest::newRow("amount sent as text") << 200 << R"({"data":[{"id":1,"number":"A","credit_amount":"1500"}]})"
                                         << int(ContractsState::Failed)
                                         << "Xəta: Exception: Müqavilələrin siyahısı oxunmadı: credit_amount";
    QTest::newRow("term sent as text") << 200 << R"({"data":[{"id":1,"number":"A","term_months":"6"}]})"
                                       << int(ContractsState::Failed)
                                       << "Xəta: Exception: Müqavilələrin siyahısı oxunmadı: term_months";
    QTest::newRow("data not a list") << 200 << R"({"data":{"id":1}})" << int(ContractsState::Failed)
                                     << "Xəta: Exception: Müqavilələrin siyahısı oxunmadı";
    // One bad row fails the whole load. Skipping it would show a list that is silently short.
    QTest::newRow("a row not a record") << 200 << R"({"data":[{"id":1},7]})" << int(ContractsState::Failed)
                                        << "Xəta: Exception: Müqavilələrin siyahısı oxunmadı";
}

void ContractsTest::emptyOrFailedLoad()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(int, phase);
    QFETCH(QString, error);
    // The state is created after this, so its first request already meets the stopped server or
    // the prepared answer.
    if (status == 0)
        fx.server.stop();
    else
        fx.server.reply(QStringLiteral("GET"), listPath, status, Json::parse(answer));
    ContractsState s;
    waitLoaded(s);
    QCOMPARE(int(s.phase()), phase);
    // The transport's wording is not fixed, so only the prefix is compared, together with the fact
    // that some text follows it.
    if (status == 0)
        QVERIFY2(s.error().startsWith(error) && s.error().size() > error.size(), qPrintable(s.error()));
    else
        QCOMPARE(s.error(), error);
    QCOMPARE(s.rows()->rowCount(), 0);
}

void ContractsTest::filters_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QStringList>("numbers");
    const QStringList all {"L-0042", "l-0043x", "AB-7", "L-0044", "XL-9"};
    QTest::newRow("nothing") << ""
                             << "" << all;
    // The search text is trimmed before use; otherwise three blanks would match nothing and empty
    // the list.
    QTest::newRow("blanks only filter nothing") << "   "
                                                << "" << all;
    QTest::newRow("blanks around, other case") << "  AYNUR "
                                               << "" << QStringList {"L-0042"};
    // AB-7 is the one number without the letter, and no name contains it. Both l-0043x and the
    // capital L in XL-9 match.
    QTest::newRow("lower-case l finds every capital L") << "l"
                                                        << "" << QStringList {"L-0042", "l-0043x", "L-0044", "XL-9"};
    QTest::newRow("number, other case") << "ab-7"
                                        << "" << QStringList {"AB-7"};
    // The stored name is KƏRİMOV, so both the schwa and the dotted capital have to match their
    // small forms.
    QTest::newRow("Azerbaijani capitals") << "kərimov"
                                          << "" << QStringList {"l-0043x"};
    QTest::newRow("Azerbaijani small letters") << "ƏHMƏD"
                                               << "" << QStringList {"L-0042"};
    // The last record has the status Pending with a capital and a name starting with Pending.
    // Neither may match, because the chip compares the status itself and is case-sensitive.
    QTest::newRow("pending is exact") << ""
                                      << "pending" << QStringList {"l-0043x"};
    // The search alone leaves L-0042, l-0043x and L-0044. The chip then keeps the closed one.
    QTest::newRow("search and chip both hold") << "l-00"
                                               << "closed" << QStringList {"L-0044"};
    QTest::newRow("search and chip, none left") << "aynur"
                                                << "closed" << QStringList {};
    QTest::newRow("no match") << "zzz"
                              << "" << QStringList {};
}

void ContractsTest::filters()
{
    QFETCH(QString, search);
    QFETCH(QString, chip);
    QFETCH(QStringList, numbers);
    serve(fiveContracts);
    ContractsState s;
    waitLoaded(s);
    // Connected after the load, so only changes caused by the filters are recorded.
    QSignalSpy count(s.rows(), &ContractRows::countChanged);
    s.setSearch(search);
    if (!chip.isEmpty())
        s.tapChip(chip);
    QCOMPARE(shownNumbers(s), numbers);
    QCOMPARE(s.rows()->count(), numbers.size());
    // A filter that leaves no rows is not an empty list: the phase stays Shown, which lets the
    // screen keep its search field.
    QCOMPARE(s.phase(), ContractsState::Shown);
    // countChanged must be silent when all five rows stay and must be heard when some go.
    QCOMPARE(count.isEmpty(), numbers.size() == 5);
    // Undoes both filters, the chip by tapping it a second time, to prove that the hidden rows
    // were kept and come back in order.
    s.clearSearch();
    if (!chip.isEmpty())
        s.tapChip(chip);
    QCOMPARE(shownNumbers(s), (QStringList {"L-0042", "l-0043x", "AB-7", "L-0044", "XL-9"}));
}

void ContractsTest::foldedSearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("numbers");
    // İ, I, ı and i are one letter, in the search and in the names alike.
    QTest::newRow("capitals find qızı") << "QIZI" << QStringList {"L-1"};
    QTest::newRow("dotless small finds I") << "ılqar" << QStringList {"L-2"};
    QTest::newRow("dotted capital") << "İSMAY" << QStringList {"L-3"};
    // Plain e does not find ə: only the forms of i are merged, so this search has to stay without
    // a result.
    QTest::newRow("schwa stays a letter of its own") << "memmedova" << QStringList {};
}

void ContractsTest::foldedSearch()
{
    QFETCH(QString, search);
    QFETCH(QStringList, numbers);
    serve(R"({"data":[
      {"id":1,"number":"L-1","status":"active","customer":{"full_name":"Məmmədova Aysel Vaqif qızı"}},
      {"id":2,"number":"L-2","status":"active","customer":{"full_name":"Ilqar Həsənov"}},
      {"id":3,"number":"L-3","status":"active","customer":{"full_name":"İsmayılova Nərmin"}}]})");
    ContractsState s;
    waitLoaded(s);
    s.setSearch(search);
    QCOMPARE(shownNumbers(s), numbers);
}

void ContractsTest::chipsToggle()
{
    serve(fiveContracts);
    ContractsState s;
    waitLoaded(s);
    QStringList labels;
    for (const Choice &c : s.chips())
        labels << c.value.toString() + QLatin1Char('=') + c.text;
    // The first chip has an empty value, which stands for no status filter. The order is also the
    // one in which the chips are reached by Tab.
    QCOMPARE(labels, (QStringList {"=Hamısı", "active=Aktiv", "overdue=Gecikmiş", "pending=Gözləyən", "closed=Bağlı"}));
    // "Hamısı" is the empty status the view compares statusFilter with, not a null one.
    QCOMPARE(s.chips().first().value.typeId(), QMetaType::QString);
    // Checked apart from the value, because Qt treats a null and an empty string as equal when
    // comparing them.
    QVERIFY(!s.chips().first().value.toString().isNull());
    QCOMPARE(s.statusFilter(), QString());
    s.tapChip(QStringLiteral("pending"));
    QCOMPARE(s.statusFilter(), QStringLiteral("pending"));
    s.tapChip(QStringLiteral("overdue")); // another chip replaces it
    QCOMPARE(shownNumbers(s), QStringList {"AB-7"});
    s.tapChip(QStringLiteral("overdue")); // the selected chip again: all statuses
    QCOMPARE(s.statusFilter(), QString());
    QCOMPARE(s.rows()->count(), 5);
    s.tapChip(QStringLiteral("closed"));
    s.tapChip(QString()); // "Hamısı"
    QCOMPARE(s.statusFilter(), QString());
    QCOMPARE(s.rows()->count(), 5);
}

void ContractsTest::modelMovesRows()
{
    // A long list with a pattern of names; the model must stay consistent
    // (the tester checks every signal) and match the filter after each step.
    json::array data;
    // Four digits with leading zeros, so that number 7 is L-0007 and a search such as l-000
    // selects a known block of ten rows.
    const auto number = [](int i) { return QStringLiteral("L-%1").arg(i, 4, 10, QLatin1Char('0')); };
    // The names change once, at 300, so a search for one of them removes or restores a single
    // unbroken block.
    const auto name = [](int i) { return QString::fromLatin1(i < 300 ? "Aynur" : "Murad"); };
    // Positions divisible by 3 are pending and the two after each are active. The pending chip
    // therefore breaks a full list into as many pieces as it keeps rows.
    const auto status = [](int i) { return QString::fromLatin1(i % 3 ? "active" : "pending"); };
    for (int i = 0; i < 600; ++i)
        data.push_back(
            json::object {{"id", i + 1}, {"number", number(i).toStdString()}, {"status", status(i).toStdString()},
                {"customer", json::object {{"full_name", name(i).toStdString()}}}, {"credit_amount", 100}});
    // What the filters keep, worked out the plain way.
    const auto expectedFor = [&](const QString &search, const QString &chip) {
        // Plain lower-casing is enough for this model answer, since the names, numbers and
        // searches here contain none of the special Azerbaijani letters.
        const QString q = search.trimmed().toLower();
        QList<int> kept;
        for (int i = 0; i < 600; ++i)
            if ((name(i).toLower().contains(q) || number(i).toLower().contains(q))
                && (chip.isEmpty() || status(i) == chip))
                kept << i;
        // These are positions in the loaded list, counted from 0, as shown() gives them. They are
        // not the ids, which start at 1.
        return kept;
    };
    fx.server.reply(QStringLiteral("GET"), listPath, 200, json::object {{"data", data}});
    ContractsState s;
    waitLoaded(s);
    // Attached after the load, as are the spies, so a reset counted later can only come from
    // filtering.
    QAbstractItemModelTester tester(s.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(s.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(s.rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(s.rows(), &QAbstractItemModel::rowsInserted);

    s.setSearch(QStringLiteral("aynur")); // one run of rows goes
    QCOMPARE(s.rows()->count(), 300);
    // Rows 300 to 599 lie next to each other, so they must leave in one signal and not in 300.
    QCOMPARE(removed.count(), 1);
    s.setSearch(QStringLiteral("")); // and comes back
    QCOMPARE(inserted.count(), 1);
    s.setSearch(QStringLiteral("l-000")); // ten rows stay
    // Getting to the ten rows raised signals of its own, and the counts that follow must begin at
    // zero.
    removed.clear();
    inserted.clear();
    s.tapChip(QStringLiteral("pending")); // of which every third: three runs go
    // Of rows 0 to 9 the removed ones are 1-2, 4-5 and 7-8, which makes the three runs counted
    // next.
    QCOMPARE(s.rows()->shown(), (QList<int> {0, 3, 6, 9}));
    QCOMPARE(removed.count(), 3);
    s.tapChip(QStringLiteral("pending")); // and come back
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(resets.count(), 0);

    // Beyond a few dozen runs all rows go and the kept ones come back, in
    // two signals: the view would take the runs' signals one by one.
    s.setSearch(QString());
    removed.clear();
    inserted.clear();
    s.tapChip(QStringLiteral("pending")); // every third row of all: 200 runs
    QCOMPARE(s.rows()->count(), 200);
    QCOMPARE(removed.count(), 1);
    // The argument at index 2 is the last row removed. Row 599 shows that the single signal
    // covered all 600 rows.
    QCOMPARE(removed.at(0).at(2).toInt(), 599);
    QCOMPARE(inserted.count(), 1);
    // The kept rows are 0, 3, 6 and so on up to 597, which makes 200. They return as rows 0 to
    // 199.
    QCOMPARE(inserted.at(0).at(2).toInt(), 199);

    // A fixed seed repeats the same walk on each run, so a failing step can be reached again.
    QRandomGenerator rng(7);
    // The searches range from all rows over blocks and scattered matches to a single row and none,
    // so that many kinds of change follow one another.
    const QStringList searches {"", "aynur", "murad", "l-00", "l-01", "l-05", "1", "9", "zz", "L-0599"};
    const QStringList chips {"", "active", "pending", "closed"};
    for (int step = 0; step < 200; ++step) {
        if (rng.bounded(2))
            s.setSearch(searches[rng.bounded(int(searches.size()))]);
        else
            s.tapChip(chips[rng.bounded(int(chips.size()))]);
        // The filters are read back from the state, because tapping the chip that is already
        // chosen clears it and the last tap alone does not tell the status.
        const QList<int> expected = expectedFor(s.search(), s.statusFilter());
        QCOMPARE(s.rows()->shown(), expected);
        QCOMPARE(s.rows()->count(), expected.size());
    }
    QCOMPARE(resets.count(), 0); // only a load resets the model
}

void ContractsTest::reloadsOnceAfterAChange()
{
    serve(fiveContracts);
    ContractsState s;
    waitLoaded(s);
    s.setSearch(QStringLiteral("l"));
    s.tapChip(QStringLiteral("active"));
    QSignalSpy opened(&s, &ContractsState::openContract);
    QSignalSpy create(&s, &ContractsState::openCreate);
    // Created after the first load, so it would catch a return to Loading during the reload.
    QSignalSpy phases(&s, &ContractsState::phaseChanged);

    s.open(0);
    QCOMPARE(opened.count(), 1);
    // Row 0 is meant among the filtered rows. Here that is the contract with id 1, the only active
    // one whose number contains an l.
    QCOMPARE(opened.at(0).at(0).toLongLong(), 1);
    // A change the server takes (on the detail page, or a saved new
    // contract) has the list load again by itself, once, keeping what it
    // shows until the answer comes; a page that changed nothing loads nothing.
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/1/payments"), 200, json::object {});
    // Sent through Api itself, so the path from an accepted POST to the reload is tested without
    // any call on the state.
    await(Api::post(QStringLiteral("/contracts/1/payments"), json::object {{"amount", 10}}));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 2);
    // The request being counted does not mean its answer has been applied, so the end of the load
    // is awaited before the rows are read.
    QTRY_VERIFY(!s.loading());
    QCOMPARE(phases.count(), 0);               // no indicator over the rows
    QCOMPARE(s.search(), QStringLiteral("l")); // the filters survive the reload
    QCOMPARE(s.statusFilter(), QStringLiteral("active"));
    QCOMPARE(shownNumbers(s), QStringList {"L-0042"});

    s.newContract();
    // The state only asks for the form to be opened; what changed is learnt from the POST that
    // follows.
    QCOMPARE(create.count(), 1);
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts"), 200, json::object {});
    await(Api::post(QStringLiteral("/contracts"), json::object {{"customer_id", 1}}));
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 3);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(s.phase(), ContractsState::Shown);

    // The temporary id of a contract made offline opens nothing.
    s.setSearch(QStringLiteral("ab-7"));
    // This chip is still selected from above, so the tap removes the filter. With it in place the
    // overdue contract AB-7 would stay hidden.
    s.tapChip(QStringLiteral("active"));
    QCOMPARE(shownNumbers(s), QStringList {"AB-7"});
    s.open(0);
    // Still the one signal from the first open, so the temporary row has added none.
    QCOMPARE(opened.count(), 1);
}

void ContractsTest::newerLoadWins()
{
    // Keeps the first answer back until the test opens the gate, which makes the order of the two
    // answers certain instead of a matter of timing.
    const auto late = std::make_shared<ReplyGate>();
    fx.server.replyOnce(QStringLiteral("GET"), listPath,
        Reply::json(200, Json::parse(R"({"data":[{"id":1,"number":"OLD"}]})")).heldBy(late));
    // The one-time answer is used up by the first load, so the second one gets this list.
    serve(R"({"data":[{"id":2,"number":"NEW"}]})");
    ContractsState s;
    // A reload after a change was sent asks the server anew rather than
    // taking the answer of the load still on its way.
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/1/payments"), 200, json::object {});
    // The POST comes between the two loads. It marks the running one as outdated, so its answer
    // may not be shared with the reload.
    await(Api::post(QStringLiteral("/contracts/1/payments"), json::object {{"amount", 10}}));
    s.reload();
    waitLoaded(s);
    // The rows appear although the first answer is still held back: the older load neither blocks
    // the newer one nor counts any more.
    QCOMPARE(shownNumbers(s), QStringList {"NEW"});
    late->open(); // the older answer arrives and is dropped: every load has ended
    // loading() becomes false only when the outdated load has ended as well. Checking the rows
    // earlier could miss a late overwrite.
    QTRY_VERIFY(!s.loading());
    QCOMPARE(shownNumbers(s), QStringList {"NEW"});
    QCOMPARE(s.phase(), ContractsState::Shown);

    // A state that goes away while its load runs is left alone.
    const auto after = std::make_shared<ReplyGate>();
    fx.server.replyOnce(QStringLiteral("GET"), listPath, Reply::json(200, Json::parse(fiveContracts)).heldBy(after));
    // Destroyed right after its constructor has started a load, so the answer finds no state to
    // fill.
    delete new ContractsState;
    // Two requests belong to the first state and the third to the deleted one. Waiting for it
    // makes sure that the answer is on its way when the gate opens.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 3);
    after->open();
    QVERIFY(Waits::quiet(fx.server)); // its answer has come
}

void ContractsTest::createButtonFollowsPermission()
{
    serve(fiveContracts);
    ContractsState s;
    // This is different from a map that lacks the key, which refuses it.
    QVERIFY(s.canCreate()); // no permissions map: every key passes
    QSignalSpy changed(&s, &ContractsState::canCreateChanged);
    json::object u = ApiFixture::user();
    u["permissions"] = json::object {{"contracts.view", true}, {"contracts.create", false}};
    // Saving the user is all that happens here. The state has to notice it by itself, without a
    // reload or a new object.
    Session::saveUser(u);
    QVERIFY(!s.canCreate());
    // At least one signal is required, since saving a user may announce itself more than once and
    // the number does not matter to a binding.
    QVERIFY(changed.count() >= 1);
}

void ContractsTest::screenMainPath()
{
    serve(fiveContracts);
    QmlHarness h;
    QVERIFY(h.create(screenWithPages, 900, 800));
    auto *state = qobject_cast<ContractsState *>(h.find(QStringLiteral("contractsState")));
    QVERIFY(state);
    QTRY_COMPARE(state->phase(), ContractsState::Shown);
    QQuickItem *list = item(h, "contractList");
    // The model is filled before the view has caught up, so the view's own count is awaited.
    QTRY_COMPARE(list->property("count").toInt(), 5);
    QVERIFY(item(h, "newContractButton")->isVisible());
    QVERIFY(item(h, "chip_all")->property("checked").toBool());
    QVERIFY(!item(h, "noResultsText")->isVisible());
    QVERIFY(!item(h, "clearSearchButton")->isVisible());

    // A row's card.
    QTRY_VERIFY(rowAt(list, 0));
    QQuickItem *first = rowAt(list, 0);
    QCOMPARE(childText(first, "contractTitle"), QStringLiteral("Əhmədova Aynur"));
    QCOMPARE(childText(first, "contractSubtitle"), QStringLiteral("L-0042 · 1 500,00 ₼ · 6 ay"));
    QCOMPARE(childText(first, "contractAvatar"), QStringLiteral("-0042"));
    QCOMPARE(childText(first, "statusChipText"), QStringLiteral("Aktiv"));
    // The third record has no status_label, so its raw status is drawn.
    QCOMPARE(childText(rowAt(list, 2), "statusChipText"), QStringLiteral("overdue"));
    QCOMPARE(childText(rowAt(list, 3), "contractTitle"), QStringLiteral("L-0044"));
    VERIFY_ROWS_DRAWN_ONCE(list);
    // The list's scroll bar stands beside the rows, over none of their status chips.
    {
        // Searched for from the list's parent, because the bar stands next to the list and not
        // inside its rows.
        const QList<const QQuickItem *> bars = Drawn::scrollBars(list->parentItem());
        QCOMPARE(bars.size(), 1);
        // Bar and chips live under different parents. Both rectangles are mapped to the scene, so
        // that testing them for overlap makes sense.
        const QRectF bar = bars[0]->mapRectToScene(QRectF(0, 0, bars[0]->width(), bars[0]->height()));
        // A bar without width would overlap nothing and pass the loop below for the wrong reason.
        QVERIFY(bar.width() > 0 && bar.right() <= h.window()->width());
        for (int row = 0; row < 5; ++row) {
            QQuickItem *chip = Ui::item(rowAt(list, row), QStringLiteral("contractStatus"));
            QVERIFY2(!bar.intersects(chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()))),
                qPrintable(QString::number(row)));
        }
    }

    // Typing narrows the list; the cross empties the field.
    Ui::type(item(h, "searchField"), QStringLiteral("AYNUR"));
    QCOMPARE(state->search(), QStringLiteral("AYNUR"));
    QCOMPARE(list->property("count").toInt(), 1);
    Ui::click(item(h, "clearSearchButton"));
    QCOMPARE(state->search(), QString());
    // The field and the state are checked separately: emptying one of them alone would leave the
    // screen showing a filter that is not applied.
    QCOMPARE(item(h, "searchField")->property("text").toString(), QString());
    QCOMPARE(list->property("count").toInt(), 5);

    // A chip, and the same chip again.
    Ui::click(item(h, "chip_pending"));
    QCOMPARE(list->property("count").toInt(), 1);
    // Exactly one of the two chips is checked at a time, and the one for all statuses takes over
    // again when the filter is removed.
    QVERIFY(item(h, "chip_pending")->property("checked").toBool());
    QVERIFY(!item(h, "chip_all")->property("checked").toBool());
    Ui::click(item(h, "chip_pending"));
    QCOMPARE(list->property("count").toInt(), 5);
    QVERIFY(item(h, "chip_all")->property("checked").toBool());

    // A row opens its contract; closing the page loads nothing by itself.
    QQuickItem *stack = item(h, "pages");
    // Clearing the filter brought delegates back, and a click needs their final geometry to hit
    // the row.
    QVERIFY(Waits::polished(rowAt(list, 0))); // the rows that came back are laid out
    Ui::click(rowAt(list, 0));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    auto *detail = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(detail->objectName(), QStringLiteral("ContractDetailScreen"));
    QCOMPARE(detail->property("contractId").toLongLong(), 1);
    QTRY_VERIFY(detail->isVisible());
    QTRY_VERIFY(!stack->property("busy").toBool()); // the page has slid in
    Ui::click(Ui::item(detail, QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QVERIFY(Waits::quiet(fx.server));
    // Waiting for a quiet server first gives a wrongly started reload time to be counted.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), 1);
    QCOMPARE(state->phase(), ContractsState::Shown);

    // The row of a contract made offline opens nothing.
    QTRY_VERIFY(rowAt(list, 2));
    Ui::click(rowAt(list, 2));
    // Lets whatever the click may have queued take effect; the unchanged depth would otherwise be
    // true simply because it is checked too early.
    Waits::drained();
    QCOMPARE(stack->property("depth").toInt(), 1);

    // The new-contract form: closed without a save, then after one the
    // server took: the list follows the change once, when shown again.
    for (const bool saved : {false, true}) {
        // The stack lies over the list, so the button can be clicked only after the stack has been
        // hidden again and its transition has ended.
        QTRY_VERIFY(!stack->isVisible());
        QTRY_VERIFY(!stack->property("busy").toBool());
        Ui::click(item(h, "newContractButton"));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        auto *form = stack->property("currentItem").value<QQuickItem *>();
        QCOMPARE(form->objectName(), QStringLiteral("ContractCreateScreen"));
        // The form is not filled in. The signal alone plays the accepted save, which keeps this
        // test free of the form's own rules.
        if (saved)
            Q_EMIT Api::notifier()->changeTaken(QStringLiteral("POST"), QStringLiteral("/contracts"));
        QMetaObject::invokeMethod(form, "closed", Q_ARG(bool, saved));
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        // The totals include the very first load: 1 after closing unsaved, 2 after the save.
        QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), saved ? 2 : 1);
        QVERIFY(Waits::quiet(fx.server));
        // Repeated after the quiet, since a second, unwanted reload would come only after the
        // count was first reached.
        QCOMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), saved ? 2 : 1);
    }
    QTRY_COMPARE(state->phase(), ContractsState::Shown);
    VERIFY_NO_QML_WARNINGS(h);
}

// The search field's cross empties it and leaves the focus in it, also when
// the focus was elsewhere: what is typed next goes into the field.
void ContractsTest::screenClearKeepsTheFocus()
{
    serve(fiveContracts);
    QmlHarness h;
    QVERIFY(h.create(screenWithPages, 900, 800));
    auto *state = qobject_cast<ContractsState *>(h.find(QStringLiteral("contractsState")));
    QTRY_COMPARE(state->phase(), ContractsState::Shown);
    QQuickItem *list = item(h, "contractList");
    QTRY_COMPARE(list->property("count").toInt(), 5);
    QQuickItem *search = item(h, "searchField");
    // Keys to the window, wherever its focus is.
    const auto typeKeys = [&h](const char *text) {
        // The keys go to the window and from there to whichever item has the focus, so the text
        // arrives in the field only if the field holds it.
        for (const char *c = text; *c; ++c)
            QTest::keyClick(h.window(), *c);
    };
    Ui::type(search, QStringLiteral("AYNUR"));
    QCOMPARE(list->property("count").toInt(), 1);
    Ui::click(item(h, "clearSearchButton"));
    QCOMPARE(state->search(), QString());
    // A press on a button would normally take the focus away, so the field has to claim it back.
    QVERIFY(search->hasActiveFocus());
    typeKeys("L-0042");
    QCOMPARE(state->search(), QStringLiteral("L-0042"));
    QCOMPARE(list->property("count").toInt(), 1);

    // The focus moved on (to the cross, by Tab); pressing it gives the focus
    // back to the field.
    Ui::key(h.window(), Qt::Key_Tab);
    // Proves that the focus really left the field; without this the check after the click would
    // pass even if the cross did nothing about it.
    QVERIFY(!search->hasActiveFocus());
    Ui::click(item(h, "clearSearchButton"));
    QVERIFY(search->hasActiveFocus());
    typeKeys("Aynur");
    QCOMPARE(state->search(), QStringLiteral("Aynur"));
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractsTest::screenChipsShowTheirFocusWhole_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Tab from the search field through the status chips: each chip's ring is
// seen whole, not cut by the chips' row, and stands out from the chip, the
// chosen one (filled in amber) included.
void ContractsTest::screenChipsShowTheirFocusWhole()
{
    QFETCH(bool, dark);
    // Switched before the screen is created, so each ring and chip is drawn in the tested theme
    // from the start.
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    serve(fiveContracts);
    QmlHarness h;
    QVERIFY(h.create(screenWithPages, 900, 800));
    auto *state = qobject_cast<ContractsState *>(h.find(QStringLiteral("contractsState")));
    QTRY_COMPARE(state->phase(), ContractsState::Shown);
    QTRY_COMPARE(item(h, "contractList")->property("count").toInt(), 5);
    // Gives Tab a known place to start from, just ahead of the chips.
    Ui::click(item(h, "searchField"));
    QStringList ringed;
    // Eight presses leave room for stops that are not chips and still end the loop when a chip
    // cannot be reached by keyboard.
    for (int stop = 0; stop < 8 && ringed.size() < 5; ++stop) {
        Ui::key(h.window(), Qt::Key_Tab);
        QQuickItem *focused = h.window()->activeFocusItem();
        QVERIFY(focused);
        // Other controls may lie on the way, and their focus is not the subject here.
        if (!focused->objectName().startsWith(QLatin1String("chip_")))
            continue;
        QQuickItem *ring = Ui::item(focused, QStringLiteral("focusRing"));
        QVERIFY2(ring && ring->isVisible(), qPrintable(focused->objectName()));
        ringed << focused->objectName();
        // Looks at the rendered window, because a ring can be visible by its property and yet be
        // clipped by the row around it.
        const QStringList faults = Drawn::focusFaults(h.window());
        QVERIFY2(faults.isEmpty(), qPrintable(focused->objectName() + u' ' + faults.join(u'\n')));
    }
    // Also catches a chip left out by the loop, one visited twice or one reached in another order.
    QCOMPARE(ringed, (QStringList {"chip_all", "chip_active", "chip_overdue", "chip_pending", "chip_closed"}));
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractsTest::screenStates_data()
{
    QTest::addColumn<QString>("answer"); // empty: a server error
    QTest::addColumn<bool>("mayCreate");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("shown"); // the one centred text, or the list
    QTest::addColumn<QString>("text");
    QTest::newRow("empty list") << R"({"data":[]})" << true << ""
                                << "emptyText"
                                << "Müqavilə yoxdur";
    // The message contains markup on purpose, and the expected text still has its tags.
    QTest::newRow("failed load") << "" << true << ""
                                 << "errorText"
                                 << "Xəta: Exception: <b>Xəta</b>";
    // The rows stay readable without the right to create; only the button goes.
    QTest::newRow("without contracts.create") << fiveContracts << false << ""
                                              << "contractList"
                                              << "";
    QTest::newRow("nothing found") << fiveContracts << true << "zzz"
                                   << "noResultsText"
                                   << "Nəticə tapılmadı";
}

void ContractsTest::screenStates()
{
    QFETCH(QString, answer);
    QFETCH(bool, mayCreate);
    QFETCH(QString, search);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    // Status 422 with a message of its own makes the shown text predictable, unlike a transport
    // error.
    if (answer.isEmpty())
        fx.server.reply(QStringLiteral("GET"), listPath, 422, Json::parse(R"({"message":"<b>Xəta</b>"})"));
    else
        serve(answer.toUtf8().constData());
    if (!mayCreate) {
        json::object u = ApiFixture::user();
        // Once a permissions map exists, a key missing from it is refused. The map is saved before
        // the screen is created.
        u["permissions"] = json::object {{"contracts.view", true}};
        Session::saveUser(u);
    }
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractsScreen { }"), 400, 760));
    auto *state = qobject_cast<ContractsState *>(h.find(QStringLiteral("contractsState")));
    // Creating the screen has started the load and no answer has been handled yet, so the
    // indicator must be there at once.
    QVERIFY(item(h, "loadingIndicator")->isVisible());
    waitLoaded(*state);
    state->setSearch(search);
    // A search without matches still belongs to the loaded list: its text appears while the list,
    // field and chips stay visible.
    const bool rows = shown == QLatin1String("contractList") || shown == QLatin1String("noResultsText");
    // All three texts are checked each time, so two of them can never show together unnoticed.
    for (const char *name : {"emptyText", "errorText", "noResultsText"})
        QCOMPARE(item(h, name)->isVisible(), shown == QLatin1String(name));
    QCOMPARE(item(h, "contractList")->isVisible(), rows);
    QVERIFY(!item(h, "loadingIndicator")->isVisible());
    if (!text.isEmpty()) {
        QCOMPARE(item(h, shown.toLatin1().constData())->property("text").toString(), text);
        // Plain text is demanded for each message, since automatic detection would turn the tags
        // of a server message into bold type.
        QCOMPARE(item(h, shown.toLatin1().constData())->property("textFormat").toInt(), int(Qt::PlainText));
    }
    // The button, the field and the chips only above rows, the button only with the permission.
    QCOMPARE(item(h, "newContractButton")->isVisible(), rows && mayCreate);
    QCOMPARE(item(h, "searchField")->isVisible(), rows);
    QCOMPARE(item(h, "statusChips")->isVisible(), rows);
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractsTest::screenWithALongList()
{
    // Long enough to be decoded off the interface thread; the chip then keeps
    // every third row, hundreds of runs at once.
    json::array data;
    // Numbers run from L-0000 to L-2999, and each third contract, starting with the first, is
    // pending.
    for (int i = 0; i < 3000; ++i)
        data.push_back(json::object {{"id", i + 1},
            {"number", QStringLiteral("L-%1").arg(i, 4, 10, QLatin1Char('0')).toStdString()},
            {"status", i % 3 ? "active" : "pending"}, {"status_label", i % 3 ? "Aktiv" : "Gözləyən"},
            {"customer", json::object {{"full_name", QStringLiteral("Müştəri %1").arg(i).toStdString()}}},
            {"credit_amount", 100 + i}, {"term_months", 6}});
    const json::value answer = json::object {{"data", data}};
    // Guards the premise of the test: below this limit the answer would take the other decoding
    // path and the test would prove nothing about this one.
    QVERIFY(qsizetype(Json::writeUtf8(answer).size()) > ListLoad::inlineLimit);
    fx.server.reply(QStringLiteral("GET"), listPath, 200, answer);
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("ContractsScreen { }"), 900, 800));
    auto *state = qobject_cast<ContractsState *>(h.find(QStringLiteral("contractsState")));
    QTRY_COMPARE(state->phase(), ContractsState::Shown);
    QQuickItem *list = item(h, "contractList");
    QTRY_COMPARE(list->property("count").toInt(), 3000);
    // Row 1500 will not exist after the filter leaves 1000, so the view has to recover from a
    // position beyond its new end.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 1500), Q_ARG(int, 0)); // ListView.Beginning
    QTRY_VERIFY(rowAt(list, 1500));

    Ui::click(item(h, "chip_pending"));
    QCOMPARE(list->property("count").toInt(), 1000);
    QTRY_VERIFY(rowAt(list, 0)); // the view starts again from the first kept row
    QCOMPARE(childText(rowAt(list, 0), "contractTitle"), QStringLiteral("Müştəri 0"));
    // The second pending contract is the one at position 3, so the delegates were given new data
    // and do not keep the old neighbours.
    QCOMPARE(childText(rowAt(list, 1), "contractTitle"), QStringLiteral("Müştəri 3"));

    Ui::type(item(h, "searchField"), QStringLiteral("l-29"));
    // From 2901 to 2997 in steps of 3 makes 96 / 3 + 1 = 33, while L-2900 is active and drops out.
    QCOMPARE(list->property("count").toInt(), 33); // L-2901 .. L-2997, every third
    QTRY_COMPARE(childText(rowAt(list, 0), "contractTitle"), QStringLiteral("Müştəri 2901"));
    QCOMPARE(childText(rowAt(list, 0), "statusChipText"), QStringLiteral("Gözləyən"));
    VERIFY_NO_QML_WARNINGS(h);
}

void ContractsTest::contractMadeOfflineShowsFirst()
{
    // The list's cached answer takes the provisional record of a contract
    // made while the server cannot be reached; the list read from the cache
    // shows it first, and it opens nothing.
    serve(fiveContracts);
    {
        // This first state is needed only for its load, which leaves the answer in the cache. It
        // is gone before the server stops.
        ContractsState s;
        waitLoaded(s);
    }
    fx.server.stop();
    await(Api::post(QStringLiteral("/contracts"),
        json::object {{"number", "YENİ-1"}, {"customer", json::object {{"full_name", "Oflayn Müştəri"}}}}));
    // A new state is made, so what it shows can come only from the cache and not from rows kept in
    // memory.
    ContractsState s;
    waitLoaded(s);
    QCOMPARE(s.phase(), ContractsState::Shown);
    QCOMPARE(shownNumbers(s), (QStringList {"YENİ-1", "L-0042", "l-0043x", "AB-7", "L-0044", "XL-9"}));
    // The prefix is what tells such an id from a server id; the rest differs from one contract to
    // the next.
    QVERIFY(
        s.rows()->data(s.rows()->index(0), ContractRows::ContractIdRole).toString().startsWith(QLatin1String("tmp")));
    QSignalSpy opened(&s, &ContractsState::openContract);
    s.open(0);
    QCOMPARE(opened.count(), 0);
}

// As the cashier, on "Müqavilələr": Ctrl+N, a contract created, back. The
// list holds the new contract and finds it by name and number; it read
// nothing while the form covered it, and once when it showed again.
void ContractsTest::listUnderTheCtrlNFormHoldsTheNewContract()
{
    // The whole application starts here and asks for more than the contract list. Its other
    // requests get an empty list, so none of them fails.
    fx.server.reply(QStringLiteral("*"), QStringLiteral("/api/v1/**"), 200, json::object {{"data", json::array()}});
    serve(R"({"data":[{"id":1,"number":"L-20260392","status":"active","customer":{"full_name":"Əhmədova Aynur"},
        "credit_amount":1500,"term_months":6}]})");
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("VarnelApp { visible: true }")));
    QQuickItem *stack = item(h, "pageStack");
    QTRY_VERIFY(stack->property("currentItem").value<QQuickItem *>());
    Ui::key(h.window(), Qt::Key_2, Qt::ControlModifier);
    QTRY_COMPARE(Ui::text(item(h, "headerTitle")), QStringLiteral("Müqavilələr"));
    // The frame's page, made in the background: its state is found through it.
    QQuickItem *page = nullptr;
    QTRY_VERIFY((page = item(h, "ContractsScreen")));
    // The page keeps its state as a child object, so it is searched for from there and not from
    // the window's root.
    auto *state = page->findChild<ContractsState *>(QStringLiteral("contractsState"));
    QVERIFY(state);
    // Both are needed, because the phase also reads Shown while a reload is still running.
    QTRY_VERIFY(state->phase() == ContractsState::Shown && !state->loading());
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = item(h, "contractList")));
    QTRY_COMPARE(list->property("count").toInt(), 1);
    // The number of loads up to here is the application's own affair, so later counts are taken
    // relative to it.
    const qsizetype reads = fx.server.requests(QStringLiteral("GET"), listPath).size();

    Ui::key(h.window(), Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QTRY_VERIFY(!stack->property("busy").toBool());
    auto *form = stack->property("currentItem").value<QQuickItem *>();
    QCOMPARE(form->objectName(), QStringLiteral("ContractCreateScreen"));
    // "Yarat": the server takes the contract.
    fx.server.reply(QStringLiteral("POST"), listPath, 201,
        Json::parse(R"({"data":{"id":2,"number":"L-20260393","act_number":"A-393"}})"));
    // Set before the POST, so a list load started by the change would already get the new
    // contract. The count of requests shows that none was started.
    serve(R"({"data":[{"id":2,"number":"L-20260393","status":"active","customer":{"full_name":"Qasımova Leyla"},
        "credit_amount":1000,"term_months":6},{"id":1,"number":"L-20260392","status":"active",
        "customer":{"full_name":"Əhmədova Aynur"},"credit_amount":1500,"term_months":6}]})");
    await(Api::post(QStringLiteral("/contracts"), json::object {{"customer_id", 9}, {"credit_amount", 1000}}));
    QVERIFY(Waits::quiet(fx.server));
    // The change is known by now, but the covered list must put off reading until it can be seen.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), reads);
    QMetaObject::invokeMethod(form, "closed", Q_ARG(bool, true));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QTRY_COMPARE(list->property("count").toInt(), 2);
    QTRY_VERIFY(!state->loading());
    // One more request in total: the change and the return to the list must not each cause a load.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), listPath).size(), reads + 1);
    for (const char *search : {"Qasımova", "20260393"}) {
        // The name contains a letter outside ASCII, so the literal has to be read as UTF-8.
        state->setSearch(QString::fromUtf8(search));
        QCOMPARE(shownNumbers(*state), QStringList {QStringLiteral("L-20260393")});
    }
    VERIFY_NO_QML_WARNINGS(h);
}

// The list scrolled down to its end, a contract made on the new-contract
// page: back on the list, which the server now heads with it, the list
// shows it at the top. A page closed without a save leaves the list where
// it was.
void ContractsTest::newContractInSightAfterItsSave()
{
    // Builds the list with or without the new contract at its head; the 40 others stay the same,
    // so only the extra row can move the view.
    const auto answer = [](bool withNew) {
        json::array data;
        if (withNew)
            data.push_back(json::object {{"id", 100}, {"number", "L-0100"}, {"status", "active"},
                {"customer", json::object {{"full_name", "Təzə Müştəri"}}}, {"credit_amount", 700}, {"term_months", 3}});
        for (int i = 0; i < 40; ++i)
            data.push_back(json::object {{"id", i + 1},
                {"number", QStringLiteral("L-%1").arg(i, 4, 10, QLatin1Char('0')).toStdString()}, {"status", "active"},
                {"customer", json::object {{"full_name", QStringLiteral("Müştəri %1").arg(i).toStdString()}}},
                {"credit_amount", 100 + i}, {"term_months", 6}});
        return json::value(json::object {{"data", data}});
    };
    fx.server.reply(QStringLiteral("GET"), listPath, 200, answer(false));
    QmlHarness h;
    QVERIFY(h.create(screenWithPages, 900, 800));
    auto *state = qobject_cast<ContractsState *>(h.find(QStringLiteral("contractsState")));
    QTRY_COMPARE(state->phase(), ContractsState::Shown);
    QQuickItem *list = item(h, "contractList");
    QQuickItem *stack = item(h, "pages");
    QTRY_COMPARE(list->property("count").toInt(), 40);
    const auto toTheEnd = [&] {
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(list->property("atYEnd").toBool());
        // A list that fits its window is at both ends at once. This makes sure there is something
        // to scroll, or the later checks would be empty.
        QVERIFY(!list->property("atYBeginning").toBool());
    };
    const auto formClosed = [&](bool saved) {
        // The previous page may still be sliding out, and a click during that time could miss the
        // button below it.
        QTRY_VERIFY(!stack->property("busy").toBool());
        Ui::click(item(h, "newContractButton"));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QTRY_VERIFY(!stack->property("busy").toBool());
        auto *form = stack->property("currentItem").value<QQuickItem *>();
        QCOMPARE(form->objectName(), QStringLiteral("ContractCreateScreen"));
        // A save is a change the server took: what has loaded loads again.
        if (saved)
            Q_EMIT Api::notifier()->changeTaken(QStringLiteral("POST"), QStringLiteral("/contracts"));
        // Reports the outcome as the form does when it closes. Together with the signal above it
        // tells a saved form from an abandoned one.
        QMetaObject::invokeMethod(form, "closed", Q_ARG(bool, saved));
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
    };

    // A contract opened from down the list and closed: the list is back there.
    toTheEnd();
    // Remembered as the place to which the list must return, both after a contract page and after
    // a form closed without a save.
    const qreal end = list->property("contentY").toReal();
    QQuickItem *opened = nullptr;
    QTRY_VERIFY((opened = rowAt(list, 38)));
    Ui::click(opened);
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QTRY_VERIFY(!stack->property("busy").toBool());
    Ui::click(Ui::item(stack->property("currentItem").value<QQuickItem *>(), QStringLiteral("backButton")));
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QTRY_VERIFY(state->phase() == ContractsState::Shown && !state->loading());
    QTRY_COMPARE(list->property("contentY").toReal(), end);
    formClosed(false);
    // The position is compared only when the stack has been hidden again, so a jump made on
    // returning would be seen.
    QTRY_VERIFY(!stack->isVisible());
    QCOMPARE(list->property("contentY").toReal(), end);

    // Has to be in place before the form closes, since the save it reports starts the reload that
    // should bring the 41st row.
    fx.server.reply(QStringLiteral("GET"), listPath, 200, answer(true));
    formClosed(true);
    QTRY_COMPARE(list->property("count").toInt(), 41);
    QTRY_VERIFY(!state->loading());
    // The list stood at its very end until now, so being at the top can only come from the saved
    // contract.
    QTRY_VERIFY(list->property("atYBeginning").toBool());
    QTRY_VERIFY(rowAt(list, 0));
    QQuickItem *first = rowAt(list, 0);
    QCOMPARE(childText(first, "contractTitle"), QStringLiteral("Təzə Müştəri"));
    // Mapped to the list's own coordinates, where 0 and the list's height bound what is seen; the
    // new row must lie fully between them.
    const QRectF row = first->mapRectToItem(list, QRectF(0, 0, first->width(), first->height()));
    QVERIFY2(row.top() >= 0 && row.bottom() <= list->height(), qPrintable(QString::number(row.top())));
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(ContractsTest)
#include "tst_contracts.moc"
