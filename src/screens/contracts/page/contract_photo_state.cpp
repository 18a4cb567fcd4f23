/*
 * Loads the url of a contract's first attachment. A new id empties the old url at once; a numeric
 * one starts load(), whose ticket lets a later id overtake it, while other ids only supersede the
 * running load.
 */
#include "contract_photo_state.h"
#include "api.h"
#include "async.h"
#include "json_util.h"
#include "load_state.h"

void ContractPhotoState::setContractId(const QVariant &id)
{
    if (id == m_contractId)
        return;
    m_contractId = id;
    Q_EMIT contractIdChanged();
    m_url.clear();
    m_loading = true;
    Q_EMIT changed();
    const int t = id.typeId();
    if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double)
        fireAndForget(load(id.toLongLong()));
    else
        m_loads.supersede();
}

QCoro::Task<> ContractPhotoState::load(qint64 id)
{
    LoadTicket ticket = m_loads.start(this);
    QString url;
    try {
        const json::array list = co_await ticket(Api::listAttachments(QStringLiteral("contract"), id));
        if (!list.empty())
            url = Json::text(list.front(), "url");
    } catch (const Superseded &) {
        // A newer id has taken over url and loading, so this load must not touch them.
        co_return;
    } catch (...) {
        url.clear();
    }
    m_url = url;
    m_loading = false;
    Q_EMIT changed();
}
