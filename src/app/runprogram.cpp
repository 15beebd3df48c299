#include "app/runprogram.h"

#include "app/mpris.h"
#include "app/programblock.h"
#include "app/singleinstance.h"
#include "app/tform1.h"
#include "radio/gst/gstaudioengine.h"
#include "radio/recordingfile.h"
#include "settings/networkhttpclient.h"
#include "sources/networkplaylistfetcher.h"
#include "ui/appcontext.h"
#include "ui/qtplatform.h"
#include "ui/windowutil.h"
#include "web/qtwebview.h"
#include "web/sourcescheme.h"

#include <QApplication>
#include <QDBusConnection>

namespace vidmo {

void prepareProcess()
{
    // A first start as root would otherwise end before any window appears.
    allowWebEngineAsRoot();
    // The channel pages reach their sources through it.
    registerSourceScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

int runProgram(QApplication &app, const RunOptions &options)
{
    QApplication::setApplicationName(QStringLiteral("vidmo-player"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vidmo Player"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString programDir = options.programDir.isEmpty()
                                   ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                   : options.programDir;
    // Before anything slow starts: a second start only hands over and ends.
    SingleInstance instance(programDir);
    if (!instance.claim())
        return 0;

    loadLayoutFonts();
    QtMessageBox messageBox;
    DesktopShell shell;
    QtWebViewFactory webViews;
    NetworkHttpClient http;
    GstAudioEngine audio;
    NetworkPlaylistFetcher playlistFetcher;

    Services services;
    services.programDir = programDir;
    services.serverBase = options.serverBase.isEmpty() ? QStringLiteral(VIDMO_SERVER_BASE)
                                                       : options.serverBase;
    services.musicDir = musicFolder();
    services.messageBox = &messageBox;
    services.shell = &shell;
    services.webViews = &webViews;
    services.http = &http;
    services.audio = &audio;
    services.playlistFetcher = &playlistFetcher;

    ProgramBlock program(std::move(services));
    program.createWindows();
    TForm1 *main = program.context().windows.Form1;
    QObject::connect(main, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // A second start brings the program back as the tray icon does: from the
    // tray or the minimised state, with its other windows, in front.
    QObject::connect(&instance, &SingleInstance::activationRequested, main,
                     &TForm1::TrayIcon1DblClick);
    // The desktop's media controls, where there is a session bus.
    Mpris mpris(program.context());
    mpris.registerOn(QDBusConnection::sessionBus());
    program.showMainWindow();
    if (options.shown)
        options.shown(program);
    return QApplication::exec();
}

} // namespace vidmo
