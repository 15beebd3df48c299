/*
 * Strips trailing blanks and dots from each '/'-separated component of a path.
 */
#include "catalogue/pagename.h"

#include <QStringList>

namespace vidmo {

QString withoutTrailingBlanksAndDots(const QString &path)
{
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString &part : parts) {
        qsizetype n = part.size();
        while (n > 0 && (part.at(n - 1) == QLatin1Char(' ') || part.at(n - 1) == QLatin1Char('.')))
            --n;
        // n is 0 only for a part of blanks and dots alone, which keeps its full text.
        if (n > 0)
            part.truncate(n);
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace vidmo
