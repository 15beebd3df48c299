#pragma once

#include "settings/inifile.h"

#include <QString>

namespace vidmo {

// Setting.ini: one accessor per key, so that each key's section, name and
// default live in one place (settingsfile.cpp). Every read goes to the file and
// every write is immediate, as IniFile does them; a failed write throws
// Failure("Unable to write to <path>").
//
// The keys that the loader puts into hidden edits as text (stay-on-top,
// minimise mode) read as text here too: only "1" and "0" mean anything, and
// any other stored value must reach the edit unchanged.
class SettingsFile final
{
public:
    static constexpr int FavoriteSlots = 24;
    static constexpr int OwnStationSlots = 9;
    static constexpr int PlaylistSlots = 5;

    explicit SettingsFile(QString path);

    const QString &path() const { return m_ini.path(); }

    // [Skin] useSkin
    QString skin() const;
    void setSkin(const QString &name);

    // [SecretCode] useSecretCode, the closed-section password.
    QString password() const;
    void setPassword(const QString &password);
    // The password in force while none is stored.
    static QString defaultPassword();
    // [SecretCode] SelectSecretCode: whether the closed section asks for it.
    bool askPassword() const;
    void setAskPassword(bool ask);

    // [OnTop] useOnTop, as text; stored as "1" or "0".
    QString stayOnTop() const;
    void setStayOnTop(bool onTop);
    // [InTray] useInTray, as text; stored as "1" or "0".
    QString minimiseToTray() const;
    void setMinimiseToTray(bool toTray);

    // [Proxy] useIP, usePort (text, as typed), useProxy.
    QString proxyHost() const;
    void setProxyHost(const QString &host);
    QString proxyPort() const;
    void setProxyPort(const QString &port);
    bool useProxy() const;
    void setUseProxy(bool use);

    // [Language] useLanguage, the caption of the chosen language.
    QString language() const;
    void setLanguage(const QString &caption);

    // [Favorite] fa .. fx; slot 1 .. FavoriteSlots. The value is written as given.
    QString favorite(int slot) const;
    void setFavorite(int slot, const QString &value);

    // [MyRadio] MyRNa .. MyRNi (names), MyRa .. MyRi (addresses); slot 1 .. OwnStationSlots.
    QString ownStationName(int slot) const;
    void setOwnStationName(int slot, const QString &name);
    QString ownStationAddress(int slot) const;
    void setOwnStationAddress(int slot, const QString &address);

    // [Sources] Playlist1 .. Playlist5: an http(s) address or a local path of a
    // channel playlist; empty means none.
    QString playlist(int slot) const;
    void setPlaylist(int slot, const QString &address);

    // [SourceChoices]: the entry address chosen by hand for a caption. Empty:
    // none chosen, the caption is matched; NoSource: the caption plays none.
    // Keyed by the caption's UTF-8 in hexadecimal, since keys lose outer
    // blanks and letter case.
    QString sourceChoice(const QString &caption) const;
    void setSourceChoice(const QString &caption, const QString &address);
    static QString sourceChoiceKey(const QString &caption);
    static constexpr char16_t NoSource[] = u"-";

private:
    IniFile m_ini;
};

} // namespace vidmo
