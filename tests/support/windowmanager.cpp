/*
 * Checks through xprop whether an EWMH window manager is alive on X, starts openbox when none is
 * and waits for it to take over, and runs trayer as a system tray host. WindowManager stops only
 * an openbox it started itself, terminating it before killing it; TrayHost stops trayer with kill.
 */
#include "windowmanager.h"

#include "processoutput.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>

namespace vidmo::test {

namespace {

// The window a running EWMH window manager names on the root window; a
// manager that went away leaves the property behind with a dead window.
QString supportingWindow(const QString &on)
{
    // Reads the same property on the named window rather than on the root.
    const QString out = processOutput(
        QStringLiteral("xprop"),
        {QStringLiteral("-id"), on, QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    // xprop prints the value as "window id # 0x" followed by hex digits; only lowercase digits
    // match.
    const auto m = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)")).match(out);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

bool WindowManager::isRunning()
{
    const QString out = processOutput(
        QStringLiteral("xprop"),
        {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    const auto m = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)")).match(out);
    // The check window names itself while its manager lives.
    return m.hasMatch() && supportingWindow(m.captured(1)) == m.captured(1);
}

bool WindowManager::ensureRunning()
{
    if (isRunning())
        return true;
    // Openbox's error output goes to the test's own stderr.
    m_openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_openbox.waitForStarted())
        return false;
    // Polls every 100 ms for up to 15 s, since the process can start before it has claimed the
    // screen.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (isRunning())
            return true;
        QThread::msleep(100);
    }
    return false;
}

WindowManager::~WindowManager()
{
    // Nothing to stop when a manager was already running, or when openbox has exited.
    if (m_openbox.state() == QProcess::NotRunning)
        return;
    m_openbox.terminate();
    if (!m_openbox.waitForFinished(5000)) {
        m_openbox.kill();
        m_openbox.waitForFinished();
    }
}

bool TrayHost::start()
{
    m_trayer.start(QStringLiteral("trayer"),
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                    QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
                    QStringLiteral("32")});
    // Succeeds only once Qt sees a system tray, waiting up to 15 s while processing events.
    return m_trayer.waitForStarted()
           && QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000);
}

void TrayHost::stop()
{
    if (m_trayer.state() == QProcess::NotRunning)
        return;
    m_trayer.kill();
    m_trayer.waitForFinished();
}

} // namespace vidmo::test
