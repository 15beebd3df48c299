// The player on a private session bus under the desktop's media-player
// interface, driven by gdbus as a desktop would: identity, playback state and
// what is on air, play/pause, stepping through the own stations, the volume
// in step with the bar, raising the window, and the change signals. Without a
// bus the program runs on and says nothing.
#include "app/mediacontrol.h"
#include "app/mpris.h"
#include "app/tform1.h"
#include "radio/radiopanel.h"
#include "radio/radiostatus.h"
#include "radio/tradioform.h"
#include "testprogram.h"
#include "ui/skinbutton.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <memory>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::TestProgram;

namespace {

// Bus name the player goes by, its object path, and the two interfaces the tests address through
// gdbus.
const QString Service = u"org.mpris.MediaPlayer2.vidmo_player"_s;
const QString Path = u"/org/mpris/MediaPlayer2"_s;
const QString Root = u"org.mpris.MediaPlayer2"_s;
const QString Player = u"org.mpris.MediaPlayer2.Player"_s;

// Slots 1, 3 and 4 have addresses; slot 2 has a name only, slot 5 an address
// without a name.
const QByteArray OwnStations = "[MyRadio]\n"
                               "MyRNa=Один FM\nMyRa=http://one.example/live\n"
                               "MyRNb=Пусто\nMyRb=\n"
                               "MyRNc=Три FM\nMyRc=http://three.example/live\n"
                               "MyRNd=\nMyRd=http://four.example/live\n";

// Runs a program to its end while this process keeps answering the bus.
QString run(const QString &program, const QStringList &args)
{
    // The program is awaited with qWait, which keeps processing events, so the Mpris object in
    // this process can answer the very gdbus call being waited on; a blocking wait would stall
    // both until the timeout. After 15 seconds whatever output there is comes back; a failed start
    // gives the marker text instead.
    QProcess proc;
    proc.start(program, args);
    if (!proc.waitForStarted())
        return u"<not started>"_s;
    QElapsedTimer clock;
    clock.start();
    while (proc.state() != QProcess::NotRunning && clock.elapsed() < 15000)
        QTest::qWait(10);
    return QString::fromUtf8(proc.readAllStandardOutput() + proc.readAllStandardError()).trimmed();
}

} // namespace

// One dbus-daemon serves the whole run; init and cleanup give each test a fresh program, window
// and Mpris object on it.
class tst_mpris : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void identityAndInterfaces();
    void statusAndMetadata();
    void playPauseStopPlay();
    void nextAndPreviousStepOwnStations();
    void volumeInStepWithBar();
    void raiseBringsMainWindowBack_data();
    void raiseBringsMainWindowBack();
    void propertiesChangedSent();
    void quitClosesMainWindow();
    void noBusNoMessage();

private:
    QString call(const QString &method, const QStringList &args = {}) const;
    QString get(const QString &interface, const QString &property) const;
    void report(StreamStatus status, const QString &name = {}, const QString &title = {});
    void choose(const QString &caption);

    // Address and pid that dbus-daemon printed; the pid stays 0 until it is read, which keeps
    // cleanupTestCase from sending a signal.
    QString m_address;
    qint64 m_daemon = 0;
    std::unique_ptr<TestProgram> m_p;
    std::unique_ptr<Mpris> m_mpris;
    // Points into the program m_p owns and is cleared when that goes.
    TForm1 *f = nullptr;
};

void tst_mpris::initTestCase()
{
    QProcess daemon;
    // With --fork the daemon detaches, so this QProcess finishes; address and pid both go to
    // standard output, read below as the first and second line.
    daemon.start(u"dbus-daemon"_s,
                 {u"--session"_s, u"--fork"_s, u"--print-address=1"_s, u"--print-pid=1"_s});
    QVERIFY2(daemon.waitForFinished(10000), "dbus-daemon did not start");
    const QStringList out = QString::fromUtf8(daemon.readAllStandardOutput()).split(u'\n');
    QVERIFY2(out.size() >= 2, qPrintable(out.join(u'|')));
    m_address = out.at(0).trimmed();
    m_daemon = out.at(1).trimmed().toLongLong();
    QVERIFY(!m_address.isEmpty() && m_daemon > 0);
}

void tst_mpris::cleanupTestCase()
{
    // The forked daemon is not a child of the QProcess, so it is stopped by its pid.
    if (m_daemon > 0)
        ::kill(pid_t(m_daemon), SIGTERM);
}

void tst_mpris::init()
{
    m_p = std::make_unique<TestProgram>();
    m_p->installShippedLanguageFiles();
    // The own stations are written before start so the program loads them.
    m_p->writeSettings(OwnStations);
    m_p->start();
    f = m_p->form1();
    f->show();
    f->sBitBtn(2)->click();
    // Mpris is built after start, from the running program's context, and registered on the
    // private bus the tests call.
    m_mpris = std::make_unique<Mpris>(m_p->ctx());
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, u"vidmo"_s);
    QVERIFY(bus.isConnected());
    QVERIFY(m_mpris->registerOn(bus));
}

void tst_mpris::cleanup()
{
    // Mpris is dropped before the program whose context it was built from.
    m_mpris.reset();
    m_p.reset();
    f = nullptr;
}

// Extra args follow the method in gdbus's text form, such as <0.25>; the reply comes back as gdbus
// prints it, () for a call without result.
QString tst_mpris::call(const QString &method, const QStringList &args) const
{
    return run(u"gdbus"_s, QStringList{u"call"_s, u"--address"_s, m_address, u"--dest"_s, Service,
                                       u"--object-path"_s, Path, u"--method"_s, method}
                               + args);
}

QString tst_mpris::get(const QString &interface, const QString &property) const
{
    return call(u"org.freedesktop.DBus.Properties.Get"_s, {interface, property});
}

void tst_mpris::report(StreamStatus status, const QString &name, const QString &title)
{
    // Reports status, name and title for the current radio stream through the program's audio
    // object.
    m_p->audio.reportStreamInfo(f->RadioStream, StreamInfo{status, name, title});
}

void tst_mpris::choose(const QString &caption)
{
    // Starts the station named by the caption, as a click on the start button with that text does.
    f->StartTVButton->setText(caption);
    f->StartTVButton->click();
}

void tst_mpris::identityAndInterfaces()
{
    const QString xml = run(u"gdbus"_s, {u"introspect"_s, u"--address"_s, m_address, u"--dest"_s,
                                         Service, u"--object-path"_s, Path});
    QVERIFY2(xml.contains(u"interface org.mpris.MediaPlayer2 {"_s), qPrintable(xml));
    QVERIFY2(xml.contains(u"interface org.mpris.MediaPlayer2.Player {"_s), qPrintable(xml));
    // gdbus prints a property as a one-element tuple holding a variant, hence the (<...>,) form.
    QCOMPARE(get(Root, u"Identity"_s), u"(<'Vidmo Player'>,)"_s);
    QCOMPARE(get(Root, u"DesktopEntry"_s), u"(<'vidmo-player'>,)"_s);
    QCOMPARE(get(Root, u"CanRaise"_s), u"(<true>,)"_s);
    QCOMPARE(get(Root, u"CanQuit"_s), u"(<true>,)"_s);
    for (const QString &can : {u"CanPlay"_s, u"CanPause"_s, u"CanControl"_s, u"CanGoNext"_s})
        QCOMPARE(get(Player, can), u"(<true>,)"_s);
}

void tst_mpris::statusAndMetadata()
{
    // Before any station: Stopped, and a trackid of NoTrack only.
    QCOMPARE(get(Player, u"PlaybackStatus"_s), u"(<'Stopped'>,)"_s);
    QCOMPARE(get(Player, u"Metadata"_s),
             u"(<{'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/TrackList/NoTrack'>}>,)"_s);

    choose(u"Европа+"_s);
    // A stream still connecting already counts as Playing.
    report(StreamStatus::Connecting);
    QCOMPARE(get(Player, u"PlaybackStatus"_s), u"(<'Playing'>,)"_s);
    report(StreamStatus::Playing, u"Europa Plus 64"_s, u"Кино — Группа крови"_s);
    // The trackid is built from the stream handle, so each new stream gets its own.
    const QString track = u"/org/vidmo_player/stream/%1"_s.arg(f->RadioStream);
    // The artist is our name for the station, not Europa Plus 64 from the stream.
    QCOMPARE(get(Player, u"Metadata"_s),
             u"(<{'mpris:trackid': <objectpath '%1'>, 'xesam:artist': <['Европа+']>, "
             "'xesam:title': <'Кино — Группа крови'>}>,)"_s.arg(track));

    // A station without a name of ours goes by the one its stream gives.
    f->StartRadioStream("http://direct.example/live");
    report(StreamStatus::Playing, u"Радио Рекорд"_s, u"Summer Mix"_s);
    QVERIFY2(get(Player, u"Metadata"_s).contains(u"'xesam:artist': <['Радио Рекорд']>"_s),
             qPrintable(get(Player, u"Metadata"_s)));

    // A failed stream reads as Stopped.
    report(StreamStatus::Failed);
    QCOMPARE(get(Player, u"PlaybackStatus"_s), u"(<'Stopped'>,)"_s);
}

void tst_mpris::playPauseStopPlay()
{
    choose(u"Европа+"_s);
    // The address is kept to show that toggling back starts the same one.
    const QByteArray url = m_p->audio.urls.value(f->RadioStream);
    report(StreamStatus::Playing);
    // Cleared so that take() returns only the calls PlayPause causes: one StreamFree for the
    // playing stream.
    m_p->audio.calls.clear();

    QCOMPARE(call(Player + u".PlayPause"_s), u"()"_s);
    QCOMPARE(m_p->audio.take(), QStringList{u"StreamFree %1"_s.arg(f->RadioStream)});
    QCOMPARE(get(Player, u"PlaybackStatus"_s), u"(<'Stopped'>,)"_s);

    // Toggled back: the same station again, under its name.
    QCOMPARE(call(Player + u".PlayPause"_s), u"()"_s);
    QVERIFY(m_p->audio.streams.contains(f->RadioStream));
    QCOMPARE(m_p->audio.urls.value(f->RadioStream), url);
    QCOMPARE(f->radio().status().station(), u"Европа+"_s);
    QCOMPARE(get(Player, u"PlaybackStatus"_s), u"(<'Playing'>,)"_s);

    // Play while it plays changes nothing; Pause and Stop turn it off.
    m_p->audio.calls.clear();
    QCOMPARE(call(Player + u".Play"_s), u"()"_s);
    // Play while playing issues no audio calls at all.
    QCOMPARE(m_p->audio.take(), QStringList{});
    QCOMPARE(call(Player + u".Pause"_s), u"()"_s);
    QVERIFY(m_p->audio.streams.isEmpty());
    QCOMPARE(call(Player + u".Play"_s), u"()"_s);
    QCOMPARE(m_p->audio.urls.value(f->RadioStream), url);
    QCOMPARE(call(Player + u".Stop"_s), u"()"_s);
    QVERIFY(m_p->audio.streams.isEmpty());
    QCOMPARE(get(Player, u"PlaybackStatus"_s), u"(<'Stopped'>,)"_s);
}

void tst_mpris::nextAndPreviousStepOwnStations()
{
    // Address of the stream the program has open now.
    auto playingUrl = [this] { return QString::fromLatin1(m_p->audio.urls.value(f->RadioStream)); };
    // From a catalogue station, Next starts at the first own station.
    choose(u"Европа+"_s);
    QCOMPARE(call(Player + u".Next"_s), u"()"_s);
    QCOMPARE(playingUrl(), u"http://one.example/live"_s);
    QCOMPARE(f->radio().status().station(), u"Один FM"_s);
    // Slot 2 has no address: skipped.
    call(Player + u".Next"_s);
    QCOMPARE(playingUrl(), u"http://three.example/live"_s);
    QCOMPARE(f->radio().status().station(), u"Три FM"_s);
    call(Player + u".Next"_s);
    QCOMPARE(playingUrl(), u"http://four.example/live"_s);
    // Round the end.
    call(Player + u".Next"_s);
    QCOMPARE(playingUrl(), u"http://one.example/live"_s);
    // Previous wraps the other way, from slot 1 back to slot 4.
    call(Player + u".Previous"_s);
    QCOMPARE(playingUrl(), u"http://four.example/live"_s);
    call(Player + u".Previous"_s);
    QCOMPARE(playingUrl(), u"http://three.example/live"_s);
    // One stream at a time.
    QCOMPARE(m_p->audio.streams.size(), 1);
}

void tst_mpris::volumeInStepWithBar()
{
    choose(u"Европа+"_s);
    // The bar maps to volume as value over 100: 1.0 here, and 0.25 sets the bar to 25 and the
    // stream to 0.25.
    QCOMPARE(get(Player, u"Volume"_s), u"(<1.0>,)"_s);
    QCOMPARE(call(u"org.freedesktop.DBus.Properties.Set"_s, {Player, u"Volume"_s, u"<0.25>"_s}),
             u"()"_s);
    QCOMPARE(f->sScrollBar1->value(), 25);
    QCOMPARE(m_p->audio.volume.value(f->RadioStream), 0.25f);
    f->sScrollBar1->setValue(60);
    // Bar 60 gives 0.6, which gdbus prints as the nearest double, so the string compare uses that
    // form.
    QCOMPARE(get(Player, u"Volume"_s), u"(<0.59999999999999998>,)"_s);
    // Out of range is held to the bar's ends.
    call(u"org.freedesktop.DBus.Properties.Set"_s, {Player, u"Volume"_s, u"<1.5>"_s});
    // 1.5 would be 150; the bar stops at 100.
    QCOMPARE(f->sScrollBar1->value(), 100);
    // With the mini radio up, its bar moves, and the main one with it.
    f->sSpeedButton(13)->click();
    TRadioForm *mini = m_p->ctx().windows.RadioForm;
    QVERIFY(mini->isVisible());
    call(u"org.freedesktop.DBus.Properties.Set"_s, {Player, u"Volume"_s, u"<0.4>"_s});
    QCOMPARE(mini->sScrollBar1->value(), 40);
    QCOMPARE(f->sScrollBar1->value(), 40);
    mini->sSpeedButton(4)->click();
    QCOMPARE(f->sScrollBar1->value(), 40);
}

void tst_mpris::raiseBringsMainWindowBack_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("minimised") << u"minimised"_s;
    QTest::newRow("hidden") << u"hidden"_s;
    QTest::newRow("mini radio") << u"mini"_s;
}

void tst_mpris::raiseBringsMainWindowBack()
{
    QFETCH(QString, where);
    TRadioForm *mini = m_p->ctx().windows.RadioForm;
    // Three ways to lose the main window: minimised, hidden, or the mini radio in its place; the
    // check below holds for each.
    if (where == u"minimised"_s)
        f->setWindowState(Qt::WindowMinimized);
    else if (where == u"hidden"_s)
        f->hide();
    else
        f->sSpeedButton(13)->click();
    QVERIFY(f->isHidden() || f->isMinimized());
    // Raise must show and restore the main window and put the mini radio away in every row.
    QCOMPARE(call(Root + u".Raise"_s), u"()"_s);
    QVERIFY(!f->isHidden());
    QVERIFY(!f->isMinimized());
    QVERIFY(mini->isHidden());
}

void tst_mpris::propertiesChangedSent()
{
    // The monitor runs for the whole test; each read appends what it has printed since, as
    // readAllStandardOutput hands out each byte only once.
    QProcess monitor;
    monitor.start(u"gdbus"_s, {u"monitor"_s, u"--address"_s, m_address, u"--dest"_s, Service,
                               u"--object-path"_s, Path});
    QVERIFY(monitor.waitForStarted());
    QString seen;
    auto read = [&] {
        seen += QString::fromUtf8(monitor.readAllStandardOutput());
        return seen;
    };
    // It is listening once it says so.
    QTRY_VERIFY_WITH_TIMEOUT(read().contains(u"Monitoring"_s), 10000);

    choose(u"Европа+"_s);
    // An empty name with a title is enough for the title to reach Metadata.
    report(StreamStatus::Playing, QString(), u"Первая песня"_s);
    QTRY_VERIFY2_WITH_TIMEOUT(read().contains(u"'xesam:title': <'Первая песня'>"_s),
                              qPrintable(seen), 5000);
    // The change comes as PropertiesChanged on the Player interface, carrying PlaybackStatus with
    // it.
    QVERIFY2(seen.contains(u"org.freedesktop.DBus.Properties.PropertiesChanged "
                           "('org.mpris.MediaPlayer2.Player', {"_s),
             qPrintable(seen));
    QVERIFY2(seen.contains(u"'PlaybackStatus': <'Playing'>"_s), qPrintable(seen));
    report(StreamStatus::Playing, QString(), u"Вторая песня"_s);
    QTRY_VERIFY2_WITH_TIMEOUT(read().contains(u"'xesam:title': <'Вторая песня'>"_s),
                              qPrintable(seen), 5000);
    f->sScrollBar1->setValue(30);
    // Bar 30 is sent as volume 0.3 in gdbus's double form.
    QTRY_VERIFY2_WITH_TIMEOUT(read().contains(u"'Volume': <0.29999999999999999>"_s),
                              qPrintable(seen), 5000);
    // Button 12 ends playback, which must be sent as Stopped.
    f->sSpeedButton(12)->click();
    QTRY_VERIFY2_WITH_TIMEOUT(read().contains(u"'PlaybackStatus': <'Stopped'>"_s), qPrintable(seen),
                              5000);
    monitor.kill();
    monitor.waitForFinished();
}

void tst_mpris::quitClosesMainWindow()
{
    // The close has happened, and closed been emitted once, by the time gdbus gets its reply.
    QSignalSpy closed(f, &TForm1::closed);
    QCOMPARE(call(Root + u".Quit"_s), u"()"_s);
    QCOMPARE(closed.count(), 1);
    QVERIFY(f->isHidden());
}

void tst_mpris::noBusNoMessage()
{
    // Nothing listens here.
    QDBusConnection none = QDBusConnection::connectToBus(u"unix:path=/nonexistent/vidmo-bus"_s,
                                                         u"nobus"_s);
    QVERIFY(!none.isConnected());
    // From here any warning at all fails the test, so Mpris must stay silent without a bus.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // A second Mpris, left unregistered, while the program plays, changes volume and stops.
    Mpris offline(m_p->ctx());
    QVERIFY(!offline.registerOn(none));
    choose(u"Европа+"_s);
    report(StreamStatus::Playing, QString(), u"Песня"_s);
    f->sScrollBar1->setValue(50);
    f->sSpeedButton(12)->click();
    // Nor does a message box come up.
    QCOMPARE(m_p->messageBox.shown, QStringList{});
}

QTEST_MAIN(tst_mpris)
#include "tst_mpris.moc"
