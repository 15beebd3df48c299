/*
 * Stands in for the audio library by writing each call as one line of text into calls and
 * answering from its own tables. Streams and encoders draw handles from the one counter m_next,
 * which lets Encode_Stop accept either kind. Public switches steer the outcomes: streamsOpen and
 * streamsFail for stream creation, encodersStart for encoders, pluginResult for plugin loading.
 * Every change to a stream's info goes through setStreamInfo or reportStreamInfo, which pass it to
 * the observer; StreamFree passes an empty info. take hands the log to the test and starts it
 * afresh.
 */
#include "fakeaudio.h"

#include <utility>

namespace vidmo::test {

namespace {

// For example, 255 becomes "0xff".
QString hex(std::uint32_t v) { return QStringLiteral("0x") + QString::number(v, 16); }

} // namespace

// The swap leaves calls empty, so each take returns only the calls made since the previous one.
QStringList FakeAudioEngine::take()
{
    QStringList taken;
    taken.swap(calls);
    return taken;
}

bool FakeAudioEngine::BASS_Init(int device, std::uint32_t freq, std::uint32_t flags,
                                quintptr window, const void *clsid)
{
    // Pointer arguments are logged only as present or absent, so expected lines do not depend on
    // addresses.
    calls << QStringLiteral("Init %1 %2 %3 %4 %5")
                 .arg(device)
                 .arg(freq)
                 .arg(hex(flags), window ? QStringLiteral("window") : QStringLiteral("nowindow"),
                      clsid ? QStringLiteral("clsid") : QStringLiteral("noclsid"));
    return true;
}

HPLUGIN FakeAudioEngine::BASS_PluginLoad(const QString &file, std::uint32_t flags)
{
    calls << QStringLiteral("PluginLoad %1 %2").arg(file, hex(flags));
    return pluginResult;
}

bool FakeAudioEngine::BASS_SetConfig(std::uint32_t option, std::uint32_t value)
{
    calls << QStringLiteral("SetConfig %1 %2").arg(option).arg(value);
    return true;
}

HSTREAM FakeAudioEngine::BASS_StreamCreateURL(const QByteArray &url, std::uint32_t offset,
                                              std::uint32_t flags, void *proc, void *user)
{
    calls << QStringLiteral("StreamCreateURL %1 %2 %3 %4 %5")
                 .arg(QString::fromLocal8Bit(url))
                 .arg(offset)
                 .arg(hex(flags), proc ? QStringLiteral("proc") : QStringLiteral("noproc"),
                      user ? QStringLiteral("user") : QStringLiteral("0"));
    // The hook runs before any refusal, so it sees every attempt, empty URLs included.
    if (onStreamCreate)
        onStreamCreate(url);
    if (!streamsOpen || url.isEmpty())
        return 0;
    const HSTREAM h = ++m_next;
    streams.insert(h);
    urls.insert(h, url);
    // Headers set by setNextStreamHeaders go to this one stream and are then reset; a refused
    // attempt leaves them for the next.
    headers.insert(h, std::exchange(m_nextHeaders, {}));
    // Connecting is reported first, so with streamsFail the observer sees Connecting and then
    // Failed.
    setStreamInfo(h, {StreamStatus::Connecting, {}, {}});
    if (streamsFail)
        setStreamInfo(h, {StreamStatus::Failed, {}, {}});
    return h;
}

bool FakeAudioEngine::BASS_ChannelPlay(std::uint32_t handle, bool restart)
{
    calls << QStringLiteral("ChannelPlay %1 %2").arg(handle).arg(int(restart));
    // False for a handle that was never created or has been freed.
    return streams.contains(handle);
}

bool FakeAudioEngine::BASS_StreamFree(HSTREAM handle)
{
    calls << QStringLiteral("StreamFree %1").arg(handle);
    if (!streams.remove(handle))
        return false;
    infos.remove(handle);
    // Encoders on the freed stream are dropped without encoderFailed being reported.
    if (observer)
        observer->streamInfoChanged(handle, {});
    for (auto it = encoders.begin(); it != encoders.end();) {
        if (it.value() == handle)
            it = encoders.erase(it);
        else
            ++it;
    }
    return true;
}

bool FakeAudioEngine::BASS_ChannelSetAttribute(std::uint32_t handle, std::uint32_t attrib,
                                               float value)
{
    calls << QStringLiteral("ChannelSetAttribute %1 %2 %3")
                 .arg(handle)
                 .arg(attrib)
                 .arg(double(value));
    if (!streams.contains(handle))
        return false;
    // Only live streams get a volume entry.
    volume.insert(handle, value);
    return true;
}

HENCODE FakeAudioEngine::BASS_Encode_Start(std::uint32_t handle, const QString &cmdline,
                                           std::uint32_t flags, void *proc, void *user)
{
    calls << QStringLiteral("Encode_Start %1 [%2] %3 %4 %5")
                 .arg(handle)
                 .arg(cmdline, hex(flags), proc ? QStringLiteral("proc") : QStringLiteral("noproc"),
                      user ? QStringLiteral("user") : QStringLiteral("0"));
    // An encoder is also refused on a stream whose last status is Failed.
    if (!encodersStart || !streams.contains(handle)
        || infos.value(handle).status == StreamStatus::Failed)
        return 0;
    const HENCODE h = ++m_next;
    encoders.insert(h, handle);
    return h;
}

bool FakeAudioEngine::BASS_Encode_Stop(std::uint32_t handle)
{
    calls << QStringLiteral("Encode_Stop %1").arg(handle);
    bool any = false;
    for (auto it = encoders.begin(); it != encoders.end();) {
        // A stream handle stops all of that stream's encoders; an encoder handle stops that
        // encoder alone.
        if (it.value() == handle || it.key() == handle) {
            it = encoders.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

// Unlike setStreamInfo, the observer is told even for unknown handles or unchanged info; only live
// streams keep it.
void FakeAudioEngine::reportStreamInfo(HSTREAM handle, const StreamInfo &news)
{
    if (streams.contains(handle))
        infos.insert(handle, news);
    if (observer)
        observer->streamInfoChanged(handle, news);
}

// Nothing is sent to the observer here, and volume, urls and headers keep their entries.
bool FakeAudioEngine::BASS_Free()
{
    calls << QStringLiteral("Free");
    streams.clear();
    encoders.clear();
    infos.clear();
    return true;
}

// An unknown handle gives a default StreamInfo.
StreamInfo FakeAudioEngine::streamInfo(HSTREAM handle) const { return infos.value(handle); }

void FakeAudioEngine::setNextStreamHeaders(const QByteArray &userAgent, const QByteArray &referrer)
{
    calls << QStringLiteral("NextStreamHeaders %1|%2")
                 .arg(QString::fromUtf8(userAgent), QString::fromUtf8(referrer));
    m_nextHeaders = {userAgent, referrer};
}

void FakeAudioEngine::setStreamInfo(HSTREAM handle, const StreamInfo &info)
{
    // Unchanged info is not reported again, so the observer sees only real changes.
    if (!streams.contains(handle) || infos.value(handle) == info)
        return;
    infos.insert(handle, info);
    if (observer)
        observer->streamInfoChanged(handle, info);
}

void FakeAudioEngine::failEncoder(HENCODE encoder, const QString &reason)
{
    // Only an encoder still held is reported, so failing the same one twice notifies once.
    if (encoders.remove(encoder) && observer)
        observer->encoderFailed(encoder, reason);
}

} // namespace vidmo::test
