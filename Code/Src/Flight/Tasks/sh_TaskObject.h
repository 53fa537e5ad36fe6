// One entry of the task list ("TaskList"): the task's text, its reward (coins or gems, with their icons
// and amount), its progress as current/target with a fill animation, the claim button with its idle
// animation, the help button, and after a claim the reward animation and the effect. The entry's state
// is the slider item's: 5 in progress, 6 completed and claimable, 7 claimed, taken from the stored
// progress at each Reset. The entry borrows its task from the task-list unit. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SliderObject.h"

namespace Orvane
{
class CSpineAnimation;
namespace Layout
{
class CEffectObject;
class CSpineAnimObject;
class CTextObject;
}
}

namespace Skyhaul
{
class SmartButton;
class Task;

class TaskObject : public SliderObject
{
public:
    // Name of the unit whose animation list takes the reward animation.
    static constexpr const char* kUnitName = "TaskList";
    static constexpr const char* kHelpUnitName = "TaskHelp";

    // The claim button's "Submit" action is bound to OnSubmit.
    TaskObject();
    // The reward animations leave the unit animation list.
    ~TaskObject() override;

    void Reset() override;
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "TaskObject-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Borrowed; the task-list unit calls SetTask, then Setup, once per entry after its layout is built.
    void SetTask(Task* task) { m_Task = task; }
    Task* GetTask() const { return m_Task; }
    // Finds the claim and help buttons, binds the help action, and writes the text and reward amount.
    void Setup();

    // The claim: "claim-task" to the game services, then the reward, the reset and the reward animation.
    void OnSubmit(Orvane::UI::ActionParameters* parameters);
    // Puts the task's help text into the "TaskHelp" unit.
    void OnHelp(Orvane::UI::ActionParameters* parameters);

    bool IsTaskClaimed() const;
    bool IsClaimable() const { return m_CurrentState == StateUnlocked; }
    bool IsTaskSetUp() const;
    void RecheckTask();
    // current / target in state 5 (0 when the shown target is 0), 1 otherwise.
    float GetProgressFraction() const;
    // A task completed during the level while the entry still shows it in progress, of the current
    // location, with a reward of that kind.
    bool HasPendingCoinReward() const;
    bool HasPendingGemReward() const;
    // The raw numbers of the progress display.
    int GetTargetValue() const;
    int GetCurrentValue() const;

    float GetButtonTimer() const { return m_ButtonTimer; }
    float GetEffectDelay() const { return m_EffectDelay; }
    Orvane::UI::Control* GetClaimButton() const { return m_ClaimButton; }
    SmartButton* GetHelpButton() const { return m_HelpButton; }

protected:
    SliderObject* CreateEmpty() const override { return new TaskObject; }

private:
    bool HasPendingReward(int reward) const;
    float ScaledValue(int value) const;
    void PlayRewardAnimation();
    void UpdateEffect(float dt);

    Task* m_Task = nullptr;
    float m_ButtonTimer = 0.0f;
    float m_EffectDelay = 0.0f;
    Orvane::Layout::CTextObject* m_CoinAmount = nullptr;
    Orvane::Layout::CTextObject* m_TaskDescription = nullptr;
    Orvane::Layout::CTextObject* m_Progress = nullptr;
    Orvane::Layout::IObject* m_CoinsIcon = nullptr;
    Orvane::Layout::IObject* m_GemsIcon = nullptr;
    Orvane::Layout::CSpineAnimObject* m_ButtonAnim = nullptr;
    Orvane::Layout::CSpineAnimObject* m_ProgressFillAnim = nullptr;
    Orvane::Layout::CSpineAnimObject* m_CoinAnim = nullptr;
    Orvane::Layout::CSpineAnimObject* m_GemsAnim = nullptr;
    Orvane::Layout::CEffectObject* m_Effect = nullptr;
    Orvane::UI::Control* m_ClaimButton = nullptr;
    SmartButton* m_HelpButton = nullptr;
};
}
