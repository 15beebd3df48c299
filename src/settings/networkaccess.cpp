/*
 * Sets up network access: two fixed user-agent strings, a manager that keeps cookies and follows
 * only safe redirects, and a proxy set on one manager.
 */
#include "settings/networkaccess.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkRequest>

namespace vidmo {

// The version is joined in by literal concatenation, so VIDMO_VERSION must expand to a string
// literal.
QByteArray NetworkAccess::userAgent() { return QByteArrayLiteral("VidmoPlayer/" VIDMO_VERSION); }

QByteArray NetworkAccess::httpClientUserAgent()
{
    return QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)");
}

std::unique_ptr<QNetworkAccessManager> NetworkAccess::createManager()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    // The jar is parented to the manager, which deletes it.
    manager->setCookieJar(new QNetworkCookieJar(manager.get()));
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return manager;
}

void NetworkAccess::setProxy(QNetworkAccessManager &manager, const QString &host, quint16 port)
{
    // When host is empty, port is ignored.
    manager.setProxy(host.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                    : QNetworkProxy(QNetworkProxy::HttpProxy, host, port));
}

} // namespace vidmo
