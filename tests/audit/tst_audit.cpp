// The audit log: the cards' headings, badges, change lines and detail rows
// with their masks and formats for a table of entries, the load's outcomes,
// and the screen against the fake server.
#include <QQuickItem>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "list_load.h"
#include "qml_harness.h"
#include "readers.h"
#include "audit_state.h"
#include "test_env.h"
#include "theme.h"
#include "user_input.h"

namespace {

// The tests that use the fake server share this path for setting its answer, and loads() also
// looks up the recorded requests by it.
const QString auditPath = QStringLiteral("/api/v1/audit");
const QString dots = QStringLiteral("••••••");

// One entry's card in one text: heading | user | ip, then "label: old → new"
// per change, then "label = value" per detail row.
QString cardText(const AuditRowData &rows, qsizetype i)
{
    // These three parts are there for every entry, so an absent address leaves an empty part: the
    // text then ends in " | ", or shows " |  | " when change lines or detail rows follow.
    QStringList parts {rows.heading(i), rows.user(i), rows.ip(i)};
    for (const AuditChange &c : rows.changes(i))
        parts << c.label + QStringLiteral(": ") + c.before + QStringLiteral(" → ") + c.after;
    for (const AuditDetail &d : rows.details(i))
        parts << d.label + QStringLiteral(" = ") + d.value;
    return parts.join(QStringLiteral(" | "));
}

// Wraps the entries in the server's {"data":[...]} envelope and decodes them as a list load does.
// The argument is the inside of the list, so one object gives one row, and several objects parted
// by commas give as many rows in the same order.
AuditRowData rowsOf(const QString &entries)
{
    const auto d = ListLoad::decode<AuditRowData>(QByteArray(R"({"data":[)") + entries.toUtf8() + "]}");
    // The decoder hands a failure back in its result instead of throwing it. Thrown again here, it
    // keeps a table entry that does not decode from going on as an empty set of rows.
    if (d.failure)
        std::rethrow_exception(d.failure);
    return d.rows;
}

// Asks the list view for the item of one row through its meta-object, as itemAtIndex is a QML
// method. The answer is null while the view has made no item for that index, so wait for the row
// before using the pointer. The view owns the item and may destroy it when the rows change.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

} // namespace

// The cards, badges, values and timeAndUser tests work on decoded entries and formatters directly,
// with no request sent. The loads and screen tests run the whole way from the fake server's answer
// to the state or the QML items. QtTest pairs each function with the table of the same name ending
// in _data, so the two must be renamed together.
class AuditTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    // QtTest runs this before each test function and again before each row of a table. The loads
    // test counts exactly one request, which holds only if no request of an earlier row is still
    // on record.
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user(true, true));
    }

    void cards_data();
    void cards();
    void badges_data();
    void badges();
    void values_data();
    void values();
    void timeAndUser();
    void loads_data();
    void loads();
    void screen();
};

// Each row pairs the JSON of one entry with the text cardText() makes of it. Parts must stand in
// the order heading, user, address, change lines, detail rows, and the separators of empty parts
// count too.
void AuditTest::cards_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("card");
    // The name in the data completes the heading after the dot and is not repeated as a detail
    // row. The expected text ends in a separator because the entry has no address.
    QTest::newRow("no entity_id: no # part")
        << R"({"action":"create","entity":"Customer","data":{"name":"Aysel"},"user":"Nigar"})"
        << "Müştəri · Aysel | Nigar | ";
    // With both a number and a name in the data, the number goes into the heading and the name is
    // shown nowhere. A number sent as a JSON number is written out in full, as 20260001, without
    // digit groups or an exponent.
    QTest::newRow("number before name, a numeric number, the address")
        << R"({"entity":"Contract","entity_id":12,"data":{"number":20260001,"name":"X"},"user":"Nigar","ip":"10.0.0.5"})"
        << "Müqavilə #12 · 20260001 | Nigar | 10.0.0.5";
    // A kind with no label is shown by its raw name. An absent user becomes a dash while an absent
    // address stays empty, and empty data leaves the heading without its part after the dot.
    QTest::newRow("unlabelled entity, text id, no user") << R"({"entity":"GoldPrice","entity_id":"k585","data":{}})"
                                                         << "GoldPrice #k585 | — | ";
    // Both sides of a change read as a detail value does.
    QTest::newRow("change lines: missing old, values in words, labels")
        << R"({"entity":"Payment","entity_id":3,"data":{"changes":{"amount":{"new":1500},"status":{"old":"active","new":"closed"},"is_active":{"old":false,"new":true},"x_key":{"old":1.5}}}})"
        << "Ödəniş #3 | — |  | Məbləğ: — → 1 500,00 ₼ | Status: Aktiv → Bağlı | Aktiv: Xeyr → Bəli | x_key: 1.5 → —";
    // Detail rows follow the order of the keys in the data. An amount reads the same as number or
    // text, so 1500 and "1500" both give 1 500,00 ₼, and 12.345 is rounded to 12,35. Text that is
    // no number, such as "bir", is shown as sent instead of turning into zero.
    QTest::newRow("detail rows: money, types, directions, statuses, yes or no, as they come")
        << R"({"entity":"CashMovement","data":{"amount":1500,"sale_amount":"1500","penalty_amount":"bir","type":"full","status":"active","direction":"out","interest_amount":12.345,"is_active":true,"months":3}})"
        << QStringLiteral("Kassa hərəkəti | — |  | Məbləğ = 1 500,00 ₼ | Satış məbləği = 1 500,00 ₼ | Dəbbə = "
                          "bir"
                          " | Növ = Tam bağlama | Status = Aktiv | İstiqamət = Xaric | Faiz məbləği = 12,35 ₼"
                          " | Aktiv = Bəli | Müddət (ay) = 3");
    // All three fields drop out without leaving an empty label, so the card is the same as one
    // with no data at all.
    QTest::newRow("lists, maps and nulls are no detail rows")
        << R"({"entity":"Contract","data":{"pledges":[1,2],"extra":{"a":1},"note":null}})"
        << "Müqavilə | — | ";
    // The key decides about masking, whatever its letter case (client_SECRET) and whatever the
    // type of the value (the number 123). A side that was not sent stays a dash, so a password set
    // for the first time reads differently from one that was replaced. The phone shows that an
    // ordinary field beside the secrets stays readable.
    QTest::newRow("secrets masked in changes and details, absent sides stay a dash")
        << R"({"entity":"User","data":{"changes":{"password":{"new":"hunter22"},"callmebot_apikey":{"old":"k1","new":"k2"}},"manager_password":"p@ss","callmebot_apikey_1":"abc","api_token":123,"client_SECRET":"s","phone":"050"}})"
        << QStringLiteral("İşçi | — |  | Şifrə: — → %1 | CallMeBot key: %1 → %1 | Müdirin şifrəsi = %1"
                          " | APIKey #1 = %1 | api_token = %1 | client_SECRET = %1 | Telefon = 050")
               .arg(QStringLiteral("••••••"));
    // Only text of no length counts as no secret. A single blank is a value, so it gets the mask,
    // and the card does not reveal that it is blank.
    QTest::newRow("an empty secret shows a dash, a blank one the mask")
        << R"({"entity":"Setting","data":{"changes":{"callmebot_apikey":{"old":"","new":"k2"},"password":{"old":"p","new":""}},"callmebot_apikey_1":"","callmebot_apikey_2":" "}})"
        << QStringLiteral("Setting | — |  | CallMeBot key: — → %1 | Şifrə: %1 → — | APIKey #1 = —"
                          " | APIKey #2 = %1")
               .arg(QStringLiteral("••••••"));
    // A map on either side of a change is shown as compact JSON. Inside it an empty secret keeps
    // its empty quotes, unlike the dash that stands for an empty secret at the top level.
    QTest::newRow("an empty secret inside a changed map stays empty")
        << R"({"entity":"Setting","data":{"changes":{"smtp":{"old":{"smtp_password":""},"new":{"smtp_password":"x"}}}}})"
        << QStringLiteral(R"(Setting | — |  | smtp: {"smtp_password":""} → {"smtp_password":"%1"})")
               .arg(QStringLiteral("••••••"));
    // Masking goes by the keys inside the map, so the host stays readable beside the hidden
    // password. The new side has no password key, and none is added to it.
    QTest::newRow("a changed map keeps its secrets hidden")
        << R"({"entity":"Setting","data":{"changes":{"smtp":{"old":{"host":"a","smtp_password":"old-pw"},"new":{"host":"b"}}}}})"
        << QStringLiteral(R"(Setting | — |  | smtp: {"host":"a","smtp_password":"%1"} → {"host":"b"})")
               .arg(QStringLiteral("••••••"));
    // Wrong data costs the entry its changes and details but not its heading. This is milder than
    // an entry that is itself no map, which fails the whole load in loads_data().
    QTest::newRow("data that is no map counts as empty") << R"({"entity":"Expense","entity_id":4,"data":"x"})"
                                                         << "Xərc #4 | — | ";
}

void AuditTest::cards()
{
    QFETCH(QString, entry);
    QFETCH(QString, card);
    const AuditRowData rows = rowsOf(entry);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(cardText(rows, 0), card);
    // Looks for the clear password from the secrets row in every card, apart from the comparison
    // above. A mistake in an expected text therefore cannot let that password through.
    QVERIFY(!cardText(rows, 0).contains(QStringLiteral("hunter22")));
}

// Colours are written as 0xAARRGGBB, but QColor built from such a number ignores the first byte
// and is opaque. A difference in alpha would therefore have to be tested in another way.
void AuditTest::badges_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::newRow("create") << "create"
                            << "Yaratma" << QColor(0xFF15803D) << QColor(0xFFDCFCE7);
    QTest::newRow("update") << "update"
                            << "Düzəliş" << QColor(0xFFB45309) << QColor(0xFFFEF3C7);
    // This action has a label of its own but shares its two colours with the unknown actions
    // below, so the label alone tells them apart.
    QTest::newRow("extend: own label, slate") << "extend"
                                              << "Uzatma" << QColor(0xFF475569) << QColor(0xFFE2E8F0);
    QTest::newRow("auction") << "auction"
                             << "Hərrac" << QColor(0xFF1D4ED8) << QColor(0xFFDBEAFE);
    QTest::newRow("delete") << "delete"
                            << "Silinmə" << QColor(0xFFB91C1C) << QColor(0xFFFEE2E2);
    // An action outside the table still gets a badge: its raw word in the slate colours.
    QTest::newRow("other: as it comes") << "approve"
                                        << "approve" << QColor(0xFF475569) << QColor(0xFFE2E8F0);
}

// Reads the badge through the model's roles, as a view does, and not from the decoded rows. This
// also covers the mapping from role to value.
void AuditTest::badges()
{
    QFETCH(QString, action);
    QFETCH(QString, label);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    AuditRows model;
    model.setRows(rowsOf(QStringLiteral(R"({"action":"%1","entity":"Contract"})").arg(action)));
    const QModelIndex at = model.index(0);
    QCOMPARE(model.data(at, AuditRows::ActionLabelRole).toString(), label);
    QCOMPARE(model.data(at, AuditRows::ActionColorRole).value<QColor>(), text);
    QCOMPARE(model.data(at, AuditRows::ActionTintRole).value<QColor>(), background);
}

// The value column holds JSON source, so the type is part of the case: "1" in quotes is text,
// while a bare 45 is a number. The same characters can be formatted differently under another key
// or type.
void AuditTest::values_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // JSON
    QTest::addColumn<QString>("shown");
    QTest::newRow("money key, number") << "fee"
                                       << "45"
                                       << "45,00 ₼";
    // A key that contains "amount" is money even with no entry of its own. Blanks around the text
    // are dropped before it is read, so " 12.5 " gives 12,50 ₼.
    QTest::newRow("any key with amount, text") << "refund_amount"
                                               << R"(" 12.5 ")"
                                               << "12,50 ₼";
    // The blank inside makes this text unreadable as an amount here. It is shown as sent, without
    // the currency sign, and not as 0,00 ₼.
    QTest::newRow("money key, unreadable text") << "amount"
                                                << R"("1 500")"
                                                << "1 500";
    // The type goes before the key here: a boolean under a money key reads as yes or no and is not
    // formatted as an amount.
    QTest::newRow("money key, a boolean: yes") << "difference"
                                               << "true"
                                               << "Bəli";
    QTest::newRow("no") << "notify_enabled"
                        << "false"
                        << "Xeyr";
    // Switch keys also take the texts "1" and "0" as yes and no. The rows below hold the limit of
    // this rule: the same "1" under months stays a figure.
    QTest::newRow("a switch sent as 1") << "callmebot_enabled"
                                        << R"("1")"
                                        << "Bəli";
    QTest::newRow("a switch sent as 0") << "notify_due_soon"
                                        << R"("0")"
                                        << "Xeyr";
    QTest::newRow("1 of no switch") << "months"
                                    << R"("1")"
                                    << "1";
    // Zero is an amount like any other, so it is neither left out nor shown as a dash.
    QTest::newRow("commission, money") << "commission"
                                       << "0"
                                       << "0,00 ₼";
    QTest::newRow("appraiser's fee, money") << "appraiser_fee"
                                            << "12.5"
                                            << "12,50 ₼";
    QTest::newRow("a day") << "start_date"
                           << R"("2024-03-05")"
                           << "05.03.2024";
    // The key usually carries a time, but the value has none. The day is shown alone, with no
    // 00:00 made up for it.
    QTest::newRow("a day of a time key") << "spent_at"
                                         << R"("2024-03-05")"
                                         << "05.03.2024";
    QTest::newRow("a day that is no day") << "birth_date"
                                          << R"("sabah")"
                                          << "sabah";
    // Only text is read as a day. The digits of this number could pass for one, yet they are shown
    // unchanged.
    QTest::newRow("a date as a number") << "start_date"
                                        << "20240305"
                                        << "20240305";
    QTest::newRow("category by its name") << "category"
                                          << R"("supplies")"
                                          << "Ofis ləvazimatı";
    // A code missing from its table falls back to the code itself, so a new category still appears
    // on the card. The unnamed status, type and direction below follow the same rule.
    QTest::newRow("a category no table knows") << "category"
                                               << R"("office")"
                                               << "office";
    QTest::newRow("status by its name") << "status"
                                        << R"("pending")"
                                        << "Gözləyən";
    QTest::newRow("a status of no name") << "status"
                                         << R"("archived")"
                                         << "archived";
    QTest::newRow("type, not a payment type") << "type"
                                              << R"("gold")"
                                              << "gold";
    QTest::newRow("type, interest") << "type"
                                    << R"("interest")"
                                    << "Aylıq ödəniş";
    QTest::newRow("direction in") << "direction"
                                  << R"("in")"
                                  << "Daxil";
    QTest::newRow("direction other") << "direction"
                                     << R"("sideways")"
                                     << "sideways";
    // A real number under a key that is not money keeps its own decimals, with a point and no
    // padding to two places.
    QTest::newRow("a real as written") << "weight"
                                       << "4.7"
                                       << "4.7";
}

void AuditTest::values()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    // The formatter is called with key and value alone, so these cases need neither a row nor a
    // model.
    QCOMPARE(AuditText::formatValue(key, Json::parse(value)), shown);
}

void AuditTest::timeAndUser()
{
    // Four entries, so the row numbers below follow this order: a good time, a text that is no
    // time, a number, and a null user.
    const AuditRowData rows = rowsOf(QStringLiteral(
        R"({"created_at":"2024-03-05T10:07:00Z","user":"Nigar"},{"created_at":"sabah"},{"created_at":12},{"user":null})"));
    // The expected text comes from the same formatter because the shown time depends on the
    // machine's zone. The next check is needed with it: if the formatter returned nothing, both
    // sides would be empty and still equal.
    QCOMPARE(rows.time(0), formatDateTime(json::value("2024-03-05T10:07:00Z")));
    QVERIFY(!rows.time(0).isEmpty());
    // A time that cannot be read gives an empty text, not the dash used for a missing user.
    QCOMPARE(rows.time(1), QString());
    QCOMPARE(rows.time(2), QString());
    // A user sent as null is treated like a user that was not sent.
    QCOMPARE(rows.user(3), QStringLiteral("—"));
    // Field labels from the table; a key without one as it is.
    QCOMPARE(AuditText::fieldLabel(QStringLiteral("passport_expiry_date")), QStringLiteral("Ş/V bitmə tarixi"));
    QCOMPARE(AuditText::fieldLabel(QStringLiteral("decision_note")), QStringLiteral("Qərar qeydi"));
    QCOMPARE(AuditText::fieldLabel(QStringLiteral("penalty_amount")), QStringLiteral("Dəbbə"));
    QCOMPARE(AuditText::fieldLabel(QStringLiteral("unknown_key")), QStringLiteral("unknown_key"));
    QCOMPARE(AuditText::entityLabel(QStringLiteral("DepositTransaction")), QStringLiteral("Depozit"));
    QCOMPARE(AuditText::entityLabel(QStringLiteral("PersonalAccount")), QStringLiteral("Şəxsi hesab"));
    // A moment as the program writes times; one with no time, its day.
    QCOMPARE(AuditText::formatValue(QStringLiteral("occurred_at"), json::value("2026-12-17T18:55:52Z")),
        formatDateTime(json::value("2026-12-17T18:55:52Z")));
    QCOMPARE(AuditText::formatValue(QStringLiteral("passport_issue_date"), json::value("2020-02-03T00:00:00")),
        QStringLiteral("03.02.2020"));
    // The kinds and keys the program's requests leave in the log.
    const QList<std::pair<QString, QString>> kinds {{"Attachment", "Şəkil"}, {"User", "İşçi"}, {"Profile", "Profil"},
        {"Gold-prices", "Qızıl qiymətləri"}, {"CashMovement", "Kassa hərəkəti"}, {"Branch", "Filial"},
        {"Appraiser", "Zərgər"}, {"Settings", "Tənzimləmələr"}};
    for (const auto &[kind, label] : kinds)
        QCOMPARE(AuditText::entityLabel(kind), label);
    const QList<std::pair<QString, QString>> keys {{"occurred_at", "Tarix"}, {"current_password", "Cari şifrə"},
        {"manager_email", "Müdirin e-poçtu"}, {"callmebot_phone_2", "Nömrə #2"}, {"all_branches", "Bütün filiallar"},
        {"notify_daily_report", "Gündəlik hesabat bildirişi"}};
    for (const auto &[key, label] : keys)
        QCOMPARE(AuditText::fieldLabel(key), label);
}

// The phase is kept as a plain int in the table and cast back to int at the comparison. The error
// column is compared in full, including the "Xəta: Exception: " before the message.
void AuditTest::loads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty list") << 200 << R"({"data":[]})" << int(AuditState::Empty) << "" << 0;
    // A missing list counts as an empty one, whereas a data field of the wrong type, in the last
    // row, is a failure.
    QTest::newRow("no data") << 200 << R"({"total":0})" << int(AuditState::Empty) << "" << 0;
    QTest::newRow("entries") << 200 << R"({"data":[{"action":"create"},{"action":"delete"}]})" << int(AuditState::Shown)
                             << "" << 2;
    QTest::newRow("server error") << 403 << R"({"message":"İcazə yoxdur"})" << int(AuditState::Failed)
                                  << "Xəta: Exception: İcazə yoxdur" << 0;
    // One bad entry fails the whole answer with a fixed message and leaves no rows, so a damaged
    // log is not shown in part.
    QTest::newRow("an entry that is no map")
        << 200 << R"({"data":[1]})" << int(AuditState::Failed) << "Xəta: Exception: Hərəkət jurnalı oxunmadı" << 0;
    QTest::newRow("data that is no list")
        << 200 << R"({"data":{}})" << int(AuditState::Failed) << "Xəta: Exception: Hərəkət jurnalı oxunmadı" << 0;
}

void AuditTest::loads()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(int, phase);
    QFETCH(QString, error);
    QFETCH(int, rows);
    // The answer must be in place before the state is made, because its construction already
    // starts the load.
    fx.server.reply(QStringLiteral("GET"), auditPath, status, Json::parse(answer));
    AuditState s;
    // Checked before the event loop runs again, so the answer cannot have arrived yet. The wait
    // below then processes events until the load ends in either way.
    QCOMPARE(s.phase(), AuditState::Loading);
    QTRY_VERIFY(!s.loading());
    QCOMPARE(int(s.phase()), phase);
    QCOMPARE(s.error(), error);
    QCOMPARE(s.rows()->rowCount(), rows);
    // One construction sends exactly one request, and it carries no filter or page in its query.
    const auto sent = fx.server.requests(QStringLiteral("GET"), auditPath);
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent[0].query.isEmpty());
}

// Goes through one screen's life in order: shown, failed, empty. Each later step works on the
// state the step before has left, so they cannot be reordered freely.
void AuditTest::screen()
{
    // The three entries each cover another layout: changes together with a detail, details alone,
    // and neither. In the first, the number goes to the heading and the changes to their own
    // lines, which leaves the amount as its only detail row.
    fx.server.reply(QStringLiteral("GET"), auditPath, 200, Json::parse(R"({"data":[
      {"action":"update","entity":"Contract","entity_id":12,"data":{"number":"L-1","changes":{"annual_rate":{"old":36,"new":30}},"amount":100},
       "created_at":"2024-03-05T10:07:00Z","user":"Nigar","ip":"10.0.0.5"},
      {"action":"create","entity":"Payment","data":{"amount":"250","type":"full"},"user":"Tural"},
      {"action":"extend","entity":"Contract","data":{"pledges":[]}}
    ]})"));
    QmlHarness h;
    QVERIFY(h.create(QStringLiteral("AuditScreen { anchors.fill: parent }"), 900, 800));
    auto *state = qobject_cast<AuditState *>(h.find(QStringLiteral("auditState")));
    QVERIFY(state);
    // The waits go in the order things come about: the load ends, the list takes the rows, then
    // the view makes its items. Once the last row has its item, the rows before it are used
    // without a further wait.
    QTRY_COMPARE(state->phase(), AuditState::Shown);
    QQuickItem *list = Ui::item(h.window(), QStringLiteral("auditList"));
    QTRY_COMPARE(list->property("count").toInt(), 3);
    QTRY_VERIFY(rowAt(list, 2));
    QQuickItem *first = rowAt(list, 0);
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("actionBadge"))), QStringLiteral("Düzəliş"));
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("auditHeading"))), QStringLiteral("Müqavilə #12 · L-1"));
    QCOMPARE(
        Ui::text(Ui::item(first, QStringLiteral("auditTime"))), formatDateTime(json::value("2024-03-05T10:07:00Z")));
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("auditIp"))), QStringLiteral("10.0.0.5"));
    // The dividers exist in each card and are switched by visibility. A card with change lines
    // shows the first divider only, while one with details alone shows the second.
    QVERIFY(Ui::item(first, QStringLiteral("changesDivider"))->isVisible());
    QVERIFY(!Ui::item(first, QStringLiteral("detailsDivider"))->isVisible()); // change lines stand before
    QQuickItem *oldValue = Ui::item(first, QStringLiteral("oldValue"));
    QCOMPARE(Ui::text(oldValue), QStringLiteral("36"));
    QVERIFY(oldValue->property("font").value<QFont>().strikeOut());
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("newValue"))), QStringLiteral("30"));
    QCOMPARE(Ui::text(Ui::item(first, QStringLiteral("detailValue"))), money(100));

    QQuickItem *second = rowAt(list, 1);
    QVERIFY(!Ui::item(second, QStringLiteral("auditIp"))->isVisible());
    QVERIFY(!Ui::item(second, QStringLiteral("changesDivider"))->isVisible());
    QVERIFY(Ui::item(second, QStringLiteral("detailsDivider"))->isVisible());
    // This card has two detail rows, amount and type. The lookup is expected to find the amount,
    // which comes first in the data.
    QCOMPARE(Ui::text(Ui::item(second, QStringLiteral("detailValue"))), QStringLiteral("250,00 ₼"));

    // A list as the only field: no divider and no detail rows.
    QQuickItem *third = rowAt(list, 2);
    QCOMPARE(Ui::text(Ui::item(third, QStringLiteral("actionBadge"))), QStringLiteral("Uzatma"));
    QVERIFY(!Ui::item(third, QStringLiteral("detailsDivider"))->isVisible());
    // Here the item must not exist at all, unlike the dividers, which are merely hidden.
    QVERIFY(!Ui::item(third, QStringLiteral("detailRow")));

    // The pull-down's reload, failing: the error in place of the list.
    fx.server.reply(QStringLiteral("GET"), auditPath, 500, Json::parse(R"({"message":"Daxili xəta"})"));
    // The new answer has to be set before the reload that is to receive it. The row items fetched
    // above are not used from here on, as a reload may replace them.
    state->reload();
    QTRY_COMPARE(state->phase(), AuditState::Failed);
    QQuickItem *error = Ui::item(h.window(), QStringLiteral("errorText"));
    QVERIFY(error->isVisible());
    QCOMPARE(Ui::text(error), QStringLiteral("Xəta: Exception: Daxili xəta"));
    // The list item itself outlives the reload and is only hidden, so the pointer from the first
    // step still serves.
    QVERIFY(!list->isVisible());
    fx.server.reply(QStringLiteral("GET"), auditPath, 200, Json::parse(R"({"data":[]})"));
    state->reload();
    // An empty answer after a failure must also lead out of the failed phase, so this step covers
    // the recovery as well.
    QTRY_COMPARE(state->phase(), AuditState::Empty);
    QCOMPARE(Ui::text(Ui::item(h.window(), QStringLiteral("emptyText"))), QStringLiteral("Hələ qeyd yoxdur"));
    // Stands last so that warnings raised in any of the three phases are caught.
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(AuditTest)
#include "tst_audit.moc"
