// The own-stations window: its layout, adding to the first free slot, the two
// messages, deleting, playing through Button1, and Setting.ini across a restart.
#include "app/tform1.h"
#include "radio/tmyradioform.h"
#include "settings/inifile.h"
#include "testprogram.h"
#include "ui/skinbutton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::TestProgram;

namespace {

// settingsWith indexes this with k - 1, so slot 1 maps to 'a' and slot 5 to 'e', giving the keys
// MyRNe and MyRe.
const char Letters[] = "abcdefghi";

// [MyRadio] with the given slots (1..9) taken, "Name<k>" at "http://s<k>.example/".
QByteArray settingsWith(const QList<int> &taken)
{
    // Lines end in \r\n, the same ending deleteFreesSlot later searches for in the raw file.
    QByteArray ini = "[MyRadio]\r\n";
    for (int k : taken) {
        const char c = Letters[k - 1];
        ini += "MyRN" + QByteArray(1, c) + "=Name" + QByteArray::number(k) + "\r\n";
        ini += "MyR" + QByteArray(1, c) + "=http://s" + QByteArray::number(k) + ".example/\r\n";
    }
    return ini;
}

// Own owns one running program with the own-stations window open; w and f point into that program
// and are refreshed by each start.
struct Own
{
    explicit Own(const QByteArray &settings = {})
    {
        p.installShippedLanguageFiles();
        // With no settings the file is left unwritten, so the program starts with no [MyRadio]
        // section at all.
        if (!settings.isEmpty())
            p.writeSettings(settings);
        start();
    }

    // Order matters: the main window is shown, sBitBtn(2) opens the radio page, and only then does
    // sSpeedButton(14) open the own-stations window. The audio log is cleared last, so tests see
    // only their own calls.
    void start()
    {
        p.start();
        f = p.form1();
        f->show();
        w = p.ctx().windows.MyRadioForm;
        f->sBitBtn(2)->click();
        f->sSpeedButton(14)->click();
        p.audio.calls.clear();
    }
    // The same TestProgram is stopped and started, so the next run reads the settings file as the
    // last run left it.
    void restart()
    {
        p.stop();
        start();
    }

    QStringList captions() const
    {
        QStringList c;
        // withSlots always builds nine entries, so the caption comparisons hold only while Slots
        // is 9.
        for (int k = 1; k <= TMyRadioForm::Slots; ++k)
            c << w->sBitBtn(k)->text();
        return c;
    }
    void add(const QString &name, const QString &url)
    {
        w->sEdit1->setText(name);
        w->sEdit2->setText(url);
        // Button 10 is the add button. The edits are filled first because the click reads them.
        w->sBitBtn(10)->click();
    }
    // The pop-up menu's delete, as opened on button n.
    void remove(int n)
    {
        SkinButton *b = w->sBitBtn(n);
        // Emitting the signal tells the window which button the menu was asked on. The menu it
        // shows is hidden again, and its delete action N1 is then triggered directly.
        Q_EMIT b->customContextMenuRequested(QPoint(2, 2));
        w->PopupMenu3->hide();
        w->N1->trigger();
    }
    QString stored(const char *key)
    {
        return IniFile(p.settingsPath())
            .readString(u"MyRadio"_s, QString::fromLatin1(key), u"<none>"_s);
    }

    TestProgram p;
    TForm1 *f = nullptr;
    TMyRadioForm *w = nullptr;
};

// For example, taken {1, 3} with extra {2: "New"} gives Name1, New, Name3, then six empty strings.
// An extra entry overrides a taken slot.
QStringList withSlots(const QList<int> &taken, const QHash<int, QString> &extra = {})
{
    QStringList c;
    for (int k = 1; k <= 9; ++k)
        c << (extra.contains(k) ? extra[k] : taken.contains(k) ? u"Name%1"_s.arg(k) : QString());
    return c;
}

} // namespace

class tst_myradio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout();
    void opensModallyWithStoredSlots();
    void addFillsFirstFreeSlot();
    void addRefused_data();
    void addRefused();
    void deleteFreesSlot();
    void deleteOnAddButtonDoesNothing();
    void slotPlaysThroughButton1_data();
    void slotPlaysThroughButton1();
    void survivesRestart();
    void clickIntoEditEmptiesIt();
};

void tst_myradio::layout()
{
    Own o;
    QCOMPARE(o.w->size(), QSize(229, 278));
    const int left[] = {15, 81, 147};
    const int top[] = {8, 48, 88};
    // The buttons form a 3x3 grid. Slot 5 has (k - 1) % 3 = 1 and (k - 1) / 3 = 1, so it is placed
    // at (81, 48).
    for (int k = 1; k <= 9; ++k)
        QCOMPARE(o.w->sBitBtn(k)->geometry(), QRect(left[(k - 1) % 3], top[(k - 1) / 3], 64, 38));
    QCOMPARE(o.w->sBitBtn(10)->geometry(), QRect(70, 240, 100, 25));
    QCOMPARE(o.w->sBitBtn(10)->text(), u"Добавить"_s);
    QCOMPARE(o.w->sLabel1->text(), u"Название радиостанции"_s);
    QCOMPARE(o.w->sLabel1->pos(), QPoint(55, 144));
    QCOMPARE(o.w->sLabel2->text(), u"Ссылка на радиостанцию"_s);
    QCOMPARE(o.w->sLabel2->pos(), QPoint(50, 190));
    QCOMPARE(o.w->sEdit1->geometry(), QRect(15, 160, 196, 21));
    QCOMPARE(o.w->sEdit2->geometry(), QRect(15, 210, 196, 21));
    QCOMPARE(o.w->N1->text(), u"Удалить радиостанцию"_s);
    QVERIFY(o.w->windowTitle().isEmpty());
}

void tst_myradio::opensModallyWithStoredSlots()
{
    // An empty name with an address still counts as free.
    Own o(settingsWith({1, 3}) + "MyRNb=\r\nMyRb=http://orphan.example/\r\n");
    QVERIFY(!o.w->isHidden());
    QCOMPARE(o.w->windowModality(), Qt::ApplicationModal);
    QCOMPARE(o.captions(), withSlots({1, 3}));
    // MyRadioUrls is zero-based, so index 1 is slot 2. Its address is loaded even though the empty
    // name leaves the slot free.
    QCOMPARE(o.w->MyRadioUrls[0], u"http://s1.example/"_s);
    QCOMPARE(o.w->MyRadioUrls[1], u"http://orphan.example/"_s);
    // Slot 2 is the first free slot, so the new station lands there and replaces the orphaned
    // address.
    o.add(u"New"_s, u"http://new.example/"_s);
    QCOMPARE(o.captions(), withSlots({1, 3}, {{2, u"New"_s}}));
}

void tst_myradio::addFillsFirstFreeSlot()
{
    QList<int> taken{1, 3, 4, 6, 7, 8, 9}; // 2 and 5 free
    Own o(settingsWith(taken));
    // Each add searches again from slot 1, so Jazz takes slot 2 and Rock then takes slot 5.
    o.add(u"Jazz"_s, u"http://jazz.example/"_s);
    o.add(u"Rock"_s, u"http://rock.example/"_s);
    QCOMPARE(o.captions(), withSlots(taken, {{2, u"Jazz"_s}, {5, u"Rock"_s}}));
    QCOMPARE(o.w->MyRadioUrls[1], u"http://jazz.example/"_s);
    QCOMPARE(o.w->MyRadioUrls[4], u"http://rock.example/"_s);
    // Slot 2 stores under the 'b' keys and slot 5 under the 'e' keys.
    QCOMPARE(o.stored("MyRNb"), u"Jazz"_s);
    QCOMPARE(o.stored("MyRb"), u"http://jazz.example/"_s);
    QCOMPARE(o.stored("MyRNe"), u"Rock"_s);
    QCOMPARE(o.stored("MyRe"), u"http://rock.example/"_s);
    // The edits keep their text.
    QCOMPARE(o.w->sEdit1->text(), u"Rock"_s);
    QCOMPARE(o.w->sEdit2->text(), u"http://rock.example/"_s);
    QCOMPARE(o.p.messageBox.shown, QStringList{});
}

void tst_myradio::addRefused_data()
{
    // clang-format off
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("message");
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const QString missing = u"Некорректно заполнены обязательные поля"_s;
    QTest::newRow("no name") << QList<int>{} << QString() << u"http://x.example/"_s << missing;
    QTest::newRow("no address") << QList<int>{} << u"X"_s << QString() << missing;
    // A missing field is reported before a full grid: with both fields empty and all nine slots
    // taken, only the missing-fields message appears.
    QTest::newRow("neither, all slots taken") << all << QString() << QString() << missing;
    QTest::newRow("all slots taken") << all << u"X"_s << u"http://x.example/"_s << u"Нет свободных кнопок"_s;
    // clang-format on
}

void tst_myradio::addRefused()
{
    QFETCH(QList<int>, taken);
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, message);
    Own o(settingsWith(taken));
    // This byte snapshot lets the test prove that a refused add writes nothing.
    const QByteArray file = o.p.readSettings();
    o.add(name, url);
    QCOMPARE(o.p.messageBox.shown, QStringList{message});
    QCOMPARE(o.captions(), withSlots(taken));
    QCOMPARE(o.p.readSettings(), file);
}

void tst_myradio::deleteFreesSlot()
{
    Own o(settingsWith({1, 2, 3}));
    o.remove(2);
    QCOMPARE(o.captions(), withSlots({1, 3}));
    // Both keys stay, empty.
    QCOMPARE(o.stored("MyRNb"), QString());
    QCOMPARE(o.stored("MyRb"), QString());
    // readSettings returns raw bytes, so this checks that the key line itself remains with an
    // empty value.
    QVERIFY(o.p.readSettings().contains("MyRNb=\r\n"));
    QVERIFY(o.p.readSettings().contains("MyRb=\r\n"));
    // The emptied slot no longer plays the deleted station.
    o.w->sBitBtn(2)->click();
    QCOMPARE(o.f->RadioStream, 0u);
    // The joined log is searched so that no call of any kind names the deleted station's address.
    QVERIFY(!o.p.audio.calls.join(u'\n').contains(u"s2.example"_s));
    // It is free at once.
    o.add(u"Back"_s, u"http://back.example/"_s);
    QCOMPARE(o.captions(), withSlots({1, 3}, {{2, u"Back"_s}}));
}

void tst_myradio::deleteOnAddButtonDoesNothing()
{
    Own o(settingsWith({1}));
    const QByteArray file = o.p.readSettings();
    // Button 10 is not a slot, so deleting on it leaves the captions, its own text and the file
    // byte for byte as they were.
    o.remove(10);
    QCOMPARE(o.captions(), withSlots({1}));
    QCOMPARE(o.w->sBitBtn(10)->text(), u"Добавить"_s);
    QCOMPARE(o.p.readSettings(), file);
}

void tst_myradio::slotPlaysThroughButton1_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("url"); // empty: nothing plays
    QTest::newRow("first slot") << 1 << u"http://s1.example/"_s;
    QTest::newRow("last slot") << 9 << u"http://s9.example/"_s;
    // Slot 4 is not among the taken slots 1 and 9.
    QTest::newRow("empty slot") << 4 << QString();
}

void tst_myradio::slotPlaysThroughButton1()
{
    QFETCH(int, slot);
    QFETCH(QString, url);
    Own o(settingsWith({1, 9}));
    // A stream is started first so the test can see it freed as the first engine call after the
    // slot click.
    o.f->StartRadioStream("http://playing.example/");
    const quint32 playing = o.f->RadioStream;
    o.p.audio.calls.clear();
    bool viaButton1 = false;
    // The connection is made after start, so only the slot click in this test can set the flag.
    QObject::connect(o.f->Button1, &QPushButton::clicked, [&] { viaButton1 = true; });
    o.w->sBitBtn(slot)->click();
    QVERIFY(viaButton1);
    QCOMPARE(o.f->MyRadioUrl, url);
    // value(0) yields an empty string on an empty log, so a missing call fails the comparison.
    QCOMPARE(o.p.audio.calls.value(0), u"StreamFree %1"_s.arg(playing));
    // The old stream is freed in every row. The engine's stream table is empty only when no new
    // stream opened, which is the empty-slot row.
    QCOMPARE(o.p.audio.streams.isEmpty(), url.isEmpty());
    if (!url.isEmpty())
        QCOMPARE(o.p.audio.urls.value(o.f->RadioStream), url.toLatin1());
    // The window stays open.
    QVERIFY(!o.w->isHidden());
}

void tst_myradio::survivesRestart()
{
    Own o;
    // The Cyrillic name checks that non-ASCII text survives the settings file. The two adds fill
    // slots 1 and 2, and the removal frees slot 1.
    o.add(u"Европа плюс"_s, u"http://europa.example/live"_s);
    o.add(u"Second"_s, u"http://second.example/"_s);
    o.remove(1);
    o.restart();
    // After the restart slot 1 is free and its stored address is empty, so it reads back as an
    // empty string.
    QCOMPARE(o.captions(), withSlots({}, {{2, u"Second"_s}}));
    QCOMPARE(o.w->MyRadioUrls[1], u"http://second.example/"_s);
    QCOMPARE(o.w->MyRadioUrls[0], QString());
    // Slot 1 is again the first free slot, so the station returns to its old place.
    o.add(u"Европа плюс"_s, u"http://europa.example/live"_s);
    o.restart();
    QCOMPARE(o.captions(), withSlots({}, {{1, u"Европа плюс"_s}, {2, u"Second"_s}}));
    QCOMPARE(o.w->MyRadioUrls[0], u"http://europa.example/live"_s);
}

void tst_myradio::clickIntoEditEmptiesIt()
{
    Own o;
    // Each edit empties on every click, not only the first, hence the second round with new text.
    for (QLineEdit *edit : {o.w->sEdit1, o.w->sEdit2}) {
        edit->setText(u"typed"_s);
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(edit->text(), QString());
        edit->setText(u"again"_s);
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(edit->text(), QString());
    }
}

// QTEST_MAIN supplies main and the application object the widgets need.
QTEST_MAIN(tst_myradio)
#include "tst_myradio.moc"
