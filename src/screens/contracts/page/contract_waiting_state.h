#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"

// What waits in the offline queue for the contract of a page: each change in
// words with its amount and when it was made ("Gözləyir: Aylıq ödəniş
// 204,77 ₼ · 17.12 18:49"), read again whenever the queue changes (a change
// kept, sent or refused) or the session does. A payment, a full close, an
// extension or an auction started while one of those waits asks first.
class ContractWaitingState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant contractId READ contractId WRITE setContractId NOTIFY contractIdChanged)
    // One line per waiting change, oldest first.
    Q_PROPERTY(QStringList lines READ lines NOTIFY linesChanged)

public:
    explicit ContractWaitingState(QObject *parent = nullptr);

    QVariant contractId() const { return m_contractId; }
    // An integer id reads the queue; a text id (a contract made offline) has
    // nothing of its own there.
    void setContractId(const QVariant &id);
    QStringList lines() const { return m_lines; }

    // The line of one queued change (id, method, path, body, queued_at).
    static QString lineOf(const json::value &change);
    // A payment of any kind, an extension or an auction: money a second one
    // would take again.
    static bool movesMoney(const json::value &change);

    // The question before an action of the page ("pay", the pay button; or
    // a key of the action card): for a payment, a full close, an extension
    // or an auction while one of those waits, naming each that waits; empty
    // when nothing is to be asked.
    Q_INVOKABLE QString question(const QString &action) const;
    Q_INVOKABLE QString questionTitle() const;
    // The actions that take money: "pay", "quickPay", "fullClose", "extend", "auction".
    static bool takesMoney(const QString &action);

    // Reads the queue again (tests await it).
    QCoro::Task<> read();

Q_SIGNALS:
    void contractIdChanged();
    void linesChanged();

private:
    void reload();

    QVariant m_contractId;
    std::optional<qint64> m_id;
    json::array m_changes;
    QStringList m_lines;
    quint64 m_generation = 0;
};
