// Keys looked up in a record answer a pointer into the record itself, which
// the record must outlive: a lookup in a temporary does not compile.
#include <QtTest>

#include "json_util.h"
#include "test_env.h"

namespace {

template<typename T>
concept LooksUp = requires(T &&v)
{
    Json::get(std::forward<T>(v), "k");
};

static_assert(LooksUp<const json::value &>);
static_assert(LooksUp<json::object &>);
static_assert(LooksUp<const json::object &>);
// Temporaries, and what would be copied into one.
static_assert(!LooksUp<json::value>);
static_assert(!LooksUp<const json::value>);
static_assert(!LooksUp<json::object>);
static_assert(!LooksUp<const json::object>);
static_assert(!LooksUp<const json::array &>);

} // namespace

class JsonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookupPointsIntoTheRecord();
};

void JsonTest::lookupPointsIntoTheRecord()
{
    const json::object record {{"is_active", false}, {"name", "Mərkəz"}};
    const json::value wrapped = record;
    QCOMPARE(Json::get(record, "is_active"), &record.at("is_active"));
    QCOMPARE(Json::get(wrapped, "name"), &wrapped.at("name"));
    QCOMPARE(Json::get(record, "missing"), nullptr);
}

VARNEL_TEST_MAIN(JsonTest)
#include "tst_json.moc"
