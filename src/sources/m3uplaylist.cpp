/*
 * Parses extended M3U text line by line into playlist entries. Header and #EXTINF lines go through
 * readAttributes. #EXTINF, #EXTGRP and #EXTVLCOPT lines fill a pending entry and group. The next
 * line that is not a tag closes that entry: readUrlHeaders splits off any "|headers" suffix, and
 * isStreamAddress decides whether the entry is kept or counted as refused. The pending state is
 * reset after each address, so tags apply only to the address that follows them.
 */
#include "sources/m3uplaylist.h"

#include <QUrl>

namespace vidmo {

namespace {

struct Attribute
{
    QString key;
    QString value;
};

// key="value" or key=value pairs up to the first comma outside quotes; `rest`
// gets what follows that comma (the display name).
QVector<Attribute> readAttributes(QStringView text, QString &rest)
{
    // For `-1 tvg-id="a" group-title="News",Channel A` the bare -1 is skipped, two attributes are
    // returned and `rest` becomes "Channel A". Keys are lower-cased. With no comma outside quotes,
    // `rest` is left unchanged.
    QVector<Attribute> list;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u',') {
            rest = text.mid(i + 1).trimmed().toString();
            return list;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const qsizetype keyStart = i;
        // A key ends at '=', a comma or a blank.
        while (i < n && text[i] != u'=' && text[i] != u',' && !text[i].isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).toString().toLower();
        if (i >= n || text[i] != u'=')
            continue; // a bare word, such as the duration
        ++i;
        QString value;
        // A quoted value may hold blanks and commas; an unclosed quote runs to the end of the
        // text.
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            const qsizetype start = i;
            while (i < n && text[i] != quote)
                ++i;
            value = text.mid(start, i - start).toString();
            if (i < n)
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && !text[i].isSpace())
                ++i;
            value = text.mid(start, i - start).toString();
        }
        list.append({key, value.trimmed()});
    }
    return list;
}

// The headers some lists append to the address: "URL|User-Agent=x&Referer=y".
void readUrlHeaders(QString &url, PlaylistEntry &entry)
{
    // Only the first '|' splits; the suffix is read as '&'-separated key=value pairs.
    const qsizetype bar = url.indexOf(u'|');
    if (bar < 0)
        return;
    const QString suffix = url.mid(bar + 1);
    url.truncate(bar);
    for (const QString &pair : suffix.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        // Pairs with no '=' or an empty key are skipped.
        if (eq <= 0)
            continue;
        const QString key = pair.left(eq).trimmed().toLower();
        const QByteArray value =
            QUrl::fromPercentEncoding(pair.mid(eq + 1).trimmed().toUtf8()).toUtf8();
        // Other header names are ignored. Because this runs after the tags were applied, a header
        // here overrides a user agent or referrer from #EXTINF or #EXTVLCOPT.
        if (key == u"user-agent")
            entry.userAgent = value;
        else if (key == u"referer" || key == u"referrer")
            entry.referrer = value;
    }
}

bool startsWith(QStringView line, QLatin1String tag)
{
    return line.startsWith(tag, Qt::CaseInsensitive);
}

} // namespace

bool isStreamAddress(const QString &url)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http" || scheme == u"https")
           && !parsed.host().isEmpty();
}

M3uPlaylist parseM3u(const QByteArray &data)
{
    M3uPlaylist list;
    QString text = QString::fromUtf8(data);
    // A leading U+FEFF would hide "#EXTM3U" from the prefix test below.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    PlaylistEntry pending;
    QString pendingGroup;
    const QStringView all(text);
    qsizetype pos = 0;
    // `<=` lets a last line without a newline be read; if the text ends in '\n', the final pass
    // sees an empty line and skips it.
    while (pos <= all.size()) {
        qsizetype end = all.indexOf(u'\n', pos);
        if (end < 0)
            end = all.size();
        // trimmed() also drops the '\r' of CRLF line ends.
        const QStringView line = all.mid(pos, end - pos).trimmed();
        pos = end + 1;
        if (line.isEmpty())
            continue;
        if (startsWith(line, QLatin1String("#EXTM3U"))) {
            list.hasHeader = true;
            QString ignored;
            for (const Attribute &a : readAttributes(line.mid(7), ignored)) {
                if (a.key == u"url-tvg" || a.key == u"x-tvg-url") {
                    // Only a quoted value can hold several guide addresses, because readAttributes
                    // ends the attributes at the first comma outside quotes.
                    for (const QString &u : a.value.split(u',', Qt::SkipEmptyParts))
                        list.guideUrls.append(u.trimmed());
                } else if (a.key == u"tvg-shift") {
                    list.guideShift = a.value;
                }
            }
        } else if (startsWith(line, QLatin1String("#EXTINF:"))) {
            // A new #EXTINF discards any pending data, including #EXTVLCOPT options given before
            // it.
            pending = PlaylistEntry{};
            for (const Attribute &a : readAttributes(line.mid(8), pending.name)) {
                if (a.key == u"tvg-id")
                    pending.tvgId = a.value;
                else if (a.key == u"tvg-name")
                    pending.tvgName = a.value;
                else if (a.key == u"tvg-logo")
                    pending.logo = a.value;
                else if (a.key == u"group-title")
                    pending.group = a.value;
                else if (a.key == u"tvg-chno")
                    pending.chno = a.value;
                else if (a.key == u"radio")
                    pending.radio = a.value.compare(u"true", Qt::CaseInsensitive) == 0
                                    || a.value == u"1";
                else if (a.key == u"user-agent")
                    pending.userAgent = a.value.toUtf8();
                else if (a.key == u"http-referrer" || a.key == u"http-referer")
                    pending.referrer = a.value.toUtf8();
            }
        } else if (startsWith(line, QLatin1String("#EXTGRP:"))) {
            // Used only if #EXTINF gave no group-title.
            pendingGroup = line.mid(8).trimmed().toString();
        } else if (startsWith(line, QLatin1String("#EXTVLCOPT:"))) {
            const QStringView option = line.mid(11).trimmed();
            const qsizetype eq = option.indexOf(u'=');
            if (eq <= 0)
                continue;
            const QString key = option.left(eq).trimmed().toString().toLower();
            const QByteArray value = option.mid(eq + 1).trimmed().toUtf8();
            if (key == u"http-user-agent")
                pending.userAgent = value;
            else if (key == u"http-referrer" || key == u"http-referer")
                pending.referrer = value;
        } else if (line.startsWith(u'#')) {
            continue; // comments and tags of other players
        } else {
            // The pending entry is moved out and reset, so an address line without #EXTINF still
            // becomes an entry, with an empty name.
            PlaylistEntry entry = std::move(pending);
            pending = PlaylistEntry{};
            QString url = line.toString();
            readUrlHeaders(url, entry);
            entry.url = url.trimmed();
            if (entry.group.isEmpty())
                entry.group = pendingGroup;
            // Cleared so that an #EXTGRP group applies to one address only.
            pendingGroup.clear();
            // A refused address still uses up the pending entry and group.
            if (!isStreamAddress(entry.url)) {
                ++list.refused;
                continue;
            }
            list.entries.append(std::move(entry));
        }
    }
    return list;
}

} // namespace vidmo
