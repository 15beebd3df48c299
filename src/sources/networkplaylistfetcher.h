#pragma once

#include "sources/playlistfetcher.h"

#include <QObject>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace vidmo {

// Fetches playlists over HTTP(S) with a manager of NetworkAccess: redirects
// followed, gzip accepted (Qt asks for it and unpacks it), at most kMaxSize
// bytes, and given up when the server sends nothing for `stallTimeout`.
class NetworkPlaylistFetcher final : public QObject, public IPlaylistFetcher
{
    Q_OBJECT

public:
    explicit NetworkPlaylistFetcher(std::chrono::milliseconds stallTimeout,
                                    QObject *parent = nullptr);
    NetworkPlaylistFetcher();
    ~NetworkPlaylistFetcher() override;

    void fetch(const QString &address, Progress progress, Done done) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::chrono::milliseconds m_stallTimeout;
};

} // namespace vidmo
