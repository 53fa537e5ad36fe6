// The daily quest cards: their per-state objects, the display of a quest and the collect.
#include "Src/Quests/sh_DailyQuestBaseControl.h"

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
#include "Src/Quests/sh_DailyQuestData.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cstdio>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

// Layout objects carry these two properties. OnObjectRegistered files each object under its state
// and id, and the show methods later look it up by that pair.
constexpr const char* kCardPropObjectId = "UI_ObjectID";
constexpr const char* kCardPropState = "UI_ControlState";
// These keys do double duty: they name entries in the quest's reward and are also the ids of the
// layout objects that show the amounts.
constexpr const char* kCardRewardKeys[] = {"coins", "gems", "fuel"};
// Pads to two digits, so location 7 gives "LOCATION_07" and 12 gives "LOCATION_12".
constexpr const char* kCardLocationPhrase = "LOCATION_%02d";

// The project's reader: a number outside the 32-bit range reads as absent instead of overflowing.
int CardJsonInt(const nlohmann::json& object, const char* key, bool& found)
{
    // Callers must check found, because a returned 0 can be a stored 0 as well as a missing key.
    int32_t value = 0;
    found = Json::ReadInt32(Json::GetOrNull(object, key), value);
    return value;
}

}

// Ties each state id to the name that layouts put in "UI_ControlState". FindState matches on these
// texts, so an object marked "Completed" is filed under state 6, and renaming a state here without
// changing the layout leaves its objects out of the per-state maps.
DailyQuestBaseControl::DailyQuestBaseControl()
{
    AddState(StateProgress, "Progress");
    AddState(StateCompleted, "Completed");
    AddState(StateCollected, "Collected");
    AddState(StateDailyBonus, "DailyBonus");
    AddState(StateDailyBonusComplete, "DailyBonusComplete");
    AddState(StateWeeklyBonus, "WeeklyBonus");
    AddState(StateWeeklyBonusComplete, "WeeklyBonusComplete");
    AddAction(kCollectAction, this, &DailyQuestBaseControl::OnSubmit);
}

DailyQuestBaseControl::~DailyQuestBaseControl() = default;

void DailyQuestBaseControl::OnSubmit(Orvane::UI::ActionParameters*)
{
    Collect();
}

void DailyQuestBaseControl::OnObjectRegistered(Orvane::Layout::IObject* object,
                                               Orvane::UI::InputIds* inputIds, Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    // Kept for every object, even one without an id or a known state, so that HideRegistered
    // reaches them all. The pointers are not owned.
    m_Registered.push_back(object);
    const char* id = Orvane::UI::GetStringPropertyValue(object, kCardPropObjectId);
    const char* stateName = Orvane::UI::GetStringPropertyValue(object, kCardPropState);
    if (id && stateName)
        if (const Orvane::UI::ControlState* state = FindState(stateName)) {
            // A second object with the same state and id replaces the first in the map, while both
            // stay in m_Registered.
            m_StateObjects[state->id][id] = object;
            if (object->GetTypeID() == Orvane::Layout::IObject::TypeText)
                m_StateTexts[state->id][id] =
                    static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
        }
    // The effect is found by its id alone and needs no state.
    if (Orvane::UI::TextIs(id, kEffectId))
        m_EffectObject = object;
    // Looked up again at each registration, so the pointer can be null until the button is there;
    // Update checks for that.
    m_CollectButton = FindChild(kCollectButton);
}

void DailyQuestBaseControl::OnLayoutAttached()
{
    HideStates({StateCompleted, StateCollected, StateProgress, StateDailyBonus, StateWeeklyBonus});
}

DailyQuestBaseControl* DailyQuestBaseControl::Clone() const
{
    return static_cast<DailyQuestBaseControl*>(SliderObject::Clone());
}

const DailyQuestBaseControl::ObjectsById& DailyQuestBaseControl::GetStateObjects(int stateId) const
{
    // A shared empty map lets the method return a reference even for a state without objects, and
    // find keeps the lookup from adding an entry.
    static const ObjectsById kNone;
    const auto found = m_StateObjects.find(stateId);
    return found == m_StateObjects.end() ? kNone : found->second;
}

Orvane::Layout::IObject* DailyQuestBaseControl::StateObject(int stateId, const char* id) const
{
    const ObjectsById& objects = GetStateObjects(stateId);
    const auto found = objects.find(id);
    return found == objects.end() ? nullptr : found->second;
}

// Only objects of the text type are in this map, so null means either no such id in the state or
// an object that is not a text.
Orvane::Layout::CTextObject* DailyQuestBaseControl::StateText(int stateId, const char* id) const
{
    const auto state = m_StateTexts.find(stateId);
    if (state == m_StateTexts.end())
        return nullptr;
    const auto found = state->second.find(id);
    return found == state->second.end() ? nullptr : found->second;
}

// Works on the object lists of the control's own states, not on m_StateObjects; an id without a
// state is skipped.
void DailyQuestBaseControl::HideStates(std::initializer_list<int> states)
{
    for (int id : states)
        if (const Orvane::UI::ControlState* state = FindState(id))
            for (Orvane::Layout::IObject* object : state->objects)
                object->SetVisible(false);
}

void DailyQuestBaseControl::HideRegistered()
{
    for (Orvane::Layout::IObject* object : m_Registered)
        object->SetVisible(false);
}

bool DailyQuestBaseControl::IsCollectable() const
{
    // Progress validity has to be tested first, because GetProgressValue gives 0 for invalid
    // progress and 0 would satisfy a goal of 0. With a goal of 5, a count of 4 is refused and 5 is
    // accepted. The collected marker is excluded by itself, however it compares with the goal.
    return m_Quest && m_Quest->HasValidProgress() &&
           m_Quest->GetProgressValue() != DailyQuestData::kCollectedValue &&
           m_Quest->GetProgressValue() >= m_Quest->goal;
}

void DailyQuestBaseControl::Reset()
{
    SliderObject::Reset();
    HideStates({StateProgress, StateCompleted, StateCollected, StateDailyBonus, StateWeeklyBonus});
    if (GetState() == StateProgress)
        ShowProgress(StateProgress);
    // Without a quest the card stays in its present state with the listed states hidden.
    if (!m_Quest)
        return;
    const int value = m_Quest->GetProgressValue();
    // Everything is hidden first, since the steps below only turn on what the chosen state needs.
    // They read GetState, so they must come after SetState.
    HideRegistered();
    // The collected marker is not a count, so it is tested before the comparison with the goal.
    // With a goal of 5, a value of 3 selects the in-progress state and 5 the completed one.
    if (value == DailyQuestData::kCollectedValue)
        SetState(StateCollected, false);
    else
        SetState(value < m_Quest->goal ? ProgressState() : CompletedState(), false);
    ShowQuestObjects(GetState());
    if (GetState() == ProgressState())
        ShowProgress(GetState());
    ShowDescription(GetState());
}

// Needs a quest; Reset calls it only after its null check. For a quest of type "fly" with the
// reward {"coins": 50}, the objects "fly" and "coins" are shown, the coins text reads 50, and
// "gems" and "fuel" stay hidden.
void DailyQuestBaseControl::ShowQuestObjects(int stateId)
{
    for (const auto& [id, object] : GetStateObjects(stateId)) {
        object->SetVisible(id == m_Quest->type);
        for (const char* key : kCardRewardKeys) {
            bool found = false;
            // The reward is read only when the object's id is this key; otherwise found stays
            // false and the visibility set above stands.
            const int amount = id == key ? CardJsonInt(m_Quest->reward, key, found) : 0;
            if (!found)
                continue;
            if (Orvane::Layout::CTextObject* text = StateText(stateId, key))
                TextHelper::UpdateTextWithInt(text, amount);
            object->SetVisible(true);
        }
    }
}

void DailyQuestBaseControl::ShowProgress(int stateId)
{
    if (!m_Quest)
        return;
    // The object types are checked before each cast, and a layout without the bar or the text
    // simply shows less. A value of 3 with a goal of 5 poses the bar at 0.6; the casts to float
    // avoid an integer division giving 0, and goal > 0 avoids dividing by zero.
    const int value = m_Quest->GetProgressValue();
    const int goal = m_Quest->goal;
    Orvane::Layout::IObject* bar = StateObject(stateId, kProgressAnimationId);
    if (bar && bar->GetTypeID() == Orvane::Layout::IObject::TypeSpineAnim) {
        Orvane::CSpineAnimation* animation =
            static_cast<Orvane::Layout::CSpineAnimObject*>(bar)->GetAnimation();
        // The pose takes a share of the animation: the count's share of the goal.
        if (animation && animation->FindAnimation(kFillAnimation) && goal > 0)
            animation->ApplyAnimationAtProgress(kFillAnimation,
                                                static_cast<float>(value) / static_cast<float>(goal));
        bar->SetVisible(true);
    }
    if (Orvane::Layout::CTextObject* text = StateText(stateId, kProgressTextId)) {
        TextHelper::FormatText(text, value, goal);
        text->SetVisible(true);
    }
}

// Dereferences m_Quest whenever the state has a description text, so callers must have checked the
// quest.
void DailyQuestBaseControl::ShowDescription(int stateId)
{
    Orvane::Layout::CTextObject* text = StateText(stateId, kDescriptionId);
    if (!text)
        return;
    // The text goes through "%s" because it can still contain percent signs, which must not be
    // read as a format. Shrinking follows, as the fit depends on the final text.
    TextHelper::SetPlainText(text, "%s", QuestText(*m_Quest).c_str());
    TextHelper::ShrinkTextToFit(text);
    text->SetVisible(true);
}

// Walks the phrase once, using up each value at its first matching placeholder. With goal 3,
// perTime 2 and location 7, "%d flights, %d a day, to %s" becomes "3 flights, 2 a day, to " and
// the text of phrase "LOCATION_07". A further "%d" or "%s" is copied unchanged.
std::string DailyQuestBaseControl::QuestText(const DailyQuestData& quest)
{
    const std::string phrase = TextHelper::GetPhraseText(quest.phrase.c_str(), 0).CStr();
    bool hasLocation = false;
    const int location = CardJsonInt(quest.progress, "location", hasLocation);
    bool hasPerTime = false;
    const int perTime = CardJsonInt(quest.progress, "perTime", hasPerTime);
    bool goalDone = false;
    // The values go in literally: the phrase is downloaded, so it is never used as a format.
    std::string text;
    for (size_t at = 0; at < phrase.size(); ++at) {
        // A percent sign at the very end has no letter after it and is copied as plain text.
        const bool placeholder = phrase[at] == '%' && at + 1 < phrase.size();
        const char kind = placeholder ? phrase[at + 1] : '\0';
        if (kind == 'd' && !goalDone) {
            text += std::to_string(quest.goal);
            goalDone = true;
        } else if (kind == 'd' && hasPerTime) {
            text += std::to_string(perTime);
            hasPerTime = false;
        } else if (kind == 's' && hasLocation) {
            char name[32];
            std::snprintf(name, sizeof name, kCardLocationPhrase, location);
            text += TextHelper::GetPhraseText(name, 0).CStr();
            hasLocation = false;
        } else {
            text += phrase[at];
            continue;
        }
        // Skips the placeholder's letter; the loop's own step skips the percent sign. The copying
        // branch avoids this with continue.
        ++at;
    }
    return text;
}

void DailyQuestBaseControl::Update(float)
{
    // An emitter that is still active is left to play, such as the burst Collect starts; only an
    // inactive one is put at the resting progress.
    if (GetState() == StateCollected && m_EffectObject) {
        m_EffectObject->SetVisible(true);
        if (m_EffectObject->GetTypeID() == Orvane::Layout::IObject::TypeEffect)
            if (Orvane::CEffectEmitter* emitter =
                    static_cast<Orvane::Layout::CEffectObject*>(m_EffectObject)->GetEmitter();
                emitter && !emitter->IsActive())
                emitter->SetProgress(kEffectRestProgress);
    }
    if (m_CollectButton) {
        // Follows the card's state and not the quest, so after a collect the button is disabled at
        // the next Update.
        const int state = GetState();
        m_CollectButton->SetEnabled(state == StateCompleted || state == StateDailyBonusComplete ||
                                    state == StateWeeklyBonusComplete);
    }
}

void DailyQuestBaseControl::SendCompleteQuest(int isDaily)
{
    EventHelper* bus = EventHelper::GetInstance();
    Event* event = bus ? bus->GetEvent(kCompleteEvent) : nullptr;
    if (!event)
        return;
    event->SetArg<int32_t>(kIsDailyArg, isDaily);
    bus->Dispatch(*event);
}

void DailyQuestBaseControl::Collect()
{
    // Also guards against a repeated submit: once the marker is written below, the same quest is
    // no longer collectable.
    if (!IsCollectable())
        return;
    // The quest stays alive even if the event's handlers replace the manager's lists.
    const std::shared_ptr<DailyQuestData> quest = m_Quest;
    BeforeCollect();
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->SendDailyQuestCollect(quest->name, m_CollectEventId, static_cast<uint64_t>(quest->dayStamp),
                                      true);
    // IsCollectable has already found an integer under "value", so this overwrites an existing
    // entry. The quest object is shared, so other holders see it as collected too, and a later
    // Reset picks the collected state.
    quest->progress["value"] = DailyQuestData::kCollectedValue;
    HideRegistered();
    SetState(StateCollected, false);
    // Shows only the quest's type object; unlike ShowQuestObjects, it leaves the reward amounts
    // hidden.
    for (const auto& [id, object] : GetStateObjects(StateCollected))
        object->SetVisible(id == quest->type);
    ShowDescription(StateCollected);
    // The three rewards are independent: {"coins": 50, "gems": 2} adds both and no fuel.
    if (GameData* data = GameData::GetInstance()) {
        bool found = false;
        if (const int coins = CardJsonInt(quest->reward, "coins", found); found)
            data->AddCoins(coins, kCoinsSource);
        if (const int gems = CardJsonInt(quest->reward, "gems", found); found)
            data->AddGems(gems, kGemsSource);
        if (const int fuel = CardJsonInt(quest->reward, "fuel", found); found)
            data->AddFuel(fuel, kFuelSource);
    }
    if (m_EffectObject) {
        m_EffectObject->SetVisible(true);
        if (m_EffectObject->GetTypeID() == Orvane::Layout::IObject::TypeEffect) {
            auto* effect = static_cast<Orvane::Layout::CEffectObject*>(m_EffectObject);
            effect->EmitterStart();
            // Rewinds the effect to its beginning, as Update may have left it resting near the
            // end.
            if (Orvane::CEffectEmitter* emitter = effect->GetEmitter())
                emitter->SetProgress(0.0f);
        }
    }
}

DailyQuestControl* DailyQuestControl::Clone() const
{
    // The cast is unchecked, so the copy must really be of this class; a new kind of card needs
    // its own CreateEmpty as well as its own Clone.
    return static_cast<DailyQuestControl*>(SliderObject::Clone());
}

void DailyQuestControl::BeforeCollect()
{
    // Runs inside Collect after IsCollectable, so the quest is not null here. A quest that is not
    // one of today's is still paid, but without the event.
    if (GetQuest()->isToday)
        SendCompleteQuest(1);
}

BonusDailyQuestControl* BonusDailyQuestControl::Clone() const
{
    return static_cast<BonusDailyQuestControl*>(SliderObject::Clone());
}

BonusWeeklyQuestControl* BonusWeeklyQuestControl::Clone() const
{
    return static_cast<BonusWeeklyQuestControl*>(SliderObject::Clone());
}
}
