// One day of the daily-reward calendar: its reward (coins, gems or a present box), the day number,
// locked with a lock or tomorrow's countdown, collectable, or collected with its tick. The tile's own
// "Submit" action collects it: coins and gems are paid and claimed at once with their amount
// animation, a box plays its opening and then hands over to the present screen. Tiles are cloned from
// the layout's first one. Main thread only.
#pragma once

#include "Src/Quests/sh_DailyRewardCalendar.h"
#include "Src/UI/Controllers/sh_SliderObject.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CEffectObject;
class CSpineAnimObject;
class CTextObject;
class IObject;
}

namespace Nimbrel::Context
{
class DailyReward;
}

namespace Skyhaul
{
class DailyReward : public SliderObject
{
public:
    static constexpr const char* kNamePrefix = "DailyReward-";
    static constexpr const char* kUnitId = "DailyRewardUnit";
    static constexpr const char* kPresentScreen = "PresentScreen";
    static constexpr const char* kUpdatedEvent = "DAILYREWARDS_UPDATED";
    static constexpr const char* kRewardSource = "daily_reward";
    static constexpr const char* kDefaultBox = "Box";
    static constexpr float kTickHeldProgress = 0.99f;

    DailyReward();
    ~DailyReward() override;

    // The object as a text object whose dictionary phrase became substitutable; null for another kind.
    static Orvane::Layout::CTextObject* PrepareText(Orvane::Layout::IObject* object);

    // Nothing: the unit sets every tile up.
    void Reset() override {}
    // Passed on only while collectable.
    void HandleInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return kNamePrefix; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    DailyReward* Clone() const override;

    // The held daily reward of the day overrides the reward given. A countdown of another month goes.
    void Setup(int32_t amount, int32_t kind, int32_t day, const char* box);
    void SetAvailability(bool unlocked, bool tomorrow);
    void SetClaimed();
    void CollectReward();
    void OnSubmit(Orvane::UI::ActionParameters* parameters);
    // A held reward with "Fuel" shown as a collectable box.
    bool HasClaimableFuel() const;
    // The service data of a held reward over the tile's reward.
    void ApplyServiceData(const nlohmann::json& data);

    void StartCountdown();
    void StopCountdown();
    // The box art this tile loaded itself is released.
    void ReleaseLoadedArt();
    // A claim's amount or box animation runs.
    bool IsAnimating() const { return m_AmountAnimation || m_BoxAnimation; }

    int32_t GetDay() const { return m_Day; }
    int32_t GetKind() const { return m_Reward.kind; }
    int32_t GetAmount() const { return m_Reward.amount; }
    const std::string& GetBoxName() const { return m_Reward.box; }
    int32_t GetAmountAnimationIndex() const { return m_AmountAnimationIndex; }
    int64_t GetCountdownEnd() const { return m_CountdownEnd; }
    bool IsCounting() const { return m_Counting; }
    // "" without a "Time_string".
    std::string GetTimeText() const;
    // The "Reward" object of that state and kind; null when the layout has none.
    Orvane::Layout::IObject* GetRewardObject(int state, int32_t kind) const;
    Orvane::Layout::IObject* GetLock() const { return m_Lock; }
    const std::vector<Orvane::Layout::IObject*>& GetTomorrowObjects() const { return m_Tomorrow; }
    const std::vector<Orvane::Layout::CTextObject*>& GetAmountTexts() const { return m_AmountTexts; }

protected:
    SliderObject* CreateEmpty() const override { return new DailyReward; }

private:
    // The held daily reward of the day, the first in the manager's order; null without one.
    const Nimbrel::Context::DailyReward* HeldReward() const;
    void RefreshView();
    void ShowAmounts();
    void HideOtherKinds(int state);
    // The box child the tile's box name asks for, shown alone in the state's box object.
    Orvane::Layout::CSpineAnimObject* ShowBox(int state);
    void ChooseAmountAnimation();
    void TickCountdown();
    void SetTimeText(int64_t seconds);
    void RestartTick();
    void OpenPresentScreen();
    void Pay(int32_t kind);

    using KindMap = std::map<int32_t, Orvane::Layout::IObject*>;
    DailyRewardCalendar::Reward m_Reward;
    int32_t m_Day = 0;
    std::map<int, KindMap> m_RewardObjects;
    std::vector<Orvane::Layout::CTextObject*> m_AmountTexts;
    std::vector<Orvane::Layout::CTextObject*> m_DayTexts;
    std::vector<Orvane::Layout::IObject*> m_Tomorrow;
    Orvane::Layout::CEffectObject* m_Tick = nullptr;
    Orvane::Layout::IObject* m_Lock = nullptr;
    Orvane::Layout::IObject* m_UnlockedPressed = nullptr;
    Orvane::Layout::CTextObject* m_TimeText = nullptr;
    Orvane::UI::Control* m_Button = nullptr;
    int64_t m_CountdownEnd = 0;
    bool m_Counting = false;
    int32_t m_AmountAnimationIndex = 0;
    Orvane::Layout::CSpineAnimObject* m_AmountAnimation = nullptr;
    Orvane::Layout::CSpineAnimObject* m_BoxAnimation = nullptr;
    std::vector<Orvane::Layout::CSpineAnimObject*> m_LoadedArt;
};
}
