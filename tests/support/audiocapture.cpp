/*
 * Records what a PulseAudio sink plays by running parec on the sink's monitor source as raw 16-bit
 * little-endian stereo at 44100 Hz. The process output is drained into m_pcm only when collect
 * runs, and clear, capturedMs and rms each call it first, so they always see everything recorded
 * so far. pcmRms turns any slice of that buffer into one loudness figure.
 */
#include "audiocapture.h"

#include <QtEndian>
#include <cmath>

namespace vidmo::test {

namespace {
// 44100 frames a second × 2 channels × 2 bytes = 176400 bytes a second, which integer division
// makes 176 bytes a millisecond.
constexpr int kBytesPerMs = 44100 * 4 / 1000;
}

AudioCapture::~AudioCapture()
{
    if (m_parec.state() != QProcess::NotRunning) {
        m_parec.terminate();
        // Escalates to kill only if the process has not ended within two seconds of terminate.
        if (!m_parec.waitForFinished(2000))
            m_parec.kill();
        m_parec.waitForFinished(1000);
    }
}

bool AudioCapture::start(const QString &sink)
{
    m_parec.setProcessChannelMode(QProcess::SeparateChannels);
    // Stderr is discarded, so parec's messages never fill an unread pipe.
    m_parec.setStandardErrorFile(QProcess::nullDevice());
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("-d"), sink + QStringLiteral(".monitor"), QStringLiteral("--raw"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                   QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")},
                  QIODevice::ReadOnly);
    return m_parec.waitForStarted(5000);
}

void AudioCapture::collect() { m_pcm += m_parec.readAllStandardOutput(); }

void AudioCapture::clear()
{
    collect();
    m_pcm.clear();
}

qint64 AudioCapture::capturedMs()
{
    collect();
    return m_pcm.size() / kBytesPerMs;
}

double AudioCapture::rms(int ms)
{
    collect();
    // With ms = 100, want is 17600 bytes, the most recent ones; -1 means too little has been
    // recorded yet.
    const qsizetype want = qsizetype(ms) * kBytesPerMs;
    if (m_pcm.size() < want)
        return -1;
    return pcmRms(m_pcm.right(want));
}

// Both channels' samples are mixed into one mean; a trailing odd byte is ignored, and a buffer
// under two bytes gives 0.
double pcmRms(const QByteArray &pcm)
{
    const qsizetype n = pcm.size() / 2;
    if (n == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double v = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
        sum += v * v;
    }
    return std::sqrt(sum / double(n));
}

} // namespace vidmo::test
