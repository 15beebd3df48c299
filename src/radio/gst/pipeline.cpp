#include "radio/gst/pipeline.h"

#include "radio/gst/pcmfeed.h"

#include <gst/app/gstappsrc.h>

#include <QSocketNotifier>

#include <algorithm>

namespace vidmo::gst {

namespace {

// A stream's bytes are handed from the connection that fetched the address to
// the pipeline; reading pauses while this much waits undecoded (a file served
// over HTTP arrives far faster than it plays), and the socket's own buffer
// then holds the sender back.
constexpr quint64 kFeedHighBytes = quint64{64} * 1024;

// Runs when the tee's pad to a recording branch is between buffers: cut the
// branch off and let EOS run through it, so its queue is emptied into the
// encoder and nothing more follows.
GstPadProbeReturn onBranchIdle(GstPad *teePad, GstPadProbeInfo *, gpointer data)
{
    auto *queueSink = static_cast<GstPad *>(data);
    if (gst_pad_unlink(teePad, queueSink))
        gst_pad_send_event(queueSink, gst_event_new_eos());
    return GST_PAD_PROBE_REMOVE;
}

// The tee's format is fixed, so a joining branch has nothing to renegotiate.
// Letting its reconfigure request upstream would make the decoder re-ask for
// allocation, a query that waits until the playback queue has run empty:
// a stall of a few hundred milliseconds in sound and recording alike.
GstPadProbeReturn onReconfigure(GstPad *, GstPadProbeInfo *info, gpointer)
{
    return GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_RECONFIGURE
               ? GST_PAD_PROBE_DROP
               : GST_PAD_PROBE_OK;
}

qint64 nowMs() { return qint64(g_get_monotonic_time() / 1000); }

// Decoded sound that is known to be empty at the start of a stream: it is
// dropped, and what follows moves up by as much, so that the sink starts
// on the first real sound instead of waiting out the gap.
struct LeadCut
{
    GstClockTime lead;
    GstClockTime origin = GST_CLOCK_TIME_NONE;
    GstClockTime dropped = 0;
    bool cutting = true;
};

GstPadProbeReturn onLeadBuffer(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto &cut = *static_cast<LeadCut *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(pts))
        return cut.dropped == 0 ? GST_PAD_PROBE_REMOVE : GST_PAD_PROBE_OK;
    if (cut.cutting) {
        if (!GST_CLOCK_TIME_IS_VALID(cut.origin))
            cut.origin = pts;
        // Only whole buffers that end inside the empty lead go; a frame lasts
        // 8 ms at the least, so a millisecond allows for the decoder's
        // rounding of timestamps without taking a frame of sound.
        const GstClockTime duration = GST_BUFFER_DURATION(buffer);
        if (GST_CLOCK_TIME_IS_VALID(duration) && pts >= cut.origin
            && pts + duration <= cut.origin + cut.lead + GST_MSECOND) {
            cut.dropped = pts + duration - cut.origin;
            return GST_PAD_PROBE_DROP;
        }
        cut.cutting = false;
    }
    if (cut.dropped == 0)
        return GST_PAD_PROBE_REMOVE; // nothing to move up
    buffer = gst_buffer_make_writable(buffer);
    GST_BUFFER_PTS(buffer) = pts > cut.dropped ? pts - cut.dropped : 0;
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    return GST_PAD_PROBE_OK;
}

void deleteLeadCut(gpointer data) { delete static_cast<LeadCut *>(data); }

void onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    auto *convert = static_cast<GstElement *>(data);
    CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    if (!caps || gst_caps_get_size(caps.get()) == 0)
        return;
    const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
    if (!g_str_has_prefix(name, "audio/"))
        return;
    GstRef<GstPad> sinkPad(gst_element_get_static_pad(convert, "sink"));
    if (!gst_pad_is_linked(sinkPad.get()))
        gst_pad_link(pad, sinkPad.get());
}

} // namespace

Pipeline::Pipeline() { ++s_alive; }

std::unique_ptr<Pipeline> Pipeline::create(const QUrl &uri, bool silentOutput, Source source,
                                           const RequestHeaders &headers)
{
    GstElement *src = nullptr, *decode = nullptr, *convert = nullptr, *resample = nullptr,
               *format = nullptr, *volume = nullptr, *tee = nullptr, *queue = nullptr,
               *sink = nullptr;
    const bool fed = source == Source::Fed;
    if (fed && !makeElements({{&src, "appsrc"}, {&decode, "decodebin"}}))
        return nullptr;
    if (!fed
        && !makeElements({{&src, source == Source::Adaptive ? "uridecodebin3" : "uridecodebin"}}))
        return nullptr;
    if (!makeElements({{&convert, "audioconvert"},
                       {&resample, "audioresample"},
                       {&format, "capsfilter"},
                       {&tee, "tee"},
                       {&queue, "queue"},
                       {&volume, "volume"},
                       {&sink, silentOutput ? "fakesink" : "autoaudiosink"}})) {
        for (GstElement *e : {src, decode})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return nullptr;
    }
    auto p = std::unique_ptr<Pipeline>(new Pipeline);
    p->m_bin.reset(static_cast<GstElement *>(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    gst_bin_add_many(GST_BIN(p->m_bin.get()), src, convert, resample, format, tee, queue, volume,
                     sink, nullptr);
    GstElement *decoder = src;
    if (fed) {
        gst_bin_add(GST_BIN(p->m_bin.get()), decode);
        if (!gst_element_link(src, decode))
            return nullptr;
        // Bytes of a live stream: no seeking, no size, no clock of its own.
        g_object_set(src, "format", GST_FORMAT_BYTES, "stream-type", GST_APP_STREAM_TYPE_STREAM,
                     "max-bytes", guint64(2 * kFeedHighBytes), nullptr);
        p->m_feed = std::make_shared<FeedTarget>(src, convert);
        decoder = decode;
    }
    // One fixed format at the tee, the encoder's: a recording branch
    // that joins later has nothing to renegotiate.
    CapsPtr caps(pcmCaps());
    g_object_set(format, "caps", caps.get(), nullptr);
    // The volume sits on the playback branch, behind a short queue: the
    // bar is heard at once, and a recording keeps the stream's own sound.
    if (!gst_element_link_many(convert, resample, format, tee, queue, volume, sink, nullptr))
        return nullptr;
    g_object_set(queue, "max-size-time", guint64(200 * GST_MSECOND), "max-size-buffers", 0u,
                 "max-size-bytes", 0u, nullptr);
    if (silentOutput)
        g_object_set(sink, "sync", TRUE, nullptr);
    p->m_headers = headers;
    if (!fed) {
        const QByteArray address = uri.toEncoded();
        g_object_set(src, "uri", address.constData(), nullptr);
        g_signal_connect(src, "source-setup", G_CALLBACK(onSourceSetup), p.get());
    }
    g_signal_connect(decoder, "pad-added", G_CALLBACK(onPadAdded), convert);

    p->m_volume = volume;
    p->m_tee = tee;
    p->m_uri = uri;
    p->m_flow->lastMs = nowMs();
    p->m_flow->bin = p->m_bin.get();
    GstRef<GstPad> teeSink(gst_element_get_static_pad(tee, "sink"));
    gst_pad_add_probe(teeSink.get(), GST_PAD_PROBE_TYPE_BUFFER, onBuffer,
                      new std::shared_ptr<Flow>(p->m_flow),
                      [](gpointer d) { delete static_cast<std::shared_ptr<Flow> *>(d); });

    p->m_bus.reset(gst_element_get_bus(p->m_bin.get()));
    GPollFD fd;
    gst_bus_get_pollfd(p->m_bus.get(), &fd);
    p->m_notifier = std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Read);
    return p;
}

// GStreamer's HTTP source asks for ICY metadata by itself; it gets the
// stream's user agent and referrer here.
void Pipeline::onSourceSetup(GstElement *, GstElement *source, gpointer self)
{
    const RequestHeaders &h = static_cast<Pipeline *>(self)->m_headers;
    GObjectClass *klass = G_OBJECT_GET_CLASS(source);
    if (!h.userAgent.isEmpty() && g_object_class_find_property(klass, "user-agent"))
        g_object_set(source, "user-agent", h.userAgent.constData(), nullptr);
    if (!h.referrer.isEmpty() && g_object_class_find_property(klass, "extra-headers")) {
        GstStructure *extra = gst_structure_new("extra-headers", "Referer", G_TYPE_STRING,
                                                h.referrer.constData(), nullptr);
        g_object_set(source, "extra-headers", extra, nullptr);
        gst_structure_free(extra);
    }
    if (g_object_class_find_property(klass, "iradio-mode"))
        g_object_set(source, "iradio-mode", TRUE, nullptr);
}

GstPadProbeReturn Pipeline::onBuffer(GstPad *, GstPadProbeInfo *, gpointer data)
{
    Flow &flow = **static_cast<std::shared_ptr<Flow> *>(data);
    flow.lastMs = nowMs();
    if (!flow.flowed.exchange(true)) {
        flow.firstMs = flow.lastMs.load();
        // Wakes the bus's reader: the stream is playing now.
        GstStructure *s = gst_structure_new_empty("vidmo-sound");
        gst_element_post_message(flow.bin, gst_message_new_application(nullptr, s));
    }
    return GST_PAD_PROBE_OK;
}

Pipeline::~Pipeline()
{
    // The notifier may be the sender we are called from.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier.release()->deleteLater();
    }
    if (m_bin)
        gst_element_set_state(m_bin.get(), GST_STATE_NULL);
    --s_alive;
}

qint64 Pipeline::msSinceSound() const { return nowMs() - m_flow->lastMs.load(); }

qint64 Pipeline::msSincePlayStart() const
{
    return m_flow->flowed.load() ? nowMs() - m_flow->firstMs.load() : 0;
}

FeedTarget::FeedTarget(GstElement *appsrc, GstElement *convert)
    : m_appsrc(static_cast<GstElement *>(gst_object_ref(appsrc))),
      m_convert(static_cast<GstElement *>(gst_object_ref(convert)))
{}

bool FeedTarget::wantsData() const
{
    return gst_app_src_get_current_level_bytes(GST_APP_SRC(m_appsrc.get())) < kFeedHighBytes;
}

void FeedTarget::feed(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(bytes.size()), nullptr);
    gst_buffer_fill(buffer, 0, bytes.constData(), gsize(bytes.size()));
    gst_app_src_push_buffer(GST_APP_SRC(m_appsrc.get()), buffer); // takes the buffer
}

void FeedTarget::skipSilentLead(qint64 ns)
{
    if (ns <= 0)
        return;
    GstRef<GstPad> pad(gst_element_get_static_pad(m_convert.get(), "sink"));
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, onLeadBuffer,
                      new LeadCut{GstClockTime(ns)}, deleteLeadCut);
}

void FeedTarget::setCaps(GstCaps *caps) { gst_app_src_set_caps(GST_APP_SRC(m_appsrc.get()), caps); }

void FeedTarget::end() { gst_app_src_end_of_stream(GST_APP_SRC(m_appsrc.get())); }

bool Pipeline::attach(RecordingBranch &branch, const std::shared_ptr<PcmFeed> &feed)
{
    GstElement *queue = nullptr, *convert = nullptr, *resample = nullptr, *sink = nullptr;
    if (!makeElements({{&queue, "queue"},
                       {&convert, "audioconvert"},
                       {&resample, "audioresample"},
                       {&sink, "appsink"}}))
        return false;
    CapsPtr caps(pcmCaps());
    // Not synchronised to the clock: the playback branch paces the tee.
    // Not async: a sink joining a playing pipeline must not pull it back
    // into a state change.
    g_object_set(sink, "caps", caps.get(), "sync", FALSE, "async", FALSE, nullptr);
    feedFromAppSink(sink, feed);

    GstBin *bin = GST_BIN(m_bin.get());
    gst_bin_add_many(bin, queue, convert, resample, sink, nullptr);
    branch.elements = {queue, convert, resample, sink};
    if (!gst_element_link_many(queue, convert, resample, sink, nullptr)) {
        detach(branch);
        return false;
    }
    std::for_each(branch.elements.rbegin(), branch.elements.rend(),
                  gst_element_sync_state_with_parent);
    // Linked last, so the tee never pushes into a branch that is not running.
    branch.teePad.reset(gst_element_request_pad_simple(m_tee, "src_%u"));
    if (branch.teePad)
        gst_pad_add_probe(branch.teePad.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, onReconfigure,
                          nullptr, nullptr);
    GstRef<GstPad> queueSink(gst_element_get_static_pad(queue, "sink"));
    if (!branch.teePad || gst_pad_link(branch.teePad.get(), queueSink.get()) != GST_PAD_LINK_OK) {
        detach(branch);
        return false;
    }
    feed->clearEndOfStream();
    return true;
}

void Pipeline::drainBranch(RecordingBranch &branch)
{
    if (!branch.teePad || branch.elements.empty())
        return;
    GstRef<GstPad> queueSink(gst_element_get_static_pad(branch.elements.front(), "sink"));
    gst_pad_add_probe(branch.teePad.get(), GST_PAD_PROBE_TYPE_IDLE, onBranchIdle,
                      queueSink.release(), gst_object_unref);
}

void Pipeline::detach(RecordingBranch &branch)
{
    GstBin *bin = GST_BIN(m_bin.get());
    for (GstElement *e : branch.elements) {
        gst_element_set_state(e, GST_STATE_NULL);
        gst_bin_remove(bin, e);
    }
    branch.elements.clear();
    if (branch.teePad) {
        gst_element_release_request_pad(m_tee, branch.teePad.get());
        branch.teePad.reset();
    }
}

} // namespace vidmo::gst
