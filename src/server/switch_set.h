#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Named on/off switches of this computer, each with its default, kept in the
// preference store under a prefix ("mod_kassa", "search_fin"): the module
// switches and the search services' switches. A switch is read with load(),
// set in memory with set() and written with store() or storeAll(), whose
// failure to write throws.
class SwitchSet
{
public:
    using Entries = QList<QPair<QString, bool>>;

    // `defaults`: the switches in their order, each with its default;
    // `unknown`: what a key that is none of them answers until it is set.
    SwitchSet(QString prefix, Entries defaults, bool unknown);

    // The switches in their order: the defaults', then the keys set that
    // were none of them, in the order set.
    const Entries &entries() const { return m_entries; }
    bool isOn(const QString &key) const;
    void set(const QString &key, bool on);
    // Each default's switch as the store has it: one never stored, or stored
    // as anything but a boolean, is its default. The others stay as they are.
    void load();
    // Writes one switch (its value as isOn() answers) or every entry, in
    // order; throws AppError when the store cannot be written.
    void store(const QString &key) const;
    void storeAll() const;
    // Back to the defaults, as in a fresh process.
    void reset();

private:
    QString m_prefix;
    Entries m_defaults;
    bool m_unknown;
    Entries m_entries;
};
