// Time to read and match a generated 10,000-entry IPTV playlist against the
// catalogue's captions: the reader alone, the matcher alone, and the whole
// library from a local file to its table (worker threads included).
// Prints the median of seven runs of each, in milliseconds.
#include "settings/settingsfile.h"
#include "sources/captionmatcher.h"
#include "sources/sourcelibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vidmo;

namespace {

// Every twentieth entry names a catalogue channel, so the list holds 500 known entries spread
// through it; the captions repeat if there are fewer than 500.
constexpr int kEntries = 10000;
constexpr int kRuns = 7;

// Shaped like the big public lists: most entries are channels the catalogue
// does not have; some are its channels under the names lists give them.
QByteArray generate()
{
    const QVector<SourceCaption> captions = catalogueSourceCaptions();
    const char *const marks[] = {"", " HD", " (720p)", " (1080p) [Geo-blocked]", " [Not 24/7]"};
    QByteArray text = "#EXTM3U url-tvg=\"http://epg.example/guide.xml.gz\" tvg-shift=\"0\"\n";
    for (int i = 0; i < kEntries; ++i) {
        const bool known = i % 20 == 0;
        const QByteArray name =
            known ? captions[(i / 20) % captions.size()].caption.simplified().toUtf8()
                  : "Channel " + QByteArray::number(i) + " World";
        // Each entry is an EXTINF line with tvg attributes and one of 40 group titles, and the
        // display name after the comma.
        text += "#EXTINF:-1 tvg-id=\"ch" + QByteArray::number(i)
                + ".example@SD\" tvg-logo=\""
                  "http://logo.example/"
                + QByteArray::number(i) + ".png\" group-title=\"Group " + QByteArray::number(i % 40)
                + "\"," + name + marks[i % 5] + "\n";
        // Every seventh entry has an option line between EXTINF and its address, so the reader
        // also meets lines that are neither.
        if (i % 7 == 0)
            text += "#EXTVLCOPT:http-user-agent=Mozilla/5.0\n";
        text += "http://stream.example/live/" + QByteArray::number(i) + "/index.m3u8\n";
    }
    return text;
}

// The vector is taken by value, so sorting leaves the caller's copy alone; with kRuns at 7 the
// middle index is 3, the fourth smallest time.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray text = generate();
    const QVector<SourceCaption> captions = catalogueSourceCaptions();
    const AliasTable &aliases = AliasTable::shipped();

    std::vector<double> reading, matching, whole;
    int found = 0;
    // This loop times the parser and the matcher in memory on this thread, with no file and no
    // worker threads.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const M3uPlaylist list = parseM3u(text);
        reading.push_back(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        const CaptionMatcher matcher(list.entries, aliases);
        // Reset on every run, so the printed count is the last run's.
        found = 0;
        for (const SourceCaption &c : captions)
            found += matcher.match(c.caption) >= 0 ? 1 : 0;
        matching.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // The playlist is written once, into a temporary directory that is removed when dir goes out
    // of scope.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/list.m3u");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return 1;
    file.close();
    for (int run = 0; run < kRuns; ++run) {
        // Removed before each run, so every library starts from a settings file that does not
        // exist yet.
        QFile::remove(dir.path() + QStringLiteral("/Setting.ini"));
        SettingsFile settings(dir.path() + QStringLiteral("/Setting.ini"));
        SourceLibrary library(settings, nullptr, PlaylistCache(dir.path() + QStringLiteral("/c")),
                              captions);
        QEventLoop loop;
        // The clock stops when the library emits matched; loop.exec blocks until then.
        QObject::connect(&library, &SourceLibrary::matched, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        library.addPlaylist(path);
        loop.exec();
        whole.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // captions.size() is cast to long long so that it matches %lld whatever its size type.
    std::printf("playlist: %d entries, %.1f MiB; %lld captions, %d matched\n", kEntries,
                double(text.size()) / (1024.0 * 1024.0), static_cast<long long>(captions.size()),
                found);
    std::printf("read (median of %d): %.1f ms\n", kRuns, median(reading));
    std::printf("match (median of %d): %.1f ms\n", kRuns, median(matching));
    std::printf("file to table, off the UI thread (median of %d): %.1f ms\n", kRuns, median(whole));
    return 0;
}
