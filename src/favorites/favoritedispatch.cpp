/*
 * Plays a favourite caption through the favourites' own table when that table has a row with
 * exactly that caption, and otherwise through the whole channel catalogue under the fallback
 * rules.
 */
#include "favorites/favoritedispatch.h"

#include "catalogue/actionrunner.h"
#include "catalogue/catalogue.h"

#include <algorithm>

namespace vidmo {

void FavoriteDispatch::run(const QString &caption) const
{
    // The runner reads the caption through this callable, which gives back the same caption on
    // every call.
    const auto read = [&caption] { return caption; };
    const QVector<TChannelEntry> &own = favoriteCatalogue();
    const bool hasOwnRows = std::any_of(
        own.cbegin(), own.cend(), [&caption](const auto &row) { return row.Caption == caption; });
    if (hasOwnRows)
        ActionRunner(m_ctx, FavoriteDispatchRules).dispatch(own, read);
    else
        ActionRunner(m_ctx, FavoriteFallbackRules).dispatch(channelCatalogue(), read);
}

} // namespace vidmo
