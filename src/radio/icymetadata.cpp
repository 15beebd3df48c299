/*
 * Separates ICY metadata from a byte stream that arrives in pieces of any size, returning the
 * sound and collecting each raw StreamTitle. take() runs a small state machine whose counters and
 * partial block persist between calls, so a block split across two pieces is still read whole.
 * streamTitle() extracts the title from one completed block.
 */
#include "radio/icymetadata.h"

namespace vidmo {

QByteArray IcyMetadataReader::take(const QByteArray &bytes, QList<QByteArray> &titles)
{
    QByteArray sound;
    sound.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (m_metaLeft < 0 && m_left > 0) {
            const qsizetype n = qMin<qsizetype>(m_left, bytes.size() - at);
            sound.append(bytes.constData() + at, n);
            at += n;
            m_left -= n;
        } else if (m_metaLeft < 0) {
            // A length byte of 0 sets m_metaLeft to 0, so the check below closes an empty block at
            // once; a length byte of 2 means 32 metadata bytes follow.
            m_metaLeft = qint64(static_cast<unsigned char>(bytes.at(at++))) * 16;
            m_meta.clear();
        } else {
            const qsizetype n = qMin<qsizetype>(m_metaLeft, bytes.size() - at);
            m_meta.append(bytes.constData() + at, n);
            at += n;
            m_metaLeft -= n;
        }
        if (m_metaLeft == 0) {
            // An empty block means "no change".
            const QByteArray title = streamTitle(m_meta);
            if (!title.isNull())
                titles.append(title);
            m_metaLeft = -1;
            m_left = m_interval;
        }
    }
    return sound;
}

QByteArray IcyMetadataReader::streamTitle(const QByteArray &block)
{
    static const QByteArray key = "StreamTitle='";
    const qsizetype start = block.indexOf(key);
    if (start < 0)
        return {};
    const qsizetype from = start + key.size();
    // The title may itself hold quotes: it ends at the "';" before the next
    // field, or at the block's end.
    qsizetype end = block.indexOf("';", from);
    if (end < 0) {
        end = block.size();
        while (end > from && (block.at(end - 1) == '\0' || block.at(end - 1) == '\''))
            --end;
    }
    QByteArray title = block.mid(from, end - from);
    // A StreamTitle that is present but empty comes back as an empty, non-null array, which
    // callers can tell apart from a missing field by isNull.
    if (title.isNull())
        title = QByteArray("");
    return title;
}

} // namespace vidmo
