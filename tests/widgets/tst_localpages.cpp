// The pages of our own that the web views show where a load fails, as made:
// which address gets which page, the language file's texts with the Russian
// ones where it has none (never "0"), the skin's colours, and an address that
// stays text whatever it holds.
#include "testprogram.h"
#include "ui/skinengine.h"
#include "web/localpages.h"

#include <QTest>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::TestProgram;

// Registers Kind with the meta-type system, which QTest::addColumn needs before a data column can
// hold it.
Q_DECLARE_METATYPE(vidmo::LocalPages::Kind)

class TestLocalPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindOfAddress_data();
    void kindOfAddress();
    void withoutProgramEveryPageIsFailed();
    void textsOfLanguageFile_data();
    void textsOfLanguageFile();
    void followsSkin();
    void addressStaysText();
};

// Only the exact start path and the two title pages under the test server base get their own
// kinds. A trailing slash, another host, another path on the same server and a local file path all
// fall back to Failed.
void TestLocalPages::kindOfAddress_data()
{
    using Kind = LocalPages::Kind;
    const QString server = TestProgram::serverBase();
    QTest::addColumn<QString>("address");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("start page") << server + u"/start8"_s << Kind::Start;
    QTest::newRow("title 2.3") << server + u"/title/2.3.html"_s << Kind::Title;
    QTest::newRow("title 2.4") << server + u"/title/2.4.html"_s << Kind::Title;
    QTest::newRow("start page, another path") << server + u"/start8/"_s << Kind::Failed;
    QTest::newRow("start page of another host") << u"http://example.org/start8"_s << Kind::Failed;
    QTest::newRow("advert") << server + u"/actual/reklama.php"_s << Kind::Failed;
    QTest::newRow("local page") << u"/opt/vp/channel/public/ort.htm"_s << Kind::Failed;
}

// A fresh TestProgram is started for each row, so the context that LocalPages reads already holds
// the server base when kindOf compares the address against it.
void TestLocalPages::kindOfAddress()
{
    QFETCH(QString, address);
    QFETCH(LocalPages::Kind, kind);
    TestProgram p;
    p.start();
    const LocalPages pages(&p.ctx());
    QCOMPARE(pages.kindOf(address), kind);
}

// A LocalPages built with no context has no server to match, so even the start address counts as
// Failed. Its page then carries the built-in Russian failure texts.
void TestLocalPages::withoutProgramEveryPageIsFailed()
{
    const LocalPages pages;
    const QString page = pages.pageFor(TestProgram::serverBase() + u"/start8"_s, {});
    QCOMPARE(pages.kindOf(TestProgram::serverBase() + u"/start8"_s), LocalPages::Kind::Failed);
    QVERIFY(page.contains(u"Страница не открылась"_s));
    QVERIFY(page.contains(u"Проверьте подключение к Интернету"_s));
}

// Each row names the one key the language file supplies and a Russian text from the same page
// whose key the file leaves out.
void TestLocalPages::textsOfLanguageFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fromFile");
    QTest::addColumn<QString>("russian"); // a text the file leaves out

    QTest::newRow("start") << u"/start8"_s << u"StartSources"_s
                           << u"Выберите категорию в ряду кнопок над этой страницей."_s;
    QTest::newRow("title") << u"/title/2.4.html"_s << u"TitleText"_s << u"Vidmo Player"_s;
    QTest::newRow("failed") << u"/nothing"_s << u"FailedHeading"_s
                            << u"Не удалось загрузить страницу."_s;
}

void TestLocalPages::textsOfLanguageFile()
{
    QFETCH(QString, path);
    QFETCH(QString, fromFile);
    QFETCH(QString, russian);
    TestProgram p;
    // Only one of the page's keys, and a "0" where a missing key reads so.
    p.writeLanguageFile(u"Russian.lng"_s,
                        "[LocalPages]\n" + fromFile.toUtf8() + "=From the file\nStartCategory=\n");
    // The language file is written before start, so it is already in place when the program
    // starts.
    p.start();
    // ctx().server(path) joins the path onto the server base, so each row's path picks the start,
    // title or failed page.
    const QString page = LocalPages(&p.ctx()).pageFor(p.ctx().server(path), {});
    QVERIFY2(page.contains(u"From the file"_s), qPrintable(page));
    QVERIFY2(page.contains(russian), qPrintable(page));
    // A ">0<" would be the lone "0" of the empty StartCategory key standing as an element's whole
    // content.
    QVERIFY2(!page.contains(u">0<"_s), qPrintable(page));
}

// One LocalPages object is reused across two skins, so the colours must be read when pageFor runs,
// not when the object is built.
void TestLocalPages::followsSkin()
{
    TestProgram p;
    p.start();
    SkinEngine &skins = *p.ctx().skins;
    const LocalPages pages(&p.ctx());
    for (const QString &name : {skins.names().value(7), skins.names().value(20)}) {
        QVERIFY(skins.setSkin(name));
        const QPalette palette = skins.palette(name);
        // "/x.htm" matches no known page, so this is the failed page, which must carry the Window
        // colour as its background and WindowText as its text colour.
        const QString page = pages.pageFor(u"/x.htm"_s, {});
        QVERIFY2(page.contains(u"background:"_s + palette.color(QPalette::Window).name()),
                 qPrintable(name));
        QVERIFY2(page.contains(u"color:"_s + palette.color(QPalette::WindowText).name()),
                 qPrintable(name));
    }
}

// Markup, ampersands and quotes in the address must come out escaped: < > & and " become &lt; &gt;
// &amp; and &quot;, so no script tag survives in the page.
void TestLocalPages::addressStaysText()
{
    const QString address = u"http://example.org/<script>alert(1)</script>?a=1&b=\"2\""_s;
    const QString page = LocalPages().pageFor(address, {});
    QVERIFY(!page.contains(u"<script>"_s));
    QVERIFY2(page.contains(u"http://example.org/&lt;script&gt;alert(1)&lt;/script&gt;"
                           u"?a=1&amp;b=&quot;2&quot;"_s),
             qPrintable(page));
}

QTEST_MAIN(TestLocalPages)
#include "tst_localpages.moc"
