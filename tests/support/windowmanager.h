#pragma once

#include <QProcess>
#include <QString>

namespace vidmo::test {

// A real window manager on the test display: openbox, started here unless
// one already runs there, and stopped again by the one who started it.
class WindowManager
{
public:
    WindowManager() = default;
    ~WindowManager();

    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // True once a window manager manages the display.
    bool ensureRunning();
    static bool isRunning();

private:
    QProcess m_openbox;
};

// A system tray on the test display (trayer), for as long as it is kept
// running; the tests that need one start it, those that test its absence stop it.
class TrayHost
{
public:
    TrayHost() = default;
    ~TrayHost() { stop(); }

    TrayHost(const TrayHost &) = delete;
    TrayHost &operator=(const TrayHost &) = delete;

    // True once Qt sees the tray.
    bool start();
    void stop();

private:
    QProcess m_trayer;
};

} // namespace vidmo::test
