/*
 * Checks the update server for the current version text, downloads the installer, saves it
 * atomically and opens it through the shell. Each of check and download clears the abort flag and
 * makes one get call that returns the whole reply. Abort, which can only act while the client
 * reports a transfer in progress, sets the flag and disconnects, so the running call reports
 * Aborted instead of its reply.
 */
#include "settings/updater.h"

#include "settings/httpclient.h"
#include "ui/failure.h"
#include "ui/platform.h"

#include <QSaveFile>

namespace vidmo {

Updater::Updater(IHttpClient &http, IShell &shell, QString serverBase, QString programDir)
    : m_http(http), m_shell(shell), m_serverBase(std::move(serverBase)),
      m_programDir(std::move(programDir))
{}

Updater::Check Updater::check()
{
    // Cleared first so that an abort of an earlier transfer cannot mark this one.
    m_aborted = false;
    const HttpReply reply = m_http.get(m_serverBase + QStringLiteral("/actual/2.3.txt"));
    Check result;
    // Aborted takes precedence over whatever the reply holds, because the disconnect may still
    // leave it partly filled.
    if (m_aborted)
        result.outcome = Outcome::Aborted;
    else if (reply.ok)
        result = {Outcome::Done, QString::fromUtf8(reply.body)};
    return result;
}

Updater::Outcome Updater::download()
{
    m_aborted = false;
    const HttpReply reply = m_http.get(m_serverBase + QStringLiteral("/data/Vidmo_player.exe"));
    // Disconnected after every download, whatever its outcome.
    m_http.disconnect();
    if (m_aborted)
        return Outcome::Aborted;
    // A broken or short body must never be started as a program.
    if (!reply.ok)
        return Outcome::Failed;
    saveInstaller(installerPath(), reply.body);
    m_shell.open(installerPath());
    return Outcome::Done;
}

void Updater::abort()
{
    // Does nothing when idle, so a stray abort leaves no flag behind.
    if (!m_http.busy())
        return;
    m_aborted = true;
    m_http.disconnect();
}

void Updater::saveInstaller(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed write leaves
    // no file at the path.
    QSaveFile file(path);
    // No fallback to writing in place: that could leave half an installer.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(
            QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}

} // namespace vidmo
