// Which keys of a record name a secret: the one rule of the cache's sealing,
// the queue's protection, what is kept of a change made offline or refused,
// and the audit log's masking.
#include <QtTest>

#include "secret_keys.h"
#include "test_env.h"

// Runs each key of the table through both forms of isSecret, then as a key of a small JSON text
// through holdsSecret and the quick look at raw text. Two more tests cover nesting and removal by
// without, and when the quick look answers yes.
class SecretKeysTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keys_data();
    void keys();
    void valuesAtAnyDepth();
    void quickLookMissesNoSecretKey_data();
    void quickLookMissesNoSecretKey();
};

void SecretKeysTest::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("secret");
    QTest::newRow("password") << "password" << true;
    QTest::newRow("current_password") << "current_password" << true;
    QTest::newRow("manager_password") << "manager_password" << true;
    QTest::newRow("a word inside") << "callmebot_apikey_1" << true;
    QTest::newRow("token inside") << "telegram_token" << true;
    QTest::newRow("any case") << "Api_TOKEN" << true;
    QTest::newRow("secret") << "client_secret" << true;
    // U+017F folds to a plain s when case is ignored by Unicode rules, so lower-casing ASCII alone
    // would let this key through.
    QTest::newRow("long s") << QStringLiteral("\u017Fecret") << true;
    // U+212A folds to k in the same way.
    QTest::newRow("Kelvin sign") << QStringLiteral("to\u212Aen") << true;
    QTest::newRow("no word") << "note" << false;
    QTest::newRow("passport") << "passport" << false;
    // The letters must stand together: the underscore breaks the word in two.
    QTest::newRow("split word") << "pass_word" << false;
    QTest::newRow("part of a word") << "tok" << false;
    QTest::newRow("Azerbaijani word") << QStringLiteral("şifrə") << false;
    QTest::newRow("empty") << "" << false;
}

void SecretKeysTest::keys()
{
    QFETCH(QString, key);
    QFETCH(bool, secret);
    // Kept in a variable because the string_view below only points into it.
    const QByteArray utf8 = key.toUtf8();
    QCOMPARE(SecretKeys::isSecret(key), secret);
    QCOMPARE(SecretKeys::isSecret(std::string_view(utf8.constData(), size_t(utf8.size()))), secret);
    // A text that holds it as a key is looked at, whatever else it holds.
    const QByteArray text = "{\"name\":\"Aysel\",\"" + utf8 + "\":\"x\"}";
    QCOMPARE(SecretKeys::holdsSecret(Json::parse(text)), secret);
    // Checked one way only: the quick look must not miss a secret key, but it may say yes where
    // there is none.
    if (secret)
        QVERIFY(SecretKeys::textMayHoldSecret(std::string_view(text.constData(), size_t(text.size()))));
}

void SecretKeysTest::valuesAtAnyDepth()
{
    // One secret key sits in a nested object, the other in an object within a list. Both go, while
    // their neighbours, the bare 2 and the order stay.
    const json::value v = Json::parse(R"({"name":"A","profile":{"current_password":"x","list":)"
                                      R"([{"api_token":"t","n":1},2]},"note":"password"})");
    QVERIFY(SecretKeys::holdsSecret(v));
    // A value that holds a word is no key: it stays.
    QCOMPARE(Json::write(SecretKeys::without(v)),
        QStringLiteral(R"({"name":"A","profile":{"list":[{"n":1},2]},"note":"password"})"));
    QVERIFY(!SecretKeys::holdsSecret(Json::parse(R"({"note":"password","list":[{"n":"token"}]})")));
    QVERIFY(!SecretKeys::holdsSecret(Json::parse(R"(["password"])")));
}

void SecretKeysTest::quickLookMissesNoSecretKey_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("may");
    QTest::newRow("plain answer") << QByteArray(R"({"data":[{"id":1,"full_name":"Əliyev Şəhla","amount":12.5}]})")
                                  << false;
    // Yes although the key is note: the quick look does not tell keys from values, so only its no
    // is final.
    QTest::newRow("word in a value") << QByteArray(R"({"note":"Password"})") << true;
    QTest::newRow("nested key") << QByteArray(R"({"data":{"settings":{"SMTP_SECRET":"x"}}})") << true;
    // In UTF-8 this letter takes two bytes, so a plain byte search for the word finds nothing
    // here.
    QTest::newRow("long s") << QStringLiteral(R"({"ſecret":1})").toUtf8() << true;
}

void SecretKeysTest::quickLookMissesNoSecretKey()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, may);
    QCOMPARE(SecretKeys::textMayHoldSecret(std::string_view(text.constData(), size_t(text.size()))), may);
}

VARNEL_TEST_MAIN(SecretKeysTest)
#include "tst_secret_keys.moc"
