#pragma once

#include "radio/audioengine.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace vidmo {

struct AppContext;
class RadioStatus;
class TForm1;

// Playback, volume, turn-off and recording behind the main window's radio
// panel. The stream's handle lives in TForm1::RadioStream; this keeps what the
// controls cannot show: whether that handle is still held, and whether an
// encoder runs on it.
class RadioPanel final : public IAudioEngineObserver
{
public:
    explicit RadioPanel(AppContext &ctx);
    ~RadioPanel() override;
    RadioPanel(const RadioPanel &) = delete;
    RadioPanel &operator=(const RadioPanel &) = delete;

    // What the engine tells of the current stream.
    void streamInfoChanged(HSTREAM handle, const StreamInfo &info) override;
    void encoderFailed(HENCODE encoder, const QString &reason) override;
    // What the engine says of the stream held now; nothing when none is held.
    StreamInfo streamInfo() const;

    // The audio steps of the main window's creation and destruction.
    void initEngine(quintptr window);
    void releaseEngine();

    // Frees the current stream, then opens and plays url.
    void StartRadioStream(const QByteArray &url);
    // The name of the station the next StartRadioStream opens, for the file
    // a recording with a blank name writes. Used once; without it the
    // station has no name.
    void setNextStationName(const QString &name) { m_nextStation = name; }
    void Button1Click();
    void sScrollBar1Change();
    void sSpeedButton10Click(); // record
    void sSpeedButton11Click(); // stop recording
    void sSpeedButton12Click(); // turn off
    void sSpeedButton13Click(); // mini radio
    void sSpeedButton14Click(); // own stations

    // The Radio page was shown: a running recording keeps its stop button, so
    // no second encoder is started on the same stream.
    void radioPageShown();

    // What the station playing now is doing, for every place that shows it.
    RadioStatus &status() const { return *m_status; }

    bool streamHeld() const { return m_held; }
    bool recording() const { return m_recording; }

    // The panel's messages, in the interface language.
    QString nothingPlaysText() const;
    QString encoderFailedText() const;
    QString encoderStoppedText(const QString &reason) const;
    QString wmaPluginFailedText() const;
    QString savedText(const QString &file) const;

private:
    TForm1 &form() const;
    IAudioEngine &audio() const;
    void showRecordButton(bool record);
    void freeStream();
    // The running recording has ended: the panel says where its file is.
    void recordingEnded();

    AppContext &m_ctx;
    bool m_held = false;
    bool m_recording = false;
    QString m_station;       // the name of the station playing now, if it has one
    QString m_nextStation;   // see setNextStationName
    QString m_recordingFile; // the file of the running or last recording
    std::unique_ptr<RadioStatus> m_status;
    HENCODE m_encoder = 0; // of the running recording
};

} // namespace vidmo
