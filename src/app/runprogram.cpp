#include "app/runprogram.h"

#include "app/programblock.h"
#include "app/tform1.h"
#include "radio/gst/gstaudioengine.h"
#include "radio/recordingfile.h"
#include "settings/networkhttpclient.h"
#include "ui/appcontext.h"
#include "ui/qtplatform.h"
#include "ui/windowutil.h"
#include "web/qtwebview.h"
#include "web/sourcescheme.h"

#include <QApplication>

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
    loadLayoutFonts();

    QtMessageBox messageBox;
    DesktopShell shell;
    QtWebViewFactory webViews;
    NetworkHttpClient http;
    GstAudioEngine audio;

    Services services;
    services.programDir = options.programDir.isEmpty()
                              ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                              : options.programDir;
    services.serverBase = options.serverBase.isEmpty() ? QStringLiteral(VIDMO_SERVER_BASE)
                                                       : options.serverBase;
    services.musicDir = musicFolder();
    services.messageBox = &messageBox;
    services.shell = &shell;
    services.webViews = &webViews;
    services.http = &http;
    services.audio = &audio;

    ProgramBlock program(std::move(services));
    program.createWindows();
    QObject::connect(program.context().windows.Form1, &TForm1::closed, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    program.showMainWindow();
    if (options.shown)
        options.shown(program);
    return QApplication::exec();
}

} // namespace vidmo
