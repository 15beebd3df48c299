// The channel pages' way to their sources: a URL scheme of ours answered here.
#include "web/sourcescheme.h"

#include "catalogue/pagename.h"
#include "settings/networkaccess.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <cstring>
#include <utility>

namespace vidmo {

namespace {

const QByteArray kScheme(kSourceScheme);
const QString kPageHost = QStringLiteral("page");

// The tokens of pages long left behind are dropped.
constexpr int kKeptStreams = 64;

QString pageKey(const QString &localPath)
{
    return QDir::cleanPath(withoutTrailingBlanksAndDots(localPath));
}

void replyJson(QWebEngineUrlRequestJob *job, const QJsonObject &object)
{
    auto *buffer = new QBuffer(job);
    buffer->setData(QJsonDocument(object).toJson(QJsonDocument::Compact));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("application/json"), buffer);
}

int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Hands a body to the engine while it arrives: a live radio stream never
// ends. The engine reads it on a thread of its own, so the bytes pass under
// a lock.
//
// A media element asks for byte ranges, and the engine answers a range out
// of the device's size, seeking to the range's start. So the pipe stands for
// the whole resource: it starts at the offset the server answered from,
// skips what lies before a later start, and has the server's total size, or
// a size no live stream reaches.
class BodyPipe final : public QIODevice
{
public:
    static constexpr qint64 kUnknownSize = 1LL << 40;

    BodyPipe(QObject *parent, qint64 offset, qint64 total)
        : QIODevice(parent), m_offset(offset), m_total(total > 0 ? total : kUnknownSize)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QIODevice::seek(offset);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_total; }
    bool seek(qint64 pos) override
    {
        {
            const QMutexLocker lock(&m_lock);
            if (pos < m_offset + m_consumed)
                return false;
            m_skip = pos - m_offset - m_consumed;
        }
        return QIODevice::seek(pos);
    }
    qint64 bytesAvailable() const override
    {
        const QMutexLocker lock(&m_lock);
        return qMax<qint64>(0, m_data.size() - m_skip);
    }
    bool atEnd() const override
    {
        const QMutexLocker lock(&m_lock);
        return m_finished && m_data.size() <= m_skip;
    }

    void append(const QByteArray &bytes)
    {
        {
            const QMutexLocker lock(&m_lock);
            m_data += bytes;
        }
        Q_EMIT readyRead();
    }
    void finish()
    {
        {
            const QMutexLocker lock(&m_lock);
            m_finished = true;
        }
        Q_EMIT readChannelFinished();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const QMutexLocker lock(&m_lock);
        const qint64 skipped = qMin(m_skip, qint64(m_data.size()));
        m_data.remove(0, skipped);
        m_skip -= skipped;
        m_consumed += skipped;
        if (m_data.isEmpty())
            return m_finished ? -1 : 0;
        const qint64 n = qMin(maxSize, qint64(m_data.size()));
        std::memcpy(data, m_data.constData(), size_t(n));
        m_data.remove(0, n);
        m_consumed += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    mutable QMutex m_lock;
    QByteArray m_data;
    const qint64 m_offset; // where in the resource the server's answer starts
    const qint64 m_total;
    qint64 m_consumed = 0; // bytes of the answer read or skipped
    qint64 m_skip = 0;     // bytes still to skip before the engine's start
    bool m_finished = false;
};

// Where a server's answer starts in the resource and how large that is:
// from "Content-Range: bytes 100-199/1000", or a whole body of Content-Length.
std::pair<qint64, qint64> extentOf(const QNetworkReply *reply)
{
    const QByteArray range = reply->rawHeader(QByteArrayLiteral("Content-Range"));
    if (statusOf(reply) == 206 && range.startsWith("bytes ")) {
        const qsizetype dash = range.indexOf('-');
        const qsizetype slash = range.indexOf('/');
        if (dash > 6 && slash > dash) {
            const qint64 total = range.mid(slash + 1).toLongLong();
            return {range.mid(6, dash - 6).toLongLong(), total};
        }
    }
    return {0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()};
}

QByteArray contentTypeOf(const QNetworkReply *reply)
{
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return type.isEmpty() ? QByteArrayLiteral("application/octet-stream") : type;
}

QWebEngineUrlRequestJob::Error jobError(int status)
{
    return status == 404 || status == 410 ? QWebEngineUrlRequestJob::UrlNotFound
                                          : QWebEngineUrlRequestJob::RequestFailed;
}

} // namespace

bool isPlayableAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QString streamKind(const QUrl &url)
{
    const QString path = url.path().toLower();
    if (path.endsWith(u".mpd"))
        return QStringLiteral("dash");
    for (const char *ext : {".mp4", ".m4v", ".m4a", ".webm", ".mp3", ".aac", ".ogg", ".oga"}) {
        if (path.endsWith(QLatin1String(ext)))
            return QStringLiteral("media");
    }
    // .m3u8 and the many IPTV addresses that name no file at all.
    return QStringLiteral("hls");
}

void registerSourceScheme()
{
    if (!QWebEngineUrlScheme::schemeByName(kScheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // CorsEnabled: the local pages (origin "null") may read its answers.
    scheme.setFlags(QWebEngineUrlScheme::CorsEnabled | QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

ChannelPageSources::ChannelPageSources(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_network(NetworkAccess::createManager())
{}

ChannelPageSources::~ChannelPageSources() = default;

void ChannelPageSources::install(QWebEngineProfile *profile)
{
    profile->installUrlSchemeHandler(kScheme, this);
}

void ChannelPageSources::setSource(const QString &pageAddress,
                                   const std::optional<ChannelSource> &source)
{
    const QString key = pageKey(pageAddress);
    if (!source) {
        m_pageTokens.remove(key);
        return;
    }
    // A new token each time: requests still under way for the page's last
    // source keep that source's headers.
    // It cannot be guessed, so no other page can borrow the stream's way out.
    const QString token = QStringLiteral("s%1").arg(QRandomGenerator::system()->generate64(), 16,
                                                    16, QLatin1Char('0'));
    m_streams.insert(token, Stream{*source, streamKind(QUrl(source->url)), 0});
    m_pageTokens.insert(key, token);
    m_order.append(token);
    if (m_order.size() > kKeptStreams)
        m_streams.remove(m_order.takeFirst());
}

ChannelPageSources::Stream *ChannelPageSources::streamFor(const QString &token)
{
    const auto it = m_streams.find(token);
    return it == m_streams.end() ? nullptr : &*it;
}

void ChannelPageSources::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    // Only our local pages may use it: a web site must not reach other
    // servers through us, past their CORS rules.
    const QString from = job->initiator().scheme();
    if (job->requestMethod() != "GET" || from == u"http" || from == u"https") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (url.host() == kPageHost) {
        if (url.path() == u"/info")
            answerInfo(job);
        else if (url.path() == u"/status")
            answerStatus(job);
        else
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    forward(job, url.host());
}

void ChannelPageSources::answerInfo(QWebEngineUrlRequestJob *job)
{
    const QUrl page(
        QUrlQuery(job->requestUrl()).queryItemValue(QStringLiteral("u"), QUrl::FullyDecoded));
    const QString token = page.isLocalFile() ? m_pageTokens.value(pageKey(page.toLocalFile()))
                                             : QString();
    const Stream *stream = streamFor(token);
    if (!stream) {
        replyJson(job, {{QStringLiteral("state"), QStringLiteral("none")}});
        return;
    }
    const QUrl source(stream->source.url, QUrl::StrictMode);
    if (!isPlayableAddress(source)) {
        replyJson(job, {{QStringLiteral("state"), QStringLiteral("refused")}});
        return;
    }
    // Every request of the stream comes back here: relative addresses of a
    // manifest resolve against this one, absolute ones the player rewrites.
    QString path = source.path(QUrl::FullyEncoded);
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    const QString address =
        QString::fromLatin1(kScheme) + QStringLiteral("://") + token + u'/'
        + source.scheme().toLower() + u'/' + source.authority(QUrl::FullyEncoded) + path
        + (source.hasQuery() ? u'?' + source.query(QUrl::FullyEncoded) : QString());
    replyJson(job, {{QStringLiteral("state"), QStringLiteral("ok")},
                    {QStringLiteral("kind"), stream->kind},
                    {QStringLiteral("token"), token},
                    {QStringLiteral("url"), address},
                    {QStringLiteral("name"), stream->source.name}});
}

void ChannelPageSources::answerStatus(QWebEngineUrlRequestJob *job)
{
    const QUrlQuery query(job->requestUrl());
    const QString token = query.queryItemValue(QStringLiteral("t"));
    Stream *stream = streamFor(token);
    if (!stream) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    replyJson(job, {{QStringLiteral("failure"), std::exchange(stream->failure, 0)}});
}

QNetworkReply *ChannelPageSources::get(const Stream &stream, const QUrl &target,
                                       const QByteArray &range)
{
    QNetworkRequest request(target);
    if (!range.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Range"), range);
    request.setTransferTimeout(kStallTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, stream.source.userAgent.isEmpty()
                                                            ? NetworkAccess::userAgent()
                                                            : stream.source.userAgent);
    if (!stream.source.referrer.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Referer"), stream.source.referrer);
    return m_network->get(request);
}

void ChannelPageSources::forward(QWebEngineUrlRequestJob *job, const QString &token)
{
    const Stream *stream = streamFor(token);
    if (!stream) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // /<scheme>/<authority>/<path>: the address the player meant. Anything
    // else came from a manifest's root-relative address.
    const QUrl url = job->requestUrl();
    const QString path = url.path(QUrl::FullyEncoded);
    const QString query = url.hasQuery() ? u'?' + url.query(QUrl::FullyEncoded) : QString();
    const QStringList parts = path.split(u'/');
    QUrl target;
    if (parts.size() >= 3 && (parts[1] == u"http" || parts[1] == u"https")) {
        target = QUrl(parts[1] + QStringLiteral("://") + parts[2] + u'/'
                          + QStringList(parts.mid(3)).join(u'/') + query,
                      QUrl::StrictMode);
    } else {
        target = QUrl(stream->source.url).resolved(QUrl(path + query));
    }
    if (!isPlayableAddress(target)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }

    // A media element reads by byte ranges; the server decides whether it serves them.
    const QByteArray range = stream->kind == u"media"
                                 ? job->requestHeaders().value(QByteArrayLiteral("Range"))
                                 : QByteArray();
    QNetworkReply *reply = get(*stream, target, range);
    connect(job, &QObject::destroyed, reply, &QNetworkReply::abort);
    if (stream->kind == u"media")
        relay(job, reply, token);
    else
        buffer(job, reply, token);
}

void ChannelPageSources::noteFailure(const QString &token, int status)
{
    if (Stream *s = streamFor(token))
        s->failure = status >= 400 ? status : -1;
}

void ChannelPageSources::buffer(QWebEngineUrlRequestJob *job, QNetworkReply *reply,
                                const QString &token)
{
    // A manifest or segment is answered whole: one cut short by the server
    // fails as a whole, and the player tries it again.
    QPointer<QWebEngineUrlRequestJob> guard(job);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBody)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, guard, reply, token] {
        reply->deleteLater();
        if (!guard)
            return; // the page gave up on it: no fault of the stream
        const int status = statusOf(reply);
        if (reply->error() != QNetworkReply::NoError || status >= 400) {
            noteFailure(token, status);
            guard->fail(jobError(status));
            return;
        }
        auto *body = new QBuffer(guard);
        body->setData(reply->readAll());
        body->open(QIODevice::ReadOnly);
        guard->reply(contentTypeOf(reply), body);
    });
}

void ChannelPageSources::relay(QWebEngineUrlRequestJob *job, QNetworkReply *reply,
                               const QString &token)
{
    QPointer<QWebEngineUrlRequestJob> guard(job);
    auto pipe = std::make_shared<QPointer<BodyPipe>>();
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, guard, reply, token, pipe] {
        const int status = statusOf(reply);
        if (!guard || *pipe || (status >= 300 && status < 400))
            return; // gone, answered already, or a redirect being followed
        if (status >= 400) {
            noteFailure(token, status);
            guard->fail(jobError(status));
            return;
        }
        const auto [offset, total] = extentOf(reply);
        *pipe = new BodyPipe(guard, offset, total);
        guard->reply(contentTypeOf(reply), *pipe);
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, pipe] {
        if (*pipe)
            (*pipe)->append(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, guard, reply, token, pipe] {
        reply->deleteLater();
        if (!guard)
            return;
        const int status = statusOf(reply);
        const bool failed = reply->error() != QNetworkReply::NoError || status >= 400;
        if (failed && (*pipe || status < 400))
            noteFailure(token, status);
        if (*pipe) {
            (*pipe)->append(reply->readAll());
            (*pipe)->finish();
        } else if (failed && status < 400) {
            guard->fail(jobError(status));
        }
    });
}

} // namespace vidmo
