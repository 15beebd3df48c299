// The encoder command line of a recording: what lame receives as its
// arguments once the engine has split the line, for the file names users type.
#include "radio/commandline.h"
#include "radio/recordingcommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Builds the recording command line and splits it with vidmo::splitCommandLine, as the engine
// does, then checks that the result is the encoder program, its fixed preset options, a dash and
// exactly one output argument.
class tst_recordingcommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outputIsOneArgument_data();
    void outputIsOneArgument();
    void encoderBesideExecutableElsePath_data();
    void encoderBesideExecutableElsePath();
};

// Each row pairs a typed name with the last argument the split must yield; the test appends ".mp3"
// to the name itself.
void tst_recordingcommand::outputIsOneArgument_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    QTest::newRow("first recording") << "MyRecord" << "MyRecord.mp3";
    QTest::newRow("blank in the name") << "My Song" << "My Song.mp3";
    QTest::newRow("runs of blanks and a tab") << "  a\t b  " << "  a\t b  .mp3";
    // An empty name still yields one argument, ".mp3", rather than being dropped by the split.
    QTest::newRow("empty name") << "" << ".mp3";
    // A name that starts with a dash comes back prefixed with "./", so the encoder cannot read the
    // output file as an option; a dash inside a name is left alone.
    QTest::newRow("leading dash") << "-V0" << "./-V0.mp3";
    QTest::newRow("looks like an option") << "--help me" << "./--help me.mp3";
    QTest::newRow("dash inside") << "Rock-FM" << "Rock-FM.mp3";
    QTest::newRow("double quotes") << "say \"hi\"" << "say \"hi\".mp3";
    // Backslashes at the end of a name and before a quote must come back literally, not be
    // consumed as escapes by the split.
    QTest::newRow("trailing backslash") << "dir\\" << "dir\\.mp3";
    QTest::newRow("backslash before a quote") << "a\\\"b" << "a\\\"b.mp3";
    // Shell characters must come back as plain text inside the single file argument.
    QTest::newRow("shell characters stay text") << "$(rm x); `id` & *" << "$(rm x); `id` & *.mp3";
    QTest::newRow("absolute path with blanks") << "/tmp/my records/night" << "/tmp/my records/night.mp3";
    QTest::newRow("Cyrillic") << "Европа плюс" << "Европа плюс.mp3";
    // clang-format on
}

void tst_recordingcommand::outputIsOneArgument()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    // A fresh, empty directory serves as the program directory, so no encoder lies beside it and
    // the first argument must be the bare "lame" from PATH.
    QTemporaryDir noLame;
    const QString line = vidmo::recordingCommandLine(name + u".mp3"_s,
                                                     noLame.path() + QLatin1Char('/'));
    // The whole list is compared, so a file name split into extra arguments, or a lost argument,
    // fails the row.
    QCOMPARE(vidmo::splitCommandLine(line),
             (QStringList{u"lame"_s, u"--alt-preset"_s, u"standard"_s, u"-"_s, file}));
}

void tst_recordingcommand::encoderBesideExecutableElsePath_data()
{
    // clang-format off
    QTest::addColumn<QString>("subdir");     // the program directory inside the temporary one
    QTest::addColumn<bool>("lameFile");      // a file "lame" lies there
    QTest::addColumn<bool>("executable");    // ... and may be run
    QTest::addColumn<bool>("beside");        // the one beside the executable is used

    QTest::newRow("none beside: PATH") << "bin" << false << false << false;
    QTest::newRow("executable beside") << "bin" << true << true << true;
    // A file without owner execute permission is passed over, and the encoder is taken from PATH.
    QTest::newRow("not executable beside: PATH") << "bin" << true << false << false;
    // A blank in the program directory checks that the full encoder path also stays one argument
    // after the split.
    QTest::newRow("program directory with blanks") << "Vidmo Player" << true << true << true;
    // clang-format on
}

void tst_recordingcommand::encoderBesideExecutableElsePath()
{
    QFETCH(QString, subdir);
    QFETCH(bool, lameFile);
    QFETCH(bool, executable);
    QFETCH(bool, beside);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The trailing slash matters because the expected path is built as programDir + "lame".
    const QString programDir = dir.filePath(subdir) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(programDir));
    if (lameFile) {
        QFile f(programDir + u"lame"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file only needs to exist with the right permissions; the test never runs it.
        f.write("#!/bin/sh\n");
        f.close();
        // Permissions are set explicitly: owner read and write, plus owner execute only for
        // executable rows.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            p |= QFile::ExeOwner;
        QVERIFY(f.setPermissions(p));
    }
    // The full path is expected when the encoder beside the program is used, otherwise the bare
    // name.
    const QString expected = beside ? programDir + u"lame"_s : QStringLiteral("lame");
    QCOMPARE(vidmo::encoderProgram(programDir), expected);
    // The same choice must reach the first argument of the split command line, and the remaining
    // arguments stay the fixed ones.
    const QStringList args = vidmo::splitCommandLine(
        vidmo::recordingCommandLine(u"x.mp3"_s, programDir));
    QCOMPARE(args.value(0), expected);
    QCOMPARE(args.mid(1), (QStringList{u"--alt-preset"_s, u"standard"_s, u"-"_s, u"x.mp3"_s}));
}

QTEST_APPLESS_MAIN(tst_recordingcommand)
#include "tst_recordingcommand.moc"
