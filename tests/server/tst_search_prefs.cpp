// The search switches: the hint, the request parameter, the store.
#include <QSettings>
#include <QtTest>

#include "search_prefs.h"
#include "test_env.h"

// Checks the search switches in memory, in QSettings and in the two texts made from them: the
// field's hint and the comma-joined request parameter. Changes made with setEnabled stay in memory
// until save() writes them, and stored values count only once load() has read them. Both calls are
// awaited, so their effect is complete before the next check. Because the memory and the store
// outlive a single test, init() clears both, after which all switches are on.
class SearchPrefsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void theTable();
    void switches_data();
    void switches();
    void storedSwitchCountsOnlyAfterLoad();
    void saveWritesEveryEntry();
    void neverStoredOrNotBooleanIsOn();
    void fieldsFollowTheOrderOfTheMap();
};

void SearchPrefsTest::init()
{
    QSettings().clear();
    QSettings().sync();
    SearchPrefs::resetForTesting();
}

void SearchPrefsTest::theTable()
{
    const auto &s = SearchPrefs::services();
    QCOMPARE(s.size(), 5);
    const QStringList keys {"name", "fin", "phone", "number", "act"};
    const QStringList labels {"Ad Soyad", "FİN", "Telefon nömrəsi", "Müqavilə nömrəsi", "Akt nömrəsi"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(s[i].key, keys[i]);
        QCOMPARE(s[i].label, labels[i]);
        // enabled() must list its pairs in the table's order, as the fields parameter is built in
        // that order.
        QCOMPARE(SearchPrefs::enabled()[i].first, keys[i]);
        QVERIFY(SearchPrefs::enabled()[i].second);
    }
}

void SearchPrefsTest::switches_data()
{
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("fields");
    QTest::newRow("nothing stored: all on")
        << QStringList {"name", "fin", "phone", "number", "act"}
        << "Ad Soyad / FİN / Telefon nömrəsi / Müqavilə nömrəsi / Akt nömrəsi ilə axtar"
        << "name,fin,phone,number,act";
    QTest::newRow("name and phone") << QStringList {"name", "phone"} << "Ad Soyad / Telefon nömrəsi ilə axtar"
                                    << "name,phone";
    QTest::newRow("one") << QStringList {"act"} << "Akt nömrəsi ilə axtar"
                         << "act";
    QTest::newRow("all off") << QStringList {} << "Axtarış servisləri söndürülüb (Tənzimləmələr)"
                             << "";
}

void SearchPrefsTest::switches()
{
    QFETCH(QStringList, on);
    QFETCH(QString, hint);
    QFETCH(QString, fields);
    for (const auto &s : SearchPrefs::services())
        SearchPrefs::setEnabled(s.key, on.contains(s.key));
    QCOMPARE(SearchPrefs::hintText(), hint);
    QCOMPARE(SearchPrefs::fieldsParam(), fields);
    // Through the store and back.
    await(SearchPrefs::save());
    // Puts all switches back on in memory. Without this the checks after load() would pass on the
    // values set above, even if nothing had been stored.
    SearchPrefs::resetForTesting();
    await(SearchPrefs::load());
    QCOMPARE(SearchPrefs::hintText(), hint);
    QCOMPARE(SearchPrefs::fieldsParam(), fields);
}

void SearchPrefsTest::storedSwitchCountsOnlyAfterLoad()
{
    {
        // The inner block ends this QSettings object before the preferences read the store.
        QSettings s;
        s.setValue(QStringLiteral("search_fin"), false);
        s.sync();
    }
    QVERIFY(SearchPrefs::isEnabled(QStringLiteral("fin")));
    QCOMPARE(SearchPrefs::fieldsParam(), QStringLiteral("name,fin,phone,number,act"));
    await(SearchPrefs::load());
    QVERIFY(!SearchPrefs::isEnabled(QStringLiteral("fin")));
    QCOMPARE(SearchPrefs::fieldsParam(), QStringLiteral("name,phone,number,act"));
    QCOMPARE(SearchPrefs::hintText(),
        QStringLiteral("Ad Soyad / Telefon nömrəsi / Müqavilə nömrəsi / Akt nömrəsi ilə axtar"));
}

void SearchPrefsTest::saveWritesEveryEntry()
{
    SearchPrefs::setEnabled(QStringLiteral("number"), false);
    // Not stored before save.
    QVERIFY(!QSettings().contains(QStringLiteral("search_number")));
    await(SearchPrefs::save());
    QSettings s;
    // Only "number" was changed, but save() writes the switches left on as well, so all five keys
    // must exist.
    for (const auto &svc : SearchPrefs::services()) {
        QVERIFY(s.contains(QStringLiteral("search_") + svc.key));
        QCOMPARE(s.value(QStringLiteral("search_") + svc.key).toBool(), svc.key != QLatin1String("number"));
    }
}

void SearchPrefsTest::neverStoredOrNotBooleanIsOn()
{
    {
        QSettings s;
        s.setValue(QStringLiteral("search_name"), QStringLiteral("nope"));
        s.setValue(QStringLiteral("search_phone"), true);
        s.sync();
    }
    // Off in memory but never stored. load() must replace the memory and not merge into it, so the
    // missing key turns the switch on again.
    SearchPrefs::setEnabled(QStringLiteral("act"), false);
    await(SearchPrefs::load());
    // The stored "nope" is no boolean, and such a value counts as on.
    QVERIFY(SearchPrefs::isEnabled(QStringLiteral("name")));
    QVERIFY(SearchPrefs::isEnabled(QStringLiteral("phone")));
    QVERIFY(SearchPrefs::isEnabled(QStringLiteral("act"))); // never stored: on
}

void SearchPrefsTest::fieldsFollowTheOrderOfTheMap()
{
    // A key outside the table is accepted and goes to the end of the map, so there are six entries
    // and "extra" comes last in the parameter.
    SearchPrefs::setEnabled(QStringLiteral("extra"), true);
    QCOMPARE(SearchPrefs::enabled().size(), 6);
    QCOMPARE(SearchPrefs::fieldsParam(), QStringLiteral("name,fin,phone,number,act,extra"));
    // The hint names the table's services only.
    QVERIFY(!SearchPrefs::hintText().contains(QLatin1String("extra")));
}

VARNEL_TEST_MAIN(SearchPrefsTest)
#include "tst_search_prefs.moc"
