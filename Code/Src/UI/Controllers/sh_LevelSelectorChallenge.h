// One level of a location challenge in the level selection list, or the closing entry of a
// challenge's section, which carries the challenge's reward button instead of a level. A challenge
// level is locked until the one before it is won, while the challenge is not playable or only
// announced; a won level shows its token. The reward button toggles the level selection's reward
// popup next to the entry. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_LevelSelector.h"

namespace Skyhaul
{
class ChallengeInfo;

class LevelSelectorChallenge : public LevelSelector
{
public:
    static constexpr const char* kChallengeRewardButton = "ChallengeRewardButton";
    static constexpr const char* kSubmitAction = "Submit";
    // The unit whose reward popup the closing entry toggles.
    static constexpr const char* kLevelSelectionUnit = "LevelSelection";

    // Registers the item action "Submit" (OnSubmit).
    LevelSelectorChallenge();
    ~LevelSelectorChallenge() override;

    // The level entry's reset, then its own highlight hidden.
    void Reset() override;
    const char* GetNamePrefix() const override { return "LevelSelectorChallenge-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    LevelSelectorChallenge* Clone() const override;
    // A closing entry shows and enables only its reward button; a level entry is unlocked from the
    // challenge's progress, with its token once won. Nothing without a gameplay manager.
    void Refresh() override;
    // The arguments "%d_%s" of the level and the challenge key on the popup button's action; nothing
    // without a challenge.
    virtual void SetPopupArguments(int32_t level, const ChallengeInfo* challenge);

    // Both not owned; the challenge belongs to the challenge manager. level is the number within the
    // challenge, 0 for a closing entry, whose popup button then opens nothing.
    void SetChallengeLevel(GameplayManager* gameplayManager, ChallengeInfo* challenge, int32_t level,
                           bool closing);
    void SetHighlightVisible(bool visible);
    // The "Submit" item action: toggles the level selection's reward popup, with the challenge's gems.
    void OnSubmit(Orvane::UI::ActionParameters* parameters);

    ChallengeInfo* GetChallenge() const { return m_Challenge; }
    bool IsClosingEntry() const { return m_IsClosingEntry; }
    SmartButton* GetChallengeRewardButton() const { return m_ChallengeRewardButton; }
    Orvane::Layout::IObject* GetLevelToken() const { return m_LevelToken; }

protected:
    SliderObject* CreateEmpty() const override { return new LevelSelectorChallenge; }

private:
    SmartButton* m_ChallengeRewardButton = nullptr;
    Orvane::Layout::IObject* m_LevelToken = nullptr;
    ChallengeInfo* m_Challenge = nullptr;
    bool m_IsClosingEntry = false;
    Orvane::Layout::IObject* m_ChallengeHighlightAnim = nullptr;
    Orvane::Layout::IObject* m_ChallengeGreenFrame = nullptr;
};
}
