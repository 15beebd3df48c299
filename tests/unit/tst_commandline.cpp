/*
 * Checks that splitCommandLine breaks a command string into arguments by blanks and tabs, with
 * double quotes, doubled quotes and backslash rules deciding where an argument ends and what it
 * contains. It also checks that the text quoteCommandArgument makes from an argument is split back
 * into exactly that one argument when placed after a fixed program and dash.
 */
#include "radio/commandline.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_commandline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void quoteRoundTrip_data();
    void quoteRoundTrip();
};

void tst_commandline::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");

    // The shared start of a recording command; most rows append the output name they expect after
    // it.
    const QStringList lame{u"lame"_s, u"--alt-preset"_s, u"standard"_s, u"-"_s};
    QTest::newRow("recording, plain name")
        << "lame --alt-preset standard - MyRecord.mp3" << (lame + QStringList{u"MyRecord.mp3"_s});
    QTest::newRow("name with a blank, quoted")
        << "lame --alt-preset standard - \"My Song.mp3\"" << (lame + QStringList{u"My Song.mp3"_s});
    // Without quotes the blank inside the name splits it into two arguments.
    QTest::newRow("name with a blank, unquoted") << "lame --alt-preset standard - My Song.mp3"
                                                 << (lame + QStringList{u"My"_s, u"Song.mp3"_s});
    QTest::newRow("dash name behind ./") << "lame --alt-preset standard - \"./-loud night.mp3\""
                                         << (lame + QStringList{u"./-loud night.mp3"_s});
    // A backslash before a quote makes the quote part of the argument instead of ending the quoted
    // part.
    QTest::newRow("quote inside an argument")
        << "lame - \"say \\\"hi\\\".mp3\"" << QStringList{u"lame"_s, u"-"_s, u"say \"hi\".mp3"_s};
    // Inside quotes, two quotes in a row give one literal quote.
    QTest::newRow("doubled quote inside quotes")
        << "lame - \"a \"\"b\"\".mp3\"" << QStringList{u"lame"_s, u"-"_s, u"a \"b\".mp3"_s};
    QTest::newRow("quotes join pieces")
        << "lame - out\" \"put.mp3" << QStringList{u"lame"_s, u"-"_s, u"out put.mp3"_s};
    // In C++ this line is a\\b\c; backslashes not followed by a quote pass through unchanged.
    QTest::newRow("backslashes without quote are literal")
        << "lame a\\\\b\\c" << QStringList{u"lame"_s, u"a\\\\b\\c"_s};
    QTest::newRow("even backslashes before quote")
        << "lame \"dir\\\\\" x" << QStringList{u"lame"_s, u"dir\\"_s, u"x"_s};
    // A "" joined to .mp3 adds nothing, while a lone "" yields an empty argument, unlike bare
    // blanks, which yield none.
    QTest::newRow("empty quoted argument")
        << "lame - \"\".mp3 \"\"" << QStringList{u"lame"_s, u"-"_s, u".mp3"_s, u""_s};
    QTest::newRow("quoted program with blank")
        << "\"/opt/my tools/lame\" -" << QStringList{u"/opt/my tools/lame"_s, u"-"_s};
    QTest::newRow("program keeps backslashes")
        << "C:\\lame\\lame.exe -" << QStringList{u"C:\\lame\\lame.exe"_s, u"-"_s};
    QTest::newRow("tabs and runs of blanks")
        << "  lame\t\t-   x  " << QStringList{u"lame"_s, u"-"_s, u"x"_s};
    // A quote that is never closed takes the rest of the line, blanks included, as one argument.
    QTest::newRow("unterminated quote runs to the end")
        << "lame \"open end.mp3" << QStringList{u"lame"_s, u"open end.mp3"_s};
    // A line of blanks gives an empty list, not one empty argument.
    QTest::newRow("blank only") << "   " << QStringList{};
}

void tst_commandline::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QCOMPARE(vidmo::splitCommandLine(line), expected);
}

// Besides plain names, the arguments include the empty string, a trailing backslash and a
// backslash before a quote. By the split rows above, each of these would come back altered if
// written unquoted.
void tst_commandline::quoteRoundTrip_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("plain") << "MyRecord.mp3";
    QTest::newRow("blank") << "My Song.mp3";
    QTest::newRow("empty") << "";
    QTest::newRow("quotes") << "say \"hi\".mp3";
    QTest::newRow("trailing backslash") << "dir with blank\\";
    QTest::newRow("backslash before quote") << "a\\\"b c";
    QTest::newRow("cyrillic") << "Моя запись.mp3";
}

void tst_commandline::quoteRoundTrip()
{
    QFETCH(QString, argument);
    // The fixed prefix puts the quoted argument third, so the split must give exactly three
    // elements.
    const QString line = QStringLiteral("lame - ") + vidmo::quoteCommandArgument(argument);
    QCOMPARE(vidmo::splitCommandLine(line), (QStringList{u"lame"_s, u"-"_s, argument}));
}

QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
