#pragma once

#include <QObject>
#include <chrono>

#include "fake_server.h"
#include "test_env.h"

class DemoServer;
class ManualNetworkMonitor;

// A clean world for one test of the request layer: a fake server the program
// points at, empty preferences, a fresh local database, no session, a hand-set
// network monitor and a time-out of a few seconds: long enough that a loaded
// machine never runs out of it, short enough that a test that hangs by mistake
// fails soon. Tests of the time-out itself take the short one, against a route
// that hangs.
class ApiFixture
{
public:
    ApiFixture();
    ~ApiFixture();

    static constexpr std::chrono::milliseconds shortTimeout {300};

    // Resets everything; call at the start of each test (init()).
    void reset(std::chrono::milliseconds timeout = TestEnv::requestTimeout);
    // For a test of the time-out: from now on until the next reset.
    static void useShortTimeout();

    FakeServer server;
    ManualNetworkMonitor *monitor = nullptr;

    // Signs in through the fake server's scripted answer, as the given user.
    void signIn(const json::object &user, const QString &token = QStringLiteral("tok-1"));
    static json::object user(bool owner = false, bool allBranches = false);
    // Everything afresh (reset()), the program pointed at the demo server and
    // signed in there as one of its accounts (password "demo1234"), the
    // toasts afresh.
    void signInTo(DemoServer &demo, const QString &email);
    // The stored queue as [method path] lines, for compact comparisons.
    static QStringList queueLines();
};
