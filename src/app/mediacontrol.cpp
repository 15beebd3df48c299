/*
 * Turns media-player commands into the same calls the main window's radio panel, volume bar and
 * window buttons make, and reads playback back from the radio panel's RadioStatus. The status's
 * changed signal and the main volume bar's valueChanged are passed on as statusChanged and
 * volumeChanged, which is how listeners learn of changes. Stepping rebuilds the list of own
 * stations that have a non-blank address on every call, so edits to the store count at once. The
 * context's Form1 must exist for the object's whole life, since every method dereferences it
 * without a check.
 */
#include "app/mediacontrol.h"

#include "app/tform1.h"
#include "radio/ownstationstore.h"
#include "radio/radiopanel.h"
#include "radio/radiostatus.h"
#include "radio/tradioform.h"
#include "ui/appcontext.h"

#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace vidmo {

MediaControl::MediaControl(AppContext &ctx) : QObject(nullptr), m_ctx(ctx)
{
    TForm1 *main = m_ctx.windows.Form1;
    connect(&main->radio().status(), &RadioStatus::changed, this, &MediaControl::statusChanged);
    connect(main->sScrollBar1, &QScrollBar::valueChanged, this, &MediaControl::volumeChanged);
}

bool MediaControl::playing() const
{
    const StreamStatus status = m_ctx.windows.Form1->radio().status().status();
    // Connecting counts as playing, so a second play while a stream opens is ignored and playPause
    // turns it off instead.
    return status == StreamStatus::Connecting || status == StreamStatus::Playing;
}

void MediaControl::play()
{
    RadioPanel &radio = m_ctx.windows.Form1->radio();
    const RadioStatus &status = radio.status();
    if (playing() || status.lastUrl().isEmpty())
        return;
    // The name is set before the stream starts, in the same order step uses before Button1Click.
    radio.setNextStationName(status.lastName());
    radio.StartRadioStream(status.lastUrl());
}

void MediaControl::stop()
{
    // Only a held stream: a second turn-off would do nothing audible anyway,
    // but the engine would be asked to free a freed handle.
    if (m_ctx.windows.Form1->radio().streamHeld())
        m_ctx.windows.Form1->sSpeedButton12Click();
}

void MediaControl::playPause()
{
    if (playing())
        stop();
    else
        play();
}

namespace {

std::vector<OwnStationStore::Station> stationsWithAddress(AppContext &ctx)
{
    std::vector<OwnStationStore::Station> list;
    // Without a settings file there is no store to load, so the list is empty and canStep reports
    // false.
    if (!ctx.settingsFile)
        return list;
    for (const auto &s : OwnStationStore(ctx).load()) {
        // Addresses that are empty or only whitespace are dropped, so canStep never counts them
        // and step never lands on them.
        if (!s.address.trimmed().isEmpty())
            list.push_back(s);
    }
    return list;
}

} // namespace

// Loads the store on every call, and Mpris asks for it on every status or volume change.
bool MediaControl::canStep() const { return !stationsWithAddress(m_ctx).empty(); }

void MediaControl::next() { step(1); }

void MediaControl::previous() { step(-1); }

void MediaControl::step(int direction)
{
    const auto stations = stationsWithAddress(m_ctx);
    if (stations.empty())
        return;
    const auto count = int(stations.size());
    TForm1 *main = m_ctx.windows.Form1;
    // lastUrl is a byte array, so each station's address is converted to local 8-bit before
    // comparing.
    const QByteArray current = main->radio().status().lastUrl();
    const auto found = std::find_if(stations.begin(), stations.end(), [&](const auto &s) {
        return s.address.toLocal8Bit() == current;
    });
    // With 3 stations and the current one at index 2, next gives (2+1+3)%3 = 0; previous from
    // index 0 gives (0-1+3)%3 = 2. Adding count keeps the sum non-negative before the modulo. With
    // no match, next starts at 0 and previous at count-1.
    int index = direction > 0 ? 0 : count - 1;
    if (found != stations.end())
        index = (int(found - stations.begin()) + direction + count) % count;
    const auto &station = stations[size_t(index)];
    // As a click on its slot in the own-stations window.
    main->MyRadioUrl = station.address;
    main->radio().setNextStationName(station.name);
    main->Button1Click();
}

double MediaControl::volume() const
{
    const QScrollBar *bar = m_ctx.windows.Form1->sScrollBar1;
    // For example, value 50 on a bar whose maximum is 100 gives 0.5.
    return double(bar->value()) / double(bar->maximum());
}

void MediaControl::setVolume(double volume)
{
    const QScrollBar *main = m_ctx.windows.Form1->sScrollBar1;
    // Out-of-range input is clamped first: 1.7 becomes 1.0, and with a maximum of 100, 0.456
    // rounds to 46.
    const int value = qRound(std::clamp(volume, 0.0, 1.0) * main->maximum());
    // The mini radio's bar drives the main one, and hands its own position
    // back when it closes: move the bar the user sees.
    TRadioForm *mini = m_ctx.windows.RadioForm;
    if (mini && mini->isVisible())
        mini->sScrollBar1->setValue(value);
    else
        m_ctx.windows.Form1->sScrollBar1->setValue(value);
}

void MediaControl::raise()
{
    TForm1 *main = m_ctx.windows.Form1;
    TRadioForm *mini = m_ctx.windows.RadioForm;
    // A missing mini window counts as hidden.
    const bool miniHidden = !mini || mini->isHidden();
    if (main->isHidden() && miniHidden)
        main->TrayIcon1DblClick(); // in the tray
    if (main->isHidden() && mini && !mini->isHidden())
        mini->sSpeedButton4Click(); // the way back from the mini radio
    // Clears only the minimised flag, keeping any maximised or fullscreen bits.
    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->show();
    main->raise();
    main->activateWindow();
}

void MediaControl::quit() { m_ctx.windows.Form1->close(); }

QString MediaControl::station() const { return m_ctx.windows.Form1->radio().status().station(); }

QString MediaControl::title() const
{
    const RadioStatus &status = m_ctx.windows.Form1->radio().status();
    // The title is empty unless the stream is Playing, so a stream still connecting reports no
    // title.
    return status.status() == StreamStatus::Playing ? status.title() : QString();
}

quint32 MediaControl::handle() const { return m_ctx.windows.Form1->radio().status().handle(); }

} // namespace vidmo
