#include "radio/recordingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vidmo {

namespace {

// Far beyond any real collection; keeps a folder we cannot write from looping.
constexpr int MaxSuffix = 10000;

// File names are at most 255 bytes; UTF-8 Cyrillic takes two per character.
constexpr qsizetype MaxStationChars = 100;

QString defaultRecordingName() { return QStringLiteral("MyRecord"); }

// A dangling link counts as taken too: the encoder would write where it points.
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString musicFolder()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return music.isEmpty() ? QDir::homePath() + QStringLiteral("/Music") : music;
}

QString recordingsFolder(const QString &musicDir)
{
    return QDir(musicDir).filePath(QStringLiteral("Vidmo Player"));
}

QString safeRecordingName(const QString &station)
{
    QString name;
    name.reserve(station.size());
    for (const QChar c : station) {
        if (c == QLatin1Char('/'))
            name += QLatin1Char('-');
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            name += QLatin1Char(' ');
        else
            name += c;
    }
    name = name.simplified();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.left(MaxStationChars).trimmed();
    return name.isEmpty() ? defaultRecordingName() : name;
}

QString claimRecordingFile(const QString &name, const QString &station, const QString &musicDir)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    QString dir;
    QString base = name;
    if (slash < 0) {
        dir = recordingsFolder(musicDir) + QLatin1Char('/');
        QDir().mkpath(dir);
    } else {
        dir = name.left(slash + 1);
        base = name.mid(slash + 1);
    }
    if (base.trimmed().isEmpty())
        base = safeRecordingName(station);

    QString first = dir + base + QStringLiteral(".mp3");
    for (int n = 1; n <= MaxSuffix; ++n) {
        QString path = n == 1 ? first : dir + base + QStringLiteral(" (%1).mp3").arg(n);
        if (taken(path))
            continue;
        // Created here, not by the encoder, so that a second recording started
        // before the first one writes anything still finds the name taken.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!taken(path))
            return path;
    }
    return first;
}

} // namespace vidmo
