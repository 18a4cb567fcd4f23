#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "load_state.h"

// The customer photo of a contract page: the first attachment of kind
// "contract". Listing failures are silent: the photo is then just absent.
class ContractPhotoState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant contractId READ contractId WRITE setContractId NOTIFY contractIdChanged)
    Q_PROPERTY(QString url READ url NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    using QObject::QObject;

    QVariant contractId() const { return m_contractId; }
    // An integer id lists the contract's attachments; anything else shows nothing.
    void setContractId(const QVariant &id);
    QString url() const { return m_url; }
    bool loading() const { return m_loading; }

    QCoro::Task<> load(qint64 id);

Q_SIGNALS:
    void contractIdChanged();
    void changed();

private:
    QVariant m_contractId;
    QString m_url;
    bool m_loading = true;
    LoadSeries m_loads;
};
