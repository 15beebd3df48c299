/*
 * Opens the closed section of the grid, asking for a password first when sCheckBox2 of the
 * settings window is checked. sSpeedButton4Click either shows the password dialog or opens the
 * section directly. checkPassword compares the typed text with the settings window's password
 * field and opens on a match. Opening puts the section's two captions on the first grid buttons,
 * hides the third and clicks the first.
 */
#include "navigation/closedsection.h"

#include "app/tform1.h"
#include "navigation/tform2.h"
#include "settings/tsettingform.h"
#include "ui/appcontext.h"
#include "ui/platform.h"
#include "ui/skinbutton.h"

#include <QCheckBox>
#include <QLineEdit>

namespace vidmo {

ClosedSection::ClosedSection(AppContext &ctx) : m_ctx(ctx) {}

void ClosedSection::sSpeedButton4Click()
{
    const bool asked = m_ctx.windows.SettingForm->sCheckBox2->isChecked();
    if (asked) {
        TForm2 *dialog = m_ctx.windows.Form2;
        // The dialog is only shown here; opening waits for its OK button, which reaches
        // checkPassword.
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
    if (!asked)
        open();
}

void ClosedSection::open()
{
    TForm1 &form = *m_ctx.windows.Form1;
    const QString category = QStringLiteral("Category");
    form.sBitBtn(10)->setText(m_ctx.lang(category, QStringLiteral("erotica")));
    form.sBitBtn(11)->setText(m_ctx.lang(category, QStringLiteral("Porn")));
    form.sBitBtn(12)->hide();
    // The CISa and CISb pages hide the first row; the section always offers it.
    form.sBitBtn(10)->show();
    form.sBitBtn(10)->click();
}

void ClosedSection::checkPassword()
{
    TForm2 &dialog = *m_ctx.windows.Form2;
    // An exact string comparison, so an empty password set in the settings is matched by an empty
    // entry.
    const bool right = dialog.sEdit1->text() == m_ctx.windows.SettingForm->sEdit1->text();
    if (right) {
        open();
        // The dialog is hidden only on success; after a wrong password it stays open with its
        // text.
        dialog.hide();
    }
    if (!right)
        m_ctx.services.messageBox->show(
            m_ctx.lang(QStringLiteral("Message"), QStringLiteral("incorrectpassword")));
}

} // namespace vidmo
