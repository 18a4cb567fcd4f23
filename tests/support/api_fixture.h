#pragma once

#include <QObject>
#include <chrono>

#include "fake_server.h"

class ManualNetworkMonitor;

// A clean world for one test of the request layer: a fake server the program
// points at, empty preferences, a fresh local database, no session, a hand-set
// network monitor and a short time-out.
class ApiFixture
{
public:
    ApiFixture();
    ~ApiFixture();

    // Resets everything; call at the start of each test (init()).
    void reset(std::chrono::milliseconds timeout = std::chrono::milliseconds(400));

    FakeServer server;
    ManualNetworkMonitor *monitor = nullptr;

    // Signs in through the fake server's scripted answer, as the given user.
    void signIn(const json::object &user, const QString &token = QStringLiteral("tok-1"));
    static json::object user(bool owner = false, bool allBranches = false);
    // The stored queue as [method path] lines, for compact comparisons.
    static QStringList queueLines();
};
