/*
 * Keeps one file per playlist address in m_dir, named by the SHA-1 hex of the address with an .m3u
 * suffix. read returns the stored bytes, with the file's modification time as the time the copy
 * was stored.
 */
#include "sources/playlistcache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vidmo {

QString PlaylistCache::standardDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
           + QStringLiteral("/playlists");
}

QString PlaylistCache::fileFor(const QString &address) const
{
    // A hash, since an address may hold any character a file name cannot.
    const QByteArray hash = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1);
    return m_dir + u'/' + QString::fromLatin1(hash.toHex()) + QStringLiteral(".m3u");
}

std::optional<PlaylistCache::Copy> PlaylistCache::read(const QString &address) const
{
    QFile file(fileFor(address));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Copy copy;
    copy.data = file.readAll();
    copy.stored = QFileInfo(file).lastModified();
    return copy;
}

bool PlaylistCache::write(const QString &address, const QByteArray &data) const
{
    if (!QDir().mkpath(m_dir))
        return false;
    // commit() renames a temporary file over the old one, so a write that fails part way keeps the
    // previous copy readable.
    QSaveFile file(fileFor(address));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

void PlaylistCache::remove(const QString &address) const { QFile::remove(fileFor(address)); }

} // namespace vidmo
