#pragma once

#include "web/webview.h"

#include <QJsonArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineFullScreenRequest;

namespace vidmo {

class ChannelPageSources;

// Chromium will not run its sandbox as root; without this no page shows. It is
// read when the engine starts, so call it before the first profile is made.
void allowWebEngineAsRoot();

// Both kinds of view of the program, over Qt WebEngine.
//
// A view made to load when shown does not load while it is not visible: it
// keeps the address and loads the last one when it is first shown, so hidden
// windows spawn no renderer. Any other view loads at once. The page object
// itself is made by the first real load, or by prepareHidden().
//
// A load that fails shows a page of our own (ILocalPages) instead of the
// engine's error page; the address asked for stays the view's address.
class QtWebView final : public QWebEngineView, public IWebView
{
    Q_OBJECT

public:
    QtWebView(QWidget *parent, ViewLoading loading);
    ~QtWebView() override;

    QWidget *widget() override { return this; }
    void load(const QString &address) override;
    void prepareHidden() override { ensurePage(); }
    QString requestedAddress() const override { return m_requested; }

    int formCount() override;
    int formLength(int form) override;
    QString itemName(int form, int item) override;
    void setItemValue(int form, int item, const QString &value) override;
    int elementsLength(int form) override;
    QString elementType(int form, int element) override;
    void clickElement(int form, int element) override;

    // The address whose load was started last, as given; empty before.
    QString loadedAddress() const { return m_loaded; }
    // The requested address waits for the view to be shown.
    bool hasPendingLoad() const { return m_pending; }
    // Whether the page object exists yet.
    bool hasPage() const { return m_page != nullptr; }
    // How long a page access waits for the page to answer.
    void setAccessTimeout(int ms) { m_accessTimeoutMs = ms; }
    // What a failed load shows; nullptr: the built-in Russian pages.
    void setLocalPages(const ILocalPages *pages) { m_localPages = pages; }
    // The part of the view its window shows, in the view's own pixels.
    QRect shownArea() const;

    // What an address opens: a local path (leading '/') as a file URL, with
    // trailing blanks and dots dropped from each component; anything else as
    // a web address.
    static QUrl urlFor(const QString &address);

    // The one profile of all views: off the record, nothing is written to disk.
    // It answers the channel pages' source scheme when that was registered.
    static QWebEngineProfile *sharedProfile();

    // The sources of the channel pages, served to every view of the profile.
    static ChannelPageSources &channelPageSources();

    // The window showing this view's page full screen; nullptr when none.
    QWidget *fullScreenWindow() const { return m_fullScreen.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWebEnginePage *ensurePage();
    void startLoad(const QString &address);
    void pageLoadingChanged(const QWebEngineLoadingInfo &info);
    // Runs body in the page with `args` bound; see the .cpp for the helpers
    // body may use. Returns what body returns, or throws PageAccessError;
    // `document`, if given, receives the time origin of the document it ran in.
    QVariant access(const char *body, const QJsonArray &args, double *document = nullptr);
    // Ends the hold on the clicked document once no access is waiting.
    void releaseClickedDocument();
    // The page asks to show an element full screen, or to leave full screen.
    void requestFullScreen(QWebEngineFullScreenRequest request);

    QWebEnginePage *m_page = nullptr;
    ViewLoading m_loading;
    QString m_requested;
    QString m_loaded;
    bool m_pending = false;
    int m_accessTimeoutMs = 5000;
    const ILocalPages *m_localPages = nullptr;
    // The address whose failure our own page now stands in for. Its own
    // load must never count as another failure of that address.
    QUrl m_failed;
    // Accesses now waiting for the page (nested event loops).
    int m_accessDepth = 0;
    // The time origin of the document clicked in the running handler; 0: none.
    // performance.timeOrigin is fixed for a document and differs between the
    // documents a frame shows in turn, and the page cannot change it.
    double m_clickedDocument = 0;
    // A window of its own while the page is full screen; the view keeps its
    // place in its window meanwhile.
    std::unique_ptr<QWidget> m_fullScreen;
};

class QtWebViewFactory final : public IWebViewFactory
{
public:
    IWebView *create(QWidget *parent, ViewLoading loading) override;
    void setLocalPages(const ILocalPages *pages) override { m_localPages = pages; }
    void setPageSource(const QString &pageAddress,
                       const std::optional<ChannelSource> &source) override;

private:
    const ILocalPages *m_localPages = nullptr;
};

} // namespace vidmo
