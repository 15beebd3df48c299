/*
 * Exercises IniFile, which reads and writes single keys in the settings file at a given path.
 * Before each test, init creates a fresh temporary directory, cleanup removes it afterwards, and
 * file() names paths inside it. Read tests cover case-insensitive section and key matching,
 * trimming, removal of one quote pair, a 2047-character cap and fallback to the default. Write
 * tests cover in-place edits that keep other lines, line ends, encoding mark and permissions.
 * Failure tests expect a Failure naming the path and an old file that stays whole.
 */
#include "settings/inifile.h"
#include "ui/failure.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using vidmo::Failure;
using vidmo::IniFile;
using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file cannot be opened, so a content comparison fails instead of
// the helper erroring.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// True only when the file opened and every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The text of a thrown Failure, or a null string when none was thrown.
template <typename F>
QString failureOf(F &&f)
{
    // Only Failure is caught; any other exception leaves the test. The null result for a normal
    // return can be told from the expected failure text by comparison.
    try {
        f();
    } catch (const Failure &e) {
        return e.text();
    }
    return {};
}

// Byte-order marks for UTF-8 and little-endian UTF-16; the encodings test checks that a rewritten
// file still starts with the mark it had.
const QByteArray utf8Bom("\xEF\xBB\xBF");
const QByteArray utf16LeBom("\xFF\xFE");

} // namespace

class tst_IniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readString_data();
    void readString();
    void readFollowsFile();
    void readBool_data();
    void readBool();

    void write_data();
    void write();
    void writeKeepsPermissions();

    void encodings_data();
    void encodings();

    void writeFailure_data();
    void writeFailure();
    void failedWriteKeepsFile();

private:
    // Defaults to the name every test writes, so one call gives the path to create, load and
    // check.
    QString file(const QString &name = QStringLiteral("Setting.ini")) const
    {
        return m_dir->filePath(name);
    }
    // Replaced by init before each test, so each test starts in an empty directory; the entry-list
    // checks depend on that.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_IniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Resetting deletes the temporary directory with everything the test left in it.
void tst_IniFile::cleanup() { m_dir.reset(); }

void tst_IniFile::readString_data()
{
    // clang-format off
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Passed as the default to every read, so a row expecting it shows that no value was found.
    const QString d = QStringLiteral("<default>");
    const QByteArray x2047(2047, 'x');
    const QByteArray x3000(3000, 'x');

    QTest::newRow("plain") << true << QByteArray("[Proxy]\nuseIP=1.2.3.4\n") << "Proxy" << "useIP" << "1.2.3.4";
    // Section and key names match regardless of case, including Cyrillic letters as in the next
    // row.
    QTest::newRow("section case") << true << QByteArray("[PROXY]\nuseIP=a\n") << "proxy" << "useIP" << "a";
    QTest::newRow("key case") << true << QByteArray("[Proxy]\nUSEip=a\n") << "Proxy" << "useIp" << "a";
    QTest::newRow("cyrillic case") << true << QByteArray("[Язык]\nКлюч=a\n") << "ЯЗЫК" << "ключ" << "a";
    // Blanks around brackets, key and value are trimmed, while the blank inside "1.2 3" stays.
    QTest::newRow("blanks around key and value")
        << true << QByteArray("  [ Proxy ]  \n \t useIP \t=  1.2 3  \t\n") << "Proxy" << "useIP" << "1.2 3";
    QTest::newRow("crlf") << true << QByteArray("[A]\r\nk=v\r\n") << "A" << "k" << "v";
    QTest::newRow("double quotes") << true << QByteArray("[A]\nk=\"abc\"\n") << "A" << "k" << "abc";
    QTest::newRow("single quotes") << true << QByteArray("[A]\nk='x'\n") << "A" << "k" << "x";
    QTest::newRow("quotes keep inner blanks") << true << QByteArray("[A]\nk=  \" a b \"  \n") << "A" << "k" << " a b ";
    // Only the outermost matching pair of quotes is removed, so ""x"" reads as "x". Mismatched or
    // unpaired quotes are kept as written.
    QTest::newRow("only one pair dropped") << true << QByteArray("[A]\nk=\"\"x\"\"\n") << "A" << "k" << "\"x\"";
    QTest::newRow("mismatched quotes") << true << QByteArray("[A]\nk=\"abc'\n") << "A" << "k" << "\"abc'";
    QTest::newRow("opening quote only") << true << QByteArray("[A]\nk=\"abc\n") << "A" << "k" << "\"abc";
    QTest::newRow("lone quote") << true << QByteArray("[A]\nk=\"\n") << "A" << "k" << "\"";
    QTest::newRow("empty quotes") << true << QByteArray("[A]\nk=''\n") << "A" << "k" << "";
    QTest::newRow("equals in value") << true << QByteArray("[A]\nk=a=b\n") << "A" << "k" << "a=b";
    QTest::newRow("semicolon in value") << true << QByteArray("[A]\nk=a ;b\n") << "A" << "k" << "a ;b";
    // Values are capped at 2047 characters: 2048 loses its last character, and 3000 on a final
    // line without a line end is cut the same way.
    QTest::newRow("2047 kept") << true << "[A]\nk=" + x2047 + "\n" << "A" << "k" << QString::fromLatin1(x2047);
    QTest::newRow("2048 cut") << true << "[A]\nk=" + x2047 + "y\n" << "A" << "k" << QString::fromLatin1(x2047);
    QTest::newRow("3000 cut, last line") << true << "[A]\nk=" + x3000 << "A" << "k" << QString::fromLatin1(x2047);
    QTest::newRow("leading blanks not counted")
        << true << "[A]\nk=   " + x2047 + "y\n" << "A" << "k" << QString::fromLatin1(x2047);
    QTest::newRow("quotes after the cut")
        << true << "[A]\nk=\"" + x2047 + "\"\n" << "A" << "k" << u"\""_s + QString(2046, u'x');
    QTest::newRow("empty value") << true << QByteArray("[A]\nk=\n") << "A" << "k" << "";
    QTest::newRow("blank value") << true << QByteArray("[A]\nk=  \t\n") << "A" << "k" << "";
    // Within a section the first matching key wins, even when a later one differs only in case.
    QTest::newRow("duplicate key, first wins") << true << QByteArray("[A]\nk=1\nK=2\n") << "A" << "k" << "1";
    // A section that appears twice is searched in both places; k exists only under the reopened
    // [a].
    QTest::newRow("section twice") << true << QByteArray("[A]\nj=1\n[B]\nk=2\n[a]\nk=3\n") << "A" << "k" << "3";
    QTest::newRow("missing file") << false << QByteArray() << "A" << "k" << d;
    QTest::newRow("empty file") << true << QByteArray() << "A" << "k" << d;
    QTest::newRow("missing section") << true << QByteArray("[B]\nk=1\n") << "A" << "k" << d;
    QTest::newRow("missing key") << true << QByteArray("[A]\nj=1\n") << "A" << "k" << d;
    QTest::newRow("key in next section") << true << QByteArray("[A]\nj=1\n[B]\nk=1\n") << "A" << "k" << d;
    // A key above every header belongs to no section and is not found under [A].
    QTest::newRow("key before any section") << true << QByteArray("k=1\n[A]\n") << "A" << "k" << d;
    QTest::newRow("comment") << true << QByteArray("[A]\n;k=1\n") << "A" << "k" << d;
    QTest::newRow("indented comment") << true << QByteArray("[A]\n  ; k=1\n") << "A" << "k" << d;
    QTest::newRow("comment before value") << true << QByteArray("[A]\n;k=1\nk=2\n") << "A" << "k" << "2";
    QTest::newRow("line without equals") << true << QByteArray("[A]\nk\n") << "A" << "k" << d;
    // "[B" without a closing bracket is not a header, so k=1 still belongs to [A].
    QTest::newRow("unclosed bracket") << true << QByteArray("[A]\n[B\nk=1\n") << "A" << "k" << "1";
    // clang-format on
}

void tst_IniFile::readString()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // The missing file row skips this, so the read runs against a path with no file.
    if (exists)
        QVERIFY(writeAll(file(), content));
    const IniFile ini(file());
    QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), expected);
}

// The IniFile is created before the file exists, and each read reflects the current contents.
// Reads therefore go to the file every time, and removing the file brings back the default.
void tst_IniFile::readFollowsFile()
{
    const IniFile ini(file());
    QVERIFY(writeAll(file(), "[A]\nk=1\n"));
    QCOMPARE(ini.readString(u"A"_s, u"k"_s, u"d"_s), QStringLiteral("1"));
    QVERIFY(writeAll(file(), "[A]\nk=2\n"));
    QCOMPARE(ini.readString(u"A"_s, u"k"_s, u"d"_s), QStringLiteral("2"));
    QVERIFY(QFile::remove(file()));
    QCOMPARE(ini.readString(u"A"_s, u"k"_s, u"d"_s), QStringLiteral("d"));
}

void tst_IniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected"); // 0 false, 1 true, -1 the default

    // Each row writes "[A]\nb=<value>\n", so only the value differs between rows.
    const auto row = [](const char *name, const QByteArray &value, int expected) {
        QTest::newRow(name) << "[A]\nb=" + value + "\n" << expected;
    };
    row("one", "1", 1);
    row("zero", "0", 0);
    // Any nonzero integer is true and zero is false, whatever its sign, leading zeros, quotes or
    // size beyond int. A 0x or 0X prefix reads hex digits.
    row("many", "42", 1);
    row("negative", "-1", 1);
    row("minus zero", "-0", 0);
    row("plus", "+7", 1);
    row("leading zeros", "007", 1);
    row("blanks trimmed", "  1  ", 1);
    row("quoted", "\"1\"", 1);
    row("longer than any int", "100000000000000000000", 1);
    row("hex", "0x10", 1);
    row("hex upper", "0XaF", 1);
    row("hex zero", "0x0", 0);
    row("hex long zero", "0x0000", 0);
    // A bare prefix, a bad digit, a sign before hex, hex without a prefix, words, fractions and
    // inner blanks are not numbers, so the default comes back.
    row("0x alone", "0x", -1);
    row("hex bad digit", "0x1g", -1);
    row("signed hex", "-0x1", -1);
    row("hex digits without 0x", "ff", -1);
    row("word", "true", -1);
    row("fraction", "1.5", -1);
    row("inner blank", "1 2", -1);
    row("sign alone", "-", -1);
    row("empty", "", -1);
    QTest::newRow("missing key") << QByteArray("[A]\nc=1\n") << -1;
}

void tst_IniFile::readBool()
{
    QFETCH(QByteArray, content);
    QFETCH(int, expected);

    QVERIFY(writeAll(file(), content));
    const IniFile ini(file());
    // Each row runs with both defaults so that a default answer can be told from a parsed one.
    // "true" gives false and then true, while "1" gives true both times.
    for (const bool def : {false, true}) {
        const bool want = expected < 0 ? def : expected == 1;
        // Section "a" and key "B" against "[A]" and "b=" also check that matching ignores case.
        QCOMPARE(ini.readBool(u"a"_s, u"B"_s, def), want);
    }
}

// after holds the exact expected bytes of the file; readBack is what readString returns after the
// write, with its own trimming and quote removal.
void tst_IniFile::write_data()
{
    // clang-format off
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value"); // a bool goes through writeBool
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("readBack");

    // Mixes a top comment, blank lines, a junk line without '=' and a comment, all of which must
    // survive a write untouched.
    const QByteArray mixed("; top comment\n\n[A]\nx=1\n  junk line\n\n;c\n[B]\nk = old \nz=2\n\n");
    // Only the text after '=' is replaced: "k = old " becomes "k =new", keeping everything before
    // the '=' and dropping the old blanks and value.
    QTest::newRow("replace keeps other lines")
        << true << mixed << "B" << "k" << QVariant(u"new"_s)
        << QByteArray("; top comment\n\n[A]\nx=1\n  junk line\n\n;c\n[B]\nk =new\nz=2\n\n") << "new";
    // The key matches regardless of case, yet the file keeps its spelling "UseIP", its
    // indentation, its tab and its CRLF.
    QTest::newRow("replace matches case, keeps spelling")
        << true << QByteArray("[Proxy]\r\n  UseIP\t= 1\r\n") << "proxy" << "useip"
        << QVariant(u"2"_s)
        << QByteArray("[Proxy]\r\n  UseIP\t=2\r\n") << "2";
    // Only the first matching section is edited; the second [a] keeps k=2.
    QTest::newRow("replace first of duplicates")
        << true << QByteArray("[A]\nk=1\n[a]\nk=2\n") << "A" << "K" << QVariant(u"3"_s)
        << QByteArray("[A]\nk=3\n[a]\nk=2\n") << "3";
    QTest::newRow("replace last line without end")
        << true << QByteArray("[A]\nk=1") << "A" << "k" << QVariant(u"22"_s)
        << QByteArray("[A]\nk=22") << "22";
    // A new key goes after the section's last non-blank line, here the comment ;c, ahead of the
    // blank line before [B].
    QTest::newRow("new key after last entry")
        << true << QByteArray("[A]\nx=1\n;c\n\n[B]\ny=2\n") << "a" << "k" << QVariant(u"v"_s)
        << QByteArray("[A]\nx=1\n;c\nk=v\n\n[B]\ny=2\n") << "v";
    // A last line without a line end gets one before the new key, and the new line ends with one
    // too.
    QTest::newRow("new key in last section without end")
        << true << QByteArray("[A]\nx=1") << "A" << "k" << QVariant(u"v"_s)
        << QByteArray("[A]\nx=1\nk=v\n") << "v";
    QTest::newRow("new key in empty section")
        << true << QByteArray("[A]\n\n[B]\n") << "A" << "k" << QVariant(u"v"_s)
        << QByteArray("[A]\nk=v\n\n[B]\n") << "v";
    // A new section is appended after one blank line. The next row shows that a blank line already
    // at the end is reused, not doubled.
    QTest::newRow("new section")
        << true << QByteArray("[A]\nx=1\n") << "B" << "k" << QVariant(u"v"_s)
        << QByteArray("[A]\nx=1\n\n[B]\nk=v\n") << "v";
    QTest::newRow("new section after blank line")
        << true << QByteArray("[A]\nx=1\n\n") << "B" << "k" << QVariant(u"v"_s)
        << QByteArray("[A]\nx=1\n\n[B]\nk=v\n") << "v";
    QTest::newRow("new section, last line without end")
        << true << QByteArray("[A]\nx=1") << "B" << "k" << QVariant(u"v"_s)
        << QByteArray("[A]\nx=1\n\n[B]\nk=v\n") << "v";
    // Added lines copy the file's CRLF line end, even when the last line had none.
    QTest::newRow("new section, crlf")
        << true << QByteArray("[A]\r\nx=1\r\n") << "B" << "k" << QVariant(u"v"_s)
        << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n") << "v";
    QTest::newRow("new key, crlf")
        << true << QByteArray("[A]\r\nx=1") << "A" << "k" << QVariant(u"v"_s)
        << QByteArray("[A]\r\nx=1\r\nk=v\r\n") << "v";
    QTest::newRow("empty file") << true << QByteArray() << "A" << "k" << QVariant(u"v"_s)
                                << QByteArray("[A]\nk=v\n") << "v";
    QTest::newRow("new file")
        << false << QByteArray() << "Skin" << "useSkin" << QVariant(u"Neutral (internal)"_s)
        << QByteArray("[Skin]\nuseSkin=Neutral (internal)\n") << "Neutral (internal)";
    // Values are written verbatim, blanks and quotes included; reading back trims them and keeps
    // the mismatched quotes.
    QTest::newRow("blanks and quotes unchanged")
        << true << QByteArray("[A]\nk=1\n") << "A" << "k" << QVariant(u"  \"q\" 'r'  "_s)
        << QByteArray("[A]\nk=  \"q\" 'r'  \n") << "\"q\" 'r'";
    QTest::newRow("quoted value unchanged")
        << true << QByteArray("[A]\nk=1\n") << "A" << "k" << QVariant(u"\"580\""_s)
        << QByteArray("[A]\nk=\"580\"\n") << "580";
    QTest::newRow("empty value")
        << true << QByteArray("[A]\nk=1\n") << "A" << "k" << QVariant(u""_s)
        << QByteArray("[A]\nk=\n") << "";
    // The stored value stops at the first line break, so the rest never becomes extra lines or a
    // section.
    QTest::newRow("line break ends value")
        << true << QByteArray("[A]\nk=1\n") << "A" << "k" << QVariant(u"a\r\n[B]\nk=2"_s)
        << QByteArray("[A]\nk=a\n") << "a";
    QTest::newRow("cyrillic and chinese")
        << true << QByteArray("[Язык]\nk=1\n") << "ЯЗЫК" << "k" << QVariant(u"Пароль 密码"_s)
        << QByteArray("[Язык]\nk=Пароль 密码\n") << "Пароль 密码";
    // writeBool stores 1 or 0, replacing whatever was there, even a non-number like yes.
    QTest::newRow("bool true") << true << QByteArray("[A]\nb=0\n") << "A" << "b" << QVariant(true)
                               << QByteArray("[A]\nb=1\n") << "1";
    QTest::newRow("bool false") << true << QByteArray("[A]\nb=yes\n") << "A" << "b" << QVariant(false)
                                << QByteArray("[A]\nb=0\n") << "0";
    // clang-format on
}

void tst_IniFile::write()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, after);
    QFETCH(QString, readBack);

    if (exists)
        QVERIFY(writeAll(file(), before));
    IniFile ini(file());
    // The QVariant's type selects the call, so one data table covers both writeString and
    // writeBool.
    if (value.typeId() == QMetaType::Bool)
        ini.writeBool(section, key, value.toBool());
    else
        ini.writeString(section, key, value.toString());

    QCOMPARE(readAll(file()), after);
    QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), readBack);
    // Nothing left beside the file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Setting.ini")});
}

void tst_IniFile::writeKeepsPermissions()
{
    QVERIFY(writeAll(file(), "[A]\nk=1\n"));
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(file(), perms));
    IniFile(file()).writeString(u"A"_s, u"k"_s, u"2"_s);
    QCOMPARE(readAll(file()), QByteArray("[A]\nk=2\n"));
    // The user read and write bits reflect the current user's access and are masked out, so only
    // the mode bits set above are compared: owner read and write, group read.
    QCOMPARE(QFile::permissions(file()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), perms);
}

void tst_IniFile::encodings_data()
{
    // clang-format off
    QTest::addColumn<QString>("fixture");
    // The mark each fixture starts with, which must still start the file after the writes.
    QTest::addColumn<QByteArray>("bom");
    // The fixture's line end; every line in the rewritten file must use it.
    QTest::addColumn<QString>("eol");

    QTest::newRow("utf-8") << "utf8.ini" << QByteArray() << "\n";
    QTest::newRow("utf-8 bom") << "utf8_bom.ini" << utf8Bom << "\n";
    QTest::newRow("utf-16le bom crlf") << "utf16le_bom_crlf.ini" << utf16LeBom << "\r\n";
    // clang-format on
}

void tst_IniFile::encodings()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, bom);
    QFETCH(QString, eol);

    QVERIFY(QFile::copy(QStringLiteral(VIDMO_TEST_DATA "/ini/") + fixture, file()));
    // Makes the copy writable for the owner, so the writes below can succeed whatever mode the
    // fixture had.
    QVERIFY(QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    IniFile ini(file());

    // The first section sits right after the mark, so a mark left in the
    // text would hide it.
    QCOMPARE(ini.readString(u"language"_s, u"uselanguage"_s, u"d"_s),
             QStringLiteral("Русский [Ru]"));
    QCOMPARE(ini.readString(u"FAVORITE"_s, u"fa"_s, u"d"_s), QStringLiteral("ОРТ"));
    QCOMPARE(ini.readString(u"Favorite"_s, u"fb"_s, u"d"_s), QStringLiteral("中央电视台"));

    // Covers replacing a value, adding a key to an existing section and adding a whole new
    // section.
    ini.writeString(u"Language"_s, u"useLanguage"_s, QStringLiteral("中文 [Zh]"));
    ini.writeString(u"Favorite"_s, u"fc"_s, QStringLiteral("Первый канал"));
    ini.writeString(u"Новый"_s, u"ключ"_s, QStringLiteral("значение"));

    const QByteArray bytes = readAll(file());
    QVERIFY(bytes.startsWith(bom));
    const bool utf16 = bom == utf16LeBom;
    // The mark is sliced off first. With ConvertInitialBom any second mark would stay in the text
    // as a character and fail the comparison below.
    QStringDecoder decoder(utf16 ? QStringDecoder::Utf16LE : QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes.sliced(bom.size()));
    QVERIFY(!decoder.hasError());
    text.replace(eol, QStringLiteral("\n"));
    // After the expected line ends are replaced, any leftover carriage return would mean mixed
    // line ends in the file.
    QVERIFY(!text.contains(u'\r'));
    // The fixture's comment and the quoted fb value stay as they were; fc follows fb, and the new
    // section follows a blank line.
    QCOMPARE(text,
             QStringLiteral("[Language]\nuseLanguage=中文 [Zh]\n\n; 收藏夹\n[Favorite]\nfa=ОРТ\n"
                            "fb=\"中央电视台\"\nfc=Первый канал\n\n[Новый]\nключ=значение\n"));

    QCOMPARE(ini.readString(u"LANGUAGE"_s, u"useLanguage"_s, u"d"_s), QStringLiteral("中文 [Zh]"));
    QCOMPARE(ini.readString(u"новый"_s, u"КЛЮЧ"_s, u"d"_s), QStringLiteral("значение"));
}

void tst_IniFile::writeFailure_data()
{
    // clang-format off
    QTest::addColumn<QString>("makeFile");
    QTest::addColumn<QString>("makeDir");
    QTest::addColumn<QString>("target");

    // Root ignores file modes, so each of these fails for a reason that holds
    // for root as well.
    QTest::newRow("directory missing") << "" << "" << "no-such-dir/./Setting.ini";
    QTest::newRow("directory is a file") << "plain" << "" << "plain/Setting.ini";
    QTest::newRow("path is a directory") << "" << "Setting.ini" << "Setting.ini";
    QTest::newRow("inside /proc") << "" << "" << "/proc/Setting.ini";
    // clang-format on
}

void tst_IniFile::writeFailure()
{
    QFETCH(QString, makeFile);
    QFETCH(QString, makeDir);
    QFETCH(QString, target);

    if (!makeFile.isEmpty())
        QVERIFY(writeAll(file(makeFile), "[A]\nk=1\n"));
    if (!makeDir.isEmpty())
        QVERIFY(QDir(m_dir->path()).mkdir(makeDir));
    // Relative targets are placed inside the temporary directory; /proc is used as given.
    const QString path = QDir::isAbsolutePath(target) ? target : m_dir->path() + u'/' + target;

    IniFile ini(path);
    // Both write calls must throw a Failure whose text is "Unable to write to " followed by the
    // path.
    QCOMPARE(failureOf([&] { ini.writeString(u"A"_s, u"k"_s, u"2"_s); }),
             u"Unable to write to "_s + path);
    QCOMPARE(failureOf([&] { ini.writeBool(u"A"_s, u"k"_s, true); }),
             u"Unable to write to "_s + path);
    // After the failed writes nothing is readable under the path, so the default comes back.
    QCOMPARE(ini.readString(u"A"_s, u"k"_s, u"d"_s), QStringLiteral("d"));

    // The directory must hold only what the row created; removeAll drops the empty names of rows
    // that created nothing.
    QStringList expected{makeFile, makeDir};
    expected.removeAll(QString());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             expected);
    if (!makeFile.isEmpty())
        QCOMPARE(readAll(file(makeFile)), QByteArray("[A]\nk=1\n"));
}

// A file-size limit makes writing the new content fail part way, as a full
// disk does: the old file must stay whole.
void tst_IniFile::failedWriteKeepsFile()
{
    // The header and k line come first, followed by 200 padding lines of 44 to 46 bytes each. The
    // file is over 8 KB, far past the 1 KB limit set below.
    QByteArray original("; settings\n[A]\nk=old\n[Pad]\n");
    for (int i = 0; i < 200; ++i)
        original += "p" + QByteArray::number(i) + "=" + QByteArray(40, 'z') + "\n";
    QVERIFY(writeAll(file(), original));

    IniFile ini(file());
    QString failure;
    {
        rlimit saved{};
        // The current limits are saved so the guard can put them back.
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Else going past the limit kills the test.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // The guard restores the limit and the signal handler when the block ends, including when
        // a failing QCOMPARE returns early.
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        });
        rlimit small = saved;
        // Only the soft limit is lowered, to 1024 bytes, so writing the new content fails partway
        // through.
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        failure = failureOf([&] { ini.writeString(u"A"_s, u"k"_s, u"new"_s); });
    }

    // These checks run with the limit lifted: the expected text, the original bytes, no leftover
    // files and the old value still readable.
    QCOMPARE(failure, u"Unable to write to "_s + file());
    QCOMPARE(readAll(file()), original);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Setting.ini")});
    QCOMPARE(ini.readString(u"A"_s, u"k"_s, u"d"_s), QStringLiteral("old"));
}

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_inifile.moc"
