// The daily-reward screen: the month's calendar from the game configuration, one tile per day (the
// layout's "DailyReward" and its clones "DailyReward-<index>", up to 31) in the scroller, the days the
// service says the player reached collectable, tomorrow's tile counting down to the next day, the
// month's name, the days logged in and the days left. A new month seen through "DAILYREWARDS_UPDATED"
// builds the calendar anew and closes an open present screen. Closing the screen with nothing to
// collect may offer the notification permission. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class DailyReward;
class ScrollBar;

class DailyRewardUnit : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kUnitId = "DailyRewardUnit";
    static constexpr const char* kUpdatedEvent = "DAILYREWARDS_UPDATED";
    static constexpr const char* kPresentScreen = "PresentScreen";
    static constexpr int32_t kPermissionNotification = 8;
    static constexpr float kPermissionNotificationDuration = 4.0f;

    DailyRewardUnit();
    ~DailyRewardUnit() override;

    void OnLayoutCreated() override;
    // Builds the calendar of the day clock's month.
    void OnActivate() override;
    void Deactivate(bool fade) override;
    // The clones run with the unit's own controls.
    bool Update(float dt) override;
    // Nothing while a tile's claim animation runs.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // Also forgets the tiles and deletes the clones.
    void DestroyLayout() override;
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Builds the calendar, then whether a collectable box holds fuel.
    bool HasAvailableFuelReward();
    // Every tile's state from the playing days and the held daily rewards.
    void UpdateView();

    // Day 1-31; null for a tile not made.
    DailyReward* GetTile(int32_t day) const;
    int32_t GetMonth() const { return m_Month; }
    int32_t GetToday() const { return m_Today; }
    int32_t GetDayCount() const { return m_DayCount; }
    DailyReward* GetScrollTarget() const { return m_ScrollTarget; }
    ScrollBar* GetTileScroller() const;

private:
    void BuildCalendar();
    DailyReward* MakeTile(size_t index);
    bool IsAnyTileAnimating() const;
    bool IsAnyTileCollectable() const;

    std::array<DailyReward*, 31> m_Tiles{};
    // The clones; their objects belong to the layout.
    std::vector<std::unique_ptr<DailyReward>> m_Clones;
    Orvane::Layout::CTextObject* m_MonthText = nullptr;
    Orvane::Layout::CTextObject* m_LoggedIn = nullptr;
    Orvane::Layout::CTextObject* m_ResetIn = nullptr;
    DailyReward* m_ScrollTarget = nullptr;
    int32_t m_Month = 0;
    int32_t m_Today = 0;
    int32_t m_DayCount = 0;
};
}
