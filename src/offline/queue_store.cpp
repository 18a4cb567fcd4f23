/*
 * Keeps the queue of changes in the table mutation_queue. Each QueueStore coroutine copies its
 * arguments into a function that post() runs on the database worker, and awaits the result there;
 * without an open database, writes do nothing and reads come back empty. Bodies are sealed on the
 * way in and opened by readBody() on the way out. The counts of waiting changes are remembered
 * between calls, so code that adds rows, gives them an owner or sets them aside has to call
 * forgetCounts(), while removals go through removeOnWorker(), which adjusts them.
 */
#include "queue_store.h"
#include "db_statements.h"
#include "db_worker.h"
#include "offline_log.h"
#include "secret_keys.h"
#include "secret_store.h"

using namespace DbInternal;

namespace DbInternal {

namespace {

// The number of changes waiting per owner (allOwners: of every owner), as far
// as a count found it: kept up by the removals of this connection, forgotten
// by its other changes of the queue and whenever another connection (another
// instance of the program) has committed anything, so that a replay does not
// count the whole queue after each change it sends.
QHash<QString, qint64> knownCounts;
// No version seen yet: the first check finds a difference and starts with no known counts.
qint64 knownDataVersion = -1;

// The total lies in the same hash as the owners' counts, so its key must not equal an owner's;
// hence the control character at its start.
const QString allOwners = QStringLiteral("\x01*");

// The known counts hold only while no other connection has written.
void checkCounts()
{
    qint64 version = -1;
    {
        // SQLite changes this number when another connection commits, not for commits of this one.
        // That is why this connection's own changes have to adjust or forget the counts
        // themselves.
        Stmt s("PRAGMA data_version");
        if (s.step())
            version = s.integer(0);
    }
    if (version != knownDataVersion) {
        knownCounts.clear();
        knownDataVersion = version;
    }
}

// A queued row's body as the replay sends it; nothing when it cannot be read.
std::optional<json::value> readBody(const QString &stored)
{
    // Text that is not protected is parsed as it stands.
    QString text = stored;
    if (SecretStore::isProtected(stored)) {
        const auto plain = SecretStore::unprotect(stored);
        if (!plain)
            return std::nullopt;
        text = QString::fromUtf8(*plain);
    }
    try {
        json::value v = Json::parse(text);
        // Only a map counts as a readable body; a list or a bare value is treated like damaged
        // text.
        if (!v.is_object())
            return std::nullopt;
        return v;
    } catch (...) {
        // A text that fails to parse must not end the reading of the other rows, so the failure
        // becomes an empty result and the caller decides about the row.
        return std::nullopt;
    }
}

} // namespace

void forgetCounts() { knownCounts.clear(); }

// Without an owner the count covers every waiting row, also those whose owner is NULL; such rows
// are in no owner's count, so the owners' counts need not add up to the total. A count not known
// yet is read from the table and remembered.
qint64 countOnWorker(const std::optional<QString> &owner)
{
    checkCounts();
    const QString key = owner ? *owner : allOwners;
    if (const auto known = knownCounts.constFind(key); known != knownCounts.constEnd())
        return *known;
    qint64 n = 0;
    if (!owner) {
        Stmt s("SELECT COUNT(*) AS c FROM mutation_queue WHERE set_aside_at IS NULL");
        n = s.step() ? s.integer(0) : 0;
    } else {
        Stmt s("SELECT COUNT(*) AS c FROM mutation_queue WHERE set_aside_at IS NULL AND owner = ?");
        s.bind(1, *owner);
        n = s.step() ? s.integer(0) : 0;
    }
    knownCounts.insert(key, n);
    return n;
}

// Deletes one queued row; the known counts follow it. (They are checked
// against other connections' writes where they are read, in countOnWorker():
// a count that another connection made stale is forgotten there, whether or
// not this removal was counted into it.)
void removeOnWorker(qint64 id)
{
    bool removed = false;
    bool counted = false;
    std::optional<QString> owner;
    {
        // RETURNING gives the owner and the waiting state of the row in the same statement that
        // deletes it, so no separate read has to come first. No row comes back when the id is not
        // in the queue.
        Stmt s("DELETE FROM mutation_queue WHERE id = ? RETURNING owner, set_aside_at IS NULL");
        s.bind(1, id);
        if (s.step()) {
            removed = true;
            if (!s.isNull(0))
                owner = s.text(0);
            counted = s.integer(1) != 0;
        }
        s.run();
    }
    // A row that was set aside was never in the counts, so its removal must not lower them.
    if (!removed || !counted)
        return;
    // Only counts already known are lowered; an unknown one is read from the table when asked for.
    // With 3 known for the owner and 5 in total, a removal leaves 2 and 4. A row without an owner
    // lowers the total alone.
    if (owner)
        if (const auto known = knownCounts.find(*owner); known != knownCounts.end())
            --*known;
    if (const auto known = knownCounts.find(allOwners); known != knownCounts.end())
        --*known;
}

} // namespace DbInternal

// The id of the given change is not used: the table assigns one, and readQueue() returns the
// changes in the order of these ids.
QCoro::Task<> QueueStore::enqueue(QueuedChange change)
{
    // The texts are written on this side; the worker seals them.
    const QString method = change.method;
    const QString path = change.path;
    std::optional<QString> body;
    // A missing body and a JSON null are stored alike, as NULL.
    if (change.body && !change.body->is_null())
        body = Json::write(*change.body);
    // Empty texts become NULL, so that a change with an empty owner is found by claimUnowned(),
    // which looks for NULL only.
    const auto given = [](const std::optional<QString> &t) -> std::optional<QString> {
        if (t && !t->isEmpty())
            return t;
        return std::nullopt;
    };
    const std::optional<QString> tmp = given(change.tmp);
    const std::optional<QString> owner = given(change.owner);
    const std::optional<QString> key = given(change.idempotencyKey);
    const QString queuedAt = change.queuedAt.isEmpty() ? now() : change.queuedAt;
    std::optional<QString> about;
    // The description loses the keys that name a secret before it is stored. The body keeps them,
    // since it is what the replay sends.
    if (change.about && !change.about->empty())
        about = Json::write(SecretKeys::without(*change.about));

    auto work = post<void>([method, path, body, tmp, owner, key, queuedAt, about] {
        if (!handle)
            return;
        const std::optional<QString> sealedBody = body ? std::optional(sealedText(*body)) : std::nullopt;
        const std::optional<QString> sealedAbout = about ? std::optional(sealedText(*about)) : std::nullopt;
        // A queued change is committed durably before the caller goes on.
        DurableWrite durable;
        Stmt s("INSERT INTO mutation_queue (method, path, body, tmp, owner, idempotency_key, queued_at, about) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        s.bind(1, method);
        s.bind(2, path);
        const auto bindOptional = [&s](int i, const std::optional<QString> &v) {
            if (v)
                s.bind(i, *v);
            else
                s.bindNull(i);
        };
        bindOptional(3, sealedBody);
        bindOptional(4, tmp);
        bindOptional(5, owner);
        bindOptional(6, key);
        s.bind(7, queuedAt);
        bindOptional(8, sealedAbout);
        // The new row belongs to its owner's count and to the total; both are counted afresh at
        // the next question.
        forgetCounts();
        s.run();
    });
    co_await work;
}

// Reads the waiting rows first and marks the unreadable ones after that, when the reading
// statement has gone out of scope. With an owner given, rows without one are left out. The time of
// queueing and the description are not read, so these fields stay unset in the changes returned.
QCoro::Task<QueueStore::QueueRead> QueueStore::readQueue(std::optional<QString> owner)
{
    auto work = post<QueueRead>([owner]() -> QueueRead {
        QueueRead out;
        if (!handle)
            return out;
        {
            const char *all = "SELECT id, method, path, body, tmp, owner, idempotency_key FROM mutation_queue "
                              "WHERE set_aside_at IS NULL ORDER BY id ASC";
            const char *one = "SELECT id, method, path, body, tmp, owner, idempotency_key FROM mutation_queue "
                              "WHERE set_aside_at IS NULL AND owner = ? ORDER BY id ASC";
            Stmt s(owner ? one : all);
            if (owner)
                s.bind(1, *owner);
            while (s.step()) {
                const qint64 id = s.integer(0);
                QueuedChange change;
                change.id = id;
                change.method = s.text(1);
                change.path = s.text(2);
                if (!s.isNull(4))
                    change.tmp = s.text(4);
                if (!s.isNull(5))
                    change.owner = s.text(5);
                if (!s.isNull(6))
                    change.idempotencyKey = s.text(6);
                if (!s.isNull(3)) {
                    std::optional<json::value> body = readBody(s.text(3));
                    // A NULL body is a valid change without one; only a stored body that cannot be
                    // read leads here. Of rows 4, 5 and 6 with 5 unreadable, the changes are 4 and
                    // 6, and 5 is listed in setAside.
                    if (!body) {
                        out.setAside.append(id);
                        continue;
                    }
                    change.body = std::move(*body);
                }
                out.changes.push_back(std::move(change));
            }
        }
        // The usual case ends here, without a write.
        if (out.setAside.isEmpty())
            return out;
        DurableWrite durable;
        const QString stamp = now();
        if (!out.setAside.isEmpty())
            forgetCounts();
        for (const qint64 id : std::as_const(out.setAside)) {
            // The row stays in the table with a time stamp instead of being deleted. From then on
            // the reads of waiting changes and the counts pass over it.
            Stmt s("UPDATE mutation_queue SET set_aside_at = ? WHERE id = ?");
            s.bind(1, stamp);
            s.bind(2, id);
            s.run();
            qCDebug(lcDb) << "queued change" << id << "cannot be read and was set aside";
        }
        return out;
    });
    co_return co_await work;
}

// Goes through readQueue(), so this read too can set rows aside; the list returned does not tell
// which.
QCoro::Task<json::array> QueueStore::getQueue()
{
    const QueueRead read = co_await readQueue(std::nullopt);
    json::array all;
    for (const QueuedChange &c : read.changes)
        all.push_back(c.toMap());
    co_return all;
}

QCoro::Task<json::array> QueueStore::queuedForContract(QString owner, qint64 contractId)
{
    // For contract 7 the query takes "/contracts/7", "/contracts/7/..." and "/contracts/7?...",
    // but not "/contracts/70": the character after the number has to be a slash or a question
    // mark.
    const QString record = QStringLiteral("/contracts/") + QString::number(contractId);
    auto work = post<json::array>([owner, record, contractId]() -> json::array {
        json::array out;
        if (!handle)
            return out;
        // The paths are compared in SQL, so that only this contract's rows are
        // read and decoded, however long the queue.
        Stmt s("SELECT id, method, path, body, queued_at, about FROM mutation_queue WHERE set_aside_at IS NULL AND "
               "owner = ?1 AND (path = ?2 OR substr(path, 1, length(?2) + 1) IN (?2 || '/', ?2 || '?') "
               "OR path = '/approvals') ORDER BY id ASC");
        s.bind(1, owner);
        s.bind(2, record);
        while (s.step()) {
            json::object row;
            row["id"] = s.integer(0);
            row["method"] = s.text(1).toStdString();
            const QString path = s.text(2);
            row["path"] = path.toStdString();
            std::optional<json::value> body;
            if (!s.isNull(3))
                body = readBody(s.text(3));
            // An approval names its contract in the body, which is stored sealed and cannot be
            // compared in SQL, so every approval of the owner is read and sorted out here. One
            // with an unreadable body is skipped; a row under the contract's own path is still
            // listed, just without its body.
            if (path == QLatin1String("/approvals") && (!body || Json::integer(*body, "contract_id") != contractId))
                continue;
            if (body)
                row["body"] = std::move(*body);
            row["queued_at"] = s.isNull(4) ? json::value(nullptr) : json::value(s.text(4).toStdString());
            if (!s.isNull(5))
                if (std::optional<json::value> about = readBody(s.text(5)))
                    row["about"] = std::move(*about);
            out.push_back(std::move(row));
        }
        return out;
    });
    co_return co_await work;
}

// Newest first, the order in which Provisional::insert() builds up a cached list by putting each
// record at the top. A row whose body cannot be read still appears with its temporary id, and is
// not set aside.
QCoro::Task<json::array> QueueStore::queuedCreations(QString owner, QString path)
{
    auto work = post<json::array>([owner, path]() -> json::array {
        json::array out;
        if (!handle)
            return out;
        Stmt s(
            "SELECT tmp, body, about FROM mutation_queue WHERE set_aside_at IS NULL AND owner = ? AND method = 'POST' "
            "AND path = ? AND tmp IS NOT NULL ORDER BY id DESC");
        s.bind(1, owner);
        s.bind(2, path);
        while (s.step()) {
            json::object row;
            row["tmp"] = s.text(0).toStdString();
            if (!s.isNull(1))
                if (std::optional<json::value> body = readBody(s.text(1)))
                    row["body"] = std::move(*body);
            if (!s.isNull(2))
                if (std::optional<json::value> about = readBody(s.text(2)))
                    row["about"] = std::move(*about);
            out.push_back(std::move(row));
        }
        return out;
    });
    co_return co_await work;
}

// Replaces path, body and key together: no body given means that the stored one is cleared, not
// kept. Neither the owner nor the waiting state changes, so the known counts stay valid.
QCoro::Task<> QueueStore::updateQueueItem(
    qint64 id, QString path, std::optional<json::value> body, QString idempotencyKey)
{
    std::optional<QString> plain;
    if (body && !body->is_null())
        plain = Json::write(*body);
    auto work = post<void>([id, path, plain, idempotencyKey] {
        if (!handle)
            return;
        const std::optional<QString> text = plain ? std::optional(sealedText(*plain)) : std::nullopt;
        DurableWrite durable;
        Stmt s("UPDATE mutation_queue SET path = ?, body = ?, idempotency_key = ? WHERE id = ?");
        s.bind(1, path);
        if (text)
            s.bind(2, *text);
        else
            s.bindNull(2);
        s.bind(3, idempotencyKey);
        s.bind(4, id);
        s.run();
    });
    co_await work;
}

// Writes the key alone, so the sealed body need not be opened and sealed again.
QCoro::Task<> QueueStore::storeIdempotencyKey(qint64 id, QString idempotencyKey)
{
    auto work = post<void>([id, idempotencyKey] {
        if (!handle)
            return;
        DurableWrite durable;
        Stmt s("UPDATE mutation_queue SET idempotency_key = ? WHERE id = ?");
        s.bind(1, idempotencyKey);
        s.bind(2, id);
        s.run();
    });
    co_await work;
}

// Covers the whole table, rows set aside included, oldest first. NULL and the empty text both
// count as no key.
QCoro::Task<QList<qint64>> QueueStore::keylessQueueItems()
{
    auto work = post<QList<qint64>>([]() -> QList<qint64> {
        QList<qint64> ids;
        if (!handle)
            return ids;
        Stmt s("SELECT id FROM mutation_queue WHERE idempotency_key IS NULL OR idempotency_key = '' ORDER BY id");
        while (s.step())
            ids.append(s.integer(0));
        return ids;
    });
    co_return co_await work;
}

QCoro::Task<> QueueStore::removeQueueItem(qint64 id)
{
    // Runs at the connection's normal durability: losing a removal to a power
    // cut only means the change is sent once more.
    auto work = post<void>([id] {
        if (!handle)
            return;
        removeOnWorker(id);
    });
    co_await work;
}

QCoro::Task<qint64> QueueStore::removeQueueItemAndCount(qint64 id, QString owner)
{
    // One step on the worker: the removal (at the same durability as
    // removeQueueItem) and the count that follows it, in one transaction, so
    // that the check of other connections' writes needs no reading
    // transaction of its own.
    auto work = post<qint64>([id, owner]() -> qint64 {
        if (!handle)
            return 0;
        try {
            Transaction transaction;
            removeOnWorker(id);
            // With nothing known, removing one of an owner's 500 changes leads to a count in the
            // table, 499, which is remembered. The next removal lowers it to 498, and this call
            // answers without counting again, unless another connection has committed in between.
            const qint64 left = countOnWorker(owner);
            transaction.commit();
            return left;
        } catch (...) {
            // The counts may have followed a removal that did not happen.
            forgetCounts();
            throw;
        }
    });
    co_return co_await work;
}

QCoro::Task<qint64> QueueStore::queueCount(std::optional<QString> owner)
{
    auto work = post<qint64>([owner]() -> qint64 {
        if (!handle)
            return 0;
        return countOnWorker(owner);
    });
    co_return co_await work;
}

QCoro::Task<qint64> QueueStore::claimUnowned(QString owner)
{
    auto work = post<qint64>([owner]() -> qint64 {
        if (!handle)
            return 0;
        {
            // Looks first, so that the usual case of nothing to claim costs no durable write.
            Stmt probe("SELECT COUNT(*) FROM mutation_queue WHERE owner IS NULL AND set_aside_at IS NULL");
            if (!probe.step() || probe.integer(0) == 0)
                return 0;
        }
        DurableWrite durable;
        // The rows move into this owner's count, which no removal accounts for.
        forgetCounts();
        Stmt s("UPDATE mutation_queue SET owner = ? WHERE owner IS NULL AND set_aside_at IS NULL");
        s.bind(1, owner);
        s.run();
        // SQLite reports the rows changed by the latest finished write on the connection, so this
        // has to be read before another write runs.
        const qint64 claimed = sqlite3_changes(handle);
        qCDebug(lcDb) << claimed << "queued changes of no known user given to the signed-in user";
        return claimed;
    });
    co_return co_await work;
}
