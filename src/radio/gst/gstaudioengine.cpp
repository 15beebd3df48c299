/*
 * Keeps the table from handles to streams and answers the BASS-style calls by forwarding them to
 * the StreamSource a handle names. Private is the StreamHost that streams call back into: it
 * starts the shared network thread on demand and hands out handles from one counter that the WMA
 * plug-in handle also uses. It reports a stream's info to the observer only when it differs from
 * what was last reported, and takes encoders that are stopping. BASS_Init must come first.
 * BASS_Free drops every stream, waits for the finishing encoders and stops the network thread; the
 * destructor also joins the plug-in preloader.
 */
#include "radio/gst/gstaudioengine.h"

#include "radio/gst/encoderprocess.h"
#include "radio/gst/gstutil.h"
#include "radio/gst/httpfeed.h"
#include "radio/gst/pipeline.h"
#include "radio/gst/streamsource.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

namespace vidmo {

namespace {

// How long, in all, the encoders still completing their files are waited
// for when the engine is freed.
constexpr int kShutdownWaitMs = 3000;

} // namespace

// --- The handle table --------------------------------------------------------

class GstAudioEngine::Private final : public gst::StreamHost
{
public:
    QThread *networkThread() override
    {
        // Created on the first request and kept until stopNetworkThread.
        if (!net) {
            net = std::make_unique<QThread>();
            net->setObjectName(QStringLiteral("vidmo-radio-net"));
            net->start();
        }
        return net.get();
    }
    void stopNetworkThread()
    {
        if (!net)
            return;
        // quit ends the thread's event loop and wait blocks until it has returned, so nothing runs
        // on the thread once it is reset.
        net->quit();
        net->wait();
        net.reset();
    }
    void streamChanged(std::uint32_t handle) override
    {
        const gst::StreamSource *s = stream(handle);
        if (!s)
            return;
        const StreamInfo now = s->info();
        // operator[] inserts a default StreamInfo for a new handle, so a first info equal to the
        // default is never reported.
        StreamInfo &before = reported[handle];
        if (now == before)
            return;
        before = now;
        if (observer)
            observer->streamInfoChanged(handle, now);
    }
    void encoderFailed(std::uint32_t encoder, const QString &reason) override
    {
        if (observer)
            observer->encoderFailed(encoder, reason);
    }
    // Once the counter wraps to 0 it stays 0, and every later call returns 0, which callers treat
    // as failure. For example, after 0xFFFFFFFF is handed out the counter becomes 0.
    std::uint32_t newHandle() override { return nextHandle == 0 ? 0 : nextHandle++; }
    void retire(std::unique_ptr<gst::EncoderProcess> enc) override
    {
        finishing.retire(std::move(enc));
    }
    bool silentOutput() const override { return silent; }

    gst::StreamSource *stream(std::uint32_t handle) const
    {
        const auto it = streams.find(handle);
        return it == streams.end() ? nullptr : it->second.get();
    }

    bool initialised = false;
    bool silent = false;
    bool followPlaylists = false;
    std::uint32_t nextHandle = 1;
    HPLUGIN wmaPlugin = 0;
    // Before the streams: a stream that goes hands its encoders on to it.
    gst::FinishingEncoders finishing;
    std::map<std::uint32_t, std::unique_ptr<gst::StreamSource>> streams;
    std::map<std::uint32_t, StreamInfo> reported; // last told to the observer
    IAudioEngineObserver *observer = nullptr;
    gst::RequestHeaders nextHeaders;
    // Where the streams fetch; started by the first of them, stopped by
    // BASS_Free once they are gone.
    std::unique_ptr<QThread> net;
    std::thread preloader;
};

// --- The calls ---------------------------------------------------------------

GstAudioEngine::GstAudioEngine() : d(std::make_unique<Private>()) {}

GstAudioEngine::~GstAudioEngine()
{
    BASS_Free();
    // The preloading thread may still be loading plug-ins and must be joined before the thread
    // object is destroyed.
    if (d->preloader.joinable())
        d->preloader.join();
}

bool GstAudioEngine::BASS_Init(int device, std::uint32_t, std::uint32_t, quintptr, const void *)
{
    // A second BASS_Init without a BASS_Free in between fails.
    if (d->initialised || !gst::gstReady())
        return false;
    // -1 the default output, 1 the first (and here the only) one, 0 none.
    if (device < -1 || device > 1)
        return false;
    d->silent = device == 0;
    d->initialised = true;
    // Started once per engine: a later BASS_Init after BASS_Free finds the thread still joinable
    // and does not start another.
    if (!d->preloader.joinable())
        d->preloader = std::thread(gst::preloadPlugins);
    return true;
}

HPLUGIN GstAudioEngine::BASS_PluginLoad(const QString &file, std::uint32_t)
{
    // The file is not opened: the plug-in's abilities come from GStreamer.
    const QString base = QFileInfo(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')))
                             .completeBaseName()
                             .toLower();
    if (base != QLatin1String("basswma") || !gst::gstReady())
        return 0;
    // Loading again returns the same handle without checking again.
    if (d->wmaPlugin)
        return d->wmaPlugin;
    const bool asf = gst::haveFactory("asfdemux")
                     || gst::canHandle(GST_ELEMENT_FACTORY_TYPE_DEMUXER, "video/x-ms-asf");
    const bool wma = gst::canHandle(GST_ELEMENT_FACTORY_TYPE_DECODER
                                        | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO,
                                    "audio/x-wma, wmaversion=(int)2");
    // Without both an ASF demuxer and a WMA decoder this returns 0, and a later call checks again.
    if (asf && wma)
        d->wmaPlugin = d->newHandle();
    return d->wmaPlugin;
}

bool GstAudioEngine::BASS_SetConfig(std::uint32_t option, std::uint32_t value)
{
    if (option != bass::CONFIG_NET_PLAYLIST)
        return false;
    d->followPlaylists = value != 0;
    return true;
}

HSTREAM GstAudioEngine::BASS_StreamCreateURL(const QByteArray &url, std::uint32_t, std::uint32_t,
                                             void *, void *)
{
    if (!d->initialised)
        return 0;
    // Text after a NUL byte in the URL is ignored.
    const qsizetype nul = url.indexOf('\0');
    const QString text = QString::fromLocal8Bit(nul < 0 ? url : url.left(nul)).trimmed();
    const QUrl address(text, QUrl::TolerantMode);
    if (!address.isValid() || address.scheme().isEmpty())
        return 0;
    // HTTP addresses need a host; any other scheme needs a GStreamer source element that handles
    // it.
    if (gst::isHttp(address)
            ? address.host().isEmpty()
            : !gst_uri_protocol_is_supported(GST_URI_SRC, address.scheme().toUtf8().constData()))
        return 0;
    const HSTREAM h = d->newHandle();
    if (h == 0)
        return 0;
    // std::exchange gives the headers set by setNextStreamHeaders to this stream alone and resets
    // them for the next one.
    auto stream = std::make_unique<gst::StreamSource>(*d, h, address, d->followPlaylists,
                                                      std::exchange(d->nextHeaders, {}));
    gst::StreamSource *raw = stream.get();
    // Inserted before start, so a streamChanged call for this handle can already find the stream.
    d->streams.emplace(h, std::move(stream));
    raw->start();
    return h;
}

bool GstAudioEngine::BASS_ChannelPlay(std::uint32_t handle, bool)
{
    gst::StreamSource *s = d->stream(handle);
    if (!s)
        return false;
    s->play();
    return true;
}

bool GstAudioEngine::BASS_StreamFree(HSTREAM handle)
{
    if (d->streams.erase(handle) == 0)
        return false;
    // The observer hears of the stream's end, as empty info, only if it was told about the stream
    // before.
    const bool told = d->reported.erase(handle) > 0;
    if (told && d->observer)
        d->observer->streamInfoChanged(handle, {});
    return true;
}

bool GstAudioEngine::BASS_ChannelSetAttribute(std::uint32_t handle, std::uint32_t attrib,
                                              float value)
{
    gst::StreamSource *s = d->stream(handle);
    // NaN is rejected here because std::clamp would pass it through; 1.5 becomes 1.0 and -0.2
    // becomes 0.0.
    if (!s || attrib != bass::ATTRIB_VOL || std::isnan(value))
        return false;
    s->setVolume(std::clamp(double(value), 0.0, 1.0));
    return true;
}

HENCODE GstAudioEngine::BASS_Encode_Start(std::uint32_t handle, const QString &cmdline,
                                          std::uint32_t, void *, void *)
{
    gst::StreamSource *s = d->stream(handle);
    return s ? s->startEncoder(cmdline) : 0;
}

bool GstAudioEngine::BASS_Encode_Stop(std::uint32_t handle)
{
    // The handle is either a stream's, when 0 is passed to stop all of its encoders, or one
    // encoder's, found by searching every stream.
    if (gst::StreamSource *s = d->stream(handle))
        return s->stopEncoders(0);
    for (auto &[h, s] : d->streams)
        if (s->hasEncoder(handle))
            return s->stopEncoders(handle);
    return false;
}

bool GstAudioEngine::BASS_Free()
{
    if (!d->initialised)
        return false;
    // Streams go first, so the encoders they hand on are among those finishAll waits for.
    d->streams.clear();
    d->reported.clear();
    // Give the encoders a moment to write their last frames.
    d->finishing.finishAll(kShutdownWaitMs);
    // Stopped only after the streams that fetch on it are gone.
    d->stopNetworkThread();
    d->initialised = false;
    return true;
}

GstAudioEngine::StreamState GstAudioEngine::streamState(HSTREAM handle) const
{
    const gst::StreamSource *s = d->stream(handle);
    return s ? s->state() : StreamState::None;
}

StreamInfo GstAudioEngine::streamInfo(HSTREAM handle) const
{
    const gst::StreamSource *s = d->stream(handle);
    return s ? s->info() : StreamInfo{};
}

void GstAudioEngine::setObserver(IAudioEngineObserver *observer) { d->observer = observer; }

void GstAudioEngine::setNextStreamHeaders(const QByteArray &userAgent, const QByteArray &referrer)
{
    d->nextHeaders = {userAgent, referrer};
}

void GstAudioEngine::trustCertificateForTests(const QByteArray &pem)
{
    gst::HttpFeed::trustCertificateForTests(pem);
}

int GstAudioEngine::streamCount() const { return int(d->streams.size()); }

int GstAudioEngine::pipelineCount() { return gst::Pipeline::alive(); }

int GstAudioEngine::finishingEncoderCount() const
{
    // Reaped first so that processes which have ended are not counted.
    d->finishing.reap();
    int n = d->finishing.count();
    for (const auto &[h, s] : d->streams)
        n += s->stoppingEncoders();
    return n;
}

} // namespace vidmo
