// The channel sources window over a library whose fetcher is a test double:
// adding a playlist, progress, coverage, choices by hand, and what each fault
// leaves on screen.
#include "settings/settingsfile.h"
#include "settings/tsettingform.h"
#include "sources/sourcelibrary.h"
#include "sources/tsourcesform.h"
#include "testprogram.h"
#include "ui/appcontext.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vidmo;
using namespace Qt::StringLiterals;

namespace {

// Keeps every fetch until the test answers it.
class FakeFetcher final : public IPlaylistFetcher
{
public:
    // Holds the address and both callbacks until the test answers.
    struct Pending
    {
        QString address;
        Progress progress;
        Done done;
    };
    void fetch(const QString &address, Progress progress, Done done) override
    {
        pending.append({address, std::move(progress), std::move(done)});
    }
    // Answers the oldest fetch first. If none is waiting the test fails, since QVERIFY returns
    // from this function.
    void answer(const FetchResult &result)
    {
        QVERIFY(!pending.isEmpty());
        const Pending p = pending.takeFirst();
        p.done(result);
    }
    QList<Pending> pending;
};

// Five entries. The last, with a javascript: address, is expected to be refused, leaving the four
// counted as "записей: 4".
const QByteArray kList = "#EXTM3U\n"
                         "#EXTINF:-1 tvg-id=\"ChannelOne.ru\",Первый канал HD\n"
                         "http://s.example/one.m3u8\n"
                         "#EXTINF:-1,Europa Plus\nhttp://s.example/europa.aac\n"
                         "#EXTINF:-1,Retro FM\nhttp://s.example/retro.mp3\n"
                         "#EXTINF:-1,Ретро ТВ\nhttp://s.example/retro-tv.m3u8\n"
                         "#EXTINF:-1,Bad\njavascript:alert(1)\n";
const QString kAddress = u"http://lists.example/list.m3u"_s;

// A program directory, a cache and one library with its window, made anew
// for a "restart" over the same files.
struct Setup
{
    Setup()
    {
        // Points the context's program directory into the temporary directory, with a trailing
        // slash.
        ctx.services.programDir = dir.path() + u'/';
        start();
    }
    void start()
    {
        // The window goes before the library it was given, and both before the settings file the
        // library holds is replaced. The fetcher and directory stay, so a restart reads the same
        // files.
        form.reset();
        library.reset();
        settings = std::make_unique<SettingsFile>(dir.path() + u"/Setting.ini"_s);
        library = std::make_unique<SourceLibrary>(*settings, &fetcher,
                                                  PlaylistCache(dir.path() + u"/cache"_s),
                                                  catalogueSourceCaptions());
        library->start();
        form = std::make_unique<TSourcesForm>(ctx, *library);
        form->show();
    }
    // Adds the list through the window and answers its fetch.
    void add(const QByteArray &body = kList)
    {
        form->addressEdit->setText(kAddress);
        form->addButton->click();
        // The spy is made before the answer, so a match sent during it is caught; wait also runs
        // the event loop for a later one.
        QSignalSpy matched(library.get(), &SourceLibrary::matched);
        fetcher.answer({FetchError::None, {}, body});
        QVERIFY(matched.wait(5000));
    }
    int rowOf(const QString &caption) const
    {
        // Captions are read from column 0's UserRole data, not its display text. The result is -1
        // when no row has the caption.
        for (int r = 0; r < form->channelTable->rowCount(); ++r) {
            if (form->channelTable->item(r, 0)->data(Qt::UserRole).toString() == caption)
                return r;
        }
        return -1;
    }
    QString entryShown(const QString &caption) const
    {
        return form->channelTable->item(rowOf(caption), 1)->text();
    }
    void chooseEntry(const QString &caption, const QString &url)
    {
        form->selectCaption(caption);
        QCOMPARE(form->selectedCaption(), caption);
        // The entry list is replaced by a single item holding the wanted address, so the choice
        // never depends on what the window listed.
        form->entryList->clear();
        auto *item = new QListWidgetItem(url, form->entryList);
        item->setData(Qt::UserRole, url);
        form->entryList->setCurrentItem(item);
        form->chooseButton->click();
    }

    // Members are destroyed in reverse order: the window, the library, then the settings file,
    // with the temporary directory removed last.
    QTemporaryDir dir;
    AppContext ctx;
    FakeFetcher fetcher;
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<SourceLibrary> library;
    std::unique_ptr<TSourcesForm> form;
};

} // namespace

class TestSourcesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addShowsProgressThenCoverage();
    void choiceByHandSurvivesRestart_data();
    void choiceByHandSurvivesRestart();
    void faultsSayWhatWentWrong_data();
    void faultsSayWhatWentWrong();
    void failedRefreshKeepsTheCopy();
    void staleCopyIsUsedAndFetchedAgain();
    void removeForgetsTheList();
    void opensFromTheSettingsWindow();
};

void TestSourcesWindow::addShowsProgressThenCoverage()
{
    Setup s;
    const int total = int(catalogueSourceCaptions().size());
    QCOMPARE(s.form->coverageLabel->text(), u"Найдено: 0 из %1"_s.arg(total));
    s.form->addressEdit->setText(kAddress);
    s.form->addButton->click();
    QCOMPARE(s.fetcher.pending.size(), 1);
    QCOMPARE(s.fetcher.pending.first().address, kAddress);
    // While the fetch is outstanding, the first playlist line reads as loading.
    QVERIFY(s.form->playlistList->item(0)->text().contains(u"загрузка"));
    // Progress reported through the stored callback goes straight to the bar: 250 of 1000.
    s.fetcher.pending.first().progress(250, 1000);
    QCOMPARE(s.form->progressBar->value(), 250);
    QCOMPARE(s.form->progressBar->maximum(), 1000);

    QSignalSpy matched(s.library.get(), &SourceLibrary::matched);
    s.fetcher.answer({FetchError::None, {}, kList});
    QVERIFY(matched.wait(5000));
    // ОРТ, Европа+, and the two Retro captions (TV and the station).
    QCOMPARE(s.form->coverageLabel->text(), u"Найдено: 4 из %1"_s.arg(total));
    QVERIFY(s.entryShown(u"ОРТ"_s).startsWith(u"Первый канал HD"));
    QVERIFY(s.entryShown(u"Европа+"_s).startsWith(u"Europa Plus"));
    QVERIFY(s.entryShown(u"НТВ"_s).isEmpty());
    const QString line = s.form->playlistList->item(0)->text();
    QVERIFY2(line.contains(u"записей: 4") && line.contains(u"отклонено адресов: 1"),
             qPrintable(line));
    // The address is saved as playlist 1 in Setting.ini, and the fetched body is written to the
    // cache.
    QCOMPARE(s.settings->playlist(1), kAddress);
    QCOMPARE(s.library->sourceFor(u"Европа+"_s)->url, u"http://s.example/europa.aac"_s);
    QVERIFY(QFile::exists(PlaylistCache(s.dir.path() + u"/cache"_s).fileFor(kAddress)));
}

// Each pair differs only by blanks or case. Both keep their own chosen address across a restart,
// so captions are told apart exactly.
void TestSourcesWindow::choiceByHandSurvivesRestart_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("outer blank") << u"Retro "_s << u"Retro"_s;
    QTest::newRow("two blanks inside") << u"Star  TV"_s << u"Star TV"_s;
    QTest::newRow("letter case") << u"5 Канал"_s << u"5 канал"_s;
    QTest::newRow("blanks all round") << u"  1-авто     UA"_s << u"  1-авто     RU"_s;
}

void TestSourcesWindow::choiceByHandSurvivesRestart()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    Setup s;
    s.add();
    s.chooseEntry(a, u"http://s.example/retro-tv.m3u8"_s);
    s.chooseEntry(b, u"http://s.example/retro.mp3"_s);
    s.form->selectCaption(u"ОРТ"_s);
    // ОРТ is set to have no source at all, a third kind of choice by hand.
    s.form->noneButton->click();
    QVERIFY(s.entryShown(a).contains(u"вручную"));

    // Started again: the copy in the cache, the choices in Setting.ini.
    QSignalSpy matched(s.library.get(), &SourceLibrary::matched);
    s.start();
    // This spy is on the new library made by start.
    QSignalSpy again(s.library.get(), &SourceLibrary::matched);
    QVERIFY(again.wait(5000));
    QVERIFY(s.fetcher.pending.isEmpty()); // a fresh copy is not fetched again
    QCOMPARE(s.library->sourceFor(a)->url, u"http://s.example/retro-tv.m3u8"_s);
    QCOMPARE(s.library->sourceFor(b)->url, u"http://s.example/retro.mp3"_s);
    QVERIFY(!s.library->sourceFor(u"ОРТ"_s));
    QVERIFY(s.entryShown(a).startsWith(u"Ретро ТВ"));
    QVERIFY(s.entryShown(b).startsWith(u"Retro FM"));
    QVERIFY(s.entryShown(u"ОРТ"_s).contains(u"без источника"));

    // Back to matching for one of them only.
    s.form->selectCaption(b);
    s.form->automaticButton->click();
    QVERIFY(!s.entryShown(b).contains(u"вручную"));
    QCOMPARE(s.library->sourceFor(a)->url, u"http://s.example/retro-tv.m3u8"_s);
}

void TestSourcesWindow::faultsSayWhatWentWrong_data()
{
    // Rows give the fetch error code, its detail, the body, and the text the window must show. The
    // last two succeed as fetches but give nothing usable.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("404") << int(FetchError::Http) << u"404"_s << QByteArray()
                         << u"сервер ответил ошибкой 404"_s;
    QTest::newRow("too large") << int(FetchError::TooLarge) << QString() << QByteArray()
                               << u"плейлист больше 20 МиБ"_s;
    QTest::newRow("server silent")
        << int(FetchError::Timeout) << QString() << QByteArray() << u"сервер перестал отвечать"_s;
    QTest::newRow("no connection")
        << int(FetchError::Network) << u"refused"_s << QByteArray() << u"нет связи с сервером"_s;
    QTest::newRow("an HTML page") << int(FetchError::None) << QString()
                                  << QByteArray("<!DOCTYPE html><html><body>Not found</body>")
                                  << u"это не плейлист M3U"_s;
    QTest::newRow("only refused entries")
        << int(FetchError::None) << QString()
        << QByteArray("#EXTM3U\n#EXTINF:-1,X\nfile:///etc/passwd\n") << u"это не плейлист M3U"_s;
}

void TestSourcesWindow::faultsSayWhatWentWrong()
{
    QFETCH(int, error);
    QFETCH(QString, detail);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    Setup s;
    s.form->addressEdit->setText(kAddress);
    s.form->addButton->click();
    QSignalSpy changed(s.library.get(), &SourceLibrary::slotChanged);
    s.fetcher.answer({FetchError(error), detail, body});
    // QTRY polls, since the failure may be reported after the answer returns.
    QTRY_VERIFY(s.library->slot(0).status == SourceLibrary::SlotStatus::Failed);
    QVERIFY2(s.form->playlistList->item(0)->text().contains(message),
             qPrintable(s.form->playlistList->item(0)->text()));
    QVERIFY(s.form->statusLabel->text().contains(message));
    QCOMPARE(s.form->progressBar->value(), 0);
    // A failed fetch leaves no cached copy behind.
    QVERIFY(!QFile::exists(PlaylistCache(s.dir.path() + u"/cache"_s).fileFor(kAddress)));
    // The window goes on working: the same list, fetched again, arrives.
    s.form->playlistList->setCurrentRow(0);
    s.form->refreshButton->click();
    QSignalSpy matched(s.library.get(), &SourceLibrary::matched);
    s.fetcher.answer({FetchError::None, {}, kList});
    QVERIFY(matched.wait(5000));
    QVERIFY(s.form->playlistList->item(0)->text().contains(u"записей: 4"));
}

void TestSourcesWindow::failedRefreshKeepsTheCopy()
{
    Setup s;
    s.add();
    s.form->playlistList->setCurrentRow(0);
    s.form->refreshButton->click();
    // A refresh marks the line as updating while its fetch is outstanding.
    QVERIFY(s.form->playlistList->item(0)->text().contains(u"обновляется"));
    s.fetcher.answer({FetchError::Timeout, {}, {}});
    const QString line = s.form->playlistList->item(0)->text();
    QVERIFY2(line.contains(u"обновить не удалось (сервер перестал отвечать)"), qPrintable(line));
    // After the refresh fails, the earlier four entries and their sources stay, and the cached
    // copy is kept.
    QVERIFY(line.contains(u"записей: 4"));
    QVERIFY(s.library->sourceFor(u"ОРТ"_s));
    QVERIFY(QFile::exists(PlaylistCache(s.dir.path() + u"/cache"_s).fileFor(kAddress)));
}

void TestSourcesWindow::staleCopyIsUsedAndFetchedAgain()
{
    Setup s;
    s.add();
    QFile copy(PlaylistCache(s.dir.path() + u"/cache"_s).fileFor(kAddress));
    QVERIFY(copy.open(QIODevice::ReadWrite));
    // Backdating the copy by 25 hours makes it older than a day.
    QVERIFY(copy.setFileTime(QDateTime::currentDateTime().addSecs(-25 * 3600),
                             QFileDevice::FileModificationTime));
    copy.close();

    s.start();
    QSignalSpy matched(s.library.get(), &SourceLibrary::matched);
    QVERIFY(matched.wait(5000));
    QCOMPARE(s.fetcher.pending.size(), 1);   // older than a day: asked for again
    QVERIFY(s.library->sourceFor(u"ОРТ"_s)); // and meanwhile the copy plays
    s.fetcher.answer({FetchError::Network, u"offline"_s, {}});
    QVERIFY(s.form->playlistList->item(0)->text().contains(u"обновить не удалось"));
    QVERIFY(s.library->sourceFor(u"ОРТ"_s));
}

// Removing clears playlist 1 in Setting.ini, drops its sources, sets coverage back to 0 and
// deletes the cached copy.
void TestSourcesWindow::removeForgetsTheList()
{
    Setup s;
    s.add();
    s.form->playlistList->setCurrentRow(0);
    QSignalSpy matched(s.library.get(), &SourceLibrary::matched);
    s.form->removeButton->click();
    QVERIFY(matched.wait(5000));
    QVERIFY(s.settings->playlist(1).isEmpty());
    QVERIFY(!s.library->sourceFor(u"ОРТ"_s));
    QVERIFY(s.form->coverageLabel->text().startsWith(u"Найдено: 0 из"));
    QVERIFY(!QFile::exists(PlaylistCache(s.dir.path() + u"/cache"_s).fileFor(kAddress)));
}

// The settings window's button, in free space of the "Нет видео" tab, opens the
// window on the program's own library; without a fetcher there is none.
void TestSourcesWindow::opensFromTheSettingsWindow()
{
    // QStandardPaths test mode keeps the program's standard locations apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    {
        test::TestProgram bare;
        bare.start();
        QVERIFY(!bare.ctx().services.channelSources);
        QVERIFY(!bare.settings()->sourcesButton->isEnabled());
    }
    test::TestProgram p;
    FakeFetcher fetcher;
    p.playlistFetcher = &fetcher;
    p.start();
    TSettingForm *settings = p.settings();
    QPushButton *button = settings->sourcesButton;
    QCOMPARE(button->parentWidget(), settings->sTabSheet3);
    // No other visible direct child of the tab may overlap the button.
    for (const QWidget *other : settings->sTabSheet3->findChildren<QWidget *>()) {
        if (other != button && other->parentWidget() == settings->sTabSheet3 && !other->isHidden())
            QVERIFY2(!other->geometry().intersects(button->geometry()),
                     qPrintable(other->objectName()));
    }
    QVERIFY(button->isEnabled());
    // The services entry and ctx().sources are the same object.
    QCOMPARE(p.ctx().services.channelSources, static_cast<IChannelSources *>(p.ctx().sources));
    settings->show();
    settings->sPageControl1->setCurrentWidget(settings->sTabSheet3);
    button->click();
    // The sources window is created as a child of the settings window, with one table row per
    // catalogue caption.
    auto *form = settings->findChild<TSourcesForm *>();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->channelTable->rowCount(), int(catalogueSourceCaptions().size()));
}

QTEST_MAIN(TestSourcesWindow)
#include "tst_sourceswindow.moc"
