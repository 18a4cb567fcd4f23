/*
 * Keeps which search fields are switched on, in one list shared by the whole process. It starts
 * with every service on; load() overwrites it from the preference store, setEnabled() changes it
 * in memory only, and save() writes it back. hintText() and fieldsParam() read the list as it is
 * at the call, so a change counts at once, before any save.
 */
#include "search_prefs.h"
#include "preference_store.h"

#include <QStringList>

namespace {
QString prefKey(const QString &key) { return QStringLiteral("search_") + key; }

SearchPrefs::Entries allOn()
{
    SearchPrefs::Entries e;
    for (const auto &s : SearchPrefs::services())
        e.append({s.key, true});
    return e;
}
} // namespace

const QList<SearchPrefs::Service> &SearchPrefs::services()
{
    static const QList<Service> table {
        {QStringLiteral("name"), QStringLiteral("Ad Soyad")},
        {QStringLiteral("fin"), QStringLiteral("FİN")},
        {QStringLiteral("phone"), QStringLiteral("Telefon nömrəsi")},
        {QStringLiteral("number"), QStringLiteral("Müqavilə nömrəsi")},
        {QStringLiteral("act"), QStringLiteral("Akt nömrəsi")},
    };
    return table;
}

SearchPrefs::Entries &SearchPrefs::entries()
{
    static Entries e = allOn();
    return e;
}

const SearchPrefs::Entries &SearchPrefs::enabled() { return entries(); }

bool SearchPrefs::isEnabled(const QString &key)
{
    for (const auto &e : entries())
        if (e.first == key)
            return e.second;
    return false;
}

// A key not in the list is appended, not refused. It then takes part in fieldsParam() and save(),
// while load() and hintText() go by services() and pass over it.
void SearchPrefs::setEnabled(const QString &key, bool on)
{
    for (auto &e : entries()) {
        if (e.first == key) {
            e.second = on;
            return;
        }
    }
    entries().append({key, on});
}

QCoro::Task<> SearchPrefs::load()
{
    // A preference with no stored value counts as on, so a service added to the table starts
    // switched on.
    for (const auto &s : services())
        setEnabled(s.key, PreferenceStore::boolean(prefKey(s.key)).value_or(true));
    co_return;
}

QCoro::Task<> SearchPrefs::save()
{
    // The loop runs over a copy, so a change to the shared list meanwhile cannot disturb it.
    const Entries snapshot = entries();
    for (const auto &e : snapshot)
        PreferenceStore::setBoolean(prefKey(e.first), e.second);
    co_return;
}

QString SearchPrefs::hintText()
{
    QStringList labels;
    for (const auto &s : services())
        if (isEnabled(s.key))
            labels << s.label;
    if (labels.isEmpty())
        return QStringLiteral("Axtarış servisləri söndürülüb (Tənzimləmələr)");
    return labels.join(QStringLiteral(" / ")) + QStringLiteral(" ilə axtar");
}

// With "fin" and "act" off this gives "name,phone,number"; with everything off, an empty text.
QString SearchPrefs::fieldsParam()
{
    QStringList keys;
    for (const auto &e : entries())
        if (e.second)
            keys << e.first;
    return keys.join(QLatin1Char(','));
}

void SearchPrefs::resetForTesting() { entries() = allOn(); }
