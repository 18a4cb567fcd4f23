/*
 * Keeps the switches as an ordered list searched by key. Memory and the preference store meet only
 * in load(), store() and storeAll(); set() and reset() touch memory alone.
 */
#include "switch_set.h"
#include "preference_store.h"

// m_entries copies m_defaults, so m_defaults must stay declared before it: members are initialised
// in the order of the class.
SwitchSet::SwitchSet(QString prefix, Entries defaults, bool unknown)
    : m_prefix(std::move(prefix)), m_defaults(std::move(defaults)), m_unknown(unknown), m_entries(m_defaults)
{ }

bool SwitchSet::isOn(const QString &key) const
{
    for (const auto &e : m_entries)
        if (e.first == key)
            return e.second;
    return m_unknown;
}

void SwitchSet::set(const QString &key, bool on)
{
    for (auto &e : m_entries) {
        if (e.first == key) {
            e.second = on;
            return;
        }
    }
    m_entries.append({key, on});
}

void SwitchSet::load()
{
    // A stored false wins over a default of true, as value_or() falls back only when nothing was
    // read.
    for (const auto &d : m_defaults)
        set(d.first, PreferenceStore::boolean(m_prefix + d.first).value_or(d.second));
}

void SwitchSet::store(const QString &key) const { PreferenceStore::setBoolean(m_prefix + key, isOn(key)); }

void SwitchSet::storeAll() const
{
    const Entries snapshot = m_entries;
    for (const auto &e : snapshot)
        PreferenceStore::setBoolean(m_prefix + e.first, e.second);
}

void SwitchSet::reset() { m_entries = m_defaults; }
