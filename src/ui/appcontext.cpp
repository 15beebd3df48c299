/*
 * Reads texts from the open language file, falling back to "0" or to the caller's design wording.
 */
#include "ui/appcontext.h"

#include "settings/inifile.h"

namespace vidmo {

QString AppContext::lang(const QString &section, const QString &key) const
{
    const QString missing = QStringLiteral("0");
    // A null languageFile gives the fallback without reading anything.
    return languageFile ? languageFile->readString(section, key, missing) : missing;
}

QString AppContext::lang(const QString &section, const QString &key,
                         const QString &designText) const
{
    return languageFile ? languageFile->readString(section, key, designText) : designText;
}

} // namespace vidmo
