// Captions of the channel grid and the own-stations window break only at
// blanks and shrink, down to 6 pt, before a word is ever broken; the caption
// itself, the dispatcher's key, is never changed.
#include "app/tform1.h"
#include "catalogue/catalogue.h"
#include "catalogue/channelentry.h"
#include "radio/tmyradioform.h"
#include "testprogram.h"
#include "ui/skinbutton.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextLayout>

#include <cmath>
#include <memory>

using namespace vidmo;
using namespace Qt::StringLiterals;
using vidmo::test::TestProgram;

namespace {

// Selects whose button supplies the caption area and font: the first grid button or the
// own-stations window's button 1.
enum class Window {
    Grid,
    OwnStations
};

// Whether a caption keeps the button's font size or has to shrink to fit.
enum class Size {
    Kept,
    Smaller
};

// A no-break space counts as part of a word, so a line that ends at one counts as broken inside a
// word.
bool isBlank(QChar c) { return c.isSpace() && c != QChar::Nbsp; }

// The font's size in points as the layouts count them: pixels at 96 dpi.
qreal pointsOf(const QFont &font)
{
    // Pixel-sized fonts are converted at 96 dpi: 8 px gives 8 * 72 / 96 = 6 pt.
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : font.pointSizeF();
}

// The lines QPainter::drawText lays the painted text out in, with the line
// separators taken out again, and the block's size, counted as drawText does.
struct Painted
{
    // The painted lines without line separators; joined together, they must give back the caption.
    QStringList lines;
    qreal height = 0;
    // Width of the widest line, measured without its trailing blanks.
    qreal widest = 0;
};

Painted layOut(const QString &text, const QFont &font, const QTextOption &option, QSizeF area)
{
    Painted out;
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    const QFontMetricsF fm(font);
    const qreal leading = fm.leading();
    out.height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        out.height = std::ceil(out.height + leading) + line.height();
        QString slice = text.mid(line.textStart(), line.textLength());
        // Separators that the fitted text may contain are removed, so the lines join back to the
        // original caption.
        slice.remove(QChar::LineSeparator);
        out.lines.append(slice);
        qsizetype end = slice.size();
        // Trailing blanks are dropped before measuring, since a line broken at blanks keeps them
        // at its end.
        while (end > 0 && isBlank(slice.at(end - 1)))
            --end;
        out.widest = std::max(out.widest, fm.horizontalAdvance(slice.left(end)));
    }
    layout.endLayout();
    return out;
}

// Lays out the fitted text with the fitted font and captionTextOption(), the same inputs the
// button paints with.
Painted layOut(const CaptionFit &fit, QSizeF area)
{
    return layOut(fit.paintedText(), fit.font, captionTextOption(), area);
}

// How the button painted before captions were fitted: the caption as it is,
// at the button's font, broken wherever Qt found room.
Painted layOutUnfitted(const QString &caption, const QFont &font, QSizeF area)
{
    // Breaks inside a word whenever no blank fits, which fitted captions must avoid.
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return layOut(caption, font, option, area);
}

// Where a painted line ends inside a word: the line's index, or -1.
int breakInsideWord(const Painted &painted)
{
    // The last line is skipped because the caption ends there; any other line that is empty or
    // ends in a non-blank was broken inside a word, so a break right after a hyphen also counts.
    for (int i = 0; i + 1 < painted.lines.size(); ++i) {
        const QString &line = painted.lines.at(i);
        if (line.isEmpty() || !isBlank(line.back()))
            return i;
    }
    return -1;
}

} // namespace

class TestCaptionFit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts the whole program once with its shipped language files and shows the main form, so
    // the buttons have their real fonts and caption areas.
    void initTestCase();
    void cleanupTestCase();
    void catalogueCaptions_data();
    void catalogueCaptions();
    void wordTooWideEvenAtSmallestSize();
    void everyGridCaptionBreaksAtBlanks();

private:
    SkinButton *button(Window window) const;

    std::unique_ptr<TestProgram> m_program;
};

void TestCaptionFit::initTestCase()
{
    m_program = std::make_unique<TestProgram>();
    m_program->installShippedLanguageFiles();
    m_program->start();
    m_program->form1()->show();
    QVERIFY(!m_program->form1()->gridButtons().isEmpty());
    QVERIFY(m_program->ctx().windows.MyRadioForm);
}

// Tears the program down inside the test run instead of when the test object is destroyed.
void TestCaptionFit::cleanupTestCase() { m_program.reset(); }

SkinButton *TestCaptionFit::button(Window window) const
{
    if (window == Window::OwnStations)
        return m_program->ctx().windows.MyRadioForm->sBitBtn(1);
    return m_program->form1()->gridButtons().first();
}

void TestCaptionFit::catalogueCaptions_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Size>("size");

    // Kept rows must look exactly as they did unfitted; Smaller rows must shrink below the
    // button's font.
    QTest::newRow("short") << Window::Grid << u"ОРТ"_s << Size::Kept;
    QTest::newRow("two short words") << Window::Grid << u"Россия 1"_s << Size::Kept;
    QTest::newRow("hyphen") << Window::Grid << u"ТВ-3"_s << Size::Kept;
    QTest::newRow("blanks, two lines") << Window::Grid << u"Детский   мир"_s << Size::Kept;
    QTest::newRow("Перисхолтон") << Window::Grid << u"Прожектор Перисхолтон"_s << Size::Smaller;
    QTest::newRow("Просвещение") << Window::Grid << u"Просвещение"_s << Size::Smaller;
    QTest::newRow("НаркомФильм") << Window::Grid << u"НаркомФильм"_s << Size::Smaller;
    QTest::newRow("YaTvArmenia") << Window::Grid << u"YaTvArmenia"_s << Size::Smaller;
    QTest::newRow("long, brackets") << Window::Grid << u"Муз ТВ (Азербайджан)"_s << Size::Smaller;
    QTest::newRow("long first word") << Window::Grid << u"Американский папаша"_s << Size::Smaller;
    // A line that ends in "-" counts as a broken word, so this caption must break at a blank.
    QTest::newRow("hyphen, two lines") << Window::Grid << u"Porn-TV Big Tits"_s << Size::Kept;
    QTest::newRow("double blanks") << Window::Grid << u"Nat  Geo  Wild"_s << Size::Kept;
    QTest::newRow("leading blanks") << Window::Grid << u"   НТВ    Спорт"_s << Size::Kept;
    QTest::newRow("leading, hyphen") << Window::Grid << u"  1-авто     UA"_s << Size::Kept;
    QTest::newRow("trailing blank") << Window::Grid << u"Spice TV "_s << Size::Kept;
    QTest::newRow("blanks inside") << Window::Grid << u"Детский   телеканал"_s << Size::Kept;
    QTest::newRow("own station, short") << Window::OwnStations << u"Jazz"_s << Size::Kept;
    QTest::newRow("own station, long")
        << Window::OwnStations << u"Радио Монте-Карло Ночной Лаунж Стереоэфир"_s << Size::Smaller;
    QTest::newRow("own station, one long word")
        << Window::OwnStations << u"Супердискотека"_s << Size::Smaller;
}

void TestCaptionFit::catalogueCaptions()
{
    QFETCH(Window, window);
    QFETCH(QString, caption);
    QFETCH(Size, size);

    // Every check uses the button's own caption area and font, the same inputs fitCaption receives
    // when the button paints.
    const SkinButton *b = button(window);
    const QSizeF area(b->captionArea().size());
    const CaptionFit fit = fitCaption(caption, b->font(), area);
    const Painted painted = layOut(fit, area);

    // Fitting may only add line breaks; the caption's characters come back in full and in order.
    QCOMPARE(painted.lines.join(QString()), caption);
    QCOMPARE(breakInsideWord(painted), -1);
    // None of these rows may break a word, so every one must fit at some size of at least
    // MinCaptionPoints.
    QVERIFY(!fit.wordBroken);
    QVERIFY2(pointsOf(fit.font) >= MinCaptionPoints,
             qPrintable(QString::number(pointsOf(fit.font))));
    QVERIFY2(painted.widest <= area.width(),
             qPrintable(u"%1 > %2"_s.arg(painted.widest).arg(area.width())));
    QVERIFY2(painted.height <= area.height(),
             qPrintable(u"%1 > %2"_s.arg(painted.height).arg(area.height())));
    // For Kept rows the font and the line breaks must both equal the unfitted layout, so fitting
    // changes nothing for captions that fitted before.
    if (size == Size::Kept) {
        // Captions that fitted before look as they did.
        QCOMPARE(fit.font, b->font());
        QCOMPARE(painted.lines, layOutUnfitted(caption, b->font(), area).lines);
    } else {
        QVERIFY(pointsOf(fit.font) < pointsOf(b->font()));
    }
}

void TestCaptionFit::wordTooWideEvenAtSmallestSize()
{
    // No size makes this fit: only here may a word break, and at 6 pt.
    const QString caption = u"Длиннющееназваниерадиостанции FM"_s;
    // The narrower own-stations button is used so that no size can fit the first word.
    const SkinButton *b = button(Window::OwnStations);
    const QSizeF area(b->captionArea().size());
    const CaptionFit fit = fitCaption(caption, b->font(), area);
    const Painted painted = layOut(fit, area);

    QVERIFY(fit.wordBroken);
    // The font goes down exactly to the minimum before a word is broken.
    QCOMPARE(pointsOf(fit.font), MinCaptionPoints);
    QCOMPARE(painted.lines.join(QString()), caption);
    QVERIFY(painted.widest <= area.width());
    // The broken word ends the earlier lines, while the blank and the short word stay together on
    // the last line.
    QVERIFY(painted.lines.last().endsWith(u" FM"_s));
}

void TestCaptionFit::everyGridCaptionBreaksAtBlanks()
{
    const SkinButton *b = button(Window::Grid);
    const QSizeF area(b->captionArea().size());
    QFont smallest(b->font());
    // The smallest size in whole pixels, rounded up: 6 pt gives 6 * 96 / 72 = 8 px.
    smallest.setPixelSize(int(std::ceil(MinCaptionPoints * 96.0 / 72.0)));
    const QFontMetricsF fm(smallest);

    int checked = 0;
    // Walks the whole catalogue, skipping empty captions and those with a word wider than the area
    // even at the smallest size; only skipped captions may break a word.
    for (const TChannelEntry &e : channelCatalogue()) {
        if (e.Caption.isEmpty())
            continue;
        bool wordsFit = true;
        // SkipEmptyParts keeps runs of blanks from producing empty words.
        for (const QString &word : e.Caption.split(u' ', Qt::SkipEmptyParts))
            wordsFit = wordsFit && fm.horizontalAdvance(word) <= area.width();
        if (!wordsFit)
            continue;
        ++checked;
        const CaptionFit fit = fitCaption(e.Caption, b->font(), area);
        const Painted painted = layOut(fit, area);
        QVERIFY2(breakInsideWord(painted) < 0,
                 qPrintable(e.Caption + u" | "_s + painted.lines.join(u"|"_s)));
        QVERIFY2(pointsOf(fit.font) >= MinCaptionPoints, qPrintable(e.Caption));
        QCOMPARE(painted.lines.join(QString()), e.Caption);
    }
    // Requiring more than 300 checked captions guards against the filter skipping most of the
    // catalogue.
    QVERIFY2(checked > 300, qPrintable(QString::number(checked)));
}

// A full application object is needed because the program's windows are widgets.
QTEST_MAIN(TestCaptionFit)
#include "tst_captionfit.moc"
