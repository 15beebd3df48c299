#pragma once

#include <QString>
#include <QWidget>

class QTimer;

namespace vidmo {

// One line of text in a strip that may be too short for it: a text that fits
// stands still, a longer one scrolls by while the strip is shown.
class ScrollingLine final : public QWidget
{
    Q_OBJECT

public:
    explicit ScrollingLine(QWidget *parent);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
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

    QString m_text;
    QTimer *m_timer = nullptr;
    int m_offset = 0;
};

} // namespace vidmo
