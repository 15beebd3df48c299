#pragma once

#include <QString>

namespace vidmo {

// The catalogue was written for a file system that ignores trailing blanks and
// dots in a name ("europa+.htm " is the file "europa+.htm"); ours keeps them.
// Returns `path` ('/' as separator) with each component's trailing blanks and
// dots dropped. A component of blanks and dots only is left as it is: "." and
// ".." stay directory references, and no component becomes empty.
QString withoutTrailingBlanksAndDots(const QString &path);

} // namespace vidmo
