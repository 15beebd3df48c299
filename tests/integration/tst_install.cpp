// cmake --install lays out the program directory, the launcher, the desktop
// entry and the icon; the launcher starts the installed program.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The build tree holding this test: the parent of its program directory.
QString buildDir() { return QDir(QStringLiteral(VIDMO_PROGRAM_DIR "..")).absolutePath(); }

// Gives an empty string when the file cannot be opened, so a missing desktop entry fails the first
// content check below rather than the read; the bytes are taken as UTF-8.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A directory with its execute bit set passes isExecutable alone; isFile keeps it out.
bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
};

// Each row runs the whole layout check once: unstaged installs straight into the prefix, staged
// sets DESTDIR so every file lands below the stage directory followed by the full prefix.
void TestInstall::layout_data()
{
    QTest::addColumn<bool>("staged");

    QTest::newRow("prefix") << false;
    QTest::newRow("prefix below DESTDIR") << true;
}

void TestInstall::layout()
{
    QFETCH(bool, staged);

    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    QVERIFY(!cmake.isEmpty());
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // A prefix with a blank, as a home directory may have.
    const QString prefix = tmp.path() + QStringLiteral("/home dir/.local");
    const QString stage = tmp.path() + QStringLiteral("/stage");

    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A DESTDIR inherited from the calling shell would move the unstaged install elsewhere, so it
    // is dropped first and set only for the staged row.
    env.remove(QStringLiteral("DESTDIR"));
    if (staged)
        env.insert(QStringLiteral("DESTDIR"), stage);
    install.setProcessEnvironment(env);
    install.start(cmake,
                  {QStringLiteral("--install"), buildDir(), QStringLiteral("--prefix"), prefix});
    // Up to two minutes for the install; a timeout or a nonzero exit fails the row, the latter
    // showing cmake's error output.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    // DESTDIR is put in front of the absolute prefix: with tmp at T, root is T/stage/T/home
    // dir/.local when staged and T/home dir/.local otherwise.
    const QString root = staged ? stage + prefix : prefix;
    const QString programDir = root + QStringLiteral("/lib/vidmo-player/");
    QVERIFY(isExecutableFile(programDir + QStringLiteral("vidmo-player")));
    for (const char *language : {"Russian", "Ukraine", "England", "Belarusian", "Chinese"})
        QVERIFY2(QFile::exists(programDir
                               + QStringLiteral("Language/%1.lng").arg(QLatin1String(language))),
                 language);
    QVERIFY(QFile::exists(programDir + QStringLiteral("channel/public/ort.htm")));
    QVERIFY(QFile::exists(programDir + QStringLiteral("channel/tv-program/noprogramm.html")));
    // These two must be absent from the installed program directory.
    QVERIFY(!QFile::exists(programDir + QStringLiteral("channel/.generated")));
    QVERIFY(!QFile::exists(programDir + QStringLiteral("Setting.ini")));

    const QString launcher = root + QStringLiteral("/bin/vidmo-player");
    QVERIFY(isExecutableFile(launcher));

    // The menu entry names the launcher where it will finally be, not below DESTDIR.
    const QString entry = root + QStringLiteral("/share/applications/vidmo-player.desktop");
    const QString desktop = readText(entry);
    QVERIFY(desktop.startsWith(QLatin1String("[Desktop Entry]\n")));
    // Quoted because the prefix holds a blank; in the staged row this also proves the stage
    // directory is left out of Exec.
    QVERIFY(desktop.contains(QStringLiteral("\nExec=\"%1/bin/vidmo-player\"\n").arg(prefix)));
    QVERIFY(desktop.contains(QLatin1String("\nIcon=vidmo-player\n")));
    QVERIFY(desktop.contains(QLatin1String("\nName=Vidmo Player\n")));
    const QString validator = QStandardPaths::findExecutable(
        QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is not installed");
    QProcess validate;
    validate.start(validator, {entry});
    QVERIFY(validate.waitForFinished(30000));
    QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());

    QSvgRenderer icon(root + QStringLiteral("/share/icons/hicolor/scalable/apps/vidmo-player.svg"));
    QVERIFY(icon.isValid());
    QCOMPARE(icon.defaultSize(), QSize(128, 128));

    // Only the unstaged row starts the launcher: when staged, nothing is installed at the prefix
    // itself.
    if (staged)
        return;
    // Started through a link elsewhere, as a menu or a user's bin may hold it,
    // the launcher runs the program of its own prefix.
    const QString link = tmp.path() + QStringLiteral("/vidmo");
    // The link sits in tmp, outside the prefix, so nothing in its own directory points at the
    // program.
    QVERIFY(QFile::link(launcher, link));
    QProcess program;
    QProcessEnvironment runEnv = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    runEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(runEnv);
    program.start(link, {});
    QVERIFY(program.waitForStarted());
    // The exe link of the started pid names the running binary; QTRY_COMPARE polls, and it matches
    // only once that same process runs the installed program, so the launcher must replace itself
    // with the program rather than start a child.
    const QString exe = QStringLiteral("/proc/%1/exe").arg(program.processId());
    QTRY_COMPARE(QFileInfo(exe).symLinkTarget(), programDir + QStringLiteral("vidmo-player"));
    program.kill();
    QVERIFY(program.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
