#pragma once

#include <QLabel>
#include <QString>

class QTimer;

namespace vidmo {

// One line of text in a strip that may be too short for it: a text that fits
// stands still, a longer one scrolls by while the strip is shown. A label, so
// that every skin colours it as its labels.
class ScrollingLine final : public QLabel
{
    Q_OBJECT

public:
    explicit ScrollingLine(QWidget *parent);

    // Shows text from its start; text() reads it back.
    void showText(const QString &text);
    // True while the text is too long for the strip and moves.
    bool scrolling() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restart();
    void step();
    int textWidth() const;

    QTimer *m_timer = nullptr;
    int m_offset = 0;
};

} // namespace vidmo
