#pragma once

#include <QApplication>
#include <QString>
#include <QtTest>

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <exception>
#include <optional>

#include "app_startup.h"

// Every test process gets its own folders for settings and data, the
// offscreen platform, the program's names and style, a cheap password
// verifier and a request time-out of a few seconds.
namespace TestEnv {

// Long enough that a loaded machine never runs out of it, short enough that a
// request that hangs by mistake fails the test soon.
inline constexpr std::chrono::milliseconds requestTimeout {5000};

void prepare();         // before the application object
void afterApp();        // after it
QString dataDir();      // this process's private root folder
QString childProgram(); // the helper program for tests that kill a process

namespace detail {
template<typename T>
QCoro::Task<> runToEnd(
    QCoro::Task<T> task, std::optional<T> &value, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        value.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
inline QCoro::Task<> runToEnd(QCoro::Task<> task, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

} // namespace TestEnv

// Runs a task to its end in a nested event loop and answers its value; its
// exception is rethrown here. A task still running after the limit fails.
template<typename T> T await(QCoro::Task<T> &&task, int limitMs = 20000)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    if constexpr (std::is_void_v<T>) {
        TestEnv::detail::runToEnd(std::move(task), error, done, loop);
        if (!done)
            loop.exec();
        if (!done)
            throw std::runtime_error("task did not finish in time");
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        TestEnv::detail::runToEnd<T>(std::move(task), value, error, done, loop);
        if (!done)
            loop.exec();
        if (!done)
            throw std::runtime_error("task did not finish in time");
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

#define VARNEL_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        TestEnv::prepare();                                                                                            \
        QApplication app(argc, argv);                                                                                  \
        TestEnv::afterApp();                                                                                           \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
