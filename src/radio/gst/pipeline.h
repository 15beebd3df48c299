#pragma once

#include "radio/gst/gstutil.h"

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace vidmo::gst {

class PcmFeed;

// The appsrc end of a pipeline that we feed, usable from any thread: the
// network thread pushes into it while the pipeline lives on the thread that
// made it. Pushing after the pipeline has stopped is harmless.
class FeedTarget final
{
public:
    FeedTarget(GstElement *appsrc, GstElement *convert);
    // Room for more bytes.
    bool wantsData() const;
    void feed(const QByteArray &bytes);
    // The first `ns` of decoded sound are known to be empty (see silentLeadNs):
    // skip them. Called before the first bytes are fed.
    void skipSilentLead(qint64 ns);
    // What the bytes are, when we know: decodebin then need not guess. Its
    // guessing runs every type finder until one is certain, which for MP3
    // joined mid-way none is, and so loads plug-ins (libav's) on the way.
    void setCaps(GstCaps *caps);
    void end();

private:
    GstRef<GstElement> m_appsrc;
    GstRef<GstElement> m_convert;
};

// What every request of a stream carries.
struct RequestHeaders
{
    QByteArray userAgent;
    QByteArray referrer;
};

// One recording's branch off the tee, while it is part of a pipeline.
struct RecordingBranch
{
    GstRef<GstPad> teePad;              // set while a branch of the current pipeline feeds it
    std::vector<GstElement *> elements; // that branch, owned by the pipeline's bin
};

// One pipeline: one attempt at playing one address.
//   source ! audioconvert ! audioresample ! capsfilter ! tee ! queue ! volume ! sink
// plus a branch per recording from the tee (see attach).
class Pipeline final
{
public:
    enum class Source {
        Uri,      // GStreamer opens the address itself (uridecodebin)
        Adaptive, // HLS: the adaptive demuxer needs uridecodebin3
        Fed,      // bytes pushed in through feedTarget() (appsrc ! decodebin)
    };
    static std::unique_ptr<Pipeline> create(const QUrl &uri, bool silentOutput, Source source,
                                            const RequestHeaders &headers);
    ~Pipeline();
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    // Bus messages are waiting while the notifier fires; it lives on the
    // thread that created the pipeline.
    QSocketNotifier *notifier() const { return m_notifier.get(); }
    GstMessage *popMessage() { return gst_bus_pop(m_bus.get()); }
    bool hasFlowed() const { return m_flow->flowed.load(); }
    // Milliseconds since sound last came through (since creation before it has).
    qint64 msSinceSound() const;
    // Milliseconds since the first sound, 0 before it.
    qint64 msSincePlayStart() const;
    const QUrl &uri() const { return m_uri; }

    void setState(GstState state) { gst_element_set_state(m_bin.get(), state); }
    void setVolume(double v) { g_object_set(m_volume, "volume", v, nullptr); }

    // For a pipeline fed by us; null otherwise.
    const std::shared_ptr<FeedTarget> &feedTarget() const { return m_feed; }

    // queue ! audioconvert ! audioresample ! appsink, fed from the tee into `feed`.
    bool attach(RecordingBranch &branch, const std::shared_ptr<PcmFeed> &feed);
    // Ends the branch gently: its remaining sound reaches the encoder, then EOS.
    void drainBranch(RecordingBranch &branch);
    // Takes the branch out of the pipeline at once.
    void detach(RecordingBranch &branch);

    // Pipelines alive, across all streams.
    static int alive() { return s_alive; }

private:
    Pipeline();

    GstRef<GstElement> m_bin;
    GstRef<GstBus> m_bus;
    GstElement *m_volume = nullptr;
    GstElement *m_tee = nullptr;
    std::shared_ptr<FeedTarget> m_feed;
    QUrl m_uri;
    RequestHeaders m_headers;
    struct Flow
    {
        std::atomic<bool> flowed{false};
        std::atomic<qint64> lastMs{0};  // monotonic clock, ms
        std::atomic<qint64> firstMs{0}; // when sound first came
        GstElement *bin = nullptr;      // to tell the bus of the first sound
    };
    std::shared_ptr<Flow> m_flow = std::make_shared<Flow>();
    std::unique_ptr<QSocketNotifier> m_notifier;
    static inline int s_alive = 0;

    static void onSourceSetup(GstElement *, GstElement *source, gpointer self);
    static GstPadProbeReturn onBuffer(GstPad *, GstPadProbeInfo *, gpointer data);
};

} // namespace vidmo::gst
