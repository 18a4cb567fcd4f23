#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

// Starts a task that nobody awaits. Its failure is dropped on purpose: the
// start-up refresh and replay, the branch list and the update check report
// nothing when they fail.
void fireAndForget(QCoro::Task<> &&task);

template<typename T> QCoro::Task<> dropResult(QCoro::Task<T> task) { co_await task; }

template<typename T> void fireAndForget(QCoro::Task<T> &&task) { fireAndForget(dropResult(std::move(task))); }

// A guard for coroutines of objects that may go away while they wait:
//   Alive alive(this); auto v = co_await Api::get(...); if (!alive) co_return;
class Alive
{
public:
    explicit Alive(QObject *self) : m_self(self) { }
    explicit operator bool() const { return !m_self.isNull(); }

private:
    QPointer<QObject> m_self;
};
