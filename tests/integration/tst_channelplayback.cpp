// A channel with a source plays it in its own local page, on the real Qt
// WebEngine: HLS (TS and fMP4 segments) and DASH made by ffmpeg, and an MP3,
// from a loopback server that sends no CORS headers. The picture moves and
// the tone reaches the PulseAudio null sink (VIDMO_TEST_PULSE_SINK). Broken
// sources end in a Russian message in the page and a window that still
// works; the picture goes full screen and back without moving the view.
#include "audiocapture.h"
#include "fakeaudio.h"
#include "fakes.h"
#include "loopbackhttpserver.h"

#include "app/programblock.h"
#include "app/tform1.h"
#include "catalogue/channelsource.h"
#include "favorites/tfavoriteform.h"
#include "ui/skinbutton.h"
#include "web/qtwebview.h"
#include "web/sourcescheme.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <map>
#include <memory>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::AudioCapture;
using vidmo::test::LoopbackHttpServer;

namespace {

// The upper limit for every wait on playback, from the first frame to a final state.
constexpr int kPlayTimeoutMs = 60000;
// The tone has amplitude 1/8: an RMS near 2900 at full volume.
constexpr double kLoud = 500;

// Each source carries these values; the server records request headers, and playsTheSource
// compares them.
const QByteArray kAgent = "VidmoTest-Agent/1.0";
const QByteArray kReferrer = "http://referrer.test/channels";

// The sources of the test: caption -> source.
class TableSources final : public IChannelSources
{
public:
    // Looks up a source by exact caption. A caption absent from the table gives nullopt, which is
    // the no-source case that withoutSourceSaysHowToAddOne relies on.
    std::optional<ChannelSource> sourceFor(const QString &caption) const override
    {
        const auto it = table.find(caption);
        if (it == table.end())
            return std::nullopt;
        return it->second;
    }
    std::map<QString, ChannelSource> table;
};

// A source with the test's user agent, referrer and name around the given address.
ChannelSource source(const QString &url)
{
    ChannelSource s;
    s.url = url;
    s.userAgent = kAgent;
    s.referrer = kReferrer;
    s.name = u"Test"_s;
    return s;
}

// Every file below dir, served under its relative path, without CORS headers.
void serveTree(LoopbackHttpServer &server, const QString &dir)
{
    // Walks dir recursively and serves each readable file at its relative path with a leading
    // slash: for example, dir/hls/seg0.ts is served at /hls/seg0.ts. Unreadable files are skipped.
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The content type comes from the suffix; any other file, .m4s segments included, is sent
        // as application/octet-stream.
        QByteArray type = "application/octet-stream";
        if (file.endsWith(u".m3u8"_s))
            type = "application/vnd.apple.mpegurl";
        else if (file.endsWith(u".mpd"_s))
            type = "application/dash+xml";
        else if (file.endsWith(u".mp3"_s))
            type = "audio/mpeg";
        else if (file.endsWith(u".ts"_s))
            type = "video/mp2t";
        server.serve(QDir(dir).relativeFilePath(file).prepend(u'/').toUtf8(), f.readAll(), 200,
                     {{"Content-Type", type}});
    }
}

// Runs ffmpeg with only errors logged and overwriting allowed, forwarding its stderr to the test's
// output. It succeeds only on a normal exit with code 0 within 120 seconds; a missing binary makes
// waitForFinished return false.
bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(u"ffmpeg"_s, QStringList{u"-loglevel"_s, u"error"_s, u"-y"_s} + args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Two lavfi inputs of the given length: a 320x180 test pattern at 25 frames per second and a 440
// Hz sine. They are encoded as H.264, with a keyframe every 25 frames, which is one second at that
// rate and matches the one-second segments, plus stereo AAC. The 320 width is what playsTheSource
// checks.
QStringList avInput(int seconds)
{
    const QString t = QString::number(seconds);
    return {u"-f"_s,       u"lavfi"_s,
            u"-i"_s,       u"testsrc=size=320x180:rate=25:duration="_s + t,
            u"-f"_s,       u"lavfi"_s,
            u"-i"_s,       u"sine=frequency=440:sample_rate=44100:duration="_s + t,
            u"-c:v"_s,     u"libx264"_s,
            u"-preset"_s,  u"ultrafast"_s,
            u"-pix_fmt"_s, u"yuv420p"_s,
            u"-g"_s,       u"25"_s,
            u"-c:a"_s,     u"aac"_s,
            u"-ac"_s,      u"2"_s};
}

// A loopback server that takes connections and never answers.
class SilentServer final
{
public:
    // Port 0 lets the system choose a free port. Each accepted socket is parented to the server,
    // so it stays open without an answer and is deleted together with the server.
    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                s->setParent(&m_server);
        });
    }
    QString url(const QString &path) const
    {
        return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()) + path;
    }

private:
    QTcpServer m_server;
};

// Unlike the channel-grid test's helper, a timeout here returns a null QVariant, which later
// parses as an empty JSON object.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [result](const QVariant &v) { *result = {true, v}; });
    if (!QTest::qWaitFor([&] { return result->first; }, 10000))
        return {};
    return result->second;
}

// The centre of the page's element with this id, in the view's coordinates.
QPoint centreOf(QWebEnginePage *page, const QString &id)
{
    // The element's bounding box is serialized as JSON, and its centre is x plus half the width
    // and y plus half the height. For example, x 10 with width 320 gives 170.
    const QJsonObject box =
        QJsonDocument::fromJson(
            evaluate(
                page,
                u"JSON.stringify(document.getElementById('%1').getBoundingClientRect())"_s.arg(id))
                .toString()
                .toUtf8())
            .object();
    return {int(box.value(u"x"_s).toDouble() + box.value(u"width"_s).toDouble() / 2),
            int(box.value(u"y"_s).toDouble() + box.value(u"height"_s).toDouble() / 2)};
}

// A double-click as the engine counts it: two presses close in time. QTest's
// double-click gives a widget one press and a double-click event, and the
// engine counts presses; the click that follows is the second press.
void doubleClick(QWidget *widget, QPoint at)
{
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

// What the page plays and says.
struct PageState
{
    // The player's state, or empty when the page has no vidmoPlayer.
    QString state;
    QString message;
    // -1 when the page has no picture element or did not answer.
    double time = -1;
    int width = 0;
    // Empty when the placeholder is absent or hidden.
    QString placeholder;
};

PageState readPage(QWebEnginePage *page)
{
    // All five values are read in one script, so they describe the same moment of the page.
    const QVariant v = evaluate(page, uR"JS(JSON.stringify({
        state: window.vidmoPlayer ? vidmoPlayer.state : '',
        message: window.vidmoPlayer ? vidmoPlayer.message : '',
        time: document.getElementById('picture') ? document.getElementById('picture').currentTime : -1,
        width: document.getElementById('picture') ? document.getElementById('picture').videoWidth : 0,
        placeholder: document.getElementById('placeholder') && !document.getElementById('placeholder').hidden
            ? document.getElementById('placeholder').innerText : ''}))JS"_s);
    // The defaults fill in for a page that did not answer: time -1, width 0 and empty strings.
    const QJsonObject o = QJsonDocument::fromJson(v.toString().toUtf8()).object();
    return {o.value(u"state"_s).toString(), o.value(u"message"_s).toString(),
            o.value(u"time"_s).toDouble(-1), o.value(u"width"_s).toInt(),
            o.value(u"placeholder"_s).toString()};
}

// The whole program block on real web views, in a program directory of its
// own that borrows the generated page tree and the channel player.
struct RealProgram
{
    // The same as the channel-grid test's program, plus the linked player directory and the given
    // sources. The caller keeps sources alive longer than the program; every test declares its
    // table first.
    RealProgram(IChannelSources *sources)
    {
        const QString dir = home.path() + u'/';
        QDir().mkpath(dir + u"Language"_s);
        QFile::copy(QStringLiteral(VIDMO_SOURCE_DIR "/data/Language/Russian.lng"),
                    dir + u"Language/Russian.lng"_s);
        QFile::link(QStringLiteral(VIDMO_PROGRAM_DIR "channel"), dir + u"channel"_s);
        QFile::link(QStringLiteral(VIDMO_PROGRAM_DIR "player"), dir + u"player"_s);
        for (const char *path : {"/start8", "/title/2.3.html", "/title/2.4.html"})
            pages.serve(path, "<html><body>server page</body></html>");

        Services s;
        s.programDir = dir;
        s.serverBase = pages.url("");
        s.messageBox = &box;
        s.shell = &shell;
        s.webViews = &views;
        s.http = &http;
        s.audio = &audio;
        // The program looks up each channel's source through this pointer.
        s.channelSources = sources;
        block = std::make_unique<ProgramBlock>(std::move(s));
        block->createWindows();
        form()->show();
    }
    TForm1 *form() { return block->context().windows.Form1; }
    QtWebView *view() { return static_cast<QtWebView *>(form()->Chromium1); }
    QWebEnginePage *page() { return view()->page(); }

    // Chooses the music page's first channel through its grid button; its caption.
    QString chooseChannel(int button = 10)
    {
        // Opens the music category (button 3) and then clicks the given channel. It waits up to 30
        // seconds for a finish with the view's URL under the home's channel/music directory, and
        // returns an empty caption on timeout, so the caller's QCOMPARE fails.
        form()->sBitBtn(3)->click();
        SkinButton *channel = form()->sBitBtn(button);
        QSignalSpy finished(view(), &QWebEngineView::loadFinished);
        channel->click();
        const QString file = home.path() + u"/channel/music/"_s;
        if (!QTest::qWaitFor(
                [&] { return !finished.isEmpty() && view()->url().toLocalFile().startsWith(file); },
                30000))
            return {};
        return channel->text();
    }

    QTemporaryDir home;
    LoopbackHttpServer pages;
    test::FakeMessageBox box;
    test::FakeShell shell;
    test::FakeHttpClient http;
    // A fake engine: the sound checked in playsTheSource comes from the web page and is captured
    // from the PulseAudio sink.
    test::FakeAudioEngine audio;
    QtWebViewFactory views;
    std::unique_ptr<ProgramBlock> block;
};

// The captions are read from a separate, short-lived program with an empty source table, so the
// tests can key their sources by the caption the grid actually shows.
QString captionOf(int category, int button)
{
    // The grid's captions as the program shows them, read from a program of its own.
    TableSources none;
    RealProgram program(&none);
    program.form()->sBitBtn(category)->click();
    return program.form()->sBitBtn(button)->text();
}

} // namespace

class TestChannelPlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void playsTheSource_data();
    void playsTheSource();
    void brokenSources_data();
    void brokenSources();
    void withoutSourceSaysHowToAddOne();
    void fullScreenAndBack();
    void webSitesCannotUseTheScheme();

private:
    // The generated media and the servers live for the whole run, and every test row shares them.
    QTemporaryDir m_media;
    LoopbackHttpServer m_server;
    SilentServer m_silent;
    QString m_caption;  // the music page's first channel
    QString m_caption2; // and its second
};

// Generates all media once: eight seconds of HLS with TS segments, HLS with fMP4 segments and
// DASH, each cut into one-second segments, plus a 20-second MP3 tone.
void TestChannelPlayback::initTestCase()
{
    QVERIFY(m_media.isValid());
    const QString d = m_media.path() + u'/';
    for (const char *sub : {"hls", "fmp4", "dash"})
        QDir().mkpath(d + QLatin1String(sub));
    QVERIFY(ffmpeg(avInput(8)
                   + QStringList{u"-f"_s, u"hls"_s, u"-hls_time"_s, u"1"_s, u"-hls_playlist_type"_s,
                                 u"vod"_s, u"-hls_segment_filename"_s, d + u"hls/seg%d.ts"_s,
                                 d + u"hls/index.m3u8"_s}));
    QVERIFY(ffmpeg(avInput(8)
                   + QStringList{u"-f"_s, u"hls"_s, u"-hls_time"_s, u"1"_s, u"-hls_playlist_type"_s,
                                 u"vod"_s, u"-hls_segment_type"_s, u"fmp4"_s,
                                 u"-hls_segment_filename"_s, d + u"fmp4/seg%d.m4s"_s,
                                 d + u"fmp4/index.m3u8"_s}));
    QVERIFY(ffmpeg(
        avInput(8)
        + QStringList{u"-f"_s, u"dash"_s, u"-seg_duration"_s, u"1"_s, d + u"dash/manifest.mpd"_s}));
    QVERIFY(ffmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s,
                    u"sine=frequency=440:sample_rate=44100:duration=20"_s, u"-ac"_s, u"2"_s,
                    u"-c:a"_s, u"libmp3lame"_s, u"-b:a"_s, u"128k"_s, d + u"tone.mp3"_s}));
    // Served only after every file exists, because serveTree reads each file's contents at the
    // time it is called.
    serveTree(m_server, d);

    // A stream whose segments after the third are missing; and one whose
    // server stops answering after its first two.
    QFile playlist(d + u"hls/index.m3u8"_s);
    QVERIFY(playlist.open(QIODevice::ReadOnly));
    const QByteArray hls = playlist.readAll();
    QByteArray broken, silent;
    // "broken" is the playlist unchanged; it is served under /broken, where only seg0 to seg2
    // exist, so its later relative segment names find nothing. "silent" rewrites each segment line
    // into an absolute address.
    for (const QByteArray &line : hls.split('\n')) {
        broken += line + '\n';
        if (!line.startsWith("seg")) {
            silent += line + '\n';
            continue;
        }
        // Absolute addresses: a manifest may name segments on other servers.
        const bool early = line.mid(3, line.indexOf('.') - 3).toInt() < 2;
        silent += (early ? m_server.url("/hls/" + line)
                         : m_silent.url(u'/' + QString::fromUtf8(line)))
                      .toUtf8()
                  + '\n';
    }
    for (int n = 0; n < 3; ++n) {
        QFile seg(d + u"hls/seg%1.ts"_s.arg(n));
        QVERIFY(seg.open(QIODevice::ReadOnly));
        m_server.serve("/broken/seg" + QByteArray::number(n) + ".ts", seg.readAll());
    }
    // An HTML page served as text/html at a playlist path, for the unsupported-format row.
    m_server.serve("/garbage/index.m3u8", "<html><body>no playlist here</body></html>", 200,
                   {{"Content-Type", "text/html"}});
    m_server.serve("/broken/index.m3u8", broken);
    m_server.serve("/silent/index.m3u8", silent);
    // A port of 0 would mean the silent server never started listening.
    QVERIFY(!m_silent.url({}).endsWith(u":0"_s));

    m_caption = captionOf(3, 10);
    m_caption2 = captionOf(3, 11);
    // The two captions must differ, because brokenSources switches from one channel to the other.
    QVERIFY(!m_caption.isEmpty() && m_caption != m_caption2);
}

void TestChannelPlayback::playsTheSource_data()
{
    QTest::addColumn<QByteArray>("path");
    // False for the MP3, which has no picture to wait for or measure.
    QTest::addColumn<bool>("picture");
    QTest::newRow("HLS, TS segments") << QByteArray("/hls/index.m3u8") << true;
    QTest::newRow("HLS, fMP4 segments") << QByteArray("/fmp4/index.m3u8") << true;
    QTest::newRow("DASH") << QByteArray("/dash/manifest.mpd") << true;
    QTest::newRow("MP3") << QByteArray("/tone.mp3") << false;
}

void TestChannelPlayback::playsTheSource()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, picture);
    // The PulseAudio null sink whose output the capture records.
    const QString sink = qEnvironmentVariable("VIDMO_TEST_PULSE_SINK");
    QVERIFY2(!sink.isEmpty(), "VIDMO_TEST_PULSE_SINK must be set (scripts/services.sh)");
    AudioCapture capture;
    QVERIFY(capture.start(sink));

    TableSources sources;
    // Only the first channel has a source in this table.
    sources.table[m_caption] = source(m_server.url(path));
    RealProgram program(&sources);
    // Counted before the program starts, so the header check below sees only requests made after
    // this point.
    const qsizetype before = m_server.requests().size();
    QCOMPARE(program.chooseChannel(), m_caption);
    // The page is the row's own, at the path it always had.
    QCOMPARE(program.view()->requestedAddress(),
             program.home.path() + u"/channel/music/a-one.htm"_s);

    PageState s;
    QVERIFY2(
        QTest::qWaitFor(
            [&] {
                s = readPage(program.page());
                // Played beyond 1.5 seconds and, for video, a decoded frame width. On timeout, the
                // message dumps the player's log and the element's ready state, time, paused flag
                // and buffered end.
                return s.time > 1.5 && (!picture || s.width > 0);
            },
            kPlayTimeoutMs),
        qPrintable(
            s.state + u": "_s + s.message + u' '
            + evaluate(
                  program.page(),
                  u"JSON.stringify(vidmoPlayer.log) + ' rs=' + picture.readyState + ' t=' + picture.currentTime + ' p=' + picture.paused + ' b=' + (picture.buffered.length ? picture.buffered.end(0) : -1)"_s)
                  .toString()));
    QCOMPARE(s.state, u"playing"_s);
    if (picture)
        QCOMPARE(s.width, 320);
    // And it goes on.
    const double t = s.time;
    // Playback must keep advancing by at least half a second, which rules out a stall just after
    // the first check.
    QTRY_VERIFY_WITH_TIMEOUT(readPage(program.page()).time > t + 0.5, 10000);

    // Cleared first, so any audio captured before this point cannot satisfy the loudness check.
    capture.clear();
    QTRY_VERIFY_WITH_TIMEOUT(capture.rms(500) > kLoud, 10000);

    // Every request of the stream carried the entry's user agent and referrer.
    const QList<test::RecordedRequest> requests = m_server.requests().mid(before);
    int asked = 0;
    for (const test::RecordedRequest &r : requests) {
        if (r.path.startsWith("/start8") || r.path.startsWith("/title"))
            continue;
        ++asked;
        QCOMPARE(r.header("User-Agent"), kAgent);
        QCOMPARE(r.header("Referer"), kReferrer);
    }
    // At least one request must have been checked; otherwise the header loop proves nothing.
    QVERIFY(asked > 0);
    QVERIFY2(program.box.shown.isEmpty(), qPrintable(program.box.shown.join(u" | "_s)));
}

void TestChannelPlayback::brokenSources_data()
{
    // A URL with no such prefix is used exactly as written, as in the two refused rows.
    QTest::addColumn<QString>("url"); // "server:" and "silent:" name a path of those servers
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message");
    QTest::newRow("manifest 404") << u"server:/nowhere/index.m3u8"_s << u"stopped"_s
                                  << u"не найден на сервере (ошибка 404)"_s;
    QTest::newRow("segment 404 mid-play")
        << u"server:/broken/index.m3u8"_s << u"stopped"_s << u"не найден на сервере (ошибка 404)"_s;
    QTest::newRow("server stops answering")
        << u"server:/silent/index.m3u8"_s << u"retrying"_s << u"Повтор через"_s;
    QTest::newRow("server never answers")
        << u"silent:/index.m3u8"_s << u"retrying"_s << u"Нет связи с сервером канала"_s;
    QTest::newRow("not a stream") << u"server:/garbage/index.m3u8"_s << u"stopped"_s
                                  << u"Формат потока не поддерживается"_s;
    QTest::newRow("MP3 404") << u"server:/missing.mp3"_s << u"stopped"_s
                             << u"не найден на сервере (ошибка 404)"_s;
    QTest::newRow("javascript: refused")
        << u"javascript:alert(1)"_s << u"refused"_s << u"Адрес источника отклонён"_s;
    QTest::newRow("file: refused")
        << u"file:///etc/passwd"_s << u"refused"_s << u"Адрес источника отклонён"_s;
}

void TestChannelPlayback::brokenSources()
{
    QFETCH(QString, url);
    QFETCH(QString, state);
    QFETCH(QString, message);
    // Both prefixes are seven characters long: "server:/broken/index.m3u8" becomes
    // "/broken/index.m3u8" on the matching server.
    if (url.startsWith(u"server:"_s))
        url = m_server.url(url.mid(7).toUtf8());
    else if (url.startsWith(u"silent:"_s))
        url = m_silent.url(url.mid(7));

    TableSources sources;
    sources.table[m_caption] = source(url);
    RealProgram program(&sources);
    QCOMPARE(program.chooseChannel(), m_caption);
    PageState s;
    QVERIFY2(
        QTest::qWaitFor(
            [&] {
                s = readPage(program.page());
                return s.state == state;
            },
            kPlayTimeoutMs),
        qPrintable(
            s.state + u": "_s + s.message + u' '
            + evaluate(
                  program.page(),
                  u"JSON.stringify(vidmoPlayer.log) + ' rs=' + picture.readyState + ' t=' + picture.currentTime + ' p=' + picture.paused + ' b=' + (picture.buffered.length ? picture.buffered.end(0) : -1)"_s)
                  .toString()));
    // The message need only contain the expected text, so surrounding words such as a file name or
    // a countdown may vary.
    QVERIFY2(s.message.contains(message), qPrintable(s.message));
    // The no-source placeholder must stay hidden for a source that exists but fails.
    QVERIFY(s.placeholder.isEmpty());
    QVERIFY2(program.box.shown.isEmpty(), qPrintable(program.box.shown.join(u" | "_s)));

    // The grid goes on working: the next channel loads its own page.
    QCOMPARE(program.chooseChannel(11), m_caption2);
    QTRY_COMPARE_WITH_TIMEOUT(readPage(program.page()).state, u"none"_s, 20000);
}

void TestChannelPlayback::withoutSourceSaysHowToAddOne()
{
    TableSources sources;
    // Only the second caption has a source, while the first caption is the one chosen.
    sources.table[m_caption2] = source(m_server.url("/hls/index.m3u8"));
    RealProgram program(&sources);
    QCOMPARE(program.chooseChannel(), m_caption);
    PageState s;
    QTRY_VERIFY_WITH_TIMEOUT((s = readPage(program.page())).state == u"none"_s, 20000);
    QVERIFY2(s.placeholder.contains(u"Плеер канала не настроен"_s), qPrintable(s.placeholder));
    QVERIFY2(s.placeholder.contains(u"Источники каналов"_s), qPrintable(s.placeholder));
    // The guidance appears in the placeholder, not in the player's message.
    QVERIFY(s.message.isEmpty());
}

void TestChannelPlayback::fullScreenAndBack()
{
    TableSources sources;
    sources.table[m_caption] = source(m_server.url("/hls/index.m3u8"));
    RealProgram program(&sources);
    QtWebView *view = program.view();
    // The geometry and parent are recorded before full screen, so the test can show that the view
    // itself never moved.
    const QRect geometry = view->geometry();
    QWidget *parent = view->parentWidget();
    QCOMPARE(program.chooseChannel(), m_caption);
    // A non-zero width means a frame was decoded and the picture element can be clicked.
    QTRY_VERIFY_WITH_TIMEOUT(readPage(program.page()).width > 0, kPlayTimeoutMs);

    const QPoint centre = centreOf(program.page(), u"picture"_s);
    // Mouse input to a QWebEngineView goes to its focus proxy widget.
    doubleClick(view->focusProxy(), centre);
    // Full screen happens in a separate window; the view keeps its own geometry and parent.
    QTRY_VERIFY_WITH_TIMEOUT(view->fullScreenWindow() && view->fullScreenWindow()->isVisible(),
                             10000);
    QVERIFY(view->fullScreenWindow()->isFullScreen());
    QCOMPARE(view->geometry(), geometry);
    QCOMPARE(view->parentWidget(), parent);

    // Escape returns, and the view is where it was.
    auto *shown = view->fullScreenWindow()->findChild<QWebEngineView *>();
    QVERIFY(shown && shown->focusProxy());
    QTest::keyClick(shown->focusProxy(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!view->fullScreenWindow(), 10000);
    QCOMPARE(view->geometry(), geometry);
    QCOMPARE(view->parentWidget(), parent);
    QCOMPARE(view->page(), program.page());
    // The page has left the fullscreen state as well.
    QCOMPARE(evaluate(view->page(), u"document.fullscreenElement === null"_s).toBool(), true);
    // Still playing, in its place.
    const double t = readPage(view->page()).time;
    QTRY_VERIFY_WITH_TIMEOUT(readPage(view->page()).time > t + 0.5, 10000);

    // The page's button does the same; a double-click on the full-screen
    // picture returns.
    const QPoint button = centreOf(view->page(), u"fullscreen"_s);
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, button);
    QTRY_VERIFY_WITH_TIMEOUT(view->fullScreenWindow() && view->fullScreenWindow()->isVisible(),
                             10000);
    shown = view->fullScreenWindow()->findChild<QWebEngineView *>();
    QVERIFY(shown && shown->focusProxy());
    QTest::qWait(1000);
    // The double-click goes to the middle of the full-screen view, where the picture fills the
    // screen.
    doubleClick(shown->focusProxy(), shown->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(!view->fullScreenWindow(), 10000);
    QCOMPARE(view->geometry(), geometry);
    QCOMPARE(view->parentWidget(), parent);
    QVERIFY(view->isVisibleTo(program.form()));
}

void TestChannelPlayback::webSitesCannotUseTheScheme()
{
    TableSources sources;
    sources.table[m_caption] = source(m_server.url("/hls/index.m3u8"));
    RealProgram program(&sources);
    QCOMPARE(program.chooseChannel(), m_caption);
    // The channel page's address, fully encoded and quoted in the script, is the one a site would
    // have to ask about.
    const QString page = program.view()->url().toString(QUrl::FullyEncoded);
    QTRY_COMPARE_WITH_TIMEOUT(readPage(program.page()).state, u"playing"_s, kPlayTimeoutMs);

    // A web site asks for that page's source, to reach servers through us.
    m_server.serve("/site.html", "<html><body>a site</body></html>");
    QSignalSpy finished(program.view(), &QWebEngineView::loadFinished);
    // A site on ordinary http, loaded into the same view that showed the channel page.
    program.view()->load(m_server.url("/site.html"));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 20000);
    QVERIFY(finished.last().first().toBool());
    // window.asked stays empty until either handler runs, so the wait polls until it is set; only
    // onerror writes "refused".
    evaluate(program.page(), uR"JS(window.asked = '';
        var x = new XMLHttpRequest();
        x.open('GET', 'vidmo-source://page/info?u=' + encodeURIComponent('%1'));
        x.onload = function () { window.asked = 'answered ' + x.responseText; };
        x.onerror = function () { window.asked = 'refused'; };
        x.send();)JS"_s.arg(page));
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(program.page(), u"window.asked"_s).toString().isEmpty(),
                             10000);
    QCOMPARE(evaluate(program.page(), u"window.asked"_s).toString(), u"refused"_s);
}

// A custom main because both calls must run before the QApplication is constructed, which
// QTEST_MAIN does first.
int main(int argc, char **argv)
{
    allowWebEngineAsRoot();
    registerSourceScheme();
    QApplication app(argc, argv);
    TestChannelPlayback test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_channelplayback.moc"
