// The game's unit base: its activation cycle, fades, resources, analytics, occasions and notch
// objects. The layout binding is in sh_BaseUnit_Binding.cpp.
#include "Src/UI/Units/sh_BaseUnit.h"

#include "Core/Utilities/Rendering/sh_AnimatedObjectManager.h"
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/Timer.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <set>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::AnimatedObjectManager;
using KettleCore::Utilities::LayoutHelper;
using Orvane::Layout::IObject;

// Drives a unit of the interface through its life: Init binds it to a layout resource, Activate
// loads and shows it, Update advances it, and Deactivate or StartFadeOut takes it away again. A
// layout that is not loaded at Init is deferred, which means built on each resource request and
// destroyed on each release; otherwise a single clone is kept between showings. State changes go
// through SetState, which sends the unit events and hides the root at the end. Fades are played by
// private clones of a Spine animation whose slot moves the layout root, while the object movers
// wait until the fade is over.
constexpr const char* kUnitPopupAttribute = "Popup";
constexpr const char* kUnitFadeResourceAttribute = "FadeResource";
constexpr const char* kUnitTrackingPrefix = "True";
// Must equal the length of the prefix above, as the comparison in Init covers just that many
// characters.
constexpr size_t kUnitTrackingPrefixLength = 4;
constexpr const char* kUnitTrackingV2 = "True_v2";
constexpr const char* kUnitNotchProperty = "AdditionalStringProperty";
constexpr const char* kUnitRightNotch = "RightNotch";
constexpr const char* kUnitLeftNotch = "LeftNotch";
constexpr const char* kUnitOccasionProperty = "Occasion";
constexpr const char* kUnitOccasionKey = "Occasion";
constexpr const char* kUnitNoOccasion = "none";
constexpr const char* kUnitActivateEvent = "unit_activate";
constexpr const char* kUnitDeactivateEvent = "unit_deactivate";
constexpr const char* kUnitAnalyticsName = "name";

// The screen id of the analytics: the unit id without underscores.
std::string UnitScreenId(const std::string& id)
{
    std::string screen = id;
    // std::remove moves the kept characters forward and erase cuts off the rest: "Daily_Gift_2"
    // becomes "DailyGift2".
    screen.erase(std::remove(screen.begin(), screen.end(), '_'), screen.end());
    return screen;
}

// Null for a mover that is no skeleton object, so callers have to check before use.
Orvane::CSpineAnimation* UnitMoverAnimation(IObject* mover)
{
    auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(mover);
    return spine ? spine->GetAnimation() : nullptr;
}
}

BaseUnit::BaseUnit() = default;

// Destroys the layout even if it was not deferred, since a plain release would keep it, and leaves
// unused resources loaded.
BaseUnit::~BaseUnit()
{
    ReleaseResources(false, true);
}

void BaseUnit::Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
                    Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds)
{
    // Set before anything else, because the log lines and the attribute lookups below use the id.
    m_Id = name ? name : "";
    m_Scene = resources ? resources->GetResource<Orvane::CResourceLayout2D>(resourceName) : nullptr;
    if (!m_Scene)
        Plinth::Log("BaseUnit %s: no layout resource %s\n", m_Id.c_str(),
                    resourceName ? resourceName : "(null)");
    m_Resources = resources;
    m_Registry = registry;
    m_InputIds = inputIds;
    const GameContext* context = GameContext::GetInstance();
    m_AnimatedObjects = context ? context->GetAnimatedObjectManager() : nullptr;

    // A missing scene is treated like one not yet loaded: Init goes on, and CreateLayout logs if
    // there is still nothing to build from.
    m_LayoutDeferred = !m_Scene || !m_Scene->GetLayout();
    const DialogManager* dialogs = DialogManager::GetInstance();
    m_Popup = dialogs && dialogs->GetUnitBoolAttribute(GetId(), kUnitPopupAttribute, false);

    if (!m_LayoutDeferred) {
        BuildLayout();
        // The offsets are recorded before they are shifted; the other way round the shifted places
        // would be taken for the original ones.
        CollectNotchObjects();
        ApplyNotchOffsets();
    }

    const Orvane::UI::Manager* ui = context ? context->GetUIManager() : nullptr;
    const Orvane::UI::UnitDescription* description = ui ? ui->GetUnitDescription(GetId()) : nullptr;
    if (!description)
        return;
    const std::string& tracking = description->TrackAnalytics;
    // Compares the first four characters: "True" turns tracking on with version 1, "True_v2" with
    // version 2, and "False" leaves it off.
    if (tracking.compare(0, kUnitTrackingPrefixLength, kUnitTrackingPrefix) == 0) {
        m_TrackingAnalytics = true;
        m_AnalyticsVersion = tracking == kUnitTrackingV2 ? 2 : 1;
    }
    if (!description->Buttons.empty())
        m_TrackedButtons = description->Buttons;
}

void BaseUnit::CreateLayout()
{
    if (!m_Scene || !m_Scene->GetLayout()) {
        Plinth::Log("BaseUnit %s: its layout is not loaded\n", GetId());
        return;
    }
    BuildLayout();
    LoadFadePlayers();
}

void BaseUnit::BuildLayout()
{
    // The unit owns this clone, so hiding, moving or scaling it does not touch the resource. The
    // caller must have checked that the scene and its layout exist.
    m_Layout.reset(m_Scene->GetLayout()->Clone());
    BuildControls(m_Layout.get(), GetId(), m_Resources, m_Registry, m_InputIds);
    // Stays hidden until Activate has prepared it. The hook comes last, so that overrides find the
    // controls bound and reset.
    m_Layout->GetRoot()->SetVisible(false);
    ResetControls();
    OnLayoutCreated();
}

// Takes down what was built on the layout before the layout itself, as controls, movers and notch
// entries refer to its objects. The unit's actions go as well, so they must be added again before
// another layout is bound.
void BaseUnit::DestroyLayout()
{
    for (auto& entry : m_Actions)
        delete entry.value;
    m_Actions.Clear();
    // A control added under an id already taken is only in the list.
    std::set<Orvane::UI::Control*> controls(m_ControlList.begin(), m_ControlList.end());
    for (const auto& entry : m_Controls)
        controls.insert(entry.second);
    for (Orvane::UI::Control* control : controls)
        delete control;
    m_Controls.clear();
    m_ControlList.clear();
    m_ObjectMovers.clear();
    m_OccasionObjects.clear();
    m_Scroller = nullptr;
    m_Scrollers.clear();
    m_RightNotchObjects.clear();
    m_LeftNotchObjects.clear();
    DeleteFadePlayers();
    m_Layout.reset();
}

void BaseUnit::RequestResources()
{
    // Units shown again without an unload between (the HUD's) keep the one request they hold.
    if (m_LoadResourcesOnActivate && !m_ResourcesHeld && m_Resources && m_Scene) {
        m_Resources->RequestResource(m_Scene, true, false);
        // Loads at once, so that a deferred layout can be built a few lines further down.
        m_Resources->LoadSyncRequested();
        m_ResourcesHeld = true;
    }
    // CreateLayout loads the fade players itself, hence the return.
    if (m_LayoutDeferred) {
        CreateLayout();
        return;
    }
    LoadFadePlayers();
}

void BaseUnit::LoadFadePlayers()
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    const char* name =
        dialogs ? dialogs->GetUnitStringAttribute(GetId(), kUnitFadeResourceAttribute, kDefaultFadeResource)
                : kDefaultFadeResource;
    auto* resource = m_Resources ? m_Resources->GetResource<Orvane::CResourceSpineAnim>(name) : nullptr;
    Orvane::CSpineAnimation* prototype = resource ? resource->GetSpineAnimation() : nullptr;
    // Reported once per unit, although this runs at each activation. A null prototype leaves both
    // players empty and the unit goes without a fade.
    if (!prototype && !m_FadeResourceReported) {
        m_FadeResourceReported = true;
        Plinth::Log("BaseUnit %s: no loaded Spine animation %s, the unit does not fade\n", GetId(), name);
    }
    // Each player gets its own clone, so fading in and fading out keep separate playback.
    SetFadeInAnimation(prototype);
    SetFadeOutAnimation(prototype);
}

// A deferred layout is destroyed at each release and built again by the next request; a layout
// present since Init survives unless destroyLayout is set. The held flag makes a repeated call
// harmless: the request is given back once.
void BaseUnit::ReleaseResources(bool flush, bool destroyLayout)
{
    // The fade players are clones that unloading their skeleton would delete under the unit, so they
    // go before the flush.
    if (m_LayoutDeferred || destroyLayout)
        DestroyLayout();
    else
        DeleteFadePlayers();
    if (!m_ResourcesHeld)
        return;
    m_ResourcesHeld = false;
    if (m_Resources) {
        m_Resources->ReleaseResource(m_Scene, true, false);
        if (flush)
            m_Resources->UnloadUnused();
    }
    KettleCore::Utilities::TextHelper::ClearGlyphCache();
}

void BaseUnit::Unload()
{
    ReleaseResources(true, false);
}

void BaseUnit::Activate(bool fade)
{
    Analytics::LogEventString(kUnitActivateEvent, kUnitAnalyticsName, GetId());
    if (m_TrackingAnalytics)
        ReportScreen("screen_open", nullptr);
    // Must come before the root is read, because a deferred layout does not exist until this call.
    RequestResources();
    IObject* root = m_Layout ? m_Layout->GetRoot() : nullptr;
    if (root) {
        LayoutHelper::ClearAutoplayStop(root);
        // Replaces the parent transform that an earlier fade left on the root through
        // StepFadePlayer.
        root->SetParentTransform(Orvane::Layout::Transform2D());
        root->Refresh();
    }
    m_InputEnabled = true;
    OnActivate();
    if (fade && m_FadeIn) {
        m_FadeIn->ClearAnimation();
        m_FadeIn->SetToSetupPose();
        m_FadeIn->SetAnimation(kFadeInAnimation, false, 0);
        // A step of zero time puts the first pose in place while the root is still hidden.
        m_FadeIn->Update(0.0f);
    } else {
        // Without a fade the movers start now; with one, Update starts them when the player has
        // finished.
        StartObjectMovers();
    }
    // If a fade was asked for but no player exists, the unit still enters the activating state and
    // the next Update makes it active.
    SetState(fade ? StateActivating : StateActive);
    if (m_Layout) {
        m_Layout->GetRoot()->SetVisible(true);
        m_Layout->GetRoot()->Refresh();
    }
    ApplyOccasion();
    Plinth::Timer::ResetFrameTime();
}

// Does not play the fade-out, which is the work of StartFadeOut; it clears both players. Without a
// fade-out player, or with fade false, the unit becomes inactive and its root is hidden right
// here.
void BaseUnit::Deactivate(bool fade)
{
    Analytics::LogEventString(kUnitDeactivateEvent, kUnitAnalyticsName, GetId());
    UnregisterObjectMovers();
    m_InputEnabled = false;
    if (m_FadeIn)
        m_FadeIn->ClearAnimation();
    if (m_FadeOut)
        m_FadeOut->ClearAnimation();
    if (m_Layout)
        LayoutHelper::StopAnimations(m_Layout->GetRoot());
    SetState(fade && m_FadeOut ? StateDeactivating : StateInactive);
}

// Returns whether something was started that is worth waiting for. The unit's own player has
// priority; without one, the movers that own an animation of the fade-out name play it. Input is
// off from here on in either case.
bool BaseUnit::StartFadeOut()
{
    m_InputEnabled = false;
    SetState(StateDeactivating);
    if (m_FadeOut) {
        UnregisterObjectMovers();
        if (m_Layout)
            LayoutHelper::SetAutoplayStop(m_Layout->GetRoot());
        m_FadeOut->ClearAnimation();
        m_FadeOut->SetToSetupPose();
        m_FadeOut->SetAnimation(kFadeOutAnimation, false, 0);
        m_FadeOut->Update(0.0f);
        return true;
    }
    if (!m_AnimatedObjects)
        return false;
    bool started = false;
    for (IObject* mover : m_ObjectMovers) {
        Orvane::CSpineAnimation* animation = UnitMoverAnimation(mover);
        if (!animation || !animation->DoesAnimationExist(kFadeOutAnimation))
            continue;
        // The manager has to hold the mover for the duration of its animation, even if the movers
        // were never started.
        m_AnimatedObjects->Add(mover, AnimatedObjectManager::kAllComponents);
        animation->SetAnimation(kFadeOutAnimation, false, 0);
        started = true;
    }
    return started;
}

// Follows the same choice as StartFadeOut: the unit's player decides if there is one, otherwise
// the fade is over when no mover is still playing. With neither a player nor a manager there is
// nothing to wait for.
bool BaseUnit::IsFadeOutFinished() const
{
    if (m_FadeOut)
        return !m_FadeOut->IsPlaying(0);
    if (!m_AnimatedObjects)
        return true;
    for (IObject* mover : m_ObjectMovers) {
        const Orvane::CSpineAnimation* animation = UnitMoverAnimation(mover);
        if (animation && animation->IsPlaying(0))
            return false;
    }
    return true;
}

void BaseUnit::SetState(int state)
{
    // Setting the current state again sends no second event, and a unit that is already inactive
    // cannot begin to deactivate.
    if (state == m_State || (state == StateDeactivating && m_State == StateInactive))
        return;
    m_State = state;
    if (state == StateActivating)
        SendUnitEvent("UnitActivating");
    else if (state == StateDeactivating)
        SendUnitEvent("UnitDeactivating");
    else if (state == StateInactive && m_Layout) {
        if (m_Id == kStartScreenId)
            EventHelper::SendEvent("DeactivatedUnit", "Name", GetId(), "IsPopup", false);
        m_Layout->GetRoot()->SetVisible(false);
    }
}

void BaseUnit::SendUnitEvent(const char* name) const
{
    EventHelper::SendEvent(name, "Name", GetId());
}

// Returns false just for a unit that was inactive when the frame began. One that becomes inactive
// during this call still finishes the frame and returns true.
bool BaseUnit::Update(float dt)
{
    switch (m_State) {
    case StateInactive:
        return false;
    case StateActivating:
        // Looks at the player as the previous frame left it, so the change of state comes one
        // frame after the last step of the fade.
        if (!m_FadeIn || !m_FadeIn->IsPlaying(0))
            SetState(StateActive);
        break;
    case StateActive:
        break;
    case StateDeactivating:
        if (!m_FadeOut || !m_FadeOut->IsPlaying(0))
            SetState(StateInactive);
        break;
    default:
        PLINTH_FATAL("Invalid state: %d", m_State);
    }
    // Pausing holds back the layout alone; fades and visible controls keep running.
    if (m_Layout && !m_Paused)
        m_Layout->Update(dt);
    for (Orvane::CSpineAnimation* player : {m_FadeIn.get(), m_FadeOut.get()})
        if (player && player->IsPlaying(0) && !StepFadePlayer(player, dt)) {
            StartObjectMovers();
            if (m_Layout)
                m_Layout->GetRoot()->Refresh();
        }
    for (const auto& entry : m_Controls)
        if (entry.second->IsVisible())
            entry.second->Update(dt);
    return true;
}

bool BaseUnit::StepFadePlayer(Orvane::CSpineAnimation* player, float dt)
{
    player->Update(dt);
    Spine::Slot* slot = player->FindSlot(kFadeSlot);
    // The slot's transform becomes the parent of the root, which moves the whole layout with the
    // skeleton. Without that slot the animation runs its time and the layout stays put.
    if (m_Layout && slot) {
        IObject* root = m_Layout->GetRoot();
        root->SetParentTransform(
            AnimatedObjectManager::GetSlotTransform(*player, slot, AnimatedObjectManager::kAllComponents));
        root->Refresh();
    }
    return player->IsPlaying(0);
}

bool BaseUnit::ProcessInput(Orvane::CMappedInput& input)
{
    // Input enabled during the fade-in is not enough: the unit must have reached the active state.
    // The result tells that a pass ran, not that a control was hit.
    if (!m_InputEnabled || m_State != StateActive)
        return false;
    for (Orvane::UI::Control* scroller : m_Scrollers)
        scroller->HandleInput(input);
    // One callback serves every control of the pass; it leaves with the pass, so that the input never
    // calls a unit that may be gone by the next frame.
    const Orvane::FunctionMember<void, BaseUnit, const char*> callback(this, &BaseUnit::OnControlActivated);
    input.SetControlCallback(&callback);
    // An action may take controls away while the pass runs.
    for (size_t i = m_ControlList.size(); i-- > 0;)
        if (i < m_ControlList.size())
            m_ControlList[i]->HandleInput(input);
    // The callback is a local object, so its address must not stay in the input after this method
    // returns.
    input.SetControlCallback(nullptr);
    return true;
}

void BaseUnit::OnControlActivated(const char* controlId)
{
    if (!m_TrackingAnalytics || !controlId)
        return;
    if (std::find(m_TrackedButtons.begin(), m_TrackedButtons.end(), controlId) != m_TrackedButtons.end())
        ReportScreen("button_press", controlId);
}

// Version 2 sends a JSON report, version 1 a fixed list of values, and other versions send
// nothing. A null button id means the screen was shown. In version 1, button "Claim" on popup
// "Daily_Gift" gives UI, DailyGift, POPUP, Claim, PRESS, 0.
void BaseUnit::ReportScreen(const char* event, const char* buttonId) const
{
    const std::string screenId = UnitScreenId(m_Id);
    const char* screenType = m_Popup ? "POPUP" : "GENERAL";
    if (m_AnalyticsVersion == 2) {
        nlohmann::json report = {{"event_type", "ui"},
                                 {"event_name", event},
                                 {"screen_type", screenType},
                                 {"screen_id", screenId}};
        if (buttonId)
            report["button_id"] = buttonId;
        EventHelper::SendExternalEventV2(report);
    } else if (m_AnalyticsVersion == 1) {
        EventHelper::SendExternalEvent("UI", screenId.c_str(), screenType, buttonId ? buttonId : "",
                                       buttonId ? "PRESS" : "SHOW", 0);
    }
}

void BaseUnit::OnActivate()
{
    m_InputEnabled = true;
    ResetControls();
}

void BaseUnit::ResetControls()
{
    for (const auto& entry : m_Controls)
        entry.second->Reset();
}

void BaseUnit::StartObjectMovers()
{
    if (!m_AnimatedObjects)
        return;
    for (IObject* mover : m_ObjectMovers)
        m_AnimatedObjects->Add(mover, AnimatedObjectManager::kAllComponents);
}

void BaseUnit::UnregisterObjectMovers()
{
    if (!m_AnimatedObjects)
        return;
    for (IObject* mover : m_ObjectMovers)
        m_AnimatedObjects->Remove(mover);
}

void BaseUnit::RestoreObjectMover(IObject* object)
{
    if (!m_AnimatedObjects)
        return;
    for (IObject* mover : m_ObjectMovers)
        m_AnimatedObjects->Detach(mover, object);
}

// Hides whichever unit is on top, which need not be this one. A top unit that is not active or has
// an empty id is left alone.
void BaseUnit::OnBack()
{
    DialogManager* dialogs = DialogManager::GetInstance();
    BaseUnit* top = dialogs ? dialogs->GetTopUnit() : nullptr;
    if (!top || !top->IsActive() || !*top->GetId())
        return;
    Orvane::UI::ActionParameters parameters;
    parameters.SetActiveUnit(top->GetId());
    dialogs->HideUnit(&parameters);
}

void BaseUnit::SetPaused(bool paused)
{
    // Calls are not counted: two pauses in a row call OnPause once, and a single resume ends them.
    if (paused == m_Paused)
        return;
    m_Paused = paused;
    if (paused)
        OnPause();
    else
        OnResume();
}

Orvane::Layout::CSpineAnimObject* BaseUnit::SpineObjectOf(IObject* object, const char* id) const
{
    // A null object fails the cast as well and is logged like one of the wrong type.
    auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object);
    if (!spine)
        Plinth::Log("BaseUnit %s: \"%s\" is no skeleton object\n", GetId(), id ? id : "");
    return spine;
}

Orvane::Layout::CSoundObject* BaseUnit::SoundObjectOf(IObject* object, const char* id) const
{
    auto* sound = dynamic_cast<Orvane::Layout::CSoundObject*>(object);
    if (!sound)
        Plinth::Log("BaseUnit %s: \"%s\" is no sound object\n", GetId(), id ? id : "");
    return sound;
}

void BaseUnit::ForEachIdentifiedObject(
    const std::function<void(Orvane::Layout::IObject*, const char*)>& visit) const
{
    const Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    // Visits in layout order and skips objects without an id. The id pointer is handed on as it
    // is, so a visitor that wants to keep the text should copy it, as CollectSoundObjects does
    // with its string keys.
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        if (const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr))
            visit(object, id);
    }
}

std::map<std::string, Orvane::Layout::CSoundObject*> BaseUnit::CollectSoundObjects() const
{
    std::map<std::string, Orvane::Layout::CSoundObject*> sounds;
    ForEachIdentifiedObject([this, &sounds](IObject* object, const char* id) {
        // Five characters are compared, so "SoundClick" matches and "ClickSound" does not. If two
        // sound objects share an id, the later one stays in the map.
        if (std::strncmp(id, "Sound", 5) == 0)
            if (Orvane::Layout::CSoundObject* sound = SoundObjectOf(object, id))
                sounds[id] = sound;
    });
    return sounds;
}

void BaseUnit::SetArguments(const char* arguments)
{
    // Null is stored as readable text, because a string cannot be built from a null pointer.
    m_Arguments = arguments ? arguments : "(null)";
}

void BaseUnit::SetAnalytics(bool tracking, int32_t version)
{
    m_TrackingAnalytics = tracking;
    m_AnalyticsVersion = version;
}

void BaseUnit::AddAction(const char* name, const Callable& callable)
{
    // The unit owns the new action and deletes it in DestroyLayout.
    m_Actions.Add(name ? name : "", new Orvane::UI::Action(&callable));
}

Orvane::UI::Action* BaseUnit::FindAction(const char* name) const
{
    Orvane::UI::Action* const* found = name ? m_Actions.Find(name) : nullptr;
    return found ? *found : nullptr;
}

void BaseUnit::AddControl(const char* id, Orvane::UI::Control* control)
{
    // A taken id keeps its first control, which is the one GetControl finds; the newcomer goes
    // into the list, where it still gets input and is deleted with the others.
    m_Controls.emplace(id ? id : "", control);
    m_ControlList.push_back(control);
}

// Takes the control out of the map and the list without deleting it, so DestroyLayout will no
// longer free it.
void BaseUnit::RemoveControl(const char* id)
{
    const auto found = m_Controls.find(id ? id : "");
    if (found == m_Controls.end())
        return;
    const auto listed = std::find(m_ControlList.begin(), m_ControlList.end(), found->second);
    if (listed != m_ControlList.end())
        m_ControlList.erase(listed);
    m_Controls.erase(found);
}

Orvane::UI::Control* BaseUnit::GetControl(const char* id) const
{
    const auto found = m_Controls.find(id ? id : "");
    return found == m_Controls.end() ? nullptr : found->second;
}

void BaseUnit::SetFadeInAnimation(Orvane::CSpineAnimation* prototype)
{
    m_FadeIn.reset(prototype ? prototype->Clone() : nullptr);
}

void BaseUnit::SetFadeOutAnimation(Orvane::CSpineAnimation* prototype)
{
    m_FadeOut.reset(prototype ? prototype->Clone() : nullptr);
}

void BaseUnit::DeleteFadePlayers()
{
    m_FadeIn.reset();
    m_FadeOut.reset();
}

void BaseUnit::HideThroughDialogs(bool fade)
{
    if (DialogManager* dialogs = DialogManager::GetInstance()) {
        Orvane::UI::ActionParameters hide(GetId(), "", fade, false, false, nullptr, "", 0);
        dialogs->HideUnit(&hide);
    }
}

void BaseUnit::FitRootToWorld()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    const Plinth::M4* world = KettleCore::Render::MatrixUpdater::GetWorldMatrix();
    if (!layout || !world)
        return;
    Orvane::Layout::CContainerObject* root = layout->GetRoot();
    // Elements 5 and 12, 13 of the matrix serve as the vertical scale and the translation. The
    // vertical scale is used for both axes, which keeps proportions: 1.5 with a translation of 40,
    // 0 gives scale 1.5, 1.5 and offset 40, 0.
    root->SetScale(Vector2{world->m[5], world->m[5]});
    root->SetOffset(Vector2{world->m[12], world->m[13]});
    root->Refresh();
}

void BaseUnit::MoveLayoutObjects(const Vector2& delta)
{
    if (!m_Layout)
        return;
    for (size_t i = 0; i < m_Layout->GetObjectCount(); ++i) {
        IObject* object = m_Layout->GetObject(static_cast<int>(i));
        const Vector2 offset = object->GetOffset();
        // Adds to the current offset, so repeated calls accumulate.
        object->SetOffset(Vector2{offset.x + delta.x, offset.y + delta.y});
        object->Refresh();
    }
}

void BaseUnit::CollectNotchObjects()
{
    m_RightNotchObjects.clear();
    m_LeftNotchObjects.clear();
    if (!m_Layout)
        return;
    for (size_t i = 0; i < m_Layout->GetObjectCount(); ++i) {
        IObject* object = m_Layout->GetObject(static_cast<int>(i));
        const char* mark = GetObjectStringProperty(object, kUnitNotchProperty, nullptr);
        if (!mark)
            continue;
        if (std::strcmp(mark, kUnitRightNotch) == 0)
            m_RightNotchObjects.emplace(object, object->GetOffset());
        else if (std::strcmp(mark, kUnitLeftNotch) == 0)
            m_LeftNotchObjects.emplace(object, object->GetOffset());
    }
}

void BaseUnit::ApplyNotchOffsets()
{
    const Plinth::V2 right = KettleCore::Utilities::GetRightNotchDistance();
    const Plinth::V2 left = KettleCore::Utilities::GetLeftNotchDistance();
    for (const auto& [object, offset] : m_RightNotchObjects) {
        // Starts from the recorded offset and not the current one, so the method can run again
        // without drifting. At x = 500 and a right distance of 44 the object lands at 456 each
        // time; on the left, 20 becomes 64.
        object->SetOffset(Vector2{offset.x - right.x, offset.y - right.y});
        object->Refresh();
    }
    for (const auto& [object, offset] : m_LeftNotchObjects) {
        object->SetOffset(Vector2{offset.x + left.x, offset.y + left.y});
        object->Refresh();
    }
}

void BaseUnit::ApplyOccasion()
{
    const std::string occasion = SavesHelper::GetCacheString(kUnitOccasionKey);
    for (IObject* object : m_OccasionObjects) {
        const char* wanted = GetObjectStringProperty(object, kUnitOccasionProperty, "");
        if (std::strcmp(wanted, kUnitNoOccasion) == 0)
            continue;
        // With "Winter" in the cache, objects marked "Winter" show and those marked "Summer" hide.
        // An empty cache value hides them all, as does a missing mark, while "none" leaves the
        // visibility as it is.
        object->SetVisible(!occasion.empty() && occasion == wanted);
    }
}

void BaseUnit::SetActionFunction(const char* controlId, const char* name, const Orvane::LuaObject& data,
                                 const Orvane::LuaObject& function)
{
    Orvane::UI::Control* control = GetControl(controlId);
    if (!control) {
        Plinth::Log("BaseUnit %s: no control %s for a script action\n", GetId(),
                    controlId ? controlId : "(null)");
        return;
    }
    const Orvane::FunctionMember<void, BaseUnit, Orvane::UI::ActionParameters*> run(
        this, &BaseUnit::RunScriptAction);
    auto* action = new Orvane::UI::Action(&run);
    // The name travels as the action's arguments and is the key by which RunScriptAction finds the
    // function again.
    action->GetParameters()->SetArguments(name);
    control->SetAction(action);
    const std::string key = name ? name : "";
    // emplace would keep an existing entry, so the old one is erased first. Controls that share a
    // name therefore run the function set last.
    m_ScriptActions.erase(key);
    m_ScriptActions.emplace(key, std::make_pair(data, function));
}

void BaseUnit::RunScriptAction(Orvane::UI::ActionParameters* parameters)
{
    const auto found = m_ScriptActions.find(parameters ? parameters->GetArguments() : "");
    if (found == m_ScriptActions.end())
        PLINTH_FATAL("BaseUnit %s: no script action %s", GetId(),
                     parameters ? parameters->GetArguments() : "");
    const auto& [data, function] = found->second;
    // An unknown name is fatal, but a known one whose data or function is not valid is passed over
    // quietly.
    if (!data.IsValid() || !function.IsValid())
        return;
    // Lua expects the function on the stack below its arguments; the call then takes one argument
    // and asks for no results.
    function.Push();
    data.Push();
    function.Call(1, 0);
}

// A missing control or host yields 0, 0 and a log line, which a caller cannot tell from a control
// that really sits at the origin.
Vector2 BaseUnit::GetControlPosition(const char* controlId) const
{
    const Orvane::UI::Control* control = GetControl(controlId);
    const IObject* host = control ? control->GetHostObject() : nullptr;
    if (!host) {
        Plinth::Log("BaseUnit %s: no control %s for a position\n", GetId(), controlId ? controlId : "(null)");
        return Vector2{0.0f, 0.0f};
    }
    return *host->GetLocalPosition();
}

void BaseUnit::SetIsControlHoldButton(const char* controlId, bool hold)
{
    Orvane::UI::Control* control = GetControl(controlId);
    if (!control) {
        Plinth::Log("BaseUnit %s: no control %s for hold mode\n", GetId(), controlId ? controlId : "(null)");
        return;
    }
    // The cast is checked because any kind of control can carry the id; one that is no smart
    // button is logged and left unchanged.
    auto* button = dynamic_cast<SmartButton*>(control);
    if (!button) {
        Plinth::Log("BaseUnit %s: control %s is no smart button; hold mode is left as it is\n", GetId(),
                    controlId);
        return;
    }
    button->SetIsHoldButton(hold);
}
}
