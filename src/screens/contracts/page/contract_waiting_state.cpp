/*
 * Keeps the changes of one contract that still wait in the offline queue, and words the question
 * asked before a second money action. A new contract id, the queue's signals and a session change
 * all lead to reload(), which starts read() without waiting for it. read() fetches the changes,
 * keeps them in m_changes and words them into m_lines. question() answers at once from m_changes,
 * so it knows the queue as the last finished read left it.
 */
#include "contract_waiting_state.h"

#include "async.h"
#include "change_about.h"
#include "offline.h"
#include "offline_log.h"
#include "refused_changes.h"
#include "session.h"

#include <QDateTime>
#include <cmath>

namespace {

std::optional<qint64> integerId(const QVariant &v)
{
    if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Only whole numbers pass: 12.0 gives 12, 12.5 gives nothing. The bound lies just under 2^53,
    // up to which a double holds each integer exactly, so the cast cannot change the id.
    if (!ok || !std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

// What the change is, its amount and when it was made, without the prefix.
QString described(const json::value &change)
{
    const ChangeAbout about = ChangeAbout::of(change);
    QString text = about.title;
    if (const QString amount = RefusedChangesState::amountText(about); !amount.isEmpty())
        text += QLatin1Char(' ') + amount;
    const QDateTime made = QDateTime::fromString(Json::text(change, "queued_at"), Qt::ISODateWithMs);
    if (made.isValid())
        text += QStringLiteral(" · ") + made.toString(QStringLiteral("dd.MM HH:mm"));
    return text;
}

} // namespace

ContractWaitingState::ContractWaitingState(QObject *parent) : QObject(parent)
{
    // The queue's count moves with every change kept, sent or refused.
    connect(Offline::instance(), &Offline::pendingChanged, this, &ContractWaitingState::reload);
    connect(Offline::instance(), &Offline::changesSent, this, &ContractWaitingState::reload);
    connect(Offline::instance(), &Offline::changeSetAside, this, &ContractWaitingState::reload);
    connect(Session::notifier(), &SessionSignals::sessionChanged, this, &ContractWaitingState::reload);
}

void ContractWaitingState::setContractId(const QVariant &id)
{
    if (id == m_contractId)
        return;
    m_contractId = id;
    m_id = integerId(id);
    Q_EMIT contractIdChanged();
    reload();
}

QString ContractWaitingState::lineOf(const json::value &change)
{
    return QStringLiteral("Gözləyir: ") + described(change);
}

bool ContractWaitingState::movesMoney(const json::value &change)
{
    return ChangeAbout::of(change).kind == ChangeAbout::Kind::TakesMoney;
}

QString ContractWaitingState::questionTitle() const { return QStringLiteral("Gözləyən əməliyyat var"); }

bool ContractWaitingState::takesMoney(const QString &action)
{
    static const QStringList keys {QStringLiteral("pay"), QStringLiteral("quickPay"), QStringLiteral("fullClose"),
        QStringLiteral("extend"), QStringLiteral("auction")};
    return keys.contains(action);
}

QString ContractWaitingState::question(const QString &action) const
{
    if (!takesMoney(action))
        return {};
    QStringList waiting;
    for (const json::value &c : m_changes)
        if (movesMoney(c))
            waiting << described(c);
    // Waiting changes that move no money do not hold up a payment.
    if (waiting.isEmpty())
        return {};
    const QString intro = waiting.size() == 1
        ? QStringLiteral("Bu müqavilə üzrə bir əməliyyat hələ serverə göndərilməyib və növbədə gözləyir:")
        : QStringLiteral("Bu müqavilə üzrə bu əməliyyatlar hələ serverə göndərilməyib və növbədə gözləyir:");
    return intro + QStringLiteral("\n• ") + waiting.join(QStringLiteral("\n• "))
        + QStringLiteral("\nEyni ödənişi ikinci dəfə almamaq üçün yoxlayın. Yenə də davam edilsin?");
}

void ContractWaitingState::reload() { fireAndForget(read(), lcOffline()); }

QCoro::Task<> ContractWaitingState::read()
{
    Alive alive(this);
    // Counted up even without an id, so clearing the contract also outdates a running read. If a
    // read numbered 1 resumes after number 2 has started, it drops its result.
    const quint64 generation = ++m_generation;
    json::array changes;
    if (m_id)
        changes = co_await Offline::waitingForContract(*m_id);
    // A later read started meanwhile has the newer queue.
    if (!alive || generation != m_generation)
        co_return;
    QStringList lines;
    for (const json::value &c : changes)
        lines << lineOf(c);
    // Stored before the comparison: two different changes can read the same as text, and
    // question() needs the current ones even when linesChanged() is not due.
    m_changes = std::move(changes);
    if (lines == m_lines)
        co_return;
    m_lines = std::move(lines);
    Q_EMIT linesChanged();
}
