// The button of the level selection and the location statistics that shows a location's next level
// reward and lets the player claim it: the tier's amounts in currency segments at the places of
// "PosDummy" objects, the progress towards it in steps of five levels with the count still missing, or
// the glow and claim text while it is claimable; once every tier is claimed, the all-claimed look of
// three stars on every level or of some short. The claim runs as the claim button's extra action. Every
// object of the layout is one of the control's always-on objects. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Orvane
{
namespace Layout
{
class CSpineAnimObject;
class CTextObject;
}
namespace UI
{
class ActionParameters;
}
}

namespace Skyhaul
{
class CurrencySegment;
class SmartButton;

class LevelRewardsButton : public Orvane::UI::Control
{
public:
    // Levels of a location that count for the three-star look.
    static constexpr int32_t kLevelCount = 50;
    // The progress bar and the count of missing levels run in steps of this many levels.
    static constexpr int32_t kLevelStep = 5;

    LevelRewardsButton();
    // Deletes the child controls.
    ~LevelRewardsButton() override;

    // The control's reset, then every child's.
    void Reset() override;
    // Every child control gets the input, only while the button is visible and enabled.
    void HandleInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "LevelRewardsButton-"; }
    // Sorts the object into the button's parts by its UI_ObjectID, makes the control its UI_Control
    // names through the registry, and keeps the object always on.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    void SetLocation(int32_t location);
    int32_t GetLocation() const { return m_Location; }
    // Rebuilds the look for the location's next tier.
    void Refresh();
    // False hides every always-on object, the whole layout; true shows them again and refreshes.
    void SetShown(bool shown);
    // The highest level with stars at or below the last unlocked one; 0 without one or without player
    // data. Levels won out of order leave gaps, which this does not count.
    static int32_t GetCompletedLevels(int32_t location);
    bool IsClaimable() const { return m_Claimable; }

    // Claims the tier, starts the claim effect and refreshes; a claim with nothing claimable changes
    // only the look.
    void OnClaim(Orvane::UI::ActionParameters* parameters = nullptr);

    Orvane::Layout::CTextObject* GetCompleteMoreLevelsText() const { return m_CompleteMoreLevelsText; }
    Orvane::Layout::CTextObject* GetClaimText() const { return m_ClaimText; }
    Orvane::Layout::CSpineAnimObject* GetGlowObject() const { return m_GlowObject; }
    Orvane::Layout::CSpineAnimObject* GetProgressObject() const { return m_ProgressObject; }
    Orvane::Layout::IObject* GetClaimEffect() const { return m_ClaimEffect; }
    const Orvane::UI::ObjectList& GetRewardsClaimedObjects() const { return m_RewardsClaimedObjects; }
    const Orvane::UI::ObjectList& GetRewardsClaimedUncompleteObjects() const
    {
        return m_RewardsClaimedUncompleteObjects;
    }
    // By AdditionalIntProperty.
    const std::map<int32_t, Orvane::Layout::IObject*>& GetPositionDummies() const
    {
        return m_PositionDummies;
    }
    SmartButton* GetClaimButton() const { return m_ClaimButton; }
    // In layout order.
    const std::vector<CurrencySegment*>& GetCurrencySegments() const { return m_CurrencySegments; }

private:
    // Spine object of the id, or null with a log line for an object of another kind.
    Orvane::Layout::CSpineAnimObject* SpineObject(Orvane::Layout::IObject* object, const char* id) const;
    Orvane::Layout::CTextObject* TextObject(Orvane::Layout::IObject* object, const char* id) const;
    void AddChildControl(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                         Orvane::UI::Registry* registry);
    // The look once every tier is claimed.
    void ShowAllClaimed();
    void PlaceAmounts(int32_t coins, int32_t gems, int32_t fuel);

    int32_t m_Location = -1;
    bool m_Claimable = false;
    Orvane::Layout::CTextObject* m_CompleteMoreLevelsText = nullptr;
    Orvane::Layout::CTextObject* m_ClaimText = nullptr;
    Orvane::Layout::CSpineAnimObject* m_GlowObject = nullptr;
    Orvane::Layout::CSpineAnimObject* m_ProgressObject = nullptr;
    Orvane::Layout::IObject* m_ClaimEffect = nullptr;
    Orvane::UI::ObjectList m_RewardsClaimedObjects;
    Orvane::UI::ObjectList m_RewardsClaimedUncompleteObjects;
    std::map<int32_t, Orvane::Layout::IObject*> m_PositionDummies;
    SmartButton* m_ClaimButton = nullptr;
    std::vector<CurrencySegment*> m_CurrencySegments;
    std::vector<std::unique_ptr<Orvane::UI::Control>> m_ChildControls;
};
}
