// The settings window's handlers: what each stores in Setting.ini, which
// buttons it switches, what it shows, and what it opens.

#include "app/tform1.h"
#include "favorites/tfavoriteform.h"
#include "settings/tsettingform.h"
#include "testprogram.h"
#include "ui/skinengine.h"
#include "ui/windowutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace vidmo;
using vidmo::test::TestProgram;

using Action = std::function<void(TSettingForm *)>;
using namespace Qt::StringLiterals;
// Registering the std::function type lets QTest data columns hold it, so addColumn<Action> and
// QFETCH can carry each row's action.
Q_DECLARE_METATYPE(Action)

namespace {

// Returns an action that looks up each named push button among the window's children and clicks
// them in list order. The list is captured by value, so it outlives the data function.
Action clicks(QStringList names)
{
    return [names](TSettingForm *s) {
        for (const QString &n : names)
            s->findChild<QPushButton *>(n)->click();
    };
}

// setCurrentIndex alone emits currentIndexChanged but not activated, which is Qt's signal for a
// choice made by the user. So the action emits activated by hand with the same index to reach the
// window's handler.
Action chooseSkin(const QString &name)
{
    return [name](TSettingForm *s) {
        const int index = s->sComboBox1->findText(name);
        s->sComboBox1->setCurrentIndex(index);
        Q_EMIT s->sComboBox1->activated(index);
    };
}

// A null oldText leaves sEdit8 with whatever it already shows. The "prompt left in the box" row
// relies on this; an empty but non-null string would overwrite it.
Action changePassword(const QString &oldText, const QString &newText, bool ask)
{
    return [=](TSettingForm *s) {
        if (!oldText.isNull())
            s->sEdit8->setText(oldText);
        s->sEdit1->setText(newText);
        s->sCheckBox2->setChecked(ask);
        s->sButton1->click();
    };
}

// Fills host, port and the use flag, then saves with sBitBtn1.
Action saveProxy(const QString &host, const QString &port, bool use)
{
    return [=](TSettingForm *s) {
        s->sEdit2->setText(host);
        s->sEdit3->setText(port);
        s->sCheckBox1->setChecked(use);
        s->sBitBtn1->click();
    };
}

// Lists the names of the disabled buttons among the four, always in the order 8, 9, 10, 11. For
// example, after "on top" only "sBitBtn10" is expected.
QStringList disabledSwitches(TSettingForm *s)
{
    QStringList off;
    for (QPushButton *b : {s->sBitBtn8, s->sBitBtn9, s->sBitBtn10, s->sBitBtn11}) {
        if (!b->isEnabled())
            off << b->objectName();
    }
    return off;
}

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handlers_data();
    void handlers();
    void clickIntoOldPassword_data();
    void clickIntoOldPassword();
    void componentPages_data();
    void componentPages();
    void closingOnlyHides();
    void aboutPicture();
};

// Each row gives the Setting.ini to start from (empty: no file), whether the settings path is
// blocked, the action, and what must hold after it.
void TestSettingsWindow::handlers_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("unwritable");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QByteArray>("file");        // Setting.ini afterwards
    QTest::addColumn<QStringList>("messages");   // [Message] keys; "unable" for the write error
    QTest::addColumn<QStringList>("disabled");   // of the minimise and stay-on-top buttons
    QTest::addColumn<bool>("onTop");             // both windows
    QTest::addColumn<QString>("skin");

    // These are the skins expected afterwards: neutral when none is chosen, wood when a row picks
    // it.
    const QString neutral = QStringLiteral("Neutral (internal)");
    const QString wood = QStringLiteral("Wood (internal)");
    const QByteArray secret = "[SecretCode]\nuseSecretCode=Secret\n";
    const QByteArray proxy = "[Proxy]\nuseIP=1.2.3.4\nusePort=8080\nuseProxy=1\n";

    QTest::newRow("skin") << QByteArray() << false << chooseSkin(wood)
                          << QByteArray("[Skin]\nuseSkin=Wood (internal)\n") << QStringList()
                          << QStringList() << false << wood;
    // The untouched [OnTop] section must come out as it went in, and in its place after [Skin].
    QTest::newRow("skin over a stored one")
        << QByteArray("[Skin]\nuseSkin=Acryl (internal)\n[OnTop]\nuseOnTop=0\n") << false
        << chooseSkin(wood) << QByteArray("[Skin]\nuseSkin=Wood (internal)\n[OnTop]\nuseOnTop=0\n")
        << QStringList() << QStringList() << false << wood;
    // The pressed switch is disabled, and both the settings and the main window are put on top at
    // once.
    QTest::newRow("on top") << QByteArray() << false << clicks({u"sBitBtn10"_s})
                            << QByteArray("[OnTop]\nuseOnTop=1\n") << QStringList()
                            << QStringList{u"sBitBtn10"_s} << true << neutral;
    // After both clicks only sBitBtn11 is disabled, so pressing one switch of the pair enables the
    // other again.
    QTest::newRow("on top, then off")
        << QByteArray() << false << clicks({u"sBitBtn10"_s, u"sBitBtn11"_s})
        << QByteArray("[OnTop]\nuseOnTop=0\n") << QStringList() << QStringList{u"sBitBtn11"_s}
        << false << neutral;
    QTest::newRow("off while stored on")
        << QByteArray("[OnTop]\nuseOnTop=1\n") << false << clicks({u"sBitBtn11"_s})
        << QByteArray("[OnTop]\nuseOnTop=0\n") << QStringList() << QStringList{u"sBitBtn11"_s}
        << false << neutral;
    QTest::newRow("to tray") << QByteArray() << false << clicks({u"sBitBtn8"_s})
                             << QByteArray("[InTray]\nuseInTray=1\n") << QStringList()
                             << QStringList{u"sBitBtn8"_s} << false << neutral;
    QTest::newRow("to tray, then task bar")
        << QByteArray() << false << clicks({u"sBitBtn8"_s, u"sBitBtn9"_s})
        << QByteArray("[InTray]\nuseInTray=0\n") << QStringList() << QStringList{u"sBitBtn9"_s}
        << false << neutral;

    // With no file, "580" is accepted as the old password. The unchecked box writes
    // SelectSecretCode=0, and the Cyrillic text must reach the file as UTF-8.
    QTest::newRow("password: default 580 known")
        << QByteArray() << false << changePassword(u"580"_s, u"новый"_s, false)
        << QByteArray("[SecretCode]\nuseSecretCode=новый\nSelectSecretCode=0\n")
        << QStringList{u"changes"_s} << QStringList() << false << neutral;
    QTest::newRow("password: stored one known")
        << secret << false << changePassword(u"Secret"_s, u"пароль 2"_s, true)
        << QByteArray("[SecretCode]\nuseSecretCode=пароль 2\nSelectSecretCode=1\n")
        << QStringList{u"changes"_s} << QStringList() << false << neutral;
    // A refused old password writes nothing: the expected file is the starting one byte for byte.
    QTest::newRow("password: wrong old")
        << secret << false << changePassword(u"580"_s, u"x"_s, true) << secret
        << QStringList{u"ErrorSecretCode"_s} << QStringList() << false << neutral;
    // "secret" against the stored "Secret" is refused, so the comparison is case-sensitive.
    QTest::newRow("password: letter case counts")
        << secret << false << changePassword(u"secret"_s, u"x"_s, true) << secret
        << QStringList{u"ErrorSecretCode"_s} << QStringList() << false << neutral;
    QTest::newRow("password: none stored, old typed as the new one")
        << QByteArray() << false << changePassword(u"abc"_s, u"abc"_s, true) << QByteArray()
        << QStringList{u"ErrorSecretCode"_s} << QStringList() << false << neutral;
    // Here sEdit8 keeps its initial text, and that text is refused as an old password.
    QTest::newRow("password: prompt left in the box")
        << QByteArray() << false << changePassword(QString(), u"x"_s, true) << QByteArray()
        << QStringList{u"ErrorSecretCode"_s} << QStringList() << false << neutral;

    // The port is stored as typed, blank included; nothing parses it before writing.
    QTest::newRow("proxy on: stored as typed")
        << QByteArray() << false << saveProxy(u"10.0.0.1"_s, u"80 80"_s, true)
        << QByteArray("[Proxy]\nuseIP=10.0.0.1\nusePort=80 80\nuseProxy=1\n")
        << QStringList{u"changes"_s} << QStringList() << false << neutral;
    // With the proxy off, only useProxy changes; the typed host and port are dropped.
    QTest::newRow("proxy off: host and port stay")
        << proxy << false << saveProxy(u"9.9.9.9"_s, u"1"_s, false)
        << QByteArray("[Proxy]\nuseIP=1.2.3.4\nusePort=8080\nuseProxy=0\n")
        << QStringList{u"changes"_s} << QStringList() << false << neutral;

    // Setting.ini cannot be written: the handler ends at the failed write,
    // what it did before stays.
    QTest::newRow("unwritable: skin") << QByteArray() << true << chooseSkin(wood) << QByteArray()
                                      << QStringList{u"unable"_s} << QStringList() << false << wood;
    // The on-top switch is disabled and applied although the write fails. Compare the tray row,
    // where no button is disabled.
    QTest::newRow("unwritable: on top")
        << QByteArray() << true << clicks({u"sBitBtn10"_s}) << QByteArray()
        << QStringList{u"unable"_s} << QStringList{u"sBitBtn10"_s} << true << neutral;
    // Unlike on top, the tray switch stays enabled, so that handler switches buttons only after a
    // successful write.
    QTest::newRow("unwritable: to tray")
        << QByteArray() << true << clicks({u"sBitBtn8"_s}) << QByteArray()
        << QStringList{u"unable"_s} << QStringList() << false << neutral;
    // Only the write error is shown, with no "changes" message after it.
    QTest::newRow("unwritable: password")
        << QByteArray() << true << changePassword(u"580"_s, u"x"_s, true) << QByteArray()
        << QStringList{u"unable"_s} << QStringList() << false << neutral;
    QTest::newRow("unwritable: proxy")
        << QByteArray() << true << saveProxy(u"h"_s, u"1"_s, true) << QByteArray()
        << QStringList{u"unable"_s} << QStringList() << false << neutral;
    // clang-format on
}

// The starting tray text and the HTTP client's proxy are recorded before the action, so the test
// can prove the action left them alone.
void TestSettingsWindow::handlers()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, unwritable);
    QFETCH(Action, action);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, disabled);
    QFETCH(bool, onTop);
    QFETCH(QString, skin);

    TestProgram p;
    p.installShippedLanguageFiles();
    if (!ini.isEmpty())
        p.writeSettings(ini);
    // A directory in its place: writes fail, even for root.
    if (unwritable)
        QVERIFY(QDir().mkpath(p.settingsPath()));
    // The files are prepared before start so that the program starts over them.
    p.start();
    TSettingForm *s = p.settings();
    const QString tray = s->sEdit6->text();
    const QString proxyHost = p.http.proxyHost;
    const int proxyPort = p.http.proxyPort;

    action(s);

    // After a failed write the settings path must still be the directory, not replaced by a file.
    if (unwritable)
        QVERIFY(QFileInfo(p.settingsPath()).isDir());
    else
        QCOMPARE(QString::fromUtf8(p.readSettings()), QString::fromUtf8(file));
    // The key "unable" maps to the literal write error with the path. Every other key is looked up
    // in the language's [Message] section, so no translation is written out in the test.
    QStringList expected;
    for (const QString &key : messages) {
        expected << (key == u"unable"_s ? u"Unable to write to "_s + p.settingsPath()
                                        : p.ctx().lang(u"Message"_s, key));
    }
    // The whole list is compared in order, so an extra or repeated message also fails.
    QCOMPARE(p.messageBox.shown, expected);
    QCOMPARE(disabledSwitches(s), disabled);
    QCOMPARE(isStayOnTop(s), onTop);
    QCOMPARE(isStayOnTop(p.form1()), onTop);
    // The favourites window is never put on top by any row.
    QVERIFY(!isStayOnTop(p.ctx().windows.FavoriteForm));
    QCOMPARE(p.ctx().skins->current(), skin);
    // Acting from the next start only: the loaded mode and the client's proxy stay.
    QCOMPARE(s->sEdit6->text(), tray);
    QCOMPARE(p.http.proxyHost, proxyHost);
    QCOMPARE(p.http.proxyPort, proxyPort);
}

// Only the exact prompt is cleared on a click. With a trailing blank, or with typed text, the box
// keeps what it had.
void TestSettingsWindow::clickIntoOldPassword_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("prompt") << "Старый пароль"
                            << "";
    QTest::newRow("prompt with a blank") << "Старый пароль "
                                         << "Старый пароль ";
    QTest::newRow("typed text") << "580"
                                << "580";
}

void TestSettingsWindow::clickIntoOldPassword()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    TestProgram p;
    p.installShippedLanguageFiles();
    p.start();
    TSettingForm *s = p.settings();
    // The window is shown and the tab switched so that sEdit8 is visible and the mouse click
    // reaches it.
    s->show();
    s->sPageControl1->setCurrentWidget(s->sTabSheet2);
    s->sEdit8->setText(before);
    QTest::mouseClick(s->sEdit8, Qt::LeftButton);
    QCOMPARE(s->sEdit8->text(), after);
}

// Most addresses are built on the test server's base; Media Player and Silverlight use fixed
// outside addresses.
void TestSettingsWindow::componentPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");
    const QString server = TestProgram::serverBase();
    QTest::newRow("Flash 32") << "sButton3" << server + u"/data/install_flash_player_32bit.exe"_s;
    QTest::newRow("Flash 64") << "sBitBtn5" << server + u"/data/install_flash_player_64bit.exe"_s;
    QTest::newRow("Media Player")
        << "sBitBtn4"
        << "http://wmp-plugin-maker.example/windows-media-player-firefox-plugin-download";
    QTest::newRow("Silverlight")
        << "sBitBtn6"
        << "http://www.microsoft.com/getsilverlight/Get-Started/Install/Default.aspx";
    QTest::newRow("VLC") << "sBitBtn7" << server + u"/data/vlc-1.0.5-win32.exe"_s;
    QTest::newRow("help") << "sBitBtn12" << server + u"/page6.php"_s;
}

void TestSettingsWindow::componentPages()
{
    QFETCH(QString, button);
    QFETCH(QString, address);
    TestProgram p;
    p.installShippedLanguageFiles();
    p.start();
    p.settings()->findChild<QPushButton *>(button)->click();
    // Exactly one address is opened through the shell double, and no message box appears.
    QCOMPARE(p.shell.opened, QStringList{address});
    QVERIFY(p.messageBox.shown.isEmpty());
}

void TestSettingsWindow::closingOnlyHides()
{
    TestProgram p;
    p.installShippedLanguageFiles();
    p.start();
    TSettingForm *s = p.settings();
    QSignalSpy mainClosed(p.form1(), &TForm1::closed);
    // A tab and a typed value are set first, so the end can check that hiding kept them.
    s->sPageControl1->setCurrentWidget(s->sTabSheet6);
    s->sEdit4->setText(u"12"_s);

    const std::pair<const char *, Action> ways[] = {
        {"Выход", [](TSettingForm *w) { w->sBitBtn15->click(); }},
        {"Esc", [](TSettingForm *w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"close box", [](TSettingForm *w) { w->close(); }},
    };
    // Each way of closing is tried on a freshly shown window; the wait lets Escape and close act
    // on a mapped window.
    for (const auto &[name, close] : ways) {
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        close(s);
        QVERIFY2(s->isHidden(), name);
    }
    // Shown again as it was left.
    s->show();
    QCOMPARE(s->sPageControl1->currentWidget(), s->sTabSheet6);
    QCOMPARE(s->sEdit4->text(), QStringLiteral("12"));
    // No way of closing the settings window closes the main window.
    QCOMPARE(mainClosed.count(), 0);
}

void TestSettingsWindow::aboutPicture()
{
    TestProgram p;
    p.installShippedLanguageFiles();
    p.start();
    const QPixmap picture = p.settings()->Image1->pixmap();
    QCOMPARE(picture.size(), QSize(484, 330));
    // Drawn, not a blank fill.
    const QImage image = picture.toImage();
    QSet<QRgb> colours;
    // Every seventh pixel is sampled both ways. A 484×330 picture gives 70 × 48 = 3360 samples, of
    // which more than 20 distinct colours are required.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 20);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class lives in this
// .cpp.
QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
