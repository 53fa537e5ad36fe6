// The popup with a finished tournament's result: the final rank, the location's title, and either a
// plain confirmation (no reward) or a reward box that falls in, idles, and opens with the animation and
// sound of its first reward when the claim is pressed, the amount riding the box's slot "Numbers"; the
// popup closes itself when the opening ends. The reward manager hands it the pending reward's id
// (SetRewardId) before showing it; the reward's JSON data is read with its members' types:
//   {"loc": int, "rank": int, "lid": text, "grp": text, "rtype": int, "rlevel": int,
//    "reward": {"<name>": int, ...}}
// Every close credits the rewards the manager still holds as pending ("Tournament reward"), reports the
// result to telemetry and claims the reward. The opening box is drawn above the unit through the
// unit-bound animation register until the opening ends, the popup closes or its layout goes. Main
// thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CSoundObject;
class CSpineAnimObject;
class CTextObject;
class IObject;
}

namespace Skyhaul
{
class PopupFinalRank : public BaseUnit
{
public:
    static constexpr const char* kUnitId = "Popup_FinalRank";
    static constexpr const char* kSubmitAction = "Submit";
    static constexpr const char* kNumbersSlot = "Numbers";
    static constexpr const char* kRewardSource = "Tournament reward";
    static constexpr const char* kUpdatedEvent = "TOURNAMENT_UPDATED";
    static constexpr const char* kTitlePhrase = "TOURNAMENT_TITLE_GENERIC";
    static constexpr const char* kLocationPhrase = "LOCATION_%02i";
    static constexpr const char* kTelemetryClass = "%s|LOC%02d";
    static constexpr const char* kRewardGroup = "reward";
    static constexpr const char* kNoRewardGroup = "no_reward";
    // The box waits this long before it falls, and as long again after the fall before it idles.
    static constexpr float kFallDelay = 0.5f;

    PopupFinalRank();
    ~PopupFinalRank() override;

    bool Update(float dt) override;
    void Activate(bool fade) override;
    // Credits, reports and claims the pending reward.
    void Deactivate(bool fade) override;
    void ReleaseResources(bool flush, bool destroyLayout) override;

    // The next activation shows this reward.
    void SetRewardId(const std::string& id);
    // The content from the pending reward; nothing without a reward manager.
    void Refresh();
    // Objects of the listed groups are shown (those with an "Occasion" only in that occasion), the
    // others hidden.
    void ApplyOccasionGroups(const std::vector<std::string>& groups);
    // The unit action "Submit": closes a popup without reward, opens the box of one with a reward.
    void OnSubmit(Orvane::UI::ActionParameters* parameters);

    const std::string& GetRewardId() const { return m_RewardId; }
    bool HasReward() const { return m_HasReward; }
    bool IsBoxOpened() const { return m_BoxOpened; }
    // The first reward's name; empty without a reward.
    const std::string& GetRewardType() const { return m_RewardType; }
    // Null while the layout has none.
    Orvane::Layout::CSpineAnimObject* GetBox() const { return m_Box; }

private:
    void CollectObjects();
    void ShowLocationName();
    void FollowNumbersSlot();
    void Credit(const std::string& telemetryClass, std::string& claimed) const;

    bool m_NeedsRefresh = false;
    bool m_HasReward = false;
    bool m_BoxOpened = false;
    int32_t m_Location = 0;
    int32_t m_Rank = 0;
    int32_t m_RewardRule = 0;
    int32_t m_RewardLevel = 0;
    Orvane::Layout::IObject* m_OkText = nullptr;
    Orvane::Layout::IObject* m_ClaimText = nullptr;
    Orvane::Layout::CTextObject* m_RankText = nullptr;
    Orvane::Layout::CTextObject* m_LocationNameText = nullptr;
    Orvane::Layout::CTextObject* m_CountText = nullptr;
    Orvane::Layout::CSpineAnimObject* m_Box = nullptr;
    Orvane::Layout::CSoundObject* m_AppearSound = nullptr;
    Orvane::Layout::CSoundObject* m_IdleSound = nullptr;
    Orvane::Layout::CSoundObject* m_BoxIdleSound = nullptr;
    std::map<std::string, Orvane::Layout::CSoundObject*> m_RewardSounds;
    std::string m_RewardId;
    std::string m_LeaderboardId;
    std::string m_Group;
    std::string m_RewardType;
    std::map<std::string, std::vector<Orvane::Layout::IObject*>> m_OccasionGroups;
};
}
