#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <QCoro/QCoroTask>

// Which of the five search services of the global search are switched on,
// per computer: switches of the preference store (a SwitchSet, like the
// module switches). Only static members.
class SearchPrefs
{
public:
    struct Service
    {
        QString key;
        QString label;
    };
    // The services in their fixed order: name, fin, phone, number, act.
    static const QList<Service> &services();

    // The switches, key to on/off, in their order: made on first use with
    // every service on, in the table's order. A key set that is not there yet
    // is added at the end.
    using Entries = QList<QPair<QString, bool>>;
    static const Entries &enabled();
    static bool isEnabled(const QString &key);
    static void setEnabled(const QString &key, bool on);

    // Reads each switch from the preference store ("search_" and the key); a
    // switch never stored (or stored as anything but a boolean) is on.
    static QCoro::Task<> load();
    // Stores each entry of enabled(), in its order, one write after another;
    // fails (AppError) when the store cannot be written.
    static QCoro::Task<> save();

    // "Ad Soyad / Telefon nömrəsi ilə axtar": the labels of the services on,
    // in the table's order; "Axtarış servisləri söndürülüb (Tənzimləmələr)"
    // when none is.
    static QString hintText();
    // "name,phone": the keys on, in the order of enabled(); empty when none is.
    static QString fieldsParam();

    // Back to the state of a fresh process (every switch on, nothing loaded).
    static void resetForTesting();
};
