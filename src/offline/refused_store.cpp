/*
 * Keeps the changes the server turned down, as rows of refused_changes, and lists, counts and
 * deletes them for one owner. Each function hands its SQL to the database worker through post and
 * awaits the answer; with no open handle the job does nothing and answers zero or an empty list. A
 * change gets here by refuseQueueItem, which moves its row out of mutation_queue in one
 * transaction. Body, about and reason are sealed when written and opened again when listed.
 */
#include "refused_store.h"
#include "db_statements.h"
#include "db_worker.h"
#include "queue_store.h"
#include "secret_keys.h"

using namespace DbInternal;

// Answers how many changes of owner are still queued after the move. The argument owner serves
// that count alone: the refused row takes its owner, like its method and queued_at, from the queue
// row, while path and body are stored as the caller gives them.
QCoro::Task<qint64> RefusedStore::refuseQueueItem(
    qint64 id, QString owner, QString path, std::optional<json::value> body, int status, QString reason)
{
    // Stays none for a missing or null body, which is then stored as NULL. What
    // SecretKeys::without takes out never reaches the stored row.
    std::optional<QString> text;
    if (body && !body->is_null())
        text = Json::write(SecretKeys::without(*body));
    // Taken before the job is posted, so refused_at is the time of the call even if the worker
    // gets to it later.
    const QString stamp = now();
    auto work = post<qint64>([id, owner, path, text, status, reason, stamp]() -> qint64 {
        if (!handle)
            return 0;
        // The refusal is kept durably: it is the only trace of the change.
        DurableWrite durable;
        try {
            Transaction transaction;
            // What the change is about, sealed anew (an earlier version kept it in the clear).
            std::optional<QString> about;
            {
                // Must be read before removeOnWorker deletes the row. A text that is NULL or does
                // not open leaves about empty, and the refusal is stored without it.
                Stmt s("SELECT about FROM mutation_queue WHERE id = ?");
                s.bind(1, id);
                if (s.step() && !s.isNull(0))
                    if (const std::optional<QString> plain = openedText(s.text(0)))
                        about = sealedText(*plain);
            }
            {
                // The seven placeholders are, in order, path, body, about, refused_at, status,
                // reason and the queue id; the binds below follow that order. If the id is no
                // longer queued, the SELECT yields no row and nothing is inserted.
                Stmt s("INSERT INTO refused_changes (owner, method, path, body, about, queued_at, refused_at, status, "
                       "reason) SELECT owner, method, ?, ?, ?, queued_at, ?, ?, ? FROM mutation_queue WHERE id = ?");
                s.bind(1, path);
                if (text)
                    s.bind(2, sealedText(*text));
                else
                    s.bindNull(2);
                if (about)
                    s.bind(3, *about);
                else
                    s.bindNull(3);
                s.bind(4, stamp);
                s.bind(5, qint64(status));
                s.bind(6, sealedText(reason));
                s.bind(7, id);
                s.run();
            }
            removeOnWorker(id);
            // Counted after the removal and within the transaction, so the refused change is not
            // among those left.
            const qint64 left = countOnWorker(owner);
            transaction.commit();
            return left;
        } catch (...) {
            // The transaction object is already gone when this runs. The removal it covered was
            // not committed, so counts taken during the job must not be relied on.
            forgetCounts();
            throw;
        }
    });
    co_return co_await work;
}

// The refused changes of one owner, lowest id first. A row without a readable body or about lacks
// that key, so a reader must test for it.
QCoro::Task<json::array> RefusedStore::refusedChanges(QString owner)
{
    auto work = post<json::array>([owner]() -> json::array {
        json::array out;
        if (!handle)
            return out;
        Stmt s("SELECT id, method, path, body, about, queued_at, refused_at, status, reason FROM refused_changes "
               "WHERE owner = ? ORDER BY id ASC");
        s.bind(1, owner);
        // A stored value that no longer reads is left out of what is shown
        // of the change, never of the list.
        const auto object = [](const QString &stored) -> std::optional<json::value> {
            // Gives a value only if the text opens, parses and is a JSON object: a stored [1,2]
            // parses but is still left out.
            const std::optional<QString> text = openedText(stored);
            if (!text)
                return std::nullopt;
            try {
                json::value v = Json::parse(*text);
                if (v.is_object())
                    return v;
            } catch (...) {
            }
            return std::nullopt;
        };
        while (s.step()) {
            json::object row;
            row["id"] = s.integer(0);
            row["method"] = s.text(1).toStdString();
            row["path"] = s.text(2).toStdString();
            if (!s.isNull(3))
                if (auto body = object(s.text(3)))
                    row["body"] = std::move(*body);
            if (!s.isNull(4))
                if (auto about = object(s.text(4)))
                    row["about"] = std::move(*about);
            // Unlike body and about, these keys are present in every row: queued_at is null when
            // none was stored, and a reason that does not open becomes an empty text.
            row["queued_at"] = s.isNull(5) ? json::value(nullptr) : json::value(s.text(5).toStdString());
            row["refused_at"] = s.text(6).toStdString();
            row["status"] = s.integer(7);
            row["reason"] = openedText(s.text(8)).value_or(QString()).toStdString();
            out.push_back(std::move(row));
        }
        return out;
    });
    co_return co_await work;
}

// Uses the same owner condition as refusedChanges, so it also counts rows whose body or about no
// longer reads.
QCoro::Task<qint64> RefusedStore::refusedCount(QString owner)
{
    auto work = post<qint64>([owner]() -> qint64 {
        if (!handle)
            return 0;
        Stmt s("SELECT COUNT(*) FROM refused_changes WHERE owner = ?");
        s.bind(1, owner);
        return s.step() ? s.integer(0) : 0;
    });
    co_return co_await work;
}

// Deletes one refused change, or all of the owner's when id is none. The owner is part of both
// conditions, so an id that belongs to another owner deletes nothing.
QCoro::Task<> RefusedStore::dismissRefused(QString owner, std::optional<qint64> id)
{
    auto work = post<void>([owner, id] {
        if (!handle)
            return;
        if (id) {
            Stmt s("DELETE FROM refused_changes WHERE owner = ? AND id = ?");
            s.bind(1, owner);
            s.bind(2, *id);
            s.run();
        } else {
            Stmt s("DELETE FROM refused_changes WHERE owner = ?");
            s.bind(1, owner);
            s.run();
        }
    });
    co_await work;
}
