#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

namespace vidmo {

struct AppContext;
struct TChannelEntry;

// What a dispatch does beyond a row's main action. The channel catalogue's
// dispatch does all of it; the favourites window none.
struct DispatchRules
{
    bool setsProgramme = true;       // the TV programme window follows every choice
    bool playsRadio = true;          // RadioStation rows run; otherwise they do nothing
    bool opensClosedSubPages = true; // ClosedSubPage rows refill the grid; otherwise nothing
    bool guarded = true;             // a failure shows "somethingiswrong" and ends the scan
};

inline constexpr DispatchRules ChannelDispatchRules{};
inline constexpr DispatchRules FavoriteDispatchRules{
    .setsProgramme = false, .playsRadio = false, .opensClosedSubPages = false, .guarded = false};
// A favourite the favourites' table has no row for plays as the grid plays that
// caption. A closed sub-page is the grid's own navigation, keyed by a language
// text rather than a channel caption, so it stays off.
inline constexpr DispatchRules FavoriteFallbackRules{
    .setsProgramme = true, .playsRadio = true, .opensClosedSubPages = false, .guarded = true};

// Carries out catalogue rows: the one place where a row's kind turns into
// loads, windows, streams and the closed section's grid.
class ActionRunner final
{
public:
    ActionRunner(AppContext &ctx, DispatchRules rules) : m_ctx(ctx), m_rules(rules) {}

    // Tests every row of `table` in order against `caption`, read anew for
    // every row because an action may change it, and runs each equal row.
    // No early exit, no default action.
    void dispatch(const QVector<TChannelEntry> &table,
                  const std::function<QString()> &caption) const;

    // Carries out one row under the rules; kinds the rules leave out do nothing.
    void run(const TChannelEntry &row) const;

private:
    void scan(const QVector<TChannelEntry> &table, const std::function<QString()> &caption) const;
    bool runs(const TChannelEntry &row) const;
    void offerSource(const TChannelEntry &row) const;
    void showProgramme(const TChannelEntry &row) const;
    QByteArray streamFor(const TChannelEntry &row) const;
    void openOutsideSite(const TChannelEntry &row) const;

    AppContext &m_ctx;
    DispatchRules m_rules;
};

} // namespace vidmo
