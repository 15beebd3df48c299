// The category pages as data: every page of the grid, what each does to the
// grid, the labels and the radio panel, and that its captions are exactly the
// catalogue's keys.
#include "catalogue/catalogue.h"
#include "navigation/categorypages.h"

#include <QSet>
#include <QTest>

using namespace vidmo;
using namespace Qt::StringLiterals;

// Registering the enum lets it serve as a QTest data column and be read back with QFETCH; without
// this line the addColumn and QFETCH for the radio panel would not compile.
Q_DECLARE_METATYPE(CategoryPage::Panel)

namespace {

// Counts the cells whose caption presence equals captioned: true counts the captioned cells, false
// counts the caption-less ones that the data table calls hidden. For the radio page that is 27 and
// 6, together 33 cells.
int count(const CategoryPage &page, bool captioned)
{
    int n = 0;
    for (const auto &cell : page.cells)
        n += cell.caption.has_value() == captioned;
    return n;
}

// The caption the page gives a grid button; "<hidden>" or "<untouched>" else.
QString cellOf(const CategoryPage &page, int button)
{
    // The first cell naming the button decides; a duplicate button would be ignored here, which is
    // why pages() checks that buttons are strictly increasing.
    for (const auto &cell : page.cells) {
        if (cell.button == button)
            return cell.caption.value_or(QStringLiteral("<hidden>"));
    }
    // Reached only when no cell names the button at all, so the page leaves that grid button as it
    // was.
    return QStringLiteral("<untouched>");
}

} // namespace

// Qt Test runs each private slot as a test; a slot with a _data twin runs once for every row the
// twin adds.
class TestCategoryPageData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data();
    void pages();
    void captionsAreTheCatalogueKeys();
    void exactCaptions_data();
    void exactCaptions();
};

// Each row describes one page: captioned plus hidden gives the number of cells the page touches.
// That is 33 for thirteen pages, and 30 for erotica and Porn, which leave three buttons alone.
void TestCategoryPageData::pages_data()
{
    // clang-format off
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("captioned");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<CategoryPage::Panel>("panel");
    QTest::addColumn<QString>("labels"); // shown labels by number, "-" for none, "?" untouched
    // Empty for every page but Miscellaneous, whose row expects a title page path.
    QTest::addColumn<QString>("title");

    using P = CategoryPage::Panel;
    // Keep with "?" means this page neither moves the radio panel nor sets the labels.
    QTest::newRow("public") << "public" << 33 << 0 << P::Keep << "?" << "";
    QTest::newRow("radio") << "radio" << 27 << 6 << P::Show << "-" << "";
    QTest::newRow("music") << "music" << 33 << 0 << P::Hide << "-" << "";
    QTest::newRow("entertainment") << "entertainment" << 33 << 0 << P::Hide << "-" << "";
    QTest::newRow("Research") << "Research" << 27 << 6 << P::Hide << "-" << "";
    QTest::newRow("Sport") << "Sport" << 25 << 8 << P::Hide << "-" << "";
    QTest::newRow("movie") << "movie" << 30 << 3 << P::Hide << "-" << "";
    QTest::newRow("Cartoons") << "Cartoons" << 25 << 8 << P::Hide << "-" << "";
    QTest::newRow("Records") << "Records" << 33 << 0 << P::Hide << "-" << "";
    QTest::newRow("Ukrainian") << "Ukrainian" << 27 << 6 << P::Keep << "?" << "";
    // "1234" expects all four labels shown; CISb below shows only the first.
    QTest::newRow("CISa") << "CISa" << 18 << 15 << P::Keep << "1234" << "";
    QTest::newRow("CISb") << "CISb" << 3 << 30 << P::Hide << "1" << "";
    QTest::newRow("Miscellaneous") << "Miscellaneous" << 17 << 16 << P::Hide << "-"
                                   << "/title/2.4.html";
    // The closed section's pages leave row 1 to the section.
    QTest::newRow("erotica") << "erotica" << 15 << 15 << P::Keep << "-" << "";
    // 20 captioned plus 10 hidden is 30 cells, like erotica's 15 plus 15, so three buttons stay
    // untouched.
    QTest::newRow("Porn") << "Porn" << 20 << 10 << P::Keep << "?" << "";
    // clang-format on
}

void TestCategoryPageData::pages()
{
    QFETCH(QString, key);
    QFETCH(int, captioned);
    QFETCH(int, hidden);
    QFETCH(CategoryPage::Panel, panel);
    QFETCH(QString, labels);
    QFETCH(QString, title);

    const CategoryPage *page = categoryPage(key);
    QVERIFY(page);
    QCOMPARE(count(*page, true), captioned);
    QCOMPARE(count(*page, false), hidden);
    QCOMPARE(page->radioPanel, panel);
    QCOMPARE(page->titlePage, title);
    // setsLabels must be false exactly when the row says "?"; the label flags are compared only
    // when it is true.
    QCOMPARE(page->setsLabels, labels != QLatin1String("?"));
    if (page->setsLabels) {
        QString shown;
        // Turns the four label flags into their 1-based numbers, e.g. {true, false, false, false}
        // gives "1" and all false gives "", which is compared as "-".
        for (int i = 0; i < 4; ++i) {
            if (page->labels[size_t(i)])
                shown += QString::number(i + 1);
        }
        QCOMPARE(shown.isEmpty() ? QStringLiteral("-") : shown, labels);
    }
    // Cells come in grid order, each button once.
    int previous = 0;
    // Starting from previous = 0, each button must exceed the one before and stay at most 42. This
    // rejects duplicates, out-of-order cells and button 0 or below; the failing button number is
    // the message.
    for (const auto &cell : page->cells) {
        QVERIFY2(cell.button > previous && cell.button <= 42,
                 qPrintable(QString::number(cell.button)));
        previous = cell.button;
    }
}

// Collects the catalogue captions, leaving out ClosedSubPage rows. It then checks that every
// caption on a page is one of them and that together the pages show all of them, so no catalogue
// channel is unreachable and no page names an unknown one.
void TestCategoryPageData::captionsAreTheCatalogueKeys()
{
    QSet<QString> keys;
    for (const TChannelEntry &row : channelCatalogue()) {
        if (row.Kind != ChannelKind::ClosedSubPage)
            keys.insert(row.Caption);
    }
    QSet<QString> onPages;
    for (const CategoryPage &page : categoryPages()) {
        for (const auto &cell : page.cells) {
            if (!cell.caption)
                continue;
            // The message names the page key and the quoted caption, so a stray blank in the
            // caption is visible.
            QVERIFY2(keys.contains(*cell.caption),
                     qPrintable(page.key + QStringLiteral(": \"") + *cell.caption + u'"'));
            onPages.insert(*cell.caption);
        }
    }
    // Every channel of the catalogue can be reached from a page.
    QCOMPARE(onPages.size(), 365);
    // The set equality follows the size check of 365 distinct captions. If both sides shrank
    // together, the count still fails.
    QCOMPARE(onPages, keys);
    // 15 pages, the same number as the rows in pages_data.
    QCOMPARE(categoryPages().size(), 15);
}

// Captions are compared character for character, so leading, trailing and inner blanks, a final
// dot and letters from another script must all match. For example, radio's "Retro " keeps a blank
// that music's "Retro" lacks.
void TestCategoryPageData::exactCaptions_data()
{
    // clang-format off
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");

    // Written with escapes so that no editor folds a look-alike letter.
    QTest::newRow("Latin O2") << "music" << 16 << u"O2 \u0422\u0412"_s;
    QTest::newRow("Cyrillic O2") << "Miscellaneous" << 13 << u"\u041e2 \u0422\u0412"_s;
    QTest::newRow("MTV UA") << "Ukrainian" << 18 << u"\u041c\u0422V UA"_s;
    QTest::newRow("TVi") << "Ukrainian" << 11 << u"\u0422\u0412\u0456"_s;
    QTest::newRow("Cyrillic x") << "public" << 39 << u"\u041d\u0422\u0412,2\u0445"
                                                    u"2 \u0438 \u0434\u0440."_s;
    QTest::newRow("Latin x") << "entertainment" << 41 << u"2x2, \u0422\u041d\u0422, "
                                                         u"\u0421\u0422\u0421 \u0438 \u0434\u0440."_s;
    QTest::newRow("Latin TPO") << "CISa" << 41 << u"TPO"_s;
    QTest::newRow("Latin KTK") << "CISa" << 23 << u"KTK"_s;
    QTest::newRow("Retro radio") << "radio" << 27 << u"Retro "_s;
    QTest::newRow("Retro music") << "music" << 38 << u"Retro"_s;
    QTest::newRow("three blanks") << "public" << 26 << u"\u0420\u0418\u0410   "
                                                       u"\u041d\u043e\u0432\u043e\u0441\u0442\u0438"_s;
    QTest::newRow("1-avto UA") << "Sport" << 20 << u"  1-\u0430\u0432\u0442\u043e     UA"_s;
    QTest::newRow("KHL") << "Sport" << 31 << u"   \u041a\u0425\u041b     \u0422\u0435\u0441\u0442"_s;
    QTest::newRow("Russia 24 blanks") << "Miscellaneous" << 14 << u" \u0420\u043e\u0441\u0441\u0438\u044f 24 "_s;
    QTest::newRow("Moscow 24 dot") << "Miscellaneous" << 12 << u"\u041c\u043e\u0441\u043a\u0432\u0430 24."_s;
    QTest::newRow("Nauka dot") << "Research" << 20 << u"\u041d\u0430\u0443\u043a\u0430 2.0."_s;
    QTest::newRow("Nauka") << "Records" << 21 << u"\u041d\u0430\u0443\u043a\u0430 2.0"_s;
    QTest::newRow("Spice blank") << "erotica" << 27 << u"Spice TV "_s;
    QTest::newRow("Music Box one blank") << "Miscellaneous" << 21 << u"Music Box"_s;
    QTest::newRow("Music Box two blanks") << "music" << 13 << u"Music  Box"_s;
    QTest::newRow("turtles on Records") << "Records" << 13 << u"\u0427\u0435\u0440\u0435\u043f"
                                                              u"\u0430\u0448\u043a\u0438 \u043d"
                                                              u"\u0438\u043d\u0434\u0437\u044f"_s;
    // These rows use cellOf's markers: erotica and Porn have no cell at all for these buttons,
    // while Porn's button 33 has a cell without a caption.
    QTest::newRow("erotica row 1 left alone") << "erotica" << 11 << u"<untouched>"_s;
    QTest::newRow("Porn row 1 left alone") << "Porn" << 10 << u"<untouched>"_s;
    QTest::newRow("Porn last") << "Porn" << 33 << u"<hidden>"_s;
    // clang-format on
}

// Looks the page up by key and compares the caption that cellOf reports for one button with the
// expected text or marker.
void TestCategoryPageData::exactCaptions()
{
    QFETCH(QString, key);
    QFETCH(int, button);
    QFETCH(QString, caption);
    const CategoryPage *page = categoryPage(key);
    QVERIFY(page);
    QCOMPARE(cellOf(*page, button), caption);
}

QTEST_GUILESS_MAIN(TestCategoryPageData)
#include "tst_categorypagedata.moc"
