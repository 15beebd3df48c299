#pragma once

#include <QString>

namespace vidmo {

// The user's music folder: the desktop's music directory, else ~/Music.
QString musicFolder();

// The folder under the music folder that takes recordings named without a
// directory.
QString recordingsFolder(const QString &musicDir);

// A station's name as a file name: no '/', no control characters, no leading
// '.', not blank; "MyRecord" when nothing is left of it.
QString safeRecordingName(const QString &station);

// The MP3 file a recording called `name` writes, claimed on disk so that no
// later recording takes it. A name without a directory goes into
// recordingsFolder(musicDir), which is created when missing; a name with one
// keeps it. A blank name (or a blank last part) stands for the station's name.
// An existing file is never reused: " (2)", " (3)", ... go before ".mp3".
// When the file cannot be created (a missing directory the user typed), the
// first free path is returned all the same and the encoder reports it.
QString claimRecordingFile(const QString &name, const QString &station, const QString &musicDir);

} // namespace vidmo
