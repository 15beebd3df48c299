#pragma once

#include "sources/m3uplaylist.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vidmo {

// The form in which a caption and a playlist name are compared: letters in
// one case and, where Latin and Cyrillic letters look alike, in one script;
// quality and status marks ("HD", "(720p)", "[Geo-blocked]") dropped; blanks
// and punctuation gone, except '+', which tells "1+1" from "11".
QString matchKey(const QString &name);

// A guide id in the same form: "ChannelOne.ru@SD" -> "channelone".
QString guideIdKey(const QString &id);

// The names lists use for the catalogue's captions: one row per line,
// "caption|name|name...", '#' starts a comment. Rows are found by the
// caption's match key.
class AliasTable final
{
public:
    AliasTable() = default;
    static AliasTable fromText(const QString &text);
    // The table shipped with the program.
    static const AliasTable &shipped();

    // Every key under which `caption` may appear in a list, its own first.
    QStringList keysFor(const QString &caption) const;
    int size() const { return int(m_rows.size()); }
    QStringList captionKeys() const { return m_rows.keys(); }

private:
    QHash<QString, QStringList> m_rows; // caption key -> keys of its names
};

// Finds, for captions, the entry of a list that plays them. Built once per
// list; looking up a caption costs a few hash lookups.
class CaptionMatcher final
{
public:
    CaptionMatcher(const QVector<PlaylistEntry> &entries, const AliasTable &aliases);

    // The index of the entry for `caption`, or -1. An entry whose tvg-name or
    // tvg-id matches wins over one whose display name does; then the caption's
    // own name over its aliases; then the first in list order.
    int match(const QString &caption) const;

private:
    const AliasTable &m_aliases;
    QHash<QString, int> m_byGuide; // first entry per tvg-name / tvg-id key
    QHash<QString, int> m_byName;  // first entry per display-name key
};

} // namespace vidmo
