/*
 * Reports the system's reachability as a plain yes or no through one replaceable monitor, created
 * on first use. connected() asks at the moment of the call, while changes arrive as signals only
 * after startWatching().
 */
#include "network_monitor.h"
#include "errors.h"

#include <QNetworkInformation>

namespace {
NetworkMonitor *current = nullptr;

// Local, site and unknown reachability all count as connected.
bool reachable(QNetworkInformation::Reachability r) { return r != QNetworkInformation::Reachability::Disconnected; }

QNetworkInformation *system()
{
    // A backend that failed to load is not tried again on each call.
    static bool tried = false;
    if (!tried) {
        tried = true;
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    }
    return QNetworkInformation::instance();
}
} // namespace

NetworkMonitor *NetworkMonitor::instance()
{
    if (!current)
        current = new NetworkMonitor;
    return current;
}

void NetworkMonitor::install(NetworkMonitor *monitor)
{
    // Receivers connected to the old monitor lose it; after a null, instance() makes a new one.
    delete current;
    current = monitor;
}

bool NetworkMonitor::connected() const
{
    QNetworkInformation *info = system();
    return info ? reachable(info->reachability()) : true;
}

void NetworkMonitor::startWatching()
{
    // A second connection would report each change twice.
    if (m_watching)
        return;
    m_watching = true;
    if (QNetworkInformation *info = system())
        connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability r) { Q_EMIT connectedChanged(reachable(r)); });
}

bool ManualNetworkMonitor::connected() const
{
    if (m_failing)
        throw AppError(QStringLiteral("the connection state cannot be read"));
    return m_connected;
}

void ManualNetworkMonitor::setConnected(bool connected)
{
    m_connected = connected;
    Q_EMIT connectedChanged(connected);
}
