#pragma once

#include "settings/settingsfile.h"

#include <QString>

#include <array>

namespace vidmo {

struct AppContext;

// The nine own stations in [MyRadio] of Setting.ini, read and written key by
// key through the settings file. The own-stations window decides which slot is
// free (by its buttons' captions); this only moves values to and from the file.
class OwnStationStore final
{
public:
    static constexpr int Slots = SettingsFile::OwnStationSlots;

    struct Station
    {
        QString name;
        QString address;
    };

    explicit OwnStationStore(AppContext &ctx);

    // Slot 1 .. Slots at index 0 .. Slots - 1; a missing key reads as empty.
    std::array<Station, Slots> load() const;

    // Writes the name, then the address, of slot 1 .. Slots. A failed write
    // throws; a name already written stays.
    void store(int slot, const Station &station);
    // A deleted slot keeps both keys, with empty values.
    void erase(int slot);

private:
    AppContext &m_ctx;
};

} // namespace vidmo
