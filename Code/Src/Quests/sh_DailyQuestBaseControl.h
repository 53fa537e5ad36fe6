// One card of the daily quest screen: the quest's icon, reward amounts, description and progress, in
// the card state its quest is in, and the collect button, enabled while the quest is completed. The
// objects carrying "UI_ObjectID" and "UI_ControlState" are the card's per-state objects; the card
// shows those its quest names (its type, its reward keys) and hides the rest. Collecting pays the
// reward at once and reports it. The three kinds differ in their states and in what they send before
// paying. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SliderObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::Layout
{
class CEffectObject;
class CTextObject;
}

namespace Skyhaul
{
class DailyQuestData;

class DailyQuestBaseControl : public SliderObject
{
public:
    enum CardState
    {
        StateProgress = 5,
        StateCompleted = 6,
        StateCollected = 7,
        StateDailyBonus = 8,
        StateDailyBonusComplete = 9,
        StateWeeklyBonus = 10,
        StateWeeklyBonusComplete = 11,
    };
    static constexpr const char* kCollectAction = "Submit";
    static constexpr const char* kCollectButton = "JustAButton";
    static constexpr const char* kEffectId = "Effect";
    static constexpr const char* kDescriptionId = "description";
    static constexpr const char* kProgressAnimationId = "progressAnimation";
    static constexpr const char* kProgressTextId = "progressText";
    static constexpr const char* kFillAnimation = "Fill";
    static constexpr const char* kCompleteEvent = "complete_quest";
    static constexpr const char* kIsDailyArg = "isDaily";
    static constexpr const char* kCoinsSource = "Added coins from daily quest";
    // Spelt as the analytics reports have always had it.
    static constexpr const char* kGemsSource = "Added gens from daily quest";
    static constexpr const char* kFuelSource = "Added fuel from daily quest";
    // The collected card's effect rests on its last frame.
    static constexpr float kEffectRestProgress = 0.99f;

    using ObjectsById = std::map<std::string, Orvane::Layout::IObject*>;
    using TextsById = std::map<std::string, Orvane::Layout::CTextObject*>;

    DailyQuestBaseControl();
    ~DailyQuestBaseControl() override;

    // Rebuilds the whole card from its quest.
    void Reset() override;
    // Keeps the collected effect on its last frame; the collect button is enabled only while completed.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "DailyQuest-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    void OnLayoutAttached() override;
    DailyQuestBaseControl* Clone() const override;
    // The card shows it from the next Reset.
    virtual void SetQuest(const std::shared_ptr<DailyQuestData>& quest) { m_Quest = quest; }
    // Pays and reports a completed quest; nothing for a quest that is not collectable.
    virtual void Collect();

    const std::shared_ptr<DailyQuestData>& GetQuest() const { return m_Quest; }
    Orvane::UI::Control* GetCollectButton() const { return m_CollectButton; }
    Orvane::Layout::IObject* GetEffectObject() const { return m_EffectObject; }
    // The objects of the state with an id; empty for a state without any.
    const ObjectsById& GetStateObjects(int stateId) const;
    // Reached the goal and not yet collected.
    bool IsCollectable() const;
    // The quest's phrase with the goal in its first "%d", the location's name (phrase "LOCATION_" and
    // two digits) in its first "%s" when the progress has "location", and "perTime" in the next "%d"
    // when it has that; placeholders without a value stay as they are.
    static std::string QuestText(const DailyQuestData& quest);

protected:
    // The class's in-progress and completed states.
    virtual int ProgressState() const = 0;
    virtual int CompletedState() const = 0;
    // What the kind sends before the common collect.
    virtual void BeforeCollect() {}
    // "complete_quest" with "isDaily"; nothing when the event is not registered.
    static void SendCompleteQuest(int isDaily);

private:
    void OnSubmit(Orvane::UI::ActionParameters* parameters);
    void HideStates(std::initializer_list<int> states);
    void HideRegistered();
    void ShowQuestObjects(int stateId);
    void ShowProgress(int stateId);
    void ShowDescription(int stateId);
    Orvane::Layout::IObject* StateObject(int stateId, const char* id) const;
    Orvane::Layout::CTextObject* StateText(int stateId, const char* id) const;

    std::vector<Orvane::Layout::IObject*> m_Registered;
    std::map<int, ObjectsById> m_StateObjects;
    std::map<int, TextsById> m_StateTexts;
    Orvane::Layout::IObject* m_EffectObject = nullptr;
    std::shared_ptr<DailyQuestData> m_Quest;
    // The service's collect event; no flow sets it yet, so it goes out empty.
    std::string m_CollectEventId;
    Orvane::UI::Control* m_CollectButton = nullptr;
};

// A card of one of today's quests; collecting one of today's quests sends "complete_quest" with
// "isDaily" 1.
class DailyQuestControl : public DailyQuestBaseControl
{
public:
    DailyQuestControl* Clone() const override;

protected:
    SliderObject* CreateEmpty() const override { return new DailyQuestControl; }
    int ProgressState() const override { return StateProgress; }
    int CompletedState() const override { return StateCompleted; }
    void BeforeCollect() override;
};

// The daily bonus quest's card; collecting sends "complete_quest" with "isDaily" 0.
class BonusDailyQuestControl : public DailyQuestBaseControl
{
public:
    BonusDailyQuestControl* Clone() const override;

protected:
    SliderObject* CreateEmpty() const override { return new BonusDailyQuestControl; }
    int ProgressState() const override { return StateDailyBonus; }
    int CompletedState() const override { return StateDailyBonusComplete; }
    void BeforeCollect() override { SendCompleteQuest(0); }
};

// The weekly bonus quest's card; it sends nothing before paying.
class BonusWeeklyQuestControl : public DailyQuestBaseControl
{
public:
    BonusWeeklyQuestControl* Clone() const override;

protected:
    SliderObject* CreateEmpty() const override { return new BonusWeeklyQuestControl; }
    int ProgressState() const override { return StateWeeklyBonus; }
    int CompletedState() const override { return StateWeeklyBonusComplete; }
};
}
