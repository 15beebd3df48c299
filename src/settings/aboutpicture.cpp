/*
 * Builds the about texts from the language file and paints them onto a pixmap. aboutTexts fills
 * the number and the address into %1 of their lines. drawAboutPicture paints a gradient, a rounded
 * screen with a play triangle, the product name, the version line, and the slogan and contact
 * wrapped below. Positions are fixed pixels; only the text widths follow the size.
 */
#include "settings/aboutpicture.h"

#include "ui/appcontext.h"
#include "ui/windowutil.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vidmo {

namespace {
const QString Version = QStringLiteral("2.4");
const QString Contact = QStringLiteral("team@vidmo-player.example");
} // namespace

AboutTexts aboutTexts(const AppContext &ctx)
{
    const QString section = QStringLiteral("About");
    // %1 stands for the number or the address, wherever a language puts it.
    return {
        ctx.lang(section, QStringLiteral("Version"), QStringLiteral("Версия %1")).arg(Version),
        ctx.lang(section, QStringLiteral("Slogan"),
                 QStringLiteral("Интернет-телевидение и радио в одном окне.")),
        ctx.lang(section, QStringLiteral("Contact"), QStringLiteral("Связь с авторами: %1"))
            .arg(Contact),
    };
}

// The gradient covers the whole pixmap, so nothing else fills it first; text boxes shrink with the
// width, at 400 the name box is 220 wide.
QPixmap drawAboutPicture(QSize size, const AboutTexts &texts)
{
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(0x1d, 0x3a, 0x5f));
    sky.setColorAt(1.0, QColor(0x0b, 0x16, 0x26));
    p.fillRect(picture.rect(), sky);

    // The emblem: a screen with a play mark.
    const QRectF screen(30, 40, 120, 84);
    p.setPen(QPen(QColor(0xd8, 0xe6, 0xf5), 4));
    p.setBrush(QColor(0x2f, 0x5d, 0x94));
    p.drawRoundedRect(screen, 10, 10);
    QPainterPath play;
    // Around the screen centre (90, 82): corners at (74, 60) and (74, 104), tip at (114, 82).
    play.moveTo(screen.center() + QPointF(-16, -22));
    play.lineTo(screen.center() + QPointF(24, 0));
    play.lineTo(screen.center() + QPointF(-16, 22));
    play.closeSubpath();
    p.fillPath(play, QColor(0xff, 0xb3, 0x2e));
    // A stand under the screen, still drawn with the 4-pixel pen.
    p.drawLine(QPointF(70, 132), QPointF(110, 132));

    p.setPen(Qt::white);
    p.setFont(layoutFont(QStringLiteral("Tahoma"), 26, true));
    p.drawText(QRectF(170, 40, size.width() - 180, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Vidmo Player"));
    p.setFont(layoutFont(QStringLiteral("Tahoma"), 12));
    p.setPen(QColor(0xff, 0xb3, 0x2e));
    p.drawText(QRectF(172, 92, size.width() - 180, 24), Qt::AlignLeft | Qt::AlignVCenter,
               texts.version);

    p.setPen(QColor(0xd8, 0xe6, 0xf5));
    p.setFont(layoutFont(QStringLiteral("Tahoma"), 9));
    const QRectF text(30, 170, size.width() - 60, 120);
    // A blank line parts slogan and contact; both wrap within the box's width.
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               texts.slogan + QStringLiteral("\n\n") + texts.contact);
    return picture;
}

} // namespace vidmo
