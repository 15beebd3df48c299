/*
 * Copies the own-station slots between the settings file and an array of name/address pairs,
 * reading and writing each key separately.
 */
#include "radio/ownstationstore.h"

#include "ui/appcontext.h"

namespace vidmo {

OwnStationStore::OwnStationStore(AppContext &ctx) : m_ctx(ctx) {}

std::array<OwnStationStore::Station, OwnStationStore::Slots> OwnStationStore::load() const
{
    const SettingsFile &file = *m_ctx.settingsFile;
    std::array<Station, Slots> stations;
    for (int k = 1; k <= Slots; ++k) {
        // The file numbers slots from 1, so slot k is stored at array index k - 1.
        Station &s = stations[size_t(k - 1)];
        s.name = file.ownStationName(k);
        s.address = file.ownStationAddress(k);
    }
    return stations;
}

void OwnStationStore::store(int slot, const Station &station)
{
    SettingsFile &file = *m_ctx.settingsFile;
    file.setOwnStationName(slot, station.name);
    file.setOwnStationAddress(slot, station.address);
}

void OwnStationStore::erase(int slot) { store(slot, Station{}); }

} // namespace vidmo
