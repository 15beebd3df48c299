/*
 * Shows the user's own stations as skinned slot buttons, with two edits and an add button that
 * fills the first empty slot and a pop-up menu that empties one. Each show that isNewShow accepts
 * reloads button texts and MyRadioUrls from the OwnStationStore. Adding and deleting update the
 * buttons and MyRadioUrls first and then the store, inside guard with the message box. A slot
 * counts as free exactly when its button text is empty. A slot click hands its address and name to
 * the main window and clicks its Button1.
 */
#include "radio/tmyradioform.h"

#include "app/tform1.h"
#include "radio/radiopanel.h"
#include "settings/interfacetexts.h"
#include "ui/guard.h"
#include "ui/skinbutton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace vidmo {

namespace {

// A 3×3 grid: slot k goes to column (k-1)%3 and row (k-1)/3, so slot 5 sits at (81, 48); the
// tables cover nine slots.
constexpr int SlotLeft[3] = {15, 81, 147};
constexpr int SlotTop[3] = {8, 48, 88};

// Language keys that applyWindowTexts looks up for the objects named here.
constexpr WindowText Texts[] = {
    {"MyRadio", "StationName", "sLabel1"},
    {"MyRadio", "StationAddress", "sLabel2"},
    {"MyRadio", "Add", "sBitBtn10"},
    {"MyRadio", "Delete", "N1"},
};

} // namespace

TMyRadioForm::TMyRadioForm(AppContext &ctx)
    : SecondaryWindow(ctx), m_store(std::make_unique<OwnStationStore>(ctx))
{
    setupWindow(this, QStringLiteral("MyRadioForm"), ClientWidth, ClientHeight,
                TitleButtons::CloseMinimize);
    setFont(layoutFont(QStringLiteral("Tahoma"), 8));
    setWindowModality(Qt::ApplicationModal);

    // Buttons are indexed from 1, so m_bitBtn[0] stays null; index 10 is the add button.
    for (int k = 1; k <= Slots; ++k) {
        auto *b = new SkinButton(QStringLiteral("sBitBtn%1").arg(k), QString(), this);
        b->setGeometry(SlotLeft[(k - 1) % 3], SlotTop[(k - 1) / 3], 64, 38);
        // k is captured by value, so each button reports its own slot.
        connect(b, &QPushButton::clicked, this, [this, k] { slotClick(k); });
        m_bitBtn[size_t(k)] = b;
    }

    sLabel1 = new QLabel(QStringLiteral("Название радиостанции"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->move(55, 144);
    sLabel1->adjustSize();
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setGeometry(15, 160, 196, 21);

    sLabel2 = new QLabel(QStringLiteral("Ссылка на радиостанцию"), this);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    sLabel2->move(50, 190);
    sLabel2->adjustSize();
    sEdit2 = new QLineEdit(this);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    sEdit2->setGeometry(15, 210, 196, 21);

    auto *add = new SkinButton(QStringLiteral("sBitBtn10"), QStringLiteral("Добавить"), this);
    add->setGeometry(70, 240, 100, 25);
    connect(add, &QPushButton::clicked, this, &TMyRadioForm::sBitBtn10Click);
    // Sharing the array puts the add button under sBitBtn(10) and under the context menu too.
    m_bitBtn[10] = add;

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    N1 = PopupMenu3->addAction(QStringLiteral("Удалить радиостанцию"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &TMyRadioForm::N1Click);

    // Every button of the window offers the menu, the add button too.
    attachContextMenu(this, m_bitBtn, [this](SkinButton *b, const QPoint &pos) {
        // Remembered so that N1Click knows which slot to clear.
        m_popupComponent = b;
        PopupMenu3->popup(b->mapToGlobal(pos));
    });

    // A click into either edit empties it.
    onLeftPress(sEdit1, [this] { sEdit1Click(); });
    onLeftPress(sEdit2, [this] { sEdit2Click(); });

    applyWindowTexts(m_ctx, this, Texts);
}

SkinButton *TMyRadioForm::sBitBtn(int number) const
{
    // Accepts 1..Slots+1; index 0 is never filled, so it and anything out of range give nullptr.
    if (number < 1 || number > Slots + 1)
        return nullptr;
    return m_bitBtn[size_t(number)];
}

QString TMyRadioForm::fieldsMissingText() const
{
    return m_ctx.lang(QStringLiteral("MyRadio"), QStringLiteral("FieldsMissing"),
                      QStringLiteral("Некорректно заполнены обязательные поля"));
}

QString TMyRadioForm::noFreeSlotText() const
{
    return m_ctx.lang(QStringLiteral("MyRadio"), QStringLiteral("NoFreeSlot"),
                      QStringLiteral("Нет свободных кнопок"));
}

void TMyRadioForm::showEvent(QShowEvent *event)
{
    SecondaryWindow::showEvent(event);
    if (isNewShow(event))
        FormShow();
}

void TMyRadioForm::FormShow()
{
    // load() is indexed 0..Slots-1, so it must yield at least Slots entries; an empty name leaves
    // that slot free.
    const auto stations = m_store->load();
    for (int k = 1; k <= Slots; ++k) {
        m_bitBtn[size_t(k)]->setText(stations[size_t(k - 1)].name);
        MyRadioUrls[size_t(k - 1)] = stations[size_t(k - 1)].address;
    }
}

void TMyRadioForm::slotClick(int slot)
{
    TForm1 *main = m_ctx.windows.Form1;
    // Set before the click, so they are in place when Button1's handler runs.
    main->MyRadioUrl = MyRadioUrls[size_t(slot - 1)];
    main->radio().setNextStationName(m_bitBtn[size_t(slot)]->text());
    main->Button1->click();
}

void TMyRadioForm::sBitBtn10Click()
{
    IMessageBox &box = *m_ctx.services.messageBox;
    // Both fields are required; a missing one changes nothing.
    if (sEdit1->text().isEmpty() || sEdit2->text().isEmpty()) {
        box.show(fieldsMissingText());
        return;
    }
    int slot = 0;
    // Takes the first empty slot: with slots 1 and 2 named and 3 empty, slot becomes 3 and the
    // loop stops.
    for (int k = 1; k <= Slots && slot == 0; ++k) {
        if (m_bitBtn[size_t(k)]->text().isEmpty())
            slot = k;
    }
    if (slot == 0) {
        box.show(noFreeSlotText());
        return;
    }
    // The window is updated before storing, so a failed store leaves the slot filled here until
    // the next FormShow reads the store again.
    m_bitBtn[size_t(slot)]->setText(sEdit1->text());
    MyRadioUrls[size_t(slot - 1)] = sEdit2->text();
    guard(box, [&] { m_store->store(slot, {sEdit1->text(), sEdit2->text()}); });
}

void TMyRadioForm::N1Click()
{
    // A menu opened on the add button matches no slot, so nothing is deleted.
    for (int k = 1; k <= Slots; ++k) {
        if (m_popupComponent != m_bitBtn[size_t(k)])
            continue;
        m_bitBtn[size_t(k)]->setText(QString());
        // Cleared here too, so the emptied slot no longer plays the old station.
        MyRadioUrls[size_t(k - 1)].clear();
        guard(*m_ctx.services.messageBox, [&] { m_store->erase(k); });
    }
}

// Reached through onLeftPress on the edit.
void TMyRadioForm::sEdit1Click() { sEdit1->clear(); }
void TMyRadioForm::sEdit2Click() { sEdit2->clear(); }

} // namespace vidmo
