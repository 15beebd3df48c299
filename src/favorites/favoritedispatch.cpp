#include "favorites/favoritedispatch.h"

#include "catalogue/actionrunner.h"
#include "catalogue/catalogue.h"

namespace vidmo {

void FavoriteDispatch::run(const QString &caption) const
{
    ActionRunner(m_ctx, FavoriteDispatchRules).dispatch(favoriteCatalogue(), [&caption] {
        return caption;
    });
}

} // namespace vidmo
