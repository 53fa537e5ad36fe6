// The achievements screen: every configured achievement as an item of the unit's scroller, those
// ready to claim first, then those in progress (closest to done first), then the claimed ones; the list
// starts scrolled to the first claimable item, else to the first in progress. The items are cloned
// from the layout's one "Achievement" control when the layout is built. The not-enough popups ask it
// whether a reward of theirs waits to be claimed. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <map>

namespace Skyhaul
{
class Achievement;

class AchievementsUnit : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "AchievementsUnit";
    static constexpr const char* kUnitName = "Achievements";
    static constexpr const char* kTemplatePrefix = "Achievement";
    static constexpr const char* kPlayerDataEvent = "PLAYER_DATA_UPDATED";

    AchievementsUnit();
    ~AchievementsUnit() override;

    // The controls that are not items always; the items only while the pointer is inside the list.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    void Activate(bool fade) override;
    void OnLayoutCreated() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // "PLAYER_DATA_UPDATED" refreshes the list while the screen is active.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Whether an unlocked achievement pays a reward of that kind.
    bool HasClaimableCoins() const;
    bool HasClaimableGems() const;
    bool HasClaimableFuel() const;

    const std::map<unsigned, Achievement*>& GetItems() const { return m_Items; }
    // Regroups, reorders and rescrolls the list.
    void Refresh();

private:
    bool HasClaimable(int32_t rewardType) const;

    std::map<unsigned, Achievement*> m_Items;
};
}
