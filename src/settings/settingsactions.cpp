/*
 * Carries out the settings window's actions on the shared AppContext. Each action writes through
 * ctx.settingsFile and reports through ctx.services.messageBox, with the text looked up under the
 * "Message" section. The component pages resolve to an address: server-relative paths go through
 * ctx.server, and the other pages are full addresses. No state is kept besides the context
 * reference, so the context's settings file must be set before any store or password action runs.
 */
#include "settings/settingsactions.h"

#include "ui/appcontext.h"
#include "ui/platform.h"
#include "ui/skinengine.h"

namespace vidmo {

namespace {
// Section and key names here are ASCII, so Latin-1 conversion is enough.
QString S(const char *name) { return QString::fromLatin1(name); }
} // namespace

SettingsActions::SettingsActions(AppContext &ctx) : m_ctx(ctx) {}

// The skin is applied before it is stored, so a failed write still leaves the new skin on screen
// for this session.
void SettingsActions::chooseSkin(const QString &name)
{
    m_ctx.skins->setSkin(name);
    m_ctx.settingsFile->setSkin(name);
}

void SettingsActions::storeStayOnTop(bool onTop) { m_ctx.settingsFile->setStayOnTop(onTop); }

void SettingsActions::storeMinimiseToTray(bool toTray)
{
    m_ctx.settingsFile->setMinimiseToTray(toTray);
}

// Returns false without writing anything when the old password does not match; on success both the
// password and the ask flag are written.
bool SettingsActions::changePassword(const QString &oldPassword, const QString &newPassword,
                                     bool ask)
{
    SettingsFile &settings = *m_ctx.settingsFile;
    // Compared with the stored one, or the default while none is stored; not
    // the new text as the fallback: that would let anyone set a password
    // without knowing the current one.
    if (oldPassword != settings.password()) {
        message("ErrorSecretCode");
        return false;
    }
    settings.setPassword(newPassword);
    settings.setAskPassword(ask);
    message("changes");
    return true;
}

// With use off, only the switch is written and any previously stored host and port stay in the
// file.
void SettingsActions::saveProxy(const QString &host, const QString &port, bool use)
{
    SettingsFile &settings = *m_ctx.settingsFile;
    if (use) {
        settings.setProxyHost(host);
        settings.setProxyPort(port);
    }
    settings.setUseProxy(use);
    message("changes");
}

// The prompt is looked up in the interface language, with the Russian text as the fallback. When
// the box still shows exactly that prompt it is cleared; any other text, typed or not, is returned
// unchanged.
QString SettingsActions::afterPromptClick(const QString &text) const
{
    const QString prompt = m_ctx.lang(S("Settings"), S("OldPassword"),
                                      QStringLiteral("Старый пароль"));
    return text == prompt ? QString() : text;
}

// Flash, VLC and Help are paths on the program's server, built by ctx.server; the other two pages
// are full addresses used as they stand.
QString SettingsActions::address(ComponentPage page) const
{
    switch (page) {
    case ComponentPage::Flash32:
        return m_ctx.server(QStringLiteral("/data/install_flash_player_32bit.exe"));
    case ComponentPage::Flash64:
        return m_ctx.server(QStringLiteral("/data/install_flash_player_64bit.exe"));
    case ComponentPage::MediaPlayer:
        // The plug-in maker's own site; its host is ours to fill in.
        return QStringLiteral(
            "http://wmp-plugin-maker.example/windows-media-player-firefox-plugin-download");
    case ComponentPage::Silverlight:
        return QStringLiteral(
            "http://www.microsoft.com/getsilverlight/Get-Started/Install/Default.aspx");
    case ComponentPage::Vlc:
        return m_ctx.server(QStringLiteral("/data/vlc-1.0.5-win32.exe"));
    case ComponentPage::Help:
        return m_ctx.server(QStringLiteral("/page6.php"));
    }
    // Reached only for a value outside the enumeration, which gives an empty address.
    return QString();
}

void SettingsActions::open(ComponentPage page) { m_ctx.services.shell->open(address(page)); }

// The key is looked up in the "Message" section of the interface language before it is shown.
void SettingsActions::message(const char *key)
{
    m_ctx.services.messageBox->show(m_ctx.lang(S("Message"), S(key)));
}

} // namespace vidmo
