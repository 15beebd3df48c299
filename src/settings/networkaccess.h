#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace vidmo {

// Where the program's network access is made and set up. The audio engine
// and the HTTP client each own a manager made here, so they agree on cookies,
// redirects, proxies, how the program names itself and how long a silent
// server is waited for.
class NetworkAccess final
{
public:
    NetworkAccess() = delete;

    // How the program names itself: "VidmoPlayer/<version>".
    static QByteArray userAgent();
    // The settings window's HTTP client keeps the fixed name its requests
    // have always carried.
    static QByteArray httpClientUserAgent();

    // A transfer of the HTTP client that receives nothing for this long fails.
    static constexpr std::chrono::milliseconds kTransferStallTimeout{30000};
    // A station that sends nothing for this long, whether it is being asked
    // for its address or already playing, is given up on.
    static constexpr std::chrono::milliseconds kStreamStallTimeout{10000};

    // A manager that keeps cookies and follows redirects, except from HTTPS
    // to HTTP. Until setProxy is called it connects as Qt's default says.
    static std::unique_ptr<QNetworkAccessManager> createManager();

    // The proxy of this manager alone, never the application-wide one (that
    // one skips loopback addresses). An empty host means no proxy: to Qt, a
    // proxy with an empty host is one that every request fails through.
    static void setProxy(QNetworkAccessManager &manager, const QString &host, quint16 port);
};

} // namespace vidmo
