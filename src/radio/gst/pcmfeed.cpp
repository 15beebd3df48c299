#include "radio/gst/pcmfeed.h"

#include "radio/gst/gstutil.h"

#include <gst/app/gstappsink.h>

#include <QtEndian>

#include <cstring>
#include <utility>

namespace vidmo::gst {

namespace {

// Encoder input not yet taken by the user-interface thread; beyond this the
// thread is stuck and the sound is dropped rather than hoarded.
constexpr qsizetype kMaxPendingPcm = qsizetype{16} * 1024 * 1024;

GstFlowReturn onNewSample(GstAppSink *sink, gpointer data)
{
    auto &feed = *static_cast<std::shared_ptr<PcmFeed> *>(data);
    SamplePtr sample(gst_app_sink_pull_sample(sink));
    if (!sample)
        return GST_FLOW_EOS;
    GstBuffer *buffer = gst_sample_get_buffer(sample.get());
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        feed->push(reinterpret_cast<const char *>(map.data), qsizetype(map.size));
        gst_buffer_unmap(buffer, &map);
    }
    return GST_FLOW_OK;
}

void onSinkEos(GstAppSink *, gpointer data)
{
    (*static_cast<std::shared_ptr<PcmFeed> *>(data))->endOfStream();
}

void deleteFeedRef(gpointer data) { delete static_cast<std::shared_ptr<PcmFeed> *>(data); }

} // namespace

// The sizes are unknown, since a recording lasts until it is stopped:
// 0xFFFFFFFF is the marker lame (and most readers of piped WAV) take for
// "read to the end of input"; a large finite size would make lame stop
// counting samples there instead.
QByteArray wavHeader()
{
    QByteArray h(44, '\0');
    auto put32 = [&h](int at, quint32 v) { qToLittleEndian<quint32>(v, h.data() + at); };
    auto put16 = [&h](int at, quint16 v) { qToLittleEndian<quint16>(v, h.data() + at); };
    const quint16 bits = 16;
    const quint16 blockAlign = kPcmChannels * bits / 8;
    std::memcpy(h.data(), "RIFF", 4);
    put32(4, 0xFFFFFFFFu);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, kPcmChannels);
    put32(24, kPcmRate);
    put32(28, kPcmRate * blockAlign);
    put16(32, blockAlign);
    put16(34, bits);
    std::memcpy(h.data() + 36, "data", 4);
    put32(40, 0xFFFFFFFFu);
    return h;
}

GstCaps *pcmCaps()
{
    return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT,
                               kPcmRate, "channels", G_TYPE_INT, kPcmChannels, "layout",
                               G_TYPE_STRING, "interleaved", nullptr);
}

void PcmFeed::setTarget(QObject *target, std::function<void()> notify)
{
    std::lock_guard lock(m_mutex);
    m_target = target;
    m_notify = std::move(notify);
    m_posted = false;
}

void PcmFeed::push(const char *data, qsizetype size)
{
    std::lock_guard lock(m_mutex);
    if (m_pending.size() + size > kMaxPendingPcm)
        return;
    m_pending.append(data, size);
    notifyLocked();
}

void PcmFeed::endOfStream()
{
    std::lock_guard lock(m_mutex);
    m_eos = true;
    notifyLocked();
}

QByteArray PcmFeed::take(bool *eos)
{
    std::lock_guard lock(m_mutex);
    m_posted = false;
    *eos = m_eos;
    return std::exchange(m_pending, QByteArray());
}

void PcmFeed::clearEndOfStream()
{
    std::lock_guard lock(m_mutex);
    m_eos = false;
}

void PcmFeed::notifyLocked()
{
    // The target cannot go away while we hold the lock: it clears itself
    // here before it is destroyed.
    if (m_posted || !m_target)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(m_target, m_notify, Qt::QueuedConnection);
}

void feedFromAppSink(GstElement *sink, const std::shared_ptr<PcmFeed> &feed)
{
    GstAppSinkCallbacks callbacks{};
    callbacks.eos = onSinkEos;
    callbacks.new_sample = onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<PcmFeed>(feed),
                               deleteFeedRef);
}

} // namespace vidmo::gst
