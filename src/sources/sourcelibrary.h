#pragma once

#include "catalogue/channelsource.h"
#include "sources/m3uplaylist.h"
#include "sources/playlistcache.h"
#include "sources/playlistfetcher.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <array>
#include <chrono>
#include <memory>

namespace vidmo {

class SettingsFile;

// A caption the sources can serve: a channel page or a station of the catalogue.
struct SourceCaption
{
    QString caption;
    bool radio = false;
};

// The catalogue's channel pages and stations, in table order.
QVector<SourceCaption> catalogueSourceCaptions();

// The user's playlists (Setting.ini [Sources]), read, cached and matched to
// the catalogue's captions. Reading and matching run on worker threads; the
// results arrive through the event loop of the thread that made the library.
class SourceLibrary final : public QObject, public IChannelSources
{
    Q_OBJECT

public:
    // A cached copy older than this is fetched anew at start.
    static constexpr std::chrono::hours kMaxAge{24};

    enum class SlotStatus {
        Empty,   // no address
        Loading, // being fetched or read; nothing to play from it yet
        Ready,   // its entries are in use (see error for a failed refresh)
        Failed,  // nothing to play from it
    };
    struct Slot
    {
        QString address;
        SlotStatus status = SlotStatus::Empty;
        bool fetching = false;
        qint64 received = 0;
        qint64 total = -1;
        FetchError error = FetchError::None; // of the last attempt
        QString detail;
        bool fromCache = false; // the entries in use are the cached copy
        QDateTime copyTime;     // when that copy was stored
        int entries = 0;
        int refused = 0;
    };
    struct Choice
    {
        int entry = -1;      // into entries(), -1 for none
        bool manual = false; // chosen by hand
    };

    // fetcher may be nullptr: addresses are then only read from the cache.
    SourceLibrary(SettingsFile &settings, IPlaylistFetcher *fetcher, PlaylistCache cache,
                  QVector<SourceCaption> captions, QObject *parent = nullptr);
    ~SourceLibrary() override;

    // Reads every configured playlist: the cached copy at once, and the
    // address again when there is no copy or it is older than kMaxAge.
    void start();

    static constexpr int kSlots = 5;
    const Slot &slot(int index) const { return m_slots.at(size_t(index)); } // 0 .. kSlots-1
    // Stores the address in the first free slot and reads it; the slot's
    // index, or -1 when all are taken or the address is empty.
    int addPlaylist(const QString &address);
    void removePlaylist(int index);
    void refresh(int index);

    const QVector<SourceCaption> &captions() const { return m_captions; }
    // Every entry of every playlist, slot by slot in list order.
    const QVector<PlaylistEntry> &entries() const { return m_entries; }
    Choice choiceFor(const QString &caption) const;
    int coverage() const;
    bool isMatching() const { return m_matching; }

    // By hand: play this entry address for the caption; play none; or go back
    // to matching.
    void choose(const QString &caption, const QString &address);
    void chooseNone(const QString &caption);
    void chooseAutomatic(const QString &caption);

    std::optional<ChannelSource> sourceFor(const QString &caption) const override;

Q_SIGNALS:
    void slotChanged(int index);
    // The entries or the choices changed: coverage and table are new.
    void matched();

private:
    struct Loaded;
    struct Matched;
    void load(int index, bool useCache);
    void fetch(int index);
    void startParse(int index, FetchResult result, bool cached, const QDateTime &copyTime);
    void applyParsed(int index, int generation, const Loaded &loaded);
    void rematch();
    int entryByAddress(const QString &address) const;

    SettingsFile &m_settings;
    IPlaylistFetcher *m_fetcher;
    PlaylistCache m_cache;
    QVector<SourceCaption> m_captions;
    std::array<Slot, kSlots> m_slots;
    std::array<QVector<PlaylistEntry>, kSlots> m_lists;
    std::array<int, kSlots> m_generation{};
    std::array<int, kSlots> m_applied{};
    std::array<int, kSlots> m_fetchToken{};
    QVector<PlaylistEntry> m_entries;
    QHash<QString, int> m_auto;       // caption -> entry, by matching
    QHash<QString, QString> m_manual; // caption -> address or NoSource
    int m_matchGeneration = 0;
    bool m_matching = false;
    // Callbacks of the fetcher may come after the library is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vidmo
