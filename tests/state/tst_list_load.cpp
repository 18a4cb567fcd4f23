// Loading long lists: the answer read record by record against the plain
// JSON reading, the compact texts and search keys, and the load through the
// request layer with its response cache and its fall-back to it.
#include <QThread>
#include <sqlite3.h>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "db.h"
#include "errors.h"
#include "list_load.h"
#include "list_rows.h"
#include "offline.h"
#include "secret_store.h"
#include "test_env.h"
#include "session.h"

namespace {

const QString listPath = QStringLiteral("/api/v1/things");

// Rows that keep each record as JSON text, to compare with the plain reading.
struct RecordRows
{
    QStringList records;
    bool finished = false;
    static inline bool offInterfaceThread = false;

    void append(const json::value &r)
    {
        offInterfaceThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        if (!r.is_object())
            throw AppError(QStringLiteral("not a record"));
        if (Json::get(r, "bad"))
            throw AppError(QStringLiteral("bad record"));
        records << Json::write(r);
    }
    [[noreturn]] static void notAList() { throw AppError(QStringLiteral("not a list")); }
    void finish() { finished = true; }
};

// Rows that keep each record's own text: each text, read alone, must give
// the record it came with, and lie inside the answer's text.
struct TextRows
{
    QByteArray answer;
    QStringList records;
    int misplaced = 0; // texts outside the answer, or not its record's

    void keepText(const QByteArray &utf8) { answer = utf8; }
    void append(const json::value &r, QByteArrayView text)
    {
        const bool inside = text.data() >= answer.constData() && !text.isEmpty()
            && text.data() + text.size() <= answer.constData() + answer.size();
        const QString own = inside ? Json::write(Json::parse(QString::fromUtf8(text.data(), text.size()))) : QString();
        if (!inside || own != Json::write(r))
            ++misplaced;
        records << own;
    }
    [[noreturn]] static void notAList() { throw AppError(QStringLiteral("not a list")); }
    void finish() { }
};

// Rows that keep what the answer holds around its records.
struct AroundRows
{
    int records = 0;
    QString figures;
    void append(const json::value &) { ++records; }
    [[noreturn]] static void notAList() { throw AppError(QStringLiteral("not a list")); }
    void around(const json::value &a) { figures = Json::write(a); }
    void finish() { }
};

// Rows that fail in finish() when a record said so.
struct LateRows
{
    int rows = 0;
    ListLoad::LaterFailure failure;
    void append(const json::value &r)
    {
        if (!r.is_object())
            throw AppError(QStringLiteral("not a record"));
        failure.check([&] {
            if (Json::get(r, "bad"))
                throw AppError(QStringLiteral("bad record ") + Json::text(r, "name"));
        });
        ++rows;
    }
    [[noreturn]] static void notAList() { throw AppError(QStringLiteral("not a list")); }
    void finish() { failure.rethrow(); }
};

QString failureText(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const AppError &a) {
        return a.message();
    }
}

// The records of `data` as the request layer read them before: the text
// decoded into QString, parsed whole.
QStringList plainRecords(const QByteArray &text)
{
    const json::value v = Json::parse(QString::fromUtf8(text));
    QStringList out;
    if (const json::value *d = Json::get(v, "data"); d && d->is_array())
        for (const json::value &r : d->get_array())
            out << Json::write(r);
    return out;
}

QString parseError(const QByteArray &text)
{
    try {
        Json::parse(QString::fromUtf8(text));
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}

QByteArray manyRecords(int n)
{
    json::array data;
    for (int i = 0; i < n; ++i)
        data.push_back(json::object {{"id", i}, {"name", QStringLiteral("Ad %1 Ləman").arg(i).toStdString()},
            {"notes", "Uzun qeyd: girov, qızıl, 585 əyar"}});
    return Json::writeUtf8(json::object {{"data", data}, {"total", n}});
}

} // namespace

// Rows numbered 0 to n-1, each showing its number.
class NumberRows : public ListRows
{
public:
    explicit NumberRows(int n)
    {
        replaceAll(n, [] {});
    }

protected:
    QVariant value(int position, int) const override { return position; }
};

class ListLoadTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;

    void serve(const QByteArray &body, const QByteArray &type = "application/json")
    {
        fx.server.reply(QStringLiteral("GET"), listPath, Reply::raw(200, body, type));
    }
    QStringList load() { return await(ListLoad::load<RecordRows>(QStringLiteral("/things"))).records; }
    std::optional<QString> cached() { return await(Db::readCache(Offline::cacheKey(QStringLiteral("/things")))); }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
    }

    void readsLikeThePlainReading_data();
    void readsLikeThePlainReading();
    void failures_data();
    void failures();
    void failuresOnceAllAreSeen_data();
    void failuresOnceAllAreSeen();
    void figuresAroundTheList_data();
    void figuresAroundTheList();
    void utf8IntoThePool_data();
    void utf8IntoThePool();
    void search_data();
    void search();
    void cachesTheTextAsReceived();
    void longAnswerDecodedOffTheInterfaceThread();
    void whatIsNotCached();
    void keptPartOfALongList_data();
    void keptPartOfALongList();
    void keptPartThroughTheCache();
    void oneTransferForReadsAskedTogether();
    void otherCharsetsAreConverted();
    void wideChangeFreesTheViewBeforeInserting();
};

void ListLoadTest::readsLikeThePlainReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("records in order") << QByteArray(R"({"data":[{"name":"a"},{"name":"b","n":2}],"total":2})");
    QTest::newRow("figures around, a nested data ignored")
        << QByteArray(R"({"total":1,"meta":{"data":[{"name":"x"}]},"data":[{"name":"a"}],"page":{"n":1}})");
    QTest::newRow("nested values") << QByteArray(
        R"({"data":[{"name":"a","pledges":[{"w":[1,2.5,{"y":null}],"ok":true}],"big":18446744073709551615,"neg":-3,"f":false},{}]})");
    QTest::newRow("escapes and long texts") << (QByteArray(R"({"data":[{"name":"\"q\" \\ \u00e7 \ud83d\ude00 \n)")
        + QByteArray(9000, 'x') + QByteArray(R"(\t","k\u0131":"v"}]})"));
    QTest::newRow("no data") << QByteArray(R"({"total":0})");
    QTest::newRow("data null") << QByteArray(R"({"data":null})");
    QTest::newRow("answer null") << QByteArray("null");
    QTest::newRow("answer a list, not under data") << QByteArray(R"([{"name":"a"}])");
    QTest::newRow("blanks around") << QByteArray(" \n{\"data\" : [ {\"name\" : \"a\"} ] }\n ");
    QTest::newRow("invalid UTF-8 becomes the replacement character")
        << QByteArray("{\"data\":[{\"name\":\"a\xff\xc3\"}]}");
    QTest::newRow("a data key written with an escape")
        << QByteArray(R"({"d\u0061t\u0061x":[{"name":"no"}],"d\u0061ta":[{"name":"a"}]})");
    QTest::newRow("brackets, quotes and commas inside texts")
        << QByteArray(R"({"data":[{"name":"]},{[\"","x\"]}":"\\"},{"name":"b,"}],"total":2})");
    QTest::newRow("laid out over lines") << QByteArray("{\n\t\"data\": [\n\t\t{ \"name\": \"a\" } ,\r\n\t\t{\"n\":[1 , 2]}\n\t]\n}");
    QTest::newRow("numbers as the last values") << QByteArray(R"({"data":[{"n":1},{"n":-2.5e3},{"n":0}]})");
}

void ListLoadTest::readsLikeThePlainReading()
{
    QFETCH(QByteArray, text);
    const ListLoad::Decoded<RecordRows> d = ListLoad::decode<RecordRows>(text);
    QVERIFY(!d.failure);
    QVERIFY(d.rows.finished);
    QCOMPARE(d.rows.records, plainRecords(text));
    // Each record's own text gives the same record.
    const ListLoad::Decoded<TextRows> t = ListLoad::decode<TextRows>(text);
    QVERIFY(!t.failure);
    QCOMPARE(t.rows.misplaced, 0);
    QCOMPARE(t.rows.records, plainRecords(text));
}

void ListLoadTest::failures_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("failure"); // of the rows
    QTest::addColumn<bool>("notJson");    // thrown, with the plain reading's message
    QTest::newRow("data a map") << QByteArray(R"({"data":{"name":"a"}})") << "not a list" << false;
    QTest::newRow("data a text") << QByteArray(R"({"data":"a"})") << "not a list" << false;
    QTest::newRow("data a number") << QByteArray(R"({"data":7})") << "not a list" << false;
    QTest::newRow("a record not a map") << QByteArray(R"({"data":[{"name":"a"},1]})") << "not a record" << false;
    QTest::newRow("a record a list") << QByteArray(R"({"data":[[1]]})") << "not a record" << false;
    QTest::newRow("a bad record, the rest still read")
        << QByteArray(R"({"data":[{"name":"a","bad":1},{"name":"b"}],"total":2})") << "bad record" << false;
    QTest::newRow("cut short") << QByteArray(R"({"data":[{"name":"a"})") << "" << true;
    QTest::newRow("text after the answer") << QByteArray(R"({"data":[]} x)") << "" << true;
    QTest::newRow("a bad record, then broken JSON") << QByteArray(R"({"data":[{"bad":1}, oops]})") << "" << true;
    QTest::newRow("empty") << QByteArray("") << "" << true;
    QTest::newRow("too deep") << (QByteArray(R"({"data":[)") + QByteArray(40, '[') + QByteArray(40, ']') + "]}") << ""
                              << true;
}

void ListLoadTest::failures()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, failure);
    QFETCH(bool, notJson);
    if (notJson) {
        QString message;
        try {
            ListLoad::decode<RecordRows>(text);
        } catch (const AppError &e) {
            message = e.message();
        }
        QCOMPARE(message, parseError(text));
        QVERIFY(message.startsWith(QLatin1String("FormatException: ")));
        return;
    }
    const ListLoad::Decoded<RecordRows> d = ListLoad::decode<RecordRows>(text);
    QVERIFY(d.failure);
    QCOMPARE(failureText(d.failure), failure);
    QVERIFY(d.rows.records.isEmpty()); // what was read before the failure is dropped
}

void ListLoadTest::failuresOnceAllAreSeen_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("failure"); // empty: none
    QTest::newRow("the first bad record, from finish()")
        << QByteArray(R"({"data":[{"name":"a"},{"name":"b","bad":1},{"name":"c","bad":1}]})") << "bad record b";
    QTest::newRow("a later record that is no map comes first")
        << QByteArray(R"({"data":[{"name":"b","bad":1},{"name":"c"},2]})") << "not a record";
    QTest::newRow("data no list") << QByteArray(R"({"data":"x"})") << "not a list";
    QTest::newRow("all good") << QByteArray(R"({"data":[{"name":"a"},{"name":"b"}]})") << "";
}

void ListLoadTest::failuresOnceAllAreSeen()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, failure);
    const ListLoad::Decoded<LateRows> d = ListLoad::decode<LateRows>(text);
    QCOMPARE(d.failure ? failureText(d.failure) : QString(), failure);
    QCOMPARE(d.rows.rows, failure.isEmpty() ? 2 : 0);
}

void ListLoadTest::figuresAroundTheList_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("around"); // as JSON
    QTest::newRow("before and after the list, in order")
        << QByteArray(R"({"total":2,"current":{"id":1,"w":[1,{"x":"\u00e7"}]},"data":[{"a":[1]},{}],"page":null,"ok":true})")
        << 2 << R"({"total":2,"current":{"id":1,"w":[1,{"x":"ç"}]},"page":null,"ok":true})";
    QTest::newRow("no data") << QByteArray(R"({"total_balance":12.5,"n":"x"})") << 0
                             << R"({"total_balance":1.25E1,"n":"x"})";
    QTest::newRow("only data") << QByteArray(R"({"data":[1,2,3]})") << 3 << "{}";
    QTest::newRow("a second data stays around")
        << QByteArray(R"({"data":[1],"d\u0061ta":[2,3],"k\"ey":"v"})") << 1 << R"({"data":[2,3],"k\"ey":"v"})";
    QTest::newRow("not a map") << QByteArray("[1,2]") << 0 << "null";
    QTest::newRow("null") << QByteArray("null") << 0 << "null";
}

void ListLoadTest::figuresAroundTheList()
{
    QFETCH(QByteArray, text);
    QFETCH(int, records);
    QFETCH(QString, around);
    const ListLoad::Decoded<AroundRows> d = ListLoad::decode<AroundRows>(text);
    QVERIFY(!d.failure);
    QCOMPARE(d.rows.records, records);
    QCOMPARE(d.rows.figures, around);
}

void ListLoadTest::utf8IntoThePool_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("ascii") << QByteArray("L-0042");
    QTest::newRow("Azerbaijani") << QByteArray("Əhmədova Günel İlqar qızı");
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80 x");
    QTest::newRow("invalid bytes") << QByteArray("a\xff b\xc3 c\xe2\x82");
    QTest::newRow("empty") << QByteArray();
}

void ListLoadTest::utf8IntoThePool()
{
    QFETCH(QByteArray, utf8);
    TextPool pool;
    const TextPool::Span before = pool.add(u"før");
    const TextPool::Span s = pool.addUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
    const TextPool::Span after = pool.addUtf8("end");
    QCOMPARE(pool.text(s), QString::fromUtf8(utf8));
    QCOMPARE(pool.text(before), QStringLiteral("før"));
    QCOMPARE(pool.text(after), QStringLiteral("end"));
}

void ListLoadTest::search_data()
{
    QTest::addColumn<QStringList>("rows"); // each row's keys, separated by "|"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("found");
    const QStringList rows {"Əhmədova Aynur|L-0042", "KƏRİMOV Murad|l-0043", "|AB-7", "Lalə|LL-1", "|"};
    QTest::newRow("nothing typed: every row") << rows << "" << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("in the first key") << rows << "aynur" << QList<int> {0};
    QTest::newRow("in the second key") << rows << "ab-" << QList<int> {2};
    QTest::newRow("dotted capital, Azerbaijani letters") << rows << "kərimov" << QList<int> {1};
    QTest::newRow("a row with many hits counts once") << rows << "l" << QList<int> {0, 1, 3};
    QTest::newRow("never across two keys") << rows << "aynurl" << QList<int> {};
    QTest::newRow("never across two rows") << rows << "0042ş" << QList<int> {};
    QTest::newRow("the last row's key") << QStringList {"x", "yz"} << "z" << QList<int> {1};
    QTest::newRow("longer than any key") << rows << "əhmədova aynur l-0042" << QList<int> {};
    QTest::newRow("a separator typed") << rows << QString(QChar(0xFFFF)) << QList<int> {};
}

void ListLoadTest::search()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, typed);
    QFETCH(QList<int>, found);
    SearchIndex index;
    for (const QString &row : rows) {
        index.beginRow();
        for (const QString &key : row.split(QLatin1Char('|')))
            index.addKey(key);
    }
    QCOMPARE(index.rows(), rows.size());
    QCOMPARE(index.find(SearchIndex::key(typed)), found);
}

void ListLoadTest::cachesTheTextAsReceived()
{
    // Blanks, key order and a real written as 12.0: the cache keeps the
    // server's text, not a writing of what was read from it.
    const QByteArray body = "{ \"data\" : [ {\"z\":1, \"a\":12.0, \"name\":\"Aysel\"} ],\n \"total\" : 1 }";
    serve(body);
    QCOMPARE(load(), plainRecords(body));
    QCOMPARE(cached(), QString::fromUtf8(body));
    // The time of storing is written as for every cached answer (the row is
    // found under the keyed name its key is stored as).
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(Db::filePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT updated_at FROM api_cache WHERE key = ?", -1, &st, nullptr);
        const QByteArray key = SecretStore::keyedName(Offline::cacheKey(QStringLiteral("/things"))).toUtf8();
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        const QString stamp = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        QVERIFY2(QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).isValid(), qPrintable(stamp));
    }

    // While the server cannot be reached the list comes from the cache.
    fx.server.stop();
    QCOMPARE(load(), plainRecords(body));
    QVERIFY(!Offline::online());
}

void ListLoadTest::longAnswerDecodedOffTheInterfaceThread()
{
    const QByteArray small = manyRecords(10);
    const QByteArray large = manyRecords(5000);
    QVERIFY(small.size() <= ListLoad::inlineLimit);
    QVERIFY(large.size() > ListLoad::inlineLimit);
    serve(small);
    QCOMPARE(load().size(), 10);
    QVERIFY(!RecordRows::offInterfaceThread);
    serve(large);
    const QStringList records = load();
    QVERIFY(RecordRows::offInterfaceThread);
    QCOMPARE(records, plainRecords(large));
    QCOMPARE(cached(), QString::fromUtf8(large));
}

void ListLoadTest::keptPartOfALongList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("kept"); // the answer handed back, written out
    const QByteArray two = R"({"data":[{"id":1,"customer":{"full_name":"Əli Həsənov"}},{"id":2}],"total":2})";
    QTest::newRow("the first record, the figures after it")
        << two << QString::fromUtf8(R"({"data":[{"id":1,"customer":{"full_name":"Əli Həsənov"}}],"total":2})");
    QTest::newRow("figures before the list")
        << QByteArray(R"({"total":2,"data":[{"id":1},{"id":2}],"page":1})")
        << QStringLiteral(R"({"data":[{"id":1}],"total":2,"page":1})");
    QTest::newRow("an empty list") << QByteArray(R"({"data":[]})") << QStringLiteral(R"({"data":[]})");
    // Without a list under `data` the answer comes back whole, for the page
    // to say what is wrong with it.
    QTest::newRow("data no list") << QByteArray(R"({"data":{"id":1},"total":1})")
                                  << QStringLiteral(R"({"data":{"id":1},"total":1})");
    QTest::newRow("no data") << QByteArray(R"({"message":"x"})") << QStringLiteral(R"({"message":"x"})");
    QTest::newRow("a bare list") << QByteArray(R"([{"id":1}])") << QStringLiteral(R"([{"id":1}])");
    QTest::newRow("empty answer") << QByteArray() << QStringLiteral("null");
}

void ListLoadTest::keptPartOfALongList()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, kept);
    serve(body);
    const ListLoad::RecordKeeper first = [](const json::value &record, std::size_t index) -> std::optional<json::value> {
        if (index == 0)
            return record;
        return std::nullopt;
    };
    const json::value answer = await(ListLoad::keepRecords(QStringLiteral("/things"), first));
    QCOMPARE(Json::write(answer), kept);
    // What is kept is a copy in memory of its own, readable once the
    // record it was read from is gone.
    QVERIFY(answer.storage().get() == json::storage_ptr().get());
    if (const json::value *data = Json::get(answer, "data"); data && data->is_array())
        for (const json::value &r : data->get_array())
            QVERIFY(r.storage().get() == json::storage_ptr().get());
}

void ListLoadTest::keptPartThroughTheCache()
{
    // A long answer, read off the interface thread record by record: every
    // record is offered once, in order, with its position.
    const QByteArray large = manyRecords(5000);
    QVERIFY(large.size() > ListLoad::inlineLimit);
    serve(large);
    const ListLoad::RecordKeeper everyThousandth
        = [](const json::value &record, std::size_t index) -> std::optional<json::value> {
        if (index % 1000 == 0)
            return json::object {{"at", index}, {"record", record}};
        return std::nullopt;
    };
    const json::value answer = await(ListLoad::keepRecords(QStringLiteral("/things"), everyThousandth));
    const json::array &kept = Json::get(answer, "data")->get_array();
    const QStringList all = plainRecords(large);
    QCOMPARE(kept.size(), std::size_t(5));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        QCOMPARE(kept[i].at("at").to_number<std::int64_t>(), std::int64_t(i * 1000));
        QCOMPARE(Json::write(kept[i].at("record")), all[qsizetype(i * 1000)]);
    }
    // The whole answer was cached as received, and is read and kept the
    // same way while the server cannot be reached.
    QCOMPARE(cached(), QString::fromUtf8(large));
    fx.server.stop();
    QCOMPARE(Json::write(await(ListLoad::keepRecords(QStringLiteral("/things"), everyThousandth))),
        Json::write(answer));
    QVERIFY(!Offline::online());
    QVERIFY_THROWS_EXCEPTION(
        NetworkError, await(ListLoad::keepRecords(QStringLiteral("/other"), everyThousandth)));

    // A text that is no JSON fails as Api::get fails, and keeps nothing. (The
    // server is back once it answers the sync button's check: reads go to it.)
    fx.server.restart();
    await(Api::sync());
    QVERIFY(Offline::online());
    serve("{\"data\":[{\"id\":1},");
    QVERIFY_THROWS_EXCEPTION(AppError, await(ListLoad::keepRecords(QStringLiteral("/things"), everyThousandth)));
    QCOMPARE(cached(), QString::fromUtf8(large));
}

void ListLoadTest::oneTransferForReadsAskedTogether()
{
    const QByteArray body = manyRecords(50);
    fx.server.reply(QStringLiteral("GET"), listPath, Reply::raw(200, body, "application/json").after(300));
    const ListLoad::RecordKeeper first = [](const json::value &record, std::size_t index) -> std::optional<json::value> {
        if (index == 0)
            return record;
        return std::nullopt;
    };
    const auto transfers = [this] { return fx.server.requests(QStringLiteral("GET"), listPath).size(); };

    // Pages that load together share one transfer, and each reads it whole.
    {
        QCoro::Task<RecordRows> list = ListLoad::load<RecordRows>(QStringLiteral("/things"));
        QCoro::Task<json::value> part = ListLoad::keepRecords(QStringLiteral("/things"), first);
        QCoro::Task<RecordRows> again = ListLoad::load<RecordRows>(QStringLiteral("/things"));
        QCOMPARE(await(std::move(list)).records, plainRecords(body));
        const json::value partRead = await(std::move(part));
        QCOMPARE(Json::get(partRead, "data")->get_array().size(), std::size_t(1));
        QCOMPARE(await(std::move(again)).records, plainRecords(body));
        QCOMPARE(transfers(), 1);
        QCOMPARE(cached(), QString::fromUtf8(body));
    }
    // Once it has arrived, a new read asks the server again.
    QCOMPARE(load().size(), 50);
    QCOMPARE(transfers(), 2);

    // A read asked for after a change was sent never takes the answer of one
    // that was on its way before it; nor does a read for another branch.
    fx.server.reply(QStringLiteral("POST"), QStringLiteral("/api/v1/payments"), 200, json::object {});
    {
        QCoro::Task<RecordRows> before = ListLoad::load<RecordRows>(QStringLiteral("/things"));
        await(Api::post(QStringLiteral("/payments"), json::object {{"amount", 10}}));
        QCoro::Task<RecordRows> after = ListLoad::load<RecordRows>(QStringLiteral("/things"));
        Session::setBranchId(7);
        QCoro::Task<RecordRows> elsewhere = ListLoad::load<RecordRows>(QStringLiteral("/things"));
        QCOMPARE(await(std::move(before)).records.size(), 50);
        QCOMPARE(await(std::move(after)).records.size(), 50);
        QCOMPARE(await(std::move(elsewhere)).records.size(), 50);
        QCOMPARE(transfers(), 5);
        Session::setBranchId(std::nullopt);
    }

    // A refusal answers every read that shares its transfer.
    fx.server.reply(QStringLiteral("GET"), listPath,
        Reply::json(503, json::object {{"message", "Server məşğuldur"}}).after(100));
    {
        QCoro::Task<RecordRows> one = ListLoad::load<RecordRows>(QStringLiteral("/things"));
        QCoro::Task<json::value> two = ListLoad::keepRecords(QStringLiteral("/things"), first);
        for (const auto &read : {std::function<void()>([&] { await(std::move(one)); }),
                 std::function<void()>([&] { await(std::move(two)); })}) {
            try {
                read();
                QFAIL("the refusal was not thrown");
            } catch (const ApiError &e) {
                QCOMPARE(e.message(), QStringLiteral("Server məşğuldur"));
                QCOMPARE(e.status(), 503);
            }
        }
        QCOMPARE(transfers(), 6);
    }
}

void ListLoadTest::whatIsNotCached()
{
    const QByteArray good = R"({"data":[{"name":"kept"}]})";
    serve(good);
    load();

    // Text that is not JSON fails with the parser's message and leaves the
    // cache as it was; so does an error status.
    serve("{\"data\":[oops");
    QVERIFY_THROWS_EXCEPTION(AppError, load());
    QCOMPARE(cached(), QString::fromUtf8(good));
    fx.server.reply(QStringLiteral("GET"), listPath, 500, Json::parse(R"({"message":"Daxili xəta"})"));
    try {
        load();
        QFAIL("the load should fail");
    } catch (const ApiError &e) {
        QCOMPARE(e.message(), QStringLiteral("Daxili xəta"));
    }
    QCOMPARE(cached(), QString::fromUtf8(good));

    // JSON whose records cannot be shown is an answer of the server: it is
    // cached, and the load fails with the rows' message.
    const QByteArray unreadable = R"({"data":[{"bad":1}]})";
    serve(unreadable);
    try {
        load();
        QFAIL("the load should fail");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("bad record"));
    }
    QCOMPARE(cached(), QString::fromUtf8(unreadable));

    // An empty answer gives no rows and caches "null", which offline counts
    // as nothing cached: the request's own failure.
    fx.server.reply(QStringLiteral("GET"), listPath, Reply::empty(204));
    QCOMPARE(load(), QStringList());
    QCOMPARE(cached(), QStringLiteral("null"));
    fx.server.stop();
    QVERIFY_THROWS_EXCEPTION(NetworkError, load());

    // A cached text that is not JSON counts as nothing cached, too.
    await(Db::cacheResponse(QStringLiteral("/things"), QStringLiteral("{broken")));
    QVERIFY_THROWS_EXCEPTION(NetworkError, load());
}

void ListLoadTest::otherCharsetsAreConverted()
{
    const QByteArray latin1 = "{\"data\":[{\"name\":\"\xe7\xf6\"}]}";
    serve(latin1, "application/json; charset=iso-8859-1");
    QCOMPARE(load(), QStringList {QStringLiteral(R"({"name":"çö"})")});
    QCOMPARE(cached(), QString::fromLatin1(latin1)); // stored as UTF-8 text
    // Without a charset, a type other than JSON is read as Latin-1, as the
    // request layer reads it.
    serve(latin1, "text/plain");
    QCOMPARE(load(), QStringList {QStringLiteral(R"({"name":"çö"})")});
    // A UTF-8 byte order mark goes the request layer's way as well.
    const QByteArray marked = "\xef\xbb\xbf{\"data\":[{\"name\":\"a\"}]}";
    serve(marked);
    const auto plain = [&]() -> QStringList {
        try {
            return plainRecords(marked);
        } catch (const AppError &e) {
            return {e.message()};
        }
    };
    const auto loaded = [&]() -> QStringList {
        try {
            return load();
        } catch (const AppError &e) {
            return {e.message()};
        }
    };
    QCOMPARE(loaded(), plain());
}

VARNEL_TEST_MAIN(ListLoadTest)
void ListLoadTest::wideChangeFreesTheViewBeforeInserting()
{
    NumberRows rows(600);
    QStringList events;
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex &, int first, int last) {
        events << QStringLiteral("removed %1-%2").arg(first).arg(last);
    });
    connect(&rows, &ListRows::allRowsRemoved, this,
        [&] { events << QStringLiteral("all removed, %1 left").arg(rows.rowCount()); });
    connect(&rows, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
        events << QStringLiteral("inserted %1-%2").arg(first).arg(last);
    });

    QList<int> everyThird;
    for (int i = 0; i < 600; i += 3)
        everyThird << i;
    rows.show(everyThird); // 200 runs: a wide change
    QCOMPARE(events, (QStringList {"removed 0-599", "all removed, 0 left", "inserted 0-199"}));
    QCOMPARE(rows.data(rows.index(1), Qt::DisplayRole).toInt(), 3);

    events.clear();
    rows.show({}); // nothing comes after: nothing to prepare for
    QCOMPARE(events, (QStringList {"removed 0-199"}));
    events.clear();
    rows.show({0, 1, 2}); // one run comes
    QCOMPARE(events, (QStringList {"inserted 0-2"}));
}

#include "tst_list_load.moc"
