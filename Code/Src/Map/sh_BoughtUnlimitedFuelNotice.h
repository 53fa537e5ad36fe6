// Remembers an unlimited-fuel purchase that the game services report with the player data, and asks
// for the unlimited-fuel popup on every frame on which no unit is shown, until the popup takes the
// bought time. Owned by the game context. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace Skyhaul
{
class BoughtUnlimitedFuelNotice
{
public:
    // The dialog manager's "Popup_UnlimitedFuel".
    static constexpr int kUnlimitedFuelPopup = 39;

    BoughtUnlimitedFuelNotice() = default;
    BoughtUnlimitedFuelNotice(const BoughtUnlimitedFuelNotice&) = delete;
    BoughtUnlimitedFuelNotice& operator=(const BoughtUnlimitedFuelNotice&) = delete;

    void Init() {}
    // The frame time is not used.
    void Update(float dt);

    // The whole player-data object: a numeric "BoughtUnlimitedFuelTime" from 0 to 2^64 - 1 becomes the
    // bought time, its fraction dropped. Anything else leaves it; a value that is there but no such
    // number is logged.
    void LoadFromPlayerData(const nlohmann::json& playerData);

    // Hours of unlimited fuel bought; 0 when there is nothing to announce.
    uint64_t GetBoughtTime() const { return m_BoughtTime; }
    void SetBoughtTime(uint64_t hours) { m_BoughtTime = hours; }

private:
    uint64_t m_BoughtTime = 0;
};
}
