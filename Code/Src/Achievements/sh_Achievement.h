// One item of the achievements screen: the achievement's name, description, progress with its fill,
// the reward icon and amount, and the claim button while the achievement is unlocked. Its states are
// the slider item's: in progress ("Locked"), ready to claim ("Unlocked"), claimed ("Completed"). A
// claim reports it, pays the reward and plays the reward animations. Main thread only.
#pragma once

#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/UI/Controllers/sh_SliderObject.h"

#include <map>
#include <vector>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class Achievement : public SliderObject
{
public:
    enum RewardType
    {
        RewardCoins = 0,
        RewardGems = 1,
        RewardFuel = 2,
    };
    static constexpr const char* kClaimAction = "Submit";
    static constexpr const char* kClaimSource = "claim_achievement";
    static constexpr const char* kUpdatedEvent = "ACHIEVEMENTS_UPDATED";
    static constexpr const char* kUnitName = "Achievements";
    // The first attention pause, and the later ones' base and spread, in seconds.
    static constexpr float kFirstAttentionSpread = 5.0f;
    static constexpr float kAttentionBase = 3.0f;
    static constexpr float kAttentionSpread = 4.0f;
    // The claimed item's effect rests near its end.
    static constexpr float kEffectRestProgress = 0.99f;

    Achievement();
    ~Achievement() override;

    // The slider item's reset, then Refresh.
    void Reset() override;
    // Only a claimable item passes input to its claim button.
    void HandleInput(Orvane::CMappedInput& input) override;
    // The claimed effect after the reward animations, and the claim button's attention animation.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "Achievement-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    Achievement* Clone() const override;

    void SetAchievement(int32_t id, const AchievementManager::AchievementData& data);
    // The state and displays from the manager's progress; nothing without an achievement.
    void Refresh();
    // Reports the claim, pays it and plays the reward; only a claimable item claims.
    void Submit(Orvane::UI::ActionParameters* parameters);
    // Writes the shown reward amount with digit grouping.
    void UpdateRewardsText();

    int32_t GetAchievementId() const { return m_AchievementId; }
    // Only positive amounts, by reward type.
    const std::map<int32_t, int32_t>& GetRewardAmounts() const { return m_RewardAmounts; }
    int32_t GetShownRewardAmount() const { return m_ShownReward; }
    // The manager's progress; 0 without a manager or an achievement.
    int32_t GetProgress() const;
    // 1 out of progress; 0 for no goal; for sorting the in-progress items.
    float GetCompletionFraction() const;
    float GetAttentionTimer() const { return m_AttentionTimer; }
    float GetEffectDelay() const { return m_EffectDelay; }
    Orvane::Layout::CTextObject* GetRewardsText() const { return m_RewardsText; }
    Orvane::Layout::CTextObject* GetProgressText() const { return m_ProgressText; }
    const std::map<int32_t, Orvane::Layout::IObject*>& GetRewardIcons() const { return m_RewardIcons; }
    const std::map<int32_t, Orvane::Layout::IObject*>& GetRewardAnimations() const { return m_RewardAnims; }
    Orvane::Layout::IObject* GetButtonAnimation() const { return m_ButtonAnim; }
    Orvane::Layout::IObject* GetEffect() const { return m_Effect; }

protected:
    SliderObject* CreateEmpty() const override { return new Achievement; }

private:
    int32_t ShownRewardType() const;
    void ShowProgress(int32_t progress);

    std::vector<Orvane::Layout::CTextObject*> m_NameTexts;
    std::vector<Orvane::Layout::CTextObject*> m_InfoTexts;
    Orvane::Layout::CTextObject* m_RewardsText = nullptr;
    Orvane::Layout::CTextObject* m_ProgressText = nullptr;
    Orvane::Layout::IObject* m_Effect = nullptr;
    Orvane::Layout::IObject* m_ProgressFill = nullptr;
    Orvane::Layout::IObject* m_ButtonAnim = nullptr;
    std::map<int32_t, int32_t> m_RewardAmounts;
    std::map<int32_t, Orvane::Layout::IObject*> m_RewardIcons;
    std::map<int32_t, Orvane::Layout::IObject*> m_RewardAnims;
    int32_t m_Goal = -1;
    int32_t m_AchievementId = -1;
    int32_t m_ShownReward = 0;
    int32_t m_SingleStep = 0;
    float m_AttentionTimer = 0.0f;
    float m_EffectDelay = 0.0f;
};
}
