#pragma once
// Whether the machine seems to be online, asked before the writer's
// newsletter sign-up. The two tests read what the probe reports, so tests
// hand in a probe of their own.

#include <QHostAddress>
#include <QList>

#include <functional>

namespace kq {

struct OnlineProbe {
    // The local host name's addresses, first as the resolver lists them.
    std::function<QList<QHostAddress>()> hostAddresses;
    // The platform's network information reports the machine online; false
    // when the platform has no network information.
    std::function<bool()> networkOnline;
};

// The machine's own answers (QHostInfo, QNetworkInformation).
OnlineProbe SystemOnlineProbe();

// True when the host's first address is not a loopback address (127.0.0.0/8, ::1).
bool IsOnlineByHostAddress(const OnlineProbe& probe);
// True when the network information reports the machine online.
bool IsOnlineByRas(const OnlineProbe& probe);
// The connection test first, then the host address.
bool IsOnline(const OnlineProbe& probe);

} // namespace kq
