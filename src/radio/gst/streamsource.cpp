#include "radio/gst/streamsource.h"

#include "radio/gst/encoderprocess.h"
#include "radio/gst/gstutil.h"
#include "radio/gst/httpfeed.h"
#include "radio/gst/pcmfeed.h"
#include "radio/gst/pipeline.h"
#include "radio/playlist.h"
#include "radio/titledecoder.h"
#include "settings/networkaccess.h"

#include <QProcess>
#include <QSocketNotifier>

#include <algorithm>

namespace vidmo::gst {

namespace {

constexpr int kMaxPlaylistDepth = 4;
constexpr int kFirstRetryMs = 1000;
constexpr int kLongestRetryMs = 30000;
constexpr int kEncoderStopTimeoutMs = 3000;
constexpr int kStallTimeoutMs = int(NetworkAccess::kStreamStallTimeout.count());
constexpr int kWatchMs = 1000;

bool isNetworkScheme(const QString &scheme) { return scheme != QLatin1String("file"); }

bool namesHls(const QUrl &url)
{
    return url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
}

} // namespace

bool isHttp(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

StreamSource::StreamSource(StreamHost &host, HSTREAM h, QUrl address, bool followPlaylists,
                           RequestHeaders headers)
    : handle(h), m_host(host), m_address(std::move(address)), m_followPlaylists(followPlaylists),
      m_headers(std::move(headers)), m_backoffMs(kFirstRetryMs)
{
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, this, [this] { resolve(); });
    QObject::connect(&m_watch, &QTimer::timeout, this, [this] { watch(); });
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
        QObject::disconnect(enc->process.get(), nullptr, this, nullptr);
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
    if (m_feed)
        return S::Resolving;
    return m_retry.isActive() ? S::Waiting : S::Failed;
}

StreamInfo StreamSource::info() const
{
    using S = GstAudioEngine::StreamState;
    StreamInfo i;
    switch (state()) {
    case S::None:
        break;
    case S::Resolving:
    case S::Opening:
    case S::Waiting:
        i.status = StreamStatus::Connecting;
        break;
    case S::Playing:
        i.status = StreamStatus::Playing;
        break;
    case S::Failed:
        i.status = StreamStatus::Failed;
        break;
    }
    i.stationName = m_stationName;
    i.title = m_title;
    return i;
}

// --- recording ---

HENCODE StreamSource::startEncoder(const QString &commandLine)
{
    if (state() == GstAudioEngine::StreamState::Failed)
        return 0; // nothing would ever reach it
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
    // An encoder that ends before it is told to could not write its file.
    QObject::connect(raw->process.get(), &QProcess::finished, this,
                     [this, raw] { encoderExited(raw); });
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

void StreamSource::encoderExited(EncoderProcess *raw)
{
    if (raw->stopping)
        return; // it was asked to end
    const HENCODE h = raw->handle;
    const QProcess &p = *raw->process;
    const QString reason = p.exitStatus() == QProcess::CrashExit
                               ? QStringLiteral("аварийное завершение")
                               : QStringLiteral("код завершения %1").arg(p.exitCode());
    raw->stopping = true;
    finishEncoder(raw);
    m_host.encoderFailed(h, reason);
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
    QObject::disconnect(enc->process.get(), nullptr, this, nullptr);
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
    m_watch.start(kWatchMs);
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
            open(c.url, namesHls(c.url) ? Pipeline::Source::Adaptive : Pipeline::Source::Uri);
        m_host.streamChanged(handle);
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
    m_host.streamChanged(handle);
}

void StreamSource::scheduleRetry()
{
    m_retry.start(m_backoffMs);
    m_backoffMs = std::min(m_backoffMs * 2, kLongestRetryMs);
}

// --- fetching the address to see whether it is a playlist ---

void StreamSource::probe(const Candidate &c)
{
    // What a feed posted before it was stopped may still arrive: only the
    // current feed's news counts.
    const int serial = ++m_feedSerial;
    HttpFeed::Events events;
    events.answered = [this, serial](const FeedAnswer &a) {
        if (serial == m_feedSerial)
            answered(a);
    };
    events.stationName = [this, serial](const QString &name) {
        if (serial == m_feedSerial && name != m_stationName) {
            m_stationName = name;
            m_host.streamChanged(handle);
        }
    };
    events.title = [this, serial](const QString &t) {
        if (serial == m_feedSerial)
            setTitle(t);
    };
    m_probeCandidate = c;
    m_feed = HttpFeed::start(m_host.networkThread(), this, std::move(events), c.url, m_headers);
}

void StreamSource::closeProbe()
{
    ++m_feedSerial;
    if (m_feed)
        std::exchange(m_feed, nullptr)->stop();
}

void StreamSource::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_host.streamChanged(handle);
}

void StreamSource::answered(const FeedAnswer &a)
{
    using K = FeedAnswer::Kind;
    switch (a.kind) {
    case K::Stream:
        // The answer is the stream: its bytes go straight into a pipeline,
        // so playing costs no second connection (some servers take a few
        // hundred milliseconds to start each listener).
        if (open(a.url, Pipeline::Source::Fed))
            m_feed->feedInto(m_pipeline->feedTarget());
        break;
    case K::Hls:
        closeProbe();
        open(a.url, Pipeline::Source::Adaptive);
        break;
    case K::Reopen:
        closeProbe();
        open(a.url, Pipeline::Source::Uri);
        break;
    case K::Playlist: {
        closeProbe();
        const QList<QUrl> entries = parsePlaylist(a.format, a.body, a.url);
        const int depth = m_probeCandidate.depth + 1;
        if (depth <= kMaxPlaylistDepth) {
            for (qsizetype i = entries.size() - 1; i >= 0; --i)
                m_queue.prepend({entries[i], depth});
        }
        next();
        return;
    }
    case K::Failed:
        next();
        return;
    }
    m_host.streamChanged(handle);
}

// Once a second: a pipeline that has given no sound for the stall time
// (none yet, or none lately) is treated as ended.
void StreamSource::watch()
{
    // A stream that was never told to play holds its first sound, rightly.
    if (!m_pipeline || !m_wantPlay || m_pipeline->msSinceSound() < kStallTimeoutMs)
        return;
    qInfo("stream %u: no sound for %d s", handle, kStallTimeoutMs / 1000);
    ended();
}

// --- playing ---

bool StreamSource::open(const QUrl &url, Pipeline::Source source)
{
    m_pipeline = Pipeline::create(url, m_host.silentOutput(), source, m_headers);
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
    case GST_MESSAGE_APPLICATION: // the first sound
        m_host.streamChanged(handle);
        break;
    case GST_MESSAGE_TAG: {
        GstTagList *raw = nullptr;
        gst_message_parse_tag(msg, &raw);
        gchar *text = nullptr;
        if (raw && gst_tag_list_get_string(raw, GST_TAG_TITLE, &text)) {
            const CharPtr owned(text);
            // GStreamer reads a title that is not UTF-8 as Latin-1.
            setTitle(redecodeTitle(QString::fromUtf8(text)));
        }
        if (raw && m_stationName.isEmpty()
            && gst_tag_list_get_string(raw, GST_TAG_ORGANIZATION, &text)) {
            const CharPtr owned(text);
            // A name whose bytes were replaced on the way cannot be
            // recovered: better none than a row of question marks.
            const QString name = redecodeTitle(QString::fromUtf8(text));
            if (!name.contains(QChar::ReplacementCharacter)) {
                m_stationName = name;
                m_host.streamChanged(handle);
            }
        }
        if (raw)
            gst_tag_list_unref(raw);
        break;
    }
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
    // Only a connection that played for a while earns a quick retry: a
    // server that accepts and drops at once is not asked again every second.
    const bool lasted = m_pipeline->msSincePlayStart() >= kStallTimeoutMs;
    closeProbe();
    dropPipeline();
    if (!network) {
        m_watch.stop();
        m_host.streamChanged(handle);
        return; // a file that played to its end is done
    }
    m_hasPlayed = true;
    if (lasted)
        m_backoffMs = kFirstRetryMs;
    scheduleRetry();
    m_host.streamChanged(handle);
}

} // namespace vidmo::gst
