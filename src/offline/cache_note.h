#pragma once

#include <QDateTime>
#include <memory>
#include <optional>

// What the reads of one load took from the response cache instead of the
// server: whether they did, and when the oldest of those answers was stored.
// The loader (LoadState) makes one for each load and holds it as the current
// note while the load's own code runs (CacheNote::Current); Api::get and
// Api::getText take the note current when they are called and mark every
// answer they give from the cache in it.
class CacheNote
{
public:
    // An answer from the cache, stored at that time (none when not known).
    void mark(std::optional<QDateTime> storedAt);
    bool used() const { return m_used; }
    // The oldest time marked; none when nothing was, or no time was known.
    std::optional<QDateTime> oldest() const { return m_oldest; }

    // The note of the code running now (none outside a load).
    static std::shared_ptr<CacheNote> current();

    // Makes a note current for its scope and puts back the one before.
    class Current
    {
    public:
        explicit Current(std::shared_ptr<CacheNote> note);
        ~Current();
        Current(const Current &) = delete;
        Current &operator=(const Current &) = delete;

    private:
        std::shared_ptr<CacheNote> m_before;
    };

private:
    bool m_used = false;
    std::optional<QDateTime> m_oldest;
};
