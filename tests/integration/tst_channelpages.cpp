// The channel grid against the real Qt WebEngine: a grid button loads its
// generated player page into the main view (the path with a trailing blank
// too), and the login window fills and submits a page's form posted to a
// loopback server. A placeholder page asks its player host only when that
// host is a real one. And every channel of every page of the grid does what
// its catalogue rows say, on the real web views and the real audio engine.
// The main view loads while its window is hidden; the programme window's
// view waits until that window is shown.
#include "app/programblock.h"
#include "app/tform1.h"
#include "catalogue/catalogue.h"
#include "fakes.h"
#include "favorites/tfavoriteform.h"
#include "loopbackhttpserver.h"
#include "navigation/categorynavigator.h"
#include "navigation/categorypages.h"
#include "radio/gst/gstaudioengine.h"
#include "ui/skinbutton.h"
#include "web/outsidesitewindow.h"
#include "web/qtwebview.h"
#include "web/tbrowser2form.h"
#include "web/tkorbinaform.h"
#include "web/tnarkomtvform.h"
#include "web/tovegoplayerform.h"
#include "web/ttvprogrammform.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QWebEnginePage>

#include <memory>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::LoopbackHttpServer;

namespace {

// The whole program block on real web views, in a program directory of its
// own that borrows the generated page tree.
struct RealProgram
{
    // Builds a program directory inside the temporary home: the Russian language file is copied
    // in, and the generated channel tree is linked rather than copied. The three server paths each
    // answer with a small page, so that requests the program makes to its server base find a page.
    RealProgram()
    {
        const QString dir = home.path() + u'/';
        QDir().mkpath(dir + u"Language"_s);
        QFile::copy(QStringLiteral(VIDMO_SOURCE_DIR "/data/Language/Russian.lng"),
                    dir + u"Language/Russian.lng"_s);
        // Because this is a link, a page shown from the home resolves to the same file under
        // VIDMO_PROGRAM_DIR. That is why the tests compare canonical paths and not raw URLs.
        QFile::link(QStringLiteral(VIDMO_PROGRAM_DIR "channel"), dir + u"channel"_s);
        for (const char *path : {"/start8", "/title/2.3.html", "/title/2.4.html"})
            server.serve(path, "<html><body>server page</body></html>");

        // Services holds pointers to this struct's own members, so those members must outlive the
        // block that receives them.
        Services s;
        s.programDir = dir;
        s.serverBase = server.url("");
        s.messageBox = &box;
        s.shell = &shell;
        s.webViews = &views;
        s.http = &http;
        s.audio = &audio;
        block = std::make_unique<ProgramBlock>(std::move(s));
        // Windows must exist before form() can be used, because it reads windows.Form1 from the
        // block's context.
        block->createWindows();
        form()->show();
    }
    // Valid only after createWindows has run in the constructor.
    TForm1 *form() { return block->context().windows.Form1; }
    // Assumes the QtWebViewFactory in views made the main form's view, so the cast to QtWebView
    // holds.
    QtWebView *mainView() { return static_cast<QtWebView *>(form()->Chromium1); }

    // Members are constructed in declaration order, so the home and the server exist before the
    // constructor body uses them. The block, declared last, is destroyed first, while the fakes,
    // the audio engine and the view factory it was handed still exist.
    QTemporaryDir home;
    LoopbackHttpServer server;
    test::FakeMessageBox box;
    test::FakeShell shell;
    test::FakeHttpClient http;
    GstAudioEngine audio;
    QtWebViewFactory views;
    std::unique_ptr<ProgramBlock> block;
};

// runJavaScript answers asynchronously. The callback writes into shared storage, so an answer that
// arrives after the 10-second wait has given up still lands in live memory. A timeout returns the
// text "<no answer>", which then shows up in the failing comparison.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [result](const QVariant &v) { *result = {true, v}; });
    if (!QTest::qWaitFor([&] { return result->first; }, 10000))
        return u"<no answer>"_s;
    return result->second;
}

} // namespace

class TestChannelPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridButtonLoadsPlayerPage_data();
    void gridButtonLoadsPlayerPage();
    void loginFillsAndSubmits();
    void hiddenMainViewLoadsProgrammeWaits();
    void playerFrameAsksOnlyARealHost_data();
    void playerFrameAsksOnlyARealHost();
    void everyChannelOfEveryPage();
};

// Each row names a category button, then a channel button on that category's page, then the
// expected page file relative to VIDMO_PROGRAM_DIR. For example, the "music page" row clicks
// button 3, then button 10, and expects channel/music/a-one.htm.
void TestChannelPages::gridButtonLoadsPlayerPage_data()
{
    // clang-format off
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("file");
    QTest::newRow("music page") << 3 << 10 << u"channel/music/a-one.htm"_s;
    QTest::newRow("trailing blank") << 3 << 33 << u"channel/music/europa+.htm"_s;
    QTest::newRow("blanks in the caption") << 5 << 11 << u"channel/sciences/animal.htm"_s;
    // clang-format on
}

void TestChannelPages::gridButtonLoadsPlayerPage()
{
    QFETCH(int, category);
    QFETCH(int, button);
    QFETCH(QString, file);

    // Each row gets a fresh program, so no earlier load can satisfy the wait.
    RealProgram program;
    QtWebView *view = program.mainView();
    // The spy is created before either click, so no loadFinished from the channel's load can be
    // missed.
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    // The category button first switches the grid to that page; the channel button is then read
    // from the grid.
    program.form()->sBitBtn(category)->click();
    SkinButton *channel = program.form()->sBitBtn(button);
    channel->click();
    // The start page may finish first; wait for the channel's own page.
    QTRY_VERIFY_WITH_TIMEOUT(view->url().isLocalFile() && !finished.isEmpty()
                                 && finished.last().first().toBool(),
                             20000);
    // Canonical paths on both sides resolve the channel link. The view shows the file through the
    // temporary home, while the expected file is named under VIDMO_PROGRAM_DIR.
    QCOMPARE(QFileInfo(view->url().toLocalFile()).canonicalFilePath(),
             QFileInfo(QStringLiteral(VIDMO_PROGRAM_DIR) + file).canonicalFilePath());
    // The page names its channel, blanks and all.
    QCOMPARE(evaluate(view->page(), u"document.querySelector('h1').textContent"_s).toString(),
             channel->text());
}

void TestChannelPages::hiddenMainViewLoadsProgrammeWaits()
{
    RealProgram program;
    // w is a reference into the block's context; it stays valid for as long as program does.
    const Windows &w = program.block->context().windows;
    QtWebView *view = program.mainView();
    auto *programme = static_cast<QtWebView *>(w.TVprogrammForm->WebBrowser1);
    const QString dir = program.home.path() + u'/';
    // Two local addresses are the same when their canonical files match, whatever link or path
    // form each one uses.
    const auto same = [](const QUrl &url, const QString &file) {
        return QFileInfo(url.toLocalFile()).canonicalFilePath()
               == QFileInfo(file).canonicalFilePath();
    };
    // True only once a load has finished successfully and the main view's URL is the given file.
    const auto loaded = [view, same](const QSignalSpy &finished, const QString &file) {
        return !finished.isEmpty() && finished.last().first().toBool() && same(view->url(), file);
    };
    // Gone to the tray: a favourite chosen now plays at once.
    program.form()->hide();
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    // The favourite button is given a channel's caption before it is clicked; the test then
    // expects that caption's page, public/ort.htm.
    w.FavoriteForm->sBitBtn(1)->setText(u"ОРТ"_s);
    w.FavoriteForm->sBitBtn(1)->click();
    // Right after the click nothing is left pending: the hidden main view began its load at once
    // instead of deferring it.
    QVERIFY(!view->hasPendingLoad());
    QTRY_VERIFY_WITH_TIMEOUT(loaded(finished, dir + u"channel/public/ort.htm"_s), 20000);
    // Loading the channel did not bring the form back.
    QVERIFY(program.form()->isHidden());

    // A channel chosen while both are hidden: the main view loads, the
    // schedule waits for its window.
    program.form()->StartTVButton->setText(u"НТВ"_s);
    program.form()->StartTVButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(loaded(finished, dir + u"channel/public/ntv.htm"_s), 20000);
    // The schedule page for the chosen channel, which the programme view records but must not load
    // while its window is hidden.
    const QString schedule = dir + u"channel/tv-program/public/ntv.htm"_s;
    QCOMPARE(programme->requestedAddress(), schedule);
    QVERIFY(programme->hasPendingLoad());
    QVERIFY(programme->loadedAddress().isEmpty());
    // Only the address is recorded: the load is pending, nothing has been loaded and no page
    // exists yet.
    QVERIFY(!programme->hasPage());

    // The spy is created before show, so the deferred load's finish is caught.
    QSignalSpy scheduleFinished(programme, &QWebEngineView::loadFinished);
    w.TVprogrammForm->show();
    // Showing the window starts the pending load synchronously, so these checks hold before any
    // event loop runs; the finish itself arrives later.
    QVERIFY(!programme->hasPendingLoad());
    QCOMPARE(programme->loadedAddress(), schedule);
    QTRY_VERIFY_WITH_TIMEOUT(!scheduleFinished.isEmpty(), 20000);
    QVERIFY(same(programme->url(), schedule));
}

void TestChannelPages::loginFillsAndSubmits()
{
    // The served page below has two forms that both contain a "login" input, and only the first
    // one can submit to /post. Its onsubmit handler copies the second form's login into the hidden
    // "other" field.
    RealProgram program;
    // Two forms with "login", one submit: the submitted form also carries the
    // second form's login, copied when it is submitted.
    program.server.serve("/see/login.html",
                         "<html><body>"
                         "<form method='post' action='/post'"
                         " onsubmit=\"this.other.value = document.forms[1].login.value\">"
                         "<input name='login'><input name='pass' type='password'>"
                         "<input name='other' type='hidden'><input type='submit' value='go'>"
                         "</form>"
                         "<form action='/never'><input name='login'><input name='q'></form>"
                         "</body></html>");
    program.server.serve("/post", "<html><body>done</body></html>");
    TBrowser2Form *login = program.block->context().windows.Browser2Form;
    // The login window is shown before navigation, in line with the programme view waiting for its
    // window in the test above.
    login->show();
    auto *page = static_cast<QtWebView *>(login->SeeTVWebBrowser);
    QSignalSpy finished(page, &QWebEngineView::loadFinished);
    page->navigate(program.server.url("/see/login.html"));
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.last().first().toBool());

    // The window's button is expected to fill in the page and submit it; everything the test
    // checks comes from what the server received.
    login->sBitBtn1->click();
    // Returns the first recorded /post request, or a default RecordedRequest whose method is
    // empty. This is why the wait polls on the method being non-empty.
    const auto posted = [&program] {
        for (const auto &r : program.server.requests()) {
            if (r.path == "/post")
                return r;
        }
        return test::RecordedRequest();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!posted().method.isEmpty(), 20000);
    const test::RecordedRequest request = posted();
    QCOMPARE(request.method, QByteArray("POST"));
    // The POST body is form-urlencoded, so QUrlQuery splits it into fields.
    const QUrlQuery fields(QString::fromUtf8(request.body));
    QCOMPARE(fields.queryItemValue(u"login"_s), u"Vidmo"_s);
    QCOMPARE(fields.queryItemValue(u"pass"_s), u"Mirel"_s);
    // "other" carries Vidmo only if the second form's login was filled as well, since the onsubmit
    // handler copied it from there.
    QCOMPARE(fields.queryItemValue(u"other"_s), u"Vidmo"_s);
    QVERIFY2(program.box.shown.isEmpty(), qPrintable(program.box.shown.join(u" | "_s)));
    // The second form is never submitted; its action path must never reach the server.
    for (const auto &r : program.server.requests())
        QVERIFY(r.path != "/never");
}

void TestChannelPages::playerFrameAsksOnlyARealHost_data()
{
    QTest::addColumn<QString>("host"); // empty: as generated
    QTest::addColumn<bool>("asked");
    // Only a real host should make the page request its player; the placeholder host and a
    // reserved .invalid name must not.
    QTest::newRow("placeholder host as generated") << QString() << false;
    QTest::newRow("reserved .invalid name") << u"http://player.invalid"_s << false;
    QTest::newRow("real host") << u"loopback"_s << true;
}

void TestChannelPages::playerFrameAsksOnlyARealHost()
{
    QFETCH(QString, host);
    QFETCH(bool, asked);

    LoopbackHttpServer server;
    // The path the player frame requests once its host is the loopback server.
    server.serve("/public/ort.htm", "<html><body>player</body></html>");
    QFile generated(QStringLiteral(VIDMO_PROGRAM_DIR "channel/public/ort.htm"));
    QVERIFY(generated.open(QIODevice::ReadOnly));
    QString html = QString::fromUtf8(generated.readAll());
    // The generated page carries its player address as a data-player attribute, starting with the
    // catalogue's placeholder host. The check fails early and prints the page if that prefix is
    // missing.
    const QString placeholder = u"data-player=\"http://"_s + catalogueHost(u"player"_s) + u'/';
    QVERIFY2(html.contains(placeholder), qPrintable(html));
    if (!host.isEmpty()) {
        // For "loopback", the prefix becomes the server's base, so the page's player address turns
        // into server.url("/public/ort.htm"), as the check below expects.
        const QString base = host == u"loopback"_s ? server.url("") : host;
        html.replace(placeholder, u"data-player=\""_s + base + u'/');
    }
    QTemporaryDir dir;
    QFile page(dir.filePath(u"ort.htm"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(html.toUtf8());
    // Closing flushes the written page before the view reads it.
    page.close();

    // A stand-alone view outside the program block, created to load at once, so only the page's
    // own script decides what is requested.
    QtWebViewFactory views;
    QWidget window;
    window.resize(700, 500);
    auto *view = static_cast<QtWebView *>(views.create(&window, ViewLoading::AtOnce));
    view->resize(700, 500);
    window.show();
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    view->load(page.fileName());
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.first().first().toBool());

    // The frame is attached from the page's load handler, which has run by now.
    const QVariant src = evaluate(view->page(),
                                  u"document.getElementById('player').getAttribute('src')"_s);
    // The expected src is the rewritten address, and the server must see a request for exactly
    // that path.
    if (asked) {
        QCOMPARE(src.toString(), server.url("/public/ort.htm"));
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests().isEmpty(), 10000);
        QCOMPARE(server.requests().first().path, QByteArray("/public/ort.htm"));
    } else {
        // getAttribute returns null when the page's load handler set no src, and that null arrives
        // as a null QVariant.
        QVERIFY2(src.isNull(), qPrintable(src.toString()));
    }
}

namespace {

// The window an outside-site row shows, and the view it loads the site into.
std::pair<QWidget *, IWebView *> outsideWindow(const Windows &w, ChannelWindow which)
{
    // ChannelWindow::None yields a pair of nulls, so the caller's visibility check fails and names
    // the button.
    switch (which) {
    case ChannelWindow::TKorbinaForm:
        return {w.KorbinaForm, w.KorbinaForm->Chromium1};
    case ChannelWindow::TNarkomTVForm:
        return {w.NarkomTVForm, w.NarkomTVForm->Chromium1};
    case ChannelWindow::TOvegoPlayerForm:
        return {w.OvegoPlayerForm, w.OvegoPlayerForm->Chromium1};
    case ChannelWindow::TBrowser2Form:
        return {w.Browser2Form, w.Browser2Form->SeeTVWebBrowser};
    case ChannelWindow::None:
        break;
    }
    return {nullptr, nullptr};
}

} // namespace

void TestChannelPages::everyChannelOfEveryPage()
{
    RealProgram program;
    AppContext &ctx = program.block->context();
    TForm1 *form = program.form();
    QtWebView *main = program.mainView();
    IWebView *programme = ctx.windows.TVprogrammForm->WebBrowser1;
    const QString dir = ctx.services.programDir;
    // Running counts for the summary line and the final lower bound on clicks.
    int clicks = 0, pages = 0, stations = 0, sites = 0;

    for (const CategoryPage &category : categoryPages()) {
        // Each category page is applied through the navigator before its grid is swept.
        CategoryNavigator(ctx).applyPage(category.key);
        for (SkinButton *button : form->gridButtons()) {
            const QString caption = button->text();
            // Hidden buttons and buttons without a caption are not channels of this page.
            if (!button->isVisibleTo(form) || caption.isEmpty())
                continue;
            const QString where = category.key + u": \""_s + caption + u'"';
            QVector<const TChannelEntry *> rows;
            bool subPage = false;
            // Collects every catalogue row whose caption matches the button. ClosedSubPage rows
            // match through their translated category name instead, which marks the button as one
            // that turns the page.
            for (const TChannelEntry &row : channelCatalogue()) {
                if (row.Kind == ChannelKind::ClosedSubPage)
                    subPage |= ctx.lang(u"Category"_s, row.CategoryKey) == caption;
                else if (row.Caption == caption)
                    rows << &row;
            }
            if (subPage)
                continue; // it turns the page; the sub-page is swept on its own
            // Any visible captioned button that does not turn the page must have at least one
            // catalogue row.
            QVERIFY2(!rows.isEmpty(), qPrintable(where + u" has no row"_s));

            // Snapshots taken before the click, against which each row's effect is measured.
            const std::uint32_t streamBefore = form->RadioStream;
            const qsizetype openedBefore = program.shell.opened.size();
            QSignalSpy finished(main, &QWebEngineView::loadFinished);
            button->click();
            ++clicks;

            QString page; // the local page the main view must end up showing
            // One caption can have several rows, and the effect of each row is checked. When more
            // than one row names a page, the last of them sets the page the main view must show.
            for (const TChannelEntry *row : rows) {
                if (!row->Programme.isEmpty()) {
                    QCOMPARE(programme->requestedAddress(), dir + row->Programme);
                    // The programme address must also exist as a file once it is turned into a
                    // URL.
                    QVERIFY2(
                        QFileInfo(QtWebView::urlFor(dir + row->Programme).toLocalFile()).isFile(),
                        qPrintable(where + u": no programme page "_s + row->Programme));
                }
                switch (row->Kind) {
                case ChannelKind::RadioStation:
                    ++stations;
                    // A station must change the form's radio stream, and the audio engine must
                    // know the new stream. It then falls through, because a station also has a
                    // page.
                    QVERIFY2(form->RadioStream != streamBefore, qPrintable(where));
                    QVERIFY2(program.audio.streamState(form->RadioStream)
                                 != GstAudioEngine::StreamState::None,
                             qPrintable(where));
                    [[fallthrough]];
                case ChannelKind::ChannelPage:
                    page = withServerBase(row->Page, ctx.services.serverBase);
                    // When withServerBase returns Page unchanged, the test treats Page as a path
                    // inside the program directory.
                    if (page == row->Page)
                        page = dir + row->Page;
                    break;
                case ChannelKind::OutsideWindow: {
                    ++sites;
                    const auto [window, view] = outsideWindow(ctx.windows, row->Window);
                    QVERIFY2(window && window->isVisible(), qPrintable(where));
                    QCOMPARE(view->requestedAddress(), row->Address);
                    // The window is hidden again, so the next button finds it hidden.
                    window->hide();
                    break;
                }
                case ChannelKind::SystemBrowser:
                    // Exactly one address was handed to the shell for this click, and it is the
                    // row's Address.
                    QCOMPARE(program.shell.opened.size(), openedBefore + 1);
                    QCOMPARE(program.shell.opened.last(), row->Address);
                    break;
                case ChannelKind::ClosedSubPage:
                    break;
                }
            }
            if (!page.isEmpty()) {
                ++pages;
                const QUrl url = QtWebView::urlFor(page);
                // The main view must reach the page's URL with at least one finish, and the last
                // finish must be a success.
                QTRY_VERIFY2_WITH_TIMEOUT(main->url() == url && !finished.isEmpty(),
                                          qPrintable(where), 20000);
                QVERIFY2(finished.last().first().toBool(),
                         qPrintable(where + u": "_s + url.toString()));
            }
            // No message box may appear for any button.
            QVERIFY2(program.box.shown.isEmpty(),
                     qPrintable(where + u": "_s + program.box.shown.join(u" | "_s)));
        }
    }
    qInfo("%d clicks: %d pages, %d stations, %d outside sites", clicks, pages, stations, sites);
    // A sweep that skipped most buttons would still pass every check inside the loop, so the total
    // number of clicks is bounded from below.
    QVERIFY(clicks > 300);
}

QTEST_MAIN(TestChannelPages)
#include "tst_channelpages.moc"
