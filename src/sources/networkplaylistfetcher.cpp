/*
 * Fetches a playlist over HTTP with a single GET per call and reports the result through
 * callbacks. The state of each transfer lives in a Transfer record shared by the reply's lambdas.
 * A single-shot stall timer is restarted on every arrival of data or progress. Size is checked
 * both on the headers and on each chunk. abandon records the first reason to give up and aborts
 * the reply; finished then builds the FetchResult and calls done once.
 */
#include "sources/networkplaylistfetcher.h"

#include "settings/networkaccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace vidmo {

namespace {

struct Transfer
{
    QByteArray body;
    // error stays FetchError::None while the transfer runs normally.
    FetchResult failure; // set when we abandon the transfer ourselves
    QTimer stall;
};

// Gives 0 when the reply carries no status, since an invalid QVariant converts to 0.
int httpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

NetworkPlaylistFetcher::NetworkPlaylistFetcher(std::chrono::milliseconds stallTimeout,
                                               QObject *parent)
    : QObject(parent), m_manager(NetworkAccess::createManager()), m_stallTimeout(stallTimeout)
{}

NetworkPlaylistFetcher::NetworkPlaylistFetcher()
    : NetworkPlaylistFetcher(NetworkAccess::kTransferStallTimeout)
{}

NetworkPlaylistFetcher::~NetworkPlaylistFetcher() = default;

void NetworkPlaylistFetcher::fetch(const QString &address, Progress progress, Done done)
{
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::UserAgentHeader, NetworkAccess::userAgent());
    QNetworkReply *reply = m_manager->get(request);
    // The lambdas share the record, so it lives as long as any connection. Each connection uses
    // the reply as context, except finished, which uses the fetcher, so they all go with the
    // reply's deleteLater.
    auto transfer = std::make_shared<Transfer>();
    transfer->stall.setSingleShot(true);
    transfer->stall.setInterval(m_stallTimeout);

    const auto abandon = [reply, transfer](FetchError error, const QString &detail) {
        // Only the first reason is kept; a timeout after TooLarge, say, changes nothing.
        if (transfer->failure.error != FetchError::None)
            return;
        transfer->failure = {error, detail, {}};
        reply->abort();
    };
    QObject::connect(&transfer->stall, &QTimer::timeout, reply,
                     [abandon] { abandon(FetchError::Timeout, {}); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, abandon] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const int status = httpStatus(reply);
        // 3xx replies are skipped because their Content-Length describes the redirect body. A 200
        // whose Content-Length exceeds kMaxSize is aborted before its body arrives.
        if ((status < 300 || status >= 400) && length.isValid()
            && length.toLongLong() > IPlaylistFetcher::kMaxSize)
            abandon(FetchError::TooLarge, {});
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, abandon] {
        transfer->stall.start();
        transfer->body += reply->readAll();
        // The running total also catches a server that sends no Content-Length or one that is
        // wrong.
        if (transfer->body.size() > IPlaylistFetcher::kMaxSize)
            abandon(FetchError::TooLarge, {});
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [transfer, progress](qint64 received, qint64 total) {
                         transfer->stall.start();
                         if (progress)
                             progress(received, total);
                     });
    // Connected with the fetcher as context, so done is not called if the fetcher is destroyed
    // first.
    QObject::connect(reply, &QNetworkReply::finished, this, [reply, transfer, done] {
        reply->deleteLater();
        transfer->stall.stop();
        // The recorded reason wins over reply->error(), which after abort() only reports a
        // cancellation.
        FetchResult result = transfer->failure;
        if (result.error == FetchError::None) {
            const int status = httpStatus(reply);
            // An HTTP error status is checked before network errors, with the code as the detail.
            if (status >= 400) {
                result = {FetchError::Http, QString::number(status), {}};
            } else if (reply->error() != QNetworkReply::NoError) {
                // Part of a list is not offered as the list.
                const bool begun = !transfer->body.isEmpty() || reply->bytesAvailable() > 0;
                result = {
                    begun ? FetchError::Truncated : FetchError::Network, reply->errorString(), {}};
            } else {
                // Bytes not yet taken by readyRead are appended before the body is handed over.
                transfer->body += reply->readAll();
                result.data = std::move(transfer->body);
            }
        }
        done(result);
    });
    // Started now, so a server that never answers is also given up after the stall timeout.
    transfer->stall.start();
}

} // namespace vidmo
