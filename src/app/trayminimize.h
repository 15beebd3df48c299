#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vidmo {

struct AppContext;

// Minimise to the tray. The tray value is the settings window's, as loaded
// at start: "1" sends a minimised program to the tray icon, "0" keeps it on
// the taskbar, anything else leaves the window system's minimise alone.
// Without a tray on the desktop "1" keeps the taskbar too: a window taken
// off the taskbar with no icon to lead back would be lost.
class TrayMinimize final : public QObject
{
    Q_OBJECT

public:
    explicit TrayMinimize(AppContext &ctx);

    QString trayValue() const;

    // Shows the tray icon for the value "1"; nothing ever hides it again.
    void showTrayIcon();
    // Makes minimise() the answer to the program's window being minimised:
    // the main window, or the mini radio that stands in its place.
    void install();

    // The secondary windows go to the tray and come back with the program's
    // window; on the taskbar the window manager minimises them with it, as
    // they are transient for it.
    void minimise(); // AppMinimize
    // Also what a second start of the program asks of the running one.
    void restoreFromTray(); // TrayIcon1DblClick

    // The tray icon's tool tip: the program and the station playing, if any,
    // with what is on air or the state of the station on a line of its own.
    void showStation(const QString &station, const QString &detail = QString());
    static QString toolTip(const QString &station, const QString &detail = QString());

    // True while the window comes back from the tray: that is no new show
    // of the window, so its show handler must not run.
    bool restoring() const { return m_restoring; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The program's window now: the mini radio while it has the main window
    // hidden, else the main window.
    QWidget *currentWindow() const;

    AppContext &m_ctx;
    QPointer<QWidget> m_minimised;         // the window whose minimise is answered next
    QPointer<QWidget> m_inTray;            // the window the tray icon brings back
    QList<QPointer<QWidget>> m_inTrayWith; // the secondary windows that went with it
    bool m_restoring = false;
};

} // namespace vidmo
