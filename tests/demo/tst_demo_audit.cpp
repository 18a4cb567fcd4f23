// The demo server's audit log is written in the keys the log's cards label:
// every change the program makes leaves an entry whose fields the card names
// and shows as a person reads them (money as money, a customer by name, a
// category by its label), with no empty lines, and a picture's entry says
// whose it is and which record it belongs to.
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include "audit_state.h"
#include "dashboard_figures.h"
#include "demo_server.h"
#include "test_env.h"

namespace {

// Works a day of changes through the server over HTTP as the owner, then reads the audit log back
// and checks how its entries are worded. initTestCase makes the changes and leaves the raw
// entries, the cards built from them and the names to expect in members that the later tests read.
// Cards come from the same AuditRowData and AuditText code that the log's display relies on, so
// labels and values are checked as text. The last test makes a second round of changes and fetches
// the log anew, leaving the first snapshot as it was.
struct Answer
{
    int status = 0;
    json::value body;
};

// Waits in a local event loop until the reply has finished, then takes its status and body and
// schedules the reply for deletion, so callers must not touch it afterwards. The manager that sent
// it must live until this returns. Without an HTTP answer the status is 0, and an empty body gives
// a JSON null.
Answer finish(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray raw = reply->readAll();
    a.body = raw.isEmpty() ? json::value() : Json::parse(raw);
    reply->deleteLater();
    return a;
}

// Holds what JSON calls and uploads have in common. Content-Type is left to the caller, because
// for a multipart form Qt writes that header itself, with the boundary that separates the parts.
QNetworkRequest request(const QString &url, const QByteArray &token, const QByteArray &branchId)
{
    QNetworkRequest req {QUrl(url)};
    req.setRawHeader("Accept", "application/json");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token);
    if (!branchId.isEmpty())
        req.setRawHeader("X-Branch-Id", branchId);
    return req;
}

// A null body sends no bytes at all, so a GET can leave the argument out, while an empty object
// would still be sent as one.
Answer call(const QString &method, const QString &url, const QByteArray &token, const json::value &body = nullptr,
    const QByteArray &branchId = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req = request(url, token, branchId);
    req.setRawHeader("Content-Type", "application/json");
    return finish(
        nam.sendCustomRequest(req, method.toLatin1(), body.is_null() ? QByteArray() : Json::writeUtf8(body)));
}

// One picture uploaded as the attachments field sends it.
Answer upload(const QString &base, const QByteArray &token, const char *type, qint64 id, const char *fileName)
{
    QNetworkAccessManager nam;
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // Adds one part to the form. The filename is written just when one is given, and that is what
    // marks a part as a file and not as a plain field.
    const auto field = [form](const QByteArray &name, const QByteArray &value, const QByteArray &file = {}) {
        QHttpPart part;
        QByteArray disposition = "form-data; name=\"" + name + "\"";
        if (!file.isEmpty())
            disposition += "; filename=\"" + file + "\"";
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        part.setBody(value);
        form->append(part);
    };
    field("type", type);
    field("id", QByteArray::number(id));
    // The text after \xD8 must not start with a hexadecimal digit, or the compiler would take it
    // into the escape.
    field("files[]", "\xFF\xD8picture", fileName);
    QNetworkReply *reply = nam.post(request(base + QStringLiteral("/attachments"), token, "2"), form);
    // Qt reads the form while it is sending, so it has to live as long as the reply. Making the
    // reply its parent frees both together when finish() disposes of the reply.
    form->setParent(reply);
    return finish(reply);
}

// Looks up a key and gives a shared null when it is missing, so a lookup needs no pointer check.
// Otherwise the reference points into v, so a result taken from a temporary reply has to be copied
// within the same statement, as is done where the log is fetched.
const json::value &at(const json::value &v, std::string_view key)
{
    static const json::value none;
    const json::value *p = Json::get(v, key);
    return p ? *p : none;
}

// An entry's card as the audit log shows it: its heading and its rows, each
// "label: value" (a change line "label: old → new").
struct Card
{
    QString action, heading;
    QStringList details, changes;
};

// Turns raw entries into cards in the same order. All entries are appended first and finish() is
// called before any row is read; the two steps should stay in that order.
QList<Card> cardsOf(const json::value &entries)
{
    AuditRowData data;
    for (const auto &e : entries.as_array())
        data.append(e);
    data.finish();
    QList<Card> cards;
    for (qsizetype i = 0; i < data.size(); ++i) {
        Card c {AuditText::actionLabel(data.action(i)), data.heading(i), {}, {}};
        for (const AuditDetail &d : data.details(i))
            c.details << d.label + QStringLiteral(": ") + d.value;
        // A changed field becomes one line holding the value before and after, which lets the
        // expected texts below name both sides at once.
        for (const AuditChange &d : data.changes(i))
            c.changes << d.label + QStringLiteral(": ") + d.before + QStringLiteral(" → ") + d.after;
        cards << c;
    }
    return cards;
}

} // namespace

class DemoAuditTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyFieldIsOneTheLogLabels();
    void cardsReadAsPeopleKnowThem_data();
    void cardsReadAsPeopleKnowThem();
    void everyKindAndKeyReadsInWords();

private:
    // Sends no token and no branch. It goes through call() and not send(), since send() needs the
    // token that this fetches.
    QByteArray login(const char *email)
    {
        const Answer a = call(QStringLiteral("POST"), m_base + QStringLiteral("/login"), {},
            json::object {{"email", email}, {"password", "demo1234"}});
        return Json::text(a.body, "token").toUtf8();
    }
    // Every request made this way carries the owner's token and branch 2, so m_token must be set
    // first. A status outside 200 to 299 is printed with the server's answer but still returned;
    // the caller decides whether it is a failure.
    Answer send(const QString &method, const QString &path, const json::value &body = nullptr)
    {
        const Answer a = call(method, m_base + path, m_token, body, "2");
        if (a.status < 200 || a.status > 299)
            qWarning() << method << path << a.status << Json::write(a.body);
        return a;
    }

    DemoServer m_server;
    QString m_base;
    QByteArray m_token;
    // The cards and entries are the log as it stood at the end of initTestCase, newest first.
    // Changes made by later tests do not appear in them.
    QList<Card> m_cards;
    json::value m_entries;
    QString m_customer, m_contractNumber, m_depositor;
};

void DemoAuditTest::initTestCase()
{
    QVERIFY(m_server.start());
    m_base = m_server.http().baseUrl();
    m_token = login("owner@varnel.az");

    // A day at Gəncə as the owner works it through the program: the shift,
    // a movement, an expense, a deposit, a customer made and edited, their
    // picture and a pledge's, a payment, the shift closed.
    QCOMPARE(send(QStringLiteral("POST"), QStringLiteral("/cash/shifts/open"), json::object {{"opening_balance", 5000.3}})
                 .status,
        200);
    // The notes are sent empty on purpose for the tests below: cards must not show a note line
    // that has nothing in it.
    QCOMPARE(send(QStringLiteral("POST"), QStringLiteral("/cash/movements"),
                 json::object {{"direction", "in"}, {"source", "other_income"}, {"amount", 40}, {"notes", ""}})
                 .status,
        200);
    // Category, payee and code come together in the card's heading, which is expected to end with
    // the category's label, an arrow, the payee and the code in brackets.
    QCOMPARE(send(QStringLiteral("POST"), QStringLiteral("/expenses"),
                 json::object {{"category", "communication"}, {"amount", 45}, {"note", ""},
                     {"spent_at", DemoServer::today().toString(Qt::ISODate).toStdString()}, {"payee", "Azercell"},
                     {"code", "RB-9"}})
                 .status,
        200);
    qint64 depositor = 0;
    // Takes the first customer of branch 2, the branch that send() names in its header, and keeps
    // the name because the deposit's card has to show it in place of the id.
    for (const auto &c : m_server.collection("customers"))
        if (Json::integer(c, "branch_id") == 2) {
            depositor = *Json::integer(c, "id");
            m_depositor = Json::text(c, "full_name");
            break;
        }
    // An amount of 1000.5 tests the formatting: the card must read 1 000,50 with the currency
    // sign, with both decimals and a grouped thousand.
    QCOMPARE(send(QStringLiteral("POST"), QStringLiteral("/deposits"),
                 json::object {{"customer_id", depositor}, {"direction", "in"}, {"amount", 1000.5}, {"reason", ""},
                     {"notes", ""}})
                 .status,
        200);
    // The customer form's body, every text key present.
    json::object customer {{"first_name", "Lalə"}, {"last_name", "Yusifova"}, {"middle_name", "Rauf qızı"},
        {"fin", "7AB12CD"}, {"passport_series", "AA"}, {"passport_number", "1234567"},
        {"phone", "+994 50 777 00 11"}, {"phones", json::array {}}, {"address", "Gəncə, Nizami küç. 4"},
        {"factual_address", "Gəncə, Atatürk pr. 12"}, {"passport_issued_by", ""}, {"callmebot_phone", ""},
        {"callmebot_apikey", ""}, {"notify_enabled", true}};
    const Answer made = send(QStringLiteral("POST"), QStringLiteral("/customers"), customer);
    QCOMPARE(made.status, 201);
    const qint64 customerId = *Json::integer(at(made.body, "data"), "id");
    // The whole form is sent again with two keys altered. The card of the edit must show the old
    // and new middle name, and an address whose second half disappears because the factual address
    // was cleared.
    customer["middle_name"] = "Rauf";
    customer["factual_address"] = "";
    const Answer edited = send(QStringLiteral("PUT"), QStringLiteral("/customers/%1").arg(customerId), customer);
    QCOMPARE(edited.status, 200);
    // Read from the answer to the edit and not from the first one, since the picture uploaded next
    // has to carry the customer's name as it stands after the change.
    m_customer = Json::text(at(edited.body, "data"), "full_name");
    QCOMPARE(upload(m_base, m_token, "customer", customerId, "profil.jpg").status, 201);
    const json::object *contract = nullptr;
    // The contract has to be in branch 2 and active so that a payment can be made on it under that
    // branch's header, and it needs a pledge for the second picture to belong to.
    for (const auto &c : m_server.collection("contracts"))
        if (Json::integer(c, "branch_id") == 2 && Json::text(c, "status") == QLatin1String("active")
            && !Json::get(c, "pledges")->as_array().empty()) {
            contract = &c.as_object();
            break;
        }
    QVERIFY(contract);
    // The number and both ids are copied out before the next request, so the pointer into the
    // server's data is not used after that data may have changed.
    m_contractNumber = Json::text(*contract, "number");
    const qint64 contractId = *Json::integer(*contract, "id");
    const qint64 pledgeId = *Json::integer(contract->at("pledges").as_array().front(), "id");
    QCOMPARE(upload(m_base, m_token, "pledge", pledgeId, "girov.jpg").status, 201);
    QCOMPARE(send(QStringLiteral("POST"), QStringLiteral("/contracts/%1/payments").arg(contractId),
                 json::object {{"type", "interest"}, {"amount", 50}, {"notes", ""}})
                 .status,
        200);
    // Comes last among the changes, so the log then holds two shift cards: this one must repeat
    // the opening balance of 5 000,30 beside the counted 5 100,00.
    QCOMPARE(send(QStringLiteral("POST"), QStringLiteral("/cash/shifts/close"),
                 json::object {{"actual_closing", 5100}, {"notes", ""}})
                 .status,
        200);

    m_entries = at(send(QStringLiteral("GET"), QStringLiteral("/audit")).body, "data");
    QVERIFY(m_entries.is_array());
    m_cards = cardsOf(m_entries);
    // Ten requests above changed something: the shift opened and closed, a movement, an expense, a
    // deposit, a customer made and edited, two pictures and a payment.
    QVERIFY(m_cards.size() >= 10);
}

void DemoAuditTest::everyFieldIsOneTheLogLabels()
{
    // Of the day's entries (the seeded ones are the newest-first list's tail),
    // every field has the card's label, and none is logged empty.
    const json::array &entries = m_entries.as_array();
    // Counts the fields that went through both checks. Without it, entries with no fields would
    // let the loop pass without having tested anything.
    int checked = 0;
    // The list is newest first, so its first ten entries are those of the ten changes made in
    // initTestCase.
    for (size_t i = 0; i < 10 && i < entries.size(); ++i) {
        const json::value &data = at(entries[i], "data");
        const QString where = Json::text(entries[i], "entity") + QLatin1Char(' ') + Json::text(entries[i], "action");
        QVERIFY2(data.is_object(), qPrintable(where));
        for (const auto &kv : data.as_object()) {
            const QString key = Json::str(kv.key());
            // These two are passed over before the label check, so they may be logged without a
            // label of their own.
            if (key == QLatin1String("number") || key == QLatin1String("name"))
                continue;
            // A change record is an object keyed by field name, so its inner keys are what need
            // labels. They are neither tested for emptiness nor counted, as one side of a change
            // may well be empty.
            if (key == QLatin1String("changes")) {
                for (const auto &c : kv.value().as_object())
                    QVERIFY2(AuditText::fieldLabel(Json::str(c.key())) != Json::str(c.key()),
                        qPrintable(where + QStringLiteral(" changes ") + Json::str(c.key())));
                continue;
            }
            // A label equal to the key is taken as no label, because the card would then show the
            // server's own word.
            QVERIFY2(AuditText::fieldLabel(key) != key, qPrintable(where + QStringLiteral(": ") + key));
            QVERIFY2(!AuditText::isEmptyText(kv.value()) && !kv.value().is_null(),
                qPrintable(where + QStringLiteral(": ") + key + QStringLiteral(" empty")));
            ++checked;
        }
    }
    QVERIFY(checked > 20);
}

void DemoAuditTest::cardsReadAsPeopleKnowThem_data()
{
    // A card, found by its heading's start, and lines it shows and lines it never shows.
    QTest::addColumn<QString>("action");
    // Only the start of the heading is given, since what follows, such as a running number or a
    // name, depends on the data.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("shows");
    QTest::addColumn<QStringList>("never");
    const QString manat = QStringLiteral(" ₼");
    QTest::newRow("shift opened") << "Yaratma"
                                  << "Kassa növbəsi #"
                                  << QStringList {QStringLiteral("Açılış balansı: 5 000,30") + manat}
                                  << QStringList {QStringLiteral("opening_balance")};
    // Opening and closing a shift give the same heading start and differ in the action. The
    // expected balance and the difference are matched by label alone, as their figures follow from
    // the server's own sums.
    QTest::newRow("shift closed") << "Düzəliş"
                                  << "Kassa növbəsi #"
                                  << QStringList {QStringLiteral("Açılış balansı: 5 000,30") + manat,
                                         QStringLiteral("Gözlənilən: "), QStringLiteral("Faktiki: 5 100,00") + manat,
                                         QStringLiteral("Fərq: ")}
                                  << QStringList {QStringLiteral("actual_closing"), QStringLiteral("Qeyd:")};
    // The direction and source are sent as the codes in and other_income. The card must show their
    // labels, and the second code must not turn up anywhere in it.
    QTest::newRow("cash movement") << "Yaratma"
                                   << "Kassa hərəkəti"
                                   << QStringList {QStringLiteral("İstiqamət: Daxil"),
                                          QStringLiteral("Mənbə: Sair gəlir"), QStringLiteral("Məbləğ: 40,00") + manat}
                                   << QStringList {QStringLiteral("Qeyd:"), QStringLiteral("other_income")};
    QTest::newRow("expense") << "Yaratma"
                             << "Xərc #"
                             << QStringList {QStringLiteral("Kateqoriya: Rabitə / internet"),
                                    QStringLiteral("Məbləğ: 45,00") + manat}
                             << QStringList {QStringLiteral("communication"), QStringLiteral("Qeyd:"),
                                    QStringLiteral("spent_at"), QStringLiteral("payee")};
    // The %1 stands in for the depositor's name, which the test body fills in from m_depositor.
    QTest::newRow("deposit") << "Yaratma"
                             << "Depozit"
                             << QStringList {QStringLiteral("Müştəri: %1"), QStringLiteral("Məbləğ: 1 000,50") + manat}
                             << QStringList {QStringLiteral("Qeyd:"), QStringLiteral("Səbəb:"),
                                    QStringLiteral("customer_id")};
    // Two addresses were sent and must be joined in one line, the second marked as the factual
    // one. The fields sent empty, such as the issuing authority, must leave no line behind.
    QTest::newRow("customer made") << "Yaratma"
                                   << "Müştəri #"
                                   << QStringList {QStringLiteral("Ata adı: Rauf qızı"),
                                          QStringLiteral("Ünvan: Gəncə, Nizami küç. 4 · faktiki: Gəncə, Atatürk pr. 12")}
                                   << QStringList {QStringLiteral("middle_name"), QStringLiteral("factual_address"),
                                          QStringLiteral("Ş/V verən orqan:"), QStringLiteral("CallMeBot")};
    QTest::newRow("customer edited") << "Düzəliş"
                                     << "Müştəri #"
                                     << QStringList {QStringLiteral("Ata adı: Rauf qızı → Rauf"),
                                            QStringLiteral("Ünvan: Gəncə, Nizami küç. 4 · faktiki: Gəncə, Atatürk pr. "
                                                           "12 → Gəncə, Nizami küç. 4")}
                                     << QStringList {QStringLiteral("middle_name"), QStringLiteral("factual_address")};
    // The first expected line also selects the card. Both pictures have the same action and
    // heading start, so it is this description, against the customer line that opens the next row,
    // that tells them apart; keep the distinguishing line in front.
    QTest::newRow("customer's picture") << "Yaratma"
                                        << "Şəkil #"
                                        << QStringList {QStringLiteral("Təsvir: Müştərinin şəkli · profil.jpg")}
                                        << QStringList {};
    QTest::newRow("pledge's picture") << "Yaratma"
                                      << "Şəkil #"
                                      << QStringList {QStringLiteral("Müştəri: "),
                                             QStringLiteral("Təsvir: Girovun şəkli")}
                                      << QStringList {};
    QTest::newRow("payment") << "Yaratma"
                             << "Ödəniş #"
                             << QStringList {QStringLiteral("Növ: Aylıq ödəniş"), QStringLiteral("Məbləğ: 50,00") + manat}
                             << QStringList {QStringLiteral("Qeyd:")};
}

// Finds one card by action, heading start and first expected line, then checks it in two ways.
// Each expected text must begin some line, whereas a forbidden text must not occur anywhere,
// heading included, so a raw key in the middle of a line is caught too.
void DemoAuditTest::cardsReadAsPeopleKnowThem()
{
    QFETCH(QString, action);
    QFETCH(QString, heading);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, never);
    // Replacing works on the row's own copy of the list. Texts without the mark stay as they are.
    for (QString &s : shows)
        s.replace(QStringLiteral("%1"), m_depositor);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // The cards of that kind, newest first; the first whose lines hold the first expected one.
    const Card *found = nullptr;
    for (const Card &c : std::as_const(m_cards)) {
        if (c.action != action || !c.heading.startsWith(heading))
            continue;
        // Details and changes are searched together, so a row of the table need not say whether a
        // line comes from a new record or from an edit.
        const QStringList lines = c.details + c.changes;
        if (std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(shows.first()); })) {
            found = &c;
            break;
        }
    }
    QVERIFY2(found, qPrintable(tag));
    const QStringList lines = found->details + found->changes;
    // The whole card goes into the failure messages, so a failed match shows what the card did
    // say.
    const QString all = found->heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    for (const QString &s : std::as_const(shows))
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(s); }),
            qPrintable(tag + QStringLiteral(": no ") + s + QStringLiteral(" in\n") + all));
    for (const QString &n : std::as_const(never))
        QVERIFY2(!all.contains(n), qPrintable(tag + QStringLiteral(": ") + n + QStringLiteral(" in\n") + all));
    // A picture's card names whose it is and which record in its heading.
    if (tag == QLatin1String("customer's picture"))
        QVERIFY2(found->heading.endsWith(QStringLiteral(" · ") + m_customer), qPrintable(all));
    // Both the pledge's picture and the payment belong to the contract chosen in initTestCase, so
    // both headings must end with its number.
    if (tag == QLatin1String("pledge's picture") || tag == QLatin1String("payment"))
        QVERIFY2(found->heading.endsWith(QStringLiteral(" · ") + m_contractNumber), qPrintable(all));
    if (tag == QLatin1String("expense"))
        QVERIFY2(found->heading.endsWith(QStringLiteral(" · Rabitə / internet → Azercell  [RB-9]")), qPrintable(all));
}

void DemoAuditTest::everyKindAndKeyReadsInWords()
{
    // Every other change the program makes, then every entry of the log (the
    // seeded ones too) read as its card and as the dashboard's row: each kind
    // and each field has its label, and no value is written in the server's
    // own form (true/false, an ISO time, a bare figure of money).
    const qsizetype before = qsizetype(m_entries.as_array().size());
    const auto ok = [](const Answer &a) { return a.status >= 200 && a.status <= 299; };
    // Zero means not found, which is checked before either id goes into a path.
    qint64 former = 0, open = 0;
    for (const auto &s : m_server.collection("staff"))
        if (Json::text(s, "email") == QLatin1String("former@varnel.az"))
            former = *Json::integer(s, "id");
    // There is no break, so the last matching contract is taken. It must not be the one from
    // initTestCase, whose payment and picture cards name its number.
    for (const auto &c : m_server.collection("contracts"))
        if (Json::integer(c, "branch_id") == 2 && Json::text(c, "status") == QLatin1String("active")
            && QString::fromStdString(Json::text(c, "number").toStdString()) != m_contractNumber)
            open = *Json::integer(c, "id");
    QVERIFY(former && open);
    const std::string today = DemoServer::today().toString(Qt::ISODate).toStdString();
    // This account starts out inactive, so switching it on gives the change from Xeyr to Bəli that
    // is looked for at the end, and the new role gives the change of role label.
    QVERIFY(ok(send(QStringLiteral("PATCH"), QStringLiteral("/staff/%1").arg(former),
        json::object {{"is_active", true}, {"role", "appraiser"}})));
    // The new and the current password are the same, so the sign-in stays valid for the account.
    // The log must show dots in their place.
    QVERIFY(ok(send(QStringLiteral("PUT"), QStringLiteral("/profile"),
        json::object {{"name", "Elvin Məmmədov"}, {"email", "owner@varnel.az"}, {"phone", ""},
            {"password", "demo1234"}, {"current_password", "demo1234"}})));
    QVERIFY(ok(send(QStringLiteral("POST"), QStringLiteral("/gold-prices"),
        json::object {{"prices", json::array {json::object {{"karat", 585}, {"price_per_gram", 101.5}, {"currency", "AZN"}}}}})));
    // The switches are sent as the strings 1 and 0, not as booleans, and must still read as Bəli
    // and Xeyr on the card.
    QVERIFY(ok(send(QStringLiteral("PUT"), QStringLiteral("/settings?branch_id=2"),
        json::object {{"rorozuv_name", "Gəncə"}, {"callmebot_phone_1", "+994 50 000 00 01"}, {"callmebot_apikey_1", "k"},
            {"callmebot_enabled", "1"}, {"notify_payment", "0"}})));
    QVERIFY(ok(send(QStringLiteral("POST"), QStringLiteral("/roles"), json::object {{"name", "Kassir köməkçisi"}, {"all_branches", false}})));
    QVERIFY(ok(send(QStringLiteral("POST"), QStringLiteral("/approvals"), json::object {{"contract_id", open}, {"note", "Endirim"}})));
    QVERIFY(ok(send(QStringLiteral("PATCH"), QStringLiteral("/branches/2"),
        json::object {{"city", "Gəncə şəhəri"}, {"manager_phone", "+994 55 000 00 02"}, {"is_active", true}})));
    // The time is sent in full ISO form in UTC, just the form that the pattern below forbids in a
    // card's values.
    QVERIFY(ok(send(QStringLiteral("POST"), QStringLiteral("/personal"),
        json::object {{"customer_id", 10}, {"direction", "in"}, {"amount", 30}, {"reason", "Avans"}, {"notes", ""},
            {"occurred_at", QDateTime::currentDateTime().toOffsetFromUtc(0).toString(Qt::ISODate).toStdString()}})));
    // The approval, the extension and the sale all go to the same contract, with the extension
    // made before the sale.
    QVERIFY(ok(send(QStringLiteral("POST"), QStringLiteral("/contracts/%1/extend").arg(open),
        json::object {{"months", 1}, {"fee", 12.5}, {"notes", ""}})));
    // The contract had no sale amount before, so the change must read as a dash, an arrow and 2
    // 400,00 with the currency sign.
    QVERIFY(ok(send(QStringLiteral("POST"), QStringLiteral("/contracts/%1/auction").arg(open),
        json::object {{"sale_amount", 2400}, {"notes", ""}})));
    // A commission of 0 is a real value and not an empty one: the card must show it as 0,00 with
    // the currency sign and not leave the line out.
    QVERIFY(ok(send(QStringLiteral("POST"), QStringLiteral("/contracts"),
        json::object {{"customer_id", 10}, {"branch_id", 2}, {"credit_amount", 300}, {"real_amount", 300},
            {"term_months", 3}, {"annual_rate", 45}, {"currency", "AZN"}, {"daily_penalty_rate", 0.5},
            {"commission", 0}, {"appraiser_fee", 0}, {"appraiser_name", "Səbinə"}, {"grace_months", 0},
            {"act_number", "AKT-7701"}, {"start_date", today}, {"first_payment_date",
                DemoServer::today().addMonths(1).toString(Qt::ISODate).toStdString()},
            {"pledges", json::array()}})));

    // Held by value, because the answer it is taken from is gone at the end of this statement.
    const json::value entries = at(send(QStringLiteral("GET"), QStringLiteral("/audit")).body, "data");
    // Eleven requests above changed something, and each has to have left at least one entry on
    // average. The bound is a minimum, so extra entries do no harm.
    QVERIFY(qsizetype(entries.as_array().size()) >= before + 11);
    AuditRowData data;
    for (const auto &e : entries.as_array())
        data.append(e);
    data.finish();
    const QRegularExpression isoTime(QStringLiteral(R"(\d{4}-\d\d-\d\d)"));
    QSet<QString> kinds;
    for (qsizetype i = 0; i < data.size(); ++i) {
        // Rows keep the order in which they were appended, so the same index finds the raw entry
        // behind a card.
        const json::value &e = entries.as_array()[size_t(i)];
        const QString kind = Json::text(e, "entity");
        kinds << kind;
        const QString where = data.heading(i);
        QVERIFY2(AuditText::entityLabel(kind) != kind, qPrintable(kind));
        // The dashboard words the kinds through a function of its own, and the two must agree or
        // one record would have two names in the program.
        QCOMPARE(DashboardFigures::entityLabel(kind), AuditText::entityLabel(kind));
        QVERIFY2(AuditText::actionLabel(data.action(i)) != data.action(i), qPrintable(where));
        QStringList values;
        QStringList keys;
        const json::value &logged = at(e, "data");
        // Gathers the field names to check: the inner keys of a change record, and otherwise the
        // plain values. Nested objects and lists are left out here, as are the number and the
        // name.
        for (const auto &kv : logged.as_object()) {
            if (kv.key() == "changes")
                for (const auto &c : kv.value().as_object())
                    keys << Json::str(c.key());
            else if (kv.key() != "number" && kv.key() != "name" && !kv.value().is_object() && !kv.value().is_array())
                keys << Json::str(kv.key());
        }
        for (const QString &key : std::as_const(keys))
            QVERIFY2(AuditText::fieldLabel(key) != key, qPrintable(where + QStringLiteral(": ") + key));
        for (const AuditDetail &d : data.details(i))
            values << d.value;
        for (const AuditChange &c : data.changes(i))
            values << c.before << c.after;
        // The boolean words are compared with the whole value, while the ISO date is searched for
        // anywhere inside it, so a date buried in a longer text fails as well.
        for (const QString &v : std::as_const(values)) {
            QVERIFY2(v != QLatin1String("true") && v != QLatin1String("false"), qPrintable(where));
            QVERIFY2(!isoTime.match(v).hasMatch(), qPrintable(where + QStringLiteral(": ") + v));
        }
        // Money as money: no money key's value is a bare figure.
        for (const QString &key : std::as_const(keys))
            if (AuditText::isMoneyKey(key))
                for (const AuditDetail &d : data.details(i)) {
                    // Details are matched to the key by label. A money key that has no detail line
                    // is passed over; one that has a line must end with the currency sign, so 40
                    // has to read 40,00 ₼.
                    if (d.label == AuditText::fieldLabel(key))
                        QVERIFY2(d.value.endsWith(QStringLiteral(" ₼")), qPrintable(where + QStringLiteral(": ") + key));
                }
    }
    // The kinds of the program's every page of changes.
    for (const char *kind : {"Profile", "Gold-prices", "User", "Settings", "Roles", "Approvals", "Branch",
             "Attachment", "PersonalAccount", "Contract", "Payment", "Customer", "CashShift", "CashMovement",
             "Expense", "DepositTransaction"})
        QVERIFY2(kinds.contains(QString::fromLatin1(kind)), kind);

    // The faults of old, each as it reads now.
    QStringList lines;
    for (qsizetype i = 0; i < data.size(); ++i) {
        lines << data.heading(i);
        for (const AuditDetail &d : data.details(i))
            lines << d.label + QStringLiteral(": ") + d.value;
        for (const AuditChange &c : data.changes(i))
            lines << c.label + QStringLiteral(": ") + c.before + QStringLiteral(" → ") + c.after;
    }
    // One text for all the cards, so each phrase below must occur somewhere in the log, without
    // saying on which card. The contract line is matched by the start of its number alone.
    const QString all = lines.join(QLatin1Char('\n'));
    for (const QString &shown :
        {QStringLiteral("Satış məbləği: — → 2 400,00 ₼"), QStringLiteral("Aktiv: Xeyr → Bəli"),
            QStringLiteral("Komissiya: 0,00 ₼"), QStringLiteral("Cari şifrə: ••••••"), QStringLiteral("Profil"),
            QStringLiteral("Qızıl qiymətləri"), QStringLiteral("Rol: Operator → Zərgər"),
            QStringLiteral("WhatsApp bildirişləri: Bəli"), QStringLiteral("Ödəniş bildirişi: Xeyr"),
            QStringLiteral("Müqavilə: L-"), QStringLiteral("Başlanğıc tarix: ")
                + DemoServer::today().toString(QStringLiteral("dd.MM.yyyy"))})
        QVERIFY2(all.contains(shown), qPrintable(shown + QStringLiteral(" not in\n") + all));
}

VARNEL_TEST_MAIN(DemoAuditTest)
#include "tst_demo_audit.moc"
