#include "ui/skinbutton.h"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace vidmo {

namespace {

// The layouts size fonts in pixels at 96 dots per inch (layoutFont), so a
// step is one pixel, three quarters of a point; fonts set in points step by
// half a point.
constexpr qreal PixelsPerPoint = 96.0 / 72.0;
constexpr qreal PointStep = 0.5;

bool isBlank(QChar c) { return c.isSpace() && c != QChar::Nbsp; }

QString withoutTrailingBlanks(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && isBlank(line.at(end - 1)))
        --end;
    return line.left(end);
}

// A word with the blanks after it; the first piece also holds the blanks
// that open the caption.
QStringList piecesOf(const QString &caption)
{
    QStringList pieces;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < caption.size() && isBlank(caption.at(i)))
        ++i;
    while (i < caption.size()) {
        while (i < caption.size() && !isBlank(caption.at(i)))
            ++i;
        while (i < caption.size() && isBlank(caption.at(i)))
            ++i;
        pieces.append(caption.mid(start, i - start));
        start = i;
    }
    if (start < caption.size() || pieces.isEmpty())
        pieces.append(caption.mid(start));
    return pieces;
}

// Puts as many pieces on each line as fit its width.
QStringList wrapPieces(const QStringList &pieces, const QFontMetricsF &fm, qreal width)
{
    QStringList lines;
    QString line;
    for (const QString &piece : pieces) {
        if (!line.isEmpty() && fm.horizontalAdvance(withoutTrailingBlanks(line + piece)) > width) {
            lines.append(line);
            line.clear();
        }
        line += piece;
    }
    lines.append(line);
    return lines;
}

// Lays the lines out as QPainter::drawText does (leading between lines, each
// put on a whole pixel) and tells whether they fit the area as they are, with
// no further break of Qt's own.
bool fits(const QStringList &lines, const QFont &font, QSizeF area)
{
    const QFontMetricsF fm(font);
    for (const QString &line : lines) {
        if (fm.horizontalAdvance(withoutTrailingBlanks(line)) > area.width())
            return false;
    }
    QTextLayout layout(lines.join(QChar::LineSeparator), font);
    layout.setTextOption(captionTextOption());
    const qreal leading = fm.leading();
    qreal height = -leading;
    qsizetype count = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        height = std::ceil(height + leading) + line.height();
        ++count;
    }
    layout.endLayout();
    return count == lines.size() && height <= area.height();
}

// Splits a piece wider than the area between characters, never inside one.
QStringList breakPiece(const QString &piece, const QFontMetricsF &fm, qreal width)
{
    QStringList parts;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, piece);
    qsizetype start = 0;
    qsizetype fitting = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        const QString part = piece.mid(start, end - start);
        if (fitting > start && fm.horizontalAdvance(withoutTrailingBlanks(part)) > width) {
            parts.append(piece.mid(start, fitting - start));
            start = fitting;
        }
        fitting = end;
    }
    parts.append(piece.mid(start));
    return parts;
}

QFont sized(const QFont &font, qreal points)
{
    QFont result(font);
    if (font.pixelSize() > 0)
        result.setPixelSize(int(std::lround(points * PixelsPerPoint)));
    else
        result.setPointSizeF(points);
    return result;
}

// The sizes to try, largest first: the font's own, then down to the smallest.
QList<QFont> candidateSizes(const QFont &font)
{
    QList<QFont> sizes{font};
    if (font.pixelSize() > 0) {
        const int smallest = int(std::ceil(MinCaptionPoints * PixelsPerPoint));
        for (int px = font.pixelSize() - 1; px >= smallest; --px) {
            QFont smaller(font);
            smaller.setPixelSize(px);
            sizes.append(smaller);
        }
    } else {
        for (qreal pt = font.pointSizeF() - PointStep; pt >= MinCaptionPoints; pt -= PointStep)
            sizes.append(sized(font, pt));
    }
    return sizes;
}

} // namespace

CaptionFit fitCaption(const QString &caption, const QFont &font, QSizeF area)
{
    const QStringList pieces = piecesOf(caption);
    const QList<QFont> sizes = candidateSizes(font);
    for (const QFont &candidate : sizes) {
        const QStringList lines = wrapPieces(pieces, QFontMetricsF(candidate), area.width());
        if (fits(lines, candidate, area))
            return {candidate, lines, false};
    }

    // Even the smallest size leaves a word or the block too large. Words too
    // wide are broken; a block too tall is left to overflow.
    const QFont &smallest = sizes.last();
    const QFontMetricsF fm(smallest);
    QStringList parts;
    bool broken = false;
    for (const QString &piece : pieces) {
        const QStringList split = breakPiece(piece, fm, area.width());
        broken = broken || split.size() > 1;
        parts += split;
    }
    return {smallest, wrapPieces(parts, fm, area.width()), broken};
}

QTextOption captionTextOption()
{
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    return option;
}

SkinButton::SkinButton(const QString &objectName, const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::TabFocus);
}

QRect SkinButton::captionArea() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()
        ->subElementRect(QStyle::SE_PushButtonContents, &option, this)
        .adjusted(1, 0, -1, 0);
}

void SkinButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = captionArea();
    if (isDown() || isChecked())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    // The caption stays as it is (it is the dispatcher's key); only the
    // painted copy gets line separators where it breaks.
    const CaptionFit fit = fitCaption(caption, font(), QSizeF(area.size()));
    painter.setFont(fit.font);
    painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        QPalette::ButtonText));
    painter.drawText(QRectF(area), fit.paintedText(), captionTextOption());
}

} // namespace vidmo
