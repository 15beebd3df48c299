// Playlists fetched over real Qt Network from a loopback server, read and
// matched by the sources library, shown in the sources window: the good case,
// redirects and gzip, and every fault ending in a message and a usable window.
#include "loopbackhttpserver.h"
#include "settings/settingsfile.h"
#include "sources/networkplaylistfetcher.h"
#include "sources/sourcelibrary.h"
#include "sources/tsourcesform.h"
#include "ui/appcontext.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace vidmo;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using vidmo::test::LoopbackHttpServer;

namespace {

const QByteArray kList = "#EXTM3U url-tvg=\"http://127.0.0.1:9/epg.xml\"\r\n"
                         "#EXTINF:-1 tvg-id=\"ChannelOne.ru@SD\" group-title=\"Общие\","
                         "Первый канал (1080p)\r\nhttp://127.0.0.1:9/one.m3u8\r\n"
                         "#EXTINF:-1 radio=\"true\",Europa Plus\r\n"
                         "http://127.0.0.1:9/europa.aac|User-Agent=Agent%2F1&Referer=http://r/\r\n"
                         "#EXTINF:-1,Evil\r\njavascript:alert(1)\r\n"
                         "#EXTINF:-1,Local\r\nfile:///etc/passwd\r\n";

// Compresses data by piping it through the external gzip -c and returning its standard output. If
// the program is missing or fails, the result comes back empty rather than as an error, so the
// caller checks the gzip magic bytes before serving it.
QByteArray gzip(const QByteArray &data)
{
    QProcess p;
    p.start(u"gzip"_s, {u"-c"_s});
    p.write(data);
    p.closeWriteChannel();
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// Members are built in declaration order, so dir, ctx and fetcher exist before the constructor
// body uses them. They are destroyed in reverse: server goes first, and form goes before the
// library it was given.
struct Setup
{
    Setup()
    {
        ctx.services.programDir = dir.path() + u'/';
        // Settings live in the fresh temporary folder, so each row starts with no saved playlists.
        settings = std::make_unique<SettingsFile>(dir.path() + u"/Setting.ini"_s);
        // The cache is rooted at dir/cache. cached() builds a second PlaylistCache over the same
        // folder only to ask where an address would be stored.
        library = std::make_unique<SourceLibrary>(*settings, &fetcher,
                                                  PlaylistCache(dir.path() + u"/cache"_s),
                                                  catalogueSourceCaptions());
        form = std::make_unique<TSourcesForm>(ctx, *library);
        form->show();
    }
    // Acts as the user would, typing an address and clicking add. The outcome arrives
    // asynchronously, so callers wait on matched or on the slot's status.
    void add(const QString &address)
    {
        form->addressEdit->setText(address);
        form->addButton->click();
    }
    bool cached(const QString &address) const
    {
        return QFile::exists(PlaylistCache(dir.path() + u"/cache"_s).fileFor(address));
    }

    QTemporaryDir dir;
    AppContext ctx;
    NetworkPlaylistFetcher fetcher{1500ms};
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<SourceLibrary> library;
    std::unique_ptr<TSourcesForm> form;
    LoopbackHttpServer server;
};

} // namespace

class TestPlaylistFetch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchedReadAndMatched_data();
    void fetchedReadAndMatched();
    void faults_data();
    void faults();
    void localFile();
};

// The three rows differ only in how the server delivers kList; every check after the fetch is the
// same.
void TestPlaylistFetch::fetchedReadAndMatched_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("plain") << u"plain"_s;
    QTest::newRow("redirected") << u"redirect"_s;
    QTest::newRow("gzip") << u"gzip"_s;
}

void TestPlaylistFetch::fetchedReadAndMatched()
{
    QFETCH(QString, how);
    Setup s;
    QByteArray path = "/list.m3u";
    // The form is given /list.m3u, which answers with a redirect to /real.m3u. cached(address)
    // then checks that the cache is keyed by the address that was entered, not the final one.
    if (how == u"redirect") {
        s.server.serve("/real.m3u", kList);
        s.server.redirect(path, s.server.url("/real.m3u").toUtf8());
    } else if (how == u"gzip") {
        const QByteArray packed = gzip(kList);
        QVERIFY(packed.startsWith("\x1f\x8b"));
        // The compressed body is sent with Content-Encoding: gzip, so the list must be decoded
        // before reading.
        s.server.serve(path, packed, 200, {{"Content-Encoding", "gzip"}});
    } else {
        s.server.serve(path, kList);
    }
    const QString address = s.server.url(path);
    // The spy is attached before add() so a quickly emitted matched signal is not missed.
    QSignalSpy matched(s.library.get(), &SourceLibrary::matched);
    s.add(address);
    QVERIFY(matched.wait(10000));

    // Neither name asked for here appears literally in kList, so these lookups test matching, not
    // just parsing.
    const auto one = s.library->sourceFor(u"ОРТ"_s);
    QVERIFY(one);
    QCOMPARE(one->url, u"http://127.0.0.1:9/one.m3u8"_s);
    const auto europa = s.library->sourceFor(u"Европа+"_s);
    QVERIFY(europa);
    // The pipe suffix is split off the address and percent-decoded: Agent%2F1 becomes Agent/1.
    QCOMPARE(europa->userAgent, QByteArray("Agent/1"));
    QCOMPARE(europa->referrer, QByteArray("http://r/"));
    QVERIFY(europa->radio);
    // Slot 0 is the only list added. Its refused count of 2 covers the two kList entries not
    // expected to be matched.
    QCOMPARE(s.library->slot(0).refused, 2);
    QVERIFY(s.form->coverageLabel->text().startsWith(u"Найдено: 2 из"));
    QVERIFY(s.form->playlistList->item(0)->text().contains(u"отклонено адресов: 2"));
    QVERIFY(s.cached(address));
    // In the redirect row the last request is the one for /real.m3u, so these headers must also go
    // with the followed request.
    const auto &request = s.server.requests().constLast();
    QVERIFY(request.header("User-Agent").startsWith("VidmoPlayer/"));
    QVERIFY(request.header("Accept-Encoding").contains("gzip"));
}

void TestPlaylistFetch::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("404") << u"404"_s << u"сервер ответил ошибкой 404"_s;
    QTest::newRow("HTML page") << u"html"_s << u"это не плейлист M3U"_s;
    QTest::newRow("truncated") << u"truncated"_s
                               << u"передача оборвалась, плейлист пришёл не целиком"_s;
    QTest::newRow("50 MiB") << u"huge"_s << u"плейлист больше 20 МиБ"_s;
    QTest::newRow("50 MiB, length not announced")
        << u"huge-chunked"_s << u"плейлист больше 20 МиБ"_s;
    QTest::newRow("server stops answering") << u"silent"_s << u"сервер перестал отвечать"_s;
    QTest::newRow("nobody listening") << u"closed"_s << u"нет связи с сервером"_s;
}

void TestPlaylistFetch::faults()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    Setup s;
    const QByteArray path = "/list.m3u";
    QString address = s.server.url(path);
    // The 50 MiB filler follows a valid playlist start, so a failure can come only from size. It
    // is built for every row, though only the two huge rows serve it.
    QByteArray huge(50 * 1024 * 1024, 'x');
    huge.prepend("#EXTM3U\n#EXTINF:-1,A\nhttp://a.example/\n#");
    if (fault == u"404") {
        s.server.serve(path, "Not Found", 404);
    } else if (fault == u"html") {
        s.server.serve(path, "<!DOCTYPE html><html><body><h1>Hello</h1></body></html>", 200,
                       {{"Content-Type", "text/html"}});
    } else if (fault == u"truncated") {
        s.server.serveDropped(path, kList);
    } else if (fault == u"huge") {
        s.server.serve(path, huge);
    } else if (fault == u"huge-chunked") {
        // This row's name says no length is announced, so the size limit has to be enforced as
        // bytes arrive.
        s.server.serveSlowly(path, huge, 50, 1ms);
    } else if (fault == u"silent") {
        // The pacing here is far beyond the 20 s wait below, so the row passes only if the fetch
        // is abandoned first.
        s.server.serveSlowly(path, kList, 4, 60s);
    } else if (fault == u"closed") {
        // A port that was free a moment ago: the connection is refused.
        quint16 port = 0;
        {
            // The probe closes at the end of this block, leaving a port that was free but has no
            // listener.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        address = u"http://127.0.0.1:%1/list.m3u"_s.arg(port);
    }
    s.add(address);
    // The 20 s allowance covers the slowest rows, such as the silent one.
    QTRY_VERIFY_WITH_TIMEOUT(s.library->slot(0).status == SourceLibrary::SlotStatus::Failed, 20000);
    const QString line = s.form->playlistList->item(0)->text();
    QVERIFY2(line.contains(message), qPrintable(line));
    QVERIFY(s.form->statusLabel->text().contains(message));
    // A failed fetch must leave no cache file under the address.
    QVERIFY(!s.cached(address));
    QVERIFY(!s.library->sourceFor(u"ОРТ"_s));

    // Usable afterwards: the window adds a good list.
    s.server.serve("/good.m3u", kList);
    QSignalSpy matched(s.library.get(), &SourceLibrary::matched);
    s.add(s.server.url("/good.m3u"));
    QVERIFY(matched.wait(10000));
    QVERIFY(s.library->sourceFor(u"ОРТ"_s));
    // The failed list keeps row 0, so the good one appears at row 1 with its two accepted entries.
    QVERIFY(s.form->playlistList->item(1)->text().contains(u"записей: 2"));
}

void TestPlaylistFetch::localFile()
{
    Setup s;
    // The space in the name checks that local paths with spaces are read as files.
    const QString path = s.dir.path() + u"/my list.m3u8"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kList);
    file.close();
    QSignalSpy matched(s.library.get(), &SourceLibrary::matched);
    s.add(path);
    QVERIFY(matched.wait(10000));
    QVERIFY(s.library->sourceFor(u"ОРТ"_s));
    // A local file must be read directly, never through the HTTP server.
    QVERIFY(s.server.requests().isEmpty());

    s.add(s.dir.path() + u"/missing.m3u"_s);
    // The missing file fails in slot 1, after the successful slot 0.
    QTRY_VERIFY(s.library->slot(1).status == SourceLibrary::SlotStatus::Failed);
    QVERIFY(s.form->playlistList->item(1)->text().contains(u"файл не читается"));
}

QTEST_MAIN(TestPlaylistFetch)
#include "tst_playlistfetch.moc"
