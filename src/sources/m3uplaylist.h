#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vidmo {

// One playable entry of an IPTV playlist.
struct PlaylistEntry
{
    QString name;    // display name, after the first comma outside quotes
    QString url;     // http or https, without the "|headers" suffix
    QString tvgId;   // guide id
    QString tvgName; // guide name
    QString logo;
    QString group; // group-title, or #EXTGRP
    QString chno;  // tvg-chno
    QByteArray userAgent;
    QByteArray referrer;
    bool radio = false;
};

struct M3uPlaylist
{
    QVector<PlaylistEntry> entries;
    QStringList guideUrls; // url-tvg and x-tvg-url of the header, in order
    QString guideShift;    // tvg-shift of the header, as written
    bool hasHeader = false;
    int refused = 0; // entries whose address is not http or https
};

// Reads the extended M3U that IPTV lists are written in: BOM, CRLF, blank
// lines, a missing header and entries without #EXTINF are all accepted.
// Addresses that are not http or https (javascript:, file:, data:, ...) are
// refused and counted, never returned.
M3uPlaylist parseM3u(const QByteArray &data);

// Whether `url` is an address the program may open for a stream.
bool isStreamAddress(const QString &url);

} // namespace vidmo
