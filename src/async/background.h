#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// The result of work done on another thread: a value or the exception it
// threw. (QFuture's own exception transport does not wake a QCoro awaiter
// reliably, so failures travel as values and are rethrown by settle().)
template<typename R> struct Outcome
{
    std::optional<R> value;
    std::exception_ptr error;
};

template<> struct Outcome<void>
{
    std::exception_ptr error;
};

// Runs `fn` here and keeps what it returned or threw.
template<typename R, typename F> Outcome<R> outcomeOf(F &fn)
{
    Outcome<R> out;
    try {
        if constexpr (std::is_void_v<R>)
            fn();
        else
            out.value.emplace(fn());
    } catch (...) {
        out.error = std::current_exception();
    }
    return out;
}

template<typename R, typename F> void runInto(QPromise<Outcome<R>> &promise, F &fn)
{
    promise.addResult(outcomeOf<R>(fn));
    promise.finish();
}

// Awaits work posted elsewhere and rethrows its failure here.
template<typename R> QCoro::Task<R> settle(QFuture<Outcome<R>> future)
{
    Outcome<R> out = co_await future;
    if (out.error)
        std::rethrow_exception(out.error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*out.value);
}

// Runs a slow, self-contained computation (password hashing) on the global
// thread pool. Await it with settle(). GCC 12 destroys a capturing lambda
// written inside a co_await expression twice: keep the future in a named
// variable first.
template<typename F> auto runInBackground(F &&fn) -> QFuture<Outcome<std::invoke_result_t<F>>>
{
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<QPromise<Outcome<R>>>();
    auto future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, fn = std::forward<F>(fn)]() mutable { runInto<R>(*promise, fn); });
    return future;
}
