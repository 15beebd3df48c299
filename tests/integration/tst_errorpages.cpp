// The pages of our own that the program's real web views show where a load
// fails, in each interface language: with the project web server out of reach
// the main view shows our start page and, once an outside-site window opens,
// our title page; every kind of view (main, programme, login, outside-site,
// advert) shows our short page for an address that fails, in the skin's
// colours and inside the part of the view its window shows. The addresses
// the windows gave stay the views' addresses.
#include "app/tform1.h"
#include "loopbackhttpserver.h"
#include "settings/tsettingform.h"
#include "testprogram.h"
#include "ui/skinengine.h"
#include "web/qtwebview.h"
#include "web/tbrowser2form.h"
#include "web/tkorbinaform.h"
#include "web/tnarkomtvform.h"
#include "web/tovegoplayerform.h"
#include "web/ttvprogrammform.h"

#include <QApplication>
#include <QHostAddress>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::LoopbackHttpServer;
using vidmo::test::TestProgram;

namespace {

// A port on 127.0.0.1 that nothing listens on: one the system just gave out.
quint16 closedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [result](const QVariant &v) { *result = {true, v}; });
    if (!QTest::qWaitFor([&] { return result->first; }, 10000))
        return {};
    return result->second;
}

// What a view shows: its text, the document's own address, its background
// colour and where its heading lies.
struct Shown
{
    QString text;
    QString location;
    QString background;
    QRectF heading;
};

Shown shownBy(IWebView *view)
{
    const QVariantList v =
        evaluate(static_cast<QtWebView *>(view)->page(),
                 u"(() => { const h = document.querySelector('h1');"
                 u" const r = h ? h.getBoundingClientRect() : {left: 0, top: 0, right: 0,"
                 u" bottom: 0};"
                 u" return [document.body ? document.body.innerText : '', location.href,"
                 u" document.body ? getComputedStyle(document.body).backgroundColor : '',"
                 u" r.left, r.top, r.right, r.bottom]; })()"_s)
            .toList();
    return {v.value(0).toString(), v.value(1).toString(), v.value(2).toString(),
            QRectF(QPointF(v.value(3).toDouble(), v.value(4).toDouble()),
                   QPointF(v.value(5).toDouble(), v.value(6).toDouble()))};
}

QString cssColour(const QColor &c)
{
    return u"rgb(%1, %2, %3)"_s.arg(c.red()).arg(c.green()).arg(c.blue());
}

struct ViewUnderTest
{
    const char *name;
    IWebView *view;
    QString address; // what the window asked for
};

} // namespace

class TestErrorPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyViewShowsOurPages_data();
    void everyViewShowsOurPages();
};

void TestErrorPages::everyViewShowsOurPages_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("startHeading");
    QTest::addColumn<QString>("titleText");
    QTest::addColumn<QString>("failedHeading");

    // clang-format off
    QTest::newRow("Russian") << QByteArray("Русский [Ru]")
        << u"Добро пожаловать в Vidmo Player!"_s << u"Выберите канал в списке справа."_s
        << u"Страница не открылась"_s;
    QTest::newRow("Ukrainian") << QByteArray("Украинский [Ua]")
        << u"Ласкаво просимо до Vidmo Player!"_s << u"Виберіть канал у списку праворуч."_s
        << u"Сторінка не відкрилася"_s;
    QTest::newRow("English") << QByteArray("Английский [En]")
        << u"Welcome to Vidmo Player!"_s << u"Choose a channel in the list on the right."_s
        << u"The page did not open"_s;
    QTest::newRow("Belarusian") << QByteArray("Белорусский [Blr]")
        << u"Вітаем у Vidmo Player!"_s << u"Выберыце канал у спісе справа."_s
        << u"Старонка не адкрылася"_s;
    QTest::newRow("Chinese") << QByteArray("Китайский [Chi]")
        << u"欢迎使用 Vidmo Player！"_s << u"请在右侧列表中选择频道。"_s
        << u"页面未能打开"_s;
    // clang-format on
}

void TestErrorPages::everyViewShowsOurPages()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, startHeading);
    QFETCH(QString, titleText);
    QFETCH(QString, failedHeading);

    // A skin other than the default, so the colours are seen to follow it.
    const SkinEngine skins;
    const QString skin = skins.names().value(7);
    const QColor background = skins.palette(skin).color(QPalette::Window);
    QVERIFY(background != skins.palette(SkinEngine::defaultSkin()).color(QPalette::Window));

    const QString unreachable = u"http://127.0.0.1:%1"_s.arg(closedPort());
    TestProgram p;
    QtWebViewFactory factory;
    p.realWebViews = &factory;
    p.realServerBase = unreachable;
    p.installShippedLanguageFiles();
    p.writeSettings("[Language]\nuseLanguage=" + language + "\n[Skin]\nuseSkin=" + skin.toUtf8()
                    + "\n");
    p.start();
    Windows &w = p.ctx().windows;
    w.Form1->show();
    IWebView *main = w.Form1->Chromium1;

    // The start page of the unreachable server: ours, telling what to do first.
    QTRY_VERIFY_WITH_TIMEOUT(shownBy(main).text.contains(startHeading), 30000);
    Shown start = shownBy(main);
    QVERIFY2(!start.location.startsWith(u"chrome-error"_s), qPrintable(start.location));
    QCOMPARE(main->requestedAddress(), unreachable + u"/start8"_s);
    QCOMPARE(static_cast<QtWebView *>(main)->url(), QUrl(unreachable + u"/start8"_s));
    QCOMPARE(start.background, cssColour(background));
    QVERIFY2(start.text.count(u'\n') >= 5, qPrintable(start.text)); // the steps are there

    // Every other kind of view, each given an address that fails.
    const QString programme = p.programDir() + u"channel/tv-program/public/none.htm"_s;
    const QList<ViewUnderTest> views = {
        {"programme", w.TVprogrammForm->WebBrowser1, programme},
        {"login", w.Browser2Form->SeeTVWebBrowser, unreachable + u"/login"_s},
        {"Korbina", w.KorbinaForm->Chromium1, unreachable + u"/korbina"_s},
        {"NarkomTV", w.NarkomTVForm->Chromium1, unreachable + u"/narkom"_s},
        {"Ovego", w.OvegoPlayerForm->Chromium1, unreachable + u"/ovego"_s},
        {"advert", w.SettingForm->Chromium1, unreachable + u"/actual/reklama.php"_s},
    };
    w.TVprogrammForm->WebBrowser1->navigate(programme);
    w.TVprogrammForm->show();
    w.Browser2Form->show();
    w.Browser2Form->SeeTVWebBrowser->load(unreachable + u"/login"_s);
    // Showing an outside-site window puts a title page into the main view.
    w.KorbinaForm->show();
    w.OvegoPlayerForm->show();
    w.NarkomTVForm->show();
    w.KorbinaForm->Chromium1->load(unreachable + u"/korbina"_s);
    w.NarkomTVForm->Chromium1->load(unreachable + u"/narkom"_s);
    w.OvegoPlayerForm->Chromium1->load(unreachable + u"/ovego"_s);
    // The advert loads when its tab is first shown.
    w.SettingForm->show();
    w.SettingForm->sPageControl1->setCurrentWidget(w.SettingForm->sTabSheet5);

    for (const ViewUnderTest &v : views) {
        const QByteArray name(v.name);
        QTRY_VERIFY2_WITH_TIMEOUT(shownBy(v.view).text.contains(failedHeading), name, 30000);
        const Shown failed = shownBy(v.view);
        QVERIFY2(!failed.location.startsWith(u"chrome-error"_s), name);
        QCOMPARE(v.view->requestedAddress(), v.address);
        QCOMPARE(failed.background, cssColour(background));
        const QRect area = static_cast<QtWebView *>(v.view)->shownArea();
        QVERIFY2(!area.isEmpty() && QRectF(area).contains(failed.heading),
                 name + " heading lies outside the part its window shows");
    }

    // The last outside-site window put the title page into the main view.
    QTRY_VERIFY_WITH_TIMEOUT(shownBy(main).text.contains(titleText), 30000);
    QCOMPARE(main->requestedAddress(), unreachable + u"/title/2.4.html"_s);

    // Once there is something to load, the main view loads it.
    LoopbackHttpServer server;
    server.serve("/channel", "<html><body>channel page</body></html>");
    main->load(server.url("/channel"));
    QTRY_COMPARE_WITH_TIMEOUT(shownBy(main).text, u"channel page"_s, 30000);
}

// As in tst_webview: the results are in before Qt WebEngine's own teardown,
// which now and then deadlocks at process exit.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    TestErrorPages tc;
    QTEST_SET_MAIN_SOURCE_PATH
    const int rc = QTest::qExec(&tc, argc, argv);
    std::fflush(nullptr);
    std::_Exit(rc);
}

#include "tst_errorpages.moc"
