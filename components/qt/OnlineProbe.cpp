/*
 * Answers whether the machine seems online by calling the functions held in a probe, either the
 * system's own or ones handed in by the caller.
 */
#include "components/qt/OnlineProbe.h"

#include <QHostInfo>
#include <QNetworkInformation>

namespace kq {

OnlineProbe SystemOnlineProbe()
{
    return {
        [] { return QHostInfo::fromName(QHostInfo::localHostName()).addresses(); },
        [] {
            // The instance is null until a backend is loaded, so the first call loads one and
            // later calls reuse it.
            if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
                return false;
            return QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Online;
        },
    };
}

bool IsOnlineByHostAddress(const OnlineProbe& probe)
{
    // An unset function counts as offline; calling it would throw.
    if (!probe.hostAddresses)
        return false;
    const QList<QHostAddress> addresses = probe.hostAddresses();
    // Any loopback address, not only 127.0.0.1: many systems name their host 127.0.1.1.
    return !addresses.isEmpty() && !addresses.front().isNull() && !addresses.front().isLoopback();
}

bool IsOnlineByRas(const OnlineProbe& probe)
{
    return probe.networkOnline && probe.networkOnline();
}

bool IsOnline(const OnlineProbe& probe)
{
    // The host name is looked up only when the first test says no.
    return IsOnlineByRas(probe) || IsOnlineByHostAddress(probe);
}

} // namespace kq
