/*
 * Checks vidmo::withoutTrailingBlanksAndDots with a table of paths and their expected results.
 * Trailing blanks and dots are removed from every '/'-separated component, directories as well as
 * file names. Blanks and dots inside or at the start of a component stay, and so do empty
 * components. A component made only of dots and blanks is also left whole.
 */
#include "catalogue/pagename.h"

#include <QTest>

class tst_pagename : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trailingBlanksAndDots_data();
    void trailingBlanksAndDots();
};

void tst_pagename::trailingBlanksAndDots_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("as shipped") << "channel/public/ort.htm"
                                << "channel/public/ort.htm";
    QTest::newRow("trailing blank of the file") << "channel/music/europa+.htm "
                                                << "channel/music/europa+.htm";
    // Every blank and dot at the end goes, however they alternate: "a. . " becomes "a".
    QTest::newRow("blanks and dots mixed") << "channel/music/a. . "
                                           << "channel/music/a";
    // A directory component is trimmed the same way as the file name.
    QTest::newRow("trailing dot of a directory") << "channel/radio-program./europa+.htm"
                                                 << "channel/radio-program/europa+.htm";
    QTest::newRow("blanks inside kept") << "channel/records/The childern world.htm"
                                        << "channel/records/The childern world.htm";
    QTest::newRow("leading blank and dot kept") << "channel/ .hidden/x.htm"
                                                << "channel/ .hidden/x.htm";
    QTest::newRow("dots inside kept") << "channel/records/nauka.2.0/a.htm"
                                      << "channel/records/nauka.2.0/a.htm";
    // The leading '/' survives, because the empty first component is kept.
    QTest::newRow("absolute path") << "/opt/vp/channel/music/europa+.htm "
                                   << "/opt/vp/channel/music/europa+.htm";
    // A component that would be left empty stays as it is: "." and ".." keep
    // naming a directory, and no path loses a level.
    QTest::newRow("current directory") << "channel/./public/ort.htm"
                                       << "channel/./public/ort.htm";
    QTest::newRow("parent directory") << "channel/music/../public/ort.htm"
                                      << "channel/music/../public/ort.htm";
    QTest::newRow("leading parent directory") << "../channel/public/ort.htm"
                                              << "../channel/public/ort.htm";
    QTest::newRow("three dots") << "channel/.../ort.htm"
                                << "channel/.../ort.htm";
    // ". ." would be left empty by trimming, so it stays whole.
    QTest::newRow("dots and a blank") << "channel/. ./ort.htm"
                                      << "channel/. ./ort.htm";
    QTest::newRow("last component dots only") << "channel/public/.."
                                              << "channel/public/..";
    // The double slash and the final slash both stay, so the number of components never changes.
    QTest::newRow("empty components kept") << "/channel//ort.htm/"
                                           << "/channel//ort.htm/";
    // An empty path comes back empty.
    QTest::newRow("empty") << ""
                           << "";
}

void tst_pagename::trailingBlanksAndDots()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(vidmo::withoutTrailingBlanksAndDots(path), expected);
}

QTEST_GUILESS_MAIN(tst_pagename)
#include "tst_pagename.moc"
