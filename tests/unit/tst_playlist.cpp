/*
 * Tests the radio playlist helpers. sniffPlaylist picks a list format from the Content-Type, the
 * address and the first body bytes. parsePlaylist turns a body of that format into absolute
 * addresses resolved against kBase. looksLikeHls tells HLS media lists from station lists, and
 * contentTypeIsStream judges a type alone. The fixtures rows run sniffing and then parsing on the
 * same file.
 */
#include "radio/playlist.h"

#include <QFile>
#include <QTest>

using vidmo::PlaylistFormat;
using namespace Qt::StringLiterals;

// Registers PlaylistFormat with the meta-type system so it can be a QTest column and be read with
// QFETCH.
Q_DECLARE_METATYPE(PlaylistFormat)

class tst_playlist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sniff_data();
    void sniff();
    void parse_data();
    void parse();
    void fixtures_data();
    void fixtures();
    void hls_data();
    void hls();
    void streamType_data();
    void streamType();
};

namespace {
const QUrl kBase(QStringLiteral("http://radio.example/lists/station.m3u"));

// qFatal stops the whole run when a fixture is missing, instead of failing a single row.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(VIDMO_TEST_DATA "/audio/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}
} // namespace

// Each row gives the Content-Type, the request address, the first body bytes and the format
// sniffPlaylist should report.
void tst_playlist::sniff_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<PlaylistFormat>("expected");

    const QByteArray mp3("ID3\x04\x00\x00\x00\x00\x00\x0f\xff\xfb\x90\x64", 14);
    const QByteArray asf("\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c", 16);
    const QString plain = QStringLiteral("http://radio.example/live");
    // The #EXTM3U body wins over the audio/mpeg type.
    QTest::newRow("extended m3u by body") << QByteArray("audio/mpeg") << plain
                                          << QByteArray("#EXTM3U\nhttp://a.example/") << PlaylistFormat::M3U;
    // Parameters after ';' do not hide the type.
    QTest::newRow("m3u by type") << QByteArray("audio/x-mpegurl; charset=utf-8") << plain
                                 << QByteArray("stream.mp3\n") << PlaylistFormat::M3U;
    // With a vague type, the .m3u extension decides, in either letter case.
    QTest::newRow("m3u by name, vague type") << QByteArray("application/octet-stream")
                                             << QStringLiteral("http://h.example/a.M3U")
                                             << QByteArray("live.mp3\n") << PlaylistFormat::M3U;
    // This row and the next two show that a body of plain address lines is taken as M3U under
    // text/plain, audio/mpeg or the asf type alike.
    QTest::newRow("bare address list as text") << QByteArray("text/plain") << plain
                                               << QByteArray("# hi\r\nhttp://a.example:8000/\r\n")
                                               << PlaylistFormat::M3U;
    QTest::newRow("bare address list under audio/mpeg") << QByteArray("audio/mpeg") << plain
                                                        << QByteArray("http://a.example:8000/live\r\n")
                                                        << PlaylistFormat::M3U;
    QTest::newRow("address list under the asf type") << QByteArray("video/x-ms-asf") << plain
                                                     << QByteArray("# list\nhttp://a.example/\nhttp://b.example/\n")
                                                     << PlaylistFormat::M3U;
    // Text without any address is not a list.
    QTest::newRow("plain text, no address") << QByteArray("text/plain") << plain
                                            << QByteArray("Server is full\n") << PlaylistFormat::None;
    // A [Playlist] section after a blank line is found in either letter case and outranks the
    // text/html type.
    QTest::newRow("pls header beats html type") << QByteArray("text/html") << plain
                                                << QByteArray("\r\n[Playlist]\r\nFile1=x") << PlaylistFormat::PLS;
    QTest::newRow("pls by type") << QByteArray("audio/x-scpls") << plain
                                 << QByteArray("File1=http://a.example/") << PlaylistFormat::PLS;
    // Under the asf type, the body decides: the leading blanks and <asx give ASX, while the binary
    // body of the next row gives None.
    QTest::newRow("asx text under the asf type") << QByteArray("video/x-ms-asf") << plain
                                                 << QByteArray("  <asx version=\"3.0\">") << PlaylistFormat::ASX;
    QTest::newRow("asf stream under the asf type") << QByteArray("video/x-ms-asf") << plain
                                                   << asf << PlaylistFormat::None;
    // With no type sent, a stream body outranks the .m3u name.
    QTest::newRow("mp3 stream named .m3u") << QByteArray() << QStringLiteral("http://h.example/x.m3u")
                                           << mp3 << PlaylistFormat::None;
    QTest::newRow("mp3 stream") << QByteArray("audio/mpeg") << plain << mp3 << PlaylistFormat::None;
    QTest::newRow("html page") << QByteArray("text/html") << plain
                               << QByteArray("<!DOCTYPE html><html>") << PlaylistFormat::None;
    // XML counts only with the XSPF namespace; the RSS body of the next row gives None.
    QTest::newRow("xspf") << QByteArray("application/xml") << plain
                          << QByteArray("<?xml version=\"1.0\"?>\n<playlist xmlns=\"http://xspf.org/ns/0/\">")
                          << PlaylistFormat::XSPF;
    QTest::newRow("other xml") << QByteArray("text/xml") << plain
                               << QByteArray("<?xml version=\"1.0\"?><rss>") << PlaylistFormat::None;
    // A body with #EXT-X- tags is not a station list, even under the mpegurl type.
    QTest::newRow("hls is not a station list") << QByteArray("application/vnd.apple.mpegurl") << plain
                                               << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:10\nseg1.ts\n")
                                               << PlaylistFormat::None;
    QTest::newRow("empty body") << QByteArray("audio/x-mpegurl") << plain << QByteArray()
                                << PlaylistFormat::None;
    // clang-format on
}

void tst_playlist::sniff()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QString, address);
    QFETCH(QByteArray, head);
    QFETCH(PlaylistFormat, expected);
    QCOMPARE(vidmo::sniffPlaylist(contentType, QUrl(address), head), expected);
}

// Each row names the format to parse as, the body, and the addresses expected, in order and fully
// encoded.
void tst_playlist::parse_data()
{
    // clang-format off
    QTest::addColumn<PlaylistFormat>("format");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("plain m3u") << PlaylistFormat::M3U
                               << QByteArray("http://a.example/1\nhttps://b.example:8443/2\n")
                               << QStringList{u"http://a.example/1"_s,
                                              u"https://b.example:8443/2"_s};
    // #EXTINF lines, comments and blank lines yield no address, surrounding blanks are trimmed,
    // and mms addresses are kept.
    QTest::newRow("extended m3u with comments") << PlaylistFormat::M3U
        << QByteArray("#EXTM3U\n\n#EXTINF:-1,Radio One\nhttp://a.example/live\n# note\n  mms://b.example/x  \n")
        << QStringList{u"http://a.example/live"_s, u"mms://b.example/x"_s};
    QTest::newRow("crlf and bom") << PlaylistFormat::M3U
        << QByteArray("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,x\r\nhttp://a.example/s\r\n")
        << QStringList{u"http://a.example/s"_s};
    // A lone CR ends a line, and the last line needs no line end.
    QTest::newRow("old mac line ends") << PlaylistFormat::M3U
        << QByteArray("http://a.example/1\rhttp://a.example/2")
        << QStringList{u"http://a.example/1"_s, u"http://a.example/2"_s};
    // The length is passed because the UTF-16 text holds zero bytes, which would otherwise end the
    // literal.
    QTest::newRow("utf-16 with bom") << PlaylistFormat::M3U
        << QByteArray("\xFF\xFEh\0t\0t\0p\0:\0/\0/\0u\0.\0e\0x\0/\0\n\0", 28)
        << QStringList{u"http://u.ex/"_s};
    // "../up.ogg" climbs from lists/ to the root, and the blank in "My Song.mp3" comes out as %20
    // in the fully encoded form.
    QTest::newRow("relative entries") << PlaylistFormat::M3U
        << QByteArray("live.mp3\n/root/x.aac\n../up.ogg\nMy Song.mp3\n")
        << QStringList{u"http://radio.example/lists/live.mp3"_s,
                       u"http://radio.example/root/x.aac"_s, u"http://radio.example/up.ogg"_s,
                       u"http://radio.example/lists/My%20Song.mp3"_s};
    // Windows paths and the file: and javascript: entries are dropped; only the http entry
    // remains.
    QTest::newRow("local and foreign entries dropped") << PlaylistFormat::M3U
        << QByteArray("C:\\Music\\a.mp3\nfile:///etc/passwd\njavascript:alert(1)\nhttp://ok.example/\n")
        << QStringList{u"http://ok.example/"_s};
    QTest::newRow("html taken for m3u") << PlaylistFormat::M3U
        << QByteArray("<html>\n<body>Not found</body>\n</html>\n") << QStringList{};
    QTest::newRow("only comments") << PlaylistFormat::M3U << QByteArray("#EXTM3U\n#EXTINF:-1,x\n")
                                   << QStringList{};
    QTest::newRow("empty") << PlaylistFormat::M3U << QByteArray() << QStringList{};
    // Entries come out by their File number rather than their order in the text, and Title lines
    // add no address.
    QTest::newRow("pls ordered by number") << PlaylistFormat::PLS
        << QByteArray("[playlist]\nNumberOfEntries=2\nFile2=http://b.example/\nFile1=http://a.example/\nTitle1=A\n")
        << QStringList{u"http://a.example/"_s, u"http://b.example/"_s};
    QTest::newRow("pls without entries") << PlaylistFormat::PLS
        << QByteArray("[playlist]\nNumberOfEntries=0\n") << QStringList{};
    QTest::newRow("asx well formed") << PlaylistFormat::ASX
        << QByteArray("<asx version=\"3.0\"><entry><ref href=\"http://a.example/x\"/></entry></asx>")
        << QStringList{u"http://a.example/x"_s};
    QTest::newRow("xspf relative") << PlaylistFormat::XSPF
        << QByteArray("<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList><track>"
                      "<location>a.ogg</location></track></trackList></playlist>")
        << QStringList{u"http://radio.example/lists/a.ogg"_s};
    QTest::newRow("broken xspf") << PlaylistFormat::XSPF << QByteArray("<playlist><track><locat")
                                 << QStringList{};
    QTest::newRow("binary garbage") << PlaylistFormat::M3U << QByteArray("\x00\x01\x02\xff\xfe\n\x7f", 7)
                                    << QStringList{};
    // The body is 18 bytes plus kPlaylistSizeCap bytes of '#', which is over the cap, and the
    // empty result shows that even the valid first line is not returned.
    QByteArray huge("http://a.example/\n");
    huge += QByteArray(vidmo::kPlaylistSizeCap, '#');
    QTest::newRow("over the cap") << PlaylistFormat::M3U << huge << QStringList{};
    // With format None, nothing is parsed, whatever the body.
    QTest::newRow("none") << PlaylistFormat::None << QByteArray("http://a.example/\n") << QStringList{};
    // clang-format on
}

// The result is turned into fully encoded text so it can be compared with the expected strings.
void tst_playlist::parse()
{
    QFETCH(PlaylistFormat, format);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const QUrl &u : vidmo::parsePlaylist(format, body, kBase))
        got << u.toString(QUrl::FullyEncoded);
    QCOMPARE(got, expected);
}

// Files in the shape real servers send them.
void tst_playlist::fixtures_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<PlaylistFormat>("format");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("pls with bom, crlf, loose keys") << QByteArray("bom-crlf.pls") << QByteArray("audio/x-scpls")
        << PlaylistFormat::PLS
        << QStringList{u"http://first.example:8000/stream"_s,
                       u"http://radio.example/lists/relative/two.mp3"_s,
                       u"http://third.example/"_s};
    QTest::newRow("asx, not well formed") << QByteArray("messy.asx") << QByteArray("video/x-ms-asf")
        << PlaylistFormat::ASX
        << QStringList{u"http://radio.example/live?fmt=wma&q=hi"_s, u"mms://radio.example/backup"_s,
                       u"http://radio.example/lists/more.asx"_s};
    QTest::newRow("xspf") << QByteArray("list.xspf") << QByteArray("application/xspf+xml")
        << PlaylistFormat::XSPF
        << QStringList{u"http://one.example/a.ogg"_s, u"http://radio.example/lists/two.ogg"_s};
    // clang-format on
}

// The fixture must first be sniffed as the row's format, with kBase as its address, and then parse
// with that format to the listed addresses.
void tst_playlist::fixtures()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, contentType);
    QFETCH(PlaylistFormat, format);
    QFETCH(QStringList, expected);
    const QByteArray body = fixture(file.constData());
    QCOMPARE(vidmo::sniffPlaylist(contentType, kBase, body), format);
    QStringList got;
    for (const QUrl &u : vidmo::parsePlaylist(format, body, kBase))
        got << u.toString(QUrl::FullyEncoded);
    QCOMPARE(got, expected);
}

// Rows for looksLikeHls: type, address and head as in sniffing, and whether the body is an HLS
// media list.
void tst_playlist::hls_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("hls");
    const QString plain = QStringLiteral("http://radio.example/live");
    const QByteArray media("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\ns0.ts\n");
    const QByteArray bare("#EXTM3U\n#EXTINF:2.0,\nseg0.aac\n");
    // HLS tags in the body are enough under any type.
    QTest::newRow("by body, any type") << QByteArray("audio/mpeg") << plain << media << true;
    QTest::newRow("by type") << QByteArray("application/vnd.apple.mpegurl") << plain << bare << true;
    // The .m3u8 name still counts with a query string after it.
    QTest::newRow("by address") << QByteArray("text/plain") << QStringLiteral("http://h.example/a.m3u8?x=1")
                                << bare << true;
    // A .m3u8 name whose body holds station addresses is not HLS.
    QTest::newRow("station list named .m3u8") << QByteArray("audio/x-mpegurl")
                                              << QStringLiteral("http://h.example/list.m3u8")
                                              << QByteArray("#EXTM3U\nhttp://a.example:8000/live\n") << false;
    // A stream body outranks the HLS type.
    QTest::newRow("mp3 stream") << QByteArray("application/vnd.apple.mpegurl") << plain
                                << QByteArray("ID3\x04\x00\x00\x00\x00\x00\x0f\xff\xfb", 13) << false;
    // clang-format on
}

void tst_playlist::hls()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QString, address);
    QFETCH(QByteArray, head);
    QFETCH(bool, hls);
    QCOMPARE(vidmo::looksLikeHls(contentType, QUrl(address), head), hls);
}

// The type is matched without regard to letter case or parameters, and the types that may carry a
// list, asf and wax among them, do not count as streams.
void tst_playlist::streamType_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("stream");
    QTest::newRow("mp3") << QByteArray("audio/mpeg") << true;
    QTest::newRow("aac+ with params") << QByteArray("Audio/AACP; charset=x") << true;
    QTest::newRow("ogg") << QByteArray("application/ogg") << true;
    QTest::newRow("m3u type") << QByteArray("audio/x-mpegurl") << false;
    QTest::newRow("pls type") << QByteArray("audio/x-scpls") << false;
    QTest::newRow("asf may be asx") << QByteArray("video/x-ms-asf") << false;
    QTest::newRow("wax is asx") << QByteArray("audio/x-ms-wax") << false;
    QTest::newRow("html") << QByteArray("text/html") << false;
    // An absent type is not taken for a stream.
    QTest::newRow("none") << QByteArray() << false;
}

void tst_playlist::streamType()
{
    QFETCH(QByteArray, contentType);
    QFETCH(bool, stream);
    QCOMPARE(vidmo::contentTypeIsStream(contentType), stream);
}

QTEST_GUILESS_MAIN(tst_playlist)
#include "tst_playlist.moc"
