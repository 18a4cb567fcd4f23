#include "async.h"
#include "errors.h"

Q_LOGGING_CATEGORY(lcAsync, "varnel.async", QtWarningMsg)

namespace {
QCoro::Task<> swallow(QCoro::Task<> task, const QLoggingCategory *category)
{
    try {
        co_await task;
    } catch (...) {
        qCDebug((*category)).noquote() << "a task nobody awaits failed:" << currentErrorText();
    }
}
} // namespace

void fireAndForget(QCoro::Task<> &&task, const QLoggingCategory &category)
{
    // The coroutine frame of swallow() lives on until the task ends.
    swallow(std::move(task), &category);
}
