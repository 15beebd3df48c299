/*
 * Tests two title decoders: vidmo::decodeTitle, which turns the raw bytes a station sends into
 * text, and vidmo::redecodeTitle, which repairs text that a library has already read one byte per
 * character. Each data function feeds input and expected text to a slot that makes a single
 * QCOMPARE. The same titles appear in several byte encodings, and every one must come out as
 * identical text. Text that is already correct must pass through unchanged.
 */
#include "radio/titledecoder.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_titledecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
    void recoversLibraryText_data();
    void recoversLibraryText();
};

// Real titles as stations send them, in each encoding seen on the air.
void tst_titledecoder::decodes_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("expected");
    QTest::newRow("utf-8 cyrillic") << QByteArray("\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE - \xD0\x93\xD1\x80\xD1\x83\xD0\xBF\xD0\xBF\xD0\xB0 \xD0\xBA\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB8")
        << u"Кино - Группа крови"_s;
    QTest::newRow("utf-8 latin accents") << QByteArray("Beyonc\xC3\xA9 - Halo")
        << u"Beyoncé - Halo"_s;
    // The UTF-8, cp1251 and koi8-r rows of one title expect identical text, so the decoder must
    // tell these encodings apart from the bytes alone; no hint about the encoding is passed in.
    QTest::newRow("cp1251") << QByteArray("\xCA\xE8\xED\xEE - \xC3\xF0\xF3\xEF\xEF\xE0 \xEA\xF0\xEE\xE2\xE8")
        << u"Кино - Группа крови"_s;
    QTest::newRow("cp1251 with yo") << QByteArray("\xC0\xEB\xEB\xE0 \xCF\xF3\xE3\xE0\xF7\xB8\xE2\xE0 - \xCC\xE8\xEB\xEB\xE8\xEE\xED \xE0\xEB\xFB\xF5 \xF0\xEE\xE7")
        << u"Алла Пугачёва - Миллион алых роз"_s;
    QTest::newRow("cp1251 upper case") << QByteArray("\xC4\xC4\xD2 - \xCE\xD1\xC5\xCD\xDC")
        << u"ДДТ - ОСЕНЬ"_s;
    QTest::newRow("cp1251 mixed with latin") << QByteArray("\xCB\xFF\xEF\xE8\xF1 \xD2\xF0\xF3\xE1\xE5\xF6\xEA\xEE\xE9 feat. DJ Groove - \xCA\xE0\xEF\xE8\xF2\xE0\xEB")
        << u"Ляпис Трубецкой feat. DJ Groove - Капитал"_s;
    QTest::newRow("koi8-r") << QByteArray("\xE2\xC9-2 - \xF0\xCF\xCC\xCB\xCF\xD7\xCE\xC9\xCB\xD5 \xCE\xC9\xCB\xD4\xCF \xCE\xC5 \xD0\xC9\xDB\xC5\xD4")
        << u"Би-2 - Полковнику никто не пишет"_s;
    QTest::newRow("koi8-r with yo") << QByteArray("\xE1\xCC\xCC\xC1 \xF0\xD5\xC7\xC1\xDE\xA3\xD7\xC1 - \xED\xC9\xCC\xCC\xC9\xCF\xCE \xC1\xCC\xD9\xC8 \xD2\xCF\xDA")
        << u"Алла Пугачёва - Миллион алых роз"_s;
    QTest::newRow("koi8-r upper case") << QByteArray("\xE1\xF2\xE9\xF1 - \xE2\xE5\xF3\xF0\xE5\xFE\xEE\xF9\xEA \xE1\xEE\xE7\xE5\xEC")
        << u"АРИЯ - БЕСПЕЧНЫЙ АНГЕЛ"_s;
    QTest::newRow("koi8-r short") << QByteArray("\xF3\xD0\xCC\xC9\xCE - \xF2\xCF\xCD\xC1\xCE\xD3")
        << u"Сплин - Романс"_s;
    // Latin-1 titles with accented letters must come out as Latin text and must not be taken for
    // Cyrillic.
    QTest::newRow("latin-1") << QByteArray("Mot\xF6rhead - Ace of Spades")
        << u"Motörhead - Ace of Spades"_s;
    QTest::newRow("latin-1 french") << QByteArray("\xC9" "dith Piaf - Non, je ne regrette rien")
        << u"Édith Piaf - Non, je ne regrette rien"_s;
    // The expected typographic apostrophe shows that Windows-1252 meanings apply to the bytes
    // Latin-1 leaves as control characters.
    QTest::newRow("windows-1252 quote") << QByteArray("Don\x92t Stop Me Now")
        << u"Don’t Stop Me Now"_s;
    QTest::newRow("ascii") << QByteArray("Artist - Song") << u"Artist - Song"_s;
    // The explicit length 16 keeps the trailing NUL byte (15 visible characters plus one); blanks
    // and NUL at both ends are stripped.
    QTest::newRow("blanks and nul around") << QByteArray(" Artist - Song \0", 16) << u"Artist - Song"_s;
    // Empty input yields empty text; QString treats null and empty as equal here.
    QTest::newRow("empty") << QByteArray() << QString();
    // clang-format on
}

void tst_titledecoder::decodes()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    QCOMPARE(vidmo::decodeTitle(raw), expected);
}

// GStreamer hands over a title it could not read as UTF-8 as if it were
// Latin-1 (or Windows-1252): each byte one character.
void tst_titledecoder::recoversLibraryText_data()
{
    QTest::addColumn<QString>("fromLibrary");
    QTest::addColumn<QString>("expected");
    // fromLatin1 maps each byte to the character with the same code, which is how the library
    // hands over unreadable titles.
    const auto asLatin1 = [](const char *bytes) { return QString::fromLatin1(bytes); };
    // clang-format off
    QTest::newRow("cp1251 read as latin-1")
        << asLatin1("\xCA\xE8\xED\xEE - \xC3\xF0\xF3\xEF\xEF\xE0 \xEA\xF0\xEE\xE2\xE8")
        << u"Кино - Группа крови"_s;
    QTest::newRow("koi8-r read as latin-1")
        << asLatin1("\xE2\xC9-2 - \xF0\xCF\xCC\xCB\xCF\xD7\xCE\xC9\xCB\xD5 \xCE\xC9\xCB\xD4\xCF \xCE\xC5 \xD0\xC9\xDB\xC5\xD4")
        << u"Би-2 - Полковнику никто не пишет"_s;
    // Text that already holds code points above 0xFF, here Cyrillic beside one Windows-1252
    // letter, must be returned unchanged.
    QTest::newRow("cyrillic unicode beside a windows-1252 letter stays")
        << u"\u041F\u0435\u0441\u043D\u044F \u0161"_s << u"\u041F\u0435\u0441\u043D\u044F \u0161"_s;
    // One character here lies above 0xFF, as a Windows-1252 reading produces, yet the row must
    // still be recovered; unlike the previous row, all the other characters are at most 0xFF.
    QTest::newRow("koi8-r read as windows-1252")
        << (asLatin1("\xF0\xC5\xD3\xCE\xD1 ") + QChar(0x2022) + asLatin1(" \xE4\xE4\xF4"))
        << u"Песня ∙ ДДТ"_s;
    // Text that is already correct, whether Cyrillic, accented Latin or plain ASCII, must pass
    // through unchanged.
    QTest::newRow("real unicode stays") << u"Кино - Группа крови"_s << u"Кино - Группа крови"_s;
    QTest::newRow("latin accents stay") << u"Beyoncé - Halo"_s << u"Beyoncé - Halo"_s;
    QTest::newRow("ascii stays") << u"Artist - Song"_s << u"Artist - Song"_s;
    // clang-format on
}

void tst_titledecoder::recoversLibraryText()
{
    QFETCH(QString, fromLibrary);
    QFETCH(QString, expected);
    QCOMPARE(vidmo::redecodeTitle(fromLibrary), expected);
}

QTEST_GUILESS_MAIN(tst_titledecoder)
#include "tst_titledecoder.moc"
