/*
 * Keeps up to kSlots playlist slots, each read from a local file or fetched over HTTP(S) with a
 * cached copy, and matches their combined entries to the catalogue's captions. load picks the
 * route, and every route ends in a parse on a worker thread. applyParsed accepts that parse only
 * if it is newer than the last one accepted for the slot. Each accepted list triggers rematch,
 * which rebuilds the joint entries and the caption table on a worker thread. Hand choices in
 * m_manual override matching, and sourceFor turns a caption into a ChannelSource.
 */
#include "sources/sourcelibrary.h"

#include "catalogue/catalogue.h"
#include "settings/settingsfile.h"
#include "sources/captionmatcher.h"

#include <QFile>
#include <QFutureWatcher>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace vidmo {

namespace {

// Only http and https, in any letter case, count as network; anything else, a file: URL or a bare
// path included, is read from disk.
bool isNetworkAddress(const QString &address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// A local playlist, read with the same limit as a fetched one.
FetchResult readLocal(const QString &address)
{
    const QUrl url(address);
    // A file: URL is turned into its local path; any other text is opened as a path as it stands.
    QFile file(url.isLocalFile() ? url.toLocalFile() : address);
    if (!file.open(QIODevice::ReadOnly))
        return {FetchError::NoFile, file.errorString(), {}};
    if (file.size() > IPlaylistFetcher::kMaxSize)
        return {FetchError::TooLarge, {}, {}};
    return {FetchError::None, {}, file.read(IPlaylistFetcher::kMaxSize + 1)};
}

// Runs `work` on a worker thread and `then` with its result here, unless the
// receiver is gone by then.
template <typename Work, typename Then>
void inBackground(QObject *receiver, Work work, Then then)
{
    using Result = decltype(work());
    // The watcher is a child of receiver and the connection uses receiver as context, so if
    // receiver is destroyed first the watcher goes with it and then never runs.
    auto *watcher = new QFutureWatcher<Result>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver,
                     [watcher, then = std::move(then)] {
                         then(watcher->result());
                         watcher->deleteLater();
                     });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace

QVector<SourceCaption> catalogueSourceCaptions()
{
    QVector<SourceCaption> list;
    // Only channel pages and radio stations can take a source; the radio flag is set for stations.
    for (const TChannelEntry &row : channelCatalogue()) {
        if (row.Kind == ChannelKind::ChannelPage || row.Kind == ChannelKind::RadioStation)
            list.append({row.Caption, row.Kind == ChannelKind::RadioStation});
    }
    return list;
}

struct SourceLibrary::Matched
{
    QVector<PlaylistEntry> entries;
    QHash<QString, int> table;
};

struct SourceLibrary::Loaded
{
    FetchResult result;
    M3uPlaylist list;
    bool cached = false;
    QDateTime copyTime;
};

SourceLibrary::SourceLibrary(SettingsFile &settings, IPlaylistFetcher *fetcher, PlaylistCache cache,
                             QVector<SourceCaption> captions, QObject *parent)
    : QObject(parent), m_settings(settings), m_fetcher(fetcher), m_cache(std::move(cache)),
      m_captions(std::move(captions))
{
    for (const SourceCaption &c : m_captions) {
        const QString choice = m_settings.sourceChoice(c.caption);
        if (!choice.isEmpty())
            m_manual.insert(c.caption, choice);
    }
    for (int i = 0; i < kSlots; ++i) {
        // Settings number playlists from 1, slots from 0. A slot with an address shows Loading at
        // once, though nothing is read until start().
        m_slots[size_t(i)].address = m_settings.playlist(i + 1).trimmed();
        if (!m_slots[size_t(i)].address.isEmpty())
            m_slots[size_t(i)].status = SlotStatus::Loading;
    }
}

SourceLibrary::~SourceLibrary() { *m_alive = false; }

void SourceLibrary::start()
{
    for (int i = 0; i < kSlots; ++i) {
        if (!m_slots[size_t(i)].address.isEmpty())
            load(i, true);
    }
}

int SourceLibrary::addPlaylist(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        // The first free slot is taken, and its setting is written before loading. useCache false
        // forces a fresh fetch of a network address.
        if (m_slots[size_t(i)].address.isEmpty()) {
            m_settings.setPlaylist(i + 1, trimmed);
            m_slots[size_t(i)] = Slot{};
            m_slots[size_t(i)].address = trimmed;
            load(i, false);
            return i;
        }
    }
    return -1;
}

void SourceLibrary::removePlaylist(int index)
{
    Slot &s = m_slots.at(size_t(index));
    if (s.address.isEmpty())
        return;
    m_settings.setPlaylist(index + 1, QString());
    if (isNetworkAddress(s.address))
        m_cache.remove(s.address);
    s = Slot{};
    m_lists[size_t(index)].clear();
    // Whatever is still on its way for this slot is for an address that is gone.
    m_applied[size_t(index)] = ++m_generation[size_t(index)];
    // The fresh token makes current() false for pending fetch callbacks; the generation above does
    // the same for pending parses.
    ++m_fetchToken[size_t(index)];
    Q_EMIT slotChanged(index);
    rematch();
}

void SourceLibrary::refresh(int index)
{
    // No cache here: a network address is fetched again and a local one read again.
    if (!m_slots.at(size_t(index)).address.isEmpty())
        load(index, false);
}

void SourceLibrary::load(int index, bool useCache)
{
    Slot &s = m_slots[size_t(index)];
    if (!isNetworkAddress(s.address)) {
        // A slot that already has entries keeps its current status while re-reading; only an empty
        // one shows Loading.
        s.status = m_lists[size_t(index)].isEmpty() ? SlotStatus::Loading : s.status;
        s.fetching = true;
        Q_EMIT slotChanged(index);
        const QString address = s.address;
        const int generation = ++m_generation[size_t(index)];
        inBackground(
            this,
            [address] {
                Loaded loaded;
                loaded.result = readLocal(address);
                if (loaded.result.error == FetchError::None)
                    loaded.list = parseM3u(loaded.result.data);
                loaded.result.data.clear();
                return loaded;
            },
            [this, index, generation](const Loaded &loaded) {
                applyParsed(index, generation, loaded);
            });
        return;
    }
    bool fresh = false;
    if (useCache) {
        if (auto copy = m_cache.read(s.address)) {
            // Example: a copy stored 3 hours ago gives 10800 s, under the 86400 s of kMaxAge, so
            // no fetch follows; one 30 hours old gives 108000 s and is fetched as well.
            fresh = copy->stored.secsTo(QDateTime::currentDateTime())
                    < std::chrono::seconds(kMaxAge).count();
            // The copy is parsed even when stale, so the slot has entries to play while the fetch
            // runs.
            startParse(index, {FetchError::None, {}, std::move(copy->data)}, true, copy->stored);
        }
    }
    if (!fresh)
        fetch(index);
}

void SourceLibrary::fetch(int index)
{
    Slot &s = m_slots[size_t(index)];
    // Without a fetcher nothing can be fetched: a slot with no entries fails, and one with entries
    // keeps them and records the Network error.
    if (!m_fetcher) {
        if (m_lists[size_t(index)].isEmpty())
            s.status = SlotStatus::Failed;
        s.error = FetchError::Network;
        Q_EMIT slotChanged(index);
        return;
    }
    s.fetching = true;
    s.received = 0;
    s.total = -1;
    if (m_lists[size_t(index)].isEmpty())
        s.status = SlotStatus::Loading;
    Q_EMIT slotChanged(index);
    const QString address = s.address;
    // The library's shared_ptr dies with it, so this weak copy expires and current() stops the
    // callbacks from touching a destroyed object.
    const std::weak_ptr<bool> alive = m_alive;
    const int token = ++m_fetchToken[size_t(index)];
    // Answers for an address since removed or fetched again are dropped.
    const auto current = [this, alive, index, token] {
        return !alive.expired() && m_fetchToken[size_t(index)] == token;
    };
    m_fetcher->fetch(
        address,
        [this, current, index](qint64 received, qint64 total) {
            if (!current())
                return;
            m_slots[size_t(index)].received = received;
            m_slots[size_t(index)].total = total;
            Q_EMIT slotChanged(index);
        },
        [this, current, index](const FetchResult &result) {
            if (!current())
                return;
            Slot &slot = m_slots[size_t(index)];
            // A failed fetch keeps whatever entries the slot has; the slot fails only if it has
            // none.
            if (result.error != FetchError::None) {
                slot.fetching = false;
                slot.error = result.error;
                slot.detail = result.detail;
                if (m_lists[size_t(index)].isEmpty())
                    slot.status = SlotStatus::Failed;
                Q_EMIT slotChanged(index);
                return;
            }
            // fetching stays true until applyParsed receives this parse. The copy time is the
            // moment of the fetch.
            startParse(index, result, false, QDateTime::currentDateTime());
        });
}

void SourceLibrary::startParse(int index, FetchResult result, bool cached,
                               const QDateTime &copyTime)
{
    const int generation = ++m_generation[size_t(index)];
    const QString address = m_slots[size_t(index)].address;
    // The worker writes through this copy of the cache, not through m_cache.
    const PlaylistCache cache = m_cache;
    inBackground(
        this,
        [result = std::move(result), cached, copyTime, address, cache]() mutable {
            Loaded loaded;
            loaded.list = parseM3u(result.data);
            loaded.cached = cached;
            loaded.copyTime = copyTime;
            if (loaded.list.entries.isEmpty()) {
                loaded.result.error = FetchError::NotAPlaylist;
            } else if (!cached) {
                // Only a copy that reads as a playlist replaces the last good one.
                cache.write(address, result.data);
            }
            return loaded;
        },
        [this, index, generation](const Loaded &loaded) {
            applyParsed(index, generation, loaded);
        });
}

void SourceLibrary::applyParsed(int index, int generation, const Loaded &loaded)
{
    Slot &s = m_slots[size_t(index)];
    // Results older than the last accepted one are dropped. Example: the cached copy parses as
    // generation 1 and the fetched one as 2; if 2 is applied first, m_applied becomes 2 and 1 is
    // ignored when it arrives.
    if (generation <= m_applied[size_t(index)])
        return;
    // An empty list without an error also counts as NotAPlaylist, which covers the local route.
    const FetchError error = loaded.result.error == FetchError::None
                                     && loaded.list.entries.isEmpty()
                                 ? FetchError::NotAPlaylist
                                 : loaded.result.error;
    // A cached result says nothing about the fetch, so only a read or fetched result ends
    // fetching.
    if (!loaded.cached)
        s.fetching = false;
    if (error != FetchError::None) {
        // A failed read keeps what the slot already has.
        if (!loaded.cached) {
            s.error = error;
            s.detail = loaded.result.detail;
        }
        // Failed only when there is nothing to play and no fetch still under way could supply it.
        if (m_lists[size_t(index)].isEmpty() && !s.fetching)
            s.status = SlotStatus::Failed;
        Q_EMIT slotChanged(index);
        return;
    }
    // Only success advances m_applied, so a failure does not block an older pending success.
    m_applied[size_t(index)] = generation;
    m_lists[size_t(index)] = loaded.list.entries;
    s.status = SlotStatus::Ready;
    if (!loaded.cached) {
        s.error = FetchError::None;
        s.detail.clear();
    }
    s.fromCache = loaded.cached;
    s.copyTime = loaded.copyTime;
    s.entries = int(loaded.list.entries.size());
    s.refused = loaded.list.refused;
    Q_EMIT slotChanged(index);
    rematch();
}

void SourceLibrary::rematch()
{
    QVector<PlaylistEntry> all;
    // Slots are joined in order, so entry indices shift whenever any slot's list changes, which is
    // why each change rematches.
    for (const auto &list : m_lists)
        all += list;
    const int generation = ++m_matchGeneration;
    m_matching = true;
    QStringList captions;
    captions.reserve(m_captions.size());
    for (const SourceCaption &c : m_captions)
        captions.append(c.caption);
    inBackground(
        this,
        [all = std::move(all), captions] {
            // Captions with no match (-1) get no row in the table.
            const CaptionMatcher matcher(all, AliasTable::shipped());
            Matched result;
            for (const QString &caption : captions) {
                const int entry = matcher.match(caption);
                if (entry >= 0)
                    result.table.insert(caption, entry);
            }
            result.entries = all;
            return result;
        },
        [this, generation](const Matched &result) {
            if (generation != m_matchGeneration)
                return;
            // Entries and table change together: the table's indices are into these.
            m_entries = result.entries;
            m_auto = result.table;
            m_matching = false;
            Q_EMIT matched();
        });
}

int SourceLibrary::entryByAddress(const QString &address) const
{
    // The first entry with the address wins, so a url found in several playlists resolves to the
    // earliest slot.
    for (int i = 0; i < int(m_entries.size()); ++i) {
        if (m_entries[i].url == address)
            return i;
    }
    return -1;
}

SourceLibrary::Choice SourceLibrary::choiceFor(const QString &caption) const
{
    const auto manual = m_manual.constFind(caption);
    // A hand choice wins over matching: NoSource means none on purpose; otherwise the stored
    // address is looked up in the current entries and gives -1 when no list holds it.
    if (manual != m_manual.cend()) {
        if (*manual == QStringView(SettingsFile::NoSource))
            return {-1, true};
        return {entryByAddress(*manual), true};
    }
    return {m_auto.value(caption, -1), false};
}

int SourceLibrary::coverage() const
{
    int n = 0;
    for (const SourceCaption &c : m_captions) {
        if (sourceFor(c.caption))
            ++n;
    }
    return n;
}

void SourceLibrary::choose(const QString &caption, const QString &address)
{
    m_settings.setSourceChoice(caption, address);
    m_manual.insert(caption, address);
    Q_EMIT matched();
}

void SourceLibrary::chooseNone(const QString &caption)
{
    // NoSource is stored like an address, so choiceFor can tell it apart from having no choice.
    choose(caption, QString::fromUtf16(SettingsFile::NoSource));
}

void SourceLibrary::chooseAutomatic(const QString &caption)
{
    m_settings.setSourceChoice(caption, QString());
    m_manual.remove(caption);
    Q_EMIT matched();
}

std::optional<ChannelSource> SourceLibrary::sourceFor(const QString &caption) const
{
    const Choice choice = choiceFor(caption);
    if (choice.entry < 0) {
        // A chosen address whose list is gone still plays, if it may.
        const QString address = m_manual.value(caption);
        // Only a hand-chosen address accepted by isStreamAddress is played without an entry: the
        // address alone, with no headers, name, id or logo, and not marked radio.
        if (choice.manual && isStreamAddress(address))
            return ChannelSource{address, {}, {}, {}, {}, {}, false};
        return std::nullopt;
    }
    const PlaylistEntry &e = m_entries[choice.entry];
    return ChannelSource{e.url, e.userAgent, e.referrer, e.name, e.tvgId, e.logo, e.radio};
}

} // namespace vidmo
