// A challenge level entry, or the closing entry of a challenge's section, in the level selection list.
#include "Src/UI/Controllers/sh_LevelSelectorChallenge.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_LevelSelectionUnit.h"
#include "Src/sh_GameData.h"

#include <cstdio>
#include <string>

namespace Skyhaul
{
namespace
{
// Adapts the level entry to challenges. SetChallengeLevel binds it to a numbered level or makes it
// the closing entry, and leaves it locked; Refresh then works out the lock and the token from the
// challenge's state and the stored progress, or turns on a closing entry's reward button.
// LevelSelector::Reset reaches this Refresh through the virtual call. The popup that Submit
// toggles belongs to the level selection unit, so OnSubmit first checks that this unit is on top.
constexpr const char* kChallengeEntryObjectId = "UI_ObjectID";
constexpr const char* kChallengeEntryToken = "LevelToken";
constexpr const char* kChallengeEntryHighlight = "HighlightAnim";
constexpr const char* kChallengeEntryGreenFrame = "GreenFrame";
constexpr int32_t kChallengeEntryGems = 1;

void ChallengeEntryShow(Orvane::Layout::IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}
}

LevelSelectorChallenge::LevelSelectorChallenge()
{
    // Bound to this object, so an entry that CreateEmpty constructs for a clone registers its own
    // handler instead of sharing the template's.
    AddAction(kSubmitAction, this, &LevelSelectorChallenge::OnSubmit);
}

LevelSelectorChallenge::~LevelSelectorChallenge() = default;

void LevelSelectorChallenge::Reset()
{
    LevelSelector::Reset();
    SetHighlightVisible(false);
}

void LevelSelectorChallenge::OnObjectRegistered(Orvane::Layout::IObject* object,
                                                Orvane::UI::InputIds* inputIds,
                                                Orvane::UI::Registry* registry)
{
    LevelSelector::OnObjectRegistered(object, inputIds, registry);
    const char* id = Orvane::UI::GetStringPropertyValue(object, kChallengeEntryObjectId);
    // The base class has already recorded the same "HighlightAnim" and "GreenFrame" objects in its
    // own members, so the highlight setters of both classes act on them.
    if (Orvane::UI::TextIs(id, kChallengeEntryToken))
        m_LevelToken = object;
    else if (Orvane::UI::TextIs(id, kChallengeEntryHighlight))
        m_ChallengeHighlightAnim = object;
    else if (Orvane::UI::TextIs(id, kChallengeEntryGreenFrame))
        m_ChallengeGreenFrame = object;
    // Looked up again at each registration; a miss keeps the button found earlier.
    if (Orvane::UI::Control* button = FindChild(kChallengeRewardButton))
        m_ChallengeRewardButton = dynamic_cast<SmartButton*>(button);
}

LevelSelectorChallenge* LevelSelectorChallenge::Clone() const
{
    return static_cast<LevelSelectorChallenge*>(SliderObject::Clone());
}

void LevelSelectorChallenge::Refresh()
{
    const GameData* data = GameData::GetInstance();
    if (!m_GameplayManager || !data)
        return;
    // Locking disables every child, the reward button included, so a closing entry has to enable
    // it again here.
    if (m_Challenge && m_ChallengeRewardButton) {
        m_ChallengeRewardButton->SetVisible(m_IsClosingEntry);
        m_ChallengeRewardButton->SetEnabled(m_IsClosingEntry);
    }
    // A closing entry has no level of its own: it stays locked, without a token, even when its layout
    // lacks the reward button.
    if (m_IsClosingEntry) {
        ChallengeEntryShow(m_LevelToken, false);
        return;
    }
    if (!m_Challenge)
        return;
    // A challenge that is not available skips this lock and is judged by its progress alone.
    if (m_Challenge->IsAvailable() &&
        (!m_Challenge->IsPlayable() || m_Challenge->GetPhase() == ChallengeInfo::kPhaseBeforeOpen)) {
        ChallengeEntryShow(m_LevelToken, false);
        SetSelectorState(StateLocked);
        return;
    }
    const int32_t progress =
        data->GetChallengeProgress(m_GameplayManager->GetCurrentLocation(), m_Challenge->GetLevel());
    // With progress 2, level 4 stops here with its state unchanged, level 3 is unlocked without a
    // token, and level 2 is unlocked with its token.
    if (progress + 1 < m_Level) {
        ChallengeEntryShow(m_LevelToken, false);
        return;
    }
    ChallengeEntryShow(m_LevelToken, progress >= m_Level);
    SetSelectorState(StateUnlocked);
}

void LevelSelectorChallenge::SetPopupArguments(int32_t level, const ChallengeInfo* challenge)
{
    Orvane::UI::Action* action = GetPopupButtonAction();
    if (!challenge || !action)
        return;
    // Level 3 of a challenge named X gives "3_X".
    const std::string arguments = std::to_string(level) + "_" + challenge->GetName();
    action->GetParameters()->SetArguments(arguments.c_str());
}

void LevelSelectorChallenge::SetChallengeLevel(GameplayManager* gameplayManager, ChallengeInfo* challenge,
                                               int32_t level, bool closing)
{
    m_GameplayManager = gameplayManager;
    m_Level = level;
    SetSelectorState(StateLocked);
    m_IsClosingEntry = closing;
    // A null challenge keeps the one set before.
    if (challenge)
        m_Challenge = challenge;
    if (!closing) {
        SetLevelNumberText(level);
        SetPopupArguments(level, challenge);
        return;
    }
    Orvane::UI::Action* action = GetPopupButtonAction();
    if (challenge && action)
        action->GetParameters()->SetTargetUnit("");
}

void LevelSelectorChallenge::SetHighlightVisible(bool visible)
{
    ChallengeEntryShow(m_ChallengeHighlightAnim, visible);
    ChallengeEntryShow(m_ChallengeGreenFrame, visible);
}

void LevelSelectorChallenge::OnSubmit(Orvane::UI::ActionParameters*)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs || !Orvane::UI::TextIs(dialogs->GetTopUnitId(), kLevelSelectionUnit))
        return;
    auto* selection = dynamic_cast<LevelSelectionUnit*>(dialogs->GetTopUnit());
    if (!selection)
        return;
    // Read once before anything changes, so the amount is filled in only when the popup is about
    // to open.
    const bool shown = selection->IsRewardPopupShown();
    if (!shown && m_Challenge) {
        // Held in a local so that find and end refer to the same map. Without a gems reward the
        // popup still opens, its amount left untouched.
        const RewardMap rewards = m_Challenge->GetRewards();
        const auto gems = rewards.find(kChallengeEntryGems);
        if (gems != rewards.end())
            selection->SetRewardPopupAmount(gems->second);
    }
    selection->ShowRewardPopup(!shown, m_HostObject);
}
}
