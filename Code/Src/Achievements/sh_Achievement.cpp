// An item of the achievements screen: its display of one achievement and the claim.
#include "Src/Achievements/sh_Achievement.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Sdk/Spine/SpineAnimation.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

constexpr const char* kItemPropObjectId = "UI_ObjectID";

struct RewardObjectIds
{
    int32_t type;
    const char* icon;
    const char* animation;
};
// Ties each reward type to the layout ids of its icon and animation. A further type needs a row
// here, an amount in SetAchievement and a branch in Submit, where every type other than coins and
// gems is paid as fuel.
constexpr RewardObjectIds kRewardObjectIds[] = {{Achievement::RewardCoins, "CoinIcon", "CoinAnim"},
                                                {Achievement::RewardGems, "GemIcon", "GemsAnim"},
                                                {Achievement::RewardFuel, "FuelIcon", "FuelAnim"}};

// The type id is checked before the static_cast, which does no check of its own. Null and objects
// of another type both give null, so callers can pass whatever was registered.
Orvane::CSpineAnimation* ItemSkeleton(Orvane::Layout::IObject* object)
{
    if (!object || object->GetTypeID() != Orvane::Layout::IObject::TypeSpineAnim)
        return nullptr;
    return static_cast<Orvane::Layout::CSpineAnimObject*>(object)->GetAnimation();
}

// Null also for a null skeleton, so a non-null name tells the caller that the skeleton can be
// used.
const char* FirstAnimationName(const Orvane::CSpineAnimation* skeleton)
{
    return skeleton && skeleton->GetAnimationCount() > 0 ? skeleton->GetAnimationName(0) : nullptr;
}

Orvane::CEffectEmitter* ItemEmitter(Orvane::Layout::IObject* object)
{
    if (!object || object->GetTypeID() != Orvane::Layout::IObject::TypeEffect)
        return nullptr;
    return static_cast<Orvane::Layout::CEffectObject*>(object)->GetEmitter();
}

// The object must not be null, unlike in the two helpers above. An object that isn't text gives
// null, which callers test for.
Orvane::Layout::CTextObject* PreparedText(Orvane::Layout::IObject* object)
{
    if (object->GetTypeID() != Orvane::Layout::IObject::TypeText)
        return nullptr;
    return static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

AchievementManager* ItemManager()
{
    return AchievementManager::GetInstance();
}
}

// The random start keeps items created together from playing their button animation in step.
Achievement::Achievement() : m_AttentionTimer(GameContext::GetRandomValue() * kFirstAttentionSpread)
{
    AddAction(kClaimAction, this, &Achievement::Submit);
}

// Submit may have registered any of these animations without noting which, so all of them are
// unregistered.
Achievement::~Achievement()
{
    for (const auto& [type, animation] : m_RewardAnims)
        UnregisterUnitAnimation(animation);
}

Achievement* Achievement::Clone() const
{
    return static_cast<Achievement*>(SliderObject::Clone());
}

// Sorts layout objects into roles by their id property; those without one go no further than the
// base class. Name and info texts accumulate, while for the other roles the last object registered
// wins. A role may stay unfilled, so later code checks before using it.
void Achievement::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                     Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    const char* id = Orvane::UI::GetStringPropertyValue(object, kItemPropObjectId);
    if (!id)
        return;
    const std::string name = id;
    if (name == "AchievementName" || name == "AchievementInfo") {
        if (Orvane::Layout::CTextObject* text = PreparedText(object))
            (name == "AchievementName" ? m_NameTexts : m_InfoTexts).push_back(text);
    } else if (name == "Rewards") {
        m_RewardsText = PreparedText(object);
    } else if (name == "Progress") {
        m_ProgressText = PreparedText(object);
    } else if (name == "Effect") {
        m_Effect = object;
    } else if (name == "ProgressFillAnim") {
        m_ProgressFill = object;
    } else if (name == "ButtonAnim") {
        m_ButtonAnim = object;
    }
    for (const RewardObjectIds& ids : kRewardObjectIds) {
        if (name == ids.icon)
            m_RewardIcons[ids.type] = object;
        else if (name == ids.animation)
            m_RewardAnims[ids.type] = object;
    }
}

// Binds the item to an achievement. Refresh comes last because it reads the id, goal and reward
// amounts set before it.
void Achievement::SetAchievement(int32_t id, const AchievementManager::AchievementData& data)
{
    m_AchievementId = id;
    for (Orvane::Layout::CTextObject* text : m_NameTexts)
        TextHelper::SetPhrase(text, 0, data.titleKey.c_str());
    for (Orvane::Layout::CTextObject* text : m_InfoTexts)
        TextHelper::SetPhrase(text, 0, data.infoKey.c_str());
    // A single number stands for the reward: gems replace coins when there is at least one, and
    // the larger of that and fuel is shown. With 500 coins and no gems or fuel it is 500; with 500
    // coins and 5 gems it is 5.
    m_ShownReward = std::max(data.fuel, data.gems >= 1 ? data.gems : data.coins);
    UpdateRewardsText();
    m_Goal = data.goal;
    m_SingleStep = data.singleStep;
    // Cleared first, so that binding the item again leaves no reward of the previous achievement.
    // Only amounts above 0 are stored, so Submit neither pays nor animates an empty reward.
    m_RewardAmounts.clear();
    const std::pair<int32_t, int32_t> amounts[] = {
        {RewardCoins, data.coins}, {RewardGems, data.gems}, {RewardFuel, data.fuel}};
    for (const auto& [type, amount] : amounts)
        if (amount > 0)
            m_RewardAmounts[type] = amount;
    Refresh();
}

void Achievement::UpdateRewardsText()
{
    if (m_RewardsText)
        TextHelper::UpdateTextWithString(m_RewardsText,
                                         TextHelper::GetNumberPlacementText(m_ShownReward).c_str());
}

// Without a manager or a bound achievement this gives 0, which Refresh would treat as locked with
// nothing done.
int32_t Achievement::GetProgress() const
{
    const AchievementManager* manager = ItemManager();
    return manager && m_AchievementId != -1 ? manager->GetProgress(m_AchievementId) : 0;
}

// Without any reward the item shows the coin icon with its amount of 0.
int32_t Achievement::ShownRewardType() const
{
    return m_RewardAmounts.empty() ? RewardCoins : m_RewardAmounts.begin()->first;
}

// Derives the state from the manager's progress and brings the visible parts into line with it.
// Does nothing until SetAchievement has given an id.
void Achievement::Refresh()
{
    if (m_AchievementId == -1)
        return;
    const int32_t progress = GetProgress();
    // Progress carries the state in its sign: 0 or more is a count and stays StateLocked, while
    // negative values step upwards. So 30 gives StateLocked, -1 gives StateLocked + 1, and
    // anything further is capped at StateCompleted.
    const int32_t state = std::clamp(StateLocked - progress, static_cast<int32_t>(StateLocked),
                                     static_cast<int32_t>(StateCompleted));
    SetState(state, true);
    const int32_t shown = ShownRewardType();
    if (state == StateUnlocked) {
        const auto animation = m_RewardAnims.find(shown);
        Orvane::CSpineAnimation* skeleton =
            animation == m_RewardAnims.end() ? nullptr : ItemSkeleton(animation->second);
        // Holds the shown reward's animation at its first frame until a claim plays it.
        if (const char* first = FirstAnimationName(skeleton))
            skeleton->ApplyAnimationAtProgress(first, 0.0f);
    } else if (state == StateLocked) {
        ShowProgress(progress);
    }
    // At most one reward type's icon shows, even when the achievement pays several. Once
    // completed, the icons and the amount are all hidden.
    for (const auto& [type, icon] : m_RewardIcons)
        icon->SetVisible(state != StateCompleted && type == shown);
    if (m_RewardsText)
        m_RewardsText->SetVisible(state != StateCompleted);
}

// Writes the count and fills the bar. A single-step achievement hides its real count and reads 0
// of 1 until the goal is met. With a goal of 50 and progress of 30, that is 0 of 1 and an empty
// bar; otherwise it is 30 of 50 and a bar at 0.6.
void Achievement::ShowProgress(int32_t progress)
{
    const bool single = m_SingleStep != 0;
    const int32_t shown = single ? (m_Goal > 0 && progress >= m_Goal ? 1 : 0) : progress;
    const int32_t outOf = single ? 1 : m_Goal;
    if (m_ProgressText) {
        const std::string done = TextHelper::GetNumberPlacementText(shown);
        const std::string goal = TextHelper::GetNumberPlacementText(outOf);
        TextHelper::FormatText(m_ProgressText, done.c_str(), goal.c_str());
    }
    Orvane::CSpineAnimation* skeleton = ItemSkeleton(m_ProgressFill);
    if (const char* first = FirstAnimationName(skeleton))
        skeleton->ApplyAnimationAtProgress(
            first, m_Goal < 1 ? 0.0f : static_cast<float>(shown) / static_cast<float>(outOf));
}

float Achievement::GetCompletionFraction() const
{
    // The state is tested first because progress is negative once the item has left StateLocked,
    // and would give a negative fraction below.
    if (GetState() != StateLocked)
        return 1.0f;
    if (m_Goal <= 0)
        return 0.0f;
    const int32_t progress = GetProgress();
    if (m_SingleStep != 0)
        return progress >= m_Goal ? 1.0f : 0.0f;
    return static_cast<float>(progress) / static_cast<float>(m_Goal);
}

void Achievement::Reset()
{
    // The base class goes first, so that the state and visibility set by Refresh are what remains.
    SliderObject::Reset();
    Refresh();
}

// Input reaches the base class only while there is something to claim.
void Achievement::HandleInput(Orvane::CMappedInput& input)
{
    if (GetState() == StateUnlocked)
        SliderObject::HandleInput(input);
}

// The claim action: reports the claim, pays the rewards, records it with the manager, then updates
// the display and starts the reward animations. The early returns come before any of this, so a
// refused claim changes nothing.
void Achievement::Submit(Orvane::UI::ActionParameters*)
{
    if (GetState() != StateUnlocked)
        return;
    AchievementManager* manager = ItemManager();
    const auto entry = manager ? manager->GetAchievements().find(m_AchievementId)
                               : std::map<int32_t, AchievementManager::AchievementData>::iterator();
    // Without a manager the iterator above is only a placeholder that mustn't be compared; testing
    // the manager first prevents that.
    if (!manager || entry == manager->GetAchievements().end())
        return;
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->ClaimAchievement(std::to_string(m_AchievementId));
    if (GameData* data = GameData::GetInstance())
        for (const auto& [type, amount] : m_RewardAmounts) {
            if (type == RewardCoins)
                data->AddCoins(amount, kClaimSource);
            else if (type == RewardGems)
                data->AddGems(amount, kClaimSource);
            else
                data->AddFuel(amount, kClaimSource);
        }
    // Must come before Reset below, which derives the state afresh from the manager's progress. If
    // the manager still reported the achievement as unlocked, the item would become claimable
    // again.
    manager->ClaimAchievement(entry->second);
    EventHelper::SendEvent(kUpdatedEvent);
    SetState(StateCompleted, true);
    Reset();
    // Runs after Reset, since a refresh may rewind a reward animation. Every paid reward with a
    // registered object gets its animation; one without was still paid above.
    for (const auto& [type, amount] : m_RewardAmounts) {
        const auto animation = m_RewardAnims.find(type);
        if (animation == m_RewardAnims.end())
            continue;
        animation->second->SetVisible(true);
        Orvane::CSpineAnimation* skeleton = ItemSkeleton(animation->second);
        const char* first = FirstAnimationName(skeleton);
        if (!first)
            continue;
        skeleton->SetAnimation(first, false, 0);
        // Each animation played overwrites the delay, so with several rewards the effect waits for
        // the last one in the loop, not the longest.
        m_EffectDelay = skeleton->GetAnimation(0)->GetDuration();
        RegisterUnitAnimation(kUnitName, animation->second);
    }
}

// Completed items run the delayed claim effect and unlocked ones the repeated button animation; in
// any other state both timers stand still.
void Achievement::Update(float dt)
{
    if (GetState() == StateCompleted) {
        Orvane::CEffectEmitter* emitter = ItemEmitter(m_Effect);
        if (m_EffectDelay > 0.0f) {
            m_EffectDelay -= dt;
            // Passing zero starts the effect once, as later frames take the other branch. A delay
            // of 0.05 with steps of 0.03 goes to 0.02, then to -0.01, and starts there. Without an
            // emitter the delay just runs out.
            if (m_EffectDelay <= 0.0f && emitter) {
                m_Effect->SetVisible(true);
                static_cast<Orvane::Layout::CEffectObject*>(m_Effect)->EmitterStart();
                emitter->SetProgress(0.0f);
            }
        } else if (emitter && !emitter->IsActive()) {
            // Before a claim's effect starts there is a delay to count down, so this covers items
            // with no delay pending: an emitter that isn't running is held at its rest position.
            emitter->SetProgress(kEffectRestProgress);
        }
    } else if (GetState() == StateUnlocked) {
        m_AttentionTimer -= dt;
        if (m_AttentionTimer <= 0.0f) {
            // Drawn anew each time, so the pauses vary and items don't fall into step. The timer
            // is set again even when the button has no animation to play.
            m_AttentionTimer = kAttentionBase + GameContext::GetRandomValue() * kAttentionSpread;
            Orvane::CSpineAnimation* skeleton = ItemSkeleton(m_ButtonAnim);
            if (const char* first = FirstAnimationName(skeleton))
                skeleton->SetAnimation(first, false, 0);
        }
    }
    SliderObject::Update(dt);
}
}
