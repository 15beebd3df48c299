#pragma once

#include "web/webview.h"

#include <QRect>
#include <QString>

namespace vidmo {

struct AppContext;

// The pages of our own that the web views show where a load failed: the
// start page and the title pages of the project web server, which tell a
// newcomer what to do when that server cannot be reached, and a short page
// for any other address. In the interface language and the skin's colours,
// both read when the page is made.
class LocalPages final : public ILocalPages
{
public:
    enum class Kind {
        Start,  // the project web server's start page
        Title,  // one of its title pages
        Failed, // any other address
    };

    // Without a context: the Russian texts, fixed colours, and no server, so
    // every address is Failed.
    explicit LocalPages(const AppContext *ctx = nullptr) : m_ctx(ctx) {}

    Kind kindOf(const QString &address) const;
    QString pageFor(const QString &address, const QRect &area) const override;

private:
    // The language file's text, or the Russian one where it has none.
    QString text(const char *key, const char16_t *russian) const;

    const AppContext *m_ctx;
};

} // namespace vidmo
