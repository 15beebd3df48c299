#include "radio/titledecoder.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <tuple>

namespace vidmo {

namespace {

// Windows-1252's characters at 0x80-0x9F, 0 where it has none.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Bytes 0x80-0xFF of the two Cyrillic code pages (0 where one has none).
constexpr std::array<char16_t, 128> kCp1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
constexpr std::array<char16_t, 128> kKoi8r = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580,
    0x2584, 0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451,
    0x2553, 0x2554, 0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x00A9, 0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441,
    0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

constexpr char16_t kCyrillicA = 0x0430;

// How often each letter а..я appears in Russian text, per mille.
constexpr std::array<int, 32> kRussianFrequency = {
    80, 16, 45, 17, 30, 85, 9, 16, 74, 12, 35, 44, 32, 67, 110, 28,
    47, 55, 63, 26, 3,  10, 5, 14, 7,  4,  1,  19, 17, 3,  6,   20,
};

enum class CyrillicPage {
    Cp1251,
    Koi8r,
};

const std::array<char16_t, 128> &table(CyrillicPage page)
{
    return page == CyrillicPage::Cp1251 ? kCp1251 : kKoi8r;
}

// The letter а..я (0-31) that a byte stands for in a code page, either
// case, or -1 when it is no letter of that alphabet there.
int letterIndex(unsigned char b, CyrillicPage page)
{
    if (b < 0x80)
        return -1;
    const char16_t lower = QChar(table(page).at(b - 0x80)).toLower().unicode();
    return lower >= kCyrillicA && lower < kCyrillicA + 32 ? lower - kCyrillicA : -1;
}

int russianScore(const QByteArray &raw, CyrillicPage page)
{
    int score = 0;
    for (const char c : raw) {
        const int i = letterIndex(static_cast<unsigned char>(c), page);
        if (i >= 0)
            score += kRussianFrequency.at(std::size_t(i));
    }
    return score;
}

// Lower-case letters in each page: text is mostly lower case, which breaks
// a tie of frequencies (a title of a few letters).
int lowerCount(const QByteArray &raw, CyrillicPage page)
{
    int n = 0;
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        n += b >= 0x80 && QChar(table(page).at(b - 0x80)).isLower() ? 1 : 0;
    }
    return n;
}

// Capitals right after a small letter within a word ("рЕУОС"): rare in
// text, common when a title is read in the other code page, where the two
// cases swap places.
int caseBreaks(const QByteArray &raw, CyrillicPage page)
{
    int n = 0;
    bool lowerBefore = false;
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        const QChar ch = b < 0x80 ? QChar(char16_t(b)) : QChar(table(page).at(b - 0x80));
        if (ch.isUpper() && lowerBefore)
            ++n;
        lowerBefore = ch.isLower();
    }
    return n;
}

QString fromCodePage(const QByteArray &raw, CyrillicPage page)
{
    QString out;
    out.reserve(raw.size());
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        const char16_t u = b < 0x80 ? char16_t(b) : table(page).at(b - 0x80);
        out.append(QChar(u != 0 ? u : char16_t(0xFFFD)));
    }
    return out;
}

bool isAsciiLetter(unsigned char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

// Do the bytes read as Cyrillic words? In both code pages every byte from
// 0xC0 up is a letter, and a Cyrillic word is made of them alone; a Latin
// text has a few accented letters among ASCII ones ("Beyoncé", "Motörhead").
bool looksCyrillic(const QByteArray &raw)
{
    int high = 0;
    int asciiBeside = 0; // ASCII letters in words that have high ones
    int wordHigh = 0;
    int wordAscii = 0;
    auto endWord = [&] {
        if (wordHigh > 0) {
            high += wordHigh;
            asciiBeside += wordAscii;
        }
        wordHigh = 0;
        wordAscii = 0;
    };
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        // 0xA8/0xB8 are Ё/ё in Windows-1251, 0xB3/0xA3 in KOI8-R.
        if (b >= 0xC0 || b == 0xA8 || b == 0xB8 || b == 0xA3 || b == 0xB3)
            ++wordHigh;
        else if (isAsciiLetter(b))
            ++wordAscii;
        else
            endWord();
    }
    endWord();
    return high >= 2 && high > 2 * asciiBeside;
}

QString fromLatin1Windows(const QByteArray &raw)
{
    QString out;
    out.reserve(raw.size());
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        const char16_t w = b >= 0x80 && b < 0xA0 ? kCp1252High.at(b - 0x80) : char16_t(0);
        out.append(QChar(w != 0 ? w : char16_t(b)));
    }
    return out;
}

QString trimmed(QString s)
{
    while (!s.isEmpty() && (s.back().isSpace() || s.back().isNull()))
        s.chop(1);
    qsizetype start = 0;
    while (start < s.size() && (s.at(start).isSpace() || s.at(start).isNull()))
        ++start;
    return s.mid(start);
}

} // namespace

QString decodeTitle(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(raw);
    if (!utf8.hasError())
        return trimmed(asUtf8);
    if (looksCyrillic(raw)) {
        // The reading with fewer misplaced capitals, then the one whose
        // letters are the more common, then the one with more small letters.
        const auto rank = [&raw](CyrillicPage page) {
            return std::tuple(-caseBreaks(raw, page), russianScore(raw, page),
                              lowerCount(raw, page));
        };
        const bool koi8 = rank(CyrillicPage::Koi8r) > rank(CyrillicPage::Cp1251);
        return trimmed(fromCodePage(raw, koi8 ? CyrillicPage::Koi8r : CyrillicPage::Cp1251));
    }
    return trimmed(fromLatin1Windows(raw));
}

QString redecodeTitle(const QString &text)
{
    QByteArray raw;
    raw.reserve(text.size());
    bool high = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x100) {
            raw.append(char(u));
            high = high || u >= 0x80;
            continue;
        }
        const auto *it = std::find(kCp1252High.begin(), kCp1252High.end(), u);
        if (it == kCp1252High.end())
            return trimmed(text); // beyond both code pages: real Unicode text
        raw.append(char(0x80 + (it - kCp1252High.begin())));
        high = true;
    }
    return high ? decodeTitle(raw) : trimmed(text);
}

} // namespace vidmo
