#pragma once

#include "catalogue/channelsource.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QWebEngineProfile;

namespace vidmo {

// A channel page learns its source, and reaches it, through this scheme:
//   vidmo-source://page/info?u=<the page's own file URL>   what the page plays (JSON)
//   vidmo-source://page/status?t=<token>                   why its last request failed (JSON)
//   vidmo-source://<token>/<http|https>/<host:port>/<path>  a request of the stream
// The stream's server is asked by us, with the entry's user agent and
// referrer (a page can set neither), so a server that sends no CORS headers
// still reaches the page's player; web security stays on for everything else.
inline constexpr char kSourceScheme[] = "vidmo-source";

// Makes the scheme known to the engine. Must run before the QApplication is created.
void registerSourceScheme();

// The sources handed out to channel pages, keyed by the page's local path.
// One object serves the whole program, installed on the views' profile.
class ChannelPageSources final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    explicit ChannelPageSources(QObject *parent = nullptr);
    ~ChannelPageSources() override;

    // Answers the scheme on `profile`; the scheme must have been registered.
    void install(QWebEngineProfile *profile);

    // What the page at this absolute local path plays from now on; nullopt: nothing.
    void setSource(const QString &pageAddress, const std::optional<ChannelSource> &source);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // A request that sends nothing for this long fails as a network error.
    static constexpr int kStallTimeoutMs = 10000;
    // No manifest or segment is larger.
    static constexpr qint64 kMaxBody = 64LL * 1024 * 1024;

private:
    struct Stream
    {
        ChannelSource source;
        QString kind; // as streamKind() says
        // The last failure of a request of the stream: an HTTP status, -1 for
        // a network error, 0 for none since the page last asked.
        int failure = 0;
    };

    void answerInfo(QWebEngineUrlRequestJob *job);
    void answerStatus(QWebEngineUrlRequestJob *job);
    void forward(QWebEngineUrlRequestJob *job, const QString &token);
    QNetworkReply *get(const Stream &stream, const QUrl &target, const QByteArray &range = {});
    void buffer(QWebEngineUrlRequestJob *job, QNetworkReply *reply, const QString &token);
    void relay(QWebEngineUrlRequestJob *job, QNetworkReply *reply, const QString &token);
    void noteFailure(const QString &token, int status);
    Stream *streamFor(const QString &token);

    std::unique_ptr<QNetworkAccessManager> m_network;
    QHash<QString, QString> m_pageTokens; // local path -> token
    QHash<QString, Stream> m_streams;     // token -> stream
    QStringList m_order;                  // tokens, oldest first
};

// Whether an address may be played at all: web addresses only, so a playlist
// entry can never make a page run script or read local files.
bool isPlayableAddress(const QUrl &url);

// How a channel page plays an address: "hls", "dash" or "media".
QString streamKind(const QUrl &url);

} // namespace vidmo
