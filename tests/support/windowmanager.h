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

} // namespace vidmo::test
