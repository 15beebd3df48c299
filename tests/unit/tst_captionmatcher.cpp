// Matching the catalogue's captions to the names playlists give their entries.
#include "catalogue/catalogue.h"
#include "sources/captionmatcher.h"

#include <QTest>

using namespace vidmo;
using namespace Qt::StringLiterals;

namespace {

// "name" or "name|tvg-name|tvg-id", one entry each.
QVector<PlaylistEntry> entries(const QStringList &lines)
{
    // Lines take the form "display name|tvg-name|tvg-id"; QStringList::value gives an empty string
    // for a missing part, so "x" leaves both tvg fields empty and "x||id" sets only the tvg-id.
    QVector<PlaylistEntry> list;
    for (const QString &line : lines) {
        const QStringList parts = line.split(u'|');
        PlaylistEntry e;
        e.name = parts.value(0);
        e.tvgName = parts.value(1);
        e.tvgId = parts.value(2);
        // list.size() is read before the append, so the first entry's URL ends in "/0", the second
        // in "/1", and each entry has its own.
        e.url = u"http://s.example/"_s + QString::number(list.size());
        list.append(e);
    }
    return list;
}

// The Cyrillic and Latin letters that look alike, each way.
const std::pair<char16_t, char16_t> kLookAlikes[] = {
    {u'А', u'A'}, {u'В', u'B'}, {u'Е', u'E'}, {u'К', u'K'}, {u'М', u'M'},
    {u'Н', u'H'}, {u'О', u'O'}, {u'Р', u'P'}, {u'С', u'C'}, {u'Т', u'T'},
    {u'Х', u'X'}, {u'а', u'a'}, {u'е', u'e'}, {u'о', u'o'}, {u'р', u'p'},
    {u'с', u'c'}, {u'у', u'y'}, {u'х', u'x'}, {u'і', u'i'},
};

// The caption written with every look-alike letter in the other script.
QString swapScripts(const QString &caption)
{
    // Each letter is checked against the pairs in order and swapped at the first pair it belongs
    // to, on either side; the break keeps a later pair from swapping it back. Letters in no pair,
    // digits and blanks stay as they are.
    QString out = caption;
    for (QChar &c : out) {
        for (const auto &[cyrillic, latin] : kLookAlikes) {
            if (c == QChar(cyrillic)) {
                c = QChar(latin);
                break;
            }
            if (c == QChar(latin)) {
                c = QChar(cyrillic);
                break;
            }
        }
    }
    return out;
}

// Only page and radio rows are kept; the matcher tests and the alias-table check use this list
// alone.
QStringList catalogueCaptions()
{
    QStringList list;
    for (const TChannelEntry &row : channelCatalogue()) {
        if (row.Kind == ChannelKind::ChannelPage || row.Kind == ChannelKind::RadioStation)
            list << row.Caption;
    }
    return list;
}

} // namespace

// Each slot builds a CaptionMatcher from playlist entries and the shipped alias table, then checks
// the entry index that match() returns for a catalogue caption, -1 meaning no entry.
class TestCaptionMatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void match_data();
    void match();
    void everyCatalogueCaptionByItsPlainName();
    void everyCatalogueCaptionAcrossScripts();
    void captionsThatMustStayApart_data();
    void captionsThatMustStayApart();
    void aliasTableRowsReachTheCatalogue();
};

void TestCaptionMatcher::match_data()
{
    // Each row holds a caption, playlist lines in the format of entries(), and the expected index
    // into that list.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("expected");

    // clang-format off
    QTest::newRow("case and blanks") << u"РИА   Новости"_s << QStringList{u"Звезда"_s, u"риа новости"_s} << 1;
    QTest::newRow("outer and inner blanks") << u"  1-авто     UA"_s << QStringList{u"1-авто RU"_s, u"1-Авто UA"_s} << 1;
    QTest::newRow("two blanks in the caption") << u"Animal  Planet"_s << QStringList{u"Animal Planet HD"_s} << 0;
    QTest::newRow("Latin O in the caption, Cyrillic in the list") << u"O2 ТВ"_s << QStringList{u"О2 ТВ"_s} << 0;
    QTest::newRow("Cyrillic М in the caption") << u"МТV UA"_s << QStringList{u"MTV"_s, u"MTV UA"_s} << 1;
    QTest::newRow("Cyrillic і against Latin i") << u"ТВі"_s << QStringList{u"TBi"_s} << 0;
    QTest::newRow("Latin K1 against Cyrillic") << u"K1"_s << QStringList{u"К1 (576p)"_s} << 0;
    QTest::newRow("punctuation") << u"Наука 2.0."_s << QStringList{u"Наука 2-0"_s} << 0;
    QTest::newRow("HD suffix") << u"Россия 1"_s << QStringList{u"Россия 1 HD"_s} << 0;
    QTest::newRow("size and status marks") << u"Россия 1"_s << QStringList{u"Россия 1 (720p) [Not 24/7]"_s} << 0;
    QTest::newRow("bit rate of a station") << u"Европа+"_s << QStringList{u"Europa Plus (128k)"_s, u"Europa Plus 64k"_s} << 0;
    QTest::newRow("bit rate as a word") << u"Наше Радио"_s << QStringList{u"Наше Радио 320k"_s} << 0;
    QTest::newRow("geo-blocked") << u"Euronews"_s << QStringList{u"Euronews [Geo-blocked]"_s} << 0;
    QTest::newRow("HD that is part of the name") << u"1-HD"_s << QStringList{u"1"_s, u"1 HD"_s} << 1;
    QTest::newRow("plus is not dropped") << u"1+1"_s << QStringList{u"11"_s, u"1+1 FHD"_s} << 1;
    // The bracketed country is kept in the key, so this caption finds nothing, whereas size marks
    // such as "(720p)" are dropped and do match (the "size and status marks" row).
    QTest::newRow("a bracket that names a country stays") << u"Муз ТВ"_s << QStringList{u"Муз ТВ (Азербайджан)"_s} << -1;
    QTest::newRow("and matches its own caption") << u"Муз ТВ (Азербайджан)"_s << QStringList{u"Муз ТВ"_s, u"Муз ТВ (Азербайджан)"_s} << 1;
    QTest::newRow("alias ОРТ: Первый канал") << u"ОРТ"_s << QStringList{u"НТВ"_s, u"Первый канал HD"_s} << 1;
    QTest::newRow("alias ОРТ: Channel One") << u"ОРТ"_s << QStringList{u"Channel One (1080p)"_s} << 0;
    QTest::newRow("alias ОРТ by tvg-id") << u"ОРТ"_s << QStringList{u"1 канал||ChannelOne.ru@SD"_s} << 0;
    QTest::newRow("alias 5 Канал") << u"5 Канал"_s << QStringList{u"Пятый канал"_s} << 0;
    QTest::newRow("alias Европа плюс ТВ") << u"Европа плюс ТВ"_s << QStringList{u"Europa Plus TV"_s} << 0;
    QTest::newRow("alias for a station") << u"Серебр. Дождь"_s << QStringList{u"Радио Серебряный Дождь"_s} << 0;
    // Entry 0 matches by display name, entry 1 only through an alias in its tvg-name; expecting 1
    // means a tvg-name match outranks an earlier display-name match. The next row shows the same
    // for tvg-id.
    QTest::newRow("tvg-name before display name") << u"ОРТ"_s << QStringList{u"ОРТ"_s, u"x|Первый канал"_s} << 1;
    QTest::newRow("tvg-id before display name") << u"НТВ"_s << QStringList{u"НТВ"_s, u"Канал 4||NTV.ru"_s} << 1;
    // Both entries match by display name; expecting 1 means the caption's own key beats an alias
    // when both matches come through the same field.
    QTest::newRow("own name before alias, same kind") << u"НТВ,2х2 и др."_s << QStringList{u"НТВ"_s, u"НТВ, 2x2 и др"_s} << 1;
    // Entries 1 and 2 both match; the earlier one in list order wins.
    QTest::newRow("first in list order") << u"ТНТ"_s << QStringList{u"СТС"_s, u"ТНТ"_s, u"ТНТ HD"_s} << 1;
    QTest::newRow("no match") << u"Дикий мир"_s << QStringList{u"Мир"_s, u"Дикий"_s} << -1;
    QTest::newRow("empty list") << u"ОРТ"_s << QStringList{} << -1;
    // clang-format on
}

void TestCaptionMatcher::match()
{
    // match() also receives the expected index, which QTEST compares directly against the
    // "expected" column.
    QFETCH(QString, caption);
    QFETCH(QStringList, list);
    const QVector<PlaylistEntry> all = entries(list);
    const CaptionMatcher matcher(all, AliasTable::shipped());
    QTEST(matcher.match(caption), "expected");
}

// A list that names every channel plainly (single blanks, no outer ones)
// reaches every caption, whatever blanks the caption has.
void TestCaptionMatcher::everyCatalogueCaptionByItsPlainName()
{
    // simplified() trims outer blanks and folds inner runs to one blank. The found entry must
    // carry the caption's own key, so matching some other catalogue caption fails even though
    // found >= 0.
    const QStringList captions = catalogueCaptions();
    QStringList plain;
    for (const QString &c : captions)
        plain << c.simplified();
    const QVector<PlaylistEntry> all = entries(plain);
    const CaptionMatcher matcher(all, AliasTable::shipped());
    for (const QString &caption : captions) {
        const int found = matcher.match(caption);
        QVERIFY2(found >= 0, qPrintable(caption));
        QCOMPARE(matchKey(all[found].name), matchKey(caption));
    }
}

void TestCaptionMatcher::everyCatalogueCaptionAcrossScripts()
{
    const QStringList captions = catalogueCaptions();
    QStringList swapped;
    for (const QString &c : captions)
        swapped << swapScripts(c).simplified().toUpper();
    const QVector<PlaylistEntry> all = entries(swapped);
    const CaptionMatcher matcher(all, AliasTable::shipped());
    for (const QString &caption : captions) {
        const int found = matcher.match(caption);
        QVERIFY2(found >= 0, qPrintable(caption));
        QCOMPARE(matchKey(all[found].name), matchKey(caption));
    }
}

void TestCaptionMatcher::captionsThatMustStayApart_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("1-авто UA and RU") << u"  1-авто     UA"_s << u"  1-авто     RU"_s;
    QTest::newRow("1+1 and 2+2") << u"1+1"_s << u"2+2"_s;
    QTest::newRow("Россия 1 and Россия 24") << u"Россия 1"_s << u"Россия 24"_s;
    QTest::newRow("Eurosport and Eurosport 2") << u"Eurosport"_s << u"Eurosport 2"_s;
    QTest::newRow("Муз ТВ at home and abroad") << u"Муз ТВ"_s << u"Муз ТВ (Азербайджан)"_s;
    QTest::newRow("1-HD and 1M1") << u"1-HD"_s << u"1M1"_s;
}

void TestCaptionMatcher::captionsThatMustStayApart()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    // The two keys must differ, and in a list of both simplified captions each must find its own
    // entry, a at 0 and b at 1, so neither reaches the other through dropped suffixes or aliases.
    QVERIFY(matchKey(a) != matchKey(b));
    const QVector<PlaylistEntry> all = entries({a.simplified(), b.simplified()});
    const CaptionMatcher matcher(all, AliasTable::shipped());
    QCOMPARE(matcher.match(a), 0);
    QCOMPARE(matcher.match(b), 1);
}

// A row whose caption is no caption of the catalogue helps nobody: a typo.
void TestCaptionMatcher::aliasTableRowsReachTheCatalogue()
{
    const AliasTable &table = AliasTable::shipped();
    // At least 100 rows, and every caption key in the table must be the matchKey of some page or
    // radio caption in the catalogue.
    QVERIFY(table.size() >= 100);
    QSet<QString> keys;
    for (const QString &c : catalogueCaptions())
        keys.insert(matchKey(c));
    for (const QString &key : table.captionKeys())
        QVERIFY2(keys.contains(key), qPrintable(key));
}

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestCaptionMatcher)
#include "tst_captionmatcher.moc"
