#pragma once

#include "radio/audioengine.h"

#include <QObject>
#include <QString>

namespace vidmo {

struct AppContext;

// What the radio is doing now, for every place that shows it: the main
// window's status line, the mini radio, the tray icon's tool tip and the
// desktop's media controls. It follows the one stream the panel holds and
// ignores news of any other.
class RadioStatus final : public QObject
{
    Q_OBJECT

public:
    explicit RadioStatus(const AppContext &ctx);

    // A station was opened as handle (0: it did not open). name is the
    // catalogue's or the own station's, empty when it has none.
    void started(HSTREAM handle, const QString &name, const QByteArray &url,
                 const StreamInfo &info);
    // Turned off, or freed before the next station.
    void stopped();
    void streamInfoChanged(HSTREAM handle, const StreamInfo &info);

    StreamStatus status() const { return m_info.status; }
    HSTREAM handle() const { return m_handle; }
    // Our name for the station, else the name the stream gives itself.
    QString station() const;
    QString title() const { return m_info.title; }
    // What was started last, played again by the desktop's Play.
    const QByteArray &lastUrl() const { return m_lastUrl; }
    const QString &lastName() const { return m_lastName; }

    // One line in the interface language: the station with what is on air,
    // or with the state while there is no sound; empty when nothing plays.
    QString line() const;
    // The state or what is on air without the station; empty when neither.
    QString detail() const;

    static QString connectingText(const AppContext &ctx);
    static QString unavailableText(const AppContext &ctx);

Q_SIGNALS:
    void changed();

private:
    void set(HSTREAM handle, const StreamInfo &info);

    const AppContext &m_ctx;
    HSTREAM m_handle = 0;
    StreamInfo m_info;
    QString m_name;
    QByteArray m_lastUrl;
    QString m_lastName;
};

} // namespace vidmo
