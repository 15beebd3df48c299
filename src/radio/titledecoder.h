#pragma once

#include <QByteArray>
#include <QString>

namespace vidmo {

// Stations send titles in whatever their software was set up with: UTF-8,
// and in Russian-speaking countries still often Windows-1251 or KOI8-R,
// with nothing in the stream to say which.

// Decodes a title as the station sent it: UTF-8 when the bytes are valid
// UTF-8; otherwise Windows-1251 or KOI8-R when the bytes read as Cyrillic
// words, the two told apart by how common their letters are in Russian;
// otherwise Latin-1 (0x80-0x9F as Windows-1252, where Latin-1 has only
// control codes). Surrounding blanks and NULs are dropped.
QString decodeTitle(const QByteArray &raw);

// A title that a library has already decoded, taking bytes it did not
// recognise for Latin-1 or Windows-1252: the bytes are recovered and
// decoded again as above. Text that cannot have come about that way (any
// character beyond those code pages) is returned as it is.
QString redecodeTitle(const QString &text);

} // namespace vidmo
