/*
 * Carries out the main window's tool-bar buttons through the shared application context: settings
 * and donation run as modal dialogs, the programme and favourites windows come forward, the main
 * view loads a blank page, help opens through the shell, and pin and unpin switch stay-on-top.
 */
#include "app/toolbaractions.h"

#include "app/tform1.h"
#include "favorites/tfavoriteform.h"
#include "settings/tsettingform.h"
#include "ui/appcontext.h"
#include "ui/platform.h"
#include "ui/windowutil.h"
#include "web/tdonationform.h"
#include "web/ttvprogrammform.h"
#include "web/webview.h"

#include <QToolButton>

namespace vidmo {

void ToolBarActions::openSettings() { m_ctx.windows.SettingForm->exec(); }

void ToolBarActions::blankView()
{
    m_ctx.windows.Form1->Chromium1->load(QStringLiteral("about:blank"));
}

void ToolBarActions::openProgramme() { bringToFront(m_ctx.windows.TVprogrammForm); }

void ToolBarActions::openFavorites() { bringToFront(m_ctx.windows.FavoriteForm); }

void ToolBarActions::openDonation() { m_ctx.windows.DonationForm->exec(); }

void ToolBarActions::openHelp()
{
    m_ctx.services.shell->open(m_ctx.server(QStringLiteral("/help/")));
}

void ToolBarActions::pin()
{
    TForm1 *form = m_ctx.windows.Form1;
    setStayOnTop(form, true);
    // Only the button for the opposite action stays visible, so the bar always offers the way
    // back.
    form->sSpeedButton(8)->hide();
    form->sSpeedButton(9)->show();
}

void ToolBarActions::unpin()
{
    TForm1 *form = m_ctx.windows.Form1;
    setStayOnTop(form, false);
    // Mirror of pin(): button 8 is shown again once stay-on-top is off.
    form->sSpeedButton(9)->hide();
    form->sSpeedButton(8)->show();
}

} // namespace vidmo
