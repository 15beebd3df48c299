// The program's windows under a real window manager (openbox on the test
// display): secondary windows are transient for the main window and go to
// the taskbar's minimise and to the tray with it; fixed-size windows offer no
// maximise; Escape closes a window that is not modal; the settings window
// opens over the main window's centre; a second start of the program brings
// the running one back, over a private session bus and without any bus.

#include "app/programblock.h"
#include "app/singleinstance.h"
#include "app/tform1.h"
#include "processoutput.h"
#include "testprogram.h"
#include "windowmanager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::processOutput;
using vidmo::test::TestProgram;
using vidmo::test::TrayHost;
using vidmo::test::WindowManager;

namespace {

QString xid(WId id) { return u"0x"_s + QString::number(quint64(id), 16); }
QString xid(QWidget *w) { return xid(w->winId()); }

QString xprop(const QString &id, const QString &property)
{
    return processOutput(u"xprop"_s, {u"-id"_s, id, property});
}

// ICCCM state: "Normal", "Iconic", or empty for a withdrawn (unmanaged) window.
QString wmState(const QString &id)
{
    const auto m = QRegularExpression(u"window state: (\\w+)"_s).match(xprop(id, u"WM_STATE"_s));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString transientFor(const QString &id)
{
    const auto m =
        QRegularExpression(u"window id # (0x[0-9a-f]+)"_s).match(xprop(id, u"WM_TRANSIENT_FOR"_s));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString activeWindow()
{
    const auto m = QRegularExpression(u"window id # (0x[0-9a-f]+)"_s)
                       .match(processOutput(u"xprop"_s, {u"-root"_s, u"_NET_ACTIVE_WINDOW"_s}));
    return m.hasMatch() ? m.captured(1) : QString();
}

// The client area as the X server has it, in root coordinates.
QRect clientRect(const QString &id)
{
    const QString info = processOutput(u"xwininfo"_s, {u"-id"_s, id});
    auto value = [&info](const QString &label) {
        const auto m = QRegularExpression(label + u":\\s+(-?\\d+)"_s).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {value(u"Absolute upper-left X"_s), value(u"Absolute upper-left Y"_s), value(u"Width"_s),
            value(u"Height"_s)};
}

void xdotool(const QStringList &args) { QProcess::execute(u"xdotool"_s, args); }

QWidget *windowNamed(ProgramBlock &block, const QString &name)
{
    for (QWidget *w : block.windowsInCreationOrder()) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

// Shows a secondary window as the program does and waits for the window
// manager to have it on the screen.
bool showManaged(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
    return QTest::qWaitForWindowExposed(w)
           && QTest::qWaitFor([w] { return wmState(xid(w)) == u"Normal"; });
}

// A program directory of its own holding the real program, so that its
// Setting.ini and its single-instance key are the test's.
bool installProgram(const QString &dir, const QByteArray &trayValue = "0")
{
    const QString built = QStringLiteral(VIDMO_PROGRAM_DIR);
    if (!QDir().mkpath(dir + u"/Language"_s)
        || !QFile::copy(built + u"vidmo-player"_s, dir + u"/vidmo-player"_s))
        return false;
    for (const QString &name : QDir(built + u"Language"_s).entryList(QDir::Files))
        QFile::copy(built + u"Language/"_s + name, dir + u"/Language/"_s + name);
    QFile settings(dir + u"/Setting.ini"_s);
    return settings.open(QIODevice::WriteOnly)
           && settings.write("[InTray]\nuseInTray=" + trayValue + "\n") > 0;
}

// The main window of the program running as pid, once it is on the screen.
QString programWindow(qint64 pid)
{
    const QStringList ids = processOutput(u"xdotool"_s,
                                          {u"search"_s, u"--pid"_s, QString::number(pid),
                                           u"--name"_s, u"^Vidmo Player$"_s})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        const QString hex = xid(WId(id.toULongLong()));
        if (!wmState(hex).isEmpty())
            return hex;
    }
    return QString();
}

// A session bus of the test's own, ended with the test.
struct PrivateBus
{
    QString address;
    qint64 pid = 0;

    bool start()
    {
        QProcess daemon;
        daemon.start(u"dbus-daemon"_s,
                     {u"--session"_s, u"--fork"_s, u"--print-address=1"_s, u"--print-pid=1"_s});
        if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0)
            return false;
        const QStringList lines = QString::fromLocal8Bit(daemon.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() < 2)
            return false;
        address = lines.at(0).trimmed();
        pid = lines.at(1).trimmed().toLongLong();
        return !address.isEmpty() && pid > 0;
    }
    ~PrivateBus()
    {
        if (pid > 0)
            QProcess::execute(u"kill"_s, {QString::number(pid)});
    }
};

void stopProgram(QProcess &program)
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace

class TestWindowsX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void transientForMainWindow_data();
    void transientForMainWindow();
    void minimiseTakesSecondaryWindows_data();
    void minimiseTakesSecondaryWindows();
    void trayTakesSecondaryWindows();
    void fixedSizeOffersNoMaximise_data();
    void fixedSizeOffersNoMaximise();
    void escapeClosesNonModalWindow_data();
    void escapeClosesNonModalWindow();
    void settingsWindowCentredOnMainWindow();
    void secondStartRaisesFirst_data();
    void secondStartRaisesFirst();

private:
    WindowManager m_wm;
};

void TestWindowsX11::initTestCase()
{
    for (const char *tool : {"openbox", "xprop", "xwininfo", "xdotool", "trayer", "dbus-daemon"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    QVERIFY(m_wm.ensureRunning());
}

void TestWindowsX11::transientForMainWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("transient");

    for (const char *name :
         {"SettingForm", "DonationForm", "FavoriteForm", "TVprogrammForm", "Form2", "Browser2Form",
          "KorbinaForm", "RadioSaveForm", "MyRadioForm", "OvegoPlayerForm", "NarkomTVForm"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // The mini radio stands in the main window's place and keeps the taskbar entry.
    QTest::newRow("RadioForm") << u"RadioForm"_s << false;
}

void TestWindowsX11::transientForMainWindow()
{
    QFETCH(QString, window);
    QFETCH(bool, transient);

    TestProgram p;
    p.installShippedLanguageFiles();
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    QWidget *w = windowNamed(block, window);
    QVERIFY(w);
    QVERIFY(showManaged(w));

    const QString owner = transientFor(xid(w));
    if (transient)
        QCOMPARE(owner, xid(m));
    else
        QVERIFY2(owner != xid(m), qPrintable(owner));
    w->hide();
}

void TestWindowsX11::minimiseTakesSecondaryWindows_data()
{
    QTest::addColumn<QByteArray>("trayValue");
    QTest::addColumn<bool>("restoreByProgram");

    QTest::newRow("taskbar, restored by the window manager") << QByteArray("0") << false;
    QTest::newRow("taskbar, restored by the program") << QByteArray("0") << true;
    // No tray host runs here, so the program falls back to the taskbar.
    QTest::newRow("tray without a tray host") << QByteArray("1") << false;
}

void TestWindowsX11::minimiseTakesSecondaryWindows()
{
    QFETCH(QByteArray, trayValue);
    QFETCH(bool, restoreByProgram);
    QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), 15000);

    TestProgram p;
    p.installShippedLanguageFiles();
    p.writeSettings("[InTray]\nuseInTray=" + trayValue + "\n");
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    QTRY_COMPARE(wmState(xid(m)), u"Normal"_s);
    const QList<QWidget *> secondary = {windowNamed(block, u"FavoriteForm"_s),
                                        windowNamed(block, u"TVprogrammForm"_s)};
    for (QWidget *w : secondary)
        QVERIFY(showManaged(w));

    // The minimise box of the main window's frame, as a user would click it.
    xdotool({u"windowminimize"_s, xid(m)});
    QTRY_COMPARE(wmState(xid(m)), u"Iconic"_s);
    for (QWidget *w : secondary)
        QTRY_COMPARE(wmState(xid(w)), u"Iconic"_s);
    // Give a wrong answer to the minimise (hiding) the time to come.
    QTest::qWait(300);
    // Iconic, not withdrawn: the taskbar entry stays and leads back.
    QCOMPARE(wmState(xid(m)), u"Iconic"_s);
    QVERIFY(!xprop(xid(m), u"_NET_WM_STATE"_s).contains(u"SKIP_TASKBAR"_s));

    if (restoreByProgram)
        m->TrayIcon1DblClick();
    else
        xdotool({u"windowactivate"_s, xid(m)});
    QTRY_COMPARE(wmState(xid(m)), u"Normal"_s);
    for (QWidget *w : secondary) {
        QTRY_COMPARE(wmState(xid(w)), u"Normal"_s);
        QTRY_VERIFY(!w->isMinimized());
    }
    QTRY_VERIFY(!m->isMinimized());
}

void TestWindowsX11::trayTakesSecondaryWindows()
{
    TrayHost tray;
    QVERIFY(tray.start());

    TestProgram p;
    p.installShippedLanguageFiles();
    p.writeSettings("[InTray]\nuseInTray=1\n");
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    QTRY_VERIFY(!m->TrayIcon1->geometry().isEmpty());
    QWidget *fav = windowNamed(block, u"FavoriteForm"_s);
    QVERIFY(showManaged(fav));
    // Moved by the user: it comes back where it was left.
    xdotool({u"windowmove"_s, xid(fav), u"30"_s, u"40"_s});
    QTRY_VERIFY(clientRect(xid(fav)).left() < 100);
    const QRect place = clientRect(xid(fav));

    xdotool({u"windowminimize"_s, xid(m)});
    QTRY_VERIFY(m->isHidden());
    QTRY_COMPARE(wmState(xid(m)), QString());
    QTRY_COMPARE(wmState(xid(fav)), QString()); // off the screen with it

    const QPoint icon = m->TrayIcon1->geometry().center();
    xdotool(
        {u"mousemove"_s, QString::number(icon.x()), QString::number(icon.y()), u"click"_s, u"1"_s});
    QTRY_COMPARE(wmState(xid(m)), u"Normal"_s);
    QTRY_COMPARE(wmState(xid(fav)), u"Normal"_s);
    QCOMPARE(transientFor(xid(fav)), xid(m));
    QTRY_COMPARE(clientRect(xid(fav)), place);
}

void TestWindowsX11::fixedSizeOffersNoMaximise_data()
{
    QTest::addColumn<QString>("window");

    for (const char *name : {"Form1", "SettingForm", "DonationForm", "FavoriteForm",
                             "TVprogrammForm", "Form2", "Browser2Form", "KorbinaForm",
                             "RadioSaveForm", "RadioForm", "MyRadioForm", "OvegoPlayerForm"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWindowsX11::fixedSizeOffersNoMaximise()
{
    QFETCH(QString, window);

    TestProgram p;
    p.installShippedLanguageFiles();
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    QWidget *w = windowNamed(block, window);
    QVERIFY(w);
    if (w != m)
        QVERIFY(showManaged(w));

    // What the window manager offers, once it has read the window's hints.
    QString actions;
    QVERIFY(QTest::qWaitFor([&] {
        actions = xprop(xid(w), u"_NET_WM_ALLOWED_ACTIONS"_s);
        return actions.contains(u"_NET_WM_ACTION_MOVE"_s);
    }));
    QVERIFY2(!actions.contains(u"MAXIMIZE"_s), qPrintable(actions));
    QVERIFY2(!actions.contains(u"_NET_WM_ACTION_RESIZE"_s), qPrintable(actions));
    const QString hints = xprop(xid(w), u"WM_NORMAL_HINTS"_s);
    const QString size = QString::number(w->width()) + u" by "_s + QString::number(w->height());
    QVERIFY2(hints.contains(u"program specified minimum size: "_s + size)
                 && hints.contains(u"program specified maximum size: "_s + size),
             qPrintable(hints));
    if (w != m)
        w->hide();
}

void TestWindowsX11::escapeClosesNonModalWindow_data()
{
    QTest::addColumn<QString>("window");

    for (const char *name : {"FavoriteForm", "TVprogrammForm", "Browser2Form", "KorbinaForm",
                             "MyRadioForm", "OvegoPlayerForm", "NarkomTVForm"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWindowsX11::escapeClosesNonModalWindow()
{
    QFETCH(QString, window);

    TestProgram p;
    p.installShippedLanguageFiles();
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    QWidget *w = windowNamed(block, window);
    QVERIFY(w);
    QVERIFY(showManaged(w));
    QTRY_COMPARE(activeWindow(), xid(w));
    QTRY_VERIFY(w->isActiveWindow());

    // A real key press, into whatever has the focus in that window.
    xdotool({u"key"_s, u"Escape"_s});
    QTRY_VERIFY(w->isHidden());
    QTRY_COMPARE(wmState(xid(w)), QString());
    QVERIFY(!m->isHidden());
}

void TestWindowsX11::settingsWindowCentredOnMainWindow()
{
    TestProgram p;
    p.installShippedLanguageFiles();
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    // Away from the screen's centre, where a window placed without regard
    // to the main window would open.
    xdotool({u"windowmove"_s, xid(m), u"20"_s, u"30"_s});
    QTRY_VERIFY(clientRect(xid(m)).left() < 100);
    QTRY_VERIFY(m->geometry().left() < 100); // the program has seen the move too
    const QRect main = clientRect(xid(m));

    QRect settings;
    QString owner;
    QTimer::singleShot(0, m, [&] {
        QWidget *s = windowNamed(block, u"SettingForm"_s);
        if (QTest::qWaitForWindowExposed(s)
            && QTest::qWaitFor([s] { return wmState(xid(s)) == u"Normal"_s; })) {
            QTest::qWait(200); // the window manager's own placement, if any, comes now
            settings = clientRect(xid(s));
            owner = transientFor(xid(s));
        }
        s->findChild<QPushButton *>(u"sBitBtn15"_s)->click();
    });
    m->sSpeedButton(1)->click(); // modal, as a user opens it

    qDebug() << "main" << main << "settings" << settings;
    QVERIFY(settings.isValid());
    const QPoint offset = settings.center() - main.center();
    // Both frames are alike, so the client areas share the centre too.
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(u"%1,%2"_s.arg(offset.x()).arg(offset.y())));
    QCOMPARE(owner, xid(m));
}

void TestWindowsX11::secondStartRaisesFirst_data()
{
    QTest::addColumn<bool>("sessionBus");
    QTest::addColumn<bool>("otherInstall");
    QTest::addColumn<bool>("inTray"); // minimised to a tray host, else to the taskbar

    QTest::newRow("session bus") << true << true << false;
    QTest::newRow("no session bus") << false << false << false;
    QTest::newRow("session bus, from the tray") << true << false << true;
}

void TestWindowsX11::secondStartRaisesFirst()
{
    QFETCH(bool, sessionBus);
    QFETCH(bool, otherInstall);
    QFETCH(bool, inTray);

    TrayHost tray;
    if (inTray)
        QVERIFY(tray.start());
    PrivateBus bus;
    if (sessionBus)
        QVERIFY(bus.start());
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path() + u"/program"_s;
    QVERIFY(installProgram(dir, inTray ? "1" : "0"));
    const QString runtime = tmp.path() + u"/runtime"_s;
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s,
               sessionBus ? bus.address : u"unix:path="_s + tmp.path() + u"/no-bus"_s);
    auto startProgram = [&env](QProcess &p, const QString &programDir) {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(programDir + u"/vidmo-player"_s, {});
        return p.waitForStarted();
    };

    QProcess first;
    auto stopFirst = qScopeGuard([&first] { stopProgram(first); });
    QVERIFY(startProgram(first, dir));
    QString window;
    QVERIFY(QTest::qWaitFor([&] { return !(window = programWindow(first.processId())).isEmpty(); },
                            120000));
    QTRY_COMPARE_WITH_TIMEOUT(wmState(window), u"Normal"_s, 30000);
    xdotool({u"windowminimize"_s, window});
    // In the tray the window is withdrawn: only the icon leads back.
    QTRY_COMPARE_WITH_TIMEOUT(wmState(window), inTray ? QString() : u"Iconic"_s, 10000);
    if (sessionBus) {
        // The running program holds its name on the bus.
        QDBusConnection test = QDBusConnection::connectToBus(bus.address, u"test"_s);
        auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus(u"test"_s); });
        QVERIFY(test.isConnected());
        QVERIFY(test.interface()->isServiceRegistered(SingleInstance::busName(dir + u"/"_s)));
        // The second start gets a runtime directory of its own, so only the bus
        // can lead it to the first.
        const QString runtime2 = tmp.path() + u"/runtime2"_s;
        QVERIFY(QDir().mkpath(runtime2));
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime2);
    }

    QProcess second;
    auto stopSecond = qScopeGuard([&second] { stopProgram(second); });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(startProgram(second, dir));
    QVERIFY(second.waitForFinished(30000));
    const qint64 took = clock.elapsed();
    qDebug() << "second start ended after" << took << "ms";
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(took < 10000, qPrintable(QString::number(took)));

    QTRY_COMPARE_WITH_TIMEOUT(wmState(window), u"Normal"_s, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window, 10000);
    QCOMPARE(first.state(), QProcess::Running);

    if (otherInstall) {
        // Another installation is another program: it starts beside this one.
        const QString otherDir = tmp.path() + u"/other"_s;
        QVERIFY(installProgram(otherDir));
        QProcess other;
        auto stopOther = qScopeGuard([&other] { stopProgram(other); });
        QVERIFY(startProgram(other, otherDir));
        QVERIFY(
            QTest::qWaitFor([&] { return !programWindow(other.processId()).isEmpty(); }, 120000));
        QCOMPARE(other.state(), QProcess::Running);
    }
}

QTEST_MAIN(TestWindowsX11)
#include "tst_windows_x11.moc"
