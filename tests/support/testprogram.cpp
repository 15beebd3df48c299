/*
 * Gives each test its own temporary program directory with a Language folder, writes and reads its
 * Setting.ini and language files, and starts a ProgramBlock wired to the test doubles, or to real
 * services set before start. ctx, form1 and settings dereference the block, so they need start
 * first.
 */
#include "testprogram.h"

#include "ui/windowutil.h"

#include <QDir>
#include <QFile>

namespace vidmo::test {

// m_programDir is built from m_dir, which works because m_dir is declared before it in the class.
TestProgram::TestProgram() : m_programDir(m_dir.path() + QLatin1Char('/'))
{
    loadLayoutFonts();
    QDir().mkpath(m_programDir + QStringLiteral("Language"));
}

TestProgram::~TestProgram() = default;

void TestProgram::writeSettings(const QByteArray &content)
{
    QFile f(settingsPath());
    // A file that cannot be opened is skipped silently; Truncate drops any earlier content.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QByteArray TestProgram::readSettings() const
{
    QFile f(settingsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestProgram::writeLanguageFile(const QString &name, const QByteArray &content)
{
    QFile f(m_programDir + QStringLiteral("Language/") + name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

void TestProgram::installShippedLanguageFiles()
{
    const QDir shipped(QStringLiteral(VIDMO_SOURCE_DIR "/data/Language"));
    for (const QString &name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files)) {
        // The old file is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(m_programDir + QStringLiteral("Language/") + name);
        QFile::copy(shipped.filePath(name), m_programDir + QStringLiteral("Language/") + name);
    }
}

ProgramBlock &TestProgram::start()
{
    Services s;
    s.programDir = m_programDir;
    s.serverBase = realServerBase.isEmpty() ? serverBase() : realServerBase;
    s.musicDir = musicDir();
    s.messageBox = &messageBox;
    s.shell = &shell;
    s.webViews = realWebViews ? realWebViews : &webViews;
    s.http = realHttp ? realHttp : &http;
    s.audio = realAudio ? realAudio : &audio;
    s.playlistFetcher = playlistFetcher;
    // A second start replaces the earlier block and its windows.
    m_block = std::make_unique<ProgramBlock>(std::move(s));
    m_block->createWindows();
    return *m_block;
}

} // namespace vidmo::test
