// The audio engine against real stations of every common kind: Icecast
// mounts in MP3, Ogg Vorbis, Ogg Opus and AAC (scripts/services.sh), HLS
// audio made by ffmpeg, FLAC, playlists under a misleading type, an HTTPS
// address that moves to plain HTTP, and a Shoutcast-style station
// (tests/support/radioserver.py) whose titles change every few seconds in
// UTF-8, Windows-1251 and KOI8-R. Sound is checked at the PulseAudio null
// sink; what the engine tells its observer is checked against what was sent.

#include "audiocapture.h"
#include "streamserver.h"

#include "radio/commandline.h"
#include "radio/gst/gstaudioengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <cmath>
#include <ctime>

using vidmo::GstAudioEngine;
using vidmo::HENCODE;
using vidmo::HSTREAM;
using vidmo::StreamInfo;
using vidmo::StreamStatus;
using vidmo::test::AudioCapture;
using vidmo::test::StreamServer;
using Route = StreamServer::Route;
using namespace Qt::StringLiterals;

namespace {

constexpr double kLoud = 800;
constexpr double kSilent = 30;
constexpr int kSoundTimeoutMs = 20000;

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(VIDMO_TEST_DATA "/audio/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

QByteArray cString(const QByteArray &s)
{
    QByteArray z = s;
    z.append('\0');
    return z;
}

HSTREAM startStation(GstAudioEngine &engine, const QByteArray &url)
{
    engine.BASS_SetConfig(vidmo::bass::CONFIG_NET_PLAYLIST, 1);
    const HSTREAM h = engine.BASS_StreamCreateURL(cString(url), 0, vidmo::bass::STREAM_STATUS,
                                                  nullptr, nullptr);
    engine.BASS_ChannelPlay(h, false);
    return h;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// CLOCK_MONOTONIC, as the radio server prints it.
qint64 monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// What the engine tells, as it tells it.
struct Observer final : vidmo::IAudioEngineObserver
{
    struct Told
    {
        qint64 atMs;
        HSTREAM handle;
        StreamInfo info;
    };
    void streamInfoChanged(HSTREAM handle, const StreamInfo &info) override
    {
        told.append({monotonicMs(), handle, info});
    }
    void encoderFailed(HENCODE encoder, const QString &reason) override
    {
        failedEncoders.append(encoder);
        reasons.append(reason);
    }
    // When a title was first told, or -1.
    qint64 firstTold(const QString &title) const
    {
        for (const Told &t : told)
            if (t.info.title == title)
                return t.atMs;
        return -1;
    }
    // When a title was next told at or after `ms`, or -1.
    qint64 toldAfter(const QString &title, qint64 ms) const
    {
        for (const Told &t : told)
            if (t.atMs >= ms && t.info.title == title)
                return t.atMs;
        return -1;
    }
    QList<StreamStatus> statuses() const
    {
        QList<StreamStatus> out;
        for (const Told &t : told)
            if (out.isEmpty() || out.back() != t.info.status)
                out.append(t.info.status);
        return out;
    }

    QList<Told> told;
    QList<HENCODE> failedEncoders;
    QStringList reasons;
};

// tests/support/radioserver.py, run for the whole test.
class RadioServer final
{
public:
    bool start(const QStringList &args)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            u"python3"_s,
            QStringList{QStringLiteral(VIDMO_SOURCE_DIR "/tests/support/radioserver.py")} + args);
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000
               && (m_http == 0 || (args.contains(u"--cert"_s) && m_https == 0))) {
            m_process.waitForReadyRead(200);
            collect();
        }
        return m_http != 0;
    }
    ~RadioServer()
    {
        m_process.closeWriteChannel();
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    QByteArray url(const QByteArray &path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_http) + path;
    }
    QByteArray httpsUrl(const QByteArray &path) const
    {
        return "https://127.0.0.1:" + QByteArray::number(m_https) + path;
    }
    // The lines it printed so far, starting with `what`.
    QList<QByteArray> events(const QByteArray &what)
    {
        collect();
        QList<QByteArray> out;
        for (const QByteArray &l : m_lines)
            if (l.startsWith(what + ' '))
                out.append(l);
        return out;
    }

private:
    void collect()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("http "))
                m_http = line.mid(5).toInt();
            else if (line.startsWith("https "))
                m_https = line.mid(6).toInt();
            else
                m_lines.append(line);
        }
    }

    QProcess m_process;
    int m_http = 0;
    int m_https = 0;
    QList<QByteArray> m_lines;
};

} // namespace

#define REQUIRE_SERVICES()                                                                         \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("VIDMO_TEST_PULSE_SINK")                                   \
            || qEnvironmentVariableIsEmpty("VIDMO_TEST_ICECAST_BASE"))                             \
            QFAIL("VIDMO_TEST_PULSE_SINK and VIDMO_TEST_ICECAST_BASE must be set "                 \
                  "(scripts/services.sh: start_pulse, start_icecast)");                            \
        QVERIFY2(m_captureStarted, "parec did not start");                                         \
        QVERIFY2(m_ready, "the test's stations could not be made");                                \
    } while (false)

#define WAIT_FOR_SOUND(level)                                                                      \
    do {                                                                                           \
        m_capture.clear();                                                                         \
        QTRY_VERIFY_WITH_TIMEOUT(m_capture.rms(500) > (level), kSoundTimeoutMs);                   \
    } while (false)

class tst_radioformats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void formats_data();
    void formats();
    void icyTitlesInThreeEncodings_data();
    void icyTitlesInThreeEncodings();
    void requestsCarryTheStreamHeaders();
    void soundSurvivesFrozenCaller();
    void silentConnectionIsReopened();
    void instantDropsBackOff();
    void deadStationTakesNoEncoder_data();
    void deadStationTakesNoEncoder();
    void encoderThatExitsIsTold();

private:
    bool makeStations();
    void serveDir(const QString &dir, const QByteArray &prefix);

    AudioCapture m_capture;
    bool m_captureStarted = false;
    bool m_ready = false;
    QTemporaryDir m_dir;
    RadioServer m_radio;
    std::unique_ptr<StreamServer> m_server;
    std::unique_ptr<GstAudioEngine> m_engine;
    Observer m_observer;
};

// Packed audio, as HLS has it: each ADTS piece opens with an ID3 tag holding
// its start time (PRIV) and, here, a title (TIT2).
bool addId3Tags(const QString &dir)
{
    const auto syncsafe = [](qsizetype n) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[3 - i] = char((n >> (7 * i)) & 0x7f);
        return b;
    };
    const auto frame = [&](const char *id, const QByteArray &data) {
        return QByteArray(id) + syncsafe(data.size()) + QByteArray(2, '\0') + data;
    };
    const QByteArray list = readFile(dir + u"/index.m3u8"_s);
    double start = 0;
    double duration = 0;
    int n = 0;
    for (const QByteArray &line : list.split('\n')) {
        if (line.startsWith("#EXTINF:")) {
            duration = line.mid(8).split(',').value(0).toDouble();
            continue;
        }
        if (!line.endsWith(".aac"))
            continue;
        QByteArray pts(8, '\0');
        qToBigEndian<quint64>(quint64(start * 90000) & ((quint64{1} << 33) - 1), pts.data());
        const QByteArray frames = frame("PRIV", "com.apple.streaming.transportStreamTimestamp"
                                                    + QByteArray(1, '\0') + pts)
                                  + frame("TIT2", '\x03' + u"Песня %1"_s.arg(++n).toUtf8());
        const QString path = dir + u'/' + QString::fromUtf8(line);
        const QByteArray body = QByteArray("ID3\x04\0\0", 6) + syncsafe(frames.size()) + frames
                                + readFile(path);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size())
            return false;
        start += duration;
    }
    return n > 0;
}

// HLS in the three kinds of segment, FLAC, a certificate for the HTTPS
// station: made once with ffmpeg and openssl.
bool tst_radioformats::makeStations()
{
    const QString d = m_dir.path();
    const QStringList tone = {u"-loglevel"_s,
                              u"error"_s,
                              u"-y"_s,
                              u"-f"_s,
                              u"lavfi"_s,
                              u"-i"_s,
                              u"sine=frequency=440:duration=30:sample_rate=44100"_s,
                              u"-ac"_s,
                              u"2"_s};
    const QStringList aac = {u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"96k"_s};
    const QStringList hls = {u"-f"_s,
                             u"hls"_s,
                             u"-hls_time"_s,
                             u"2"_s,
                             u"-hls_list_size"_s,
                             u"0"_s,
                             u"-hls_playlist_type"_s,
                             u"vod"_s};
    QDir().mkpath(d + u"/ts"_s);
    QDir().mkpath(d + u"/fmp4"_s);
    QDir().mkpath(d + u"/packed"_s);
    return run(u"ffmpeg"_s, tone + aac + hls
                                + QStringList{u"-hls_segment_filename"_s, d + u"/ts/s%d.ts"_s,
                                              d + u"/ts/index.m3u8"_s})
           && run(u"ffmpeg"_s,
                  tone + aac + hls
                      + QStringList{u"-hls_segment_type"_s, u"fmp4"_s, u"-hls_segment_filename"_s,
                                    d + u"/fmp4/s%d.m4s"_s, d + u"/fmp4/index.m3u8"_s})
           // Packed audio: bare ADTS pieces, listed by the segment muxer.
           && run(u"ffmpeg"_s,
                  tone + aac
                      + QStringList{u"-f"_s, u"segment"_s, u"-segment_time"_s, u"2"_s,
                                    u"-segment_format"_s, u"adts"_s, u"-segment_list"_s,
                                    d + u"/packed/index.m3u8"_s, u"-segment_list_type"_s, u"m3u8"_s,
                                    d + u"/packed/s%d.aac"_s})
           && addId3Tags(d + u"/packed"_s)
           && run(u"ffmpeg"_s, tone + QStringList{u"-c:a"_s, u"flac"_s, d + u"/tone.flac"_s})
           && run(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                   d + u"/key.pem"_s, u"-out"_s, d + u"/cert.pem"_s, u"-days"_s, u"1"_s, u"-subj"_s,
                   u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s});
}

void tst_radioformats::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!qEnvironmentVariableIsEmpty("VIDMO_TEST_PULSE_SINK"))
        m_captureStarted = m_capture.start(qEnvironmentVariable("VIDMO_TEST_PULSE_SINK"));
    QFile::copy(QStringLiteral(VIDMO_TEST_DATA "/audio/tone-3s.mp3"),
                m_dir.filePath(u"tone.mp3"_s));
    m_ready = makeStations()
              && m_radio.start({m_dir.filePath(u"tone.mp3"_s), u"--title-seconds"_s, u"3"_s,
                                u"--cert"_s, m_dir.filePath(u"cert.pem"_s), u"--key"_s,
                                m_dir.filePath(u"key.pem"_s)});
    // The certificate is ours alone; the program itself trusts only the system's.
    GstAudioEngine::trustCertificateForTests(readFile(m_dir.filePath(u"cert.pem"_s)));
}

void tst_radioformats::serveDir(const QString &dir, const QByteArray &prefix)
{
    for (const QString &name : QDir(dir).entryList(QDir::Files)) {
        QByteArray type = "application/octet-stream";
        if (name.endsWith(u".ts"_s))
            type = "video/mp2t";
        else if (name.endsWith(u".aac"_s))
            type = "audio/aac";
        else if (name.endsWith(u".m4s"_s) || name.endsWith(u".mp4"_s))
            type = "video/mp4";
        m_server->route(prefix + name.toUtf8(),
                        {Route::Kind::Body, 200, type, readFile(dir + u'/' + name)});
    }
}

void tst_radioformats::init()
{
    m_engine = std::make_unique<GstAudioEngine>();
    QVERIFY(m_engine->BASS_Init(-1, 44100, vidmo::bass::DEVICE_SPEAKERS, 0, nullptr));
    m_observer = Observer();
    m_engine->setObserver(&m_observer);
    m_server = std::make_unique<StreamServer>();
    QVERIFY(m_server->listen());
    if (!m_ready)
        return;
    const QString d = m_dir.path();
    serveDir(d + u"/ts"_s, "/ts/");
    serveDir(d + u"/fmp4"_s, "/fmp4/");
    serveDir(d + u"/packed"_s, "/packed/");
    const QByteArray tsList = readFile(d + u"/ts/index.m3u8"_s);
    // The same list where only the type, or only the body, says what it is.
    m_server->route("/ts/typed", {Route::Kind::Body, 200, "application/vnd.apple.mpegurl", tsList});
    m_server->route("/ts/untyped", {Route::Kind::Body, 200, "text/plain", tsList});
    m_server->route("/tone.flac",
                    {Route::Kind::Body, 200, "audio/flac", readFile(d + u"/tone.flac"_s)});
    const QByteArray ice = qgetenv("VIDMO_TEST_ICECAST_BASE");
    m_server->route("/list-as-mp3", {Route::Kind::Body, 200, "audio/mpeg", ice + "/tone.opus\r\n"});
    m_server->route("/list-as-asf",
                    {Route::Kind::Body, 200, "video/x-ms-asf", "#EXTM3U\n" + ice + "/tone.ogg\n"});
    m_server->route("/icy", {Route::Kind::Icy, 200, "audio/mpeg", fixture("tone-3s.mp3")});
    m_server->route("/stations.m3u8", {Route::Kind::Body, 200, "audio/x-mpegurl",
                                       "#EXTM3U\n#EXTINF:-1,Tone\n" + ice + "/tone.mp3\n"});
}

void tst_radioformats::cleanup()
{
    m_engine.reset();
    m_server.reset();
    QCOMPARE(GstAudioEngine::pipelineCount(), 0);
}

void tst_radioformats::formats_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("url"); // a path: on the loopback server; "ice:" an Icecast mount
    QTest::addColumn<QString>("title");  // how the stream's own title starts, if it has one

    QTest::newRow("mp3 from icecast") << QByteArray("ice:/tone.mp3") << QString();
    QTest::newRow("ogg vorbis from icecast") << QByteArray("ice:/tone.ogg") << u"Vidmo tone.ogg"_s;
    QTest::newRow("ogg opus from icecast") << QByteArray("ice:/tone.opus") << u"Vidmo tone.opus"_s;
    QTest::newRow("aac adts from icecast") << QByteArray("ice:/tone.aac") << QString();
    QTest::newRow("flac from the start") << QByteArray("/tone.flac") << QString();
    QTest::newRow("hls, ts segments, by address") << QByteArray("/ts/index.m3u8") << QString();
    QTest::newRow("hls by content type") << QByteArray("/ts/typed") << QString();
    QTest::newRow("hls by body") << QByteArray("/ts/untyped") << QString();
    QTest::newRow("hls, fmp4 segments") << QByteArray("/fmp4/index.m3u8") << QString();
    QTest::newRow("hls, packed audio, id3 titles") << QByteArray("/packed/index.m3u8") << u"Песня "_s;
    QTest::newRow("address list served as audio/mpeg") << QByteArray("/list-as-mp3") << QString();
    QTest::newRow("m3u served as video/x-ms-asf") << QByteArray("/list-as-asf") << QString();
    QTest::newRow("station list named .m3u8") << QByteArray("/stations.m3u8") << QString();
    QTest::newRow("shoutcast icy 200 ok") << QByteArray("/icy") << QString();
    QTest::newRow("https moving to http") << QByteArray("https:/live") << QString();
    // clang-format on
}

void tst_radioformats::formats()
{
    REQUIRE_SERVICES();
    QFETCH(QByteArray, url);
    QFETCH(QString, title);
    if (url.startsWith("ice:"))
        url = qgetenv("VIDMO_TEST_ICECAST_BASE") + url.mid(4);
    else if (url.startsWith("https:"))
        url = m_radio.httpsUrl(url.mid(6));
    else
        url = m_server->url(url);
    const HSTREAM h = startStation(*m_engine, url);
    QVERIFY(h != 0);
    WAIT_FOR_SOUND(kLoud);
    QCOMPARE(m_engine->streamInfo(h).status, StreamStatus::Playing);
    QTRY_VERIFY(m_observer.statuses().contains(StreamStatus::Playing));
    if (!title.isEmpty())
        QTRY_VERIFY2_WITH_TIMEOUT(m_engine->streamInfo(h).title.startsWith(title),
                                  qPrintable(m_engine->streamInfo(h).title), 5000);
}

void tst_radioformats::icyTitlesInThreeEncodings_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("station");
    QTest::newRow("http answer, read by us") << QByteArray("/live") << u"Радио Тест"_s;
    // GStreamer reads these titles and takes bytes that are not UTF-8 for
    // Latin-1: they are recovered. The station's name it hands on with those
    // bytes replaced, beyond recovery: none is shown.
    QTest::newRow("icy 200 ok, read by gstreamer") << QByteArray("/icy200") << QString();
}

// A Shoutcast-style station: sound with ICY metadata, the title changing
// every 3 s, in UTF-8, Windows-1251 and KOI8-R in turn; the station's name in
// Windows-1251. Each title reaches the observer decoded, within a second of
// going out.
void tst_radioformats::icyTitlesInThreeEncodings()
{
    REQUIRE_SERVICES();
    QFETCH(QByteArray, path);
    QFETCH(QString, station);
    const qint64 started = monotonicMs();
    const HSTREAM h = startStation(*m_engine, m_radio.url(path));
    WAIT_FOR_SOUND(kLoud);
    QCOMPARE(m_engine->streamInfo(h).stationName, station);
    const QStringList titles = {u"Кино - Группа крови"_s, u"Ляпис Трубецкой - Капитал"_s,
                                u"Сплин - Романс"_s};
    for (const QString &t : titles)
        QTRY_VERIFY2_WITH_TIMEOUT(m_observer.firstTold(t) >= 0, qPrintable(t), 12000);
    // Every title told is one that was sent: nothing garbled in between.
    for (const Observer::Told &t : m_observer.told)
        QVERIFY2(t.info.title.isEmpty() || titles.contains(t.info.title), qPrintable(t.info.title));
    // Title n went out at the time the server printed (once per server);
    // each change is told once it has come.
    QList<qint64> latencies;
    for (const QByteArray &e : m_radio.events("title")) {
        const QList<QByteArray> f = e.split(' ');
        const qint64 sent = f.value(1).toLongLong();
        if (sent < started)
            continue;
        const qint64 told = m_observer.toldAfter(titles.at(f.value(2).toInt() % 3), sent - 100);
        latencies.append(told < 0 ? -1 : told - sent);
    }
    qInfo() << "title latencies (ms):" << latencies;
    QVERIFY(latencies.size() >= 2);
    for (const qint64 l : latencies)
        QVERIFY2(l >= 0 && l < 1000, qPrintable(QString::number(l)));
}

// What the caller asked the next stream to send goes with its requests,
// and ICY metadata is always asked for.
void tst_radioformats::requestsCarryTheStreamHeaders()
{
    REQUIRE_SERVICES();
    m_engine->setNextStreamHeaders("VidmoTest/1.0", "http://referrer.example/page");
    const HSTREAM h = startStation(*m_engine, m_radio.url("/live?agent"));
    WAIT_FOR_SOUND(kLoud);
    const QList<QByteArray> requests = m_radio.events("request /live?agent");
    QVERIFY(!requests.isEmpty());
    const QJsonObject headers =
        QJsonDocument::fromJson(requests.first().split(' ').mid(3).join(' ')).object();
    QCOMPARE(headers.value(u"User-Agent"_s).toString(), u"VidmoTest/1.0"_s);
    QCOMPARE(headers.value(u"Referer"_s).toString(), u"http://referrer.example/page"_s);
    QCOMPARE(headers.value(u"Icy-MetaData"_s).toString(), u"1"_s);
    QVERIFY(m_engine->BASS_StreamFree(h));

    // The next stream has its own (none given: the engine's), and GStreamer's
    // own source, which opens Shoutcast's answers, gets them too.
    m_engine->setNextStreamHeaders("VidmoTest/2.0", "http://other.example/");
    startStation(*m_engine, m_server->url("/icy"));
    WAIT_FOR_SOUND(kLoud);
    const QByteArray head = m_server->lastRequestHead("/icy") + "\r\n";
    QVERIFY2(head.contains("User-Agent: VidmoTest/2.0\r\n"), head.constData());
    QVERIFY2(head.contains("Referer: http://other.example/\r\n"), head.constData());
    // Header names are not case-sensitive; GStreamer writes this one small.
    QVERIFY2(head.toLower().contains("icy-metadata: 1\r\n"), head.constData());
}

// The caller's thread stops for 2 s (a window that hangs): the sound goes on
// without a gap, since its bytes do not pass through that thread.
void tst_radioformats::soundSurvivesFrozenCaller()
{
    REQUIRE_SERVICES();
    // Sent at the pace it plays, half a second ahead: there is no cushion
    // that could hide a gap.
    startStation(*m_engine, m_radio.url("/live"));
    WAIT_FOR_SOUND(kLoud);
    const QString file = m_dir.filePath(u"freeze.raw"_s);
    QProcess parec;
    parec.setStandardOutputFile(file);
    parec.setStandardErrorFile(QProcess::nullDevice());
    parec.start(u"parec"_s, {u"-d"_s, qEnvironmentVariable("VIDMO_TEST_PULSE_SINK") + u".monitor"_s,
                             u"--raw"_s, u"--format=s16le"_s, u"--rate=44100"_s, u"--channels=2"_s,
                             u"--latency-msec=20"_s});
    QVERIFY(parec.waitForStarted(5000));
    QTest::qWait(1000);
    QThread::msleep(2000); // the freeze: no events, no bus, no timers here
    QTest::qWait(1000);
    parec.terminate();
    QVERIFY(parec.waitForFinished(5000));
    const QByteArray pcm = readFile(file);
    constexpr qsizetype kWindow = 44100 * 4 / 50; // 20 ms
    QVERIFY2(pcm.size() > kWindow * 150, qPrintable(QString::number(pcm.size())));
    // The first and last 100 ms may be cut by parec's own start and stop.
    int quiet = 0;
    for (qsizetype at = kWindow * 5; at + kWindow * 6 <= pcm.size(); at += kWindow)
        quiet += vidmo::test::pcmRms(pcm.mid(at, kWindow)) < kSilent ? 1 : 0;
    QCOMPARE(quiet, 0);
}

// A station that accepts and then sends nothing (here: 2 s of sound, then
// silence on an open line) is opened again once 10 s have passed without
// sound, not left silent.
void tst_radioformats::silentConnectionIsReopened()
{
    REQUIRE_SERVICES();
    const HSTREAM h = startStation(*m_engine, m_radio.url("/stall"));
    WAIT_FOR_SOUND(kLoud);
    QTRY_VERIFY_WITH_TIMEOUT(m_radio.events("request /stall").size() >= 2, 20000);
    const QList<QByteArray> r = m_radio.events("request /stall");
    const qint64 gap = r[1].split(' ')[2].toLongLong() - r[0].split(' ')[2].toLongLong();
    qInfo("reopened after %lld ms", qlonglong(gap));
    // 2 s of sound, 10 s of nothing, the watch's second, the 1 s back-off.
    QVERIFY2(gap >= 12000 && gap < 15000, qPrintable(QString::number(gap)));
    // Told: playing, connecting again, playing again.
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->streamInfo(h).status, StreamStatus::Playing, 10000);
    QTRY_COMPARE(m_observer.statuses().mid(1),
                 (QList<StreamStatus>{StreamStatus::Playing, StreamStatus::Connecting,
                                      StreamStatus::Playing}));
}

// A server that accepts and drops at once, every time: the pause between
// attempts keeps doubling instead of falling back to a second.
void tst_radioformats::instantDropsBackOff()
{
    REQUIRE_SERVICES();
    // Half a second of sound per connection.
    m_server->route("/blip.mp3",
                    {Route::Kind::Drop, 200, "audio/mpeg", fixture("tone-3s.mp3").left(4000)});
    startStation(*m_engine, m_server->url("/blip.mp3"));
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requests("/blip.mp3") >= 4, 30000);
    const QList<qint64> t = m_server->requestTimes("/blip.mp3");
    const qint64 second = t[2] - t[1];
    const qint64 third = t[3] - t[2];
    QVERIFY2(second >= 1900 && third >= 3800,
             qPrintable(QStringLiteral("%1 ms, %2 ms").arg(second).arg(third)));
}

void tst_radioformats::deadStationTakesNoEncoder_data()
{
    QTest::addColumn<QByteArray>("url");
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(closed.serverPort()) + "/";
    closed.close();
    QTest::newRow("connection refused") << refused;
    QTest::newRow("not found") << QByteArray("/missing.mp3");
    QTest::newRow("html page") << QByteArray("/page.html");
    QTest::newRow("playlist of nothing playable") << QByteArray("/dead.m3u");
}

// A station that does not open shows as failed, and recording on it starts
// no encoder and writes no file.
void tst_radioformats::deadStationTakesNoEncoder()
{
    QFETCH(QByteArray, url);
    m_server->route("/page.html", {Route::Kind::Body, 200, "text/html",
                                   "<!DOCTYPE html><html><body>Radio</body></html>"});
    m_server->route("/dead.m3u", {Route::Kind::Body, 200, "audio/x-mpegurl",
                                  m_server->url("/missing.mp3") + "\n"});
    if (url.startsWith('/'))
        url = m_server->url(url);
    const HSTREAM h = startStation(*m_engine, url);
    QVERIFY(h != 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->streamInfo(h).status, StreamStatus::Failed, 15000);
    QCOMPARE(m_observer.statuses(),
             (QList<StreamStatus>{StreamStatus::Connecting, StreamStatus::Failed}));
    QCOMPARE(m_observer.told.back().handle, h);
    const QString out = m_dir.filePath(u"dead.mp3"_s);
    const QString command = u"lame --alt-preset standard - "_s + vidmo::quoteCommandArgument(out);
    QCOMPARE(m_engine->BASS_Encode_Start(h, command, 0x80040000u, nullptr, nullptr), 0u);
    QTest::qWait(500);
    QVERIFY(!QFile::exists(out));
}

// lame cannot write where it was told (here: a folder that does not
// exist): the observer hears of it, and the station plays on.
void tst_radioformats::encoderThatExitsIsTold()
{
    REQUIRE_SERVICES();
    const HSTREAM h = startStation(*m_engine, m_radio.url("/live"));
    WAIT_FOR_SOUND(kLoud);
    const QString out = m_dir.filePath(u"no-such-folder/x.mp3"_s);
    const QString command = u"lame --alt-preset standard - "_s + vidmo::quoteCommandArgument(out);
    const HENCODE enc = m_engine->BASS_Encode_Start(h, command, 0x80040000u, nullptr, nullptr);
    QVERIFY(enc != 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_observer.failedEncoders, QList<HENCODE>{enc}, 10000);
    QVERIFY(!m_observer.reasons.first().isEmpty());
    QCOMPARE(m_engine->streamInfo(h).status, StreamStatus::Playing);
    WAIT_FOR_SOUND(kLoud);
    // Stopping it afterwards is harmless.
    m_engine->BASS_Encode_Stop(h);
    QTest::qWait(200);
    QCOMPARE(m_observer.failedEncoders.size(), 1);
}

QTEST_GUILESS_MAIN(tst_radioformats)
#include "tst_radioformats.moc"
