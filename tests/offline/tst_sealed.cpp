// A copy of the data folder tells nothing about the customers: what the
// request layer keeps of a customer's record (cached answers, queued and
// refused changes) is found in no file of the folder, the settings or the
// log, and still reads back.
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <sqlite3.h>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "offline.h"
#include "secret_store.h"
#include "test_env.h"

namespace {

QByteArray logged;
QtMessageHandler previousHandler = nullptr;

void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    logged += QByteArray(context.category ? context.category : "") + ": " + message.toUtf8() + '\n';
    previousHandler(type, context, message);
}

json::object customer()
{
    return json::object {{"id", 9}, {"full_name", "Süleymanov Cavid Anar oğlu"}, {"fin", "X10K0P2"},
        {"passport", "AA 1212117"}, {"phone", "+994 50 212 11 17"}, {"address", "Bakı, Yasamal r., 17 saylı ev"},
        {"issued_by", "Yasamal RPİ"}};
}

// The values a copy of the folder must not show.
QList<QByteArray> values()
{
    return {QByteArray("Süleymanov"), QByteArray("Cavid Anar"), "X10K0P2", "AA 1212117", "212 11 17",
        QByteArray("Yasamal r."), QByteArray("Yasamal RPİ")};
}

// Every file the program keeps: the data folder (the database with its
// journal files, the key file), the settings, and what was logged.
QByteArray everythingKept()
{
    QByteArray all;
    QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QDir::Files | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    QSettings().sync();
    QFile settings(QSettings().fileName());
    if (settings.open(QIODevice::ReadOnly))
        all += settings.readAll();
    return all + logged;
}

void rawExec(const QByteArray &sql)
{
    sqlite3 *h = nullptr;
    sqlite3_open(QFile::encodeName(Db::filePath()).constData(), &h);
    sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

QStringList rawColumn(const char *sql)
{
    QStringList out;
    sqlite3 *h = nullptr;
    sqlite3_open(QFile::encodeName(Db::filePath()).constData(), &h);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

QString fullName(const json::value &answer)
{
    const json::value *data = Json::get(answer, "data");
    return Json::text(data ? *data : answer, "full_name");
}

} // namespace

class SealedTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

private Q_SLOTS:
    void initTestCase()
    {
        // The debug lines of the request layer and the database too.
        QLoggingCategory::setFilterRules(QStringLiteral("varnel.*.debug=true"));
        previousHandler = qInstallMessageHandler(keepLog);
    }
    void init()
    {
        fx.reset();
        logged.clear();
    }

    void aCopyOfTheFolderShowsNoCustomer();
    void aRowKeptInTheClearReadsAndIsSealedWhenWritten();
    void sealedBytesOpenWhole_data();
    void sealedBytesOpenWhole();
    void sealedBytesChangedOpenNothing_data();
    void sealedBytesChangedOpenNothing();
};

void SealedTest::aCopyOfTheFolderShowsNoCustomer()
{
    fx.signIn(ApiFixture::user());
    const json::object record = customer();
    // Cached answers: the card, a search by the FİN, a contract that names the customer.
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers/9"), 200, json::object {{"data", record}});
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers"), 200,
        json::object {{"data", json::array {record}}, {"total", 1}});
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/contracts/5"), 200,
        json::object {{"data", json::object {{"id", 5}, {"number", "L-20260371"}, {"customer", record}}}});
    await(Api::get(QStringLiteral("/customers/9")));
    await(Api::get(QStringLiteral("/customers?search=X10K0P2")));
    await(Api::get(QStringLiteral("/contracts/5")));

    // Changes made while the server cannot be reached: a new customer, an edit of the card, a payment.
    fx.server.stop();
    json::object created = record;
    created.erase("id");
    await(Api::post(QStringLiteral("/customers"), created));
    await(Api::put(QStringLiteral("/customers/9"), record));
    await(Api::post(QStringLiteral("/contracts/5/payments"), json::object {{"amount", 130.6}, {"note", "X10K0P2"}}));
    QCOMPARE(Offline::pending(), 3);

    // The server takes the first, refuses the edit (naming the customer) and is gone again for the payment.
    fx.server.restart();
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/customers"), 201,
        json::object {{"data", json::object {{"id", 10}}}});
    fx.server.reply(QStringLiteral("PUT"), QStringLiteral("/api/v1/customers/9"), 422,
        json::object {{"message", "FİN X10K0P2 artıq Süleymanov Cavid Anar oğlu adına qeydiyyatdadır"}});
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/contracts/5/payments"), Reply::drop());
    await(Api::sync());
    QCOMPARE(Offline::refused(), 1);
    QCOMPARE(Offline::pending(), 1);

    const QByteArray kept = everythingKept();
    QVERIFY(kept.size() > 4096);
    for (const QByteArray &value : values())
        QVERIFY2(!kept.contains(value), value.constData());

    // All of it reads back: the cache offline, the refused change in words, the queue.
    fx.server.stop();
    QCOMPARE(fullName(await(Api::get(QStringLiteral("/customers/9")))), QStringLiteral("Süleymanov Cavid Anar oğlu"));
    const json::value found = await(Api::get(QStringLiteral("/customers?search=X10K0P2")));
    QCOMPARE(Json::text(Json::get(found, "data")->as_array().at(0), "fin"), QStringLiteral("X10K0P2"));
    const json::array refused = await(Offline::refusedChanges());
    QCOMPARE(refused.size(), size_t(1));
    QCOMPARE(Json::text(refused[0], "reason"), QStringLiteral("FİN X10K0P2 artıq Süleymanov Cavid Anar oğlu adına qeydiyyatdadır"));
    QCOMPARE(Json::text(*Json::get(refused[0], "about"), "customer"), QStringLiteral("Süleymanov Cavid Anar oğlu"));
    QCOMPARE(Json::text(*Json::get(refused[0], "body"), "fin"), QStringLiteral("X10K0P2"));
    const json::array queue = await(Db::getQueue());
    QCOMPARE(queue.size(), size_t(1));
    QCOMPARE(Json::text(*Json::get(queue[0], "body"), "note"), QStringLiteral("X10K0P2"));
}

void SealedTest::aRowKeptInTheClearReadsAndIsSealedWhenWritten()
{
    fx.signIn(ApiFixture::user());
    // As an earlier version kept it: the key and the answer in the clear.
    const QByteArray plain = Json::writeUtf8(json::object {{"data", customer()}});
    rawExec("INSERT INTO api_cache (key, data, updated_at) VALUES ('4|*|/customers/9', '" + plain
        + "', '2026-12-01T10:00:00.000')");
    await(Db::close());
    await(Db::init()); // a new start: it finds the row of the earlier version

    fx.server.stop();
    QCOMPARE(fullName(await(Api::get(QStringLiteral("/customers/9")))), QStringLiteral("Süleymanov Cavid Anar oğlu"));

    fx.server.restart();
    Offline::mark(true);
    json::object changed = customer();
    changed["phone"] = "+994 55 000 00 01";
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers/9"), 200, json::object {{"data", changed}});
    const json::value fresh = await(Api::get(QStringLiteral("/customers/9")));
    QCOMPARE(Json::text(*Json::get(fresh, "data"), "phone"), QStringLiteral("+994 55 000 00 01"));
    QCOMPARE(rawColumn("SELECT key FROM api_cache"), QStringList {SecretStore::keyedName(QStringLiteral("4|*|/customers/9"))});
    rawExec("PRAGMA wal_checkpoint(TRUNCATE); VACUUM;");
    QVERIFY(!everythingKept().contains("X10K0P2"));

    fx.server.stop();
    const json::value read = await(Api::get(QStringLiteral("/customers/9")));
    QCOMPARE(Json::text(*Json::get(read, "data"), "phone"), QStringLiteral("+994 55 000 00 01"));
}

namespace {

constexpr qsizetype chunk = SecretStore::sealedChunkSize;

QByteArray textOf(qsizetype n)
{
    QByteArray t(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        t[i] = char('a' + (i * 7 + i / chunk) % 26);
    return t;
}

// Where the parts of a value sealed in chunks lie.
qsizetype headerOf(quint32 count) { return SecretStore::bytesMarker.size() + 16 + 4 + qsizetype(count) * 16; }
qsizetype macAt(quint32 i) { return SecretStore::bytesMarker.size() + 16 + 4 + qsizetype(i) * 16; }
void setCount(QByteArray &sealed, quint32 count)
{
    for (int i = 0; i < 4; ++i)
        sealed[SecretStore::bytesMarker.size() + 16 + i] = char(count >> (8 * i));
}

} // namespace

void SealedTest::sealedBytesOpenWhole_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("one byte") << qsizetype(1);
    QTest::newRow("one chunk less a byte") << chunk - 1;
    QTest::newRow("one chunk") << chunk;
    QTest::newRow("one chunk and a byte") << chunk + 1;
    QTest::newRow("twenty chunks and a part") << 20 * chunk + 7;
}

void SealedTest::sealedBytesOpenWhole()
{
    QFETCH(qsizetype, size);
    const QByteArray plain = textOf(size);
    const QByteArray sealed = SecretStore::seal(plain);
    QVERIFY(SecretStore::isSealed(sealed));
    QVERIFY(size < 64 || !sealed.contains(plain.left(64)));
    QCOMPARE(SecretStore::unseal(sealed), std::optional<QByteArray>(plain));
    // Each sealing is its own: the same text seals to other bytes.
    QVERIFY(SecretStore::seal(plain) != sealed);
}

void SealedTest::sealedBytesChangedOpenNothing_data()
{
    // A value of four chunks (three whole ones and five bytes) changed after
    // it was sealed, by the change named.
    QTest::addColumn<QString>("change");
    for (const char *change : {"a byte of a chunk", "a byte of a MAC", "two chunks swapped with their MACs",
             "the last chunk cut off", "the last chunk cut off with its MAC, the count lowered", "a chunk added",
             "a count that does not fit", "the header alone"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void SealedTest::sealedBytesChangedOpenNothing()
{
    QFETCH(QString, change);
    const QByteArray plain = textOf(3 * chunk + 5);
    QByteArray b = SecretStore::seal(plain);
    QCOMPARE(b.size(), headerOf(4) + plain.size());
    QCOMPARE(SecretStore::unseal(b), std::optional<QByteArray>(plain));
    const qsizetype text = headerOf(4);
    if (change == QLatin1String("a byte of a chunk")) {
        b[text + chunk + 10] = char(b[text + chunk + 10] ^ 1);
    } else if (change == QLatin1String("a byte of a MAC")) {
        b[macAt(2)] = char(b[macAt(2)] ^ 1);
    } else if (change == QLatin1String("two chunks swapped with their MACs")) {
        const QByteArray first = b.mid(text, chunk), second = b.mid(text + chunk, chunk);
        const QByteArray mac0 = b.mid(macAt(0), 16), mac1 = b.mid(macAt(1), 16);
        b.replace(text, chunk, second).replace(text + chunk, chunk, first);
        b.replace(macAt(0), 16, mac1).replace(macAt(1), 16, mac0);
    } else if (change == QLatin1String("the last chunk cut off")) {
        b.chop(5);
    } else if (change == QLatin1String("the last chunk cut off with its MAC, the count lowered")) {
        b.chop(5);
        b.remove(macAt(3), 16);
        setCount(b, 3);
    } else if (change == QLatin1String("a chunk added")) {
        b.insert(macAt(4), QByteArray(16, 'm'));
        setCount(b, 5);
        b.append(QByteArray(chunk - 4, 'x')); // four whole chunks and a byte: five
    } else if (change == QLatin1String("a count that does not fit")) {
        setCount(b, 0xFFFFFFFFu);
    } else {
        b.truncate(headerOf(1) - 1);
    }
    QCOMPARE(SecretStore::unseal(b), std::optional<QByteArray>());
}

VARNEL_TEST_MAIN(SealedTest)
#include "tst_sealed.moc"
