// The web view layer against the real Qt WebEngine: local pages, the path
// rules, deferred loads of hidden views, about:blank, and page access with a
// form posted to a loopback server.
#include "web/qtwebview.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>

#include <cstdio>
#include <cstdlib>
#include <memory>

using vidmo::PageAccessError;
using vidmo::QtWebView;
using vidmo::QtWebViewFactory;
using namespace Qt::StringLiterals;

namespace {

const QString kPages = QStringLiteral(VIDMO_TEST_DATA "/web/Vidmo pages+/");

QString page(const QString &name) { return kPages + name; }

// Runs script in the page's main world and waits for its value.
bool evaluate(QWebEnginePage *page, const QString &script, QVariant *out)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [result](const QVariant &v) { *result = {true, v}; });
    const bool done = QTest::qWaitFor([&] { return result->first; }, 10000);
    *out = result->second;
    return done;
}

struct Request
{
    QByteArray method;
    QByteArray path;
    QByteArray body;
};

// A minimal HTTP/1.0 server on 127.0.0.1: records each request and answers
// with a small page. It ends with its owner.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listen(quint16 port = 0) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // The first request of that method, or nullptr.
    const Request *find(const QByteArray &method) const
    {
        for (const Request &r : m_requests)
            if (r.method == method)
                return &r;
        return nullptr;
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        qsizetype length = 0;
        for (const QByteArray &line : lines) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        if (buffer.size() < headEnd + 4 + length)
            return;
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        m_requests.push_back({start.value(0), start.value(1), buffer.mid(headEnd + 4, length)});
        m_buffers.remove(socket);
        const QByteArray page = "<!DOCTYPE html><title>received</title>";
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                      + QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};

// application/x-www-form-urlencoded to name -> value.
QHash<QString, QString> formFields(const QByteArray &body)
{
    QHash<QString, QString> fields;
    for (QByteArray pair : body.split('&')) {
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        fields.insert(QUrl::fromPercentEncoding(pair.left(eq)),
                      QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return fields;
}

// A port on 127.0.0.1 that nothing listens on: one the system just gave out.
quint16 closedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The text of what the view shows, and where that document says it is.
struct Shows
{
    QString text;
    QString location;
};

Shows shows(QWebEnginePage *page)
{
    QVariant v;
    if (!evaluate(page, u"[document.body ? document.body.innerText : '', location.href]"_s, &v))
        return {};
    const QVariantList list = v.toList();
    return {list.value(0).toString(), list.value(1).toString()};
}

// A shown window with one view. Shown, so that loads are not deferred.
struct Shown
{
    Shown()
    {
        window.resize(480, 360);
        view = static_cast<QtWebView *>(factory.create(&window, vidmo::ViewLoading::WhenShown));
        view->resize(480, 360);
        window.show();
    }
    // Loads address and waits for the page.
    bool open(const QString &address)
    {
        QSignalSpy finished(view, &QWebEngineView::loadFinished);
        view->load(address);
        return finished.wait(15000) && finished.first().first().toBool();
    }

    QtWebViewFactory factory;
    QWidget window;
    QtWebView *view = nullptr;
};

enum class Access {
    FormLength,
    ItemName,
    SetItemValue,
    ElementsLength,
    ElementType,
    ClickElement
};

} // namespace

class tst_webview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressToUrl_data();
    void addressToUrl();
    void loadsLocalPage_data();
    void loadsLocalPage();
    void localPageReachesRemote();
    void hiddenViewDefersLoad();
    void hiddenViewEndsLivePageAtOnce();
    void blankEndsPlayback();
    void readsControls_data();
    void readsControls();
    void fillsAndSubmitsForm();
    void clickHoldsItsDocument();
    void accessErrors_data();
    void accessErrors();
    void accessWithoutDocument();
    void accessTimesOut();
    void failedLoadShowsLocalPage_data();
    void failedLoadShowsLocalPage();
    void localPageInShownCutOut();
    void sameAddressLoadsOnceReachable();

private:
    QtWebView *loginPage();
    std::unique_ptr<Shown> m_login;
};

void tst_webview::addressToUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("url");

    QTest::newRow("blank and plus")
        << "/opt/vp/channel/radio-program/the childern world+.htm"
        << QUrl::fromLocalFile(u"/opt/vp/channel/radio-program/the childern world+.htm"_s);
    QTest::newRow("trailing blank")
        << "/opt/vp/channel/radio-program/europa+.htm "
        << QUrl::fromLocalFile(u"/opt/vp/channel/radio-program/europa+.htm"_s);
    QTest::newRow("trailing dot of a directory")
        << "/opt/vp/channel/Films./x.htm" << QUrl::fromLocalFile(u"/opt/vp/channel/Films/x.htm"_s);
    QTest::newRow("blanks and dots mixed")
        << "/opt/vp/a. . /b.htm.. " << QUrl::fromLocalFile(u"/opt/vp/a/b.htm"_s);
    QTest::newRow("leading blank stays")
        << "/opt/vp/ a.htm" << QUrl::fromLocalFile(u"/opt/vp/ a.htm"_s);
    QTest::newRow("dot directories stay")
        << "/opt/vp/./x/../y.htm" << QUrl::fromLocalFile(u"/opt/vp/./x/../y.htm"_s);
    QTest::newRow("web address as is")
        << "http://host.example/title/2.4.html "
        << QUrl(u"http://host.example/title/2.4.html "_s, QUrl::TolerantMode);
    QTest::newRow("query kept") << "https://host.example/p?a=1.&b=2"
                                << QUrl(u"https://host.example/p?a=1.&b=2"_s);
    QTest::newRow("about:blank") << "about:blank" << QUrl(u"about:blank"_s);
}

void tst_webview::addressToUrl()
{
    QFETCH(QString, address);
    QFETCH(QUrl, url);
    QCOMPARE(QtWebView::urlFor(address), url);
}

void tst_webview::loadsLocalPage_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("as shipped") << page(u"radio-program/europa+.htm"_s);
    QTest::newRow("trailing blank") << page(u"radio-program/europa+.htm "_s);
    QTest::newRow("trailing dot of a directory") << page(u"radio-program./europa+.htm"_s);
}

void tst_webview::loadsLocalPage()
{
    QFETCH(QString, address);
    Shown shown;
    QVERIFY(shown.open(address));
    QCOMPARE(shown.view->url(), QUrl::fromLocalFile(page(u"radio-program/europa+.htm"_s)));
    QCOMPARE(shown.view->title(), QStringLiteral("Europa Plus"));
    QCOMPARE(shown.view->requestedAddress(), address);

    QVariant station;
    QVERIFY(evaluate(shown.view->page(), u"document.getElementById('station').textContent"_s,
                     &station));
    QCOMPARE(station.toString(), QStringLiteral("Европа+"));
    // A page without forms: nothing to fill, and form 0 does not exist.
    QCOMPARE(shown.view->formCount(), 0);
    QVERIFY_THROWS_EXCEPTION(PageAccessError, shown.view->formLength(0));
}

void tst_webview::localPageReachesRemote()
{
    LoopbackServer server;
    QVERIFY(server.listen());
    Shown shown;
    QVERIFY(shown.open(page(u"ort.htm"_s)));
    QVariant ignored;
    const QString script =
        QStringLiteral("fetch('%1', {mode: 'no-cors'}); true").arg(server.url(u"/player"_s));
    QVERIFY(evaluate(shown.view->page(), script, &ignored));
    QTRY_VERIFY_WITH_TIMEOUT(server.find("GET"), 10000);
    QCOMPARE(server.find("GET")->path, QByteArray("/player"));
}

void tst_webview::hiddenViewDefersLoad()
{
    QtWebViewFactory factory;
    QWidget window;
    auto *view = static_cast<QtWebView *>(factory.create(&window, vidmo::ViewLoading::WhenShown));
    QSignalSpy started(view, &QWebEngineView::loadStarted);
    QSignalSpy finished(view, &QWebEngineView::loadFinished);

    view->load(page(u"radio-program/europa+.htm"_s));
    view->load(page(u"ort.htm"_s));
    QCoreApplication::processEvents();
    QVERIFY(view->hasPendingLoad());
    QCOMPARE(view->requestedAddress(), page(u"ort.htm"_s));
    QVERIFY(view->loadedAddress().isEmpty());
    QVERIFY(!view->hasPage());
    QVERIFY(view->findChildren<QWebEnginePage *>().isEmpty());
    QCOMPARE(started.count(), 0);
    // about:blank for a view that never had a page drops what waited.
    view->load(u"about:blank"_s);
    QVERIFY(!view->hasPendingLoad());
    view->load(page(u"ort.htm"_s));

    window.show();
    QVERIFY(finished.wait(15000));
    QCOMPARE(view->url(), QUrl::fromLocalFile(page(u"ort.htm"_s)));
    QCOMPARE(view->title(), QStringLiteral("ORT"));
    QCOMPARE(started.count(), 1);
    QCOMPARE(view->loadedAddress(), page(u"ort.htm"_s));
    QVERIFY(!view->hasPendingLoad());
}

void tst_webview::hiddenViewEndsLivePageAtOnce()
{
    Shown shown;
    QtWebView *view = shown.view;
    QVERIFY(shown.open(page(u"ort.htm"_s)));
    shown.window.hide();

    // A new page for a hidden view: the old one ends now, the new one waits.
    view->load(page(u"radio-program/europa+.htm"_s));
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(u"about:blank"_s), 10000);
    QVERIFY(view->hasPendingLoad());

    // about:blank for it replaces what waited; showing then loads nothing.
    view->load(u"about:blank"_s);
    QVERIFY(!view->hasPendingLoad());
    QSignalSpy started(view, &QWebEngineView::loadStarted);
    shown.window.show();
    QCoreApplication::processEvents();
    QCOMPARE(started.count(), 0);

    // Hidden again: the next page waits for the showing and then loads.
    shown.window.hide();
    view->load(page(u"radio-program/europa+.htm"_s));
    QVERIFY(view->hasPendingLoad());
    QCOMPARE(view->url(), QUrl(u"about:blank"_s));
    shown.window.show();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Europa Plus"), 10000);
}

void tst_webview::blankEndsPlayback()
{
    Shown shown;
    QtWebView *view = shown.view;
    QVERIFY(shown.open(page(u"sound.htm"_s)));
    // Started without a click, and heard.
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("playing"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(view->page()->recentlyAudible(), 10000);

    view->load(u"about:blank"_s);
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(u"about:blank"_s), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!view->page()->recentlyAudible(), 10000);
    QVariant player;
    QVERIFY(evaluate(view->page(), u"document.getElementById('player') === null"_s, &player));
    QVERIFY(player.toBool());
}

QtWebView *tst_webview::loginPage()
{
    if (!m_login) {
        m_login = std::make_unique<Shown>();
        if (!m_login->open(page(u"login.htm"_s)))
            m_login.reset();
    }
    return m_login ? m_login->view : nullptr;
}

void tst_webview::readsControls_data()
{
    // clang-format off
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");

    QTest::newRow("0/0 login") << 0 << 0 << "login" << "text";
    QTest::newRow("0/1 pass") << 0 << 1 << "pass" << "password";
    QTest::newRow("0/2 hidden") << 0 << 2 << "kind" << "hidden";
    QTest::newRow("0/3 submit without name") << 0 << 3 << "" << "submit";
    QTest::newRow("1/0 second login") << 1 << 0 << "login" << "text";
    QTest::newRow("1/1 select") << 1 << 1 << "pick" << "select-one";
    QTest::newRow("1/2 button") << 1 << 2 << "show" << "button";
    QTest::newRow("1/3 textarea") << 1 << 3 << "note" << "textarea";
    QTest::newRow("1/4 named length") << 1 << 4 << "length" << "checkbox";
    // clang-format on
}

void tst_webview::readsControls()
{
    QFETCH(int, form);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QtWebView *view = loginPage();
    QVERIFY(view);

    QCOMPARE(view->formCount(), 2);
    // Form 1 holds a control named "length", which shadows form.length.
    const int lengths[] = {4, 5};
    QCOMPARE(view->formLength(form), lengths[form]);
    QCOMPARE(view->elementsLength(form), lengths[form]);
    QCOMPARE(view->itemName(form, index), name);
    QCOMPARE(view->elementType(form, index), type);
}

void tst_webview::fillsAndSubmitsForm()
{
    LoopbackServer server;
    QVERIFY(server.listen());
    Shown shown;
    QtWebView *view = shown.view;
    QVERIFY(shown.open(page(u"login.htm"_s)));
    QVariant ignored;
    QVERIFY(evaluate(view->page(),
                     QStringLiteral("document.forms[0].action = '%1'").arg(server.url(u"/login"_s)),
                     &ignored));

    const QString login = QStringLiteral("Vid\"mo' \\ &a=b+c Ещё 中文");
    const QString pass = QStringLiteral("</script><b>'\"%20");
    const QString note = QStringLiteral("line 1\nline 2 \"q\" \\n </script>\u2028end");
    view->setItemValue(0, 0, login);
    view->setItemValue(0, 1, pass);
    view->setItemValue(1, 3, note);

    QVariant noteRead;
    QVERIFY(evaluate(view->page(), u"document.forms[1].elements[3].value"_s, &noteRead));
    QCOMPARE(noteRead.toString(), note);

    view->clickElement(0, 3);
    QTRY_VERIFY_WITH_TIMEOUT(server.find("POST"), 15000);
    const Request *post = server.find("POST");
    QCOMPARE(post->path, QByteArray("/login"));
    const QHash<QString, QString> fields = formFields(post->body);
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields.value(u"login"_s), login);
    QCOMPARE(fields.value(u"pass"_s), pass);
    QCOMPARE(fields.value(u"kind"_s), QStringLiteral("main"));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("received"), 10000);
}

void tst_webview::clickHoldsItsDocument()
{
    LoopbackServer server; // answers the post with a page without forms
    QVERIFY(server.listen());
    Shown shown;
    QtWebView *view = shown.view;
    QVERIFY(shown.open(page(u"login.htm"_s)));
    QVariant ignored;
    QVERIFY(evaluate(view->page(),
                     QStringLiteral("document.forms[0].action = '%1'").arg(server.url(u"/login"_s)),
                     &ignored));
    view->clickElement(0, 3);

    // Still inside the handler that clicked: the login page is read until the
    // answer replaces it, and then the new page is not read at all.
    QElapsedTimer waited;
    waited.start();
    int counts = 0;
    bool replaced = false;
    while (!replaced && waited.elapsed() < 15000) {
        try {
            QCOMPARE(view->formCount(), 2);
            ++counts;
        } catch (const vidmo::PageReplacedError &) {
            replaced = true;
        } catch (const PageAccessError &e) {
            QFAIL(qPrintable(u"after "_qs + QString::number(counts) + u": "_qs + e.text()));
        }
    }
    QVERIFY2(replaced, qPrintable(QString::number(counts)));
    QVERIFY(server.find("POST"));
    QVERIFY_THROWS_EXCEPTION(vidmo::PageReplacedError, view->elementsLength(0));

    // Back in the event loop the handler is over: the new page is read as usual.
    const auto readsNewPage = [view] {
        try {
            return view->formCount() == 0;
        } catch (const vidmo::PageReplacedError &) {
            return false;
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(readsNewPage(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("received"), 10000);
}

void tst_webview::accessErrors_data()
{
    // clang-format off
    QTest::addColumn<Access>("access");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("index");

    QTest::newRow("form past the end") << Access::FormLength << 2 << 0;
    QTest::newRow("negative form") << Access::ElementsLength << -1 << 0;
    QTest::newRow("item past the end") << Access::ItemName << 0 << 4;
    QTest::newRow("value of a missing item") << Access::SetItemValue << 1 << 5;
    QTest::newRow("value in a missing form") << Access::SetItemValue << 2 << 0;
    QTest::newRow("type of a missing element") << Access::ElementType << 0 << -1;
    QTest::newRow("click of a missing element") << Access::ClickElement << 1 << 9;
    // clang-format on
}

void tst_webview::accessErrors()
{
    QFETCH(Access, access);
    QFETCH(int, form);
    QFETCH(int, index);
    QtWebView *view = loginPage();
    QVERIFY(view);

    QString text;
    try {
        switch (access) {
        case Access::FormLength:
            view->formLength(form);
            break;
        case Access::ItemName:
            view->itemName(form, index);
            break;
        case Access::SetItemValue:
            view->setItemValue(form, index, QStringLiteral("x"));
            break;
        case Access::ElementsLength:
            view->elementsLength(form);
            break;
        case Access::ElementType:
            view->elementType(form, index);
            break;
        case Access::ClickElement:
            view->clickElement(form, index);
            break;
        }
    } catch (const PageAccessError &e) {
        text = e.text();
    }
    QVERIFY2(!text.isEmpty(), "no PageAccessError");
    // Still on the page, and it still answers.
    QCOMPARE(view->title(), QStringLiteral("Login"));
    QCOMPARE(view->formCount(), 2);
}

void tst_webview::accessWithoutDocument()
{
    QtWebViewFactory factory;
    QWidget window;
    QtWebView *view = static_cast<QtWebView *>(
        factory.create(&window, vidmo::ViewLoading::WhenShown));
    // Shown with nothing to load: no page is made, so there is no document.
    window.show();
    QCoreApplication::processEvents();
    QVERIFY(view->findChildren<QWebEnginePage *>().isEmpty());
    QVERIFY_THROWS_EXCEPTION(PageAccessError, view->formCount());
    QVERIFY_THROWS_EXCEPTION(PageAccessError, view->elementType(0, 0));
}

void tst_webview::accessTimesOut()
{
    Shown shown;
    QtWebView *view = shown.view;
    QVERIFY(shown.open(page(u"login.htm"_s)));
    // Keep the page's thread busy for a while, after this script has answered.
    QVariant ignored;
    QVERIFY(evaluate(view->page(),
                     u"setTimeout(() => { const end = Date.now() + 1500; "
                     u"while (Date.now() < end); }, 0); true"_s,
                     &ignored));
    view->setAccessTimeout(100);
    QVERIFY_THROWS_EXCEPTION(PageAccessError, view->formCount());
    // The late answer is dropped; the next access gets its own.
    view->setAccessTimeout(10000);
    QCOMPARE(view->formCount(), 2);
}

void tst_webview::failedLoadShowsLocalPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shownAddress");

    const QString closed = u"http://127.0.0.1:%1/title/2.4.html"_s.arg(closedPort());
    QTest::newRow("server not listening") << closed << closed;
    QTest::newRow("no such local page") << page(u"music/none.htm"_s) << page(u"music/none.htm"_s);
    QTest::newRow("local page, trailing blank")
        << page(u"music/none.htm "_s) << page(u"music/none.htm"_s);
}

// Where a load fails the view shows our own short page, never the engine's
// English one; the view keeps the address it was given, and the next address
// loads as usual.
void tst_webview::failedLoadShowsLocalPage()
{
    QFETCH(QString, address);
    QFETCH(QString, shownAddress);
    LoopbackServer server;
    QVERIFY(server.listen());
    Shown shown;
    QtWebView *view = shown.view;
    QSignalSpy started(view, &QWebEngineView::loadStarted);

    view->load(address);
    QTRY_VERIFY_WITH_TIMEOUT(shows(view->page()).text.contains(u"Страница не открылась"_s), 20000);
    const Shows failed = shows(view->page());
    QVERIFY2(failed.text.contains(u"Не удалось загрузить страницу"_s), qPrintable(failed.text));
    QVERIFY2(failed.text.contains(u"Адрес: "_s + shownAddress), qPrintable(failed.text));
    QVERIFY2(!failed.location.startsWith(u"chrome-error"_s), qPrintable(failed.location));
    QCOMPARE(view->url(), QtWebView::urlFor(address));
    QCOMPARE(view->requestedAddress(), address);
    // Our page is shown once: it does not fail in its turn.
    const qsizetype loads = started.count();
    QVERIFY(!started.wait(1500));
    QCOMPARE(started.count(), loads);

    // A reachable page after it, from a server and from the disk.
    QVERIFY(shown.open(server.url(u"/page"_s)));
    QCOMPARE(view->title(), u"received"_s);
    QVERIFY(shown.open(page(u"ort.htm"_s)));
    QCOMPARE(view->title(), u"ORT"_s);
    QVERIFY(!shows(view->page()).text.contains(u"Страница не открылась"_s));
}

// An outside-site window shows only a cut-out of its view: our page's text
// lies in that cut-out, not in the part the window hides.
void tst_webview::localPageInShownCutOut()
{
    QtWebViewFactory factory;
    QWidget window;
    window.resize(714, 423);
    auto *view = static_cast<QtWebView *>(factory.create(&window, vidmo::ViewLoading::AtOnce));
    view->setGeometry(-25, -215, 740, 660);
    window.show();
    QCOMPARE(view->shownArea(), QRect(25, 215, 714, 423));

    view->load(u"http://127.0.0.1:%1/"_s.arg(closedPort()));
    QTRY_VERIFY_WITH_TIMEOUT(shows(view->page()).text.contains(u"Страница не открылась"_s), 20000);
    QVariant box;
    QVERIFY(evaluate(view->page(),
                     u"(() => { const r = document.querySelector('h1').getBoundingClientRect();"
                     u" return [r.left, r.top, r.right, r.bottom]; })()"_s,
                     &box));
    const QVariantList r = box.toList();
    const QRectF heading(QPointF(r.value(0).toDouble(), r.value(1).toDouble()),
                         QPointF(r.value(2).toDouble(), r.value(3).toDouble()));
    QVERIFY2(QRectF(view->shownArea()).contains(heading),
             qPrintable(u"heading at %1,%2 %3x%4"_s.arg(heading.x())
                            .arg(heading.y())
                            .arg(heading.width())
                            .arg(heading.height())));
}

// The address that failed loads as soon as its server answers.
void tst_webview::sameAddressLoadsOnceReachable()
{
    const quint16 port = closedPort();
    const QString address = u"http://127.0.0.1:%1/start8"_s.arg(port);
    Shown shown;
    shown.view->load(address);
    QTRY_VERIFY_WITH_TIMEOUT(shows(shown.view->page()).text.contains(u"Страница не открылась"_s),
                             20000);

    LoopbackServer server;
    if (!server.listen(port))
        QSKIP("the port was taken meanwhile");
    QVERIFY(shown.open(address));
    QCOMPARE(shown.view->title(), u"received"_s);
    QVERIFY(server.find("GET"));
}

// Qt WebEngine 6.4 now and then deadlocks in its own teardown at process
// exit (seen under AddressSanitizer, after every case had passed: threads
// of the engine waiting on each other). The results are in by then, so the
// process ends without running that teardown.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    tst_webview tc;
    QTEST_SET_MAIN_SOURCE_PATH
    const int rc = QTest::qExec(&tc, argc, argv);
    std::fflush(nullptr);
    std::_Exit(rc);
}
#include "tst_webview.moc"
