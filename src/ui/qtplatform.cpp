/*
 * Qt and desktop implementations of the message box and shell interfaces.
 */
#include "ui/qtplatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace vidmo {

void QtMessageBox::show(const QString &text)
{
    // Its parent is whichever window is active, if any.
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void DesktopShell::open(const QString &target)
{
    const QUrl url = target.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(target)
                                                         : QUrl(target, QUrl::TolerantMode);
    QDesktopServices::openUrl(url);
}

} // namespace vidmo
