// Which file a recording writes: the music folder for bare names, the
// station's name for blank ones, and never a file that is already there.
#include "radio/recordingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Calls vidmo::claimRecordingFile twice with the same inputs. Both calls must return distinct
// files, created empty, and leave every file already present untouched.
class tst_recordingfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void claimsAFreshFile_data();
    void claimsAFreshFile();
};

void tst_recordingfile::claimsAFreshFile_data()
{
    // Paths are relative to a temporary directory, which is also the current
    // one; '@' in a name stands for its absolute path. The music folder is
    // "Music" there and does not exist at first.
    // clang-format off
    QTest::addColumn<QStringList>("existing"); // files already there, each holding "old"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("first");        // the file of a first recording
    QTest::addColumn<QString>("second");       // ... and of a second one under the same name
    QTest::addColumn<bool>("created");         // the claimed files exist, empty

    // The subfolder of the music folder where bare names land; it is expected even though "Music"
    // does not exist before the first claim.
    const QString rec = u"Music/Vidmo Player/"_s;
    // The second call gets " (2)" because the first call already created MyRecord.mp3.
    QTest::newRow("bare name goes to the music folder") << QStringList{} << u"MyRecord"_s << u"Европа+"_s << rec + u"MyRecord.mp3"_s << rec + u"MyRecord (2).mp3"_s << true;
    QTest::newRow("existing file is kept") << QStringList{rec + u"Night.mp3"_s} << u"Night"_s << QString() << rec + u"Night (2).mp3"_s << rec + u"Night (3).mp3"_s << true;
    QTest::newRow("first free number") << QStringList{rec + u"Night.mp3"_s, rec + u"Night (2).mp3"_s} << u"Night"_s << QString() << rec + u"Night (3).mp3"_s << rec + u"Night (4).mp3"_s << true;
    // With Night and Night (3) present, the first claim takes the lowest free number, 2, and the
    // second skips the taken 3 and gets 4.
    QTest::newRow("a gap is filled") << QStringList{rec + u"Night.mp3"_s, rec + u"Night (3).mp3"_s} << u"Night"_s << QString() << rec + u"Night (2).mp3"_s << rec + u"Night (4).mp3"_s << true;
    QTest::newRow("empty name: the station") << QStringList{} << QString() << u"Европа+"_s << rec + u"Европа+.mp3"_s << rec + u"Европа+ (2).mp3"_s << true;
    // Runs of blanks in the station name collapse to one blank in the file name.
    QTest::newRow("blank name: the station") << QStringList{} << u" \t "_s << u"Радио   ULTRA"_s << rec + u"Радио ULTRA.mp3"_s << rec + u"Радио ULTRA (2).mp3"_s << true;
    // With neither a name nor a station, the fallback name "MyRecord" is used.
    QTest::newRow("empty name, no station") << QStringList{} << QString() << QString() << rec + u"MyRecord.mp3"_s << rec + u"MyRecord (2).mp3"_s << true;
    // Station names are cleaned before use: a slash becomes a dash, leading dots are dropped and
    // control characters become blanks.
    QTest::newRow("station with a slash") << QStringList{} << QString() << u"AC/DC Radio"_s << rec + u"AC-DC Radio.mp3"_s << rec + u"AC-DC Radio (2).mp3"_s << true;
    QTest::newRow("station with leading dots") << QStringList{} << QString() << u"..hidden"_s << rec + u"hidden.mp3"_s << rec + u"hidden (2).mp3"_s << true;
    QTest::newRow("station with control characters") << QStringList{} << QString() << u"Rock\nFM\u0007 1"_s << rec + u"Rock FM 1.mp3"_s << rec + u"Rock FM 1 (2).mp3"_s << true;
    // A station of nothing but dots and blanks cleans to nothing, so the fallback "MyRecord"
    // applies.
    QTest::newRow("station of dots only") << QStringList{} << QString() << u" ... "_s << rec + u"MyRecord.mp3"_s << rec + u"MyRecord (2).mp3"_s << true;
    QTest::newRow("leading dash") << QStringList{} << u"-loud"_s << QString() << rec + u"-loud.mp3"_s << rec + u"-loud (2).mp3"_s << true;
    // The name's own blanks are kept, and the number follows one more blank, so " a b " gives " a
    // b  (2)".
    QTest::newRow("blanks around a name are kept") << QStringList{} << u" a b "_s << QString() << rec + u" a b .mp3"_s << rec + u" a b  (2).mp3"_s << true;
    // An absolute path keeps its own directory and ignores the music folder; the existing
    // night.mp3 pushes the first claim to (2).
    QTest::newRow("absolute path kept") << QStringList{u"elsewhere/night.mp3"_s} << u"@/elsewhere/night"_s << u"Европа+"_s << u"elsewhere/night (2).mp3"_s << u"elsewhere/night (3).mp3"_s << true;
    // A directory path with no file name takes the station as the file name inside that directory;
    // the file "x" only makes the directory exist.
    QTest::newRow("directory without a name: the station") << QStringList{u"elsewhere/x"_s} << u"@/elsewhere/"_s << u"Maximum"_s << u"elsewhere/Maximum.mp3"_s << u"elsewhere/Maximum (2).mp3"_s << true;
    QTest::newRow("relative directory kept") << QStringList{u"sub/x"_s} << u"sub/song"_s << QString() << u"sub/song.mp3"_s << u"sub/song (2).mp3"_s << true;
    // In a missing directory nothing is created, so both calls return the same path and neither
    // file exists.
    QTest::newRow("missing directory is not made") << QStringList{} << u"@/missing/song"_s << QString() << u"missing/song.mp3"_s << u"missing/song.mp3"_s << false;
    // clang-format on
}

void tst_recordingfile::claimsAFreshFile()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, station);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, created);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString previous = QDir::currentPath();
    // The temporary directory becomes the current one, so relative names such as "sub/song"
    // resolve inside it; the guard restores the previous directory even when a QVERIFY returns
    // early.
    QVERIFY(QDir::setCurrent(root.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    const QDir dir(root.path());
    // Each pre-existing file gets its directory made first and holds "old", which is checked again
    // at the end.
    for (const QString &path : std::as_const(existing)) {
        QVERIFY(dir.mkpath(QFileInfo(path).path()));
        QFile f(dir.filePath(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // '@' can only be replaced here, once the temporary path is known.
    name.replace(u'@', root.path());
    const QString music = dir.filePath(u"Music"_s);

    const QString one = vidmo::claimRecordingFile(name, station, music);
    const QString two = vidmo::claimRecordingFile(name, station, music);
    // Both sides are made absolute, so a returned path that is relative resolves against the
    // current directory, which is root.
    QCOMPARE(QFileInfo(one).absoluteFilePath(), dir.filePath(first));
    QCOMPARE(QFileInfo(two).absoluteFilePath(), dir.filePath(second));
    for (const QString &path : {one, two}) {
        QCOMPARE(QFileInfo::exists(path), created);
        if (created)
            QCOMPARE(QFileInfo(path).size(), 0);
    }
    // Every pre-existing file must still hold "old", so a claim never truncates or overwrites a
    // file.
    for (const QString &path : std::as_const(existing)) {
        QFile f(dir.filePath(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
    }
}

QTEST_APPLESS_MAIN(tst_recordingfile)
#include "tst_recordingfile.moc"
