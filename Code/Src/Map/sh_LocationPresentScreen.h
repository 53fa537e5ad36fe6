// The popup with a present box: it drops in ("Falling"), idles until the claim button is pressed
// ("Idle"), opens with the animation of the reward kind it pays ("Open_Coins", "Open_Gems" or
// "Open_Fuel") while the amount rides the box's slot "Numbers", pays the reward and hides itself. The
// reward comes in the unit's arguments as JSON:
//   {"reward": [{"Coins": n, "Gems": n, "Fuel": n}, ...], "locationNr": n, "LocationUnlockUnitID": "..."}
// Amounts of one kind add up; only the smallest kind present is paid. A fuel present then takes the
// player into the location. Popups that reuse the box derive from it and pay in their own way. Main
// thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <string>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
}

namespace Skyhaul
{
class LocationPresentScreen : public BaseUnit
{
public:
    enum RewardKind : int32_t
    {
        RewardCoins = 0,
        RewardGems = 1,
        RewardFuel = 2,
    };

    static constexpr const char* kUnitId = "LocationPresentScreen";
    static constexpr const char* kClaimButton = "ClaimPresent";
    static constexpr const char* kNumbersSlot = "Numbers";
    // The share of the opening animation after which the box goes on the unit-animation list.
    static constexpr float kOverTopProgress = 0.75f;

    LocationPresentScreen();
    ~LocationPresentScreen() override;

    bool Update(float dt) override;
    // Reads the arguments, disables the claim and lets the box fall.
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    // The layout's objects are forgotten only with the layout.
    void ReleaseResources(bool flush, bool destroyLayout) override;

    // Each pays its kind's amount (0 when absent).
    virtual void GiveCoins();
    virtual void GiveGems();
    // Then the location: its level at once when the management state starts it, else its statistics.
    virtual void GiveFuel();

    // The claim button's extra action.
    void OnClaim(Orvane::UI::ActionParameters* parameters);

    const std::map<int32_t, int32_t>& GetRewards() const { return m_Rewards; }
    int32_t GetLocation() const { return m_Location; }
    bool IsOpened() const { return m_Opened; }
    bool IsClosed() const { return m_Closed; }

protected:
    int32_t RewardOf(int32_t kind) const;
    void PayTelemetry(const char* modifier, int32_t amount) const;

    // The id the popup hides itself under.
    std::string m_UnitName = kUnitId;

private:
    void ReadArguments();
    void StartOpening(const char* animation, Orvane::Layout::CSoundObject* sound);
    void FollowNumbersSlot();
    void GiveReward();
    // Hides the popup under its unit name; the box stays closed until the next showing.
    void Close();
    void OpenLocation();

    Orvane::Layout::CSpineAnimObject* m_Box = nullptr;
    Orvane::Layout::IObject* m_CountText = nullptr;
    Orvane::Layout::CSoundObject* m_FallSound = nullptr;
    Orvane::Layout::CSoundObject* m_IdleSound = nullptr;
    Orvane::Layout::CSoundObject* m_CoinSound = nullptr;
    Orvane::Layout::CSoundObject* m_GemSound = nullptr;
    Orvane::Layout::CSoundObject* m_FuelSound = nullptr;
    Orvane::UI::Control* m_ClaimButton = nullptr;
    std::string m_OpeningAnimation;
    std::map<int32_t, int32_t> m_Rewards;
    int32_t m_Location = -1;
    bool m_Opened = false;
    bool m_Closed = false;
    bool m_OpeningRunning = false;
};
}
