#include "radio/gst/httpfeed.h"

#include "radio/icymetadata.h"
#include "radio/mpegaudio.h"
#include "radio/titledecoder.h"
#include "settings/networkaccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>

#include <atomic>

namespace vidmo::gst {

namespace {

constexpr qsizetype kSniffBytes = 512;
// The answer is read in pieces no larger than this, and Qt buffers no more of
// it: while the pipeline has no room, the socket's own buffer holds the
// sender back.
constexpr qint64 kFeedReadBuffer = qint64{64} * 1024;
constexpr int kFeedPollMs = 50;
constexpr qsizetype kRecogniseBytes = 4096;
constexpr int kMaxRedirects = 8;

std::atomic<int> s_stallMs{int(NetworkAccess::kStreamStallTimeout.count())};

QMutex s_trustLock;
QList<QSslCertificate> s_trusted; // guarded by s_trustLock

} // namespace

void HttpFeed::setStallTimeoutMs(int ms) { s_stallMs = ms; }

void HttpFeed::trustCertificateForTests(const QByteArray &pem)
{
    const QMutexLocker lock(&s_trustLock);
    s_trusted += QSslCertificate::fromData(pem, QSsl::Pem);
}

HttpFeed::HttpFeed(QObject *owner, Events events) : m_owner(owner), m_events(std::move(events))
{
    m_stall.setSingleShot(true);
    m_poll.setSingleShot(true);
}

HttpFeed::~HttpFeed() { close(); }

HttpFeed *HttpFeed::start(QThread *thread, QObject *owner, Events events, const QUrl &url,
                          const RequestHeaders &headers)
{
    auto *feed = new HttpFeed(owner, std::move(events));
    feed->m_stall.moveToThread(thread);
    feed->m_poll.moveToThread(thread);
    feed->moveToThread(thread);
    QMetaObject::invokeMethod(
        feed, [feed, url, headers] { feed->begin(url, headers); }, Qt::QueuedConnection);
    return feed;
}

void HttpFeed::feedInto(std::shared_ptr<FeedTarget> target)
{
    QMetaObject::invokeMethod(
        this, [this, target = std::move(target)] { attach(target); }, Qt::QueuedConnection);
}

void HttpFeed::stop()
{
    // Nothing more reaches the owner, whatever is still queued here.
    {
        const QMutexLocker lock(&m_ownerLock);
        m_owner = nullptr;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            close();
            deleteLater();
        },
        Qt::QueuedConnection);
}

// Runs on the owner's thread, unless the owner has stopped the feed (or gone).
void HttpFeed::post(std::function<void()> f)
{
    // Held while posting: the owner cannot be deleted in between, since it
    // stops the feed first.
    const QMutexLocker lock(&m_ownerLock);
    if (m_owner)
        QMetaObject::invokeMethod(m_owner, std::move(f), Qt::QueuedConnection);
}

void HttpFeed::begin(const QUrl &url, const RequestHeaders &headers)
{
    QObject::connect(&m_stall, &QTimer::timeout, this, [this] {
        if (m_reply && m_reply->isRunning())
            m_reply->abort();
    });
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] { pump(); });
    m_nam = NetworkAccess::createManager();
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Stations move from HTTPS to plain HTTP as readily as the other way.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      headers.userAgent.isEmpty() ? NetworkAccess::userAgent() : headers.userAgent);
    if (!headers.referrer.isEmpty())
        request.setRawHeader("Referer", headers.referrer);
    request.setRawHeader("Icy-MetaData", "1");
    {
        const QMutexLocker lock(&s_trustLock);
        if (!s_trusted.isEmpty()) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(s_trusted);
            request.setSslConfiguration(ssl);
        }
    }
    m_reply = m_nam->get(request);
    // Bounded from the start: if this answer turns out to be the stream,
    // reading it must be able to hold the sender back.
    m_reply->setReadBufferSize(kFeedReadBuffer);
    QObject::connect(m_reply, &QNetworkReply::redirected, m_reply, &QNetworkReply::redirectAllowed);
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { readHeaders(); });
    QObject::connect(m_reply, &QIODevice::readyRead, this, [this] { data(); });
    QObject::connect(m_reply, &QNetworkReply::finished, this, [this] { finished(); });
    m_stall.start(s_stallMs);
}

void HttpFeed::close()
{
    m_stall.stop();
    m_poll.stop();
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    QObject::disconnect(reply, nullptr, this, nullptr);
    // An answer that already failed ends by itself; aborting it again
    // makes Qt complain.
    if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    reply->deleteLater();
}

void HttpFeed::readHeaders()
{
    m_stall.start(s_stallMs);
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        return; // a redirect being followed, or an error that ends the reply
    const QByteArray name = m_reply->rawHeader("icy-name");
    if (!name.isEmpty() && m_events.stationName) {
        const QString decoded = decodeTitle(name);
        post([cb = m_events.stationName, decoded] { cb(decoded); });
    }
    bool ok = false;
    const qint64 interval = m_reply->rawHeader("icy-metaint").trimmed().toLongLong(&ok);
    if (ok && interval > 0 && !m_icy)
        m_icy = std::make_unique<IcyMetadataReader>(interval);
}

// Up to `max` bytes of sound, with the ICY metadata taken out.
QByteArray HttpFeed::readSound(qint64 max)
{
    QByteArray raw = m_reply->read(max);
    if (!m_icy)
        return raw;
    QList<QByteArray> titles;
    QByteArray sound = m_icy->take(raw, titles);
    for (const QByteArray &t : titles) {
        const QString decoded = decodeTitle(t);
        if (m_events.title)
            post([cb = m_events.title, decoded] { cb(decoded); });
    }
    return sound;
}

void HttpFeed::answer(FeedAnswer a)
{
    m_decided = true;
    // From here a stall shows as silence in the pipeline, which its owner
    // watches.
    m_stall.stop();
    if (a.kind != FeedAnswer::Kind::Stream)
        close();
    post([cb = m_events.answered, a = std::move(a)] { cb(a); });
}

void HttpFeed::data()
{
    if (m_decided) {
        pump();
        return;
    }
    m_stall.start(s_stallMs);
    m_body += readSound(kFeedReadBuffer);
    const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray head = m_body.left(kSniffBytes);
    if (m_body.size() < kSniffBytes)
        return; // the body decides, and it is not all here yet
    if (looksLikeHls(type, m_reply->url(), head))
        return; // small: read it whole
    const PlaylistFormat format = sniffPlaylist(type, m_reply->url(), head);
    if (format == PlaylistFormat::None)
        answer({FeedAnswer::Kind::Stream, m_reply->url(), format, {}});
    else if (m_body.size() > kPlaylistSizeCap)
        answer({}); // far too large for a playlist
}

void HttpFeed::finished()
{
    if (m_decided) {
        m_ended = true;
        pump();
        return;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    const QUrl url = m_reply->url();
    const bool noHttpAnswer = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()
                              && m_body.isEmpty();
    const bool unreadable = error == QNetworkReply::ProtocolFailure
                            || error == QNetworkReply::RemoteHostClosedError
                            || error == QNetworkReply::UnknownNetworkError;
    if (noHttpAnswer && unreadable) {
        // Qt reads HTTP only: it drops a Shoutcast server's "ICY 200 OK"
        // as a closed or broken answer. GStreamer's HTTP source
        // understands it, so let it try the address itself.
        answer({FeedAnswer::Kind::Reopen, url, PlaylistFormat::None, {}});
        return;
    }
    if (error != QNetworkReply::NoError) {
        answer({});
        return;
    }
    m_body += readSound(m_reply->bytesAvailable());
    if (m_body.isEmpty()) {
        answer({}); // nothing to play and nothing listed
        return;
    }
    const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (looksLikeHls(type, url, m_body)) {
        answer({FeedAnswer::Kind::Hls, url, PlaylistFormat::None, {}});
        return;
    }
    const PlaylistFormat format = sniffPlaylist(type, url, m_body.left(kSniffBytes));
    if (format == PlaylistFormat::None)
        answer({FeedAnswer::Kind::Reopen, url, format, {}});
    else
        answer({FeedAnswer::Kind::Playlist, url, format, std::exchange(m_body, {})});
}

void HttpFeed::attach(std::shared_ptr<FeedTarget> target)
{
    m_target = std::move(target);
    m_started = false;
    m_ended = m_ended || !m_reply || m_reply->isFinished();
    pump();
}

// The first bytes are held back until they show whether they are MPEG
// audio, which the content type alone does not promise: a few frames in
// a row, or up to 4 KiB that are not.
bool HttpFeed::startFeed()
{
    if (m_started)
        return true;
    if (m_body.size() < kRecogniseBytes && m_reply)
        m_body += readSound(kRecogniseBytes - m_body.size());
    const bool mpeg = looksLikeMpegAudio(m_body);
    if (!mpeg && m_body.size() < kRecogniseBytes && !m_ended)
        return false;
    if (mpeg) {
        CapsPtr caps(gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 1, nullptr));
        m_target->setCaps(caps.get());
        m_target->skipSilentLead(silentLeadNs(m_body));
    }
    m_target->feed(std::exchange(m_body, QByteArray()));
    m_started = true;
    return true;
}

// Moves the answer's bytes into the pipeline while it has room. When it
// has not, reading pauses, which holds the server back, and is tried again
// shortly.
void HttpFeed::pump()
{
    if (!m_target)
        return;
    if (!startFeed())
        return;
    while (m_reply && m_reply->bytesAvailable() > 0 && m_target->wantsData())
        m_target->feed(readSound(kFeedReadBuffer));
    if (m_reply && m_reply->bytesAvailable() > 0) {
        m_poll.start(kFeedPollMs);
        return;
    }
    if (m_ended) {
        // The pipeline plays what it holds, then ends: on error or at the
        // end of the answer alike.
        close();
        m_target->end();
        m_target.reset();
    }
}

} // namespace vidmo::gst
