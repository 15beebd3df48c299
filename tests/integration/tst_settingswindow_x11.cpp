// The settings window on a real X server with the real web views: opened
// modally from the running program, its "Обновления" tab shows the advert
// view without the window being made anew.

#include "app/programblock.h"
#include "app/tform1.h"
#include "loopbackhttpserver.h"
#include "processoutput.h"
#include "settings/tsettingform.h"
#include "testprogram.h"
#include "web/qtwebview.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace vidmo;
using vidmo::test::LoopbackHttpServer;
using vidmo::test::TestProgram;
using namespace Qt::StringLiterals;
using vidmo::test::processOutput;

namespace {

// The advert page's path on the test server; requests for it are counted to tell whether, and how
// often, the advert view loaded.
const QByteArray AdvertPath = "/actual/reklama.php";

// xwininfo and xprop take the window id as hex with a "0x" prefix, so an id of 4194305 becomes
// "0x400001".
QString xid(WId id) { return QStringLiteral("0x") + QString::number(quint64(id), 16); }

// Where the X server has the window, and whether it is on the screen.
struct XState
{
    QPoint position{-1, -1};
    bool viewable = false;

    // Reads the absolute upper-left corner from xwininfo; the position stays (-1, -1) unless both
    // X and Y lines match, and viewable is true only when the map state is IsViewable.
    static XState of(WId id)
    {
        const QString info = processOutput(u"xwininfo"_s, {u"-id"_s, xid(id)});
        XState s;
        const auto x = QRegularExpression(u"Absolute upper-left X:\\s+(-?\\d+)"_s).match(info);
        const auto y = QRegularExpression(u"Absolute upper-left Y:\\s+(-?\\d+)"_s).match(info);
        if (x.hasMatch() && y.hasMatch())
            s.position = {x.captured(1).toInt(), y.captured(1).toInt()};
        s.viewable = info.contains(u"Map State: IsViewable"_s);
        return s;
    }
};

// What a user would notice of the settings window at one moment.
struct Seen
{
    WId id = 0;
    QPoint pos;
    XState x;
    bool activeModal = false;
    QString modalState; // the window's _NET_WM_STATE as the X server holds it

    // Takes Qt's view of the window (native id, position, whether it is the active modal widget)
    // and the X server's (geometry, mapping, _NET_WM_STATE) at once, so the snapshots before and
    // after the tab switch can be compared field by field.
    static Seen of(TSettingForm *s)
    {
        Seen seen;
        seen.id = s->winId();
        seen.pos = s->pos();
        seen.x = XState::of(seen.id);
        seen.activeModal = QApplication::activeModalWidget() == s;
        seen.modalState =
            processOutput(u"xprop"_s, {u"-id"_s, xid(seen.id), u"_NET_WM_STATE"_s}).trimmed();
        return seen;
    }
};

// Logs both snapshots before the checks, so a failing comparison shows every field of both sides.
QDebug operator<<(QDebug d, const Seen &s)
{
    return d << "id" << xid(s.id) << "pos" << s.pos << "x" << s.x.position << "viewable"
             << s.x.viewable << "activeModal" << s.activeModal << s.modalState;
}

} // namespace

class TestSettingsWindowX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void updatesTabKeepsTheWindow();
};

void TestSettingsWindowX11::initTestCase()
{
    // XState::of and Seen::of depend on these tools; the test stops here instead of comparing
    // empty output.
    for (const char *tool : {"xwininfo", "xprop"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
}

void TestSettingsWindowX11::updatesTabKeepsTheWindow()
{
    LoopbackHttpServer server;
    QVERIFY(server.isListening());
    for (const char *path : {"/start8", "/title/2.3.html", "/title/2.4.html"})
        server.serve(path, "<html><body>server page</body></html>");
    server.serve(AdvertPath, "<html><body style='background:#c00'>advert</body></html>");

    QtWebViewFactory views;
    TestProgram p;
    p.installShippedLanguageFiles();
    p.realWebViews = &views;
    p.realServerBase = server.url("");
    ProgramBlock &block = p.start();
    TForm1 *main = p.form1();
    TSettingForm *s = p.settings();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));

    // Counts only the requests for the advert path; the other pages the program fetches are served
    // too but do not count.
    auto advertRequests = [&] {
        qsizetype n = 0;
        for (const auto &r : server.requests())
            n += r.path == AdvertPath;
        return n;
    };
    auto *advert = static_cast<QtWebView *>(s->Chromium1);
    QSignalSpy advertLoaded(advert, &QWebEngineView::loadFinished);

    Seen before, after;
    qsizetype requestsWhileHidden = -1, requestsAfterTab = -1;
    bool exposed = false, loaded = false;
    // exec() blocks in its own event loop, so the steps run from a queued zero timer inside it,
    // while the window is modal. Clicking sBitBtn15 is the last step, and exec() has to return for
    // the checks below to run.
    QTimer::singleShot(0, s, [&] {
        exposed = QTest::qWaitForWindowExposed(s);
        // Time for a load that should not start to reach the server.
        QTest::qWait(300);
        requestsWhileHidden = advertRequests();
        before = Seen::of(s);

        QTabBar *tabs = s->sPageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {},
                          tabs->tabRect(s->sPageControl1->indexOf(s->sTabSheet5)).center());
        // wait() reports only an emission during the wait, so a load that finished before it began
        // is caught by the spy not being empty.
        loaded = advertLoaded.wait(20000) || !advertLoaded.isEmpty();
        requestsAfterTab = advertRequests();
        after = Seen::of(s);

        s->sBitBtn15->click();
    });
    s->exec();

    qDebug() << "before" << before;
    qDebug() << "after " << after;
    QVERIFY(exposed);
    // Nothing may load the advert while its tab is not shown, and clicking the tab loads it
    // exactly once.
    QCOMPARE(requestsWhileHidden, 0);
    QVERIFY(loaded);
    QCOMPARE(requestsAfterTab, 1);
    QVERIFY(before.activeModal);
    QVERIFY(before.x.viewable);
    // The same native window, at the same place and with the same window state, shows that the tab
    // switch did not recreate the window.
    QCOMPARE(after.id, before.id);
    QVERIFY(after.activeModal);
    QVERIFY(after.x.viewable);
    QCOMPARE(after.modalState, before.modalState);
    QCOMPARE(after.pos, before.pos);
    QCOMPARE(after.x.position, before.x.position);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(TestSettingsWindowX11)
#include "tst_settingswindow_x11.moc"
