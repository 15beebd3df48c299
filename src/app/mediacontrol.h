#pragma once

#include <QObject>
#include <QString>

namespace vidmo {

struct AppContext;

// The player as the desktop's media keys, sound menu and lock screen see it:
// play, pause and stop the radio, step through the own stations, the volume
// of the radio panel's bar, and the main window brought up or closed. It
// works through the windows' own controls, so what it does is what a click
// does.
class MediaControl final : public QObject
{
    Q_OBJECT

public:
    explicit MediaControl(AppContext &ctx);

    // A station is opening or playing.
    bool playing() const;
    // Replays the station started last; nothing while one plays or none ever did.
    void play();
    // Turns the radio off, as its turn-off button does.
    void stop();
    void playPause();
    // The next or previous own station that has an address, round the end;
    // from the first (or last) when the station started last is none of them.
    void next();
    void previous();
    bool canStep() const;

    // The volume bar's position, 0.0 to 1.0.
    double volume() const;
    void setVolume(double volume);

    // Brings the main window up: out of the tray, out of the minimised state,
    // and in place of the mini radio.
    void raise();
    void quit();

    // The station playing, what is on air, and the handle they belong to.
    QString station() const;
    QString title() const;
    quint32 handle() const;

Q_SIGNALS:
    // Playback, station or title changed.
    void statusChanged();
    void volumeChanged();

private:
    void step(int direction);

    AppContext &m_ctx;
};

} // namespace vidmo
