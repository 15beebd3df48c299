/*
 * Builds the shared AppContext from the given services and owns what every window reads through
 * it: the skin engine, the local pages and, when a playlist fetcher is given, the settings file
 * and the channel source library. createWindows must run before showMainWindow, which reads
 * windows.Form1 from the context. Each window goes into m_windows as it is created, and the
 * destructor takes them off from the back, so they are destroyed in reverse order. The destructor
 * then clears the context pointers and unhooks the web views from the local pages before the
 * members holding them are destroyed.
 */
#include "app/programblock.h"

#include "app/tform1.h"
#include "favorites/tfavoriteform.h"
#include "navigation/tform2.h"
#include "radio/tmyradioform.h"
#include "radio/tradioform.h"
#include "radio/tradiosaveform.h"
#include "settings/tsettingform.h"
#include "sources/sourcelibrary.h"
#include "ui/skinengine.h"
#include "ui/windowutil.h"
#include "web/localpages.h"
#include "web/tbrowser2form.h"
#include "web/tdonationform.h"
#include "web/tkorbinaform.h"
#include "web/tnarkomtvform.h"
#include "web/tovegoplayerform.h"
#include "web/ttvprogrammform.h"

namespace vidmo {

// m_ctx is declared before m_localPages, so &m_ctx points at an already constructed context when
// LocalPages receives it.
ProgramBlock::ProgramBlock(Services services)
    : m_skins(std::make_unique<SkinEngine>()), m_localPages(std::make_unique<LocalPages>(&m_ctx))
{
    // Moved in first, because every step below reads the services through the context.
    m_ctx.services = std::move(services);
    m_ctx.skins = m_skins.get();
    if (m_ctx.services.webViews)
        m_ctx.services.webViews->setLocalPages(m_localPages.get());
    // The source library and its settings file are made only when a fetcher is given; otherwise
    // both stay null.
    if (IPlaylistFetcher *fetcher = m_ctx.services.playlistFetcher) {
        // Setting.ini is read key by key, so this object and the settings
        // window's see the same file.
        m_sourcesSettings = std::make_unique<SettingsFile>(m_ctx.services.programDir
                                                           + QStringLiteral("Setting.ini"));
        m_sources = std::make_unique<SourceLibrary>(*m_sourcesSettings, fetcher,
                                                    PlaylistCache(PlaylistCache::standardDir()),
                                                    catalogueSourceCaptions());
        // Windows reach the library both as a source library and as the channel sources service:
        // the same object.
        m_ctx.sources = m_sources.get();
        m_ctx.services.channelSources = m_sources.get();
        // Started only after both context fields point at it.
        m_sources->start();
    }
}

ProgramBlock::~ProgramBlock()
{
    // pop_back destroys the last created window first, giving the reverse of creation order.
    while (!m_windows.empty())
        m_windows.pop_back();
    m_ctx.windows = Windows{};
    m_ctx.mainWindow = nullptr;
    // The web views stop reading the local pages here, before m_localPages is destroyed with the
    // other members.
    if (m_ctx.services.webViews)
        m_ctx.services.webViews->setLocalPages(nullptr);
    m_ctx.services.channelSources = nullptr;
    m_ctx.sources = nullptr;
}

void ProgramBlock::createWindows()
{
    Windows &w = m_ctx.windows;
    // Takes ownership into m_windows and hands back the same typed pointer, so each Windows field
    // keeps its concrete type.
    auto add = [this](auto *window) {
        m_windows.emplace_back(window);
        return window;
    };
    w.Form1 = add(new TForm1(m_ctx));
    w.SettingForm = add(new TSettingForm(m_ctx));
    w.DonationForm = add(new TDonationForm(m_ctx));
    w.FavoriteForm = add(new TFavoriteForm(m_ctx));
    w.TVprogrammForm = add(new TTVprogrammForm(m_ctx));
    w.Form2 = add(new TForm2(m_ctx));
    w.Browser2Form = add(new TBrowser2Form(m_ctx));
    w.KorbinaForm = add(new TKorbinaForm(m_ctx));
    w.RadioSaveForm = add(new TRadioSaveForm(m_ctx));
    w.RadioForm = add(new TRadioForm(m_ctx));
    w.MyRadioForm = add(new TMyRadioForm(m_ctx));
    w.OvegoPlayerForm = add(new TOvegoPlayerForm(m_ctx));
    w.NarkomTVForm = add(new TNarkomTVForm(m_ctx));
}

void ProgramBlock::showMainWindow()
{
    TForm1 *main = m_ctx.windows.Form1;
    centreOn(main, nullptr);
    main->show();
}

// Raw pointers only; m_windows keeps ownership, and the list follows creation order.
QVector<QWidget *> ProgramBlock::windowsInCreationOrder() const
{
    QVector<QWidget *> list;
    for (const auto &w : m_windows)
        list << w.get();
    return list;
}

} // namespace vidmo
