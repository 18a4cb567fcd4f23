#pragma once

// The queue of changes (table mutation_queue): see the queue's part of Db.

#include "db.h"

namespace QueueStore {

using QueueRead = Db::QueueRead;

QCoro::Task<> enqueue(QueuedChange change);
QCoro::Task<QueueRead> readQueue(std::optional<QString> owner);
QCoro::Task<json::array> getQueue();
QCoro::Task<json::array> queuedForContract(QString owner, qint64 contractId);
QCoro::Task<json::array> queuedCreations(QString owner, QString path);
QCoro::Task<> updateQueueItem(qint64 id, QString path, std::optional<json::value> body, QString idempotencyKey);
QCoro::Task<> storeIdempotencyKey(qint64 id, QString idempotencyKey);
QCoro::Task<QList<qint64>> keylessQueueItems();
QCoro::Task<> removeQueueItem(qint64 id);
QCoro::Task<qint64> removeQueueItemAndCount(qint64 id, QString owner);
QCoro::Task<qint64> queueCount(std::optional<QString> owner);
QCoro::Task<qint64> claimUnowned(QString owner);

} // namespace QueueStore

namespace DbInternal {

// On the worker: the known counts of waiting changes (see queue_store.cpp).
void forgetCounts();
qint64 countOnWorker(const std::optional<QString> &owner);
// Deletes one queued row; the known counts follow it. (They are checked
// against other connections' writes where they are read, in countOnWorker():
// a count that another connection made stale is forgotten there, whether or
// not this removal was counted into it.)
void removeOnWorker(qint64 id);

} // namespace DbInternal
