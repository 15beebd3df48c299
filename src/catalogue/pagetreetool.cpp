// Build tool: writes the channel page tree of the program directory from the
// catalogue tables, one placeholder page per Page and Programme path.
//   vidmo_pagetree <data dir> <program dir>
// Only files that are missing or hold an outdated placeholder are written, so
// a rebuild touches nothing and a real page put in place is kept.

#include "catalogue/pagename.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <cstdio>

namespace {

// Placeholder files carry this text; a file without it counts as a real page and is never
// overwritten.
const QByteArray kMarker = "<!-- vidmo-player: generated placeholder -->";
// Shared by many rows, so it is written once from its own template rather than per caption.
const QString kNoProgramme = QStringLiteral("channel/tv-program/noprogramm.html");

// Set by any error; the tool goes on where it can to report every problem, then exits with status
// 1.
bool failed = false;

void fail(const QString &what)
{
    std::fprintf(stderr, "vidmo_pagetree: %s\n", qPrintable(what));
    failed = true;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read ") + path);
        return {};
    }
    return f.readAll();
}

QJsonDocument readJson(const QString &path)
{
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(readFile(path), &error);
    if (error.error != QJsonParseError::NoError)
        fail(path + QStringLiteral(": ") + error.errorString());
    return doc;
}

// Count of files actually written, for the summary line.
int written = 0;

void writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("cannot read ") + path);
            return;
        }
        const QByteArray old = f.readAll();
        // Closed before the same QFile is reopened for writing below.
        f.close();
        if (old == content || !old.contains(kMarker))
            return;
    }
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        fail(QStringLiteral("cannot create the directory of ") + path);
        return;
    }
    // A short write counts as a failure just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) {
        fail(QStringLiteral("cannot write ") + path);
        return;
    }
    ++written;
}

// Fills a template: @CAPTION@ gets the HTML-escaped captions one per line, @TITLE@ the same joined
// by " / ", @PLAYER@ and @ROOT@ are inserted as given. Captions "A&B" and "C" give "A&amp;B\nC"
// and "A&amp;B / C".
QByteArray fill(QString tmpl, const QStringList &captions, const QString &player = {},
                const QString &root = {})
{
    QStringList escaped;
    for (const QString &c : captions)
        escaped << c.toHtmlEscaped();
    tmpl.replace(QLatin1String("@CAPTION@"), escaped.join(QLatin1Char('\n')));
    tmpl.replace(QLatin1String("@TITLE@"), escaped.join(QLatin1String(" / ")));
    tmpl.replace(QLatin1String("@PLAYER@"), player);
    tmpl.replace(QLatin1String("@ROOT@"), root);
    return tmpl.toUtf8();
}

using PathCaptions = QMap<QString, QStringList>;

// Gathers captions per output path: paths differing only in trailing blanks or dots merge into one
// entry, and each caption is listed once, in the order first seen.
void add(PathCaptions &into, const QString &path, const QString &caption)
{
    // The web view layer drops trailing blanks and dots of each path component
    // when it opens a local page, so the file is shipped under that name.
    QStringList &captions = into[vidmo::withoutTrailingBlanksAndDots(path)];
    if (!captions.contains(caption))
        captions << caption;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Status 2 for bad usage, 1 for any failure, 0 otherwise.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vidmo_pagetree <data dir> <program dir>\n");
        return 2;
    }
    const QString data = args.at(1) + QLatin1Char('/');
    const QString out = args.at(2) + QLatin1Char('/');

    PathCaptions players;
    PathCaptions programmes;
    // Both tables feed one tree, so a path named in both gets the captions of both.
    for (const char *table : {"channels.json", "favorites.json"}) {
        const QJsonArray rows =
            readJson(data + QLatin1String("catalogue/") + QLatin1String(table)).array();
        for (const auto &value : rows) {
            const QJsonObject row = value.toObject();
            const QString caption = row.value(QLatin1String("Caption")).toString();
            const QString page = row.value(QLatin1String("Page")).toString();
            const QString programme = row.value(QLatin1String("Programme")).toString();
            // Only Page paths under channel/ get a placeholder; any other Page is not written by
            // this tool.
            if (page.startsWith(QLatin1String("channel/")))
                add(players, page, caption);
            // The shared no-programme page is written once below, from its own file.
            if (!programme.isEmpty() && programme != kNoProgramme)
                add(programmes, programme, caption);
        }
    }

    const QString playerHost = readJson(data + QLatin1String("catalogue/hosts.json"))
                                   .object()
                                   .value(QLatin1String("sites"))
                                   .toObject()
                                   .value(QLatin1String("player"))
                                   .toString();
    if (playerHost.isEmpty())
        fail(QStringLiteral("hosts.json names no player host"));

    const QString templates = data + QLatin1String("channel-templates/");
    const QString playerTemplate = QString::fromUtf8(
        readFile(templates + QLatin1String("player.html")));
    const QString programmeTemplate = QString::fromUtf8(
        readFile(templates + QLatin1String("programme.html")));
    const QByteArray noProgramme = readFile(templates + QLatin1String("noprogramm.html"));
    const QByteArray readme = readFile(templates + QLatin1String("README"));
    // Stops before writing anything when an input failed to read or parse, or the player host is
    // missing.
    if (failed)
        return 1;

    for (auto it = players.cbegin(); it != players.cend(); ++it) {
        // Reported as a failure, yet both writes still run, the programme page last.
        if (programmes.contains(it.key()))
            fail(it.key() + QStringLiteral(" is both a player and a programme page"));
        QUrl player;
        player.setScheme(QStringLiteral("http"));
        player.setHost(playerHost);
        // Drops the leading "channel" (7 characters) and keeps the slash: "channel/tv/one.htm"
        // gives the player path "/tv/one.htm" on the player host.
        player.setPath(it.key().mid(int(sizeof("channel") - 1)));
        // The page loads the channel player from player/ of the program directory.
        const QString root = QStringLiteral("../").repeated(int(it.key().count(QLatin1Char('/'))));
        writeIfChanged(out + it.key(),
                       fill(playerTemplate, it.value(), player.toString(QUrl::FullyEncoded), root));
    }
    for (auto it = programmes.cbegin(); it != programmes.cend(); ++it)
        writeIfChanged(out + it.key(), fill(programmeTemplate, it.value()));
    writeIfChanged(out + kNoProgramme, noProgramme);
    writeIfChanged(out + QLatin1String("channel/README"), readme);

    std::printf("channel tree: %lld player pages, %lld programme pages, %d files written\n",
                static_cast<long long>(players.size()), static_cast<long long>(programmes.size()),
                written);
    // Failures while writing let the other files still be written, but turn the exit status to 1.
    return failed ? 1 : 0;
}
