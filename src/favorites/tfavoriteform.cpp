/*
 * Builds the favourites window. buildSlots creates the slot buttons in columns of eight and hands
 * them to the store while the members are still being initialised. The constructor body then adds
 * the close button, the hidden dispatcher button and the clear menu, and FormCreate loads the
 * stored captions and attaches the context menu. A slot click records its caption in
 * FavoriteCaption and goes through sButton1Click, which runs the dispatch inside guard. The menu's
 * clear action acts on the button the menu was last opened on.
 */
#include "favorites/tfavoriteform.h"

#include "favorites/favoritevalue.h"
#include "settings/interfacetexts.h"
#include "ui/guard.h"
#include "ui/skinbutton.h"
#include "ui/windowutil.h"

#include <QAction>
#include <QMenu>

namespace vidmo {

namespace {

// Slot k is placed at column (k-1)/8 and row (k-1)%8. Slot 10 has index 9, so it goes to column 1
// (left 81) and row 1 (top 48).
constexpr int SlotColumnLeft[3] = {15, 81, 147};
constexpr int SlotRowTop[8] = {8, 48, 88, 128, 168, 208, 248, 288};

// The hidden sButton1 keeps its caption: nobody sees it.
constexpr WindowText Texts[] = {
    {"Favorites", "Close", "sBitBtn25"},
    {"Favorites", "Clear", "N1"},
};

} // namespace

TFavoriteForm::TFavoriteForm(AppContext &ctx)
    : SecondaryWindow(ctx), m_store(ctx, buildSlots()), m_dispatch(ctx)
{
    setupWindow(this, QStringLiteral("FavoriteForm"), ClientWidth, ClientHeight,
                TitleButtons::Close);
    setFont(layoutFont(QStringLiteral("Tahoma"), 8));

    auto *close = new SkinButton(QStringLiteral("sBitBtn25"), QStringLiteral("Закрыть"), this);
    close->setGeometry(81, 345, 64, 25);
    m_bitBtn[25] = close;
    connect(close, &QPushButton::clicked, this, &TFavoriteForm::sBitBtn25Click);

    sButton1 = new QPushButton(QStringLiteral("Избранное"), this);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    sButton1->setGeometry(8, 345, 65, 25);
    sButton1->hide();
    connect(sButton1, &QPushButton::clicked, this, &TFavoriteForm::sButton1Click);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N1 = PopupMenu2->addAction(QStringLiteral("Очистить"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &TFavoriteForm::N1Click);
    // Runs after sBitBtn25 and N1 exist, because Texts names both by object name.
    applyWindowTexts(m_ctx, this, Texts);

    FormCreate();
}

// Runs before the window itself is set up: the store needs its buttons.
QVector<QAbstractButton *> TFavoriteForm::buildSlots()
{
    QVector<QAbstractButton *> slotButtons;
    for (int k = 1; k <= FavoriteSlotCount; ++k) {
        const int index = k - 1;
        auto *b = new SkinButton(QStringLiteral("sBitBtn%1").arg(k), QString(), this);
        b->setGeometry(SlotColumnLeft[index / 8], SlotRowTop[index % 8], 64, 38);
        connect(b, &QPushButton::clicked, this, [this, b] { slotClick(b); });
        // Stored at index k, so m_bitBtn[0] stays null and sBitBtn(number) needs no offset.
        m_bitBtn[size_t(k)] = b;
        slotButtons << b;
    }
    return slotButtons;
}

void TFavoriteForm::FormCreate()
{
    m_store.load();
    // sBitBtn1 to sBitBtn25, the close button too.
    attachContextMenu(this, m_bitBtn,
                      [this](SkinButton *b, const QPoint &pos) { showPopupMenu(b, pos); });
}

SkinButton *TFavoriteForm::sBitBtn(int number) const
{
    // The array has 26 entries: 0 and anything above 25 give nullptr, and 1..25 give the slots and
    // the close button.
    if (number < 1 || number >= int(m_bitBtn.size()))
        return nullptr;
    return m_bitBtn[size_t(number)];
}

void TFavoriteForm::slotClick(SkinButton *slot)
{
    // Kept in a member so that sButton1Click, even when reached through the hidden button, plays
    // the slot clicked last.
    FavoriteCaption = slot->text();
    sButton1Click();
}

void TFavoriteForm::sButton1Click()
{
    guard(*m_ctx.services.messageBox, [this] { m_dispatch.run(FavoriteCaption); });
}

void TFavoriteForm::N1Click()
{
    // m_popupComponent is null until a menu has been opened. slotOf then finds no slot and clear
    // does nothing, as it does for the close button.
    guard(*m_ctx.services.messageBox, [this] { m_store.clear(m_popupComponent); });
}

void TFavoriteForm::sBitBtn25Click() { close(); }

void TFavoriteForm::showPopupMenu(SkinButton *button, const QPoint &pos)
{
    // Recorded before the menu opens so that N1Click knows which button to clear.
    m_popupComponent = button;
    PopupMenu2->popup(button->mapToGlobal(pos));
}

} // namespace vidmo
