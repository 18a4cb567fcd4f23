#include "async.h"

namespace {
QCoro::Task<> swallow(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (...) {
    }
}
} // namespace

void fireAndForget(QCoro::Task<> &&task)
{
    // The coroutine frame of swallow() lives on until the task ends.
    swallow(std::move(task));
}
