/*
 * Builds the lame command line a recording runs, preferring a lame found beside the executable.
 */
#include "radio/recordingcommand.h"

#include "radio/commandline.h"

#include <QFileInfo>

namespace vidmo {

QString encoderProgram(const QString &programDir)
{
    // programDir is joined without a separator, so it is expected to end with one.
    const QFileInfo beside(programDir + QStringLiteral("lame"));
    if (beside.isFile() && beside.isExecutable())
        return beside.filePath();
    return QStringLiteral("lame");
}

QString recordingCommandLine(const QString &file, const QString &programDir)
{
    QString output = file;
    if (output.startsWith(QLatin1Char('-')))
        output.prepend(QStringLiteral("./"));
    return quoteCommandArgument(encoderProgram(programDir))
           + QStringLiteral(" --alt-preset standard - ") + quoteCommandArgument(output);
}

} // namespace vidmo
