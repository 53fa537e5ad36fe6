// The task-list entry.
#include "Src/Flight/Tasks/sh_TaskObject.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Flight/Tasks/sh_Task.h"
#include "Src/Flight/Tasks/sh_Task_private.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

// Shows one task of the list and lets the player claim its reward. Layout objects are gathered by
// id as they register, Setup then binds the help button and writes the fixed texts, and Reset
// derives the entry's state from the task's stored progress. That state, m_CurrentState, steers
// the rest: the value getters count in StateLocked, Update plays the idle animation in
// StateUnlocked and runs the effect in StateCompleted. A claim goes through OnSubmit, which resets
// the entry and starts the reward animation, whose duration delays the effect. A layout part that
// was not found stays null and is skipped.
constexpr const char* kTaskEntryObjectId = "UI_ObjectID";
constexpr const char* kTaskEntryClaim = "Claim";
constexpr const char* kTaskEntryHelp = "HelpButton";
constexpr const char* kTaskEntryDescription = "TaskDescription";
constexpr float kTaskEntryFirstIdleMax = 5.0f;
constexpr float kTaskEntryIdleMin = 3.0f;
constexpr float kTaskEntryIdleSpan = 4.0f;
constexpr float kTaskEntryHeldEffect = 0.99f;
constexpr int kTaskEntryRandMask = 0x7fff;
// The 32-bit progress keeps one bit per name up to bit 30.
constexpr uint32_t kTaskEntryMaskBits = 0x7fffffffu;

// Gives a value from 0 to span, both ends included. The mask keeps 15 bits of rand(), so the
// result has the same range on platforms with a larger RAND_MAX: 16384 with a span of 4 gives
// about 2.0.
float TaskEntryRandom(float span)
{
    return static_cast<float>(std::rand() & kTaskEntryRandMask) * span /
           static_cast<float>(kTaskEntryRandMask);
}

// Counts the names done in a mask: 5 (bits 0 and 2) gives 2. The sign bit is masked off, so a
// negative value counts at most 31 bits.
int TaskEntryBitCount(int32_t value)
{
    return static_cast<int>(std::bitset<32>(static_cast<uint32_t>(value) & kTaskEntryMaskBits).count());
}

template <typename T> T* TaskEntryCast(Orvane::Layout::IObject* object)
{
    return dynamic_cast<T*>(object);
}

// The first animation once on track 0; its duration, 0 without one.
float TaskEntryPlayFirst(Orvane::Layout::CSpineAnimObject* object)
{
    // Each step allows for null, so callers may pass a part the layout does not have; an animation
    // without a first name also ends in 0.
    Orvane::CSpineAnimation* animation = object ? object->GetAnimation() : nullptr;
    const char* name = animation ? animation->GetAnimationName(0) : nullptr;
    if (!name)
        return 0.0f;
    animation->SetAnimation(name, false, 0);
    return animation->GetAnimationDuration(name);
}
}

// The random first wait of 0 to 5 seconds makes it unlikely that several claimable entries start
// their idle animation on the same frame.
TaskObject::TaskObject() : m_ButtonTimer(TaskEntryRandom(kTaskEntryFirstIdleMax))
{
    AddAction("Submit", this, &TaskObject::OnSubmit);
}

TaskObject::~TaskObject()
{
    // PlayRewardAnimation puts one of these two objects on the unit's animation list. Both are
    // taken off here, because the entry does not record which one was used.
    UnregisterUnitAnimation(m_CoinAnim);
    UnregisterUnitAnimation(m_GemsAnim);
}

void TaskObject::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                    Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    const char* id = Orvane::UI::GetStringPropertyValue(object, kTaskEntryObjectId);
    // An object without the id property gets an empty name, which matches none of the parts below.
    const std::string name = id ? id : "";
    using Orvane::Layout::CSpineAnimObject;
    using Orvane::Layout::CTextObject;
    // The casts give null when an object has the right id but another type, so Setup later reports
    // it just like an object that is absent.
    if (name == "CoinAmount")
        m_CoinAmount = TaskEntryCast<CTextObject>(TextHelper::CastTextObjectAndPrepare(object));
    else if (name == "progress")
        m_Progress = TaskEntryCast<CTextObject>(TextHelper::CastTextObjectAndPrepare(object));
    else if (name == kTaskEntryDescription)
        m_TaskDescription = TaskEntryCast<CTextObject>(object);
    else if (name == "CoinsIcon")
        m_CoinsIcon = object;
    else if (name == "GemsIcon")
        m_GemsIcon = object;
    else if (name == "ButtonAnim")
        m_ButtonAnim = TaskEntryCast<CSpineAnimObject>(object);
    else if (name == "ProgressFillAnim")
        m_ProgressFillAnim = TaskEntryCast<CSpineAnimObject>(object);
    else if (name == "CoinAnim")
        m_CoinAnim = TaskEntryCast<CSpineAnimObject>(object);
    else if (name == "GemsAnim")
        m_GemsAnim = TaskEntryCast<CSpineAnimObject>(object);
    else if (name == "Effect")
        m_Effect = TaskEntryCast<Orvane::Layout::CEffectObject>(object);
    object->SetVisible(false);
}

void TaskObject::Setup()
{
    // The buttons are looked up here and not in OnObjectRegistered, so Setup has to run after the
    // layout is built. Reset needs m_ClaimButton to switch the button on or off.
    m_ClaimButton = FindChild(kTaskEntryClaim);
    Orvane::UI::Control* help = FindChild(kTaskEntryHelp);
    m_HelpButton = dynamic_cast<SmartButton*>(help);

    // Layouts come with downloaded packages: what is missing is left out, said once.
    std::string missing;
    // Pointers of different types share one table as const void*, since only null or not null
    // matters here. The log lists the names in this order.
    const std::pair<const char*, const void*> parts[] = {
        {"CoinAmount", m_CoinAmount},
        {"TaskDescription", m_TaskDescription},
        {"progress", m_Progress},
        {"CoinsIcon", m_CoinsIcon},
        {"GemsIcon", m_GemsIcon},
        {"ButtonAnim", m_ButtonAnim},
        {"ProgressFillAnim", m_ProgressFillAnim},
        {"CoinAnim", m_CoinAnim},
        {"GemsAnim", m_GemsAnim},
        {"Effect", m_Effect},
        {kTaskEntryClaim, m_ClaimButton},
    };
    for (const auto& [partName, part] : parts)
        if (!part)
            missing += missing.empty() ? partName : std::string(", ") + partName;
    // Only a HelpButton of the wrong type is reported. A layout with no such child at all passes
    // without a message.
    if (help && !m_HelpButton)
        missing += missing.empty() ? "a smart button as HelpButton" : ", a smart button as HelpButton";
    if (!missing.empty())
        Plinth::Log("TaskObject %s: the entry's layout lacks %s; left out\n", GetName(), missing.c_str());

    if (m_HelpButton) {
        // An extra action the button already has is reused and gets this entry's callable; a new
        // one is made only when there is none.
        Orvane::UI::Action* extra = m_HelpButton->GetExtraAction();
        if (!extra) {
            extra = new Orvane::UI::Action;
            m_HelpButton->SetExtraAction(extra);
        }
        const Orvane::FunctionMember<void, TaskObject, Orvane::UI::ActionParameters*> onHelp(
            this, &TaskObject::OnHelp);
        extra->SetCallable(&onHelp);
    }
    // The missing parts are logged and the help action is bound before this test, so both happen
    // for an entry without a task too. Only the texts need the task.
    if (!m_Task)
        return;
    const unsigned location = static_cast<unsigned>(m_Task->GetLocation());
    if (m_TaskDescription)
        if (KettleCore::Utilities::PhraseText* text =
                TextHelper::CreatePhraseText(m_Task->GetPhraseId().c_str(), location))
            m_TaskDescription->SetTextSource(text);
    // Gems win when a task has both rewards: 2 gems and 500 coins show "2". PlayRewardAnimation
    // picks its animation by the same test, so the two must change together.
    const int reward = m_Task->GetGemReward() >= 1 ? m_Task->GetGemReward() : m_Task->GetCoinReward();
    if (m_CoinAmount)
        TextHelper::UpdateTextWithString(m_CoinAmount, TextHelper::GetNumberPlacementText(reward).c_str());
}

void TaskObject::Reset()
{
    SliderObject::Reset();
    // An entry without a usable task keeps the look the base class gave it. Past this point m_Task
    // is not null, which ScaledValue relies on.
    if (!m_Task || m_Task->GetTaskNumber() == -1 || m_Task->GetLocation() < 1)
        return;
    // The claimed flag is refreshed before the progress is read, because the state is worked out
    // from what the task holds after that.
    m_Task->RefreshClaimed();
    const int32_t stored = m_Task->GetTaskProgress();
    // The sign carries the state: 0 or more is still counting, kCompleted waits for its claim, and
    // any other negative value counts as claimed.
    const int state = stored >= 0 ? StateLocked : stored == Task::kCompleted ? StateUnlocked : StateCompleted;
    // The state is set before the numbers are read below, because GetTargetValue and
    // GetCurrentValue branch on m_CurrentState.
    SetState(state, false);
    if (m_ClaimButton)
        m_ClaimButton->SetEnabled(state == StateUnlocked);
    // A claimed entry shows no reward any more, and its progress text and bar are left as they
    // were.
    if (state == StateCompleted) {
        for (Orvane::Layout::IObject* object :
             {m_CoinsIcon, m_GemsIcon, static_cast<Orvane::Layout::IObject*>(m_CoinAmount)})
            if (object)
                object->SetVisible(false);
        return;
    }
    if (m_CoinsIcon && m_Task->GetCoinReward() > 0)
        m_CoinsIcon->SetVisible(true);
    if (m_GemsIcon && m_Task->GetGemReward() > 0)
        m_GemsIcon->SetVisible(true);

    // Both numbers lose their fraction after scaling: 25 of 99 with a multiplier of 0.1 is shown
    // as 2/9. The bar uses these cut numbers, so it agrees with the text.
    const int shownTarget = static_cast<int>(ScaledValue(GetTargetValue()));
    const int shownCurrent = static_cast<int>(ScaledValue(GetCurrentValue()));
    if (m_Progress) {
        const std::string text = TextHelper::GetNumberPlacementText(shownCurrent) + "/" +
                                 TextHelper::GetNumberPlacementText(shownTarget);
        TextHelper::UpdateTextWithString(m_Progress, text.c_str());
    }
    Orvane::CSpineAnimation* fill = m_ProgressFillAnim ? m_ProgressFillAnim->GetAnimation() : nullptr;
    if (const char* first = fill ? fill->GetAnimationName(0) : nullptr) {
        // A multiplier can bring the shown target to 0: an empty bar rather than a division by it.
        const float fraction =
            shownTarget != 0 ? static_cast<float>(shownCurrent) / static_cast<float>(shownTarget) : 0.0f;
        fill->ApplyAnimationAtProgress(first, fraction);
    }
}

// Reads m_Task without a null test; Reset, its caller, has already made that test.
float TaskObject::ScaledValue(int value) const
{
    return m_Task->GetProgressMultiplier() * static_cast<float>(value);
}

int TaskObject::GetTargetValue() const
{
    // Outside StateLocked both getters give 1, so a completed entry reads 1 of 1 before scaling.
    if (m_CurrentState != StateLocked || !m_Task)
        return 1;
    // These tasks have no running count worth showing, so they read 0 of 1 until they complete.
    // GetCurrentValue repeats the same condition and must stay in step.
    if (m_Task->IsPerLevel() || m_Task->IsProgressHidden() || m_Task->GetTime() > 0.0f ||
        m_Task->GetType() == Task::kTypePriceCompare)
        return 1;
    // A group's target is a bit mask with one bit per name: 7 means three names.
    if (m_Task->GetType() == Task::kTypeGroup)
        return TaskEntryBitCount(m_Task->GetTarget());
    const std::string& subName = m_Task->GetSubName();
    // Here the target is the number of entries in the sub-name: "1|2|3" has two separators and
    // gives 3.
    if (!subName.empty() && m_Task->GetTarget() == -1)
        return static_cast<int>(std::count(subName.begin(), subName.end(), '|')) + 1;
    return std::max(m_Task->GetTarget(), 1);
}

int TaskObject::GetCurrentValue() const
{
    if (m_CurrentState != StateLocked || !m_Task)
        return 1;
    if (m_Task->IsPerLevel() || m_Task->IsProgressHidden() || m_Task->GetTime() > 0.0f ||
        m_Task->GetType() == Task::kTypePriceCompare)
        return 0;
    const int32_t stored = m_Task->GetTaskProgress();
    if (m_Task->GetType() == Task::kTypeGroup || (!m_Task->GetSubName().empty() && m_Task->GetTarget() == -1))
        return TaskEntryBitCount(stored);
    // A plain count is passed on raw, negative values included. HasPendingReward depends on that
    // to recognise kCompleted while the entry still shows StateLocked.
    return stored;
}

float TaskObject::GetProgressFraction() const
{
    if (m_CurrentState != StateLocked)
        return 1.0f;
    const int target = GetTargetValue();
    // Works on the unscaled numbers, so it can differ slightly from the bar: 25 of 99 gives about
    // 0.253 here, while the bar shows 2/9 with a multiplier of 0.1. A group with an empty mask has
    // target 0 and gives 0.
    return target != 0 ? static_cast<float>(GetCurrentValue()) / static_cast<float>(target) : 0.0f;
}

bool TaskObject::HasPendingReward(int reward) const
{
    const GameplayManager* gameplay = TaskGameplay();
    return m_Task && gameplay && m_Task->GetLocation() == gameplay->GetCurrentLocation() && reward > 0 &&
           GetCurrentValue() == Task::kCompleted;
}

bool TaskObject::HasPendingCoinReward() const
{
    return m_Task && HasPendingReward(m_Task->GetCoinReward());
}

bool TaskObject::HasPendingGemReward() const
{
    return m_Task && HasPendingReward(m_Task->GetGemReward());
}

bool TaskObject::IsTaskClaimed() const
{
    return m_Task && m_Task->IsClaimed();
}

bool TaskObject::IsTaskSetUp() const
{
    return m_Task && m_Task->IsSetUp();
}

void TaskObject::RecheckTask()
{
    if (m_Task)
        m_Task->Recheck();
}

void TaskObject::OnSubmit(Orvane::UI::ActionParameters*)
{
    if (!m_Task || m_Task->GetTaskNumber() == -1)
        return;
    // A claim pays: only a completed task that is not claimed yet may be claimed, whatever the
    // button's state.
    if (m_Task->GetTaskProgress() != Task::kCompleted) {
        Plinth::Log("TaskObject %s: task %d is not waiting for its claim; nothing is paid\n", GetName(),
                    m_Task->GetTaskNumber());
        return;
    }
    // The service is told before the local claim; without a bridge the claim still goes ahead
    // locally.
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance()) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", m_Task->GetTaskNumber());
        bridge->ClaimTask(number, m_Task->GetLocation());
    }
    const GameData* data = GameData::GetInstance();
    // The balances are read before Claim so that the log can show them before and after the
    // payment.
    const int32_t coins = data ? data->GetCoins() : 0;
    const int32_t gems = data ? data->GetGems() : 0;
    m_Task->Claim();
    if (data)
        Plinth::Log("TaskObject: task %d of location %d claimed: coins %d -> %d, gems %d -> %d\n",
                    m_Task->GetTaskNumber(), m_Task->GetLocation(), coins, data->GetCoins(), gems,
                    data->GetGems());
    // Reset comes first because it brings the entry to its claimed state, the one in which Update
    // counts down the effect delay set by PlayRewardAnimation.
    Reset();
    PlayRewardAnimation();
}

void TaskObject::PlayRewardAnimation()
{
    Orvane::Layout::CSpineAnimObject* reward = m_Task->GetGemReward() >= 1 ? m_GemsAnim : m_CoinAnim;
    if (!reward)
        return;
    reward->SetVisible(true);
    if (!reward->GetAnimation())
        return;
    // The effect waits for the length of the reward animation. Without an animation object or a
    // name the delay is left alone or 0, and the effect does not wait.
    m_EffectDelay = TaskEntryPlayFirst(reward);
    RegisterUnitAnimation(kUnitName, reward);
}

void TaskObject::OnHelp(Orvane::UI::ActionParameters*)
{
    const GameContext* context = GameContext::GetInstance();
    Orvane::UI::Manager* ui = context ? context->GetUIManager() : nullptr;
    Orvane::UI::Unit* unit = ui ? ui->FindUnit(kHelpUnitName) : nullptr;
    Orvane::Layout::CLayout2D* layout = unit ? unit->GetLayout() : nullptr;
    if (!layout || !m_Task)
        return;
    const GameplayManager* gameplay = TaskGameplay();
    // The help text is made for the location being played, or 0 without a gameplay manager,
    // whereas Setup uses the task's own location.
    const unsigned location = static_cast<unsigned>(gameplay ? gameplay->GetCurrentLocation() : 0);
    auto* text =
        dynamic_cast<Orvane::Layout::CTextObject*>(FindLayoutChildById(layout, kTaskEntryDescription));
    if (text)
        if (KettleCore::Utilities::PhraseText* phrase =
                TextHelper::CreatePhraseText(m_Task->GetHelpPhraseId().c_str(), location))
            text->SetTextSource(phrase);
}

void TaskObject::Update(float dt)
{
    if (m_CurrentState == StateUnlocked) {
        m_ButtonTimer -= dt;
        if (m_ButtonTimer <= 0.0f) {
            // The next wait is 3 to 7 seconds. The time by which the timer overshot is dropped,
            // not carried over.
            m_ButtonTimer = kTaskEntryIdleMin + TaskEntryRandom(kTaskEntryIdleSpan);
            TaskEntryPlayFirst(m_ButtonAnim);
        }
    } else if (m_CurrentState == StateCompleted) {
        UpdateEffect(dt);
    }
}

void TaskObject::UpdateEffect(float dt)
{
    Orvane::CEffectEmitter* emitter = m_Effect ? m_Effect->GetEmitter() : nullptr;
    // The delay crosses zero once per claim, which starts the emitter once: 0.5 with steps of 0.3
    // goes to 0.2, then to -0.1, and the effect starts.
    if (m_EffectDelay > 0.0f) {
        m_EffectDelay -= dt;
        if (m_EffectDelay <= 0.0f && emitter) {
            emitter->Start();
            emitter->SetProgress(0.0f);
        }
    }
    // With no delay left and the emitter idle, the effect is held near its end. An entry that was
    // already claimed when it was reset gets there on its first update, without playing the
    // effect.
    if (m_EffectDelay <= 0.0f && emitter && !emitter->IsActive())
        KettleCore::Utilities::SetEffectProgress(emitter, kTaskEntryHeldEffect);
}
}
