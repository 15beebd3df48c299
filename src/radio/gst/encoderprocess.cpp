/*
 * Starts an encoder program as a child process with its output and errors thrown away, writes a
 * WAV header to it, and then moves PCM from a PcmFeed into its standard input whenever the feed
 * calls drain. Freeing an EncoderProcess closes the child's input and waits briefly before killing
 * it. FinishingEncoders instead keeps retired encoders, with their input closed, until their
 * processes end by themselves, and then deletes them. It removes each ended one from a deferred
 * call.
 */
#include "radio/gst/encoderprocess.h"

#include "radio/commandline.h"
#include "radio/gst/pcmfeed.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace vidmo::gst {

std::optional<EncoderCommand> findEncoder(const QString &commandLine)
{
    QStringList args = splitCommandLine(commandLine);
    if (args.isEmpty())
        return std::nullopt;
    QString program = args.takeFirst();
    // A name with a slash is used as given; findExecutable returns an empty string when the name
    // is not on PATH, which the next check rejects.
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return std::nullopt;
    return EncoderCommand{program, args};
}

std::unique_ptr<EncoderProcess> EncoderProcess::start(HENCODE handle, const EncoderCommand &command)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(command.program, command.args, QIODevice::WriteOnly);
    // Only the fork and exec are waited for, which takes milliseconds.
    if (!process->waitForStarted(3000))
        return nullptr;
    // Written before any PCM can be drained, so the child's input starts with the header.
    process->write(wavHeader());
    return std::make_unique<EncoderProcess>(handle, std::move(process));
}

EncoderProcess::EncoderProcess(HENCODE h, std::unique_ptr<QProcess> child)
    : handle(h), process(std::move(child)), feed(std::make_shared<PcmFeed>())
{
    feed->setTarget(this, [this] { drain(); });
    stopTimer.setSingleShot(true);
}

EncoderProcess::~EncoderProcess()
{
    // Undoes the constructor's setTarget before the process is closed.
    feed->setTarget(nullptr, {});
    if (process && process->state() != QProcess::NotRunning) {
        process->closeWriteChannel();
        // After its input closes, the child has 200 ms to end, then it is killed and given 500 ms
        // more, so this can block for about 0.7 s.
        if (!process->waitForFinished(200)) {
            process->kill();
            process->waitForFinished(500);
        }
    }
}

void EncoderProcess::drain()
{
    bool eos = false;
    const QByteArray data = feed->take(&eos);
    // When the child is no longer running, the data taken is dropped.
    if (!data.isEmpty() && process->state() == QProcess::Running)
        process->write(data);
    if (eos && onBranchEnded)
        onBranchEnded();
}

void FinishingEncoders::retire(std::unique_ptr<EncoderProcess> enc)
{
    enc->feed->setTarget(nullptr, {});
    QProcess *process = enc->process.get();
    if (process->state() != QProcess::NotRunning) {
        process->closeWriteChannel();
        // The deferred reap is not run inside the signal, because reap deletes the EncoderProcess
        // that owns the QProcess sending it. Using m_context as its receiver drops the call if
        // this object is gone by then.
        QObject::connect(process, &QProcess::finished, enc.get(),
                         [this] { QTimer::singleShot(0, &m_context, [this] { reap(); }); });
        QObject::connect(process, &QProcess::errorOccurred, enc.get(),
                         [this] { QTimer::singleShot(0, &m_context, [this] { reap(); }); });
    }
    m_encoders.push_back(std::move(enc));
    // Removes at once an encoder whose process had already ended.
    reap();
}

void FinishingEncoders::reap()
{
    m_encoders.erase(
        std::remove_if(m_encoders.begin(), m_encoders.end(),
                       [](const auto &e) { return e->process->state() == QProcess::NotRunning; }),
        m_encoders.end());
}

void FinishingEncoders::finishAll(int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (auto &enc : m_encoders) {
        // The budget is shared: with ms 3000, if the first wait takes 2500 ms the next gets 500
        // and any after that get 0.
        const int left = std::max<int>(0, ms - int(clock.elapsed()));
        enc->process->waitForFinished(left);
    }
    m_encoders.clear();
}

} // namespace vidmo::gst
