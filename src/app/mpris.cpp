/*
 * Puts MediaControl on D-Bus as the two MPRIS interfaces: Mpris owns the control and two adaptor
 * children, MprisRoot and MprisPlayer, whose slots and properties forward to it. registerOn must
 * succeed before anything is sent; it exports the adaptors at the object path, claims the service
 * name and takes a snapshot of the player properties. After that, each statusChanged or
 * volumeChanged makes sendChanges compare a fresh snapshot with the previous one and emit
 * PropertiesChanged with only the keys that differ. The destructor releases the name and path only
 * if registration went through.
 */
#include "app/mpris.h"

#include "app/mediacontrol.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace vidmo {

namespace {

QString service() { return QString::fromLatin1(Mpris::ServiceName); }
QString path() { return QString::fromLatin1(Mpris::ObjectPath); }
QString playerInterface() { return QStringLiteral("org.mpris.MediaPlayer2.Player"); }

} // namespace

// m_bus starts as a named but unconnected placeholder until registerOn assigns the real
// connection.
Mpris::Mpris(AppContext &ctx)
    : QObject(nullptr), m_control(std::make_unique<MediaControl>(ctx)), m_bus(QString())
{
    // The adaptors are children: the bus finds them on this object.
    new MprisRoot(this, *m_control);
    new MprisPlayer(this, *m_control);
    connect(m_control.get(), &MediaControl::statusChanged, this, &Mpris::sendChanges);
    connect(m_control.get(), &MediaControl::volumeChanged, this, &Mpris::sendChanges);
}

Mpris::~Mpris()
{
    // Only a completed registerOn has left a name and an object on the bus to release.
    if (m_registered) {
        m_bus.unregisterService(service());
        m_bus.unregisterObject(path());
    }
}

bool Mpris::registerOn(const QDBusConnection &bus)
{
    // No bus, no player on it; the program runs as without one.
    if (!bus.isConnected())
        return false;
    m_bus = bus;
    // ExportAdaptors publishes the adaptors' slots and properties rather than this object's own
    // members.
    if (!m_bus.registerObject(path(), this, QDBusConnection::ExportAdaptors))
        return false;
    if (!m_bus.registerService(service())) {
        // When the name is taken, the object path is given back, so a later registerOn can try
        // again from scratch.
        m_bus.unregisterObject(path());
        return false;
    }
    m_registered = true;
    // Baseline snapshot, so the first sendChanges reports only what changed after registration
    // rather than every property.
    m_sent = playerProperties();
    return true;
}

QVariantMap Mpris::playerProperties() const
{
    // Finds the MprisPlayer child made in the constructor; it lives as long as this object.
    const auto *player = findChild<MprisPlayer *>();
    return {
        {QStringLiteral("PlaybackStatus"), player->playbackStatus()},
        {QStringLiteral("Metadata"), player->metadata()},
        {QStringLiteral("Volume"), player->volume()},
        {QStringLiteral("CanGoNext"), player->canStep()},
        {QStringLiteral("CanGoPrevious"), player->canStep()},
    };
}

void Mpris::sendChanges()
{
    if (!m_registered)
        return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key missing from m_sent yields an invalid QVariant, which differs from any real value
        // and so counts as changed.
        if (m_sent.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // The snapshot is updated even when nothing differs, so each comparison is against the latest
    // state.
    m_sent = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        path(), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // Arguments follow the PropertiesChanged signature: the interface name, the changed map, then
    // the list of invalidated names, left empty here.
    signal << playerInterface() << changed << QStringList();
    m_bus.send(signal);
}

MprisRoot::MprisRoot(Mpris *parent, MediaControl &control)
    : QDBusAbstractAdaptor(parent), m_control(control)
{}

void MprisRoot::Raise() { m_control.raise(); }

void MprisRoot::Quit() { m_control.quit(); }

MprisPlayer::MprisPlayer(Mpris *parent, MediaControl &control)
    : QDBusAbstractAdaptor(parent), m_control(control)
{}

QString MprisPlayer::playbackStatus() const
{
    return m_control.playing() ? QStringLiteral("Playing") : QStringLiteral("Stopped");
}

QVariantMap MprisPlayer::metadata() const
{
    const quint32 handle = m_control.handle();
    // A zero handle or a stopped stream gives only the MPRIS NoTrack id; otherwise handle 7, for
    // example, becomes track id /org/vidmo_player/stream/7.
    if (handle == 0 || !m_control.playing()) {
        return {{QStringLiteral("mpris:trackid"),
                 QVariant::fromValue(QDBusObjectPath(
                     QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    }
    // One track per stream: a new station is a new track, a new title is not.
    QVariantMap map{{QStringLiteral("mpris:trackid"),
                     QVariant::fromValue(QDBusObjectPath(
                         QStringLiteral("/org/vidmo_player/stream/%1").arg(handle)))}};
    const QString station = m_control.station();
    const QString title = m_control.title();
    // A stream names no artist; the station stands in for it.
    if (!station.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{station});
    // With no title yet, the station name is used, so xesam:title is set whenever a station name
    // is known.
    if (!title.isEmpty())
        map.insert(QStringLiteral("xesam:title"), title);
    else if (!station.isEmpty())
        map.insert(QStringLiteral("xesam:title"), station);
    return map;
}

double MprisPlayer::volume() const { return m_control.volume(); }

void MprisPlayer::setVolume(double volume) { m_control.setVolume(volume); }

bool MprisPlayer::canStep() const { return m_control.canStep(); }

void MprisPlayer::Next() { m_control.next(); }
void MprisPlayer::Previous() { m_control.previous(); }
// Pause stops the stream, since a live stream is not held; a later Play replays the last address
// through MediaControl::play.
void MprisPlayer::Pause() { m_control.stop(); }
void MprisPlayer::PlayPause() { m_control.playPause(); }
void MprisPlayer::Stop() { m_control.stop(); }
// Does nothing while a station is opening or playing, or when none was ever started.
void MprisPlayer::Play() { m_control.play(); }

// A live stream cannot be wound; these are part of the interface all the same.
void MprisPlayer::Seek(qlonglong offset) { Q_UNUSED(offset); }

void MprisPlayer::SetPosition(const QDBusObjectPath &track, qlonglong position)
{
    Q_UNUSED(track);
    Q_UNUSED(position);
}

// The URI is ignored, and SupportedUriSchemes is empty, so no scheme is advertised.
void MprisPlayer::OpenUri(const QString &uri) { Q_UNUSED(uri); }

} // namespace vidmo
