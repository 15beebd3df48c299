/*
 * Checks IcyMetadataReader, which is built with a metadata interval and whose take() returns the
 * sound bytes of each incoming chunk while appending any stream titles it finds to a list passed
 * by reference. The first test feeds one wire of sound and metadata blocks in pieces of many
 * sizes, so block boundaries fall inside pieces at different places. The second checks the static
 * streamTitle() on single block texts, including the difference between an empty and a missing
 * title.
 */
#include "radio/icymetadata.h"

#include <QTest>

using vidmo::IcyMetadataReader;

class tst_icymetadata : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsSoundFromTitles_data();
    void splitsSoundFromTitles();
    void streamTitle_data();
    void streamTitle();
};

namespace {

// Builds a metadata block as it appears on the wire: one length byte counting 16-byte units, then
// the text padded with zero bytes. For example, "StreamTitle='One';StreamUrl='';" has 31 bytes, is
// padded to 32 and gets length byte 2.
QByteArray block(const QByteArray &text)
{
    QByteArray body = text;
    // The outer % 16 keeps a text that is already a multiple of 16 from gaining 16 extra padding
    // bytes.
    body.append(QByteArray((16 - body.size() % 16) % 16, '\0'));
    return char(body.size() / 16) + body;
}

} // namespace

// Sound, metadata, sound ... as a station sends it with a metadata interval
// of 8, read in pieces of every size: the sound comes back whole and in
// order, each title once, an empty block changes nothing.
void tst_icymetadata::splitsSoundFromTitles_data()
{
    // Pieces of 1 byte, exactly the interval of 8, just over it, over two intervals, and 1000,
    // which delivers the whole wire in one call.
    QTest::addColumn<int>("piece");
    for (const int n : {1, 3, 8, 9, 17, 1000})
        QTest::addRow("pieces of %d", n) << n;
}

void tst_icymetadata::splitsSoundFromTitles()
{
    QFETCH(int, piece);
    const QByteArray s1 = "AAAAAAAA", s2 = "BBBBBBBB", s3 = "CCCCCCCC", s4 = "DDD";
    // The layout is 8 sound bytes, a block, 8 bytes, a single zero byte that is a block of length
    // 0, 8 bytes, a second block, and 3 final bytes that are fewer than the interval.
    const QByteArray wire = s1 + block("StreamTitle='One';StreamUrl='';") + s2 + QByteArray(1, '\0')
                            + s3 + block("StreamTitle='\xCA\xE8\xED\xEE';") + s4;
    IcyMetadataReader reader(8);
    QByteArray sound;
    QList<QByteArray> titles;
    // mid() gives a shorter last piece when the wire length is not a multiple of piece.
    for (qsizetype at = 0; at < wire.size(); at += piece)
        sound += reader.take(wire.mid(at, piece), titles);
    QCOMPARE(sound, s1 + s2 + s3 + s4);
    // Only two titles: the zero-length block adds none, and StreamUrl never becomes a title.
    QCOMPARE(titles, (QList<QByteArray>{"One", "\xCA\xE8\xED\xEE"}));
}

void tst_icymetadata::streamTitle_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("usual") << QByteArray("StreamTitle='A - B';StreamUrl='x';")
                           << QByteArray("A - B");
    // Quotes inside the value are kept; the expected title runs up to the quote before the final
    // semicolon.
    QTest::newRow("quote inside") << QByteArray("StreamTitle='Rock 'n' Roll';")
                                  << QByteArray("Rock 'n' Roll");
    // The explicit size of 21 keeps the two zero bytes that pad a block with no closing "';".
    QTest::newRow("no closing, padded")
        << QByteArray("StreamTitle='A - B'\0\0", 21) << QByteArray("A - B");
    QTest::newRow("empty title") << QByteArray("StreamTitle='';") << QByteArray("");
    QTest::newRow("no title") << QByteArray("StreamUrl='x';") << QByteArray();
}

void tst_icymetadata::streamTitle()
{
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, title);
    const QByteArray got = IcyMetadataReader::streamTitle(block);
    QCOMPARE(got, title);
    // QByteArray equality treats null and empty alike, so isNull is compared separately: a missing
    // title must be null, an empty one empty but not null.
    QCOMPARE(got.isNull(), title.isNull());
}

QTEST_GUILESS_MAIN(tst_icymetadata)
#include "tst_icymetadata.moc"
