#pragma once

#include <gst/gst.h>

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace vidmo::gst {

// What an encoder is fed: S16LE, 44100 Hz, stereo, behind a WAV header.
inline constexpr int kPcmRate = 44100;
inline constexpr int kPcmChannels = 2;

// The WAV header in front of the sound, for a recording of unknown length.
QByteArray wavHeader();

// The caps of that sound, for the tee and the recording branch's appsink.
GstCaps *pcmCaps();

// Encoder input, handed from the streaming thread to the user-interface thread.
class PcmFeed final
{
public:
    // UI thread: where and how to announce new data. A null target silences it.
    void setTarget(QObject *target, std::function<void()> notify);

    // Streaming thread.
    void push(const char *data, qsizetype size);
    void endOfStream();

    // UI thread.
    QByteArray take(bool *eos);
    void clearEndOfStream();

private:
    void notifyLocked();

    std::mutex m_mutex;
    QByteArray m_pending;
    bool m_eos = false;
    bool m_posted = false;
    QObject *m_target = nullptr;
    std::function<void()> m_notify;
};

// Has the appsink `sink` deliver its samples and its end into `feed`; the sink
// holds a share of the feed until it goes.
void feedFromAppSink(GstElement *sink, const std::shared_ptr<PcmFeed> &feed);

} // namespace vidmo::gst
