// What the radio is doing, shown in the main window's status line, the radio
// panel's hint, the mini radio and the tray icon's tool tip: connecting, a
// station that does not open, the station with what is on air; in the
// interface language, and without touching any other control.
#include "app/tform1.h"
#include "radio/radiopanel.h"
#include "radio/radiostatus.h"
#include "radio/scrollingline.h"
#include "radio/tradioform.h"
#include "testprogram.h"
#include "ui/skinbutton.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QMap>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::TestProgram;

// Registers StreamStatus with Qt's meta-type system, so that QTest::addColumn<StreamStatus> and
// QFETCH in shown can store it as a data column and read it back.
Q_DECLARE_METATYPE(vidmo::StreamStatus)

namespace {

// Each test builds its own Radio, which starts a fresh TestProgram, so state cannot carry over
// from one test or data row to the next. f is the main window and m is the mini radio window. The
// helpers read each place where the status appears.
struct Radio
{
    // The settings are written before start, so the program reads them while it launches. An empty
    // array writes nothing and the program's defaults apply; the Russian rows in shown rely on
    // this.
    explicit Radio(const QByteArray &settings = {})
    {
        // The language files are installed before start, because the interface texts are read
        // while the program starts.
        p.installShippedLanguageFiles();
        if (!settings.isEmpty())
            p.writeSettings(settings);
        p.start();
        f = p.form1();
        m = p.ctx().windows.RadioForm;
        // The main window is shown and its button 2 is clicked before any test step.
        // placesStayAsTheyWere clicks the same button again later and then expects the main status
        // line to be visible.
        f->show();
        f->sBitBtn(2)->click();
    }

    // A catalogue station, by the caption of its row.
    void choose(const QString &caption)
    {
        // The caption is put on StartTVButton before the click, and that is what picks the
        // station. It has to match a catalogue row exactly, for example u"Европа+"_s in the tests
        // below.
        f->StartTVButton->setText(caption);
        f->StartTVButton->click();
    }
    // Hands the audio stub a report for f->RadioStream as it is at call time, so after a restart
    // the report goes to the new stream. Name and title default to empty, which the expected texts
    // treat as not known yet: playing with no title shows just "Европа+".
    void report(StreamStatus status, const QString &name = {}, const QString &title = {})
    {
        p.audio.reportStreamInfo(f->RadioStream, StreamInfo{status, name, title});
    }
    // With nothing playing, the tests expect only "Vidmo Player" here.
    QString tray() const { return f->TrayIcon1->toolTip(); }
    // The main window's line, or "" while it is hidden.
    QString mainLine() const
    {
        return f->radioStatusLine->isHidden() ? QString() : f->radioStatusLine->text();
    }
    // Follows the same rule as mainLine: a hidden line reads as an empty string, so stale text
    // left in a hidden widget never passes for shown text.
    QString miniLine() const
    {
        return m->statusLine->isHidden() ? QString() : m->statusLine->text();
    }

    TestProgram p;
    TForm1 *f = nullptr;
    TRadioForm *m = nullptr;
};

// Settings that select the English file. The value is the stored Russian caption of that language.
// The English rows keep the station name "Европа+" and change only the fixed phrases.
const QByteArray English = "[Language]\nuseLanguage=Английский [En]\n";

// Every widget of the window with its place, by object name (or class for unnamed ones).
QMap<QString, QRect> geometries(const QWidget *window)
{
    QMap<QString, QRect> map;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        // Top-level windows among the children are skipped, because their geometry is placed on
        // the screen rather than inside this window.
        if (w->isWindow())
            continue;
        const QString name = w->objectName().isEmpty()
                                 ? QString::fromLatin1(w->metaObject()->className())
                                       + QString::number(quintptr(w), 16)
                                 : w->objectName();
        map.insert(name, w->geometry());
    }
    return map;
}

// The line lies on its window's free space: it covers none of the window's
// other direct children, shown or hidden.
void checkClear(const QWidget *line)
{
    const QWidget *window = line->parentWidget();
    // geometry() is in parent coordinates and rect() starts at (0,0) in the same frame, so this
    // checks that the line lies wholly inside its window.
    QVERIFY(window->rect().contains(line->geometry()));
    for (const QWidget *w : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != line && !w->isWindow())
            QVERIFY2(!w->geometry().intersects(line->geometry()), qPrintable(w->objectName()));
    }
}

} // namespace

// QTEST_MAIN runs each private slot as a test function. shown_data supplies the rows for shown.
class tst_radiostatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shown_data();
    void shown();
    void nothingBeforeAndAfter();
    void otherStreamsNewsIgnored();
    void titleChangeShownAtOnce();
    void placesStayAsTheyWere();
    void longTextScrollsInMiniRadio();
};

// The line column is the expected text for the main line, its tool tip, sPanel2's tool tip and the
// mini radio's line. The tray text is "Vidmo Player — " plus the station, then a newline and the
// status or title when there is one. For example, "ru playing, no title yet" expects only "Vidmo
// Player — Европа+".
void tst_radiostatus::shown_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("how");         // "catalogue", "direct", "refused"
    QTest::addColumn<StreamStatus>("status"); // reported by the engine; None: nothing
    QTest::addColumn<QString>("streamName");  // icy-name
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line"); // main window and mini radio
    QTest::addColumn<QString>("tray");

    // None means the test reports nothing. The "refused" rows use it because the stream fails to
    // open and no engine report follows.
    const auto none = StreamStatus::None;
    const auto connecting = StreamStatus::Connecting;
    const auto playing = StreamStatus::Playing;
    const auto failed = StreamStatus::Failed;
    QTest::newRow("ru connecting")
        << QByteArray() << u"catalogue"_s << connecting << QString() << QString()
        << u"Европа+ — Подключение…"_s << u"Vidmo Player — Европа+\nПодключение…"_s;
    QTest::newRow("ru refused at once")
        << QByteArray() << u"refused"_s << none << QString() << QString()
        << u"Европа+ — Станция недоступна"_s << u"Vidmo Player — Европа+\nСтанция недоступна"_s;
    QTest::newRow("ru failed later")
        << QByteArray() << u"catalogue"_s << failed << QString() << QString()
        << u"Европа+ — Станция недоступна"_s << u"Vidmo Player — Европа+\nСтанция недоступна"_s;
    // The catalogue caption takes priority over the stream's icy-name: "Europa Plus 64k" is
    // reported, but the line still begins with "Европа+".
    QTest::newRow("ru playing with title")
        << QByteArray() << u"catalogue"_s << playing << u"Europa Plus 64k"_s
        << u"Кино — Группа крови"_s << u"Европа+ — Кино — Группа крови"_s
        << u"Vidmo Player — Европа+\nКино — Группа крови"_s;
    QTest::newRow("ru playing, no title yet")
        << QByteArray() << u"catalogue"_s << playing << QString() << QString() << u"Европа+"_s
        << u"Vidmo Player — Европа+"_s;
    // A direct address has no catalogue caption, so the reported icy-name "Радио Рекорд" names the
    // station.
    QTest::newRow("unnamed station named by its stream")
        << QByteArray() << u"direct"_s << playing << u"Радио Рекорд"_s << u"Summer Mix"_s
        << u"Радио Рекорд — Summer Mix"_s << u"Vidmo Player — Радио Рекорд\nSummer Mix"_s;
    QTest::newRow("en connecting")
        << English << u"catalogue"_s << connecting << QString() << QString()
        << u"Европа+ — Connecting…"_s << u"Vidmo Player — Европа+\nConnecting…"_s;
    QTest::newRow("en refused at once")
        << English << u"refused"_s << none << QString() << QString()
        << u"Европа+ — Station unavailable"_s << u"Vidmo Player — Европа+\nStation unavailable"_s;
    QTest::newRow("en playing with title")
        << English << u"catalogue"_s << playing << QString() << u"Кино — Кукушка"_s
        << u"Европа+ — Кино — Кукушка"_s << u"Vidmo Player — Европа+\nКино — Кукушка"_s;
}

void tst_radiostatus::shown()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, how);
    QFETCH(StreamStatus, status);
    QFETCH(QString, streamName);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QFETCH(QString, tray);

    Radio r(settings);
    // streamsOpen is cleared before the start so the open fails at once. The row then expects
    // "Station unavailable" even though nothing is reported.
    if (how == u"refused"_s)
        r.p.audio.streamsOpen = false;
    if (how == u"direct"_s)
        r.f->StartRadioStream("http://direct.example/live");
    else
        r.choose(u"Европа+"_s);
    // Rows with None send no report, so the expected text comes only from how the start went.
    if (status != StreamStatus::None)
        r.report(status, streamName, title);

    QCOMPARE(r.mainLine(), line);
    QCOMPARE(r.f->radioStatusLine->toolTip(), line);
    QCOMPARE(r.f->sPanel2->toolTip(), line);
    QCOMPARE(r.tray(), tray);
    // The mini radio shows the same, whether it is up already or comes up later.
    r.f->sSpeedButton(13)->click();
    QVERIFY(r.m->isVisible());
    QCOMPARE(r.miniLine(), line);
    QCOMPARE(r.m->statusLine->toolTip(), line);
}

void tst_radiostatus::nothingBeforeAndAfter()
{
    // Before any station is chosen, the main line is hidden and the tray shows only the program
    // name.
    Radio r;
    QCOMPARE(r.mainLine(), QString());
    QCOMPARE(r.tray(), u"Vidmo Player"_s);
    r.choose(u"Европа+"_s);
    r.report(StreamStatus::Playing, QString(), u"Song"_s);
    r.f->sSpeedButton(13)->click();
    QCOMPARE(r.miniLine(), u"Европа+ — Song"_s);
    // Turn-off from the strip: every place goes quiet.
    r.m->sSpeedButton(3)->click();
    QCOMPARE(r.miniLine(), QString());
    QCOMPARE(r.mainLine(), QString());
    QCOMPARE(r.f->sPanel2->toolTip(), QString());
    QCOMPARE(r.tray(), u"Vidmo Player"_s);
    // An own-station slot with no address plays nothing and says nothing.
    r.m->sSpeedButton(4)->click();
    // MyRadioUrl is cleared before Button1 is clicked, so the own-station start has an empty
    // address. The checks expect neither a connecting message nor an unavailable one.
    r.f->MyRadioUrl.clear();
    r.f->Button1->click();
    QCOMPARE(r.mainLine(), QString());
    QCOMPARE(r.tray(), u"Vidmo Player"_s);
}

// Reports are matched against the current f->RadioStream handle, and a report for any other handle
// must leave every place as it was.
void tst_radiostatus::otherStreamsNewsIgnored()
{
    Radio r;
    r.choose(u"Европа+"_s);
    // The first handle is saved before StartRadioStream replaces f->RadioStream, so a late report
    // can still be sent for it.
    const std::uint32_t first = r.f->RadioStream;
    r.f->StartRadioStream("http://second.example/live");
    r.report(StreamStatus::Connecting);
    // The freed first stream's late news changes nothing.
    r.p.audio.reportStreamInfo(first, {StreamStatus::Playing, u"Old"_s, u"Old song"_s});
    // Only the status shows, with no station name: a direct address has no caption and no icy-name
    // has arrived yet. Compare "Европа+ — Подключение…" in shown.
    QCOMPARE(r.mainLine(), u"Подключение…"_s);
    r.report(StreamStatus::Playing, u"Second FM"_s, u"New song"_s);
    QCOMPARE(r.mainLine(), u"Second FM — New song"_s);
    // Nor does a freed stream's after a turn-off.
    const std::uint32_t second = r.f->RadioStream;
    r.f->sSpeedButton(12)->click();
    r.p.audio.reportStreamInfo(second, {StreamStatus::Playing, u"Second FM"_s, u"Later"_s});
    QCOMPARE(r.mainLine(), QString());
}

// Both polls and the final clock check count from a single start, so the mini radio and the tray
// must both have changed within one second in total, not one second each.
void tst_radiostatus::titleChangeShownAtOnce()
{
    Radio r;
    r.choose(u"Европа+"_s);
    r.report(StreamStatus::Playing, QString(), u"Первая песня"_s);
    r.f->sSpeedButton(13)->click();
    QElapsedTimer clock;
    clock.start();
    r.report(StreamStatus::Playing, QString(), u"Вторая песня"_s);
    QTRY_COMPARE_WITH_TIMEOUT(r.miniLine(), u"Европа+ — Вторая песня"_s, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(r.tray(), u"Vidmo Player — Европа+\nВторая песня"_s, 1000);
    // Reads text() directly rather than mainLine(), so this check holds whether or not the main
    // line is hidden at this point.
    QCOMPARE(r.f->radioStatusLine->text(), u"Европа+ — Вторая песня"_s);
    QVERIFY(clock.elapsed() < 1000);
}

void tst_radiostatus::placesStayAsTheyWere()
{
    Radio r;
    // The snapshots are taken before any station starts. Only keys that exist here are compared,
    // so widgets created later are ignored. A widget that is gone afterwards reads as a default
    // QRect and fails the comparison.
    const QMap<QString, QRect> mainBefore = geometries(r.f);
    const QMap<QString, QRect> miniBefore = geometries(r.m);
    const QSize mainSize = r.f->size();
    const QSize miniSize = r.m->size();

    r.choose(u"Европа+"_s);
    // The title is far too long for either line, so this checks that overflowing text leaves the
    // layout alone.
    r.report(StreamStatus::Playing, u"Europa Plus"_s,
             u"Очень длинное название песни, которое не помещается ни в одну строку"_s);
    r.f->sSpeedButton(13)->click();
    QVERIFY(!r.m->statusLine->isHidden());
    r.m->sSpeedButton(4)->click();
    // The mini radio is closed and the main window's button 2 is clicked again, and after that the
    // main line is expected to be visible.
    r.f->sBitBtn(2)->click();
    QVERIFY(!r.f->radioStatusLine->isHidden());

    QMap<QString, QRect> mainAfter = geometries(r.f);
    QMap<QString, QRect> miniAfter = geometries(r.m);
    for (auto it = mainBefore.cbegin(); it != mainBefore.cend(); ++it)
        QVERIFY2(mainAfter.value(it.key()) == it.value(), qPrintable(it.key()));
    for (auto it = miniBefore.cbegin(); it != miniBefore.cend(); ++it)
        QVERIFY2(miniAfter.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(r.f->size(), mainSize);
    QCOMPARE(r.m->size(), miniSize);
    checkClear(r.f->radioStatusLine);
    checkClear(r.m->statusLine);
    // The small type still fits its strip.
    QVERIFY(r.m->statusLine->fontMetrics().height() <= r.m->statusLine->height() + 1);
}

// The short "Кино" must not scroll, the long title must scroll, and after the mini radio's button
// 4 is clicked the scrolling must have stopped.
void tst_radiostatus::longTextScrollsInMiniRadio()
{
    Radio r;
    r.choose(u"Европа+"_s);
    r.report(StreamStatus::Playing, QString(), u"Кино"_s);
    r.f->sSpeedButton(13)->click();
    QVERIFY(!r.m->statusLine->scrolling());
    r.report(StreamStatus::Playing, QString(),
             u"Очень длинное название песни, которое не помещается в узкую полосу"_s);
    QVERIFY(r.m->statusLine->scrolling());
    // Hidden, it spends nothing.
    r.m->sSpeedButton(4)->click();
    QVERIFY(!r.m->statusLine->scrolling());
}

// QTEST_MAIN provides main(), which creates the application and runs every private slot. The moc
// include supplies the meta-object for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(tst_radiostatus)
#include "tst_radiostatus.moc"
