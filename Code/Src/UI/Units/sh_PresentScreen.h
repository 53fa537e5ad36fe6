// The popup in which the player opens the present of a daily-reward day: the chosen box drops in
// ("Falling"), idles until the claim button is pressed ("Idle"), opens with the animation of the reward
// type it pays ("Open_Coins", "Open_Gems" or "Open_Fuel") while the amount rides the box's slot
// "Numbers", and once the opening ends the day is claimed through the reward manager's calendar, the
// reward is credited and the popup hides itself. The daily-reward screen hands it, as the unit's
// arguments, a JSON text:
//   {"day": n, "reward": [{"Coins": n, "Gems": n, "Fuel": n}, ...], "box": "<box id>"}
// A later amount of a type replaces an earlier one; only the lowest type present is paid. The box is the
// child of the scene object "BoxAnimations" with that "UI_ObjectID", "Box" when there is none. A present
// closed unclaimed, or claimed without a reward, is reported with "DAILYREWARDS_UPDATED". Main thread
// only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <string>

namespace Orvane::Layout
{
class CSceneObject;
class CSoundObject;
class CSpineAnimObject;
class IObject;
}

namespace Skyhaul
{
class PresentScreen : public BaseUnit
{
public:
    enum RewardType : int32_t
    {
        RewardCoins = 0,
        RewardGems = 1,
        RewardFuel = 2,
    };

    static constexpr const char* kUnitId = "PresentScreen";
    static constexpr const char* kBoxAnimations = "BoxAnimations";
    static constexpr const char* kDefaultBox = "Box";
    static constexpr const char* kClaimButton = "ClaimPresent";
    static constexpr const char* kNumbersSlot = "Numbers";
    static constexpr const char* kRewardSource = "daily_reward";
    static constexpr const char* kUpdatedEvent = "DAILYREWARDS_UPDATED";
    static constexpr int32_t kDefaultDay = 1;
    // The share of the opening animation after which the box goes on the unit-animation list.
    static constexpr float kRegisterProgress = 0.75f;

    PresentScreen();
    ~PresentScreen() override;

    bool Update(float dt) override;
    // Reads the arguments, disables the claim, chooses the box and lets it fall.
    void Activate(bool fade) override;
    // Reports a present still unclaimed.
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    // The layout's objects are forgotten only with the layout.
    void ReleaseResources(bool flush, bool destroyLayout) override;

    // The claim button's extra action.
    void OnOpenPresent(Orvane::UI::ActionParameters* parameters);

    int32_t GetDay() const { return m_Day; }
    const std::map<int32_t, int32_t>& GetRewards() const { return m_Rewards; }
    // The box of this showing; null while none.
    Orvane::Layout::CSpineAnimObject* GetBox() const { return m_Box; }

private:
    void ReadArguments();
    // Shows the chosen box and hides the other kinds.
    void ChooseBox();
    // Unregistered and its resources released; nothing without a box.
    void DropBox();
    void StartOpening(const char* animation, Orvane::Layout::CSoundObject* sound);
    void FollowNumbersSlot();
    void Claim();
    void Hide();

    Orvane::Layout::CSpineAnimObject* m_Box = nullptr;
    Orvane::Layout::CSceneObject* m_BoxAnimations = nullptr;
    Orvane::Layout::IObject* m_CountText = nullptr;
    Orvane::Layout::CSoundObject* m_FallSound = nullptr;
    Orvane::Layout::CSoundObject* m_IdleSound = nullptr;
    Orvane::Layout::CSoundObject* m_GemSound = nullptr;
    Orvane::Layout::CSoundObject* m_CoinSound = nullptr;
    Orvane::Layout::CSoundObject* m_FuelSound = nullptr;
    Orvane::UI::Control* m_ClaimButton = nullptr;
    std::string m_OpenAnimation;
    std::string m_BoxName;
    bool m_Opened = false;
    bool m_Closing = false;
    bool m_RegistrationPending = false;
    int32_t m_Day = kDefaultDay;
    std::map<int32_t, int32_t> m_Rewards;
};
}
