#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"

// The customers a form's customer search offers for the typed text (the
// new-contract form, the account receipt forms): every listed customer while
// nothing is typed, otherwise those whose name or FİN contains it, ignoring
// letter case, in the server's order. CustomerOptionsPopup.qml lists them.
class CustomerOptions : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        CustomerIdRole = Qt::UserRole + 1,
        NameRole,
        FinRole, // empty when absent
        HasFinRole,
        DisplayRole, // name, then " — " and the FİN when there is one
    };

    struct Customer
    {
        qint64 id = 0;
        // A customer made offline: the temporary id of his record (id is 0),
        // which the replay replaces by the server's in every change that
        // names him once he is sent.
        QString tmpId;
        QString name, fin;
        bool hasFin = false;
        QString nameKey, finKey;
        QString display() const;
        bool madeOffline() const { return !tmpId.isEmpty(); }
        // The id as a form sends it (customer_id) and as QML holds it.
        json::value sentId() const;
        QVariant idValue() const;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_shown.size()); }

    // The `data` list of /customers, and the customers made offline that
    // wait to be sent (Offline::madeOffline), first unless the list holds
    // them already (its cached copy does). A record is offered with an
    // integer id, or with the temporary id of one made offline; others
    // cannot be chosen and are left out.
    void setCustomers(const json::array &records, const json::array &madeOffline = {});
    void setQuery(const QString &typed);
    QString query() const { return m_query; }
    // The shown customer at this row, or null.
    const Customer *at(int row) const;
    // Every listed customer, whatever the query.
    const QList<Customer> &all() const { return m_all; }

    // The search form of a text: the shared searchFold().
    static QString key(const QString &text);

Q_SIGNALS:
    void countChanged();

private:
    QList<Customer> m_all;
    QList<int> m_shown;
    QString m_query;
};
