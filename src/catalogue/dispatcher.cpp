/*
 * Runs the channel catalogue, with full channel rules, against StartTVButton's caption.
 */
#include "catalogue/dispatcher.h"

#include "app/tform1.h"
#include "catalogue/actionrunner.h"
#include "catalogue/catalogue.h"
#include "ui/appcontext.h"

#include <QPushButton>

namespace vidmo {

ChannelDispatcher::ChannelDispatcher(AppContext &ctx) : m_ctx(ctx) {}

void ChannelDispatcher::StartTVButtonClick()
{
    const QPushButton *button = m_ctx.windows.Form1->StartTVButton;
    // The caption is read per row, so an action that renames the button affects later matches.
    ActionRunner(m_ctx, ChannelDispatchRules).dispatch(channelCatalogue(), [button] {
        return button->text();
    });
}

} // namespace vidmo
