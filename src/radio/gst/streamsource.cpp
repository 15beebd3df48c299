#include "radio/gst/streamsource.h"

#include "radio/gst/encoderprocess.h"
#include "radio/gst/gstutil.h"
#include "radio/gst/pcmfeed.h"
#include "radio/gst/pipeline.h"
#include "radio/mpegaudio.h"
#include "radio/playlist.h"
#include "settings/networkaccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSocketNotifier>

#include <algorithm>

namespace vidmo::gst {

namespace {

constexpr int kMaxPlaylistDepth = 4;
constexpr int kFirstRetryMs = 1000;
constexpr int kLongestRetryMs = 30000;
constexpr qsizetype kSniffBytes = 512;
// The answer is read in pieces no larger than this, and Qt buffers no more of
// it: while the pipeline has no room, the socket's own buffer holds the
// sender back.
constexpr qint64 kFeedReadBuffer = qint64{64} * 1024;
constexpr int kFeedPollMs = 50;
constexpr qsizetype kRecogniseBytes = 4096;
constexpr int kEncoderStopTimeoutMs = 3000;
constexpr int kStallTimeoutMs = int(NetworkAccess::kStreamStallTimeout.count());

bool isNetworkScheme(const QString &scheme) { return scheme != QLatin1String("file"); }

} // namespace

bool isHttp(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

StreamSource::StreamSource(StreamHost &host, HSTREAM h, QUrl address, bool followPlaylists)
    : handle(h), m_host(host), m_address(std::move(address)), m_followPlaylists(followPlaylists),
      m_backoffMs(kFirstRetryMs)
{
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, this, [this] { resolve(); });
    // A server that stops sending, whether it is being asked for the
    // address or already playing, is given up on after a while.
    m_watchdog.setSingleShot(true);
    QObject::connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (m_reply && m_reply->isRunning())
            m_reply->abort();
    });
    m_feedPoll.setSingleShot(true);
    QObject::connect(&m_feedPoll, &QTimer::timeout, this, [this] { pump(); });
}

StreamSource::~StreamSource()
{
    closeProbe();
    // The encoders end with their stream: their input is closed so each
    // completes its file, and they finish on their own.
    auto encoders = std::move(m_encoders);
    m_encoders.clear();
    for (auto &enc : encoders) {
        enc->onBranchEnded = nullptr;
        if (m_pipeline)
            m_pipeline->detach(enc->branch);
        enc->drain();
        m_host.retire(std::move(enc));
    }
    m_pipeline.reset();
}

// Ends the current attempt. Recordings go on and join the next pipeline;
// one that was being stopped has nothing more to wait for.
void StreamSource::dropPipeline()
{
    if (!m_pipeline)
        return;
    std::vector<EncoderProcess *> stopping;
    for (auto &enc : m_encoders) {
        m_pipeline->detach(enc->branch);
        if (enc->stopping)
            stopping.push_back(enc.get());
    }
    m_pipeline.reset();
    for (EncoderProcess *enc : stopping)
        finishEncoder(enc);
}

void StreamSource::play()
{
    m_wantPlay = true;
    if (m_pipeline)
        m_pipeline->setState(GST_STATE_PLAYING);
}

void StreamSource::setVolume(double v)
{
    m_volume = v;
    if (m_pipeline)
        m_pipeline->setVolume(v);
}

GstAudioEngine::StreamState StreamSource::state() const
{
    using S = GstAudioEngine::StreamState;
    if (m_pipeline)
        return m_pipeline->hasFlowed() ? S::Playing : S::Opening;
    if (m_reply)
        return S::Resolving;
    return m_retry.isActive() ? S::Waiting : S::Failed;
}

// --- recording ---

HENCODE StreamSource::startEncoder(const QString &commandLine)
{
    const std::optional<EncoderCommand> command = findEncoder(commandLine);
    if (!command)
        return 0;
    const HENCODE h = m_host.newHandle();
    if (h == 0)
        return 0;
    std::unique_ptr<EncoderProcess> enc = EncoderProcess::start(h, *command);
    if (!enc)
        return 0;

    EncoderProcess *raw = enc.get();
    raw->onBranchEnded = [this, raw] {
        if (raw->stopping)
            finishEncoder(raw);
    };
    QObject::connect(&raw->stopTimer, &QTimer::timeout, this, [this, raw] { finishEncoder(raw); });
    if (m_pipeline)
        m_pipeline->attach(raw->branch, raw->feed);
    m_encoders.push_back(std::move(enc));
    return h;
}

int StreamSource::stoppingEncoders() const
{
    return int(std::count_if(m_encoders.begin(), m_encoders.end(),
                             [](const auto &e) { return e->stopping; }));
}

bool StreamSource::hasEncoder(HENCODE h) const
{
    return std::any_of(m_encoders.begin(), m_encoders.end(),
                       [h](const auto &e) { return e->handle == h; });
}

bool StreamSource::stopEncoders(HENCODE h)
{
    std::vector<EncoderProcess *> chosen;
    for (auto &e : m_encoders)
        if ((h == 0 || e->handle == h) && !e->stopping)
            chosen.push_back(e.get());
    for (EncoderProcess *e : chosen) {
        e->stopping = true;
        if (m_pipeline && e->branch.teePad) {
            m_pipeline->drainBranch(e->branch);
            e->stopTimer.start(kEncoderStopTimeoutMs);
        } else {
            finishEncoder(e);
        }
    }
    return !chosen.empty() || h == 0;
}

void StreamSource::finishEncoder(EncoderProcess *raw)
{
    auto it = std::find_if(m_encoders.begin(), m_encoders.end(),
                           [raw](const auto &e) { return e.get() == raw; });
    if (it == m_encoders.end())
        return;
    std::unique_ptr<EncoderProcess> enc = std::move(*it);
    m_encoders.erase(it);
    enc->stopTimer.stop();
    enc->onBranchEnded = nullptr;
    if (m_pipeline)
        m_pipeline->detach(enc->branch);
    enc->drain();
    m_host.retire(std::move(enc));
}

// --- resolving the address ---

// Back to the address we were given: a playlist may name other servers
// by now, so each attempt starts from the top.
void StreamSource::resolve()
{
    m_queue.clear();
    m_visited.clear();
    m_queue.append({m_address, 0});
    next();
}

void StreamSource::next()
{
    closeProbe();
    dropPipeline();
    while (!m_queue.isEmpty()) {
        const Candidate c = m_queue.takeFirst();
        if (m_visited.contains(c.url))
            continue;
        m_visited.insert(c.url);
        if (m_followPlaylists && isHttp(c.url))
            probe(c);
        else
            open(c.url);
        return;
    }
    allFailed();
}

void StreamSource::allFailed()
{
    // Before the stream ever played the address is simply bad: silence.
    // After, it is a network blip and we keep trying.
    if (m_hasPlayed)
        scheduleRetry();
}

void StreamSource::scheduleRetry()
{
    m_retry.start(m_backoffMs);
    m_backoffMs = std::min(m_backoffMs * 2, kLongestRetryMs);
}

// --- fetching the address to see whether it is a playlist ---

void StreamSource::probe(const Candidate &c)
{
    QNetworkRequest request(c.url);
    request.setMaximumRedirectsAllowed(8);
    request.setHeader(QNetworkRequest::UserAgentHeader, NetworkAccess::userAgent());
    m_probeCandidate = c;
    m_probeBody.clear();
    m_reply = m_host.network().get(request);
    // Bounded from the start: if this answer turns out to be the stream,
    // reading it must be able to hold the sender back.
    m_reply->setReadBufferSize(kFeedReadBuffer);
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { probeHeaders(); });
    QObject::connect(m_reply, &QIODevice::readyRead, this, [this] { probeData(); });
    QObject::connect(m_reply, &QNetworkReply::finished, this, [this] { probeFinished(); });
    m_watchdog.start(kStallTimeoutMs);
}

void StreamSource::closeProbe()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    QObject::disconnect(reply, nullptr, this, nullptr);
    m_watchdog.stop();
    m_feedPoll.stop();
    m_feedEnded = false;
    // An answer that already failed ends by itself; aborting it again
    // makes Qt complain.
    if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    reply->deleteLater();
}

QByteArray StreamSource::probeType() const
{
    return m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
}

void StreamSource::probeHeaders()
{
    m_watchdog.start(kStallTimeoutMs);
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        return; // a redirect being followed, or an error that ends the reply
    if (contentTypeIsStream(probeType()))
        playFromProbe();
}

void StreamSource::probeData()
{
    m_watchdog.start(kStallTimeoutMs);
    m_probeBody += m_reply->readAll();
    const PlaylistFormat format = sniffPlaylist(probeType(), m_reply->url(),
                                                m_probeBody.left(kSniffBytes));
    if (format == PlaylistFormat::None) {
        if (m_probeBody.size() >= kSniffBytes)
            playFromProbe();
    } else if (m_probeBody.size() > kPlaylistSizeCap) {
        next(); // far too large for a playlist
    }
}

void StreamSource::probeFinished()
{
    const QNetworkReply::NetworkError error = m_reply->error();
    const QUrl url = m_reply->url();
    const bool noHttpAnswer = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()
                              && m_probeBody.isEmpty();
    const bool unreadable = error == QNetworkReply::ProtocolFailure
                            || error == QNetworkReply::RemoteHostClosedError
                            || error == QNetworkReply::UnknownNetworkError;
    if (noHttpAnswer && unreadable) {
        // Qt reads HTTP only: it drops a Shoutcast server's "ICY 200 OK"
        // as a closed or broken answer. GStreamer's HTTP source
        // understands it, so let it try the address itself.
        openFromProbe(m_probeCandidate.url);
        return;
    }
    if (error != QNetworkReply::NoError) {
        next();
        return;
    }
    m_probeBody += m_reply->readAll();
    if (m_probeBody.isEmpty()) {
        next(); // nothing to play and nothing listed
        return;
    }
    const PlaylistFormat format = sniffPlaylist(probeType(), url, m_probeBody.left(kSniffBytes));
    if (format == PlaylistFormat::None) {
        openFromProbe(url);
        return;
    }
    const QList<QUrl> entries = parsePlaylist(format, m_probeBody, url);
    const int depth = m_probeCandidate.depth + 1;
    if (depth <= kMaxPlaylistDepth) {
        for (qsizetype i = entries.size() - 1; i >= 0; --i)
            m_queue.prepend({entries[i], depth});
    }
    next();
}

// GStreamer fetches the address again itself.
void StreamSource::openFromProbe(const QUrl &url)
{
    closeProbe();
    open(url);
}

// The answer is the stream: what has come so far and the rest of it go
// straight into a pipeline, so playing costs no second connection (some
// servers take a few hundred milliseconds to start each listener).
void StreamSource::playFromProbe()
{
    QObject::disconnect(m_reply, nullptr, this, nullptr);
    if (!open(m_reply->url(), true))
        return;
    QObject::connect(m_reply, &QIODevice::readyRead, this, [this] { pump(); });
    QObject::connect(m_reply, &QNetworkReply::finished, this, [this] {
        m_feedEnded = true;
        pump();
    });
    m_feedHead = std::exchange(m_probeBody, QByteArray());
    m_feedEnded = m_reply->isFinished();
    m_feedStarted = false;
    pump();
}

// The first bytes are held back until they show whether they are MPEG
// audio, which the content type alone does not promise: a few frames in
// a row, or up to 4 KiB that are not.
bool StreamSource::startFeed()
{
    if (m_feedStarted)
        return true;
    if (m_feedHead.size() < kRecogniseBytes)
        m_feedHead += m_reply->read(kRecogniseBytes - m_feedHead.size());
    const bool mpeg = looksLikeMpegAudio(m_feedHead);
    if (!mpeg && m_feedHead.size() < kRecogniseBytes && !m_feedEnded)
        return false;
    if (mpeg) {
        CapsPtr caps(gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 1, nullptr));
        m_pipeline->setFeedCaps(caps.get());
        m_pipeline->skipSilentLead(silentLeadNs(m_feedHead));
    }
    m_pipeline->feed(std::exchange(m_feedHead, QByteArray()));
    m_feedStarted = true;
    return true;
}

// Moves the answer's bytes into the pipeline while it has room. When it
// has not, reading pauses, which holds the server back, and is tried again
// shortly; the watchdog only counts time spent waiting for the server.
void StreamSource::pump()
{
    if (!m_reply || !m_pipeline)
        return;
    if (!startFeed()) {
        m_watchdog.start(kStallTimeoutMs);
        return;
    }
    while (m_reply->bytesAvailable() > 0 && m_pipeline->wantsData())
        m_pipeline->feed(m_reply->read(kFeedReadBuffer));
    if (m_reply->bytesAvailable() > 0) {
        m_watchdog.stop();
        m_feedPoll.start(kFeedPollMs);
        return;
    }
    if (m_feedEnded) {
        // The pipeline plays what it holds, then ends: on error or at the
        // end of the answer alike.
        closeProbe();
        m_pipeline->endFeed();
        return;
    }
    m_watchdog.start(kStallTimeoutMs);
}

// --- playing ---

bool StreamSource::open(const QUrl &url, bool fedByUs)
{
    m_pipeline = Pipeline::create(url, m_host.silentOutput(), fedByUs);
    if (!m_pipeline) {
        next();
        return false;
    }
    QObject::connect(m_pipeline->notifier(), &QSocketNotifier::activated, this,
                     [this] { busReady(); });
    m_pipeline->setVolume(m_volume);
    for (auto &enc : m_encoders)
        if (!enc->stopping)
            m_pipeline->attach(enc->branch, enc->feed);
    m_pipeline->setState(m_wantPlay ? GST_STATE_PLAYING : GST_STATE_PAUSED);
    return true;
}

void StreamSource::busReady()
{
    Pipeline *current = m_pipeline.get();
    while (current && current == m_pipeline.get()) {
        MessagePtr msg(current->popMessage());
        if (!msg)
            break;
        onMessage(msg.get());
    }
}

void StreamSource::onMessage(GstMessage *msg)
{
    switch (GST_MESSAGE_TYPE(msg)) {
    case GST_MESSAGE_ERROR: {
        GError *raw = nullptr;
        gchar *debug = nullptr;
        gst_message_parse_error(msg, &raw, &debug);
        ErrorPtr error(raw);
        CharPtr details(debug);
        qInfo("stream %u: %s", handle, error ? error->message : "error");
        ended();
        break;
    }
    case GST_MESSAGE_EOS:
        ended();
        break;
    case GST_MESSAGE_CLOCK_LOST:
        if (m_wantPlay) {
            m_pipeline->setState(GST_STATE_PAUSED);
            m_pipeline->setState(GST_STATE_PLAYING);
        }
        break;
    default:
        break;
    }
}

// The current pipeline stopped: on error, or the source ran dry.
void StreamSource::ended()
{
    const bool flowed = m_pipeline->hasFlowed();
    const bool network = isNetworkScheme(m_pipeline->uri().scheme());
    if (!flowed) {
        next(); // this entry does not open: the next one may
        return;
    }
    closeProbe();
    dropPipeline();
    if (!network)
        return; // a file that played to its end is done
    m_hasPlayed = true;
    m_backoffMs = kFirstRetryMs;
    scheduleRetry();
}

} // namespace vidmo::gst
