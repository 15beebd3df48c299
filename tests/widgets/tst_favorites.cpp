// Adding favourites from the main window, the favourites window's slots, and
// playing a favourite through the favourites' own table.

#include "app/tform1.h"
#include "catalogue/catalogue.h"
#include "favorites/tfavoriteform.h"
#include "testprogram.h"
#include "ui/skinbutton.h"
#include "web/tbrowser2form.h"
#include "web/tkorbinaform.h"
#include "web/tnarkomtvform.h"
#include "web/tovegoplayerform.h"
#include "web/ttvprogrammform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

using namespace vidmo;
using vidmo::test::FakeWebView;
using vidmo::test::TestProgram;
using namespace Qt::StringLiterals;

namespace {

// The message's text is its own section and key, so a shown message can be matched to the
// NoFavorite key by plain comparison.
const QString kNoFavorite = QStringLiteral("[Message] NoFavorite");

// A language file holding only what these tests read, so a message is told
// apart from the "0" of a missing key.
QByteArray languageFile()
{
    // The public category's caption is the one categoryCaptionStoredAndDoesNothing expects on the
    // main window's first button.
    return "[Category]\npublic=Общественные\n[Message]\nNoFavorite=" + kNoFavorite.toUtf8()
           + "\nsomethingiswrong=[Message] somethingiswrong\n";
}

// The language file is written on every call, and the settings file only when bytes are given; the
// empty default skips that write.
void prepare(TestProgram &p, const QByteArray &settings = {})
{
    p.writeLanguageFile(QStringLiteral("Russian.lng"), languageFile());
    if (!settings.isEmpty())
        p.writeSettings(settings);
}

// Looked up in the program's context on every call, so after a stop and start it returns the
// window of the current run.
TFavoriteForm *favorites(TestProgram &p) { return p.ctx().windows.FavoriteForm; }

// A right-click on the main window's button, then "add to favourites".
void addFrom(TestProgram &p, QPushButton *button)
{
    // The context-menu signal is emitted directly rather than by a real right-click, with (2,2) as
    // a point inside the button.
    TForm1 *m = p.form1();
    Q_EMIT button->customContextMenuRequested(QPoint(2, 2));
    // The popup is hidden before N1 is triggered; the action is fired directly, not chosen from
    // the menu.
    m->PopupMenu1->hide();
    m->N1->trigger();
}

// The main window's first grid button, carrying `caption`.
QPushButton *gridButtonWith(TestProgram &p, const QString &caption)
{
    // sBitBtn(10) is overwritten with the caption, so the text passed in alone decides what the
    // add stores.
    SkinButton *b = p.form1()->sBitBtn(10);
    b->setText(caption);
    return b;
}

// Returns slots 1 to 24 in order, so index k-1 holds slot k; slot 25, the close button, is left
// out.
QStringList slotCaptions(TestProgram &p)
{
    QStringList captions;
    for (int k = 1; k <= 24; ++k)
        captions << favorites(p)->sBitBtn(k)->text();
    return captions;
}

// Reads the key from the settings file on disk, not from the buttons. Keys run fa for slot 1 to fx
// for slot 24, so fq is slot 17. The "<missing>" default tells an absent key apart from a key that
// is present but empty.
QString readSlot(TestProgram &p, const char *key)
{
    return IniFile(p.settingsPath())
        .readString(QStringLiteral("Favorite"), QLatin1String(key), QStringLiteral("<missing>"));
}

} // namespace

// Each test builds and starts its own TestProgram, so no settings or window state passes from one
// test to the next.
class TestFavorites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowLayout();
    void slotsReadFromTheFile();
    void firstFreeSlotAfterClear();
    void repeatsAllowed();
    void fullListShowsTheMessageOnFillingAndAfter();
    void categoryCaptionStoredAndDoesNothing();
    void captionSurvivesRestart_data();
    void captionSurvivesRestart();
    void clearOnTheCloseButtonChangesNothing();
    void failedWriteReachesTheErrorBox();
    void dispatch_data();
    void dispatch();
};

void TestFavorites::windowLayout()
{
    TestProgram p;
    prepare(p);
    p.start();
    TFavoriteForm *f = favorites(p);
    // These are the left edges of the three columns of eight slots.
    const int lefts[] = {15, 81, 147};
    for (int k = 1; k <= 24; ++k) {
        SkinButton *b = f->sBitBtn(k);
        QCOMPARE(b->objectName(), QStringLiteral("sBitBtn%1").arg(k));
        // Slot k sits in column (k-1)/8 and row (k-1)%8, with its top at 8+40*row. For example,
        // slot 9 is at (81, 8) and slot 24 is at (147, 288); every slot is 64 by 38.
        QCOMPARE(b->geometry(), QRect(lefts[(k - 1) / 8], 8 + 40 * ((k - 1) % 8), 64, 38));
        QCOMPARE(b->contextMenuPolicy(), Qt::CustomContextMenu);
    }
    // Slot 25 is the close button. It shares the slots' custom context menu but holds no
    // favourite.
    QCOMPARE(f->sBitBtn(25)->text(), QStringLiteral("Закрыть"));
    QCOMPARE(f->sBitBtn(25)->geometry(), QRect(81, 345, 64, 25));
    QCOMPARE(f->sBitBtn(25)->contextMenuPolicy(), Qt::CustomContextMenu);
    // sButton1 stays hidden and keeps the default context menu, so right-clicking it never opens
    // the favourites' popup.
    QVERIFY(f->sButton1->isHidden());
    QCOMPARE(f->sButton1->geometry(), QRect(8, 345, 65, 25));
    QCOMPARE(f->sButton1->contextMenuPolicy(), Qt::DefaultContextMenu);
    QCOMPARE(f->N1->text(), QStringLiteral("Очистить"));

    // "Закрыть" only hides the window.
    f->show();
    // Waiting until the window is exposed makes sure it was really shown, so isHidden afterwards
    // reflects the click and not a window that never appeared.
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->sBitBtn(25)->click();
    QVERIFY(f->isHidden());
}

void TestFavorites::slotsReadFromTheFile()
{
    TestProgram p;
    // fb unquoted with outer blanks (as older files hold them), fc quoted,
    // fd a key of another case, fe present but empty.
    prepare(p, "[Favorite]\nfa=ОРТ\nfb=  A-one  \nfc=\" A-one \"\nFD=НТВ\nfe=\nfx=Euronews\n");
    p.start();
    // Every slot that has no key in the file is expected to read as empty.
    QStringList expected(24, QString());
    expected[0] = QStringLiteral("ОРТ");
    // fb's outer blanks are trimmed, while the quoted fc keeps the blanks inside its quotes.
    expected[1] = QStringLiteral("A-one");
    expected[2] = QStringLiteral(" A-one ");
    // FD fills slot 4, so keys match regardless of case. The empty fe leaves slot 5 blank, and fx
    // fills slot 24.
    expected[3] = QStringLiteral("НТВ");
    expected[23] = QStringLiteral("Euronews");
    QCOMPARE(slotCaptions(p), expected);
}

void TestFavorites::firstFreeSlotAfterClear()
{
    TestProgram p;
    prepare(p);
    p.start();
    TFavoriteForm *f = favorites(p);
    // Three adds on an empty list fill slots 1, 2 and 3 in order.
    for (const char *caption : {"ОРТ", "НТВ", "СТС"})
        addFrom(p, gridButtonWith(p, QString::fromUtf8(caption)));
    QCOMPARE(readSlot(p, "fb"), QStringLiteral("НТВ"));

    // "Очистить" on slot 2 empties the button and the key.
    Q_EMIT f->sBitBtn(2)->customContextMenuRequested(QPoint(2, 2));
    // QTRY_VERIFY polls until the popup shows. popupComponent then records slot 2 as the button
    // that N1 acts on.
    QTRY_VERIFY(f->PopupMenu2->isVisible());
    QCOMPARE(f->popupComponent(), f->sBitBtn(2));
    f->PopupMenu2->hide();
    f->N1->trigger();
    QCOMPARE(f->sBitBtn(2)->text(), QString());
    QCOMPARE(readSlot(p, "fb"), QString());

    // The next add goes into the freed slot 2, not slot 4, because the first empty slot is taken.
    addFrom(p, gridButtonWith(p, QStringLiteral("ТНТ")));
    QCOMPARE(slotCaptions(p).mid(0, 4), (QStringList{u"ОРТ"_s, u"ТНТ"_s, u"СТС"_s, u""_s}));
    QCOMPARE(readSlot(p, "fb"), QStringLiteral("ТНТ"));
    // Slot 4 was never written, so its key is still absent rather than empty.
    QCOMPARE(readSlot(p, "fd"), QStringLiteral("<missing>"));
    QVERIFY(p.messageBox.shown.isEmpty());
}

void TestFavorites::repeatsAllowed()
{
    TestProgram p;
    prepare(p);
    p.start();
    QPushButton *b = gridButtonWith(p, QStringLiteral("ОРТ"));
    // Adding the same caption twice fills two slots with no check for duplicates.
    addFrom(p, b);
    addFrom(p, b);
    QCOMPARE(slotCaptions(p).mid(0, 3), (QStringList{u"ОРТ"_s, u"ОРТ"_s, u""_s}));
    QCOMPARE(readSlot(p, "fa"), QStringLiteral("ОРТ"));
    QCOMPARE(readSlot(p, "fb"), QStringLiteral("ОРТ"));
}

void TestFavorites::fullListShowsTheMessageOnFillingAndAfter()
{
    TestProgram p;
    QByteArray settings = "[Favorite]\n";
    // Writes fa to fx except fq, which is 23 filled keys with values such as "Ka", leaving slot 17
    // as the only free one.
    for (char key = 'a'; key <= 'x'; ++key) {
        if (key != 'q')
            settings += QByteArray("f") + key + "=K" + key + "\n";
    }
    prepare(p, settings);
    p.start();

    // The add fills slot 17, and the list is then full, so NoFavorite is shown even though this
    // add succeeded.
    addFrom(p, gridButtonWith(p, QStringLiteral("ОРТ")));
    QCOMPARE(favorites(p)->sBitBtn(17)->text(), QStringLiteral("ОРТ"));
    QCOMPARE(readSlot(p, "fq"), QStringLiteral("ОРТ"));
    QCOMPARE(p.messageBox.shown, QStringList{kNoFavorite});

    // Takes a snapshot of the file's bytes and the captions, so the second add can be shown to
    // change neither.
    const QByteArray before = p.readSettings();
    const QStringList captions = slotCaptions(p);
    addFrom(p, gridButtonWith(p, QStringLiteral("НТВ")));
    QCOMPARE(slotCaptions(p), captions);
    QCOMPARE(p.readSettings(), before);
    // A second add into the full list stores nothing and shows NoFavorite again.
    QCOMPARE(p.messageBox.shown, (QStringList{kNoFavorite, kNoFavorite}));
}

void TestFavorites::categoryCaptionStoredAndDoesNothing()
{
    TestProgram p;
    prepare(p);
    p.start();
    // sBitBtn(1) on the main window carries the public category's caption from the language file.
    SkinButton *category = p.form1()->sBitBtn(1);
    QCOMPARE(category->text(), QStringLiteral("Общественные"));
    addFrom(p, category);
    TFavoriteForm *f = favorites(p);
    QCOMPARE(f->sBitBtn(1)->text(), QStringLiteral("Общественные"));
    QCOMPARE(readSlot(p, "fa"), QStringLiteral("Общественные"));

    // Records the calls of every fake web view before the click, so any call the click adds shows
    // up as a difference.
    QVector<QStringList> before;
    for (FakeWebView *v : p.webViews.views)
        before << v->calls;
    f->sBitBtn(1)->click();
    // The click records the caption, yet touches no web view, opens nothing in the shell and shows
    // no message.
    QCOMPARE(f->FavoriteCaption, QStringLiteral("Общественные"));
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(p.webViews.views[i]->calls, before[i]);
    QVERIFY(p.shell.opened.isEmpty());
    QVERIFY(p.messageBox.shown.isEmpty());
}

void TestFavorites::captionSurvivesRestart_data()
{
    QTest::addColumn<QString>("caption");

    QTest::newRow("plain") << QStringLiteral("ОРТ");
    // The rows cover blanks, a tab and quotes at a caption's edges, the same kinds of text that
    // readSlot-style trimming and quote stripping act on in slotsReadFromTheFile.
    QTest::newRow("blank before and after") << QStringLiteral(" A-one ");
    QTest::newRow("blanks inside and around") << QStringLiteral("  1-авто     UA");
    QTest::newRow("trailing tab") << QStringLiteral("Mega\t");
    QTest::newRow("in double quotes") << QStringLiteral("\"Mega\"");
    QTest::newRow("in single quotes") << QStringLiteral("'Mega'");
    QTest::newRow("quotes inside blanks") << QStringLiteral(" \"Mega\" ");
    QTest::newRow("one quote") << QStringLiteral("\"");
    QTest::newRow("unmatched quotes") << QStringLiteral("\"Mega'");
}

void TestFavorites::captionSurvivesRestart()
{
    QFETCH(QString, caption);

    TestProgram p;
    prepare(p);
    p.start();
    // The caption must come back from slot 1 unchanged after the program stops and starts again,
    // which means it is read back from the settings file.
    addFrom(p, gridButtonWith(p, caption));
    QCOMPARE(favorites(p)->sBitBtn(1)->text(), caption);
    p.stop();

    p.start();
    QCOMPARE(favorites(p)->sBitBtn(1)->text(), caption);
}

void TestFavorites::clearOnTheCloseButtonChangesNothing()
{
    TestProgram p;
    prepare(p, "[Favorite]\nfa=ОРТ\n");
    p.start();
    TFavoriteForm *f = favorites(p);
    const QByteArray before = p.readSettings();
    // Clear is opened on slot 25. The caption "Закрыть" and slot 1 must stay as they are, and the
    // file must stay byte for byte the same.
    Q_EMIT f->sBitBtn(25)->customContextMenuRequested(QPoint(2, 2));
    f->PopupMenu2->hide();
    f->N1->trigger();
    QCOMPARE(f->sBitBtn(25)->text(), QStringLiteral("Закрыть"));
    QCOMPARE(f->sBitBtn(1)->text(), QStringLiteral("ОРТ"));
    QCOMPARE(p.readSettings(), before);
}

void TestFavorites::failedWriteReachesTheErrorBox()
{
    TestProgram p;
    prepare(p);
    p.start();
    // A directory in the file's place makes every write fail.
    QFile::remove(p.settingsPath());
    // QDir::mkdir fails if the file still exists, so the QVERIFY also confirms that the removal
    // worked.
    QVERIFY(QDir().mkdir(p.settingsPath()));

    addFrom(p, gridButtonWith(p, QStringLiteral("ОРТ")));
    // The error text is fixed English plus the path, not taken from the language file.
    QCOMPARE(p.messageBox.shown, QStringList{u"Unable to write to "_s + p.settingsPath()});
    // The button takes the caption even though the write failed.
    QCOMPARE(favorites(p)->sBitBtn(1)->text(), QStringLiteral("ОРТ"));

    TFavoriteForm *f = favorites(p);
    Q_EMIT f->sBitBtn(1)->customContextMenuRequested(QPoint(2, 2));
    f->PopupMenu2->hide();
    f->N1->trigger();
    // Clearing tries to write as well, fails, and shows a second message, but the slot is still
    // emptied.
    QCOMPARE(p.messageBox.shown.size(), 2);
    QCOMPARE(f->sBitBtn(1)->text(), QString());
}

void TestFavorites::dispatch_data()
{
    // clang-format off
    QTest::addColumn<QString>("caption");
    // Each list column holds the calls a fake view records, such as "load <url>" or "navigate
    // <url>".
    QTest::addColumn<QStringList>("main");       // calls on the main window's view
    QTest::addColumn<QStringList>("korbina");
    QTest::addColumn<QStringList>("seeTv");
    QTest::addColumn<QStringList>("shown");      // windows shown afterwards
    QTest::addColumn<QStringList>("shell");
    QTest::addColumn<QString>("programme");      // the programme view's new page, "" if untouched
    QTest::addColumn<QByteArray>("stream");      // the stream opened, if any

    // "{dir}" stands for the program directory, which is known only after start; dispatch replaces
    // it in main and programme.
    const QString dir = QStringLiteral("{dir}");
    const QString korbina = QStringLiteral("http://") + catalogueHost(QStringLiteral("korbina"));
    const QString seeTv = QStringLiteral("http://") + catalogueHost(QStringLiteral("seetv"));
    const QString titleKorbina = TestProgram::serverBase() + QStringLiteral("/title/2.3.html");
    const QString tvListing = QStringLiteral("http://") + catalogueHost(QStringLiteral("tvlisting"));
    // This is the programme page that stations and the catalogue's channels navigate to.
    const QString none = dir + u"channel/tv-program/noprogramm.html"_s;
    const QByteArray europa = "http://" + catalogueHost(u"europa"_s).toUtf8()
                              + "/store/public/europaplus64.m3u";
    const QByteArray zaycev = "http://" + catalogueHost(u"zaycev"_s).toUtf8()
                              + ":9001/ZaycevFM(128)";

    // ОРТ loads only its page on the main window, and the programme view keeps the earlier page.
    QTest::newRow("ОРТ: page only, no programme")
        << "ОРТ" << QStringList{u"load "_s + dir + u"channel/public/ort.htm"_s} << QStringList()
        << QStringList() << QStringList() << QStringList()
        << QString() << QByteArray();
    // Captions the favourites' table lacks play as the grid plays them.
    QTest::newRow("Европа+: a station, played as on the grid")
        << "Европа+" << QStringList{u"load "_s + dir + u"channel/radio-program/europa.htm"_s}
        << QStringList() << QStringList() << QStringList() << QStringList()
        << none << europa;
    // Зайцев ФМ loads a page from the test server rather than from the program directory.
    QTest::newRow("Зайцев ФМ: a station on the server's start page")
        << "Зайцев ФМ" << QStringList{u"load "_s + TestProgram::serverBase() + u"/start8"_s}
        << QStringList() << QStringList() << QStringList() << QStringList()
        << none << zaycev;
    // 1+1 shows Browser2Form and navigates its SeeTV view instead of loading the grid's page.
    QTest::newRow("1+1: the login window, not the grid's page")
        << "1+1" << QStringList{u"load "_s + titleKorbina} << QStringList()
        << QStringList{u"navigate "_s + seeTv + u"/see/1plus1"_s} << QStringList{u"Browser2Form"_s}
        << QStringList()
        << QString() << QByteArray();
    // The title page loads first and the channel page after it, while the korbina window loads the
    // channel.
    QTest::newRow("Россия 24: window, then page")
        << "Россия 24"
        << QStringList{u"load "_s + titleKorbina,
                       u"load "_s + dir + u"channel/public/russia-24.htm"_s}
        << QStringList{u"load "_s + korbina + u"/tv/russia24"_s} << QStringList()
        << QStringList{u"KorbinaForm"_s} << QStringList()
        << QString() << QByteArray();
    // Here the order is reversed, so the main view ends on the title page.
    QTest::newRow("A-one: page, then window, ends on the title page")
        << "A-one"
        << QStringList{u"load "_s + dir + u"channel/music/a-one.htm"_s, u"load "_s + titleKorbina}
        << QStringList{u"load "_s + korbina + u"/tv/aone"_s} << QStringList()
        << QStringList{u"KorbinaForm"_s} << QStringList()
        << QString() << QByteArray();
    // A caption blank on both edges goes through the channel catalogue: only the title page loads,
    // and the programme view moves to the no-programme page.
    QTest::newRow("blank-edged caption: the channel catalogue's window")
        << " A-one " << QStringList{u"load "_s + titleKorbina}
        << QStringList{u"load "_s + korbina + u"/tv/aone"_s} << QStringList()
        << QStringList{u"KorbinaForm"_s} << QStringList()
        << none << QByteArray();
    // A single trailing blank matches nothing, so nothing happens.
    QTest::newRow("caption in neither table")
        << "A-one " << QStringList() << QStringList() << QStringList() << QStringList()
        << QStringList()
        << QString() << QByteArray();
    QTest::newRow("Москва 400: a row of its own")
        << "Москва 400" << QStringList{u"load "_s + dir + u"channel/radio-program/moskva400.html"_s}
        << QStringList() << QStringList() << QStringList() << QStringList()
        << QString() << QByteArray();
    // This caption loads nothing and hands the listing address to the shell instead.
    QTest::newRow("system browser, no programme")
        << "2x2, ТНТ, СТС и др." << QStringList() << QStringList() << QStringList() << QStringList()
        << QStringList{tvListing + u"/tv"_s}
        << QString() << QByteArray();
    QTest::newRow("empty slot")
        << "" << QStringList() << QStringList() << QStringList() << QStringList() << QStringList()
        << QString() << QByteArray();
    // clang-format on
}

void TestFavorites::dispatch()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, main);
    QFETCH(QStringList, korbina);
    QFETCH(QStringList, seeTv);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, shell);
    QFETCH(QString, programme);
    QFETCH(QByteArray, stream);

    TestProgram p;
    prepare(p);
    p.start();
    const QString dir = p.programDir();
    // Replaces the placeholder now that the directory is known.
    main.replaceInStrings(QStringLiteral("{dir}"), dir);
    programme.replace(QStringLiteral("{dir}"), dir);
    QList<QByteArray> streams;
    // Every stream the audio layer creates is collected, so the test can check that exactly one
    // expected stream, or none, was opened.
    p.audio.onStreamCreate = [&streams](const QByteArray &url) { streams << url; };
    const Windows &w = p.ctx().windows;
    // Views are found by their objectName together with the owning window; the QVERIFY stops the
    // test if any of them is missing.
    FakeWebView *mainView = p.webViews.find(QStringLiteral("Chromium1"), w.Form1);
    FakeWebView *korbinaView = p.webViews.find(QStringLiteral("Chromium1"), w.KorbinaForm);
    FakeWebView *seeTvView = p.webViews.find(QStringLiteral("SeeTVWebBrowser"), w.Browser2Form);
    FakeWebView *programmeView = p.webViews.find(QStringLiteral("WebBrowser1"), w.TVprogrammForm);
    QVERIFY(mainView && korbinaView && seeTvView && programmeView);
    // These are the Narkom TV and Ovego player views, which no row may touch.
    const QList<FakeWebView *> others = {
        p.webViews.find(QStringLiteral("Chromium1"), w.NarkomTVForm),
        p.webViews.find(QStringLiteral("Chromium1"), w.OvegoPlayerForm)};

    // A programme page set by an earlier channel stays, unless the caption
    // plays through the channel catalogue.
    const QString earlier = dir + QStringLiteral("channel/tv-program/public/ntv.htm");
    // The programme view is given an earlier page first, and every view's calls are then cleared,
    // so only the click's calls remain.
    programmeView->navigate(earlier);
    for (FakeWebView *v : p.webViews.views)
        v->calls.clear();

    TFavoriteForm *f = favorites(p);
    // The caption is set straight on the button, without an add and without the settings file.
    f->sBitBtn(3)->setText(caption);
    f->sBitBtn(3)->click();

    QCOMPARE(f->FavoriteCaption, caption);
    QCOMPARE(mainView->calls, main);
    QCOMPARE(korbinaView->calls, korbina);
    QCOMPARE(seeTvView->calls, seeTv);
    // When programme is empty the view must get no call and still point at the earlier page.
    QCOMPARE(programmeView->calls,
             programme.isEmpty() ? QStringList() : QStringList{u"navigate "_s + programme});
    QCOMPARE(programmeView->requestedAddress(), programme.isEmpty() ? earlier : programme);
    QCOMPARE(streams, stream.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{stream});
    for (FakeWebView *v : others)
        QVERIFY(v && v->calls.isEmpty());
    QStringList visible;
    // The visible windows are gathered in this fixed order, so the order of shown in the rows must
    // follow it.
    const QList<QWidget *> windows = {w.KorbinaForm, w.Browser2Form, w.NarkomTVForm,
                                      w.OvegoPlayerForm, w.TVprogrammForm};
    for (QWidget *window : windows) {
        if (!window->isHidden())
            visible << window->objectName();
    }
    QCOMPARE(visible, shown);
    QCOMPARE(p.shell.opened, shell);
    QVERIFY(p.messageBox.shown.isEmpty());
}

QTEST_MAIN(TestFavorites)
#include "tst_favorites.moc"
