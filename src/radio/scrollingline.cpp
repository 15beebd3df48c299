/*
 * A label that paints its own text and scrolls it left one pixel per timer tick while the text is
 * wider than the widget and the widget is visible. restart resets the offset and decides whether
 * the timer runs. It is called on new text, on show and on resize, while hide only stops the
 * timer. paintEvent draws the text once when it stands still. When it scrolls, it draws the text
 * twice, a text width plus Gap apart, so the second copy follows the first.
 */
#include "radio/scrollingline.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

namespace vidmo {

namespace {

constexpr int StepMs = 40; // 25 px a second: readable, and cheap
constexpr int Gap = 40;    // between the end of the text and its next start

} // namespace

ScrollingLine::ScrollingLine(QWidget *parent) : QLabel(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(StepMs);
    connect(m_timer, &QTimer::timeout, this, &ScrollingLine::step);
}

void ScrollingLine::showText(const QString &text)
{
    if (text == QLabel::text())
        return;
    setText(text);
    restart();
}

int ScrollingLine::textWidth() const { return fontMetrics().horizontalAdvance(text()); }

bool ScrollingLine::scrolling() const { return m_timer->isActive(); }

void ScrollingLine::restart()
{
    m_offset = 0;
    // Only a shown strip spends time on moving its text.
    if (isVisible() && textWidth() > width())
        m_timer->start();
    else
        m_timer->stop();
    update();
}

void ScrollingLine::step()
{
    // Wraps after the text width plus Gap. For a 200 px text the offset runs 0..239, and by then
    // the second copy has reached where the first began.
    m_offset = (m_offset + 1) % (textWidth() + Gap);
    update();
}

void ScrollingLine::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = rect();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (!scrolling()) {
        painter.drawText(area, flags, text());
        return;
    }
    const int span = textWidth() + Gap;
    painter.drawText(area.translated(-m_offset, 0).adjusted(0, 0, span, 0), flags, text());
    painter.drawText(area.translated(span - m_offset, 0).adjusted(0, 0, span, 0), flags, text());
}

void ScrollingLine::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    restart();
}

void ScrollingLine::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    m_timer->stop();
}

void ScrollingLine::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    restart();
}

} // namespace vidmo
