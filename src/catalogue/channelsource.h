#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vidmo {

// A playable address that one of the user's playlists gives for a caption of
// the catalogue.
struct ChannelSource
{
    QString url;          // http or https address of the stream
    QByteArray userAgent; // sent with every request of the stream; empty: the default
    QByteArray referrer;  // likewise; empty: none
    QString name;         // the entry's display name
    QString tvgId;        // the entry's guide id, if it has one
    QString logo;         // the entry's logo address, if it has one
    bool radio = false;   // the list marks it as a radio station
};

// Which source a caption plays. The caption is the dispatcher's key, exactly
// as the grid or the favourites have it; how it is matched to a playlist
// entry is the implementation's business.
class IChannelSources
{
public:
    virtual ~IChannelSources() = default;
    virtual std::optional<ChannelSource> sourceFor(const QString &caption) const = 0;
};

} // namespace vidmo
