#include "app/trayminimize.h"

#include "app/tform1.h"
#include "radio/tradioform.h"
#include "settings/tsettingform.h"
#include "ui/appcontext.h"
#include "ui/windowutil.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QSystemTrayIcon>

namespace vidmo {

namespace {

// The program's other windows on the screen now: dialogs, the kind that is
// transient for the main window. A modal one stays: hiding it would end it.
QList<QPointer<QWidget>> shownSecondaryWindows(const QWidget *programWindow)
{
    QList<QPointer<QWidget>> list;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != programWindow && w->windowType() == Qt::Dialog && !w->isHidden() && !w->isModal())
            list << w;
    }
    return list;
}

} // namespace

TrayMinimize::TrayMinimize(AppContext &ctx) : QObject(nullptr), m_ctx(ctx) {}

QString TrayMinimize::trayValue() const { return m_ctx.windows.SettingForm->sEdit6->text(); }

void TrayMinimize::showTrayIcon()
{
    if (trayValue() == u"1")
        m_ctx.windows.Form1->TrayIcon1->show();
}

void TrayMinimize::install()
{
    // Installing again (every show of the window) keeps one filter.
    m_ctx.windows.Form1->installEventFilter(this);
    if (m_ctx.windows.RadioForm)
        m_ctx.windows.RadioForm->installEventFilter(this);
}

bool TrayMinimize::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWidget *>(watched);
    // Answered once the minimise is over: whoever minimised the window may
    // still show it as part of that (QWidget::showMinimized does).
    if (window && event->type() == QEvent::WindowStateChange && window->isMinimized()) {
        m_minimised = window;
        QMetaObject::invokeMethod(m_ctx.windows.Form1, &TForm1::AppMinimize, Qt::QueuedConnection);
    }
    return false;
}

QWidget *TrayMinimize::currentWindow() const
{
    QWidget *mini = m_ctx.windows.RadioForm;
    if (mini && !mini->isHidden() && m_ctx.windows.Form1->isHidden())
        return mini;
    return m_ctx.windows.Form1;
}

void TrayMinimize::minimise()
{
    QWidget *window = m_minimised ? m_minimised.data() : currentWindow();
    m_minimised = nullptr;
    const QString value = trayValue();
    // Asked now, not at start: a tray host may come and go.
    const bool trayHere = QSystemTrayIcon::isSystemTrayAvailable();
    // Two independent tests, as the setting has two meaningful values.
    if (value == u"1" && trayHere) {
        m_inTray = window;
        m_inTrayWith = shownSecondaryWindows(window);
        for (const auto &w : std::as_const(m_inTrayWith))
            w->hide();
        window->hide(); // off the screen and off the taskbar; the tray icon leads back
    }
    if (value == u"0" || (value == u"1" && !trayHere))
        window->showMinimized();
}

void TrayMinimize::restoreFromTray()
{
    QWidget *window = m_inTray ? m_inTray.data() : currentWindow();
    m_inTray = nullptr;
    m_restoring = true;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    for (const auto &w : std::as_const(m_inTrayWith)) {
        if (w)
            showReturning(w);
    }
    m_inTrayWith.clear();
    m_restoring = false;
    // Minimised with the window by the window manager; a restore that does not
    // come from it (a second start of the program) brings them back here.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowType() == Qt::Dialog && !w->isHidden() && w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }
    window->raise();
    window->activateWindow();
    // A modal window open over it stays the one that takes the input.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

QString TrayMinimize::toolTip(const QString &station, const QString &detail)
{
    QString tip = QStringLiteral("Vidmo Player");
    if (!station.isEmpty())
        tip += QStringLiteral(" — ") + station;
    if (!detail.isEmpty())
        tip += u'\n' + detail;
    return tip;
}

void TrayMinimize::showStation(const QString &station, const QString &detail)
{
    m_ctx.windows.Form1->TrayIcon1->setToolTip(toolTip(station, detail));
}

} // namespace vidmo
