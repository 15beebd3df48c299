#pragma once

#include <QString>
#include <QStringList>

namespace vidmo::test {

// Runs a helper program (xprop, xwininfo, xdotool, ...) to its end and returns
// what it wrote on its standard output; empty when it did not finish in 10 s.
QString processOutput(const QString &program, const QStringList &args);

} // namespace vidmo::test
