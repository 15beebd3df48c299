// StartTVButtonClick over the channel catalogue: what each kind of row does
// to the views, the radio, the windows and the shell, and its one guard.
#include "app/tform1.h"
#include "catalogue/channelsource.h"
#include "favorites/favoritedispatch.h"
#include "favorites/tfavoriteform.h"
#include "testprogram.h"
#include "ui/failure.h"
#include "ui/skinbutton.h"
#include "web/tbrowser2form.h"
#include "web/tkorbinaform.h"
#include "web/tnarkomtvform.h"
#include "web/tovegoplayerform.h"
#include "web/ttvprogrammform.h"

#include <QPushButton>
#include <QTest>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::FakeWebView;
using vidmo::test::TestProgram;

namespace {

// Starts a program with its form shown, records every stream URL the audio engine is asked to
// create, and can make that call throw.
struct Program
{
    explicit Program(bool shippedLanguage = true)
    {
        if (shippedLanguage)
            p.installShippedLanguageFiles();
        p.start();
        f = p.form1();
        f->show();
        // Each stream URL is recorded before the optional throw, so a failing call is still
        // counted.
        p.audio.onStreamCreate = [this](const QByteArray &url) {
            streams << url;
            if (failRadio)
                throw Failure(u"engine down"_s);
        };
        // Start-up and FormShow load pages too. Clearing the calls here leaves only what choose()
        // triggers.
        for (FakeWebView *v : p.webViews.views)
            v->calls.clear();
    }

    FakeWebView *view(IWebView *v) { return static_cast<FakeWebView *>(v); }
    FakeWebView *main() { return view(f->Chromium1); }
    FakeWebView *programme() { return view(p.ctx().windows.TVprogrammForm->WebBrowser1); }

    // The dispatcher reads the caption from StartTVButton, so the text is set before the click.
    void choose(const QString &caption)
    {
        f->StartTVButton->setText(caption);
        f->StartTVButton->click();
    }
    // Expected local paths are built the way the program builds them, from its program directory
    // plus the relative path.
    QString local(const QString &path) const { return p.programDir() + path; }

    TestProgram p;
    TForm1 *f = nullptr;
    QList<QByteArray> streams;
    bool failRadio = false;
};

// Channel sources by caption, as a test gives them.
class FakeChannelSources final : public IChannelSources
{
public:
    std::optional<ChannelSource> sourceFor(const QString &caption) const override
    {
        // Every asked caption is recorded, misses included, so a test can check that a lookup
        // happened even when nothing was found. The list is mutable because sourceFor is const.
        asked << caption;
        const auto it = sources.constFind(caption);
        return it == sources.cend() ? std::nullopt : std::optional<ChannelSource>(*it);
    }
    QHash<QString, ChannelSource> sources;
    mutable QStringList asked;
};

// Sources by caption, as the user's playlists would give them.
class TableSources final : public IChannelSources
{
public:
    std::optional<ChannelSource> sourceFor(const QString &caption) const override
    {
        // Returns a copy of the stored entry, or nullopt for a caption not in the table; nothing
        // is recorded.
        return table.contains(caption) ? std::optional(table.value(caption)) : std::nullopt;
    }
    QHash<QString, ChannelSource> table;
};

} // namespace

class TestDispatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kinds_data();
    void kinds();
    void outsideWindowTitleOnlyWhenItWasHidden();
    void programmeWindowShowsLastChoice();
    void closedSubPageKeyReadLive();
    void guardShowsOneMessage_data();
    void guardShowsOneMessage();
    void stationPlaysItsSource_data();
    void stationPlaysItsSource();
    void channelPageGetsItsSource_data();
    void channelPageGetsItsSource();
};

void TestDispatcher::kinds_data()
{
    // clang-format off
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mainView");   // "" nothing; "/…" server path; else local path
    QTest::addColumn<QString>("programme");  // local path, or "" for none
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("window");     // objectName of the window shown, or ""
    QTest::addColumn<QString>("windowView"); // what its view got
    QTest::addColumn<QString>("shell");

    const QString none = u"channel/tv-program/noprogramm.html"_s;
    QTest::newRow("channel page") << u"ОРТ"_s << u"channel/public/ort.htm"_s
                                  << u"channel/tv-program/public/ort.htm"_s << QByteArray() << ""
                                  << "" << "";
    QTest::newRow("no programme") << u"Барашек Шон"_s << u"channel/mults/Shaun-Sheep.htm"_s << none
                                  << QByteArray() << "" << "" << "";
    // The expected local path keeps its trailing blank, and the test compares it exactly.
    QTest::newRow("trailing blank in path") << u"Европа плюс ТВ"_s << u"channel/music/europa+.htm "_s
                                            << none << QByteArray() << "" << "" << "";
    QTest::newRow("A-one") << u"A-one"_s << u"channel/music/a-one.htm"_s
                           << u"channel/tv-program/music/a-one.htm"_s << QByteArray() << "" << ""
                           << "";
    QTest::newRow("Retro") << u"Retro"_s << u"channel/music/retro.htm"_s << none << QByteArray()
                           << "" << "" << "";
    QTest::newRow("station") << u"Европа+"_s << u"channel/radio-program/europa.htm"_s << none
                             << QByteArray("http://europa.stream.example/store/public/europaplus64.m3u")
                             << "" << "" << "";
    QTest::newRow("station with blank") << u"Retro "_s << u"channel/radio-program/retro.htm"_s << none
                                        << QByteArray("http://retro.stream.example:8000/retro.m3u")
                                        << "" << "" << "";
    // This station's main view loads a page from the test server instead of a local file.
    QTest::newRow("station on start page") << u"Зайцев ФМ"_s << u"/start8"_s << none
                                           << QByteArray("http://zaycev.stream.example:9001/ZaycevFM(128)")
                                           << "" << "" << "";
    QTest::newRow("radio page, no stream") << u"DFM"_s << u"channel/radio-program/dfm.htm"_s << none
                                           << QByteArray() << "" << "" << "";
    // The blank-padded " A-one " is a different row from "A-one": it opens the KorbinaForm window.
    QTest::newRow("Korbina") << u" A-one "_s << u"/title/2.3.html"_s << none << QByteArray()
                             << "KorbinaForm" << u"load http://korbina.example/tv/aone"_s << "";
    QTest::newRow("Korbina with programme")
        << u"Дамский клуб"_s << u"/title/2.3.html"_s << u"channel/tv-program/entertainments/tdk.htm"_s
        << QByteArray() << "KorbinaForm" << u"load http://korbina.example/tv/tdk"_s << "";
    QTest::newRow("NarkomTV") << u"РусФильм"_s << u"/title/2.4.html"_s << none << QByteArray()
                              << "NarkomTVForm" << u"load http://narkomtv.example/rusfilm.html"_s << "";
    QTest::newRow("Ovego") << u"National Gegraphic"_s << u"/title/2.4.html"_s << none << QByteArray()
                           << "OvegoPlayerForm"
                           << u"load http://ovego.example/publ/live_tv/poznavatelnye/"
                              u"national_geographic_channel/8-1-0-37"_s
                           << "";
    QTest::newRow("SeeTV") << u"   КХЛ     Тест"_s << u"/title/2.3.html"_s << none << QByteArray()
                           << "Browser2Form" << u"navigate http://seetv.example/see/KHL_TV"_s << "";
    QTest::newRow("system browser") << u"2x2, ТНТ, СТС и др."_s << "" << none << QByteArray() << ""
                                    << "" << u"http://tv-listing.example/tv"_s;
    QTest::newRow("no such channel") << QString() << "" << "" << QByteArray() << "" << "" << "";
    // "A-one " with one trailing blank matches no row. Nothing is loaded, nothing plays and no
    // message appears.
    QTest::newRow("look-alike of a key") << u"A-one "_s << "" << "" << QByteArray() << "" << "" << "";
    // clang-format on
}

void TestDispatcher::kinds()
{
    QFETCH(QString, caption);
    QFETCH(QString, mainView);
    QFETCH(QString, programme);
    QFETCH(QByteArray, stream);
    QFETCH(QString, window);
    QFETCH(QString, windowView);
    QFETCH(QString, shell);

    Program g;
    g.choose(caption);

    QStringList mainCalls;
    // A leading '/' marks a path on the test server; any other non-empty value is a path under the
    // program directory.
    if (mainView.startsWith(u'/'))
        mainCalls << u"load "_s + TestProgram::serverBase() + mainView;
    else if (!mainView.isEmpty())
        mainCalls << u"load "_s + g.local(mainView);
    QCOMPARE(g.main()->calls, mainCalls);
    // The programme view is navigated, not loaded, and only to a local path.
    QCOMPARE(g.programme()->calls, programme.isEmpty()
                                       ? QStringList()
                                       : QStringList{u"navigate "_s + g.local(programme)});
    QCOMPARE(g.streams, stream.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{stream});
    QCOMPARE(g.p.shell.opened, shell.isEmpty() ? QStringList() : QStringList{shell});
    // No row of the table may show a message box, whether or not it matches.
    QVERIFY(g.p.messageBox.shown.isEmpty());

    const Windows &w = g.p.ctx().windows;
    const std::pair<QWidget *, IWebView *> outside[] = {
        {w.KorbinaForm, w.KorbinaForm->Chromium1},
        {w.NarkomTVForm, w.NarkomTVForm->Chromium1},
        {w.OvegoPlayerForm, w.OvegoPlayerForm->Chromium1},
        {w.Browser2Form, w.Browser2Form->SeeTVWebBrowser},
    };
    // Only the window named in the row may be shown, and its view gets exactly the one expected
    // call, whose text already holds its verb. Every other outside window stays hidden with no
    // calls.
    for (const auto &[form, view] : outside) {
        const bool chosen = form->objectName() == window;
        QCOMPARE(form->isVisible(), chosen);
        QCOMPARE(g.view(view)->calls, chosen ? QStringList{windowView} : QStringList());
    }
}

void TestDispatcher::outsideWindowTitleOnlyWhenItWasHidden()
{
    Program g;
    const QString title = u"load "_s + TestProgram::serverBase() + u"/title/2.3.html"_s;
    g.choose(u"Юмор ТВ"_s);
    // Two choices in the same window load its title page once but send both channel addresses to
    // the window.
    g.choose(u"Bridge"_s); // same window, already shown
    QCOMPARE(g.main()->calls, QStringList{title});
    TKorbinaForm *korbina = g.p.ctx().windows.KorbinaForm;
    FakeWebView *site = g.view(korbina->Chromium1);
    QCOMPARE(site->calls, (QStringList{u"load http://korbina.example/tv/humor"_s,
                                       u"load http://korbina.example/tv/bridge"_s}));
    // Closing the window loads about:blank into its view.
    korbina->close();
    QVERIFY(korbina->isHidden());
    QCOMPARE(site->calls.last(), u"load about:blank"_s);
    // Choosing again after closing shows the window once more and loads the title page a second
    // time.
    g.choose(u"Bridge"_s);
    QVERIFY(korbina->isVisible());
    QCOMPARE(g.main()->calls, (QStringList{title, title}));
    QCOMPARE(site->calls.last(), u"load http://korbina.example/tv/bridge"_s);
}

void TestDispatcher::programmeWindowShowsLastChoice()
{
    Program g;
    TTVprogrammForm *programme = g.p.ctx().windows.TVprogrammForm;
    QVERIFY(programme->isHidden());
    g.choose(u"ОРТ"_s);
    g.choose(u"Европа+"_s);
    // The programme window was hidden during both choices. When shown, it holds the address of the
    // last one, and that station has no programme, so it is the noprogramm page.
    programme->show();
    QCOMPARE(programme->WebBrowser1->requestedAddress(),
             g.local(u"channel/tv-program/noprogramm.html"_s));
    g.choose(u"НТВ"_s);
    QCOMPARE(programme->WebBrowser1->requestedAddress(),
             g.local(u"channel/tv-program/public/ntv.htm"_s));
    // The view widget fills a fixed 564 by 477 area at the window's origin.
    QCOMPARE(programme->WebBrowser1->widget()->geometry(), QRect(0, 0, 564, 477));
}

void TestDispatcher::closedSubPageKeyReadLive()
{
    Program g;
    g.choose(u"Эротика"_s);
    QCOMPARE(g.f->sBitBtn(13)->text(), u"День студента"_s);

    // The language file changes on disk: the next test reads the new value.
    QFile lang(g.p.programDir() + u"Language/Russian.lng"_s);
    QVERIFY(lang.open(QIODevice::ReadOnly));
    QByteArray text = lang.readAll();
    lang.close();
    // Only the key's value changes on disk, after start.
    text.replace(u"Porn=Порно"_s.toUtf8(), u"Porn=Другое"_s.toUtf8());
    g.p.writeLanguageFile(u"Russian.lng"_s, text);
    // The old caption no longer matches, so sBitBtn13 keeps the first sub-page's caption. The new
    // value opens the second sub-page, which shows the key is read again on each click.
    g.choose(u"Порно"_s);
    QCOMPARE(g.f->sBitBtn(13)->text(), u"День студента"_s);
    g.choose(u"Другое"_s);
    QCOMPARE(g.f->sBitBtn(13)->text(), u"Porn-TV Teen"_s);
    // Opening sub-pages through StartTVButton loads nothing into the main or programme view.
    QVERIFY(g.main()->calls.isEmpty());
    QVERIFY(g.programme()->calls.isEmpty());
}

void TestDispatcher::guardShowsOneMessage_data()
{
    QTest::addColumn<bool>("shipped");
    QTest::addColumn<QString>("message");
    QTest::newRow("shipped language file")
        << true << u"Не удалось запустить канал. Попробуйте ещё раз или выберите другой канал."_s;
    // Without a language file the message text, like every other key, reads "0".
    QTest::newRow("no language file") << false << u"0"_s;
}

void TestDispatcher::guardShowsOneMessage()
{
    QFETCH(bool, shipped);
    QFETCH(QString, message);
    Program g(shipped);
    // The stream hook now throws, so the dispatcher's guard has to catch the failure and show
    // exactly one message.
    g.failRadio = true;
    g.choose(u"Наше Радио"_s);
    QCOMPARE(g.p.messageBox.shown, QStringList{message});
    // What was done before the failure stays done.
    QCOMPARE(g.main()->calls,
             QStringList{u"load "_s + g.local(u"channel/radio-program/nashe-radio.htm"_s)});
    // The programme view had already been navigated once before the failure, and that call stays.
    QCOMPARE(g.programme()->calls.size(), 1);
    QCOMPARE(g.streams.size(), 1);
    // The handler returned normally: the next choice works.
    g.failRadio = false;
    g.choose(u"ОРТ"_s);
    QCOMPARE(g.p.messageBox.shown.size(), 1);
    QCOMPARE(g.main()->calls.size(), 2);
}

void TestDispatcher::stationPlaysItsSource_data()
{
    QTest::addColumn<bool>("fromFavourites");
    QTest::newRow("grid") << false;
    QTest::newRow("favourites window") << true;
}

// A station with a playlist entry plays the entry, with its headers, and
// keeps its own page; a station without one plays its own address.
void TestDispatcher::stationPlaysItsSource()
{
    QFETCH(bool, fromFavourites);
    Program g;
    FakeChannelSources sources;
    ChannelSource europa;
    europa.url = u"http://127.0.0.1:1/europa.aac"_s;
    europa.userAgent = "Agent/2";
    europa.referrer = "http://r.example/";
    sources.sources.insert(u"Европа+"_s, europa);
    // Services now point at this stack object, which lives until the end of the test.
    g.p.ctx().services.channelSources = &sources;
    const auto play = [&](const QString &caption) {
        if (fromFavourites)
            FavoriteDispatch(g.p.ctx()).run(caption);
        else
            g.choose(caption);
    };

    // Start-up audio calls are dropped, so the index checks below only see this choice.
    g.p.audio.calls.clear();
    play(u"Европа+"_s);
    QCOMPARE(g.streams, QList<QByteArray>{"http://127.0.0.1:1/europa.aac"});
    const QStringList calls = g.p.audio.take();
    const auto headers = calls.indexOf(u"NextStreamHeaders Agent/2|http://r.example/"_s);
    const auto create = calls.indexOf(u"StreamCreateURL http://127.0.0.1:1/europa.aac 0 "
                                      "0x800000 noproc 0"_s);
    // Both calls must be present, with the header call before the stream creation.
    QVERIFY2(headers >= 0 && create > headers, qPrintable(calls.join(u"; ")));
    QCOMPARE(g.main()->calls,
             QStringList{u"load "_s + g.local(u"channel/radio-program/europa.htm"_s)});

    g.streams.clear();
    // This station has no entry. Its own address plays, with no header call, yet the sources were
    // still asked about it.
    play(u"Наше Радио"_s);
    QCOMPARE(g.streams.size(), 1);
    QVERIFY(!g.streams.first().contains("127.0.0.1:1"));
    QVERIFY(!g.p.audio.take().join(u"; ").contains(u"NextStreamHeaders"));
    QVERIFY(sources.asked.contains(u"Наше Радио"_s));
    QVERIFY(g.p.messageBox.shown.isEmpty());
}

void TestDispatcher::channelPageGetsItsSource_data()
{
    QTest::addColumn<bool>("sources");    // the program has channel sources at all
    QTest::addColumn<bool>("favourites"); // chosen in the favourites window, not the grid
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page"); // "" for a row that plays no local page
    QTest::addColumn<bool>("hasSource");
    // clang-format off
    QTest::newRow("grid, with source") << true << false << u"ОРТ"_s << u"channel/public/ort.htm"_s << true;
    QTest::newRow("grid, trailing blank") << true << false << u"Европа плюс ТВ"_s << u"channel/music/europa+.htm "_s << true;
    QTest::newRow("grid, no source") << true << false << u"НТВ"_s << u"channel/public/ntv.htm"_s << false;
    QTest::newRow("grid, no sources at all") << false << false << u"ОРТ"_s << u"channel/public/ort.htm"_s << false;
    QTest::newRow("favourites, with source") << true << true << u"ОРТ"_s << u"channel/public/ort.htm"_s << true;
    QTest::newRow("outside site") << true << false << u" A-one "_s << QString() << false;
    // clang-format on
}

void TestDispatcher::channelPageGetsItsSource()
{
    QFETCH(bool, sources);
    QFETCH(bool, favourites);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    QFETCH(bool, hasSource);

    TableSources table;
    for (const QString &c : {u"ОРТ"_s, u"Европа плюс ТВ"_s, u" A-one "_s}) {
        ChannelSource s;
        // Each URL is numbered by the table size before its insert, so the three captions get
        // 0.m3u8, 1.m3u8 and 2.m3u8 in loop order.
        s.url = u"http://iptv.test/"_s + QString::number(table.table.size()) + u".m3u8"_s;
        s.userAgent = "Agent";
        table.table.insert(c, s);
    }
    Program g;
    // Without this, the program keeps the channel sources it started with.
    if (sources)
        g.p.ctx().services.channelSources = &table;
    if (favourites) {
        TFavoriteForm *form = g.p.ctx().windows.FavoriteForm;
        // The favourites path takes its caption from the favourites window's first button instead
        // of StartTVButton.
        form->sBitBtn(1)->setText(caption);
        form->sBitBtn(1)->click();
    } else {
        g.choose(caption);
    }

    // Holds one (path, optional source) pair for each page the program handed to a view.
    const auto &handed = g.p.webViews.pageSources;
    if (page.isEmpty()) {
        // A row that opens an outside site hands over no page at all.
        QVERIFY(handed.isEmpty());
        return;
    }
    // The view still loads the row's own page, at the path it always had,
    // and that page is told what it plays.
    QCOMPARE(g.main()->calls, QStringList{u"load "_s + g.local(page)});
    QCOMPARE(handed.size(), 1);
    // The path is the local page path exactly, trailing blank included.
    QCOMPARE(handed.first().first, g.local(page));
    // A source is present only when the program has sources and the caption has an entry; "НТВ"
    // has none, so its page gets nullopt.
    QCOMPARE(handed.first().second.has_value(), hasSource);
    if (hasSource) {
        QCOMPARE(handed.first().second->url, table.table.value(caption).url);
        QCOMPARE(handed.first().second->userAgent, QByteArray("Agent"));
    }
}

QTEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
