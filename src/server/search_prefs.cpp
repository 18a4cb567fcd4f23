/*
 * Keeps the search switches in one process-wide SwitchSet and turns them into a hint for the user
 * and a comma-separated list of keys. Labels come from the table and the on/off state from the
 * set, matched by key. setEnabled() changes memory alone, so save() must follow for a change to
 * outlast the run.
 */
#include "search_prefs.h"
#include "switch_set.h"

#include <QStringList>

namespace {

// Every service on, in the table's order; a key of no service is off.
SwitchSet &switches()
{
    // The defaults are built from services(), so a service added to the table gets its switch
    // without a change here.
    static SwitchSet set = [] {
        SearchPrefs::Entries allOn;
        for (const auto &s : SearchPrefs::services())
            allOn.append({s.key, true});
        return SwitchSet(QStringLiteral("search_"), allOn, false);
    }();
    return set;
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

const SearchPrefs::Entries &SearchPrefs::enabled() { return switches().entries(); }

bool SearchPrefs::isEnabled(const QString &key) { return switches().isOn(key); }

void SearchPrefs::setEnabled(const QString &key, bool on) { switches().set(key, on); }

QCoro::Task<> SearchPrefs::load()
{
    switches().load();
    co_return;
}

QCoro::Task<> SearchPrefs::save()
{
    // A failed write reaches whoever awaits the task; the entries before it have already been
    // handed to the store.
    switches().storeAll();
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

QString SearchPrefs::fieldsParam()
{
    QStringList keys;
    // Goes by the switches, not the table, so a key set on that is no service is listed too, after
    // the five.
    for (const auto &e : enabled())
        if (e.second)
            keys << e.first;
    return keys.join(QLatin1Char(','));
}

void SearchPrefs::resetForTesting() { switches().reset(); }
