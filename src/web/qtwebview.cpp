// Qt WebEngine behind IWebView.
#include "web/qtwebview.h"

#include "catalogue/pagename.h"
#include "web/localpages.h"
#include "web/sourcescheme.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QShowEvent>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include <memory>
#include <unistd.h>

namespace vidmo {

namespace {

const QString kBlank = QStringLiteral("about:blank");

// Every page access runs as the body of this function, with `args` bound to
// the JSON-encoded arguments: strings reach the page intact, whatever they hold.
//
// It runs in an isolated world: the page shares the DOM but not our globals or
// prototypes, so a page that replaces JSON, Object or HTMLElement.prototype.click
// cannot change what an access does, and our helpers leak nothing into it.
//
// A form or document may carry controls named "length", "elements" or "forms"
// that shadow those properties; the prototypes' getters cannot be shadowed.
const char kAccessScript[] = R"JS((function (args, clicked) {
  'use strict';
  try {
    const getter = (proto, name) => Object.getOwnPropertyDescriptor(proto, name).get;
    const formsOf = getter(Document.prototype, 'forms');
    const lengthOf = getter(HTMLFormElement.prototype, 'length');
    const elementsOf = getter(HTMLFormElement.prototype, 'elements');
    const inRange = (k, n) => Number.isInteger(k) && k >= 0 && k < n;
    const form = (i) => {
      const all = formsOf.call(document);
      if (!inRange(i, all.length))
        throw new Error('Form ' + i + ' does not exist (the page has ' + all.length + ')');
      return all.item(i);
    };
    const item = (i, j) => {
      const f = form(i);
      if (!inRange(j, lengthOf.call(f)))
        throw new Error('Form ' + i + ' has no control ' + j);
      return f[j];
    };
    const element = (i, j) => {
      const all = elementsOf.call(form(i));
      if (!inRange(j, all.length))
        throw new Error('Form ' + i + ' has no element ' + j);
      return all.item(j);
    };
    const text = (v, what) => {
      if (typeof v !== 'string')
        throw new Error('The control has no ' + what);
      return v;
    };
    if (clicked !== 0 && performance.timeOrigin !== clicked)
      return { ok: false, replaced: true };
    return { ok: true, value: (function () { %1 })(), document: performance.timeOrigin };
  } catch (e) {
    return { ok: false, error: String(e && e.message ? e.message : e) };
  }
})(%2, %3))JS";

} // namespace

void allowWebEngineAsRoot()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QtWebView::QtWebView(QWidget *parent, ViewLoading loading)
    : QWebEngineView(parent), m_loading(loading)
{}

QtWebView::~QtWebView() = default;

QWebEngineProfile *QtWebView::sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        allowWebEngineAsRoot(); // the engine starts with the first profile
        profile = new QWebEngineProfile(QCoreApplication::instance());
        // Only a scheme registered before the application can be answered.
        if (!QWebEngineUrlScheme::schemeByName(kSourceScheme).name().isEmpty())
            channelPageSources().install(profile);
    }
    return profile;
}

ChannelPageSources &QtWebView::channelPageSources()
{
    static QPointer<ChannelPageSources> sources;
    if (!sources)
        sources = new ChannelPageSources(QCoreApplication::instance());
    return *sources;
}

QUrl QtWebView::urlFor(const QString &address)
{
    if (address.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(withoutTrailingBlanksAndDots(address));
    return QUrl(address, QUrl::TolerantMode);
}

QWebEnginePage *QtWebView::ensurePage()
{
    if (!m_page) {
        m_page = new QWebEnginePage(sharedProfile(), this);
        QWebEngineSettings *s = m_page->settings();
        // Our local channel pages embed remote players.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        // A channel starts playing when its page opens, not on a click.
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // A failed load shows our own page; the engine's would flash first.
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        connect(m_page, &QWebEnginePage::loadingChanged, this, &QtWebView::pageLoadingChanged);
        // A channel's picture may be shown full screen.
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        connect(m_page, &QWebEnginePage::fullScreenRequested, this, &QtWebView::requestFullScreen);
        setPage(m_page);
    }
    return m_page;
}

void QtWebView::startLoad(const QString &address)
{
    m_loaded = address;
    m_failed.clear();
    ensurePage()->load(urlFor(address));
}

QRect QtWebView::shownArea() const
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return rect();
    // The parent's rectangle in the view's coordinates, cut to the view.
    return rect() & QRect(mapFromParent(QPoint(0, 0)), parent->size());
}

void QtWebView::pageLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    // -3: a newer load took the frame over; what it shows is not ours to replace.
    constexpr int Aborted = -3;
    if (info.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain
        && info.errorCode() == Aborted)
        return;
    const QUrl url = info.url();
    if (url.scheme() == u"data" || (!m_failed.isEmpty() && url == m_failed))
        return;
    m_failed = url;
    static const LocalPages builtIn;
    const ILocalPages *pages = m_localPages ? m_localPages : &builtIn;
    // The address as the program gave it where it is the one that failed.
    QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
    if (url == urlFor(m_loaded))
        address = m_loaded;
    // With the failed address as its base the view keeps that address, and a
    // later load of any address, that one too, replaces our page as usual.
    m_page->setHtml(pages->pageFor(address, shownArea()), url);
}

void QtWebView::load(const QString &address)
{
    m_requested = address;
    if (isVisible() || m_loading == ViewLoading::AtOnce) {
        m_pending = false;
        startLoad(address);
        return;
    }
    // Hidden. A page it still holds is ended at once (its sound must stop
    // now); a new page waits for the view to be shown. A view that never had
    // a page needs nothing for about:blank.
    m_pending = address != kBlank;
    if (m_page && m_loaded != kBlank)
        startLoad(kBlank);
}

void QtWebView::showEvent(QShowEvent *event)
{
    if (m_pending) {
        m_pending = false;
        startLoad(m_requested);
    }
    // The base class would make a default page here, with nothing to show.
    if (m_page)
        QWebEngineView::showEvent(event);
    else
        QWidget::showEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

void QtWebView::hideEvent(QHideEvent *event)
{
    if (m_page)
        QWebEngineView::hideEvent(event);
    else
        QWidget::hideEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

QVariant QtWebView::access(const char *body, const QJsonArray &args, double *document)
{
    if (!m_page)
        throw PageAccessError(QStringLiteral("The view holds no document"));

    const QString script =
        QString::fromUtf8(kAccessScript)
            .arg(QString::fromUtf8(body),
                 QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)),
                 QString::number(m_clickedDocument, 'g', 17));

    struct Answer
    {
        bool arrived = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    // The answer may come after we gave up waiting; it then lands in `answer` alone.
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [answer, waiting](const QVariant &result) {
                              answer->arrived = true;
                              answer->value = result;
                              if (waiting)
                                  waiting->quit();
                          });
    if (!answer->arrived) {
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_page, &QObject::destroyed, &loop, &QEventLoop::quit);
        timer.start(m_accessTimeoutMs);
        QPointer<QtWebView> self(this);
        ++m_accessDepth;
        // No clicks meanwhile: a handler must not run again inside itself.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!self)
            throw PageAccessError(QStringLiteral("The view was closed"));
        --m_accessDepth;
    }
    if (!answer->arrived)
        throw PageAccessError(QStringLiteral("The page did not answer"));

    const QVariantMap result = answer->value.toMap();
    // A script that was still running when the clicked page went returns nothing.
    const bool gone = m_clickedDocument != 0 && !result.contains(QStringLiteral("ok"));
    if (gone || result.value(QStringLiteral("replaced")).toBool())
        throw PageReplacedError(
            QStringLiteral("The page was replaced by the one its form sent for"));
    if (!result.value(QStringLiteral("ok")).toBool()) {
        const QString error = result.value(QStringLiteral("error")).toString();
        throw PageAccessError(error.isEmpty() ? QStringLiteral("The page has no document") : error);
    }
    if (document)
        *document = result.value(QStringLiteral("document")).toDouble();
    return result.value(QStringLiteral("value"));
}

int QtWebView::formCount() { return access("return formsOf.call(document).length;", {}).toInt(); }

int QtWebView::formLength(int form)
{
    return access("return lengthOf.call(form(args[0]));", {form}).toInt();
}

QString QtWebView::itemName(int form, int item)
{
    return access("return text(item(args[0], args[1]).name, 'name');", {form, item}).toString();
}

void QtWebView::setItemValue(int form, int item, const QString &value)
{
    access("item(args[0], args[1]).value = args[2]; return null;", {form, item, value});
}

int QtWebView::elementsLength(int form)
{
    return access("return elementsOf.call(form(args[0])).length;", {form}).toInt();
}

QString QtWebView::elementType(int form, int element)
{
    return access("return text(element(args[0], args[1]).type, 'type');", {form, element})
        .toString();
}

void QtWebView::clickElement(int form, int element)
{
    // A submit control's click starts a navigation that lands while the
    // handler goes on walking the page. The page on the other side of it is
    // not the one the handler walks: hold on to this document until control
    // is back in the event loop, so a later access finds it gone rather than
    // reading, or clicking into, the new page.
    double document = 0;
    access("element(args[0], args[1]).click(); return null;", {form, element}, &document);
    if (m_clickedDocument == 0 && document != 0) {
        m_clickedDocument = document;
        QTimer::singleShot(0, this, &QtWebView::releaseClickedDocument);
    }
}

void QtWebView::releaseClickedDocument()
{
    // Timers also fire inside the event loops of waiting accesses; the
    // handler is over only when none is waiting.
    if (m_accessDepth > 0)
        QTimer::singleShot(10, this, &QtWebView::releaseClickedDocument);
    else
        m_clickedDocument = 0;
}

void QtWebView::requestFullScreen(QWebEngineFullScreenRequest request)
{
    request.accept();
    if (!request.toggleOn()) {
        if (m_fullScreen) {
            // Back into its place; the window around it never changed.
            setPage(m_page);
            m_fullScreen.reset();
        }
        return;
    }
    if (m_fullScreen)
        return;
    m_fullScreen = std::make_unique<QWidget>();
    m_fullScreen->setObjectName(QStringLiteral("FullScreen"));
    m_fullScreen->setWindowTitle(window()->windowTitle());
    auto *layout = new QVBoxLayout(m_fullScreen.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(m_fullScreen.get());
    layout->addWidget(view);
    view->setPage(m_page);
    QWebEnginePage *page = m_page;
    const auto leave = [page] { page->triggerAction(QWebEnginePage::ExitFullScreen); };
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_fullScreen.get());
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, page, leave);
    m_fullScreen->showFullScreen();
    view->setFocus();
}

IWebView *QtWebViewFactory::create(QWidget *parent, ViewLoading loading)
{
    auto *view = new QtWebView(parent, loading);
    view->setLocalPages(m_localPages);
    return view;
}

void QtWebViewFactory::setPageSource(const QString &pageAddress,
                                     const std::optional<ChannelSource> &source)
{
    QtWebView::channelPageSources().setSource(pageAddress, source);
}

} // namespace vidmo
