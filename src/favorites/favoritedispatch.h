#pragma once

#include <QString>

namespace vidmo {

struct AppContext;

// Plays a favourite through the favourites' own table: every row whose
// caption equals the favourite runs, in table order. Unlike the channel
// dispatch it sets no programme page, plays no radio, opens no closed
// sub-page and catches nothing: an error reaches the caller.
//
// A caption that table has no row for (every radio station, captions with
// outer blanks) runs the channel catalogue's rows for it instead, as the grid
// would, stations and programme page included; only closed sub-pages stay off.
class FavoriteDispatch final
{
public:
    explicit FavoriteDispatch(AppContext &ctx) : m_ctx(ctx) {}

    void run(const QString &caption) const;

private:
    AppContext &m_ctx;
};

} // namespace vidmo
