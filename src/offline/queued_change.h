#pragma once

#include <QString>
#include <optional>

#include "json_util.h"

// A change kept in the offline queue until it can be sent: one row of the
// database's queue, whose columns these members are.
struct QueuedChange
{
    qint64 id = 0;  // the row's id; 0 until it is stored
    QString method; // POST, PUT, PATCH or DELETE
    QString path;   // below the server's base address
    // The body as it is sent: a map, or none (a DELETE). Anything else is
    // stored as given and set aside when read.
    std::optional<json::value> body;
    // The temporary id of the record it makes offline (a customer, a
    // contract, a staff account), replaced by the server's once it is sent.
    std::optional<QString> tmp;
    // The user key of who made it: sent only with that user's token. None
    // (or empty): nobody known yet, given to the next user who signs in.
    std::optional<QString> owner;
    // Sent as Idempotency-Key with every try; made when stored if empty.
    QString idempotencyKey;
    // When it was queued (yyyy-MM-ddTHH:mm:ss.zzz, local time); now when
    // stored if empty. Not read back with the queue.
    QString queuedAt;
    // What the change is in words, as the form that made it named it
    // (ChangeAbout::toJson: its kind, title, amount, contract and customer),
    // read by the lists that name it; none when it names none. A row of an
    // earlier version holds only the contract and the customer here. Not
    // read back with the queue.
    std::optional<json::object> about;

    // The map form, with the stored names (method, path, body, tmp, owner,
    // idempotency_key, queued_at, about; id when read): how an older version
    // of the program kept its queue in the preferences, and how the queue is
    // shown whole (Db::getQueue). A text that is empty counts as none.
    static QueuedChange fromMap(const json::object &map);
    // id, method, path, tmp and owner (text or null), idempotency_key, and the
    // body when there is one, as the queue reads back.
    json::object toMap() const;
};
