#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vidmo {

// Handles of the audio engine: 32-bit values, 0 means none or failure. A handle
// is never reused within a run, so a stale handle is simply refused.
using HSTREAM = std::uint32_t;
using HPLUGIN = std::uint32_t;
using HENCODE = std::uint32_t;

namespace bass {
inline constexpr std::uint32_t DEVICE_SPEAKERS = 0x800;
inline constexpr std::uint32_t UNICODE_FLAG = 0x80000000u;
inline constexpr std::uint32_t CONFIG_NET_PLAYLIST = 21;
inline constexpr std::uint32_t STREAM_STATUS = 0x800000;
inline constexpr std::uint32_t ATTRIB_VOL = 2;
inline constexpr std::uint32_t ENCODE_AUTOFREE = 0x40000;
} // namespace bass

// What a stream is doing, for the panel, the mini radio, the tray and the
// desktop's media controls.
enum class StreamStatus {
    None,       // no such stream, or it was freed
    Connecting, // opening, buffering, or reconnecting after a drop
    Playing,    // sound is coming through
    Failed,     // nothing it names would open; silent until freed
};

struct StreamInfo
{
    StreamStatus status = StreamStatus::None;
    QString stationName; // as the stream names itself (icy-name); empty when it does not
    QString title;       // what is on air, decoded; empty when unknown

    friend bool operator==(const StreamInfo &, const StreamInfo &) = default;
};

// Told of what the engine finds out by itself, on the thread that makes the
// engine's calls.
class IAudioEngineObserver
{
public:
    virtual ~IAudioEngineObserver() = default;
    virtual void streamInfoChanged(HSTREAM handle, const StreamInfo &info) = 0;
    // A running encoder stopped on its own: its process exited or could not
    // write. reason is a short text for the user.
    virtual void encoderFailed(HENCODE encoder, const QString &reason) = 0;
};

// The audio engine as the program calls it. Every call is made from the
// user-interface thread and returns at once; connecting, buffering and
// decoding happen elsewhere.
class IAudioEngine
{
public:
    virtual ~IAudioEngine() = default;

    virtual bool BASS_Init(int device, std::uint32_t freq, std::uint32_t flags, quintptr window,
                           const void *clsid) = 0;
    virtual HPLUGIN BASS_PluginLoad(const QString &file, std::uint32_t flags) = 0;
    virtual bool BASS_SetConfig(std::uint32_t option, std::uint32_t value) = 0;
    // url: NUL-terminated 8-bit address, as the caller encoded it.
    virtual HSTREAM BASS_StreamCreateURL(const QByteArray &url, std::uint32_t offset,
                                         std::uint32_t flags, void *proc, void *user) = 0;
    virtual bool BASS_ChannelPlay(std::uint32_t handle, bool restart) = 0;
    virtual bool BASS_StreamFree(HSTREAM handle) = 0;
    virtual bool BASS_ChannelSetAttribute(std::uint32_t handle, std::uint32_t attrib,
                                          float value) = 0;
    virtual HENCODE BASS_Encode_Start(std::uint32_t handle, const QString &cmdline,
                                      std::uint32_t flags, void *proc, void *user) = 0;
    virtual bool BASS_Encode_Stop(std::uint32_t handle) = 0;
    virtual bool BASS_Free() = 0;

    // Beyond the ten calls. An engine that cannot tell reports None and
    // ignores the rest.
    virtual StreamInfo streamInfo(HSTREAM handle) const
    {
        Q_UNUSED(handle);
        return {};
    }
    // One observer at a time; nullptr removes it. It must outlive its setting.
    virtual void setObserver(IAudioEngineObserver *observer) { Q_UNUSED(observer); }
    // Sent with every request of the stream that the next BASS_StreamCreateURL
    // opens (and its reconnects); empty means the engine's own defaults.
    virtual void setNextStreamHeaders(const QByteArray &userAgent, const QByteArray &referrer)
    {
        Q_UNUSED(userAgent);
        Q_UNUSED(referrer);
    }
};

} // namespace vidmo
