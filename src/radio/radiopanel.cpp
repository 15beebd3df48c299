#include "radio/radiopanel.h"

#include "app/tform1.h"
#include "radio/audioengine.h"
#include "radio/radiostatus.h"
#include "radio/recordingcommand.h"
#include "radio/recordingfile.h"
#include "radio/tmyradioform.h"
#include "radio/tradioform.h"
#include "radio/tradiosaveform.h"
#include "ui/appcontext.h"
#include "ui/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace vidmo {

RadioPanel::RadioPanel(AppContext &ctx) : m_ctx(ctx), m_status(std::make_unique<RadioStatus>(ctx))
{}

RadioPanel::~RadioPanel()
{
    if (m_ctx.services.audio)
        m_ctx.services.audio->setObserver(nullptr);
}

TForm1 &RadioPanel::form() const { return *m_ctx.windows.Form1; }

IAudioEngine &RadioPanel::audio() const { return *m_ctx.services.audio; }

QString RadioPanel::nothingPlaysText() const
{
    return m_ctx.lang(QStringLiteral("Radio"), QStringLiteral("NothingPlays"),
                      QStringLiteral("Запись невозможна: сейчас не играет ни одна радиостанция."));
}

QString RadioPanel::encoderFailedText() const
{
    return m_ctx.lang(QStringLiteral("Radio"), QStringLiteral("EncoderFailed"),
                      QStringLiteral("Не удалось запустить кодировщик lame, запись не начата."));
}

QString RadioPanel::encoderStoppedText(const QString &reason) const
{
    return m_ctx
        .lang(QStringLiteral("Radio"), QStringLiteral("EncoderStopped"),
              QStringLiteral("Запись остановлена: кодировщик lame завершил работу (%1). "
                             "Возможно, диск заполнен или в папку нельзя записывать."))
        .arg(reason);
}

// Shown while the main window is made, before the settings window opens the
// language file, so it has no key.
QString RadioPanel::wmaPluginFailedText() const
{
    return QStringLiteral("Ошибка загрузки библиотеки basswma.dll");
}

// %1 is the file, wherever a language puts it.
QString RadioPanel::savedText(const QString &file) const
{
    return m_ctx
        .lang(QStringLiteral("Radio"), QStringLiteral("Saved"),
              QStringLiteral("Запись сохранена: %1"))
        .replace(QStringLiteral("%1"), file);
}

void RadioPanel::initEngine(quintptr window)
{
    audio().BASS_Init(-1, 44100, bass::DEVICE_SPEAKERS, window, nullptr);
    audio().setObserver(this);
    // Relative to the current directory, as the plug-in always was.
    if (audio().BASS_PluginLoad(QStringLiteral(".\\basswma.dll"), bass::UNICODE_FLAG) == 0)
        m_ctx.services.messageBox->show(wmaPluginFailedText());
}

void RadioPanel::releaseEngine()
{
    audio().setObserver(nullptr);
    audio().BASS_Free();
    m_held = false;
    m_recording = false;
}

void RadioPanel::freeStream()
{
    // The handle stays in RadioStream; the engine refuses it from now on.
    audio().BASS_StreamFree(form().RadioStream);
    m_held = false;
    m_status->stopped();
    if (m_recording)
        recordingEnded(); // the encoder goes with its stream
}

void RadioPanel::recordingEnded()
{
    m_recording = false;
    TForm1 &f = form();
    // The full path is in the tool tip; the label keeps the file name whole.
    const QString path = QFileInfo(m_recordingFile).absoluteFilePath();
    const QString text = savedText(path);
    f.recordNotice->setText(QFontMetrics(f.recordNotice->font())
                                .elidedText(text, Qt::ElideMiddle, f.recordNotice->width()));
    f.recordNotice->setToolTip(text);
    f.recordNotice->show();
    f.recordNoticeTimer->start();
}

void RadioPanel::StartRadioStream(const QByteArray &url)
{
    TForm1 &f = form();
    freeStream();
    m_station = std::exchange(m_nextStation, QString());
    audio().BASS_SetConfig(bass::CONFIG_NET_PLAYLIST, 1);
    f.RadioStream = audio().BASS_StreamCreateURL(url, 0, bass::STREAM_STATUS, nullptr, nullptr);
    m_held = f.RadioStream != 0;
    audio().BASS_ChannelPlay(f.RadioStream, false);
    // Told while it was being created, before its handle was known here.
    m_status->started(f.RadioStream, m_station, url, streamInfo());
}

void RadioPanel::Button1Click() { StartRadioStream(form().MyRadioUrl.toLocal8Bit()); }

void RadioPanel::sScrollBar1Change()
{
    const QScrollBar *bar = form().sScrollBar1;
    const auto volume = float(double(bar->value()) / double(bar->maximum()));
    audio().BASS_ChannelSetAttribute(form().RadioStream, bass::ATTRIB_VOL, volume);
}

void RadioPanel::showRecordButton(bool record)
{
    form().sSpeedButton(10)->setVisible(record);
    form().sSpeedButton(11)->setVisible(!record);
}

void RadioPanel::sSpeedButton10Click()
{
    // An encoder on no stream, or on one that never opened, would write
    // nothing while the buttons claimed a recording; say so instead.
    if (!m_held || streamInfo().status == StreamStatus::Failed) {
        m_ctx.services.messageBox->show(nothingPlaysText());
        return;
    }
    showRecordButton(false);
    if (m_ctx.windows.RadioSaveForm->exec() != QDialog::Accepted) {
        showRecordButton(true);
        return;
    }
    // A bare name goes to the music folder, not to wherever the program was
    // started from, and an earlier recording is never written over.
    const QString &music = m_ctx.services.musicDir;
    const QString file = claimRecordingFile(form().sEdit1->text(), m_station,
                                            music.isEmpty() ? musicFolder() : music);
    const QString command = recordingCommandLine(file, m_ctx.services.programDir);
    const HENCODE encoder = audio().BASS_Encode_Start(
        form().RadioStream, command, bass::UNICODE_FLAG | bass::ENCODE_AUTOFREE, nullptr, nullptr);
    if (encoder == 0) {
        // Nothing was written into the claimed file; do not leave it behind.
        if (QFileInfo(file).size() == 0)
            QFile::remove(file);
        showRecordButton(true);
        m_ctx.services.messageBox->show(encoderFailedText());
        return;
    }
    m_recordingFile = file;
    m_recording = true;
    m_encoder = encoder;
}

StreamInfo RadioPanel::streamInfo() const
{
    return m_held ? audio().streamInfo(form().RadioStream) : StreamInfo{};
}

void RadioPanel::streamInfoChanged(HSTREAM handle, const StreamInfo &info)
{
    m_status->streamInfoChanged(handle, info);
}

void RadioPanel::encoderFailed(HENCODE encoder, const QString &reason)
{
    if (!m_recording || encoder != m_encoder)
        return;
    m_recording = false;
    showRecordButton(true);
    if (QWidget *mini = m_ctx.windows.RadioForm; mini && !mini->isHidden()) {
        m_ctx.windows.RadioForm->sSpeedButton(1)->show();
        m_ctx.windows.RadioForm->sSpeedButton(2)->hide();
    }
    m_ctx.services.messageBox->show(encoderStoppedText(reason));
}

void RadioPanel::sSpeedButton11Click()
{
    showRecordButton(true);
    audio().BASS_Encode_Stop(form().RadioStream);
    if (m_recording)
        recordingEnded();
}

void RadioPanel::sSpeedButton12Click() { freeStream(); }

void RadioPanel::sSpeedButton13Click()
{
    m_ctx.windows.RadioForm->show();
    form().hide();
}

void RadioPanel::sSpeedButton14Click()
{
    TMyRadioForm *own = m_ctx.windows.MyRadioForm;
    own->show(); // modal: the window says so itself
    own->activateWindow();
}

void RadioPanel::radioPageShown()
{
    // The same button leads to a foreign page on the other row, which leaves the panel be.
    if (m_recording && !form().sPanel2->isHidden())
        showRecordButton(false);
}

} // namespace vidmo
