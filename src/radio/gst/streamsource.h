#pragma once

#include "radio/audioengine.h"
#include "radio/gst/gstaudioengine.h"
#include "radio/gst/pipeline.h"

#include <gst/gst.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

class QThread;

namespace vidmo::gst {

class EncoderProcess;
class HttpFeed;
class Pipeline;
struct FeedAnswer;

bool isHttp(const QUrl &url);

// What a stream needs of the engine that holds it.
class StreamHost
{
public:
    // Where addresses are fetched and their bytes fed to pipelines.
    virtual QThread *networkThread() = 0;
    // A fresh handle, or 0 when none are left.
    virtual std::uint32_t newHandle() = 0;
    // Takes an encoder whose input is closed until it has completed its file.
    virtual void retire(std::unique_ptr<EncoderProcess> enc) = 0;
    virtual bool silentOutput() const = 0;
    // What the stream shows may have changed (status, name, title).
    virtual void streamChanged(std::uint32_t handle) = 0;
    // An encoder ended by itself, its recording incomplete.
    virtual void encoderFailed(std::uint32_t encoder, const QString &reason) = 0;

protected:
    ~StreamHost() = default;
};

// One stream handle: resolves its address, plays it, keeps it playing.
//
// With playlists followed, an HTTP address is fetched first: a playlist is
// parsed and its entries tried in turn; an answer that turns out to be the
// stream itself is fed straight into the pipeline. Anything else is opened
// by GStreamer. A stream that drops after it has played is reopened from
// its address with back-off until it is freed.
class StreamSource final : public QObject
{
public:
    StreamSource(StreamHost &host, HSTREAM h, QUrl address, bool followPlaylists,
                 RequestHeaders headers);
    ~StreamSource() override;

    void start() { resolve(); }
    void play();
    void setVolume(double v);
    GstAudioEngine::StreamState state() const;
    StreamInfo info() const;

    HENCODE startEncoder(const QString &commandLine);
    int stoppingEncoders() const;
    bool hasEncoder(HENCODE h) const;
    // Stops one encoder (h) or all of them (h == 0).
    bool stopEncoders(HENCODE h);

    const HSTREAM handle;

private:
    struct Candidate
    {
        QUrl url;
        int depth = 0;
    };

    void dropPipeline();
    void resolve();
    void next();
    void allFailed();
    void scheduleRetry();

    void probe(const Candidate &c);
    void closeProbe();
    void answered(const FeedAnswer &a);
    void setTitle(const QString &title);
    void watch();

    bool open(const QUrl &url, Pipeline::Source source);
    void busReady();
    void onMessage(GstMessage *msg);
    void ended();
    void finishEncoder(EncoderProcess *raw);
    void encoderExited(EncoderProcess *raw);

    StreamHost &m_host;
    const QUrl m_address;
    const bool m_followPlaylists;
    const RequestHeaders m_headers;
    bool m_wantPlay = false;
    bool m_hasPlayed = false;
    double m_volume = 1.0;
    int m_backoffMs;
    QTimer m_retry;
    // Looks at the pipeline once a second: one that has sent no sound for
    // a while is given up on and opened again.
    QTimer m_watch;
    QList<Candidate> m_queue;
    QSet<QUrl> m_visited;
    HttpFeed *m_feed = nullptr; // lives on the network thread
    int m_feedSerial = 0;       // counts feeds started and stopped
    Candidate m_probeCandidate;
    QString m_stationName;
    QString m_title;
    std::unique_ptr<Pipeline> m_pipeline;
    std::vector<std::unique_ptr<EncoderProcess>> m_encoders;
};

} // namespace vidmo::gst
