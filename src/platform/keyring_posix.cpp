// The Secret Service through libsecret, called synchronously on the thread
// that asks (never the window's), each call bounded by cancelling it at its
// deadline.
#ifdef signals
#undef signals // a name of GLib's headers; this file uses no Qt signals
#endif
#include <libsecret/secret.h>

#include "keyring.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const SecretSchema *schema()
{
    // With SECRET_SCHEMA_NONE the schema's name takes part in the match, so changing it would hide
    // the keys already stored. The entry with a null name ends the attribute list.
    static const SecretSchema s = {"az.varnel.Rorozuv.DataKey", SECRET_SCHEMA_NONE,
        {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}, 0, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// A cancellable that cancels itself at the deadline.
class Bounded
{
public:
    explicit Bounded(Keyring::Deadline by) : m_cancellable(g_cancellable_new())
    {
        // Started in the body, when the lock, the condition and the flag already exist. A deadline
        // that has passed cancels at once.
        m_watch = std::thread([this, by] {
            std::unique_lock lock(m_lock);
            // The predicate covers false wake-ups and a destructor that ran before the wait began;
            // false means the deadline came first.
            if (!m_done.wait_until(lock, by, [this] { return m_finished; }))
                g_cancellable_cancel(m_cancellable);
        });
    }
    ~Bounded()
    {
        {
            // Set under the lock, so the watcher cannot miss the change between testing the flag
            // and going to sleep.
            std::lock_guard lock(m_lock);
            m_finished = true;
        }
        m_done.notify_all();
        // The watcher may still be using the cancellable; it has to end before the reference is
        // dropped.
        m_watch.join();
        g_object_unref(m_cancellable);
    }
    Bounded(const Bounded &) = delete;
    Bounded &operator=(const Bounded &) = delete;

    GCancellable *get() const { return m_cancellable; }
    bool timedOut() const { return g_cancellable_is_cancelled(m_cancellable); }

private:
    GCancellable *m_cancellable;
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watch;
};

// Why a call failed, in a line for the log.
QString reason(GError *error, const Bounded &bound)
{
    // The deadline is asked first, since a cancelled call's own message would only say that it was
    // cancelled.
    QString why = bound.timedOut() ? QStringLiteral("no answer in time")
                                   : QString::fromUtf8(error && error->message ? error->message : "no answer");
    // Takes over the error: the caller must not use or free it afterwards.
    if (error)
        g_error_free(error);
    return why;
}

// The table neither copies nor frees its strings: its value points into m_folder, so the object
// must outlive the call that uses the table, and copying is barred.
struct Attributes
{
    explicit Attributes(const QByteArray &folder) : m_folder(folder)
    {
        m_table = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(m_table, const_cast<char *>("folder"), const_cast<char *>(m_folder.constData()));
    }
    ~Attributes() { g_hash_table_unref(m_table); }
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;
    GHashTable *get() const { return m_table; }

private:
    QByteArray m_folder;
    GHashTable *m_table;
};

// Owns the list and a reference to each item; first() only lends its pointer.
struct Items
{
    GList *list = nullptr;
    ~Items() { g_list_free_full(list, g_object_unref); }
    SecretItem *first() const { return list ? SECRET_ITEM(list->data) : nullptr; }
};

struct Service
{
    SecretService *service = nullptr;
    ~Service()
    {
        if (service)
            g_object_unref(service);
    }
};

// The items of the folder, secrets loaded where they are unlocked.
bool search(Service &svc, Items &items, const QString &folder, Keyring::Deadline by, QString &why)
{
    // One bound for both connecting and searching, so the two together end at the deadline.
    Bounded bound(by);
    GError *error = nullptr;
    // A connection of its own (not the process's shared one): a keyring
    // daemon started again since the last call is met afresh.
    svc.service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, bound.get(), &error);
    if (!svc.service) {
        why = reason(error, bound);
        return false;
    }
    const Attributes attributes(folder.toUtf8());
    // Without the unlock flag no prompt appears here: locked items come back too, but without
    // their secrets.
    items.list = secret_service_search_sync(svc.service, schema(), attributes.get(),
        SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), bound.get(), &error);
    // An empty result is a null list as well, so only the error tells a failure from a folder
    // without items.
    if (error) {
        why = reason(error, bound);
        return false;
    }
    return true;
}

} // namespace

namespace Keyring {

Answer find(const QString &folder, Deadline by, Deadline unlockBy)
{
    // Starts as Silent, so the early returns below need to fill in only the reason.
    Answer answer;
    Service svc;
    Items items;
    if (!search(svc, items, folder, by, answer.why))
        return answer;
    SecretItem *item = items.first();
    if (!item) {
        answer.kind = Answer::Missing;
        return answer;
    }
    if (secret_item_get_locked(item)) {
        // The system asks the user for the keyring's password.
        Bounded bound(unlockBy);
        GError *error = nullptr;
        // The list borrows the item, which items still owns; g_list_free() therefore frees the
        // link alone.
        GList *one = g_list_append(nullptr, item);
        secret_service_unlock_sync(svc.service, one, bound.get(), nullptr, &error);
        g_list_free(one);
        // A prompt the user dismisses need not give an error, so the item's state is asked again.
        if (error || secret_item_get_locked(item)) {
            answer.why = error ? reason(error, bound) : QStringLiteral("the keyring stays locked");
            return answer;
        }
        // The search could not load the secret while the item was locked. This load shares the
        // time left until unlockBy.
        if (!secret_item_load_secret_sync(item, bound.get(), &error)) {
            answer.why = reason(error, bound);
            return answer;
        }
    }
    SecretValue *value = secret_item_get_secret(item);
    if (!value) {
        answer.why = QStringLiteral("the key could not be read");
        return answer;
    }
    gsize length = 0;
    const gchar *text = secret_value_get(value, &length);
    // The key is kept as Base64 text, 44 characters for 32 bytes. The decoder skips foreign
    // characters, so the length check below is what tells a key from other content.
    QByteArray key = QByteArray::fromBase64(QByteArray(text, qsizetype(length)));
    secret_value_unref(value);
    if (key.size() != 32) {
        answer.kind = Answer::Unusable;
        return answer;
    }
    answer.kind = Answer::Found;
    answer.key = key;
    return answer;
}

bool store(const QString &folder, const QByteArray &key, Deadline by, QString &why)
{
    Bounded bound(by);
    GError *error = nullptr;
    Service svc;
    svc.service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, bound.get(), &error);
    if (!svc.service) {
        why = reason(error, bound);
        return false;
    }
    // Encoded because the value is declared as plain text; find() decodes it.
    const QByteArray text = key.toBase64();
    SecretValue *value = secret_value_new(text.constData(), text.size(), "text/plain");
    const Attributes attributes(folder.toUtf8());
    // An item with the same attributes in that collection is updated, not added beside. Content
    // worth keeping must go through setAside() first.
    const gboolean ok = secret_service_store_sync(svc.service, schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
        "Varnel Rorozuv: lokal məlumatların açarı", value, bound.get(), &error);
    secret_value_unref(value);
    if (!ok) {
        why = reason(error, bound);
        return false;
    }
    return true;
}

bool setAside(const QString &folder, const QString &stamp, Deadline by, QString &why)
{
    Service svc;
    Items items;
    if (!search(svc, items, folder, by, why))
        return false;
    // The deadline is a point in time, so this second bound adds nothing to what the search has
    // used.
    Bounded bound(by);
    const QByteArray keptAs = (folder + QStringLiteral(" (set aside ") + stamp + QLatin1Char(')')).toUtf8();
    const Attributes attributes(keptAs);
    // Only the attributes change: "/data" becomes "/data (set aside S)" for stamp S, and the exact
    // match in search() no longer finds it. If one item fails, those before it stay renamed and a
    // repeated call meets the rest. No items at all counts as success.
    for (GList *l = items.list; l; l = l->next) {
        GError *error = nullptr;
        if (!secret_item_set_attributes_sync(SECRET_ITEM(l->data), schema(), attributes.get(), bound.get(), &error)) {
            why = reason(error, bound);
            return false;
        }
    }
    return true;
}

} // namespace Keyring
