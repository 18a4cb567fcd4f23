#pragma once

#include <QObject>

// Whether this computer has any network connection, and its changes.
// Without a backend of the system the state counts as connected.
// Tests install their own instance.
class NetworkMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static NetworkMonitor *instance();
    // Takes ownership; replaces the current monitor (tests).
    static void install(NetworkMonitor *monitor);

    // The current state; may throw when the system cannot be asked.
    virtual bool connected() const;
    // Starts reporting changes through connectedChanged.
    virtual void startWatching();

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    bool m_watching = false;
};

// A monitor whose state a test sets by hand.
class ManualNetworkMonitor : public NetworkMonitor
{
    Q_OBJECT
public:
    using NetworkMonitor::NetworkMonitor;
    bool connected() const override;
    void startWatching() override { }
    void setConnected(bool connected);
    void setFailing(bool failing) { m_failing = failing; }

private:
    bool m_connected = true;
    bool m_failing = false;
};
