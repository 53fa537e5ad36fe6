// The popup that celebrates a completed location and pays its completion reward in gems: the
// gameplay manager tells it the reward, whether every level has three stars and the unit to go back
// to before showing it. Two or three stars come in, the claim button opens the gift, the gems are
// counted on it and paid once, and the popup closes when the gift has opened. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <string>

namespace Orvane::Layout
{
class CEffectObject;
class CSoundObject;
class CSpineAnimObject;
class IObject;
}

namespace Skyhaul
{
class LocationCompleted : public BaseUnit
{
public:
    static constexpr const char* kUnitId = "LocationCompleted";
    static constexpr const char* kClaimButton = "ClaimPresent";
    // The share of "Open_Gems" at which the gems are paid.
    static constexpr float kPayProgress = 0.9f;

    LocationCompleted();
    ~LocationCompleted() override;

    void SetReward(int32_t gems) { m_Reward = gems; }
    int32_t GetReward() const { return m_Reward; }
    void SetThreeStars(bool threeStars) { m_ThreeStars = threeStars; }
    bool IsThreeStars() const { return m_ThreeStars; }
    // Null is kept as empty.
    void SetReturnUnit(const char* unit) { m_ReturnUnit = unit ? unit : ""; }
    const std::string& GetReturnUnit() const { return m_ReturnUnit; }

    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    bool Update(float dt) override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // The claim button's extra action: opens the gift.
    void OnClaim(Orvane::UI::ActionParameters* parameters);

    Orvane::Layout::CSpineAnimObject* GetStars() const { return m_StarsAnim; }
    Orvane::Layout::CSpineAnimObject* GetGift() const { return m_GiftAnim; }
    bool IsClaimed() const { return m_Claimed; }

private:
    void FindObjects();
    void StartStars();
    void StartGift();
    void ShowTexts();
    void Report() const;
    void PayReward();
    void FollowNumbersSlot();
    void HideSelf();

    int32_t m_Reward = 0;
    bool m_ThreeStars = false;
    std::string m_ReturnUnit;

    Orvane::Layout::CSpineAnimObject* m_GiftAnim = nullptr;
    Orvane::Layout::CSpineAnimObject* m_StarsAnim = nullptr;
    Orvane::Layout::CEffectObject* m_Effect = nullptr;
    Orvane::Layout::IObject* m_RewardValue = nullptr;
    Orvane::Layout::IObject* m_CompletedUnfinished = nullptr;
    Orvane::Layout::IObject* m_CompletedAll = nullptr;
    Orvane::Layout::CSoundObject* m_OnActivateSound = nullptr;
    Orvane::Layout::CSoundObject* m_IdleSound = nullptr;
    Orvane::Layout::CSoundObject* m_OnClaimSound = nullptr;
    Orvane::UI::Control* m_ClaimButton = nullptr;
    float m_ClaimDelay = 0.0f;
    bool m_Claimed = false;
};
}
