#pragma once

#include <QFont>
#include <QPushButton>
#include <QSizeF>
#include <QStringList>
#include <QTextOption>

namespace vidmo {

// How a caption sits in a button's text area.
struct CaptionFit
{
    QFont font;              // the button's font, or a smaller size of it
    QStringList lines;       // slices of the caption, in order; together they are the caption
    bool wordBroken = false; // a word was too wide even at the smallest size

    // The caption with a line separator at each break: what the button paints.
    QString paintedText() const { return lines.join(QChar::LineSeparator); }
};

// The smallest size a caption shrinks to before a word is broken.
inline constexpr qreal MinCaptionPoints = 6.0;

// Breaks the caption only at blanks. When a word or the wrapped block does not
// fit the area, the font steps down, to MinCaptionPoints at the least; only
// there is a word that is still too wide broken between characters.
CaptionFit fitCaption(const QString &caption, const QFont &font, QSizeF area);

// The text option the painted lines are drawn with.
QTextOption captionTextOption();

// The program's skinned bit-button. Long captions wrap onto further lines
// inside the button instead of being cut; text() keeps the caption exactly.
class SkinButton final : public QPushButton
{
    Q_OBJECT

public:
    SkinButton(const QString &objectName, const QString &caption, QWidget *parent);

    // Where the caption is drawn while the button is up.
    QRect captionArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vidmo
