#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vidmo {

// The last good copy of every playlist address, one file per address in a
// directory of the user's cache, so that the channels play offline.
class PlaylistCache final
{
public:
    // dir: where the copies lie; made when the first one is stored.
    explicit PlaylistCache(QString dir) : m_dir(std::move(dir)) {}

    // The program's own place: <cache location>/playlists.
    static QString standardDir();

    struct Copy
    {
        QByteArray data;
        QDateTime stored;
    };
    std::optional<Copy> read(const QString &address) const;
    // False when the copy could not be written; the old one then stays.
    bool write(const QString &address, const QByteArray &data) const;
    void remove(const QString &address) const;

    QString fileFor(const QString &address) const;

private:
    QString m_dir;
};

} // namespace vidmo
