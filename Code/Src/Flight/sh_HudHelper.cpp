// The HUD helper: units, modes, transitions, events and script side.
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Flight/sh_HudHelper_private.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_CartSlider.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Controllers/sh_Timer.h"
#include "Src/UI/Units/sh_HUDUnit.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cstring>

namespace Skyhaul
{
namespace
{
// The slot must exist under this name in the "HudAnimation" skeleton; without it
// PoseUnitOnAnimation returns before it moves the unit.
constexpr const char* kHudTransitionSlot = "Animations/Textures/TX";
// Init subscribes to these names and HandleEvent compares against the same strings, so a new event
// needs an entry here as well as a branch there.
constexpr const char* kHudEvents[] = {"SessionStarted",
                                      "OnLevelStart",
                                      "CartMoved",
                                      "RequestActivated",
                                      "ItemPlacedForReturn",
                                      "RequestFinished",
                                      "RequestTimeLow",
                                      "TutorialTakeStep",
                                      "TutorialCompleted",
                                      "TutorialActivated",
                                      "UpdateInputUI",
                                      "TASKS_UPDATED",
                                      "SmilesEarned",
                                      "DEVICE_ORIENTATION_CHANGED",
                                      "UnlimitedFuelActivated",
                                      "UnlimitedFuelDisabled",
                                      "ACTIVATE_APP"};
// The animation that leaves (index 2) and the one that comes (index 1).
constexpr int32_t kHudLeaveAnimation = 2;
constexpr int32_t kHudComeAnimation = 1;

// Compares the type id and then casts statically, so the id passed in must be the one that belongs
// to T. A null object or one of another type gives null, which makes a wrongly typed layout object
// count as missing.
template <typename T> T* HudCast(Orvane::Layout::IObject* object, int32_t type)
{
    return object && object->GetTypeID() == type ? static_cast<T*>(object) : nullptr;
}

Orvane::Layout::CSpineAnimObject* HudSpine(Orvane::Layout::IObject* object)
{
    return HudCast<Orvane::Layout::CSpineAnimObject>(object, Orvane::Layout::IObject::TypeSpineAnim);
}

Orvane::Layout::CSoundObject* HudSound(Orvane::Layout::IObject* object)
{
    return HudCast<Orvane::Layout::CSoundObject>(object, Orvane::Layout::IObject::TypeSound);
}

Orvane::Layout::CTextObject* HudPreparedText(Orvane::Layout::IObject* object)
{
    // The text helper prepares the object first; its result then passes the same type check as the
    // other casts.
    return HudCast<Orvane::Layout::CTextObject>(
        KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object),
        Orvane::Layout::IObject::TypeText);
}

template <typename T> T* HudControl(HUDUnit* unit, const char* id)
{
    // Gives null both for a missing control and for one of another class. The unit itself must not
    // be null.
    return dynamic_cast<T*>(unit->GetControl(id));
}

void HudShow(Orvane::Layout::IObject* object, bool visible)
{
    if (object)
        object->SetVisible(visible);
}

// Every object of the layout and of the layouts of its scene objects, depth first.
template <typename Visit> void HudVisitObjects(const Orvane::Layout::CLayout2D* layout, Visit& visit)
{
    // A scene object may have no layout, and this check ends the recursion there.
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        if (!object)
            continue;
        // The object is visited before those nested in it. As collecting overwrites earlier finds,
        // the last object visited wins when an id occurs twice within a unit.
        visit(object);
        if (object->GetTypeID() == Orvane::Layout::IObject::TypeScene)
            HudVisitObjects(static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout(), visit);
    }
}
}

HudHelper::HudHelper() : EventHandler(kHandlerName) {}

HudHelper::~HudHelper()
{
    // Init may not have run, in which case there is no registration to undo.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

// The event subscriptions come before the check for the script manager, so the HUD reacts to
// events even when there are no scripts.
void HudHelper::Init()
{
    RegisterAsEventHandler();
    for (const char* name : kHudEvents)
        SubscribeToEvent(name);
    SubscribeToEventId(Orvane::EventLanguageChanged);
    SubscribeToEventId(Orvane::EventViewportChanged);
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts)
        return;
    // The script is run before the final Publish, which needs the table to exist in the global
    // environment. The two callbacks serve the environments that are created or resumed later.
    scripts->ExecuteGlobalScript(kScriptResource, kScriptTable);
    scripts->AddOnCreateCallback(Orvane::FunctionMember<void, HudHelper, int32_t>(this, &HudHelper::Publish));
    scripts->AddOnResumeCallback(
        Orvane::FunctionMember<void, HudHelper, int32_t>(this, &HudHelper::RenewScriptTable));
    Publish(ScriptManager::kGlobalEnvironment);
}

void HudHelper::Publish(int32_t environment)
{
    // The table is looked up afresh first, because the one held may come from another environment.
    RenewScriptTable(environment);
    if (!m_ScriptTable.IsTable())
        return;
    // Stores this object as field "Cpp" of the script table. lua_setfield pops the object and
    // lua_pop the table, so the stack ends level.
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    m_ScriptTable.Push();
    Orvane::LuaExposed<HudHelper>::Push(l, this);
    lua_setfield(l, -2, "Cpp");
    lua_pop(l, 1);
}

// The environment number is not used: the table is read from whichever Lua state is current.
// Without a state the reference is emptied and not left pointing at an old table.
void HudHelper::RenewScriptTable(int32_t)
{
    const Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    m_ScriptTable =
        state && state->GetGlobals() ? state->GetGlobals()->GetField(kScriptTable) : Orvane::LuaObject();
}

// Takes a unit into the HUD by its name, whose position in kModeUnits is the mode it serves. A
// unit with an unknown name is ignored, so a new unit needs an entry in that table.
void HudHelper::RegisterHudUnit(HUDUnit* unit)
{
    if (!unit)
        return;
    int32_t mode = kNoMode;
    for (int32_t i = 0; i < kModeCount; ++i)
        if (std::strcmp(unit->GetName(), kModeUnits[i]) == 0)
            mode = i;
    if (mode == kNoMode)
        return;
    // The slider is set up before the objects are collected and before the unit can be found
    // through GetUnit.
    unit->SetUpMovementSlider();
    // A unit of the same id replaces the one before it.
    m_Units.erase(
        std::remove_if(m_Units.begin(), m_Units.end(),
                       [mode](const RegisteredUnit& registered) { return registered.mode == mode; }),
        m_Units.end());
    // The layout is entered as null here and filled in by RecollectObjects right after.
    m_Units.push_back({mode, unit, nullptr});
    RecollectObjects();
}

// The helper holds plain pointers to units and their objects, so they are dropped together. The
// queue and the current mode go too, since a transition would have no unit left to pose.
void HudHelper::ForgetHudUnits()
{
    m_ModeQueue.clear();
    m_CurrentMode = kNoMode;
    m_Units.clear();
    ClearCollectedObjects();
}

void HudHelper::RecollectObjects()
{
    // The old pointers are cleared first, so an object that a new layout lacks reads as missing
    // and not as its former address.
    ClearCollectedObjects();
    for (RegisteredUnit& registered : m_Units) {
        // The layout seen here is remembered, and CheckUnitLayouts compares against it later.
        registered.layout = registered.unit->GetLayout();
        if (registered.layout)
            CollectUnitObjects(registered.mode, registered.unit);
    }
}

// Notices a unit whose layout was replaced, which would leave the collected pointers behind.
// Methods that touch these objects call it first.
void HudHelper::CheckUnitLayouts()
{
    for (const RegisteredUnit& registered : m_Units)
        if (registered.unit->GetLayout() != registered.layout) {
            // One changed layout renews the objects of all units, because members such as
            // m_HudAnimation and m_TargetStars are shared between modes. The renewal also changes
            // the records being walked, and no further comparison is needed after it.
            RecollectObjects();
            return;
        }
}

void HudHelper::ClearCollectedObjects()
{
    m_Modes.fill(ModeObjects{});
    m_LevelCoinsBoard = nullptr;
    m_PauseButton = m_TasksButton = nullptr;
    m_TaskBadge = nullptr;
    m_LevelTimer = nullptr;
    m_LevelSmilesText = m_LevelOrdersText = nullptr;
    m_CustomerLostObject = m_TimeLowObject = m_TargetProgressObject = m_HudAnimation = nullptr;
    m_TargetStars.fill(nullptr);
    m_TargetTokens.fill(nullptr);
    m_StarSounds.fill(nullptr);
    m_Star1Offset = m_StarBarVector = Vector2{0.0f, 0.0f};
    m_HudAnimationNames.clear();
}

// Gives null for kNoMode, as RegisterHudUnit does not accept a unit with that mode; callers use
// this to treat "no mode" and "no unit" alike.
HUDUnit* HudHelper::GetUnit(int32_t mode) const
{
    for (const RegisteredUnit& registered : m_Units)
        if (registered.mode == mode)
            return registered.unit;
    return nullptr;
}

// Collects in two ways: controls are asked from the unit by id, while plain layout objects are
// found by walking the layout and its nested scenes.
void HudHelper::CollectUnitObjects(int32_t mode, HUDUnit* unit)
{
    ModeObjects& objects = m_Modes[mode];
    // The game unit fills members of the helper itself, while the other modes store their boards
    // in their own entry of m_Modes.
    if (mode == kModeGame) {
        m_LevelCoinsBoard = HudControl<ScoreBoardWithCounter>(unit, "LevelCoins");
        m_PauseButton = unit->GetControl("PauseButton");
        m_TasksButton = unit->GetControl("TasksButton");
        m_TaskBadge = HudControl<Badge>(unit, "TaskBadge");
        m_LevelTimer = HudControl<Timer>(unit, "LevelTimer");
    } else if (mode == kModeReplayableTutorials) {
        // Its refresh shows the coins alone.
        objects.coinsBoard = HudControl<ScoreBoardWithCounter>(unit, "TotalCoins");
    } else {
        const char* starsId = mode == kModeTournament ? "TotalTokens" : "TotalStars";
        objects.coinsBoard = HudControl<ScoreBoardWithCounter>(unit, "TotalCoins");
        objects.gemsBoard = HudControl<ScoreBoardWithCounter>(unit, "TotalGems");
        objects.starsBoard = HudControl<ScoreBoardWithCounter>(unit, starsId);
        // Both pointers name the same board. GiveCountersTheirSources relies on that equality to
        // choose a single source for it.
        objects.tokensBoard = objects.starsBoard;
        objects.fuelBoard = HudControl<ScoreBoardWithCounter>(unit, "FuelBoard");
    }
    // The visitor is a named variable because HudVisitObjects takes it by non-const reference and
    // hands it on through the recursion.
    auto visit = [this, mode](Orvane::Layout::IObject* object) { CollectLayoutObject(mode, object); };
    HudVisitObjects(unit->GetLayout(), visit);
    if ((mode == kModeGame || mode == kModeTournament) && m_TargetStars[3]) {
        // This has to follow the walk, which finds the stars. The vector leads from star 1 to star
        // 3: with offsets (100, 20) and (300, 20) it is (200, 0).
        const Vector2 star3 = m_TargetStars[3]->GetOffset();
        m_StarBarVector = Vector2{star3.x - m_Star1Offset.x, star3.y - m_Star1Offset.y};
    }
}

void HudHelper::CollectLayoutObject(int32_t mode, Orvane::Layout::IObject* object)
{
    // Objects are recognised by their "UI_ObjectID" property, and those without it are skipped. An
    // id matches at most one branch of the chain.
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (!id)
        return;
    ModeObjects& objects = m_Modes[mode];
    // The fuel ids count just in these three modes. Elsewhere they drop through to the sound
    // branch, where they match nothing.
    const bool fuelObjects = mode == kModeMenu || mode == kModeMap || mode == kModeTournament;
    if (Orvane::UI::TextIs(id, "HudAnimation")) {
        m_HudAnimation = HudSpine(object);
        // The skeleton only poses the units; it is never drawn.
        object->SetVisible(false);
        // Indexes the animation names by their position in the skeleton. The transitions look up 1
        // and 2, so the order of animations in the asset matters.
        m_HudAnimationNames.clear();
        if (Orvane::CSpineAnimation* animation = HudHelperDetail::AnimationOf(m_HudAnimation))
            for (int i = 0; i < animation->GetAnimationCount(); ++i)
                m_HudAnimationNames[i] = animation->GetAnimationName(i);
    } else if (Orvane::UI::TextIs(id, "CoinsChanged")) {
        objects.coinsChangedEffect = HudSpine(object);
    } else if (Orvane::UI::TextIs(id, "GemChanged")) {
        objects.gemChangedEffect = HudSpine(object);
    } else if (Orvane::UI::TextIs(id, "GemsChanged")) {
        objects.gemsChangedEffect = HudSpine(object);
    } else if (Orvane::UI::TextIs(id, "FuelChanged")) {
        objects.fuelChangedEffect = HudSpine(object);
    } else if (Orvane::UI::TextIs(id, "StarsChanged")) {
        objects.starsChangedEffect = HudSpine(object);
    } else if (Orvane::UI::TextIs(id, "TargetStar1")) {
        m_TargetStars[1] = HudSpine(object);
        // The offset is read from the object itself, so it is recorded even if the object is no
        // Spine animation.
        m_Star1Offset = object->GetOffset();
    } else if (Orvane::UI::TextIs(id, "TargetStar2")) {
        m_TargetStars[2] = HudSpine(object);
    } else if (Orvane::UI::TextIs(id, "TargetStar3")) {
        m_TargetStars[3] = HudSpine(object);
    } else if (Orvane::UI::TextIs(id, "TargetToken1")) {
        m_TargetTokens[1] = HudSpine(object);
    } else if (Orvane::UI::TextIs(id, "TargetProgress")) {
        m_TargetProgressObject = HudSpine(object);
    } else if (Orvane::UI::TextIs(id, "LevelSmiles")) {
        m_LevelSmilesText = HudPreparedText(object);
        if (m_LevelSmilesText)
            KettleCore::Utilities::TextHelper::UpdateTextWithInt(m_LevelSmilesText, 0);
    } else if (Orvane::UI::TextIs(id, "LevelOrders")) {
        m_LevelOrdersText = HudPreparedText(object);
    } else if (Orvane::UI::TextIs(id, "CustomerLost")) {
        m_CustomerLostObject = HudSpine(object);
        // Hidden until a request ends without being fulfilled, which HandleEvent answers by
        // showing it.
        object->SetVisible(false);
    } else if (Orvane::UI::TextIs(id, "TimeLow")) {
        m_TimeLowObject = HudSpine(object);
        object->SetVisible(false);
    } else if (Orvane::UI::TextIs(id, "Star1Snd") || Orvane::UI::TextIs(id, "Star2Snd") ||
               Orvane::UI::TextIs(id, "Star3Snd")) {
        // The fifth character is the star number: for "Star2Snd", id[4] is '2', which gives slot
        // 2. An id with the digit elsewhere would break this.
        m_StarSounds[id[4] - '0'] = HudSound(object);
    } else if (fuelObjects && Orvane::UI::TextIs(id, "FuelBoard")) {
        objects.fuelBoardObject = object;
    } else if (fuelObjects && Orvane::UI::TextIs(id, "FuelButton")) {
        objects.fuelButtonObject = object;
    } else if (fuelObjects && Orvane::UI::TextIs(id, "FuelBG")) {
        objects.fuelBgObject = object;
    } else if (fuelObjects && Orvane::UI::TextIs(id, "UnlimitedFuelTimeRemaining")) {
        objects.unlimitedFuelTimeText = HudPreparedText(object);
    } else if (fuelObjects && Orvane::UI::TextIs(id, "UnlimitedFuelBG")) {
        objects.unlimitedFuelBgObject = object;
    } else if (fuelObjects && Orvane::UI::TextIs(id, "UnlimitedFuelButton")) {
        objects.unlimitedFuelButtonObject = object;
    } else {
        static constexpr const char* kGain[] = {"UI_Gain_Coins", "UI_Gain_Fuel", "UI_Gain_Gems"};
        static constexpr const char* kLoss[] = {"UI_Lose_Coins", "UI_Lose_Fuel", "UI_Lose_Gems"};
        // Both name lists and both sound arrays share one order: 0 is coins, 1 is fuel and 2 is
        // gems.
        for (int32_t kind = 0; kind < 3; ++kind) {
            if (Orvane::UI::TextIs(id, kGain[kind]))
                objects.gainSounds[kind] = HudSound(object);
            if (Orvane::UI::TextIs(id, kLoss[kind]))
                objects.lossSounds[kind] = HudSound(object);
        }
    }
}

void HudHelper::ProcessInput(Orvane::CMappedInput& input)
{
    // The lock drops the input before a unit sees it; updates and transitions go on regardless.
    if (m_InputLocked)
        return;
    CheckUnitLayouts();
    if (HUDUnit* unit = GetUnit(m_CurrentMode))
        unit->ProcessInput(input);
}

// Compares with the last queued mode, or with the current one when nothing is queued. From the
// menu, asking for the game twice queues one transition, and asking for the menu again then queues
// the way back.
void HudHelper::QueueHudMode(int32_t mode)
{
    const int32_t previous = m_ModeQueue.empty() ? m_CurrentMode : m_ModeQueue.back().newMode;
    if (previous == mode)
        return;
    m_ModeQueue.push_back({mode, previous, 0.0f});
}

// Moves the front transition on by dt; the queue must not be empty. In the first half the old unit
// leaves, at the middle the modes are switched, and in the second half the new unit comes.
void HudHelper::StepModeTransition(float dt)
{
    Transition& transition = m_ModeQueue.front();
    const float before = transition.progress;
    const int32_t half = before < 0.5f ? kHudLeaveAnimation : kHudComeAnimation;
    const auto name = m_HudAnimationNames.find(half);
    Orvane::CSpineAnimation* animation = HudHelperDetail::AnimationOf(m_HudAnimation);
    float duration = animation && name != m_HudAnimationNames.end()
                         ? animation->GetAnimationDuration(name->second.c_str())
                         : 0.0f;
    // A missing or empty animation counts as one second long. This avoids a division by zero and
    // still lets the transition reach its middle and its end.
    if (duration <= 0.0f)
        duration = 1.0f;
    // Progress runs from 0 to 1 over both halves, so each animation is played in half its length:
    // one of 0.5 seconds is done after 0.25 seconds.
    transition.progress = before + dt / duration;
    if (transition.progress < 0.5f && transition.oldMode != kNoMode) {
        // Stretches the first half to the full animation: progress 0.2 poses the leaving unit at
        // 0.4.
        PoseUnitOnAnimation(GetUnit(transition.oldMode), kHudLeaveAnimation,
                            HudHelperDetail::Clamp01(2.0f * transition.progress));
    } else if (transition.progress >= 0.5f && transition.newMode != kNoMode) {
        // The second half is shifted and stretched the same way, so 0.7 becomes 0.4. The clamp
        // covers a last step that goes beyond 1.
        PoseUnitOnAnimation(GetUnit(transition.newMode), kHudComeAnimation,
                            HudHelperDetail::Clamp01(2.0f * (transition.progress - 0.5f)));
    }
    // Comparing the old and the new progress catches the crossing exactly once per transition,
    // even if a long frame jumps from 0.3 to 1.2 and ends it in the same call.
    if (before < 0.5f && transition.progress >= 0.5f) {
        const int32_t oldMode = transition.oldMode;
        SwitchHudMode(oldMode, transition.newMode);
        if (oldMode == kModeGame && animation)
            animation->ClearAnimation();
    }
    // Progress beyond 1 is dropped; the next transition in the queue starts from 0 on the next
    // update.
    if (transition.progress >= 1.0f)
        m_ModeQueue.pop_front();
}

// Copies the pose of one slot and its bone onto the root of the unit, which moves the whole unit.
// The skeleton is shared by the units, so the animation is applied right before its slot is read.
void HudHelper::PoseUnitOnAnimation(HUDUnit* unit, int32_t animationIndex, float progress)
{
    Orvane::CSpineAnimation* animation = HudHelperDetail::AnimationOf(m_HudAnimation);
    const auto name = m_HudAnimationNames.find(animationIndex);
    if (!unit || !animation || name == m_HudAnimationNames.end())
        return;
    animation->ApplyAnimationAtProgress(name->second.c_str(), progress);
    const Spine::Slot* slot = animation->FindSlot(kHudTransitionSlot);
    Orvane::Layout::CLayout2D* layout = unit->GetLayout();
    Orvane::Layout::CContainerObject* root = layout ? layout->GetRoot() : nullptr;
    if (!slot || !root)
        return;
    root->SetAlphaF(slot->color.a);
    // Just the vertical position follows the bone; the horizontal offset is held at 0.
    root->SetOffset(Vector2{0.0f, slot->bone.y});
    root->SetAngle(slot->bone.rotation);
    root->SetScale(Vector2{slot->bone.scaleX, slot->bone.scaleY});
    root->Refresh();
}

void HudHelper::SwitchHudMode(int32_t oldMode, int32_t newMode)
{
    const auto unitName = [](int32_t mode) {
        // The range check lets a mode outside kModeUnits, such as the one meaning no mode, be
        // logged as "none" without reading past the table.
        return mode >= 0 && mode < kModeCount ? kModeUnits[mode] : "none";
    };
    Plinth::Log("HudHelper: mode %d (%s) -> %d (%s)\n", oldMode, unitName(oldMode), newMode,
                unitName(newMode));
    // The values remembered belong to the mode being left, so they are set to -1 before the
    // counters of the new mode are refreshed.
    m_LastCoins = m_LastGems = m_LastFuel = m_LastStars = m_LastTokens = -1;
    HUDUnit* newUnit = GetUnit(newMode);
    // With no mode to leave, the new unit is activated and nothing else is done. Its counters are
    // refreshed by Update once the queue is empty.
    if (oldMode == kNoMode) {
        m_CurrentMode = newMode;
        if (newUnit)
            newUnit->Activate(false);
        return;
    }
    if (oldMode == newMode)
        return;
    if (HUDUnit* oldUnit = GetUnit(oldMode)) {
        // The old unit is moved on by a fixed time while it is still active, and is deactivated
        // after that.
        oldUnit->Update(kFinishLeavingTime);
        oldUnit->Deactivate(false);
    }
    m_CurrentMode = newMode;
    if (newUnit)
        newUnit->Activate(false);
    // The forced refresh comes before the closing Update, so that step already works on the new
    // values of the counters.
    RefreshCounters(newMode, true);
    if (newUnit)
        newUnit->Update(kFinishComingTime);
}

// Hides the HUD at once, without a transition. Setting the mode to none matters for later:
// QueueHudMode would otherwise ignore a request for the mode that was just hidden.
void HudHelper::HideNow()
{
    m_ModeQueue.clear();
    if (HUDUnit* unit = GetUnit(m_CurrentMode))
        unit->Deactivate(false);
    m_CurrentMode = kNoMode;
}

// Advances the HUD by one frame. The layouts are checked first, because the steps after it use the
// collected pointers.
void HudHelper::Update(float dt)
{
    CheckUnitLayouts();
    // Medals wait while a transition runs, so the stars are not stepped on a unit that is still
    // moving.
    if (!m_ModeQueue.empty()) {
        StepModeTransition(dt);
    } else if (m_CurrentMode == kModeGame) {
        // Once the flight state is over, the level HUD is asked to hide. That queues the next
        // mode, and from the following frame the transition branch takes over; during a replayable
        // tutorial nothing is queued.
        if (StateChanger::IsFlightState())
            StepMedals(dt);
        else
            SetLevelHudVisible(false);
    }
    // A delay may end slightly below zero: 0.010 less a frame of 0.016 leaves -0.006. The test for
    // more than zero then stops the countdown.
    for (float* delay : {&m_CoinsDelay, &m_GemsDelay, &m_FuelDelay})
        if (*delay > 0.0f)
            *delay -= dt;
    // The queue is tested again because the step above may just have finished the last transition,
    // and the counters can then be refreshed in the same frame.
    if (m_ModeQueue.empty())
        RefreshCounters(m_CurrentMode, false);
    FollowLevelTime();
    if (HUDUnit* unit = GetUnit(m_CurrentMode))
        unit->Update(dt);
    const GameData* data = GameData::GetInstance();
    // Asked anew each frame, so the display changes back when the unlimited fuel runs out, and the
    // remaining time is kept current.
    ShowUnlimitedFuel(data && data->IsUnlimitedFuelActive());
}

void HudHelper::FollowLevelTime()
{
    if (!m_LevelTimer)
        return;
    const GameplayManager* gameplay = HudHelperDetail::Gameplay();
    // The timer has a play context just between the start and the end of a level; before and after
    // that it is given null.
    const bool running = gameplay && GameplayManager::HasState(GameplayManager::kLevelRunning) &&
                         !GameplayManager::HasState(GameplayManager::kLevelEnded);
    m_LevelTimer->SetPlayContext(running ? gameplay->GetPlayContext() : nullptr);
}

void HudHelper::ShowUnlimitedFuel(bool active)
{
    GameData* data = GameData::GetInstance();
    // The normal fuel objects and the unlimited ones are shown in turn, one set hidden while the
    // other is visible. Modes without fuel objects hold null here, which HudShow accepts.
    for (ModeObjects& objects : m_Modes) {
        for (Orvane::Layout::IObject* fuel :
             {objects.fuelBoardObject, objects.fuelButtonObject, objects.fuelBgObject})
            HudShow(fuel, !active);
        for (Orvane::Layout::IObject* unlimited :
             {static_cast<Orvane::Layout::IObject*>(objects.unlimitedFuelTimeText),
              objects.unlimitedFuelButtonObject, objects.unlimitedFuelBgObject})
            HudShow(unlimited, active);
        // The text is formatted just for a visible object, which spares the work for the rest.
        if (active && data && objects.unlimitedFuelTimeText && objects.unlimitedFuelTimeText->IsVisible())
            KettleCore::Utilities::TextHelper::UpdateTextWithString(objects.unlimitedFuelTimeText,
                                                                    data->FormatUnlimitedFuelRemaining());
    }
}

// Showing picks the game or the tutorial mode and redraws orders and medals. Hiding picks the menu
// or the tournament mode. The change goes through the queue, so m_CurrentMode follows at the
// middle of the transition.
void HudHelper::SetLevelHudVisible(bool visible)
{
    CheckUnitLayouts();
    const bool replay = GameplayManager::HasState(GameplayManager::kReplayableTutorial);
    if (visible) {
        QueueHudMode(replay ? kModeReplayableTutorials : kModeGame);
        CartSliderControl* slider = GetCurrentMovementSlider();
        if (slider)
            slider->ApplyLayout();
        UpdateOrdersCounter();
        ResetMedalObjects();
        // Medals count from 1, so slot 0 is not used. With three medals the plain "animation" is
        // used, with another number "MedalReached".
        for (int32_t i = 1; i <= m_MedalCount; ++i)
            ShowMedal(m_MedalCount == 3 ? "animation" : "MedalReached", i, m_MedalReached[i]);
        if (slider)
            slider->ApplyNotchOffset();
        return;
    }
    // A replayable tutorial keeps its mode, so a request to hide changes nothing.
    if (replay)
        return;
    const GameplayManager* gameplay = HudHelperDetail::Gameplay();
    QueueHudMode(gameplay && gameplay->IsTournament() ? kModeTournament : kModeMenu);
    HudShow(m_CustomerLostObject, false);
}

// Connects the slider of each registered unit to the plane of this flight. It must run after the
// units are registered, as a unit added later is not reached.
void HudHelper::InitForFlight()
{
    GameplayManager* gameplay = HudHelperDetail::Gameplay();
    Plane* plane = gameplay ? gameplay->GetPlane() : nullptr;
    Cart* cart = plane ? plane->GetCart() : nullptr;
    CartSlider* cartSlider = plane ? plane->GetCartSlider() : nullptr;
    for (const RegisteredUnit& registered : m_Units) {
        CartSliderControl* slider = registered.unit->GetMovementSlider();
        if (!slider)
            continue;
        slider->SetGameplayManager(gameplay);
        // Without a cart slider the listener stays as it was, and likewise the jump action without
        // a cart; the cart itself is passed on even when it is null.
        if (cartSlider) {
            const Orvane::FunctionMember<void, CartSlider, float, float> moved(cartSlider,
                                                                               &CartSlider::OnSliderMoved);
            slider->SetListener(&moved);
        }
        if (cart) {
            const Orvane::FunctionMember<void, Cart, int32_t> jump(cart, &Cart::MoveToPart);
            slider->SetPartJumpAction(&jump);
        }
        slider->SetCart(cart);
    }
}

void HudHelper::SetPauseButtonEnabled(bool enabled)
{
    // The button may belong to a layout that has been replaced, so the pointers are renewed before
    // it is used.
    CheckUnitLayouts();
    if (m_PauseButton)
        m_PauseButton->SetEnabled(enabled);
}

void HudHelper::SetTasksButtonEnabled(bool enabled)
{
    CheckUnitLayouts();
    if (m_TasksButton)
        m_TasksButton->SetEnabled(enabled);
}

CartSliderControl* HudHelper::GetCurrentMovementSlider() const
{
    // Null when no mode is active or when the unit has no slider, so callers test the result.
    const HUDUnit* unit = GetUnit(m_CurrentMode);
    return unit ? unit->GetMovementSlider() : nullptr;
}

void HudHelper::SetBurningIconVisible(bool visible)
{
    if (CartSliderControl* slider = GetCurrentMovementSlider())
        slider->SetBurningIconVisible(visible);
}

bool HudHelper::InLevelFlightMode() const
{
    // The state alone is not enough: the map mode is excluded even while the flight state still
    // holds.
    return m_CurrentMode != kModeMap && StateChanger::IsFlightState();
}

// Engine events are told apart by type, game events by name after a cast to Event. It returns 1 on
// every path, also for events it does not handle.
int32_t HudHelper::HandleEvent(const Orvane::CEvent& event)
{
    CheckUnitLayouts();
    if (event.GetType() == Orvane::EventLanguageChanged) {
        UpdateOrdersCounter();
        // The counters are released before the forced refresh, which covers the modes that are not
        // on screen as well as the current one.
        m_CountersFrozen = false;
        for (int32_t mode = 0; mode < kModeCount; ++mode)
            RefreshCounters(mode, true);
        return 1;
    }
    if (event.GetType() == Orvane::EventViewportChanged) {
        if (m_CurrentMode == kModeGame || m_CurrentMode == kModeReplayableTutorials)
            if (CartSliderControl* slider = GetCurrentMovementSlider())
                slider->ApplyLayout();
        return 1;
    }
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return 1;
    const std::string name = game->GetName();
    if (name == "SessionStarted") {
        OnSessionStarted(game->GetArg<const char*>("Name"));
    } else if (name == "OnLevelStart") {
        if (m_LevelCoinsBoard) {
            GameplayManager* gameplay = HudHelperDetail::Gameplay();
            // The getter keeps the gameplay manager of this level. OnSessionStarted replaces it
            // with an empty one when the map starts, so it does not outlast the flight there.
            m_LevelCoinsBoard->SetValueGetter(
                [gameplay] {
                    // The play context is fetched on each reading and not captured, and while
                    // there is none the board shows 0.
                    const PlayContext* play = gameplay ? gameplay->GetPlayContext() : nullptr;
                    return play ? play->GetLevelCoins() : 0;
                },
                false);
            m_LevelCoinsBoard->SetMinSpeed(kLevelCoinsMinSpeed);
            m_LevelCoinsBoard->SetDuration(kLevelCoinsDuration);
        }
        const int32_t level = game->GetArg<int32_t>("Level");
        for (const RegisteredUnit& registered : m_Units)
            registered.unit->OnLevelStart(level);
    } else if (name == "CartMoved") {
        const int32_t row = static_cast<int32_t>(game->GetArg<float>("RowNr"));
        // Row -1 means the cart is not at a seat row, and the rows on both sides of it are passed:
        // a RowIndex of 5 gives 3 and 4. At a row both arguments are that row.
        if (row == -1) {
            const int32_t index = static_cast<int32_t>(game->GetArg<float>("RowIndex"));
            UpdateRequestIndicators(index - 2, index - 1);
        } else {
            UpdateRequestIndicators(row, row);
        }
    } else if (name == "RequestActivated" || name == "ItemPlacedForReturn") {
        if (InLevelFlightMode()) {
            UpdateIndicatorsForCart();
            UpdateOrdersCounter();
        }
    } else if (name == "RequestFinished") {
        if (InLevelFlightMode()) {
            UpdateIndicatorsForCart();
            // The count rises for unfulfilled requests too, and it must do so before
            // UpdateOrdersCounter below.
            ++m_OrdersServed;
            if (!game->GetArg<bool>("Fulfilled") && m_CustomerLostObject) {
                m_CustomerLostObject->SetVisible(true);
                // The animation is taken by position, so its name in the asset does not matter; a
                // skeleton without animations is just made visible.
                if (Orvane::CSpineAnimation* lost = m_CustomerLostObject->GetAnimation())
                    if (lost->GetAnimationCount() > 0)
                        lost->SetAnimation(lost->GetAnimationName(0), false, 0);
            }
            // Another request may still be short of time, so the script is asked again after one
            // ends. Without the cached function the answer is no.
            m_TimeLowActive =
                m_IsAnyRequestTimeLow.IsValid() && m_IsAnyRequestTimeLow.CallForInt(m_RequestManager) != 0;
            ClearTimeLowWhenOver();
            UpdateOrdersCounter();
        }
    } else if (name == "RequestTimeLow") {
        m_TimeLowActive = true;
        HudShow(m_TimeLowObject, true);
        StartTimeLowBlink();
    } else if (name == "TutorialTakeStep" || name == "TutorialCompleted" || name == "TutorialActivated" ||
               name == "UpdateInputUI") {
        if (InLevelFlightMode()) {
            UpdateIndicatorsForCart();
            RefreshSliderButtons();
            if (name == "TutorialCompleted" &&
                GameplayManager::HasState(GameplayManager::kReplayableTutorial))
                if (GameplayManager* gameplay = HudHelperDetail::Gameplay()) {
                    // The parameters live on the stack, so the pointer passed on is valid for the
                    // length of this call.
                    Orvane::UI::ActionParameters next("", "", false, false, false, nullptr, "Next", 0);
                    gameplay->ReplayableTutorialsRun(&next);
                }
        }
    } else if (name == "TASKS_UPDATED") {
        if (m_CurrentMode == kModeMenu || m_CurrentMode == kModeGame || m_CurrentMode == kModeTournament)
            UpdateTaskBadge();
    } else if (name == "SmilesEarned") {
        if (m_CurrentMode == kModeGame) {
            // The count arrives as a float and is cut to a whole number per event. The sum is kept
            // even when the layout has no text to show it.
            m_SmilesShown += static_cast<int32_t>(game->GetArg<float>("Count"));
            if (m_LevelSmilesText)
                KettleCore::Utilities::TextHelper::UpdateTextWithInt(m_LevelSmilesText, m_SmilesShown);
        }
    } else if (name == "DEVICE_ORIENTATION_CHANGED") {
        if (m_CurrentMode == kModeGame || m_CurrentMode == kModeReplayableTutorials)
            if (CartSliderControl* slider = GetCurrentMovementSlider())
                slider->ApplyNotchOffset();
    } else if (name == "UnlimitedFuelActivated" || name == "UnlimitedFuelDisabled") {
        ShowUnlimitedFuel(name == "UnlimitedFuelActivated");
    }
    return 1;
}

// Sets the HUD up for the session that begins. The counters get their sources in either case; a
// flight also renews the cart, the script functions and the bubble managers.
void HudHelper::OnSessionStarted(const char* name)
{
    m_CountersFrozen = false;
    GiveCountersTheirSources();
    if (Orvane::UI::TextIs(name, "Flight")) {
        const GameplayManager* gameplay = HudHelperDetail::Gameplay();
        QueueHudMode(gameplay && gameplay->IsTournament() ? kModeTournament : kModeMenu);
        const Plane* plane = gameplay ? gameplay->GetPlane() : nullptr;
        // Renewed for each flight and null without a plane, which UpdateIndicatorsForCart checks
        // for.
        m_Cart = plane ? plane->GetCart() : nullptr;
        CacheScriptFunctions();
        for (const RegisteredUnit& registered : m_Units)
            registered.unit->BindRequestBubbleManager();
    } else if (Orvane::UI::TextIs(name, "Map")) {
        // Drops the getter installed at level start, since it holds a pointer to the gameplay
        // manager of the flight.
        if (m_LevelCoinsBoard)
            m_LevelCoinsBoard->SetValueGetter({}, false);
        QueueHudMode(kModeMap);
    }
}

void HudHelper::GiveCountersTheirSources()
{
    // Makes a getter from a GameData method. The instance is looked up on each reading and not
    // captured, so the getter can be set before the data exists and gives 0 until then.
    const auto player = [](int32_t (GameData::*value)() const) {
        return [value] {
            const GameData* data = GameData::GetInstance();
            return data ? (data->*value)() : 0;
        };
    };
    // Reads the score for the current location and tournament type, and gives 0 outside a
    // tournament.
    const auto tokens = [] {
        const GameplayManager* gameplay = HudHelperDetail::Gameplay();
        const TournamentManager* tournaments = TournamentManager::GetInstance();
        if (!gameplay || !tournaments || !gameplay->IsTournament())
            return 0;
        return tournaments->GetScore(gameplay->GetCurrentLocation(), gameplay->GetTournamentType());
    };
    for (const ModeObjects& objects : m_Modes) {
        if (objects.coinsBoard)
            objects.coinsBoard->SetValueGetter(player(&GameData::GetCoins), true);
        if (objects.gemsBoard)
            objects.gemsBoard->SetValueGetter(player(&GameData::GetGems), true);
        if (objects.fuelBoard)
            objects.fuelBoard->SetValueGetter(player(&GameData::GetFuel), true);
        // When both pointers name the same board it is left to the next branch, so it gets one
        // source and not two in a row.
        if (objects.starsBoard && objects.starsBoard != objects.tokensBoard)
            objects.starsBoard->SetValueGetter(player(&GameData::GetStars), true);
        // The loop has no index, so the tournament entry is recognised by its address. Its board
        // shows tokens; the same board in another mode shows stars.
        if (objects.tokensBoard)
            objects.tokensBoard->SetValueGetter(&objects == &m_Modes[kModeTournament]
                                                    ? std::function<int()>(tokens)
                                                    : std::function<int()>(player(&GameData::GetStars)),
                                                true);
    }
}

// Takes the script managers and their functions once per flight, so later events need no lookup by
// name. All are emptied first, so an early return leaves none from the flight before.
void HudHelper::CacheScriptFunctions()
{
    m_RequestManager = m_UsedItemManager = Orvane::LuaObject();
    m_GetRequestsInFront = m_GetRequestInEnd = m_IsAnyRequestTimeLow = Orvane::LuaObject();
    m_GetNextRowOfUsedItems = m_GetPreviousRowOfUsedItems = Orvane::LuaObject();
    const Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    const Orvane::LuaObject gameplay = state->GetGlobals()->GetField("Gameplay");
    if (!gameplay.IsTable())
        return;
    // Calls a getter of the "Gameplay" table with the table itself as self, as
    // Gameplay:GetRequestManager() would in Lua. A missing function or a failed call gives an
    // empty object.
    const auto manager = [&gameplay](const char* getter) {
        const Orvane::LuaObject function = gameplay.GetField(getter);
        if (!function.IsValid())
            return Orvane::LuaObject();
        lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
        function.Push();
        gameplay.Push();
        if (function.Call(1, 1) != 0)
            return Orvane::LuaObject();
        Orvane::LuaObject result(l, -1, true);
        return result;
    };
    m_RequestManager = manager("GetRequestManager");
    m_UsedItemManager = manager("GetUsedItemManager");
    // Functions are read just from a real table. Otherwise they stay empty, and a caller has to
    // test IsValid first, as HandleEvent does before it asks for requests that are low on time.
    if (m_RequestManager.IsTable()) {
        m_GetRequestsInFront = m_RequestManager.GetField("GetRequestsInFront");
        m_GetRequestInEnd = m_RequestManager.GetField("GetRequestInEnd");
        m_IsAnyRequestTimeLow = m_RequestManager.GetField("IsAnyRequestTimeLow");
    }
    if (m_UsedItemManager.IsTable()) {
        m_GetNextRowOfUsedItems = m_UsedItemManager.GetField("GetNextRowOfUsedItems");
        m_GetPreviousRowOfUsedItems = m_UsedItemManager.GetField("GetPreviousRowOfUsedItems");
    }
}

// Does for the cart's present place what "CartMoved" does for a move, so the indicators can be
// renewed while the cart stands still.
void HudHelper::UpdateIndicatorsForCart()
{
    const Waypoint* waypoint = m_Cart ? m_Cart->GetCurrentWaypoint() : nullptr;
    const WaypointData* data = waypoint ? waypoint->GetData() : nullptr;
    if (!data)
        return;
    // Kitchen and pantry are not seat rows, so the rows on both sides are passed: index 5 gives 3
    // and 4. A cart at row 7 gives 7 and 7.
    if (data->type == WaypointType::kKitchen || data->type == WaypointType::kPantry)
        UpdateRequestIndicators(data->index - 2, data->index - 1);
    else
        UpdateRequestIndicators(data->rowNr, data->rowNr);
}

void HudHelper::RefreshSliderButtons()
{
    // Just the slider of the current mode is refreshed; a mode without one is left alone.
    if (CartSliderControl* slider = GetCurrentMovementSlider())
        slider->RefreshMoveButtons();
}
}
