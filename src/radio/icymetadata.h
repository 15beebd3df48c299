#pragma once

#include <QByteArray>
#include <QList>

namespace vidmo {

// Takes apart a stream sent with ICY metadata ("icy-metaint: N"): after every
// N bytes of sound comes one length byte L and 16 × L bytes of text such as
// "StreamTitle='Artist - Song';StreamUrl='';". Fed the answer in pieces of any
// size, it gives back the sound alone and keeps each StreamTitle as sent.
class IcyMetadataReader final
{
public:
    explicit IcyMetadataReader(qint64 interval) : m_interval(interval), m_left(interval) {}

    // The sound in `bytes`; titles found on the way are added to `titles`,
    // undecoded (stations send them in any encoding).
    QByteArray take(const QByteArray &bytes, QList<QByteArray> &titles);

    // The StreamTitle of one metadata block, or a null array when it has none.
    static QByteArray streamTitle(const QByteArray &block);

private:
    qint64 m_interval;
    qint64 m_left;          // sound bytes before the next length byte
    qint64 m_metaLeft = -1; // metadata bytes still to come, -1 while in sound
    QByteArray m_meta;
};

} // namespace vidmo
