// The playlist reader: lines as real IPTV lists write them.
#include "sources/m3uplaylist.h"

#include <QTest>

using namespace vidmo;
using namespace Qt::StringLiterals;

// Feeds byte strings to parseM3u and checks the entry and header fields it returns; each data row
// holds one playlist text and the values expected from it.
class TestM3uPlaylist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entry_data();
    void entry();
    void header_data();
    void header();
    void refusesOtherSchemes_data();
    void refusesOtherSchemes();
    void groupAndOptionsApplyToTheNextEntryOnly();
    void tenThousandEntriesInOrder();
};

// Each row must parse to exactly one entry, and an empty column expects that field to be empty.
void TestM3uPlaylist::entry_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("tvgId");
    QTest::addColumn<QString>("tvgName");
    QTest::addColumn<QString>("logo");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("agent");
    QTest::addColumn<QByteArray>("referrer");
    QTest::addColumn<bool>("radio");

    // The stream address that most rows expect back unchanged.
    const QString u = QStringLiteral("http://s.example/1.m3u8");
    // clang-format off
    QTest::newRow("iptv-org")
        << QByteArray("#EXTM3U\n#EXTINF:-1 tvg-id=\"ChannelOne.ru@SD\" tvg-logo=\"http://l/1.png\" "
                      "group-title=\"General\",Channel One (1080p) [Geo-blocked]\n"
                      "http://s.example/1.m3u8\n")
        << "Channel One (1080p) [Geo-blocked]" << u << "ChannelOne.ru@SD" << "" << "http://l/1.png"
        << "General" << QByteArray() << QByteArray() << false;
    // The comma inside the quoted group-title does not end the attributes; the name starts after
    // the comma that follows the last attribute.
    QTest::newRow("attributes in another order, comma in a quoted value")
        << QByteArray("#EXTINF:-1 group-title=\"Кино, сериалы\" tvg-name=\"Дом кино\" "
                      "tvg-id=\"domkino\",Дом Кино HD\nhttp://s.example/1.m3u8\n")
        << "Дом Кино HD" << u << "domkino" << "Дом кино" << "" << "Кино, сериалы"
        << QByteArray() << QByteArray() << false;
    // Unquoted values end at the next blank or the comma, and tvg-chno has no field, so it is
    // dropped.
    QTest::newRow("unquoted values, duration 0, no blank before the comma")
        << QByteArray("#EXTINF:0 tvg-id=ntv tvg-chno=4,НТВ\nhttp://s.example/1.m3u8\n")
        << "НТВ" << u << "ntv" << "" << "" << "" << QByteArray() << QByteArray() << false;
    // Only the first comma after the attributes splits them from the name; later commas belong to
    // the name.
    QTest::newRow("name with a comma of its own")
        << QByteArray("#EXTINF:-1,НТВ,2х2 и др.\nhttp://s.example/1.m3u8\n")
        << "НТВ,2х2 и др." << u << "" << "" << "" << "" << QByteArray() << QByteArray() << false;
    // The BOM, the carriage returns and the blank lines are dropped, and a list without #EXTM3U
    // still yields its entry.
    QTest::newRow("CRLF, BOM, blank lines, no header")
        << QByteArray("\xEF\xBB\xBF\r\n\r\n#EXTINF:-1 tvg-name=\"ТНТ\",ТНТ\r\n\r\n"
                      "http://s.example/1.m3u8\r\n")
        << "ТНТ" << u << "" << "ТНТ" << "" << "" << QByteArray() << QByteArray() << false;
    // Agent, referrer and the radio flag can come as #EXTINF attributes; radio="true" sets radio.
    QTest::newRow("headers as attributes")
        << QByteArray("#EXTINF:-1 user-agent=\"Agent/1.0\" http-referrer=\"http://r.example/\" "
                      "radio=\"true\",Радио Маяк\nhttp://s.example/1.m3u8\n")
        << "Радио Маяк" << u << "" << "" << "" << "" << QByteArray("Agent/1.0")
        << QByteArray("http://r.example/") << true;
    // #EXTGRP sets the group, and #EXTVLCOPT lines set the agent and referrer of the address that
    // follows them.
    QTest::newRow("EXTVLCOPT and EXTGRP")
        << QByteArray("#EXTINF:-1,Звезда\n#EXTGRP:Новости\n#EXTVLCOPT:http-user-agent=VLC/3.0\n"
                      "#EXTVLCOPT:http-referrer=http://r.example/z\nhttp://s.example/1.m3u8\n")
        << "Звезда" << u << "" << "" << "" << "Новости" << QByteArray("VLC/3.0")
        << QByteArray("http://r.example/z") << false;
    // Everything from '|' on is cut from the address and read as name=value pairs joined by '&';
    // Mozilla%2F5.0 is percent-decoded to Mozilla/5.0.
    QTest::newRow("pipe suffix")
        << QByteArray("#EXTINF:-1,Мир\nhttp://s.example/1.m3u8|User-Agent=Mozilla%2F5.0&"
                      "Referer=http://r.example/\n")
        << "Мир" << u << "" << "" << "" << "" << QByteArray("Mozilla/5.0")
        << QByteArray("http://r.example/") << false;
    // A bare address still makes an entry, with an empty name.
    QTest::newRow("no EXTINF at all")
        << QByteArray("#EXTM3U\nhttp://s.example/1.m3u8\n")
        << "" << u << "" << "" << "" << "" << QByteArray() << QByteArray() << false;
    // The last line is read without a line end, and https is accepted as well as http.
    QTest::newRow("last line without a line end, https")
        << QByteArray("#EXTM3U\n#EXTINF:-1,Euronews\nhttps://s.example/1.m3u8")
        << "Euronews" << "https://s.example/1.m3u8" << "" << "" << "" << "" << QByteArray()
        << QByteArray() << false;
    QTest::newRow("unknown attributes and tags ignored")
        << QByteArray("#EXTM3U\n#EXTINF:-1 catchup=\"shift\" timeshift=\"3\" tvg-rec=\"7\","
                      "Россия 1\n#KODIPROP:inputstream=adaptive\n#EXTBYT:0\n"
                      "http://s.example/1.m3u8\n")
        << "Россия 1" << u << "" << "" << "" << "" << QByteArray() << QByteArray() << false;
    // clang-format on
}

// Each QTEST compares one field with the row's column of the same name.
void TestM3uPlaylist::entry()
{
    QFETCH(QByteArray, text);
    const M3uPlaylist list = parseM3u(text);
    QCOMPARE(list.entries.size(), 1);
    const PlaylistEntry &e = list.entries.first();
    QTEST(e.name, "name");
    QTEST(e.url, "url");
    QTEST(e.tvgId, "tvgId");
    QTEST(e.tvgName, "tvgName");
    QTEST(e.logo, "logo");
    QTEST(e.group, "group");
    QTEST(e.userAgent, "agent");
    QTEST(e.referrer, "referrer");
    QTEST(e.radio, "radio");
}

// Checks the fields read from the #EXTM3U line itself.
void TestM3uPlaylist::header_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("hasHeader");
    QTest::addColumn<QStringList>("guides");
    QTest::addColumn<QString>("shift");

    // url-tvg is split at its comma into two guide addresses, and tvg-shift keeps its sign as
    // text.
    QTest::newRow("url-tvg with two addresses, tvg-shift")
        << QByteArray("#EXTM3U url-tvg=\"http://g.example/a.xml.gz,http://g.example/b.xml\" "
                      "tvg-shift=\"+3\"\n")
        << true << QStringList{u"http://g.example/a.xml.gz"_s, u"http://g.example/b.xml"_s} << "+3";
    // x-tvg-url is read like url-tvg, behind a BOM and with a CRLF line end.
    QTest::newRow("x-tvg-url") << QByteArray(
        "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://g.example/epg.xml\"\r\n")
                               << true << QStringList{u"http://g.example/epg.xml"_s} << "";
    // Without an #EXTM3U line, hasHeader is false and the guide fields stay empty.
    QTest::newRow("no header") << QByteArray("#EXTINF:-1,A\nhttp://a.example/\n") << false
                               << QStringList() << "";
}

void TestM3uPlaylist::header()
{
    QFETCH(QByteArray, text);
    const M3uPlaylist list = parseM3u(text);
    QTEST(list.hasHeader, "hasHeader");
    QTEST(list.guideUrls, "guides");
    QTEST(list.guideShift, "shift");
}

// Addresses parseM3u must refuse: other schemes in any letter case, a relative path, and http with
// an empty host.
void TestM3uPlaylist::refusesOtherSchemes_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("javascript") << QByteArray("javascript:alert(document.cookie)");
    QTest::newRow("JavaScript, upper case") << QByteArray("JavaScript:alert(1)");
    QTest::newRow("file") << QByteArray("file:///etc/passwd");
    QTest::newRow("data") << QByteArray("data:text/html,<script>alert(1)</script>");
    QTest::newRow("rtmp") << QByteArray("rtmp://s.example/live");
    QTest::newRow("relative path") << QByteArray("streams/1.m3u8");
    QTest::newRow("http without a host") << QByteArray("http:///1.m3u8");
}

// The bad entry is counted in refused and dropped, while the next #EXTINF still pairs with its own
// address, so only "Good" remains; isStreamAddress must refuse the same text.
void TestM3uPlaylist::refusesOtherSchemes()
{
    QFETCH(QByteArray, address);
    const M3uPlaylist list = parseM3u("#EXTM3U\n#EXTINF:-1,Bad\n" + address
                                      + "\n#EXTINF:-1,Good\nhttp://s.example/good\n");
    QCOMPARE(list.refused, 1);
    QCOMPARE(list.entries.size(), 1);
    QCOMPARE(list.entries.first().name, QStringLiteral("Good"));
    QVERIFY(!isStreamAddress(QString::fromUtf8(address)));
}

// Group and options gathered before one address must not carry over: entry B has no tags of its
// own, so both of its fields must be empty.
void TestM3uPlaylist::groupAndOptionsApplyToTheNextEntryOnly()
{
    const M3uPlaylist list = parseM3u("#EXTM3U\n#EXTINF:-1,A\n#EXTGRP:G\n"
                                      "#EXTVLCOPT:http-user-agent=UA\nhttp://a.example/\n"
                                      "#EXTINF:-1,B\nhttp://b.example/\n");
    QCOMPARE(list.entries.size(), 2);
    QCOMPARE(list.entries[0].group, QStringLiteral("G"));
    QCOMPARE(list.entries[0].userAgent, QByteArray("UA"));
    QCOMPARE(list.entries[1].name, QStringLiteral("B"));
    QVERIFY(list.entries[1].group.isEmpty());
    QVERIFY(list.entries[1].userAgent.isEmpty());
}

// Builds 10000 entries numbered 0 to 9999 and checks the exact count and that the entries keep
// file order, both at the end and at a middle index.
void TestM3uPlaylist::tenThousandEntriesInOrder()
{
    QByteArray text = "#EXTM3U\n";
    for (int i = 0; i < 10000; ++i)
        text += "#EXTINF:-1 tvg-id=\"c" + QByteArray::number(i) + "\",Channel "
                + QByteArray::number(i) + "\nhttp://s.example/" + QByteArray::number(i) + "\n";
    const M3uPlaylist list = parseM3u(text);
    QCOMPARE(list.entries.size(), 10000);
    QCOMPARE(list.entries[9999].name, QStringLiteral("Channel 9999"));
    QCOMPARE(list.entries[4711].url, QStringLiteral("http://s.example/4711"));
}

QTEST_GUILESS_MAIN(TestM3uPlaylist)
#include "tst_m3uplaylist.moc"
