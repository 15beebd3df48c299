// Setting.ini through the settings model: every key's section, name and
// default as a user's file holds them, and that a write touches its one line.
#include "settings/settingsfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vidmo::SettingsFile;
using namespace Qt::StringLiterals;

namespace {

// The user's settings fixture; each test works on a copy of it, so the fixture itself is never
// written.
const QString kUserFile = QStringLiteral(VIDMO_TEST_DATA "/ini/setting_user.ini");

// Returns an empty array when the file cannot be opened, instead of failing the test here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Strips one trailing '\r' from each line, so CRLF and LF files compare line for line; a final
// newline leaves an empty last element in both the before and after lists.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &l : lines) {
        if (l.endsWith('\r'))
            l.chop(1);
    }
    return lines;
}

// "name" or "name slot", e.g. "favorite 24".
std::pair<QString, int> accessorOf(const QString &accessor)
{
    // The slot is the text after the first blank read with toInt, so a missing or non-numeric slot
    // becomes 0.
    const QStringList parts = accessor.split(u' ');
    return {parts[0], parts.size() > 1 ? parts[1].toInt() : 0};
}

// Maps an accessor name to its getter and wraps the result in a QVariant of the getter's return
// type; an unknown name gives an invalid QVariant, which matches no expectation.
QVariant get(const SettingsFile &s, const QString &accessor)
{
    const auto [name, slot] = accessorOf(accessor);
    if (name == u"skin")
        return s.skin();
    if (name == u"password")
        return s.password();
    if (name == u"askPassword")
        return s.askPassword();
    if (name == u"stayOnTop")
        return s.stayOnTop();
    if (name == u"minimiseToTray")
        return s.minimiseToTray();
    if (name == u"proxyHost")
        return s.proxyHost();
    if (name == u"proxyPort")
        return s.proxyPort();
    if (name == u"useProxy")
        return s.useProxy();
    if (name == u"language")
        return s.language();
    if (name == u"favorite")
        return s.favorite(slot);
    if (name == u"ownStationName")
        return s.ownStationName(slot);
    if (name == u"ownStationAddress")
        return s.ownStationAddress(slot);
    return {};
}

// Text setters receive value.toString() and flag setters receive value.toBool(); proxyPort is set
// as text.
bool set(SettingsFile &s, const QString &accessor, const QVariant &value)
{
    const auto [name, slot] = accessorOf(accessor);
    const QString text = value.toString();
    if (name == u"skin")
        s.setSkin(text);
    else if (name == u"password")
        s.setPassword(text);
    else if (name == u"askPassword")
        s.setAskPassword(value.toBool());
    else if (name == u"stayOnTop")
        s.setStayOnTop(value.toBool());
    else if (name == u"minimiseToTray")
        s.setMinimiseToTray(value.toBool());
    else if (name == u"proxyHost")
        s.setProxyHost(text);
    else if (name == u"proxyPort")
        s.setProxyPort(text);
    else if (name == u"useProxy")
        s.setUseProxy(value.toBool());
    else if (name == u"language")
        s.setLanguage(text);
    else if (name == u"favorite")
        s.setFavorite(slot, text);
    else if (name == u"ownStationName")
        s.setOwnStationName(slot, text);
    else if (name == u"ownStationAddress")
        s.setOwnStationAddress(slot, text);
    else
        return false;
    // Returns false only for an unknown name, so a misspelt accessor in a row fails the test
    // rather than silently writing nothing.
    return true;
}

} // namespace

class tst_SettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void read_data();
    void read();

    void write_data();
    void write();

private:
    // Path of Setting.ini inside the current test's temporary directory.
    QString file() const { return m_dir->filePath(QStringLiteral("Setting.ini")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QTest calls init before every data row, so each row starts in a new, empty directory; replacing
// the pointer deletes the previous directory.
void tst_SettingsFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SettingsFile::read_data()
{
    // clang-format off
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<QVariant>("stored"); // as the user's file holds it
    QTest::addColumn<QVariant>("absent"); // with no Setting.ini at all

    // Each row is named by its accessor text.
    const auto row = [](const char *accessor, const QVariant &stored, const QVariant &absent) {
        QTest::newRow(accessor) << QString::fromLatin1(accessor) << stored << absent;
    };
    row("skin", u"Wood (internal)"_s, u"Neutral (internal)"_s);
    row("password", u"тайна"_s, u"580"_s);
    // Each expectation carries the type its getter returns: askPassword and useProxy are compared
    // as bools, while stayOnTop and minimiseToTray are compared as the text "1" or "0".
    row("askPassword", false, true);
    row("stayOnTop", u"1"_s, u"0"_s);
    row("minimiseToTray", u"1"_s, u"0"_s);
    row("proxyHost", u"192.168.0.10"_s, u"0"_s);
    row("proxyPort", u"3128"_s, u"0"_s);
    row("useProxy", true, false);
    row("language", u"Английский [En]"_s, u"Русский [Ru]"_s);
    row("favorite 1", u"Первый канал"_s, QString());
    // Slot 2 reads back empty both from the user's file and with no file at all.
    row("favorite 2", QString(), QString());
    row("favorite 3", u"НТВ"_s, QString());
    row("favorite 24", u"Euronews"_s, QString());
    row("ownStationName 1", u"Джаз"_s, QString());
    row("ownStationAddress 1", u"http://jazz.example/live"_s, QString());
    row("ownStationName 2", QString(), QString());
    row("ownStationAddress 2", QString(), QString());
    row("ownStationName 9", u"Rock"_s, QString());
    row("ownStationAddress 9", u"http://rock.example:8000/"_s, QString());
    // clang-format on
}

void tst_SettingsFile::read()
{
    QFETCH(QString, accessor);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, absent);

    // QFile::copy does not overwrite an existing file; the fresh directory from init guarantees
    // the target is absent.
    QVERIFY(QFile::copy(kUserFile, file()));
    QCOMPARE(get(SettingsFile(file()), accessor), stored);
    // A path inside the temporary directory that was never created gives the defaults of the
    // "absent" column.
    QCOMPARE(get(SettingsFile(m_dir->filePath(QStringLiteral("none.ini"))), accessor), absent);
}

void tst_SettingsFile::write_data()
{
    // clang-format off
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("oldLine"); // empty: the key is not in the file yet
    QTest::addColumn<QByteArray>("newLine");
    QTest::addColumn<QVariant>("readBack");

    // readBack defaults to the written value; only the flags read back as text pass their own.
    const auto row = [](const char *accessor, const QVariant &value, const char *oldLine,
                        const char *newLine, const QVariant &readBack = {}) {
        QTest::newRow(accessor) << QString::fromLatin1(accessor) << value << QByteArray(oldLine)
                                << QByteArray(newLine) << (readBack.isValid() ? readBack : value);
    };
    row("skin", u"Vista (internal)"_s, "useSkin=Wood (internal)", "useSkin=Vista (internal)");
    row("password", u"новый"_s, "useSecretCode=тайна", "useSecretCode=новый");
    row("askPassword", true, "SelectSecretCode=0", "SelectSecretCode=1");
    // Flags that the loader takes as text read back as text.
    row("stayOnTop", false, "useOnTop=1", "useOnTop=0", u"0"_s);
    row("minimiseToTray", false, "useInTray=1", "useInTray=0", u"0"_s);
    row("proxyHost", u"proxy.example"_s, "useIP=192.168.0.10", "useIP=proxy.example");
    row("proxyPort", u"8080"_s, "usePort=3128", "usePort=8080");
    row("useProxy", false, "useProxy=1", "useProxy=0");
    row("language", u"Китайский [Chi]"_s, "useLanguage=Английский [En]",
        "useLanguage=Китайский [Chi]");
    // Writing an empty value keeps the key with an empty value ("fa=") rather than removing its
    // line.
    row("favorite 1", QString(), "fa=Первый канал", "fa=");
    // The fixture has no line for slot 2, so the write must add "fb=СТС" as a new line.
    row("favorite 2", u"СТС"_s, "", "fb=СТС");
    row("favorite 24", u"BBC"_s, "fx=Euronews", "fx=BBC");
    row("ownStationName 2", u"Блюз"_s, "MyRNb=", "MyRNb=Блюз");
    row("ownStationAddress 5", u"http://five.example/"_s, "", "MyRe=http://five.example/");
    row("ownStationName 9", QString(), "MyRNi=Rock", "MyRNi=");
    row("ownStationAddress 9", u"http://x.example/"_s, "MyRi=http://rock.example:8000/",
        "MyRi=http://x.example/");
    // clang-format on
}

void tst_SettingsFile::write()
{
    QFETCH(QString, accessor);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, oldLine);
    QFETCH(QByteArray, newLine);
    QFETCH(QVariant, readBack);

    QVERIFY(QFile::copy(kUserFile, file()));
    // QFile::copy carries over the source file's permissions, which may be read-only, so owner
    // write is granted before SettingsFile writes.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    QList<QByteArray> before = linesOf(readAll(file()));

    SettingsFile settings(file());
    QVERIFY(set(settings, accessor, value));
    // The getter on the same object must return the new value straight after the setter.
    QCOMPARE(get(settings, accessor), readBack);

    // That one key's line changed or came in; every other line stayed.
    QList<QByteArray> after = linesOf(readAll(file()));
    // The new line must appear exactly once, which rules out a duplicated key.
    QCOMPARE(after.count(newLine), 1);
    after.removeOne(newLine);
    // An oldLine that is given must exist in the fixture byte for byte, otherwise this QVERIFY
    // fails.
    if (!oldLine.isEmpty())
        QVERIFY(before.removeOne(oldLine));
    // Once the new line is removed from "after" and the old line from "before", the rest must
    // match in content and order, which shows only that key's line changed.
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
