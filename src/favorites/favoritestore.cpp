/*
 * Keeps the favourite slots' captions on a fixed list of buttons, in step with the settings file.
 * load copies each stored favourite onto its button, add fills the first empty button, and clear
 * empties one button; each change writes only that slot back. Slots are numbered from 1, so slot k
 * is button k-1, and slotOf answers 0 for a button that is no slot.
 */
#include "favorites/favoritestore.h"

#include "favorites/favoritevalue.h"
#include "settings/settingsfile.h"
#include "ui/appcontext.h"
#include "ui/platform.h"

#include <QAbstractButton>

namespace vidmo {

FavoriteStore::FavoriteStore(AppContext &ctx, QVector<QAbstractButton *> slotButtons)
    : m_ctx(ctx), m_slots(std::move(slotButtons))
{
    // The buttons come in slot order, and every method indexes them from 0 up to
    // FavoriteSlotCount-1.
    Q_ASSERT(m_slots.size() == FavoriteSlotCount);
}

void FavoriteStore::load()
{
    for (int k = 1; k <= FavoriteSlotCount; ++k)
        m_slots[k - 1]->setText(m_ctx.settingsFile->favorite(k));
}

void FavoriteStore::add(const QAbstractButton *source)
{
    for (int k = 1; k <= FavoriteSlotCount; ++k) {
        // A null source fills nothing, but the check below still runs. Filling the last empty slot
        // leaves none empty, so the NoFavorite message then shows after that same add.
        if (m_slots[k - 1]->text().isEmpty() && source) {
            m_slots[k - 1]->setText(source->text());
            write(k);
            break;
        }
    }
    for (const QAbstractButton *slot : m_slots) {
        if (slot->text().isEmpty())
            return;
    }
    m_ctx.services.messageBox->show(
        m_ctx.lang(QStringLiteral("Message"), QStringLiteral("NoFavorite")));
}

void FavoriteStore::clear(const QObject *button)
{
    const int k = slotOf(button);
    // 0 means the button is not a slot, for example the close button the context menu also opens
    // on, or a null pointer.
    if (k == 0)
        return;
    m_slots[k - 1]->setText(QString());
    write(k);
}

int FavoriteStore::slotOf(const QObject *button) const
{
    for (int k = 1; k <= FavoriteSlotCount; ++k) {
        if (m_slots[k - 1] == button)
            return k;
    }
    return 0;
}

// slot must be 1..FavoriteSlotCount. The caption is read back from the button, so it is whatever
// load, add or clear last set.
QString FavoriteStore::caption(int slot) const { return m_slots[slot - 1]->text(); }

void FavoriteStore::write(int slot)
{
    // What is written is the button's caption, as the slot now shows it.
    m_ctx.settingsFile->setFavorite(slot, favoriteStoredValue(m_slots[slot - 1]->text()));
}

} // namespace vidmo
