#include "catalogue/actionrunner.h"

#include "app/tform1.h"
#include "catalogue/catalogue.h"
#include "catalogue/channelsource.h"
#include "navigation/categorynavigator.h"
#include "radio/audioengine.h"
#include "radio/radiopanel.h"
#include "ui/appcontext.h"
#include "ui/failure.h"
#include "ui/platform.h"
#include "ui/windowutil.h"
#include "web/tbrowser2form.h"
#include "web/tkorbinaform.h"
#include "web/tnarkomtvform.h"
#include "web/tovegoplayerform.h"
#include "web/ttvprogrammform.h"
#include "web/webview.h"

#include <exception>

namespace vidmo {

void ActionRunner::dispatch(const QVector<TChannelEntry> &table,
                            const std::function<QString()> &caption) const
{
    if (!m_rules.guarded) {
        scan(table, caption);
        return;
    }
    // One guard over the whole scan: a failure skips the rest of it, and what
    // was done before stays done.
    try {
        scan(table, caption);
    } catch (const std::exception &) {
        m_ctx.services.messageBox->show(
            m_ctx.lang(QStringLiteral("Message"), QStringLiteral("somethingiswrong")));
    }
}

void ActionRunner::scan(const QVector<TChannelEntry> &table,
                        const std::function<QString()> &caption) const
{
    for (const TChannelEntry &row : table) {
        if (!runs(row))
            continue;
        const QString now = caption();
        const QString key = row.Kind == ChannelKind::ClosedSubPage
                                ? m_ctx.lang(QStringLiteral("Category"), row.CategoryKey)
                                : row.Caption;
        if (now == key)
            run(row);
    }
}

bool ActionRunner::runs(const TChannelEntry &row) const
{
    switch (row.Kind) {
    case ChannelKind::RadioStation:
        return m_rules.playsRadio;
    case ChannelKind::ClosedSubPage:
        return m_rules.opensClosedSubPages;
    case ChannelKind::ChannelPage:
    case ChannelKind::OutsideWindow:
    case ChannelKind::SystemBrowser:
        break;
    }
    return true;
}

void ActionRunner::run(const TChannelEntry &row) const
{
    if (!runs(row))
        return;
    TForm1 &form = *m_ctx.windows.Form1;
    const QString &dir = m_ctx.services.programDir;
    switch (row.Kind) {
    case ChannelKind::ChannelPage:
        offerSource(row);
        form.Chromium1->load(dir + row.Page);
        showProgramme(row);
        break;
    case ChannelKind::RadioStation: {
        // One station shows a page of the project web server instead of a local one.
        const QString page = withServerBase(row.Page, m_ctx.services.serverBase);
        form.Chromium1->load(page == row.Page ? dir + row.Page : page);
        showProgramme(row);
        form.radio().setNextStationName(row.Caption);
        form.StartRadioStream(streamFor(row));
        break;
    }
    case ChannelKind::OutsideWindow:
        openOutsideSite(row);
        showProgramme(row);
        break;
    case ChannelKind::SystemBrowser:
        m_ctx.services.shell->open(row.Address);
        showProgramme(row);
        break;
    case ChannelKind::ClosedSubPage:
        CategoryNavigator(m_ctx).applyPage(row.CategoryKey);
        break;
    }
}

QByteArray ActionRunner::streamFor(const TChannelEntry &row) const
{
    // A playlist entry for the station plays instead of its fixed address,
    // with the headers the list asks for.
    const Services &services = m_ctx.services;
    const auto source = services.channelSources ? services.channelSources->sourceFor(row.Caption)
                                                : std::nullopt;
    if (!source)
        return row.StreamUrl;
    if (services.audio)
        services.audio->setNextStreamHeaders(source->userAgent, source->referrer);
    return source->url.toUtf8();
}

void ActionRunner::offerSource(const TChannelEntry &row) const
{
    // The page itself stays the row's own; it asks for what to play when it loads.
    const IChannelSources *sources = m_ctx.services.channelSources;
    m_ctx.services.webViews->setPageSource(m_ctx.services.programDir + row.Page,
                                           sources ? sources->sourceFor(row.Caption)
                                                   : std::nullopt);
}

void ActionRunner::showProgramme(const TChannelEntry &row) const
{
    // Hidden or not: the window shows it whenever it is opened.
    if (m_rules.setsProgramme)
        m_ctx.windows.TVprogrammForm->WebBrowser1->navigate(m_ctx.services.programDir
                                                            + row.Programme);
}

void ActionRunner::openOutsideSite(const TChannelEntry &row) const
{
    const Windows &w = m_ctx.windows;
    OutsideSiteWindow *site = nullptr;
    switch (row.Window) {
    case ChannelWindow::TKorbinaForm:
        site = w.KorbinaForm;
        break;
    case ChannelWindow::TNarkomTVForm:
        site = w.NarkomTVForm;
        break;
    case ChannelWindow::TOvegoPlayerForm:
        site = w.OvegoPlayerForm;
        break;
    case ChannelWindow::TBrowser2Form:
        bringToFront(w.Browser2Form);
        w.Browser2Form->SeeTVWebBrowser->navigate(row.Address);
        return;
    case ChannelWindow::None:
        // The tables are checked for this; a row that still names no window is a fault.
        throw Failure(QStringLiteral("no window for ") + row.Caption);
    }
    // Showing a hidden window puts the title page into the main view.
    bringToFront(site);
    site->Chromium1->load(row.Address);
}

} // namespace vidmo
