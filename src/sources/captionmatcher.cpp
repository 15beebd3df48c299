/*
 * Turns channel captions, playlist names and guide ids into comparison keys and uses them to pick
 * a playlist entry for a caption. matchKey drops bracketed status marks, folds case and look-alike
 * Cyrillic letters, turns punctuation into blanks and strips trailing quality words. guideIdKey
 * and AliasTable feed their text through it, so every key has the same form. CaptionMatcher
 * indexes a list once by guide keys and by display-name keys; match then tries the caption's own
 * key and its alias keys in those two indexes.
 */
#include "sources/captionmatcher.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

// Resources of a static library are registered by hand, outside any namespace.
static void initSourcesResource() { Q_INIT_RESOURCE(sources); }

namespace vidmo {

namespace {

// Marks lists put in brackets after a name: picture size, status, time shift.
bool isStatusMark(const QString &inner)
{
    // Anchored at both ends, so the whole trimmed bracket text must be one mark: "720p" or "+2"
    // matches, "Moscow" does not. The pattern is compiled only once, as a function-local static.
    static const QRegularExpression mark(
        QStringLiteral(
            R"(^(?:\d{3,4}[pi](?:\d{2})?|[fu]?hd|sd|hq|lq|[48]k|hevc|h\.?26[45]|)"
            R"(geo[- ]?blocked|not 24/7|24/7|backup|reserve|резерв|test|тест|)"
            R"(orig(?:inal)?|[+-]\d{1,2}|\d{2,3} ?fps|(?:aac |mp3 )?\d{2,3} ?k(?:bps)?)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return mark.match(inner.trimmed()).hasMatch();
}

// The same marks as a last word: "Discovery HD", "Россия 1 720p".
bool isQualityWord(const QString &word)
{
    // Case-sensitive, unlike isStatusMark, because matchKey passes it words that are already
    // case-folded and stripped of punctuation.
    static const QRegularExpression quality(QStringLiteral(
        R"(^(?:\d{3,4}[pi](?:\d{2})?|[fu]?hd|sd|hq|lq|[48]k|hevc|h26[45]|\d{2,3}k)$)"));
    return quality.match(word).hasMatch();
}

// Cyrillic letters that look like Latin ones, taken as the Latin letter, after
// case folding (so the capitals В, Н, Т count as well).
QChar lookAlike(QChar c)
{
    // Only lowercase letters are listed, since matchKey calls this after toCaseFolded.
    switch (c.unicode()) {
    case u'а':
        return u'a';
    case u'в':
        return u'b';
    case u'е':
    case u'ё':
        return u'e';
    case u'к':
        return u'k';
    case u'м':
        return u'm';
    case u'н':
        return u'h';
    case u'о':
        return u'o';
    case u'р':
        return u'p';
    case u'с':
        return u'c';
    case u'т':
        return u't';
    case u'у':
        return u'y';
    case u'х':
        return u'x';
    case u'і':
    case u'ї':
        return u'i';
    case u'ѕ':
        return u's';
    case u'ј':
        return u'j';
    default:
        return c;
    }
}

// True for an empty list as well, because std::all_of holds vacuously; matchKey calls it only on a
// non-empty list.
bool onlyDigits(const QStringList &words)
{
    return std::all_of(words.cbegin(), words.cend(), [](const QString &w) {
        return std::all_of(w.cbegin(), w.cend(), [](QChar c) { return c.isDigit(); });
    });
}

} // namespace

QString matchKey(const QString &name)
{
    // Matches an opening '(' or '[' up to the next ')' or ']', so a mixed pair such as "(x]" also
    // counts as a bracket.
    static const QRegularExpression bracket(QStringLiteral(R"([\(\[]([^\)\]]*)[\)\]])"));
    QString text = name;
    qsizetype from = 0;
    QRegularExpressionMatch m;
    // After a removal `from` stays put because the text has shifted; a kept bracket moves `from`
    // past itself. Each bracket is therefore tested once. "Discovery (HD) (Moscow)" loses "(HD)"
    // and keeps "(Moscow)".
    while ((m = bracket.match(text, from)).hasMatch()) {
        if (isStatusMark(m.captured(1)))
            text.remove(m.capturedStart(), m.capturedLength());
        else
            from = m.capturedEnd();
    }

    QString folded = text.toCaseFolded();
    for (QChar &c : folded) {
        c = lookAlike(c);
        // Every character that is not a letter or a digit becomes a blank, except '+', so that
        // "1+1" stays apart from "11".
        if (!c.isLetterOrNumber() && c != u'+')
            c = u' ';
    }
    QStringList words = folded.split(u' ', Qt::SkipEmptyParts);
    QStringList stripped = words;
    // Quality words are stripped from the end only. For example, "Discovery HD 720p" gives the
    // words discovery, hd and 720p; stripping leaves discovery alone.
    while (!stripped.isEmpty() && isQualityWord(stripped.constLast()))
        stripped.removeLast();
    // "1-HD" is a channel's name, not channel "1" in HD.
    if (!stripped.isEmpty() && !onlyDigits(stripped))
        words = stripped;
    // Joined without separators, so "Discovery Science" and "DiscoveryScience" give the same key.
    return words.join(QString());
}

QString guideIdKey(const QString &id)
{
    // The part before '@', then a trailing dot and 2–3 letters removed: "News.uk@HD" becomes
    // "News", then the key "news".
    QString base = id.section(u'@', 0, 0);
    static const QRegularExpression country(QStringLiteral(R"(\.[A-Za-z]{2,3}$)"));
    base.remove(country);
    return matchKey(base);
}

AliasTable AliasTable::fromText(const QString &text)
{
    AliasTable table;
    for (const QString &raw : text.split(u'\n')) {
        // trimmed() also removes the '\r' of CRLF files.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList names = line.split(u'|');
        const QString caption = matchKey(names.first());
        if (caption.isEmpty())
            continue;
        // operator[] returns the existing row, so two lines for one caption merge into a single
        // row.
        QStringList &keys = table.m_rows[caption];
        for (qsizetype i = 1; i < names.size(); ++i) {
            const QString key = matchKey(names[i]);
            // Empty keys, the caption's own key and repeats are skipped, so a row lists each alias
            // key once.
            if (!key.isEmpty() && key != caption && !keys.contains(key))
                keys.append(key);
        }
    }
    return table;
}

const AliasTable &AliasTable::shipped()
{
    // Built on first call and kept for the program's life; a resource that cannot be opened leaves
    // an empty table for good.
    static const AliasTable table = [] {
        initSourcesResource();
        QFile file(QStringLiteral(":/sources/aliases.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return AliasTable{};
        return fromText(QString::fromUtf8(file.readAll()));
    }();
    return table;
}

QStringList AliasTable::keysFor(const QString &caption) const
{
    const QString own = matchKey(caption);
    // The own key always comes first, even when empty; value() gives an empty list for unknown
    // captions, so the result has at least one element.
    QStringList keys{own};
    keys += m_rows.value(own);
    return keys;
}

CaptionMatcher::CaptionMatcher(const QVector<PlaylistEntry> &entries, const AliasTable &aliases)
    : m_aliases(aliases)
{
    // Two guide keys per entry: one from tvg-name, one from tvg-id.
    m_byGuide.reserve(entries.size() * 2);
    m_byName.reserve(entries.size());
    for (int i = 0; i < int(entries.size()); ++i) {
        const PlaylistEntry &e = entries[i];
        for (const QString &key : {matchKey(e.tvgName), guideIdKey(e.tvgId)}) {
            // The first entry keeps a key and later ones are ignored, which gives the
            // earliest-in-list preference.
            if (!key.isEmpty() && !m_byGuide.contains(key))
                m_byGuide.insert(key, i);
        }
        const QString key = matchKey(e.name);
        if (!key.isEmpty() && !m_byName.contains(key))
            m_byName.insert(key, i);
    }
}

int CaptionMatcher::match(const QString &caption) const
{
    const QStringList keys = m_aliases.keysFor(caption);
    // The guide index is searched completely, own key and aliases, before the name index is tried.
    for (const QHash<QString, int> *index : {&m_byGuide, &m_byName}) {
        // The caption's own name before the names the alias table adds.
        const auto own = index->constFind(keys.first());
        if (own != index->cend())
            return *own;
        // Among alias hits, the smallest entry index wins, which is the earliest entry in the
        // list, not the first alias in the row.
        int best = -1;
        for (qsizetype k = 1; k < keys.size(); ++k) {
            const auto it = index->constFind(keys[k]);
            if (it != index->cend() && (best < 0 || *it < best))
                best = *it;
        }
        if (best >= 0)
            return best;
    }
    return -1;
}

} // namespace vidmo
