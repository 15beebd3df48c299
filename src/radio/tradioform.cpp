/*
 * Builds the mini radio strip: four tool buttons from the Strip table, a volume bar and a
 * scrolling status line. Each button clicks a main-window button (10 record, 11 stop recording, 12
 * off), and the volume bar writes through to the main sScrollBar1. On a new show it copies the
 * main window's record-button visibility and volume in; on an accepted close it copies them back
 * and shows the main window. The status line follows RadioStatus::changed and hides while the line
 * is empty.
 */
#include "radio/tradioform.h"

#include "app/tform1.h"
#include "radio/radiopanel.h"
#include "radio/radiostatus.h"
#include "radio/scrollingline.h"
#include "settings/interfacetexts.h"
#include "ui/icons.h"

#include <QCloseEvent>
#include <QScrollBar>
#include <QToolButton>

namespace vidmo {

namespace {

// One strip button: its number in sSpeedButtonN and m_speedBtn, its x position, its tooltip and
// its icon name.
struct StripButton
{
    int number;
    int left;
    const char16_t *hint;
    const char *picture;
};

// Buttons 1 and 2 share x = 5, since only one of record and stop recording is visible at a time.
constexpr StripButton Strip[] = {
    {1, 5, u"Записать радио", "record"},
    {2, 5, u"Остановить запись", "stoprecord"},
    {3, 40, u"Выключить радио", "off"},
    {4, 235, u"Вернуться к Vidmo Player", "back"},
};

// The strip's hints are the radio panel's, and the way back.
constexpr WindowText Texts[] = {
    {"Radio", "Record", "sSpeedButton1", TextProperty::Hint},
    {"Radio", "StopRecording", "sSpeedButton2", TextProperty::Hint},
    {"Radio", "RadioOff", "sSpeedButton3", TextProperty::Hint},
    {"Radio", "BackToPlayer", "sSpeedButton4", TextProperty::Hint},
};

} // namespace

TRadioForm::TRadioForm(AppContext &ctx) : SecondaryWindow(ctx, MainWindowTie::InItsPlace)
{
    setupWindow(this, QStringLiteral("RadioForm"), ClientWidth, ClientHeight,
                TitleButtons::TitleOnly);
    setFont(layoutFont(QStringLiteral("Tahoma"), 8));

    for (const auto &s : Strip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("sSpeedButton%1").arg(s.number));
        b->setGeometry(s.left, 3, 32, 32);
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setToolTip(QString::fromUtf16(s.hint));
        b->setIcon(radioPanelIcon(QString::fromLatin1(s.picture)));
        m_speedBtn[size_t(s.number)] = b;
    }
    // Record starts visible, stop recording hidden.
    m_speedBtn[2]->hide();

    sScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    sScrollBar1->setObjectName(QStringLiteral("sScrollBar1"));
    sScrollBar1->setGeometry(75, 10, 155, 17);
    sScrollBar1->setRange(0, 100);
    sScrollBar1->setPageStep(1); // the thinnest thumb; a page click steps by one
    // Full volume until FormShow copies the main bar.
    sScrollBar1->setValue(100);

    // The strip is full; the ten pixels under the volume bar are what is left.
    statusLine = new ScrollingLine(this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setGeometry(75, 27, 155, 10);
    QFont small = font();
    small.setPixelSize(9);
    statusLine->setFont(small);
    statusLine->hide();
    // The line stays hidden until a non-empty status arrives.
    connect(&m_ctx.windows.Form1->radio().status(), &RadioStatus::changed, this,
            &TRadioForm::showRadioStatus);

    // Every change, the one FormShow makes included, goes to the main bar; an equal value there
    // emits no further change.
    connect(sScrollBar1, &QScrollBar::valueChanged, this, &TRadioForm::sScrollBar1Change);
    connect(m_speedBtn[1], &QToolButton::clicked, this, &TRadioForm::sSpeedButton1Click);
    connect(m_speedBtn[2], &QToolButton::clicked, this, &TRadioForm::sSpeedButton2Click);
    connect(m_speedBtn[3], &QToolButton::clicked, this, &TRadioForm::sSpeedButton3Click);
    connect(m_speedBtn[4], &QToolButton::clicked, this, &TRadioForm::sSpeedButton4Click);

    applyWindowTexts(m_ctx, this, Texts);
}

QToolButton *TRadioForm::sSpeedButton(int number) const
{
    // Valid numbers are 1..4; index 0 is never filled.
    if (number < 1 || number >= int(m_speedBtn.size()))
        return nullptr;
    return m_speedBtn[size_t(number)];
}

void TRadioForm::showEvent(QShowEvent *event)
{
    SecondaryWindow::showEvent(event);
    // A return from the tray is no new show.
    if (!event->spontaneous() && !m_ctx.windows.Form1->restoringFromTray())
        FormShow();
}

void TRadioForm::closeEvent(QCloseEvent *event)
{
    SecondaryWindow::closeEvent(event);
    // Hands back only when the close was not refused.
    if (event->isAccepted())
        FormClose();
}

void TRadioForm::FormShow()
{
    followMainButtons();
    sScrollBar1->setValue(m_ctx.windows.Form1->sScrollBar1->value());
}

void TRadioForm::FormClose()
{
    TForm1 *main = m_ctx.windows.Form1;
    // isHidden, not isVisible: once this window is closed its children are not visible at all, but
    // their own hidden state still tells which button was showing.
    main->sSpeedButton(10)->setVisible(!m_speedBtn[1]->isHidden());
    main->sSpeedButton(11)->setVisible(!m_speedBtn[2]->isHidden());
    main->sScrollBar1->setValue(sScrollBar1->value());
    main->show();
}

void TRadioForm::followMainButtons()
{
    const TForm1 *main = m_ctx.windows.Form1;
    // Reads isHidden for the same reason, since the main window may be hidden while the strip
    // stands in its place.
    m_speedBtn[1]->setVisible(!main->sSpeedButton(10)->isHidden());
    m_speedBtn[2]->setVisible(!main->sSpeedButton(11)->isHidden());
}

void TRadioForm::sScrollBar1Change()
{
    m_ctx.windows.Form1->sScrollBar1->setValue(sScrollBar1->value());
}

void TRadioForm::sSpeedButton1Click()
{
    // The swap comes before the main click; followMainButtons then undoes it if the main window
    // did not take the click.
    m_speedBtn[1]->hide();
    m_speedBtn[2]->show();
    m_ctx.windows.Form1->sSpeedButton(10)->click();
    followMainButtons();
}

void TRadioForm::sSpeedButton2Click()
{
    m_speedBtn[1]->show();
    m_speedBtn[2]->hide();
    m_ctx.windows.Form1->sSpeedButton(11)->click();
}

void TRadioForm::showRadioStatus()
{
    // Also set as tooltip, since the ten-pixel line may hold only part of the text at once.
    const QString line = m_ctx.windows.Form1->radio().status().line();
    statusLine->showText(line);
    statusLine->setToolTip(line);
    statusLine->setVisible(!line.isEmpty());
}

void TRadioForm::sSpeedButton3Click() { m_ctx.windows.Form1->sSpeedButton(12)->click(); }

void TRadioForm::sSpeedButton4Click()
{
    // close() runs closeEvent, whose FormClose hands buttons and volume back.
    close();
    // FormClose has shown the main window already; showing it again is harmless.
    m_ctx.windows.Form1->show();
}

} // namespace vidmo
