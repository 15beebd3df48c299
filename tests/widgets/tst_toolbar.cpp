// The main window's tool bar: what each button opens, and its pictures.

#include "app/tform1.h"
#include "testprogram.h"
#include "ui/icons.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vidmo;
using vidmo::test::FakeWebView;
using vidmo::test::TestProgram;
using namespace Qt::StringLiterals;

// Tests the main window's tool bar through a started TestProgram. buttons() clicks one numbered
// speed button per data row and checks four things: which window came up modally, which window
// stayed shown, what the fake shell opened, and what the Chromium1 view was told. pictures()
// renders the nine speed-button icons and five radio panel icons and checks their sizes, a rough
// dark-edge and light-centre pattern, and that their pixel bytes all differ. Each test function
// builds its own TestProgram.
class TestToolBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttons_data();
    void buttons();
    void pictures();
};

void TestToolBar::buttons_data()
{
    // clang-format off
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("modal");     // window shown modally, closed again by the test
    QTest::addColumn<QString>("shown");     // window left shown
    // shell is the exact list p.shell.opened must hold afterwards, and mainView the exact calls
    // the Chromium1 view records after the click; an empty list means nothing may be recorded.
    QTest::addColumn<QStringList>("shell");
    QTest::addColumn<QStringList>("mainView");

    QTest::newRow("settings") << 1 << "SettingForm" << "" << QStringList() << QStringList();
    QTest::newRow("off") << 2 << "" << "" << QStringList() << QStringList{u"load about:blank"_s};
    QTest::newRow("programme") << 3 << "" << "TVprogrammForm" << QStringList() << QStringList();
    QTest::newRow("favourites") << 5 << "" << "FavoriteForm" << QStringList() << QStringList();
    QTest::newRow("donation") << 6 << "DonationForm" << "" << QStringList() << QStringList();
    // The expected address is built from TestProgram::serverBase(), so it follows whatever server
    // base the test program uses.
    QTest::newRow("help") << 7 << "" << ""
                          << QStringList{TestProgram::serverBase() + u"/help/"_s} << QStringList();
    // clang-format on
}

void TestToolBar::buttons()
{
    QFETCH(int, button);
    QFETCH(QString, modal);
    QFETCH(QString, shown);
    QFETCH(QStringList, shell);
    QFETCH(QStringList, mainView);

    TestProgram p;
    p.installShippedLanguageFiles();
    ProgramBlock &block = p.start();
    block.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(p.form1()));
    FakeWebView *view = p.webViews.find(QStringLiteral("Chromium1"), p.form1());
    // Cleared so the compare at the end sees only calls caused by the click, such as the single
    // "load about:blank" of the "off" row.
    view->calls.clear();

    QString modalSeen;
    // A zero-time single shot needs an event loop. If the click opens a modal dialog, that
    // dialog's own loop runs the lambda, which records the dialog's object name and rejects it so
    // click() can return. Without a modal window, modalSeen stays empty, which matches rows whose
    // modal column is "".
    QTimer::singleShot(0, this, [&modalSeen] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            modalSeen = w->objectName();
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
        }
    });
    p.form1()->sSpeedButton(button)->click();

    QCOMPARE(modalSeen, modal);
    QStringList visible;
    // Every window of the block except the main one that is not hidden counts, in creation order.
    // The compare allows at most one, so a click that leaves two windows shown fails.
    for (QWidget *w : block.windowsInCreationOrder()) {
        if (w != p.form1() && !w->isHidden())
            visible << w->objectName();
    }
    QCOMPARE(visible, shown.isEmpty() ? QStringList() : QStringList{shown});
    QCOMPARE(p.shell.opened, shell);
    QCOMPARE(view->calls, mainView);
}

void TestToolBar::pictures()
{
    TestProgram p;
    p.start();
    QSet<QByteArray> seen;
    for (int n = 1; n <= 9; ++n) {
        QToolButton *b = p.form1()->sSpeedButton(n);
        QCOMPARE(b->iconSize(), QSize(32, 32));
        const QImage picture = b->icon().pixmap(32, 32).toImage().convertToFormat(
            QImage::Format_ARGB32);
        QCOMPARE(picture.size(), QSize(32, 32));
        // A dark square in the middle of its edge, a light symbol at its centre.
        QVERIFY2(qGray(picture.pixel(16, 2)) < 80, qPrintable(b->objectName()));
        // Counts pixels with gray above 140 in the 20x20 centre square (x and y from 6 to 25, 400
        // pixels); more than 20 must be light.
        int light = 0;
        for (int y = 6; y < 26; ++y)
            for (int x = 6; x < 26; ++x)
                light += qGray(picture.pixel(x, y)) > 140 ? 1 : 0;
        QVERIFY2(light > 20, qPrintable(b->objectName()));
        // Nine different pictures.
        seen.insert(
            QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes()));
    }
    // Raw ARGB32 bytes go into the set, so 9 means no two speed-button pictures are
    // pixel-identical.
    QCOMPARE(seen.size(), 9);
    for (const char *name : {"record", "stoprecord", "myradio", "mini", "off"}) {
        const QImage picture = radioPanelIcon(QLatin1String(name)).pixmap(24, 24).toImage();
        QCOMPARE(picture.size(), QSize(24, 24));
        seen.insert(
            QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes()));
    }
    // The five radio panel pictures must differ from each other and from the nine speed-button
    // pictures, giving 9 + 5 = 14.
    QCOMPARE(seen.size(), 14);
    QVERIFY(!p.form1()->windowIcon().isNull());
    // The window icon must offer exactly these five sizes, in this order.
    QCOMPARE(p.form1()->windowIcon().availableSizes(),
             (QList<QSize>{{128, 128}, {96, 96}, {64, 64}, {48, 48}, {32, 32}}));
}

QTEST_MAIN(TestToolBar)
#include "tst_toolbar.moc"
