/*
 * Runs a program for up to ten seconds and returns its standard output, or empty on timeout.
 */
#include "processoutput.h"

#include <QProcess>

namespace vidmo::test {

QString processOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace vidmo::test
