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
    // Either GStreamer opens the address itself (uridecodebin), or, with
    // fedByUs, the bytes are pushed in through feed() (appsrc ! decodebin).
    static std::unique_ptr<Pipeline> create(const QUrl &uri, bool silentOutput, bool fedByUs);
    ~Pipeline();
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    // Bus messages are waiting while the notifier fires; it lives on the
    // thread that created the pipeline.
    QSocketNotifier *notifier() const { return m_notifier.get(); }
    GstMessage *popMessage() { return gst_bus_pop(m_bus.get()); }
    bool hasFlowed() const { return m_flowing->load(); }
    const QUrl &uri() const { return m_uri; }

    void setState(GstState state) { gst_element_set_state(m_bin.get(), state); }
    void setVolume(double v) { g_object_set(m_volume, "volume", v, nullptr); }

    // For a pipeline fed by us: room for more, more bytes, and the end.
    bool wantsData() const;
    void feed(const QByteArray &bytes);
    // The first `ns` of decoded sound are known to be empty (see silentLeadNs):
    // skip them. Called before the first bytes are fed.
    void skipSilentLead(qint64 ns);
    // What the bytes are, when we know: decodebin then need not guess. Its
    // guessing runs every type finder until one is certain, which for MP3
    // joined mid-way none is, and so loads plug-ins (libav's) on the way.
    void setFeedCaps(GstCaps *caps);
    void endFeed();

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
    GstElement *m_convert = nullptr;
    GstElement *m_appsrc = nullptr;
    QUrl m_uri;
    std::shared_ptr<std::atomic<bool>> m_flowing = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QSocketNotifier> m_notifier;
    static inline int s_alive = 0;
};

} // namespace vidmo::gst
