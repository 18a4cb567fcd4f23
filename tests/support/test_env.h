#pragma once

#include <QApplication>
#include <QString>
#include <QtTest>

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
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
// The request layer as the program starts again (the session and the
// module switches forgotten), with the tests' limits: the request time-out
// of a few seconds and no check of a silent server beside the requests a
// test counts (ApiFixture's), unless the test asks for it.
void restartRequestLayer();

namespace detail {
// What a task run by await() leaves: shared with the task, which may outlive
// the wait that gave up on it and must then touch nothing of that wait.
template<typename T> struct Ending
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QPointer<QEventLoop> loop;
};
template<> struct Ending<void>
{
    std::exception_ptr error;
    bool done = false;
    QPointer<QEventLoop> loop;
};

template<typename T> QCoro::Task<> runToEnd(QCoro::Task<T> task, std::shared_ptr<Ending<T>> end)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            end->value.emplace(co_await task);
    } catch (...) {
        end->error = std::current_exception();
    }
    end->done = true;
    if (end->loop)
        end->loop->quit();
}
} // namespace detail

} // namespace TestEnv

// A wait on a state (QTRY_VERIFY, QTRY_VERIFY2, QTRY_COMPARE) ends as soon
// as the state has come; it gives up only after this long, so that a state
// that comes late on a loaded machine still counts.
namespace TestEnv {
inline constexpr int stateWaitMs = 20000;
}
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestEnv::stateWaitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestEnv::stateWaitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestEnv::stateWaitMs)

// Runs a task to its end in a nested event loop and answers its value; its
// exception is rethrown here. A task still running after the limit fails.
template<typename T> T await(QCoro::Task<T> &&task, int limitMs = TestEnv::stateWaitMs)
{
    QEventLoop loop;
    const auto end = std::make_shared<TestEnv::detail::Ending<T>>();
    end->loop = &loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    TestEnv::detail::runToEnd<T>(std::move(task), end);
    if (!end->done)
        loop.exec();
    if (!end->done)
        throw std::runtime_error("task did not finish in time");
    if (end->error)
        std::rethrow_exception(end->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*end->value);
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
