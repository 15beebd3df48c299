// Every text a user sees comes in the chosen language: the program started on
// each shipped language file shows that file's texts in every window, in its
// messages and on the about picture, and nothing Russian is left in English
// or Chinese.

#include "app/tform1.h"
#include "favorites/tfavoriteform.h"
#include "radio/radiopanel.h"
#include "radio/tmyradioform.h"
#include "radio/tradiosaveform.h"
#include "settings/aboutpicture.h"
#include "settings/inifile.h"
#include "settings/languages.h"
#include "settings/tsettingform.h"
#include "testprogram.h"
#include "ui/skinbutton.h"
#include "web/tdonationform.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::TestProgram;

namespace {

// Says whether a row's text is read through captionOf or from the widget's tool tip.
enum class Shown {
    Caption,
    Hint
};

// One expected text: the window is found by name, the target is a child of it found by findChild,
// and the expected text comes from the section and key in the language file.
struct WindowTextRow
{
    const char *window; // the window's objectName
    // This is the objectName of a child of that window, either a widget or an action.
    const char *target;
    Shown property;
    // Section and key in the language file whose value the control must show.
    const char *section;
    const char *key;
};

// The texts that stayed Russian whatever the language, by window.
const WindowTextRow kWindowTexts[] = {
    {"Form1", "sSpeedButton7", Shown::Hint, "Hint", "Help"},
    {"Form1", "sSpeedButton10", Shown::Hint, "Radio", "Record"},
    {"Form1", "sSpeedButton11", Shown::Hint, "Radio", "StopRecording"},
    {"Form1", "sSpeedButton14", Shown::Hint, "Radio", "MyRadio"},
    {"Form1", "sSpeedButton13", Shown::Hint, "Radio", "MiniRadio"},
    {"Form1", "sSpeedButton12", Shown::Hint, "Radio", "RadioOff"},
    {"Form1", "sLabel5", Shown::Caption, "Radio", "Volume"},
    {"SettingForm", "sEdit8", Shown::Caption, "Settings", "OldPassword"},
    {"SettingForm", "sButton1", Shown::Caption, "Settings", "OK"},
    {"SettingForm", "sBitBtn15", Shown::Caption, "Settings", "Exit"},
    {"SettingForm", "sRadioGroup5", Shown::Caption, "Settings", "Programlanguage"},
    {"SettingForm", "sButton4", Shown::Caption, "Settings", "Check"},
    {"SettingForm", "sButton3", Shown::Caption, "Settings", "bit32"},
    {"SettingForm", "sBitBtn5", Shown::Caption, "Settings", "bit64"},
    {"RadioForm", "sSpeedButton1", Shown::Hint, "Radio", "Record"},
    {"RadioForm", "sSpeedButton2", Shown::Hint, "Radio", "StopRecording"},
    {"RadioForm", "sSpeedButton3", Shown::Hint, "Radio", "RadioOff"},
    {"RadioForm", "sSpeedButton4", Shown::Hint, "Radio", "BackToPlayer"},
    {"RadioSaveForm", "sLabel1", Shown::Caption, "Radio", "RecordName"},
    {"RadioSaveForm", "sBitBtn1", Shown::Caption, "Dialog", "OK"},
    {"RadioSaveForm", "sBitBtn2", Shown::Caption, "Dialog", "Cancel"},
    {"MyRadioForm", "sLabel1", Shown::Caption, "MyRadio", "StationName"},
    {"MyRadioForm", "sLabel2", Shown::Caption, "MyRadio", "StationAddress"},
    {"MyRadioForm", "sBitBtn10", Shown::Caption, "MyRadio", "Add"},
    {"MyRadioForm", "N1", Shown::Caption, "MyRadio", "Delete"},
    {"FavoriteForm", "sBitBtn25", Shown::Caption, "Favorites", "Close"},
    {"FavoriteForm", "N1", Shown::Caption, "Favorites", "Clear"},
    {"DonationForm", "sLabel1", Shown::Caption, "Donation", "Text"},
    {"DonationForm", "sBitBtn1", Shown::Caption, "Donation", "SendSMS"},
    {"Browser2Form", "sLabel1", Shown::Caption, "Login", "Login"},
    {"Browser2Form", "sLabel2", Shown::Caption, "Login", "Password"},
    {"Browser2Form", "sBitBtn1", Shown::Caption, "Login", "SignIn"},
    {"Form2", "sBitBtn1", Shown::Caption, "Dialog", "OK"},
};

// Controls whose Russian text is no word of the interface: keys of the
// dispatcher and of the settings file, and hidden stand-ins nobody sees.
const char *const kNotInterfaceTexts[][2] = {
    {"Form1", "StartTVButton"}, // its caption is the channel the dispatcher runs
    {"Form1", "Button1"},       // hidden
    // The country headings come from the page shown; countryHeadings checks them.
    {"Form1", "sLabel1"},
    {"Form1", "sLabel2"},
    {"Form1", "sLabel3"},
    {"Form1", "sLabel4"},
    {"FavoriteForm", "sButton1"}, // hidden
    // The languages' stored names: start-up recognises only these.
    {"SettingForm", "sRadioButton1"},
    {"SettingForm", "sRadioButton2"},
    {"SettingForm", "sRadioButton3"},
    {"SettingForm", "sRadioButton4"},
    {"SettingForm", "sRadioButton5"},
    {"SettingForm", "sEdit7"},
};

// Looks for the window and target pair in kNotInterfaceTexts and returns false only when both
// names match an entry.
bool isInterfaceText(const QString &window, const QString &target)
{
    for (const auto &[w, t] : kNotInterfaceTexts) {
        if (window == QLatin1String(w) && target == QLatin1String(t))
            return false;
    }
    return true;
}

// Button types come first, so push buttons, check boxes, radio buttons and tool buttons all give
// their text. Actions such as N1 give their menu text. For a line edit the current contents count.
// Any other type gives an empty string, which nothingRussianLeft passes and windowTexts reports as
// a mismatch.
QString captionOf(const QObject *o)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(o))
        return b->text();
    if (const auto *l = qobject_cast<const QLabel *>(o))
        return l->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(o))
        return g->title();
    if (const auto *a = qobject_cast<const QAction *>(o))
        return a->text();
    if (const auto *e = qobject_cast<const QLineEdit *>(o))
        return e->text();
    if (const auto *m = qobject_cast<const QPlainTextEdit *>(o))
        return m->toPlainText();
    return {};
}

// The program started on one of the shipped language files.
struct Program
{
    // Members are built in declaration order, file then p, before the body runs. The body installs
    // the shipped language files, picks the language by its caption in the settings, and keeps the
    // block that start returns.
    explicit Program(int language)
        : file(QStringLiteral(VIDMO_SOURCE_DIR "/data/Language/")
               + QString::fromLatin1(Languages[language].file))
    {
        p.installShippedLanguageFiles();
        p.writeSettings("[Language]\nuseLanguage=" + languageCaption(language).toUtf8() + "\n");
        block = &p.start();
    }

    // The file's text, or a mark that cannot be on screen.
    QString text(const char *section, const char *key) const
    {
        // A missing key returns the "<no section/key>" mark, so it fails the comparison instead of
        // matching an empty caption.
        return file.readString(QString::fromLatin1(section), QString::fromLatin1(key),
                               u"<no %1/%2>"_s.arg(QLatin1String(section), QLatin1String(key)));
    }

    // Returns the first window with that objectName, or nullptr, which windowTexts turns into a
    // named failure.
    QWidget *window(const char *name)
    {
        for (QWidget *w : block->windowsInCreationOrder()) {
            if (w->objectName() == QLatin1String(name))
                return w;
        }
        return nullptr;
    }

    // Read straight from the source tree's data/Language directory, so the expected texts are the
    // shipped file's own.
    IniFile file;
    TestProgram p;
    // Set in the constructor and not null after it.
    ProgramBlock *block = nullptr;
};

void addLanguageRows()
{
    QTest::addColumn<int>("language");
    // Row i is language index i, named after its file; nothingRussianLeft relies on 2 and 4 being
    // England.lng and Chinese.lng.
    for (int i = 0; i < 5; ++i)
        QTest::newRow(Languages[i].file) << i;
}

} // namespace

class tst_interfacelanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First: after the programs of the later tests the settings window's check
    // boxes are measured in the application font rather than the window's.
    void textsFit_data() { addLanguageRows(); }
    void textsFit();
    void windowTexts_data() { addLanguageRows(); }
    void windowTexts();
    void messages_data() { addLanguageRows(); }
    void messages();
    void recordingNotice_data() { addLanguageRows(); }
    void recordingNotice();
    void aboutPicture_data() { addLanguageRows(); }
    void aboutPicture();
    void donationMemo_data() { addLanguageRows(); }
    void donationMemo();
    void countryHeadings_data() { addLanguageRows(); }
    void countryHeadings();
    void oldPasswordPromptClears_data() { addLanguageRows(); }
    void oldPasswordPromptClears();
    void nothingRussianLeft_data();
    void nothingRussianLeft();
};

void tst_interfacelanguage::windowTexts()
{
    QFETCH(int, language);
    Program x(language);
    QStringList wrong;
    // Collects every mismatch before failing, so one run lists all the untranslated controls at
    // once.
    for (const WindowTextRow &row : kWindowTexts) {
        QWidget *window = x.window(row.window);
        QVERIFY2(window, row.window);
        QObject *target = window->findChild<QObject *>(QLatin1String(row.target));
        QVERIFY2(target, row.target);
        // Hint rows are cast to QWidget, so they must name widgets, not actions.
        const QString shown = row.property == Shown::Hint
                                  ? qobject_cast<QWidget *>(target)->toolTip()
                                  : captionOf(target);
        const QString expected = x.text(row.section, row.key);
        if (shown != expected)
            wrong << u"%1/%2 shows \"%3\", not \"%4\""_s.arg(
                QLatin1String(row.window), QLatin1String(row.target), shown, expected);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void tst_interfacelanguage::messages()
{
    QFETCH(int, language);
    Program x(language);
    TestProgram &p = x.p;

    // Recording with nothing playing.
    p.form1()->sSpeedButton(10)->click();
    // The own stations' add, without a name, then with every slot taken.
    TMyRadioForm *own = p.ctx().windows.MyRadioForm;
    // An empty name gives FieldsMissing. After every slot is filled, a named add gives NoFreeSlot.
    own->sEdit1->clear();
    own->sEdit2->setText(u"http://x.example/"_s);
    own->sBitBtn(10)->click();
    for (int k = 1; k <= TMyRadioForm::Slots; ++k)
        own->sBitBtn(k)->setText(u"S%1"_s.arg(k));
    own->sEdit1->setText(u"X"_s);
    own->sBitBtn(10)->click();

    // The three messages must appear in exactly this order.
    QCOMPARE(p.messageBox.shown,
             (QStringList{x.text("Radio", "NothingPlays"), x.text("MyRadio", "FieldsMissing"),
                          x.text("MyRadio", "NoFreeSlot")}));
}

void tst_interfacelanguage::recordingNotice()
{
    QFETCH(int, language);
    Program x(language);
    TForm1 *f = x.p.form1();
    // A stream must be playing, otherwise record would show NothingPlays instead of opening the
    // dialog.
    f->StartRadioStream("http://one.example/live.mp3");
    TRadioSaveForm *dialog = x.p.ctx().windows.RadioSaveForm;
    bool answered = false;
    // The zero-delay timer runs inside the event loop of the modal dialog opened by the click
    // below. It checks that the dialog is the active modal widget, names the file and accepts.
    QTimer::singleShot(0, dialog, [&] {
        answered = QApplication::activeModalWidget() == dialog;
        dialog->sEdit1->setText(u"Night"_s);
        dialog->sBitBtn1->click();
    });
    // The click returns only after the dialog closes, so answered is already set.
    f->sSpeedButton(10)->click();
    QVERIFY(answered);
    f->sSpeedButton(11)->click();

    const QString file = x.p.musicDir() + u"/Vidmo Player/Night.mp3"_s;
    // The Saved text has %1 replaced with the full path, for example musicDir + "/Vidmo
    // Player/Night.mp3".
    QCOMPARE(f->recordNotice->toolTip(), x.text("Radio", "Saved").replace(u"%1"_s, file));
    QVERIFY(!f->recordNotice->isHidden());
}

void tst_interfacelanguage::aboutPicture()
{
    QFETCH(int, language);
    Program x(language);
    // Builds the expected texts from the language file's About section, with the version and
    // contact filled in.
    const AboutTexts texts{x.text("About", "Version").arg(u"2.4"_s), x.text("About", "Slogan"),
                           x.text("About", "Contact").arg(u"team@vidmo-player.example"_s)};
    QLabel *image = x.p.settings()->Image1;
    // Compares pixels with a fresh drawing at the label's size, so any text or layout difference
    // fails.
    QCOMPARE(image->pixmap().toImage(), drawAboutPicture(image->size(), texts).toImage());
}

void tst_interfacelanguage::donationMemo()
{
    QFETCH(int, language);
    Program x(language);
    const QStringList lines = x.p.ctx().windows.DonationForm->sMemo1->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], u"WebMoney:"_s);
    QCOMPARE(lines[4], x.text("Donation", "YandexMoney") + u':');
}

void tst_interfacelanguage::countryHeadings()
{
    QFETCH(int, language);
    Program x(language);
    TForm1 *f = x.p.form1();
    // Switching to the foreign row comes first; the CIS buttons are clicked after it.
    f->sBitBtn(44)->click(); // the foreign row
    f->sBitBtn(2)->click();  // CISa
    // The four headings must follow the file's Georgia, Kazakhstan, Armenia and Belarus in that
    // order.
    const QStringList cisa{f->sLabel1->text(), f->sLabel2->text(), f->sLabel3->text(),
                           f->sLabel4->text()};
    QCOMPARE(cisa, (QStringList{x.text("Countries", "Georgia"), x.text("Countries", "Kazakhstan"),
                                x.text("Countries", "Armenia"), x.text("Countries", "Belarus")}));
    f->sBitBtn(3)->click(); // CISb
    QCOMPARE(f->sLabel1->text(), x.text("Countries", "Azerbaijan"));
}

void tst_interfacelanguage::oldPasswordPromptClears()
{
    QFETCH(int, language);
    Program x(language);
    QLineEdit *old = x.p.settings()->sEdit8;
    // The old-password field starts out holding its prompt, and a click empties it.
    QCOMPARE(old->text(), x.text("Settings", "OldPassword"));
    QTest::mouseClick(old, Qt::LeftButton);
    QCOMPARE(old->text(), QString());
}

void tst_interfacelanguage::nothingRussianLeft_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("England.lng") << 2;
    QTest::newRow("Chinese.lng") << 4;
}

// Any Cyrillic letter on a control of any window, in English or Chinese, is a
// text nobody translated.
void tst_interfacelanguage::nothingRussianLeft()
{
    QFETCH(int, language);
    Program x(language);
    // Matches any letter in the Unicode Cyrillic block, U+0400 to U+04FF.
    const QRegularExpression cyrillic(u"[\\x{0400}-\\x{04FF}]"_s);
    QStringList russian;
    auto check = [&](const QString &window, const QString &what, const QString &text) {
        if (text.contains(cyrillic))
            russian << u"%1/%2: \"%3\""_s.arg(window, what, text);
    };
    for (QWidget *window : x.block->windowsInCreationOrder()) {
        const QString name = window->objectName();
        check(name, u"title"_s, window->windowTitle());
        // The window itself is checked together with every descendant, including actions, and each
        // gets its caption and tool tip checked.
        QList<QObject *> objects{window};
        objects += window->findChildren<QObject *>();
        for (QObject *o : objects) {
            // Skips the controls listed in kNotInterfaceTexts.
            if (!isInterfaceText(name, o->objectName()))
                continue;
            check(name, o->objectName(), captionOf(o));
            if (auto *w = qobject_cast<QWidget *>(o))
                check(name, o->objectName() + u" hint"_s, w->toolTip());
            // Tab titles are checked on their own, because captionOf does not read them.
            if (auto *tabs = qobject_cast<QTabWidget *>(o)) {
                for (int i = 0; i < tabs->count(); ++i)
                    check(name, u"tab %1"_s.arg(i), tabs->tabText(i));
            }
        }
    }
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(u'\n')));
}

// A translation longer than the design text must still fit its control:
// the settings window's tabs all show without scroll arrows, and no caption
// of a plain button, check box or radio button is cut off. (Skinned buttons
// wrap and shrink their captions themselves.)
void tst_interfacelanguage::textsFit()
{
    QFETCH(int, language);
    Program x(language);
    QStringList cut;
    QTabWidget *tabs = x.p.settings()->sPageControl1;
    // The tab bar's size hint must fit the widget's width. For example, a hint of 520 on a width
    // of 480 is reported.
    const int tabsWidth = tabs->tabBar()->sizeHint().width();
    if (tabsWidth > tabs->width())
        cut << u"the tabs need %1 pixels of %2"_s.arg(tabsWidth).arg(tabs->width());
    for (QWidget *window : x.block->windowsInCreationOrder()) {
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            // Skips excluded controls, skinned buttons and tool buttons, as well as empty or "..."
            // captions.
            if (!isInterfaceText(window->objectName(), b->objectName())
                || qobject_cast<SkinButton *>(b) || qobject_cast<QToolButton *>(b)
                || b->text().isEmpty() || b->text() == u"..."_s)
                continue;
            // A button is cut off when its size hint is wider than the width it actually has.
            const int needed = b->sizeHint().width();
            if (needed > b->width())
                cut << u"%1/%2 \"%3\" needs %4 pixels of %5"_s.arg(
                    window->objectName(), b->objectName(), b->text(), QString::number(needed),
                    QString::number(b->width()));
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

QTEST_MAIN(tst_interfacelanguage)
#include "tst_interfacelanguage.moc"
