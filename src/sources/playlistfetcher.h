#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vidmo {

// Why a playlist could not be had.
enum class FetchError {
    None,
    Http,         // the server answered with an error status (detail: the code)
    TooLarge,     // over the size limit; the transfer was abandoned
    Timeout,      // the server stopped answering
    Network,      // no connection, refused, dropped, bad address (detail: the reason)
    Truncated,    // the transfer broke off part way
    NotAPlaylist, // it came, but holds no entry
    NoFile,       // a local path that cannot be read
};

struct FetchResult
{
    FetchError error = FetchError::None;
    QString detail;
    QByteArray data;
};

// Fetches a playlist address in the background. Progress and the result are
// reported on the thread that called fetch(), later, never inside the call.
class IPlaylistFetcher
{
public:
    virtual ~IPlaylistFetcher() = default;

    // The largest playlist taken: bigger ones are abandoned as they come.
    static constexpr qint64 kMaxSize = qint64(20) * 1024 * 1024;

    using Progress = std::function<void(qint64 received, qint64 total)>;
    using Done = std::function<void(const FetchResult &result)>;
    virtual void fetch(const QString &address, Progress progress, Done done) = 0;
};

} // namespace vidmo
