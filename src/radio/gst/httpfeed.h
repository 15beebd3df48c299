#pragma once

#include "radio/gst/pipeline.h"
#include "radio/playlist.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QThread;

namespace vidmo {
class IcyMetadataReader;
}

namespace vidmo::gst {

// What a fetched address turned out to be.
struct FeedAnswer
{
    enum class Kind {
        Stream,   // the answer is the stream: give it a target (HttpFeed::feedInto)
        Hls,      // an HLS playlist: GStreamer's adaptive demuxer opens `url`
        Playlist, // a station list in `body`
        Reopen,   // let GStreamer open `url` itself (Shoutcast's "ICY 200 OK", a short file)
        Failed,   // refused, not found, nothing sent, or silent for too long
    };
    Kind kind = Kind::Failed;
    QUrl url; // after redirects
    PlaylistFormat format = PlaylistFormat::None;
    QByteArray body;
};

// Fetches one address on the engine's network thread and, when the answer is
// the stream, moves its bytes into the pipeline there: sound keeps flowing
// while the thread that made the calls is busy. The answer is read with ICY
// metadata asked for; its titles and the station's name are handed on.
//
// Made and driven from the owner's thread; everything it reports runs there
// too, through `owner`'s event queue, and stops when the owner goes.
class HttpFeed final : public QObject
{
public:
    struct Events
    {
        std::function<void(const FeedAnswer &)> answered;
        std::function<void(const QString &)> stationName;
        std::function<void(const QString &)> title;
    };

    // The feed lives on `thread` from now on; stop() ends it.
    static HttpFeed *start(QThread *thread, QObject *owner, Events events, const QUrl &url,
                           const RequestHeaders &headers);
    // Where the stream's bytes go after a Stream answer.
    void feedInto(std::shared_ptr<FeedTarget> target);
    // Closes the connection and deletes the feed on its thread.
    void stop();

    // How long the server may send nothing before the address counts as failed.
    static void setStallTimeoutMs(int ms);

    // For tests only: accept this server certificate (a self-signed one)
    // besides those the system trusts.
    static void trustCertificateForTests(const QByteArray &pem);

    ~HttpFeed() override;

private:
    HttpFeed(QObject *owner, Events events);
    void begin(const QUrl &url, const RequestHeaders &headers);
    void readHeaders();
    void data();
    void finished();
    QByteArray readSound(qint64 max);
    void answer(FeedAnswer a);
    void post(std::function<void()> f);
    void attach(std::shared_ptr<FeedTarget> target);
    bool startFeed();
    void pump();
    void close();

    QMutex m_ownerLock;
    QObject *m_owner; // guarded by m_ownerLock; null once stopped
    Events m_events;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<IcyMetadataReader> m_icy;
    QByteArray m_body; // the answer so far, before a decision
    bool m_decided = false;
    bool m_ended = false;   // the answer is complete (or broke off)
    bool m_started = false; // the first bytes went into the target
    std::shared_ptr<FeedTarget> m_target;
    QTimer m_stall;
    QTimer m_poll;
};

} // namespace vidmo::gst
