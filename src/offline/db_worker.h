#pragma once

// The database's worker thread and the way an operation is posted to it and
// awaited (used by the stores of db.cpp; not for other callers).

#include "background.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>

namespace DbInternal {

// Operations posted whose caller has not taken the answer yet.
extern std::atomic<int> unanswered;

// The worker's object (its thread started on first use).
QObject *worker();

// One operation posted to the worker, awaited by the thread that posted it
// (the user-interface thread, the thread of the application object). The
// worker hands the answer back with one queued call that resumes the
// awaiting coroutine: a single wake-up of that thread per operation, where a
// future and its watcher take several events (its result, its end, the
// watcher's deletion) and may wake it more than once.
template<typename R> class Posted
{
public:
    // Counted among the unanswered from its post until the awaiting coroutine
    // has taken the answer, or until nobody holds it any more.
    struct Shared
    {
        Shared() { ++unanswered; }
        ~Shared() { --unanswered; }
        Shared(const Shared &) = delete;
        Shared &operator=(const Shared &) = delete;

        std::mutex lock;
        Outcome<R> out;
        bool done = false;
        std::coroutine_handle<> waiter;
    };

    explicit Posted(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) { }

    bool await_ready() const
    {
        std::lock_guard guard(m_shared->lock);
        return m_shared->done;
    }
    bool await_suspend(std::coroutine_handle<> waiter)
    {
        Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
        std::lock_guard guard(m_shared->lock);
        if (m_shared->done)
            return false; // answered meanwhile: go on at once
        m_shared->waiter = waiter;
        return true;
    }
    // The answer, or the worker's failure rethrown here.
    R await_resume()
    {
        Outcome<R> out;
        {
            std::lock_guard guard(m_shared->lock);
            out = std::move(m_shared->out);
        }
        if (out.error)
            std::rethrow_exception(out.error);
        if constexpr (!std::is_void_v<R>)
            return std::move(*out.value);
    }

    // On the worker: keeps the answer and wakes whoever waits for it.
    static void answer(const std::shared_ptr<Shared> &shared, Outcome<R> out)
    {
        std::coroutine_handle<> waiter;
        {
            std::lock_guard guard(shared->lock);
            shared->out = std::move(out);
            shared->done = true;
            waiter = shared->waiter;
        }
        if (waiter)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Shared> m_shared;
};

// The operations posted so far.
extern std::atomic<quint64> postedOps;

// Posts an operation to the worker; operations run one at a time in the
// order posted. (GCC 12 destroys a capturing lambda that is written inside a
// co_await expression twice: always keep the answer in a named variable and
// await that.)
template<typename R> Posted<R> post(std::function<R()> fn)
{
    ++postedOps;
    auto shared = std::make_shared<typename Posted<R>::Shared>();
    QMetaObject::invokeMethod(
        worker(),
        [shared, fn = std::move(fn)] { Posted<R>::answer(shared, outcomeOf<R>(fn)); },
        Qt::QueuedConnection);
    return Posted<R>(shared);
}

} // namespace DbInternal
