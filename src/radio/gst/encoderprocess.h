#pragma once

#include "radio/audioengine.h"
#include "radio/gst/pipeline.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace vidmo::gst {

class PcmFeed;

// The program an encoder command line starts, and its arguments.
struct EncoderCommand
{
    QString program;
    QStringList args;
};

// Splits the command line; nothing if it names no program that can be run.
// A bare name is looked up on PATH.
std::optional<EncoderCommand> findEncoder(const QString &commandLine);

// One recording: the encoder's process, fed WAV on its standard input from a
// branch of the stream's current pipeline.
class EncoderProcess final : public QObject
{
public:
    // Starts the program and writes the WAV header; null if it does not start.
    static std::unique_ptr<EncoderProcess> start(HENCODE handle, const EncoderCommand &command);

    EncoderProcess(HENCODE h, std::unique_ptr<QProcess> child);
    ~EncoderProcess() override;

    // Moves what the branch delivered into the child's input.
    void drain();

    const HENCODE handle;
    std::unique_ptr<QProcess> process;
    std::shared_ptr<PcmFeed> feed;
    RecordingBranch branch;
    bool stopping = false;
    QTimer stopTimer;
    std::function<void()> onBranchEnded;
};

// Encoders whose input is closed, kept until their processes have ended, so
// that each completes its file on its own.
class FinishingEncoders final
{
public:
    void retire(std::unique_ptr<EncoderProcess> enc);
    // Lets go of those whose process has ended.
    void reap();
    int count() const { return int(m_encoders.size()); }
    // Gives them all together up to `ms` to end, then lets go of them all.
    void finishAll(int ms);

private:
    QObject m_context; // for deferred work; declared first, so destroyed last
    std::vector<std::unique_ptr<EncoderProcess>> m_encoders;
};

} // namespace vidmo::gst
