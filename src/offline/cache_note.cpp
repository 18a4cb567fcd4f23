/*
 * Keeps one current note for the running code, swapped in and put back by scope.
 */
#include "cache_note.h"

namespace {
// Only the user-interface thread loads.
std::shared_ptr<CacheNote> &now()
{
    static std::shared_ptr<CacheNote> note;
    return note;
}
} // namespace

void CacheNote::mark(std::optional<QDateTime> storedAt)
{
    m_used = true;
    // An unknown or invalid time still counts as use, but leaves the oldest time alone.
    if (storedAt && storedAt->isValid() && (!m_oldest || *storedAt < *m_oldest))
        m_oldest = storedAt;
}

std::shared_ptr<CacheNote> CacheNote::current() { return now(); }

CacheNote::Current::Current(std::shared_ptr<CacheNote> note) : m_before(std::exchange(now(), std::move(note))) { }

CacheNote::Current::~Current() { now() = std::move(m_before); }
