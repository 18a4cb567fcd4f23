#pragma once

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QPointer>

// A task that nobody awaits and that failed, when its starter names no
// category of its own. Off unless switched on: "varnel.async.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcAsync)

// Starts a task that nobody awaits. Its failure reaches no caller: it is
// logged as a debug line under `category` (the failure's text, never a
// token, a password or a body) and dropped. The start-up refresh and replay,
// the branch list and the update check report nothing else when they fail.
void fireAndForget(QCoro::Task<> &&task, const QLoggingCategory &category = lcAsync());

template<typename T> QCoro::Task<> dropResult(QCoro::Task<T> task) { co_await task; }

template<typename T> void fireAndForget(QCoro::Task<T> &&task, const QLoggingCategory &category = lcAsync())
{
    fireAndForget(dropResult(std::move(task)), category);
}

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
