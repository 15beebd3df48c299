/*
 * Maps each SettingsFile accessor to a section, key and default through two small descriptor
 * types, one for text and one for Boolean keys, and four overloaded read/write helpers over
 * IniFile. Fixed keys pass their constexpr descriptor. Slot keys build their name from the slot
 * number, lettered or numbered, and read as empty when absent. Source choices are keyed by the
 * uppercase hexadecimal of the caption's UTF-8. Only the IniFile member holds state, so every call
 * goes straight to IniFile.
 */
#include "settings/settingsfile.h"

#include "settings/languages.h"

namespace vidmo {

namespace {

// The default is UTF-16, so non-Latin defaults such as a language caption fit in a constexpr.
struct TextKey
{
    const char *section;
    const char *key;
    const char16_t *def;
};

// Read and written with IniFile's Boolean calls rather than as text.
struct BoolKey
{
    const char *section;
    const char *key;
    bool def;
};

// Every fixed key of Setting.ini with its default when absent.
constexpr TextKey Skin{"Skin", "useSkin", u"Neutral (internal)"};
constexpr TextKey Password{"SecretCode", "useSecretCode", u"580"};
constexpr BoolKey AskPassword{"SecretCode", "SelectSecretCode", true};
constexpr TextKey OnTop{"OnTop", "useOnTop", u"0"};
constexpr TextKey InTray{"InTray", "useInTray", u"0"};
constexpr TextKey ProxyHost{"Proxy", "useIP", u"0"};
constexpr TextKey ProxyPort{"Proxy", "usePort", u"0"};
constexpr BoolKey UseProxy{"Proxy", "useProxy", false};
// The first language of the list, Russian.
constexpr TextKey LanguageKey{"Language", "useLanguage", Languages[0].caption};

// The slot sections; a missing slot key reads as empty.
constexpr char FavoriteSection[] = "Favorite";
constexpr char OwnStationSection[] = "MyRadio";
constexpr char SourcesSection[] = "Sources";
constexpr char SourceChoicesSection[] = "SourceChoices";

// Section and key names are plain ASCII, so Latin-1 conversion is exact.
QString latin1(const char *s) { return QString::fromLatin1(s); }

// The descriptor's UTF-16 default is converted only here, at read time; it is returned when the
// key is absent.
QString read(const IniFile &ini, const TextKey &k)
{
    return ini.readString(latin1(k.section), latin1(k.key), QString::fromUtf16(k.def));
}

void write(IniFile &ini, const TextKey &k, const QString &value)
{
    ini.writeString(latin1(k.section), latin1(k.key), value);
}

// Overload resolution on the descriptor type picks the Boolean read, so each accessor only names
// its key.
bool read(const IniFile &ini, const BoolKey &k)
{
    return ini.readBool(latin1(k.section), latin1(k.key), k.def);
}

void write(IniFile &ini, const BoolKey &k, bool value)
{
    ini.writeBool(latin1(k.section), latin1(k.key), value);
}

// Flags kept as text are written as "1" or "0", like a Boolean.
QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Slot k (1..) is lettered a, b, ... in its key.
QString lettered(const char *prefix, int slot) { return latin1(prefix) + QChar(u'a' + (slot - 1)); }

// Slot 1 gives "fa" and slot 24 gives "fx"; the assertion keeps the letter inside that range in
// debug builds.
QString favoriteKey(int slot)
{
    Q_ASSERT(slot >= 1 && slot <= SettingsFile::FavoriteSlots);
    return lettered("f", slot);
}

// The name and address prefixes differ only by the N: slot 3 gives "MyRNc" here and "MyRc" for its
// address.
QString ownNameKey(int slot)
{
    Q_ASSERT(slot >= 1 && slot <= SettingsFile::OwnStationSlots);
    return lettered("MyRN", slot);
}

QString ownAddressKey(int slot)
{
    Q_ASSERT(slot >= 1 && slot <= SettingsFile::OwnStationSlots);
    return lettered("MyR", slot);
}

// Numbered rather than lettered: slot 2 gives "Playlist2".
QString playlistKey(int slot)
{
    Q_ASSERT(slot >= 1 && slot <= SettingsFile::PlaylistSlots);
    return QStringLiteral("Playlist%1").arg(slot);
}

} // namespace

// Only the path is stored; the file is read on each access.
SettingsFile::SettingsFile(QString path) : m_ini(std::move(path)) {}

QString SettingsFile::skin() const { return read(m_ini, Skin); }
void SettingsFile::setSkin(const QString &name) { write(m_ini, Skin, name); }

QString SettingsFile::password() const { return read(m_ini, Password); }
void SettingsFile::setPassword(const QString &password) { write(m_ini, Password, password); }
// Taken from the same descriptor as the read default, so the form's initial text and the
// absent-key value cannot drift apart.
QString SettingsFile::defaultPassword() { return QString::fromUtf16(Password.def); }
bool SettingsFile::askPassword() const { return read(m_ini, AskPassword); }
void SettingsFile::setAskPassword(bool ask) { write(m_ini, AskPassword, ask); }

QString SettingsFile::stayOnTop() const { return read(m_ini, OnTop); }
// The flag is written as "1" or "0", while the reader returns the stored text raw, so hand-edited
// values pass through unchanged.
void SettingsFile::setStayOnTop(bool onTop) { write(m_ini, OnTop, flagText(onTop)); }
QString SettingsFile::minimiseToTray() const { return read(m_ini, InTray); }
void SettingsFile::setMinimiseToTray(bool toTray) { write(m_ini, InTray, flagText(toTray)); }

QString SettingsFile::proxyHost() const { return read(m_ini, ProxyHost); }
void SettingsFile::setProxyHost(const QString &host) { write(m_ini, ProxyHost, host); }
QString SettingsFile::proxyPort() const { return read(m_ini, ProxyPort); }
void SettingsFile::setProxyPort(const QString &port) { write(m_ini, ProxyPort, port); }
bool SettingsFile::useProxy() const { return read(m_ini, UseProxy); }
void SettingsFile::setUseProxy(bool use) { write(m_ini, UseProxy, use); }

QString SettingsFile::language() const { return read(m_ini, LanguageKey); }
void SettingsFile::setLanguage(const QString &caption) { write(m_ini, LanguageKey, caption); }

// An empty default makes an absent slot look the same as one that was cleared.
QString SettingsFile::favorite(int slot) const
{
    return m_ini.readString(latin1(FavoriteSection), favoriteKey(slot), QString());
}

void SettingsFile::setFavorite(int slot, const QString &value)
{
    m_ini.writeString(latin1(FavoriteSection), favoriteKey(slot), value);
}

QString SettingsFile::ownStationName(int slot) const
{
    return m_ini.readString(latin1(OwnStationSection), ownNameKey(slot), QString());
}

void SettingsFile::setOwnStationName(int slot, const QString &name)
{
    m_ini.writeString(latin1(OwnStationSection), ownNameKey(slot), name);
}

QString SettingsFile::ownStationAddress(int slot) const
{
    return m_ini.readString(latin1(OwnStationSection), ownAddressKey(slot), QString());
}

void SettingsFile::setOwnStationAddress(int slot, const QString &address)
{
    m_ini.writeString(latin1(OwnStationSection), ownAddressKey(slot), address);
}

QString SettingsFile::playlist(int slot) const
{
    return m_ini.readString(latin1(SourcesSection), playlistKey(slot), QString());
}

void SettingsFile::setPlaylist(int slot, const QString &address)
{
    m_ini.writeString(latin1(SourcesSection), playlistKey(slot), address);
}

// Example: caption "Ab" has the UTF-8 bytes 0x41 0x62 and gives the key "4162"; "é" gives "C3A9".
// The hexadecimal key is fixed by the caption's exact text, including case and outer blanks.
QString SettingsFile::sourceChoiceKey(const QString &caption)
{
    return QString::fromLatin1(caption.toUtf8().toHex().toUpper());
}

QString SettingsFile::sourceChoice(const QString &caption) const
{
    // Returns an empty string when no choice was ever written for this caption.
    return m_ini.readString(latin1(SourceChoicesSection), sourceChoiceKey(caption), QString());
}

void SettingsFile::setSourceChoice(const QString &caption, const QString &address)
{
    m_ini.writeString(latin1(SourceChoicesSection), sourceChoiceKey(caption), address);
}

} // namespace vidmo
