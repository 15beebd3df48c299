// Minimise to the tray under a real X server and tray host (trayer), and
// pinning the real window on top.

#include "app/tform1.h"
#include "processoutput.h"
#include "radio/tradioform.h"
#include "testprogram.h"
#include "ui/skinbutton.h"
#include "ui/windowutil.h"
#include "windowmanager.h"

#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace vidmo;
using vidmo::test::TestProgram;
using namespace Qt::StringLiterals;
using vidmo::test::processOutput;
using vidmo::test::TrayHost;

namespace {

// The X windows on the screen, top-most first, as "0x..." ids.
QStringList stackingOrder()
{
    QStringList ids;
    const QStringList lines = processOutput(QStringLiteral("xwininfo"),
                                            {QStringLiteral("-root"), QStringLiteral("-children")})
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("0x")))
            ids << t.section(QLatin1Char(' '), 0, 0);
    }
    return ids;
}

QString xid(const QWidget *w)
{
    return QStringLiteral("0x") + QString::number(quint64(w->winId()), 16);
}

// The click on the tray icon: a real one by xdotool, one or two in a row.
void clickTrayIcon(const QSystemTrayIcon *icon, int clicks)
{
    const QPoint centre = icon->geometry().center();
    QProcess::execute(QStringLiteral("xdotool"),
                      {u"mousemove"_s, QString::number(centre.x()), QString::number(centre.y()),
                       u"click"_s, u"--repeat"_s, QString::number(clicks), u"--delay"_s, u"80"_s,
                       u"1"_s});
}

bool mappedOnScreen(const QWidget *w)
{
    return processOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), xid(w)})
        .contains(QLatin1String("Map State: IsViewable"));
}

QStringList gridCaptions(TForm1 *m)
{
    QStringList captions;
    for (SkinButton *b : m->gridButtons())
        captions << b->text();
    return captions;
}

} // namespace

class TestTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void minimise_data();
    void minimise();
    void miniRadioComesBackFromTray();
    void minimiseWithoutTray_data();
    void minimiseWithoutTray();
    void pinAndUnpin();

private:
    TrayHost m_trayHost;
};

void TestTray::initTestCase()
{
    for (const char *tool : {"trayer", "xdotool", "xwininfo"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    }
    QVERIFY(m_trayHost.start());
}

void TestTray::cleanupTestCase() { m_trayHost.stop(); }

void TestTray::minimise_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("clicks"); // on the tray icon, to bring it back

    QTest::newRow("1: to the tray, double-click") << QByteArray("1") << 2;
    // What every click on a freedesktop tray is reported as.
    QTest::newRow("1: to the tray, single click") << QByteArray("1") << 1;
    QTest::newRow("0: stays on the taskbar") << QByteArray("0") << 0;
    QTest::newRow("other: the plain minimise") << QByteArray("yes") << 0;
}

void TestTray::minimise()
{
    QFETCH(QByteArray, value);
    QFETCH(int, clicks);
    const bool toTray = value == "1";

    TestProgram p;
    p.installShippedLanguageFiles();
    p.writeSettings("[InTray]\nuseInTray=" + value + "\n");
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    QCOMPARE(m->TrayIcon1->isVisible(), toTray);
    if (toTray)
        QTRY_VERIFY(!m->TrayIcon1->geometry().isEmpty()); // embedded in the tray host

    // Another program's window over ours.
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("cover"));
    cover.setGeometry(m->geometry());
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    QTRY_VERIFY(stackingOrder().indexOf(xid(&cover)) < stackingOrder().indexOf(xid(m)));

    // A page other than the first, which a new show of the window would reset.
    m->sBitBtn(3)->click();
    const QStringList page = gridCaptions(m);
    QVERIFY(page != QStringList(page.size(), QString()));

    m->showMinimized();
    if (!toTray) {
        // No window manager here does the iconify: the window stays mapped,
        // so nothing took it off the screen or the taskbar.
        QVERIFY(m->isMinimized());
        QVERIFY(!m->isHidden());
        QVERIFY(mappedOnScreen(m));
        QVERIFY(!m->TrayIcon1->isVisible());
        return;
    }

    QTRY_VERIFY(m->isHidden());
    QTRY_VERIFY(!mappedOnScreen(m));
    QVERIFY(m->TrayIcon1->isVisible());

    clickTrayIcon(m->TrayIcon1, clicks);
    QTRY_VERIFY(!m->isHidden());
    QVERIFY(!m->isMinimized());
    QTRY_VERIFY(mappedOnScreen(m));
    QTRY_VERIFY(stackingOrder().indexOf(xid(m)) < stackingOrder().indexOf(xid(&cover)));
    QTRY_VERIFY(m->isActiveWindow());
    QVERIFY(m->TrayIcon1->isVisible());
    // Back from the tray is no new show: the page stays.
    QCOMPARE(gridCaptions(m), page);
}

void TestTray::miniRadioComesBackFromTray()
{
    TestProgram p;
    p.installShippedLanguageFiles();
    p.writeSettings("[InTray]\nuseInTray=1\n");
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    TRadioForm *mini = p.ctx().windows.RadioForm;
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    QTRY_VERIFY(!m->TrayIcon1->geometry().isEmpty());
    m->sBitBtn(2)->click();
    m->sSpeedButton(13)->click(); // the mini radio in place of the main window
    QVERIFY(QTest::qWaitForWindowExposed(mini));
    QTRY_VERIFY(!mappedOnScreen(m));
    mini->sScrollBar1->setValue(40);

    mini->showMinimized();
    QTRY_VERIFY(mini->isHidden());
    QTRY_VERIFY(!mappedOnScreen(mini));

    clickTrayIcon(m->TrayIcon1, 1);
    QTRY_VERIFY(!mini->isHidden());
    QVERIFY(!mini->isMinimized());
    QTRY_VERIFY(mappedOnScreen(mini));
    QTRY_VERIFY(mini->isActiveWindow());
    // The main window stays where the mini radio put it.
    QVERIFY(m->isHidden());
    QVERIFY(!mappedOnScreen(m));
    QCOMPARE(mini->sScrollBar1->value(), 40);
}

void TestTray::minimiseWithoutTray_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("1, but no tray on the desktop") << QByteArray("1");
    QTest::newRow("0") << QByteArray("0");
}

void TestTray::minimiseWithoutTray()
{
    QFETCH(QByteArray, value);
    // The tray host stays away for the rest of the run: the tests after
    // this one need none.
    m_trayHost.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), 15000);

    TestProgram p;
    p.installShippedLanguageFiles();
    p.writeSettings("[InTray]\nuseInTray=" + value + "\n");
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));

    m->showMinimized();
    // Give a wrong answer the time to come: the minimise is answered queued.
    QTest::qWait(300);
    // No window manager here does the iconify: the window stays mapped, so
    // nothing took it off the screen or the taskbar.
    QVERIFY(m->isMinimized());
    QVERIFY(!m->isHidden());
    QVERIFY(mappedOnScreen(m));
}

void TestTray::pinAndUnpin()
{
    TestProgram p;
    p.installShippedLanguageFiles();
    ProgramBlock &block = p.start();
    TForm1 *m = p.form1();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    m->sBitBtn(3)->click();
    const QStringList page = gridCaptions(m);
    const WId id = m->winId();
    QToolButton *pin = m->sSpeedButton(8);
    QToolButton *unpin = m->sSpeedButton(9);
    QVERIFY(!pin->isHidden() && unpin->isHidden());

    pin->click();
    QVERIFY(m->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(isStayOnTop(m));
    QVERIFY(pin->isHidden() && !unpin->isHidden());

    unpin->click();
    QVERIFY(!m->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!isStayOnTop(m));
    QVERIFY(!pin->isHidden() && unpin->isHidden());

    // The same window stayed on the screen throughout, not shown anew.
    QCOMPARE(m->winId(), id);
    QVERIFY(mappedOnScreen(m));
    QCOMPARE(gridCaptions(m), page);
}

QTEST_MAIN(TestTray)
#include "tst_tray_x11.moc"
